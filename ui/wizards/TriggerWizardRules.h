// The rules of the trigger wizard without a window: the three templates the
// pages edit, which condition pages a kind shows and in what order, what each
// page reads from the current template when it opens and writes back when it
// is left, and what the completing page clears.
//
// The wizard edits templates only. Editing copies the live trigger into the
// template of its kind (LoadTrigger); Finish hands the template back (Finish
// assigns it to the live trigger, TakeCurrent gives it to the list for a new
// one). Cancel simply drops the rules object, so the live trigger never sees
// a half-edited state.
//
// Thread safety: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/AdvObjects.h"
#include "ui/options/StringSelection.h"
#include "ui/wizards/FilterFrames.h"

class THitTrigger;
class TSessionTrigger;
class TTimeRangeTrigger;
class TTrigger;

// The kinds offered on the Trigger Type page.
enum TTriggerWizardKind : int {
  kWizardSingleHit = 0,
  kWizardSession = 1,
  kWizardCumulative = 2,
  kWizardTimeRange = 3
};

// Page numbers: the inner pages' positions, plus the two outer pages.
enum TTriggerWizardPage : int {
  kWizPageWelcome = -1,
  kWizPageTriggerType = 0,
  kWizPageSession = 1,
  kWizPageSingleHit = 2,
  kWizPageSize = 3,
  kWizPageTime = 4,
  kWizPageUserNames = 5,
  kWizPageSiteNames = 6,
  kWizPageFileTypes = 7,
  kWizPageDepartments = 8,
  kWizPageProfiles = 9,
  kWizPageProtocols = 10,
  kWizPageKeywords = 11,
  kWizPagePorts = 12,
  kWizPageProperties = 13,
  kWizPageEmail = 14,
  kWizPageTimeRange = 15,
  kWizPageCompleting = 16
};

// Where a button goes: a page, or Stay with the message to show.
struct TWizardMove {
  int Page = kWizPageWelcome;
  std::string Message;
  bool Stays() const { return !Message.empty(); }
};

struct TConditionRow {
  const char* Name;
  const char* Description;
  int Page;
  bool Ticked = false;
};

// The Size page's fields: the unit and, per "Incoming", "Outgoing",
// "Total", the box and its text.
struct TSizeForm {
  uint8_t Metric = 2;
  std::array<bool, 3> On{};
  std::array<std::string, 3> Text{};
};

struct TPortsForm {
  bool Source = false;
  std::string SourceStart = "0", SourceEnd = "65535";
  bool Destination = false;
  std::string DestinationStart = "0", DestinationEnd = "65535";
};

struct TPropertiesForm {
  std::string Name;
  uint8_t Priority = 1;
  bool Enabled = true;
  bool Notify = false;
  // Single-hit triggers only.
  uint8_t NewHitAction = 1;
  bool Refire = true;
};

struct TRecipientsForm {
  std::string To, Cc, Bcc, Subject;
};

// Sliding units: 0 "Seconds", 1 "Minutes", 2 "Hours".
struct TTimeRangeForm {
  uint8_t Mode = 0;
  std::string Sliding = "0";
  uint8_t SlidingUnit = 1;
  double FixedStart = 0;  // time of day as a fraction of a day
  double FixedEnd = 0;
  bool SquelchOn = false;
  std::string Squelch = "0";
};

class TTriggerWizardRules {
 public:
  static constexpr const char* kMustSelectSizeOrTime = "You must select Size or Time or both.";
  static constexpr const char* kMustSelectOne = "You must select at least one checkbox.";
  static constexpr const char* kTimeNotValid = "The time entered is not valid.";
  static constexpr const char* kEditingText = "Click next to start editing the trigger.";
  // What keeps a ticked condition page whose value is empty.
  static constexpr const char* kNoSize = "You must select Incoming, Outgoing or Total.";
  static constexpr const char* kNoUserNames = "You must select at least one user name.";
  static constexpr const char* kNoSiteNames = "You must select at least one site name.";
  static constexpr const char* kNoFileTypes = "You must select at least one file type.";
  static constexpr const char* kNoDepartments = "You must select at least one department.";
  static constexpr const char* kNoProfiles = "You must select at least one profile.";
  static constexpr const char* kNoProtocols = "You must select at least one protocol.";
  static constexpr const char* kNoKeywords = "You must enter at least one keyword.";
  static constexpr const char* kNoPorts =
      "You must select Source Port or Destination Port or both.";

