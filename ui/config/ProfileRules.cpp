/*
 * Implements the window-free rules behind the Profiles view and its two editors. Opening or
 * importing reads into a scratch list or record vector first, so a bad file throws before the
 * engine's list is touched. ReadCSV then applies every record inside one BeginChanges/EndChanges
 * pair and calls NotifyChanged afterwards. The view helpers derive row texts, a row-to-index order
 * and footers without reordering the list itself. TProfileEdit copies a profile's fields out,
 * checks the name and writes the fields back, while TQuickProfile builds the quick dialog's
 * mark-up and files one keyword under a named profile.
 */
#include "ui/config/ProfileRules.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <stdexcept>

#include "app/Prompts.h"
#include "classify/Profiles.h"
#include "core/AdvAscii.h"
#include "core/AdvFiles.h"
#include "core/AdvPaths.h"
#include "core/AdvTexts.h"
#include "core/AdvXMLFilers.h"
#include "core/ErrorTexts.h"
#include "documents/CSVs.h"
#include "ui/widgets/Markup.h"

namespace {

// The file's profiles in a list of their own (blank names dropped, keywords
// sanitised). Throws "No Profiles found in <file>" with the reason.
TAdvRef<TProfiles> ReadProfilesFile(const std::string& fileName) {
  // Loading into a separate list means a failed read leaves the table's list as it was; the
  // callers take or merge from it only after this returns.
  TAdvRef<TProfiles> scratch = AdvNew<TProfiles>();
  try {
    scratch->LoadFromFile(fileName);
  } catch (const std::exception&) {
    // The list's own load names the file only: read it once more, bare, for
    // the reason the user is told.
    std::string reason = "the file could not be read";
    try {
      // The qualified call runs the base-class load with the XML reader directly, so its exception
      // can carry the underlying reason; if this second read does not throw, the generic reason
      // stays.
      AdvNew<TProfiles>()->TAdvPersistent::LoadFromFile(fileName, &TAdvXMLReader::ClassInfo);
    } catch (const std::exception& error) {
      reason = ErrorText(error);
    }
    // For a file "a.Profiles" the user sees "No Profiles found in a.Profiles: " followed by the
    // reason.
    throw std::runtime_error("No Profiles found in " + fileName + ": " + reason);
  }
  return scratch;
}

struct TCSVProfile {
  std::string Name;
  std::string Description;
  std::vector<std::string> Includes;
  std::vector<std::string> Excludes;
};

// True for a line whose cells are all empty or only blanks and tabs, and for a line with no cells
// at all.
bool BlankCells(const std::vector<std::string>& cells) {
  for (const std::string& cell : cells)
    if (!TrimSet(cell, " \t").empty()) return false;
  return true;
}

// Every record of the file, read before anything changes.
std::vector<TCSVProfile> ReadCSVProfiles(const std::string& fileName) {
  std::vector<TCSVProfile> records;
  try {
    TAdvRef<TAdvFile> file(new TAdvFile(fileName, TAdvFile::kNormalAttributes, 3, 0));
    auto csv = AdvNew<TCSV>(file.Get());
    while (csv->More()) {
      std::vector<std::string> cells = SplitCsvLine(csv->ReadLine());
      if (BlankCells(cells)) continue;  // between records
      TCSVProfile record;
      // The cells cannot be empty here, since an empty vector counts as blank above; only the
      // first cell is the name and the rest of the line is ignored.
      record.Name = TrimSet(cells.front(), " \t");
      // A record that ends after its name is ignored.
      if (!csv->More()) break;
      std::vector<std::string> description = SplitCsvLine(csv->ReadLine());
      // Only the first cell of the description line is kept; a line with no cells leaves the
      // description empty.
      if (!description.empty()) record.Description = description.front();
      // The include and exclude lines are optional, so a file that stops after a description still
      // yields that record with no keywords.
      if (csv->More()) record.Includes = SplitCsvLine(csv->ReadLine());
      if (csv->More()) record.Excludes = SplitCsvLine(csv->ReadLine());
      // The nameless check comes after the record's lines are read, so those lines are consumed
      // instead of being taken as the start of the next record.
      if (record.Name.empty()) continue;
      records.push_back(std::move(record));
    }
  } catch (const std::exception& error) {
    // Any read or parse error is rethrown with the file name; nothing has changed yet, so the list
    // stays intact.
    throw std::runtime_error("Unable to import '" + fileName + "': " + ErrorText(error));
  }
  return records;
}

std::vector<std::string> Entries(const TAdvStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TProfilesTable

bool TProfilesTable::IsEmpty() const {
  return m_profiles.Count() == 0;
}

void TProfilesTable::ReadReplace(const std::string& fileName) {
  TAdvRef<TProfiles> scratch = ReadProfilesFile(fileName);
  m_profiles.TakeProfilesOf(*scratch);
}

void TProfilesTable::ReadMerge(const std::string& fileName) {
  TAdvRef<TProfiles> scratch = ReadProfilesFile(fileName);
  m_profiles.Merge(*scratch);
}

void TProfilesTable::Write(const std::string& fileName) {
  m_profiles.SaveToFile(fileName);
}

void TProfilesTable::Clear() {
  m_profiles.Clear();
}

void TProfilesTable::ReadCSV(const std::string& fileName, bool merge) {
  // Every record is parsed before the list is touched, so a malformed file throws before the Clear
  // below.
  const std::vector<TCSVProfile> records = ReadCSVProfiles(fileName);
  const bool wasEditing = m_profiles.Editing();
  m_profiles.SetEditing(true);
  m_profiles.BeginChanges();
  try {
    // The clear sits inside the same change bracket as the additions.
    if (!merge) m_profiles.Clear();
    for (const TCSVProfile& record : records) {
      // A second record with an already seen name finds the profile added in an earlier iteration,
      // so its keywords are added to that profile.
      TProfile* profile = m_profiles.ProfileByName(record.Name);
      TAdvRef<TProfile> made;
      if (!profile) {
        made = AdvNew<TProfile>(record.Name);
        profile = made.Get();
      } else {
        profile->SetName(record.Name);
      }
      // A description is written only when the profile has none, so merging keeps an existing
      // description.
      if (profile->Description().empty()) profile->SetDescription(record.Description);
      for (const std::string& keyword : record.Includes) profile->AddInclude(keyword);
      for (const std::string& keyword : record.Excludes) profile->AddExclude(keyword);
      // The new profile joins the list only once its keywords are set; until then it is held only
      // by made.
      if (made) m_profiles.Add(made.Detach());
    }
  } catch (...) {
    m_profiles.EndChanges();
    m_profiles.SetEditing(wasEditing);
    throw;
  }
  m_profiles.EndChanges();
  m_profiles.SetEditing(wasEditing);
  // The keywords of existing profiles changed inside them.
  m_profiles.NotifyChanged();
}

void TProfilesTable::WriteCSV(const std::string& fileName) {
  // Each profile is written as name, description, include list and exclude list, in the order
  // ReadCSV reads them back.
  AdvSaveFileAtomically(fileName, [&](TAdvStream& stream) {
    auto csv = AdvNew<TCSV>(&stream);
    for (int i = 0; i < m_profiles.Count(); ++i) {
      const TProfile& profile = *m_profiles.Profile(i);
      csv->WriteCell(profile.Name());
      csv->WriteCell(profile.Description());
      csv->WriteList(profile.Includes());
      csv->WriteList(profile.Excludes());
    }
  });
}

// ---------------------------------------------------------------------------
// The view

std::vector<std::string> ProfileRowTexts(const TProfile& profile) {
  // The third text is the sum of both keyword lists: 3 includes and 2 excludes show "5".
  return {profile.Name(), profile.Description(),
          std::to_string(profile.Includes().Count() + profile.Excludes().Count())};
}

// The order starts as the identity 0..n-1 and direction 0 returns it unsorted; stable_sort keeps
// list order among names that compare equal. For names "b", "a", "c", direction +1 gives [1, 0, 2]
// and -1 gives [2, 0, 1].
std::vector<int> ProfileOrder(const TProfiles& profiles, int direction) {
  std::vector<int> order(size_t(profiles.Count()));
  std::iota(order.begin(), order.end(), 0);
  if (direction == 0) return order;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int result = CompareTextAscii(profiles.Profile(a)->Name(), profiles.Profile(b)->Name());
    return direction < 0 ? result > 0 : result < 0;
  });
  return order;
}

