// The rules of the Profiles view and of the two profile editors, without a
// window:
//   - TProfilesTable: the engine's profile list as a document (open, merge,
//     save, clear, CSV import and export);
//   - the view's rows, order and footers;
//   - the profile editor's check and write-back (TProfileEdit);
//   - the quick profile dialog's description and its OK (TQuickProfile).
//
// Every change to the list goes through BeginChanges/EndChanges or
// NotifyChanged, so the engine's prepared tries are rebuilt and the shared
// data files told once, never half-way.
//
// Thread safety: main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/config/DocumentRules.h"

class TPrompts;
class TProfile;
class TProfiles;

class TProfilesTable : public TDocumentTable {
 public:
  static constexpr const char* kMergeQuestion =
      "Would you like to merge the contents of this file into your currently loaded profiles?";

  explicit TProfilesTable(TProfiles& profiles) : m_profiles(profiles) {}

  bool IsEmpty() const override;
  std::string MergeQuestion() const override { return kMergeQuestion; }
  void ReadReplace(const std::string& fileName) override;
  void ReadMerge(const std::string& fileName) override;
  void Write(const std::string& fileName) override;
  void Clear() override;

  // Four lines per profile: the name, the description, the include
  // keywords, the exclude keywords. Blank lines between records and
  // records with an empty name are skipped; a record that ends after its
  // name is ignored. The whole file is read before the list changes.
  bool HasCSV() const override { return true; }
  void ReadCSV(const std::string& fileName, bool merge) override;
  void WriteCSV(const std::string& fileName) override;

 private:
  TProfiles& m_profiles;
};

// --- The view's rows: "Profile", "Description", "Keywords".
std::vector<std::string> ProfileRowTexts(const TProfile& profile);
// The list's indexes in the order of the name column (+1 or -1); the list's
// own order decides which profile owns a keyword, so the view never
// reorders the list itself.
std::vector<int> ProfileOrder(const TProfiles& profiles, int direction);
std::vector<std::string> ProfileFooters(const TProfiles& profiles);

// --- The profile editor.
struct TProfileEdit {
  std::string Name;
  std::string Description;  // as typed, maybe on several lines
  std::vector<std::string> Includes;
  std::vector<std::string> Excludes;

  // The fields of a profile.
  static TProfileEdit Of(const TProfile& profile);
  // The message that keeps the dialog open, or none when OK may close it:
  // an empty name, or the name of another profile of `profiles`.
  std::optional<std::string> Check(const TProfile& profile, const TProfiles& profiles) const;
  // Writes the fields into the profile: the description on one line
  // (breaks as blanks, blanks and control characters trimmed).
  void Apply(TProfile& profile) const;
};

// The description as it is stored: one line.
std::string OneLineDescription(const std::string& text);

// --- The quick profile dialog.
class TQuickProfile {
 public:
  explicit TQuickProfile(TProfiles& profiles) : m_profiles(profiles) {}

  // Candidates, empty ones left out; the first is proposed.
  void SetKeywords(const std::vector<std::string>& keywords);
  const std::vector<std::string>& Keywords() const { return m_keywords; }
  std::vector<std::string> ProfileNames() const;

  // The mark-up that tells what OK will do (keyword and profile escaped).
  std::string Description(const std::string& keyword, const std::string& profile,
                          const std::string& choiceCaption) const;
  // OK: false (the dialog stays) when a text is missing (after telling the
  // user) or the user declines a new profile; otherwise adds the keyword to
  // the profile's includes (or excludes) and rebuilds the list.
  bool Accept(const std::string& keyword, const std::string& profile, bool exclude,
              TPrompts& prompts);

 private:
  TProfiles& m_profiles;
  std::vector<std::string> m_keywords;
};
