// The naming of a hit before its input's filters see it: Source and
// Destination through the host aliases, Department from the aliased Source,
// the file-type alias of the extension, and the profile from the hit's match
// text unless the loader gave one.
//
// An enricher is made on the engine's thread from the tables as they stand:
// it shares their alias indexes (which are replaced, never changed, when a
// table is reindexed) and holds a prepared copy of the profiles, so that an
// input's thread can name its hits as it reads them. Each enricher has a
// serial; the engine compares the serial a hit was named with to that of its
// own current enricher and names the hit again when they differ (the tables
// changed after the hit was read).
//
// An input's enricher can also make each hit's tracking-log activity line
// (with the user names' index and the time separator as they stood), which
// the engine then only has to collect; a hit named again by the engine has
// its line made by the log itself.
//
// Thread safety: Reflects, SetActivityLines and construction on the tables'
// thread; Enrich and FormatActivityLine on one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "alerts/TrackingLogs.h"
#include "classify/Aliases.h"
#include "core/AdvObjects.h"
#include "monitor/HitNamers.h"
#include "monitor/Hits.h"

class TProfiles;

// Match texts already classified and their categories, in a table of fixed
// size where a text takes the place of whichever text had its slot: a
// proxy's log names the same addresses over and over, and looking one up
// costs a fraction of classifying it. Texts longer than kTextLimit are not
// kept. The categories are views into the profiles the caller classifies
// with; the cache must go (or be cleared) with them.
class TClassifyCache {
 public:
  static constexpr size_t kSlots = 2048;
  static constexpr size_t kTextLimit = 118;

  TClassifyCache() = default;
  TClassifyCache(const TClassifyCache&) = delete;
  TClassifyCache& operator=(const TClassifyCache&) = delete;

  // The category of `text`: the kept one, or classify(text), then kept.
  template <class F>
  std::string_view Find(std::string_view text, F&& classify) {
    if (text.size() > kTextLimit) return classify(text);
    const uint64_t hash = HashOf(text);
    // Zeroed (unused) slots from the system: their pages are touched as they fill.
    if (!m_slots) m_slots.reset(static_cast<TSlot*>(std::calloc(kSlots, sizeof(TSlot))));
    if (!m_slots) return classify(text);
    TSlot& slot = m_slots[hash >> (64 - kSlotBits)];
    if (slot.Used && slot.Hash == hash && slot.Length == text.size() &&
        std::memcmp(slot.Text, text.data(), text.size()) == 0)
      return slot.Category;
    const std::string_view category = classify(text);
    slot.Hash = hash;
    slot.Length = uint8_t(text.size());
    std::memcpy(slot.Text, text.data(), text.size());
    slot.Category = category;
    slot.Used = true;
    return category;
  }

  static uint64_t HashOf(std::string_view text);

 private:
  static constexpr int kSlotBits = 11;
  static_assert(size_t(1) << kSlotBits == kSlots);
  struct TSlot {
    uint64_t Hash;
    std::string_view Category;
    bool Used;
    uint8_t Length;
    char Text[kTextLimit];
  };
  struct TFree {
    void operator()(TSlot* slots) const { std::free(slots); }
  };
  std::unique_ptr<TSlot[], TFree> m_slots;
};

class THitEnricher : public THitNamer {
 public:
  THitEnricher(THosts& hosts, TDepartments& departments, TFileTypes& fileTypes,
               const TProfiles& profiles, uint64_t serial);
  ~THitEnricher() override;

  // Enrich, then FormatActivityLine: what an input's thread runs.
  void NameHit(TVexaHit& hit) override;
  // Whether the tables still name hits as this enricher does.
  bool Reflects(const THosts& hosts, const TDepartments& departments, const TFileTypes& fileTypes,
                const TProfiles& profiles) const;
  // Names the hit and marks it with this enricher's serial; the hit's
  // activity line is emptied.
  void Enrich(TVexaHit& hit);

  // Makes activity lines from now on, with the user text from `userNames`
  // and this time separator.
  void SetActivityLines(TAliases& userNames, std::string separator);
  // Whether activity lines are made as SetActivityLines would make them
  // with these (never, for a null table).
  bool MakesActivityLines(const TAliases* userNames, std::string_view separator) const;
  // The named hit's activity line, when this enricher makes them.
  void FormatActivityLine(TVexaHit& hit);

 private:
  TAliasLookup m_hosts;
  TAliasLookup m_departments;
  TAliasLookup m_fileTypes;
  TAdvRef<TProfiles> m_profiles;  // a prepared copy
  uint64_t m_profilesGeneration;  // of the list copied
  std::array<char, THit::kMatchTextSize> m_matchBuffer{};
  TClassifyCache m_classified;  // by m_profiles

  bool m_makesLines = false;
  TAliasLookup m_userNames;
  std::string m_separator;
  TTrackingLog::TLineDate m_lineDate;
};