std::vector<std::string> ProfileFooters(const TProfiles& profiles) {
  // The middle footer is empty, leaving the description column without a total.
  return {"Total: " + std::to_string(profiles.Count()), std::string(),
          "Keywords: " + std::to_string(profiles.KeywordCount())};
}

// ---------------------------------------------------------------------------
// The profile editor

TProfileEdit TProfileEdit::Of(const TProfile& profile) {
  TProfileEdit edit;
  edit.Name = profile.Name();
  edit.Description = profile.Description();
  edit.Includes = Entries(profile.Includes());
  edit.Excludes = Entries(profile.Excludes());
  return edit;
}

std::optional<std::string> TProfileEdit::Check(const TProfile& profile,
                                               const TProfiles& profiles) const {
  // The name is trimmed of blanks and tabs before both tests, the same form Apply stores.
  const std::string name = TrimSet(Name, " \t");
  if (name.empty()) return std::string("You must set the name of the profile.");
  // An unchanged name, ignoring ASCII case, skips the lookup, so changing only the case of a name
  // passes.
  if (!SameTextAscii(name, profile.Name())) {
    const TProfile* other = profiles.ProfileByName(name);
    // The pointer test lets a lookup that returns the edited profile itself pass.
    if (other && other != &profile) return std::string("A profile with that name already exists.");
  }
  return std::nullopt;
}