  TTriggerWizardRules();
  ~TTriggerWizardRules();

  int Kind() const { return m_kind; }
  bool Editing() const { return m_editing; }
  // A click on a kind button: empties the page set and every tick.
  void ChooseKind(int kind);
  // Fills the wizard from an existing trigger; the kind is fixed after it.
  void LoadTrigger(const TTrigger& trigger);

  TTrigger& Current() const;
  THitTrigger& HitTemplate() const { return *m_hit; }
  TSessionTrigger& SessionTemplate() const { return *m_session; }
  TTimeRangeTrigger& TimeRangeTemplate() const { return *m_timeRange; }
  bool IsHitKind() const { return m_kind == kWizardSingleHit || m_kind == kWizardTimeRange; }
  // The hit or time-range template (null for session kinds).
  THitTrigger* HitLike() const;

  // The condition rows of the Single Hit page; the Session page's boxes are
  // the pages Size, Time, User names and Departments.
  const std::vector<TConditionRow>& Rows() const { return m_rows; }
  bool Ticked(int page) const { return m_pages & (1u << page); }
  // Ticks or unticks a condition (a row or a session box).
  void SetTicked(int page, bool on);

  // Navigation; pages with fields validate them in their Store* first, and
  // a ticked condition page keeps Next while its value is empty.
  TWizardMove Next(int page) const;
  TWizardMove Back(int page) const;
  int ChainForward(int page) const;
  int ChainBack(int page) const;

  // Pages: Open* reads the current template, Store* writes it back (empty
  // return: stored; else the message and nothing stored).
  TSizeForm OpenSize() const;
  std::string StoreSize(const TSizeForm& form);
  std::string OpenTime() const;
  std::string StoreTime(const std::string& text);
  // The value lists: User names, Site names, File types and Keywords.
  std::vector<std::string> OpenList(int page) const;
  void StoreList(int page, const std::vector<std::string>& values);
  // The selection pages, User names to Protocols. OpenSelection fills the
  // page's list from the template and `offered` (what the tables hold now;
  // a name the template keeps that is no longer offered stays, ticked);
  // StoreSelection writes the ticked names back. Departments, Profiles and
  // Protocols are category frames with their filter switched on: the
  // department and profile conditions take the frame's whole filter, the
  // protocols its Includes.
  void OpenSelection(int page, const std::vector<std::string>& offered);
  void StoreSelection(int page);
  // The page's list; null for a page without one.
  TStringSelection* Selection(int page);
  // The page's category frame; null but for Departments, Profiles, Protocols.
  TCategorySelection* Category(int page);
  // The message that keeps a ticked condition page whose value is empty;
  // empty when the page is unticked or holds a value.
  std::string EmptyCondition(int page) const;
  TPortsForm OpenPorts() const;
  void StorePorts(const TPortsForm& form);
  TPropertiesForm OpenProperties() const;
  void StoreProperties(const TPropertiesForm& form);
  // `tosLast`... are the e-mail settings' last recipients.
  TRecipientsForm OpenEmail(const std::vector<std::string>& tosLast,
                            const std::vector<std::string>& ccsLast,
                            const std::vector<std::string>& bccsLast) const;
  void StoreEmail(const TRecipientsForm& form);
  TTimeRangeForm OpenTimeRange() const;
  void StoreTimeRange(const TTimeRangeForm& form);

  // The completing page: unticked conditions are cleared; the description.
  std::string Complete();
  // Finish for an edit: the live trigger takes the template's values.
  void Finish(TTrigger& live) const;
  // Finish for a new trigger: the template itself, for the list to own.
  TAdvRef<TTrigger> TakeCurrent() const;

  // Helpers the pages share, exposed for their tests.
  static bool ParseNumber(const std::string& text, double& value);
  static bool ParseTime(const std::string& text, int64_t& seconds);
  static std::string FormatTime(int64_t seconds);

 private:
  TAdvRef<THitTrigger> m_hit;
  TAdvRef<TSessionTrigger> m_session;
  TAdvRef<TTimeRangeTrigger> m_timeRange;
  int m_kind = kWizardSingleHit;
  bool m_editing = false;
  uint16_t m_pages = 0;
  std::vector<TConditionRow> m_rows;
  TStringSelection m_users;
  TStringSelection m_sites;
  TStringSelection m_files;
  TCategorySelection m_departments;
  TCategorySelection m_profiles;
  TCategorySelection m_protocols;
};
