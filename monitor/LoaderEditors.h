// TLoaderEditor: the property editor a loader class brings, without any
// window. A module registers an editor class beside each loader class in its
// "Loaders" list (TLoaderClasses::Add(loader, editor)); the host looks it up
// with EditorFor, creates it from the class record and draws the fields it
// describes in its own dialog. So no toolkit object crosses the module
// boundary: only this object and its plain fields do.
//
// The host's calls, in order: SetLoader(copy of the input's loader); Load;
// Prepare; show the fields; on the dialog's "Defaults": Reset, Prepare, show
// again; on OK: write the user's choices into the fields' Value, then Store.
// Cancel stores nothing, and the copy is thrown away by the host.
//
// The base edits what every loader has, its time zone. A module that gives
// its loaders more settings derives from it, appends fields in Load and
// Reset (calling the base first) and reads them back in Store.
//
// Lifetime: an editor whose class lives in a module must be released before
// that module is unloaded (the host keeps it for one dialog only). The base
// class lives in libvexa and outlives every module.
//
// Thread safety: main thread only, like the loader registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/Loaders.h"

enum class TLoaderFieldKind : uint8_t {
  Choice,  // one of Choices, nothing else
  Text,    // any line of text
};

// One editable property as the host shows it.
struct TLoaderField {
  std::string Name;     // the property's persisted name ("Timezone")
  std::string Caption;  // the label, with its mnemonic ("&Time zone:")
  TLoaderFieldKind Kind = TLoaderFieldKind::Text;
  std::vector<std::string> Choices;  // Choice: the texts offered, in order
  std::string Value;                 // what the field shows and Store reads
  std::string Note;                  // plain text shown under the field; may be empty
};

// The time zones offered: "GMT" (no offset) in its place among the offsets
// in use, "-12:00" to "+14:00", in order of offset.
const std::vector<std::string>& LoaderTimezones();
// The offset a Timezone text means, in minutes ("+05:30" is 330; no sign is
// 0, as for TLoader::ApplyTimezone); false when a signed text is no time.
bool TimezoneMinutes(std::string_view timezone, int32_t& minutes);
// "GMT" for 0, else "+hh:mm" / "-hh:mm".
std::string TimezoneText(int32_t minutes);

class TLoaderEditor : public TAdvObject {
  ADV_CLASS(TLoaderEditor)
  ADV_RAISES(ELoader)

  TLoaderEditor() = default;

  // The loader to edit (retained; null unbinds).
  virtual void SetLoader(TLoader* loader);
  // Fields from the bound loader.
  virtual void Load();
  // Fields into the bound loader. A value a field cannot take raises
  // ELoader (operation "Store") before anything is written.
  virtual void Store();
  // Fields to what a new loader of the bound loader's class holds; the
  // loader itself is not touched.
  virtual void Reset();
  // Runs after Load and Reset, before the fields are shown. Nothing here.
  virtual void Prepare() {}

  TLoader* Loader() const { return m_loader.Get(); }
  std::vector<TLoaderField>& Fields() { return m_fields; }
  const std::vector<TLoaderField>& Fields() const { return m_fields; }
  // The field of that name, or null.
  TLoaderField* FieldByName(std::string_view name);

 protected:
  ~TLoaderEditor() override = default;
  // Fields from `loader` (the bound one, or a new one for Reset).
  virtual void LoadFrom(const TLoader& loader);
  // The bound loader; raises ELoader when none is bound.
  TLoader& Bound(std::string_view operation) const;

 private:
  TAdvRef<TLoader> m_loader;
  std::vector<TLoaderField> m_fields;
};