void TProfileEdit::Apply(TProfile& profile) const {
  profile.SetName(TrimSet(Name, " \t"));
  profile.SetDescription(OneLineDescription(Description));
  // Keywords are cleared and re-added from the fields, so entries removed in the dialog disappear;
  // each is trimmed of blanks and tabs.
  profile.ClearKeywords();
  for (const std::string& keyword : Includes) profile.AddInclude(TrimSet(keyword, " \t"));
  for (const std::string& keyword : Excludes) profile.AddExclude(TrimSet(keyword, " \t"));
}

// Line breaks become spaces, then every byte up to space is trimmed from the ends only: "
// first\r\nsecond \t" becomes "first  second", and inner tabs stay.
std::string OneLineDescription(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  size_t first = 0;
  while (first < line.size() && static_cast<unsigned char>(line[first]) <= ' ') ++first;
  size_t last = line.size();
  while (last > first && static_cast<unsigned char>(line[last - 1]) <= ' ') --last;
  return line.substr(first, last - first);
}

// ---------------------------------------------------------------------------
// Quick profile

void TQuickProfile::SetKeywords(const std::vector<std::string>& keywords) {
  // Only empty strings are dropped; blank-only strings and duplicates are kept in their given
  // order.
  m_keywords.clear();
  for (const std::string& keyword : keywords)
    if (!keyword.empty()) m_keywords.push_back(keyword);
}

std::vector<std::string> TQuickProfile::ProfileNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < m_profiles.Count(); ++i) names.push_back(m_profiles.Profile(i)->Name());
  return names;
}

std::string TQuickProfile::Description(const std::string& keyword, const std::string& profile,
                                       const std::string& choiceCaption) const {
  // Every result starts with the escaped caption in bold and a line break.
  const std::string choice = "<b>" + MarkupEscape(choiceCaption) + "</b><br>";
  // A blank profile name gives the hint text without looking at the keyword.
  if (TrimSet(profile, " \t").empty())
    return choice +
           "If you want a new profile or keyword, simply type it into the appropriate box above.";
  const std::string k = MarkupEscape(keyword);
  const std::string p = MarkupEscape(profile);
  // The profile is looked up by its trimmed name, while the keyword tests below use the keyword as
  // passed.
  const TProfile* existing = m_profiles.ProfileByName(TrimSet(profile, " \t"));
  if (!existing)
    return choice + "<b>" + p + "</b> is a new profile.  It will be created with the keyword <b>" +
           k + ".</b>.";
  if (existing->Includes().Exists(keyword) || existing->Excludes().Exists(keyword))
    return choice + "<b>" + p + "</b> already has the keyword <b>" + k + ".</b>";
  return choice + "<b>" + k + "</b> can be added to <b>" + p + ".</b>";
}

bool TQuickProfile::Accept(const std::string& keyword, const std::string& profile, bool exclude,
                           TPrompts& prompts) {
  const std::string k = TrimSet(keyword, " \t");
  const std::string p = TrimSet(profile, " \t");
  // Both texts are trimmed first; either one blank tells the user, returns false and changes
  // nothing.
  if (k.empty() || p.empty()) {
    prompts.Inform("Quick Profile", "You must select a keyword and a Profile.");
    return false;
  }
  // Confirmation is asked only when no profile has that name; an existing profile gets the keyword
  // without a question.
  if (!m_profiles.ProfileByName(p) &&
      !prompts.Confirm("Quick Profile",
                       "Are you sure you want to create a new profile '" + p + "'"))
    return false;
  if (exclude)
    m_profiles.ExcludeKeyword(p, k);
  else
    m_profiles.IncludeKeyword(p, k);
  m_profiles.NotifyChanged();
  return true;
}
