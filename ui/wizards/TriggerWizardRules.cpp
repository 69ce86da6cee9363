/*
 * Holds the trigger wizard's rules, apart from any window: three templates (single hit, session,
 * time range) of which Current picks one by the chosen kind, a 16-bit mask of ticked condition
 * pages mirrored in m_rows, and the page moves. Next and Back map a page number to the page to
 * show, or to the same page plus a message when leaving is blocked. Each Open call turns the
 * template into a form struct for a page and each Store call writes one back. LoadTrigger must
 * come before any page work, since it sets m_editing, which locks the kind. Complete strips
 * unticked conditions before Finish or TakeCurrent hands the result out.
 */
#include "ui/wizards/TriggerWizardRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "alerts/TimeTriggers.h"
#include "alerts/Triggers.h"
#include "app/Vexas.h"
#include "monitor/HitFilters.h"

namespace {

// Copies the items in index order.
std::vector<std::string> ToVector(const TAdvStrings& strings) {
  std::vector<std::string> out;
  for (int i = 0; i < strings.Count(); ++i) out.push_back(strings.GetItem(i));
  return out;
}

// Replaces the contents, dropping empty values and any value Exists already reports, so {"a", "",
// "a", "b"} stores "a" and "b".
void FromVector(TAdvStrings& strings, const std::vector<std::string>& values) {
  strings.Clear();
  for (const std::string& value : values)
    if (!value.empty() && !strings.Exists(value)) strings.Add(value);
}

// Strips spaces and tabs only, from both ends; a text of nothing but blanks gives an empty string,
// so " \tab c " gives "ab c".
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Joins with a bare ";" and no spaces, so {"a", "b"} gives "a;b", the form SplitInto reads back.
std::string Joined(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& value : values) out += (out.empty() ? "" : ";") + value;
  return out;
}

// Because the loop runs while start <= size, an empty text still takes one pass and stores
// nothing. Pieces are trimmed and empty ones skipped, so "a; b;;c" gives a, b, c; unlike
// FromVector, duplicates are kept.
void SplitInto(TAdvStrings& strings, const std::string& text) {
  strings.Clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = Trimmed(text.substr(start, end - start));
    if (!piece.empty()) strings.Add(piece);
    start = end + 1;
  }
}

// %g keeps six significant digits and drops trailing zeros, so 1.5 gives "1.5" and 1234567 gives
// "1.23457e+06".
std::string FormatG(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Accepts only a whole decimal number filling the trimmed text and fitting int32_t; empty text,
// trailing characters such as "12x", or a value out of range all give fallback.
int32_t WholeOr(const std::string& text, int32_t fallback) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return fallback;
  char* end = nullptr;
  const long value = std::strtol(trimmed.c_str(), &end, 10);
  if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return fallback;
  return int32_t(value);
}

}  // namespace

// Each template starts with a default name. The category frames get their filters from AdvNew. The
// rows list the conditions in display order, each tied to the page that edits it.
TTriggerWizardRules::TTriggerWizardRules()
    : m_hit(AdvNew<THitTrigger>()),
      m_session(AdvNew<TSessionTrigger>()),
      m_timeRange(AdvNew<TTimeRangeTrigger>()),
      m_departments(AdvNew<TDepartmentFilter>().Get()),
      m_profiles(AdvNew<TProfileFilter>().Get()),
      m_protocols(AdvNew<TProtocolFilter>().Get()) {
  m_hit->SetName("New Single Hit Trigger");
  m_session->SetName("New Session Trigger");
  m_timeRange->SetName("New Time Range Trigger");
  m_rows = {
      {"Size", "Alert when single hits exceed a specified size.", kWizPageSize},
      {"User names",
       "Alert when individual users are active. You first need to configure User names in "
       "Aliases.",
       kWizPageUserNames},
      {"Site names",
       "Alert when specific web pages are accessed. You first need to configure Site names in "
       "Aliases.",
       kWizPageSiteNames},
      {"File types",
       "Alert when specific types of files are accessed.  You first need to configure File types "
       "in Aliases.",
       kWizPageFileTypes},
      {"Departments",
       "Alert when any member of a department is active.  You first need to configure "
       "Departments in Aliases.",
       kWizPageDepartments},
      {"Profiles", "Alert when a specific type of content is accessed, e.g. 'Adult' or 'Gambling'.",
       kWizPageProfiles},
      {"Protocols", "Alert when a specific protocol is accessed, e.g. 'Secure Web' or 'FTP'.",
       kWizPageProtocols},
      {"Keywords", "Alert when specific words are present in the accessed resource.",
       kWizPageKeywords},
      {"Ports", "Alert when specific ports are used.", kWizPagePorts},
  };
}

TTriggerWizardRules::~TTriggerWizardRules() = default;

// Session and cumulative share one session template, told apart by its overall flag; single hit
// and any other kind use the hit template.
TTrigger& TTriggerWizardRules::Current() const {
  switch (m_kind) {
    case kWizardSession:
    case kWizardCumulative:
      return *m_session;
    case kWizardTimeRange:
      return *m_timeRange;
    default:
      return *m_hit;
  }
}

// Gives the template that carries the hit-only conditions (sites, files, keywords, profiles,
// protocols, ports), which the time-range template also has. It is null for both session kinds,
// and every hit-only Open, Store and check tests for that null.
THitTrigger* TTriggerWizardRules::HitLike() const {
  if (m_kind == kWizardSingleHit) return m_hit.Get();
  if (m_kind == kWizardTimeRange) return m_timeRange.Get();
  return nullptr;
}

// Pages outside 0..15 are ignored because the mask has 16 bits; page 3, for example, sets bit 8.
// Rows with the same page get the same flag, so the row boxes and the mask agree.
void TTriggerWizardRules::SetTicked(int page, bool on) {
  if (page < 0 || page > 15) return;
  if (on)
    m_pages = uint16_t(m_pages | (1u << page));
  else
    m_pages = uint16_t(m_pages & ~(1u << page));
  for (TConditionRow& row : m_rows)
    if (row.Page == page) row.Ticked = on;
}

// Ignored once a trigger is loaded, so editing keeps the loaded kind. The ticks are cleared
// because each kind offers a different set of conditions, and the session template's overall flag
// follows whether the kind is cumulative.
void TTriggerWizardRules::ChooseKind(int kind) {
  if (m_editing) return;
  m_kind = kind;
  m_pages = 0;
  for (TConditionRow& row : m_rows) row.Ticked = false;
  m_session->SetOverall(kind == kWizardCumulative);
  if (kind == kWizardCumulative) m_session->SetName("New Cumulative Trigger");
}

// The time-range test comes inside the hit branch because a time-range trigger is also a hit
// trigger. A condition is ticked when the trigger holds a value for it. m_editing is set only
// after ChooseKind has run, since ChooseKind does nothing once it is set; then the trigger is
// copied into the template for that kind.
void TTriggerWizardRules::LoadTrigger(const TTrigger& trigger) {
  const bool sizes = trigger.IncomingSize() || trigger.OutgoingSize() || trigger.TotalSize();
  if (const auto* hit = dynamic_cast<const THitTrigger*>(&trigger)) {
    ChooseKind(dynamic_cast<const TTimeRangeTrigger*>(hit) ? kWizardTimeRange : kWizardSingleHit);
    SetTicked(kWizPageSize, sizes);
    SetTicked(kWizPageUserNames, hit->Users().Count() > 0);
    SetTicked(kWizPageSiteNames, hit->Sites().Count() > 0);
    SetTicked(kWizPageFileTypes, hit->Files().Count() > 0);
    SetTicked(kWizPageKeywords, hit->Keywords().Count() > 0);
    SetTicked(kWizPageDepartments, hit->Filter().Includes().Count() > 0);
    SetTicked(kWizPageProfiles, hit->Profiles().Includes().Count() > 0);
    SetTicked(kWizPageProtocols, hit->Protocols().Count() > 0);
    SetTicked(kWizPagePorts, hit->Ports().IsActive());
  } else if (const auto* session = dynamic_cast<const TSessionTrigger*>(&trigger)) {
    ChooseKind(session->Overall() ? kWizardCumulative : kWizardSession);
    SetTicked(kWizPageSize, sizes);
    SetTicked(kWizPageTime, session->Time() > 0);
    SetTicked(kWizPageUserNames, session->Users().Count() > 0);
    SetTicked(kWizPageDepartments, session->Filter().Includes().Count() > 0);
  }
  m_editing = true;
  Current().Assign(trigger);
}

// Relies on the condition pages being numbered in order from Size to Ports. It scans forward from
// the page after this one, never below Size, and returns the first ticked page, or Properties when
// none is left. With only Keywords ticked, leaving Single Hit gives Keywords and leaving Keywords
// gives Properties.
int TTriggerWizardRules::ChainForward(int page) const {
  for (int q = std::max(page + 1, int(kWizPageSize)); q <= kWizPagePorts; ++q)
    if (Ticked(q)) return q;
  return kWizPageProperties;
}

// Mirrors ChainForward backwards, ending on the kind's condition-list page (Single Hit or
// Session), as IsHitKind decides, when no earlier ticked page exists.
int TTriggerWizardRules::ChainBack(int page) const {
  for (int q = std::min(page - 1, int(kWizPagePorts)); q >= kWizPageSize; --q)
    if (Ticked(q)) return q;
  return IsHitKind() ? kWizPageSingleHit : kWizPageSession;
}

// A move whose page equals the current page carries the message to show, and the wizard stays put.
TWizardMove TTriggerWizardRules::Next(int page) const {
  switch (page) {
    case kWizPageWelcome:
      return {kWizPageTriggerType, {}};
    case kWizPageTriggerType:
      if (m_kind == kWizardSingleHit) return {kWizPageSingleHit, {}};
      if (m_kind == kWizardTimeRange) return {kWizPageTimeRange, {}};
      return {kWizPageSession, {}};
    // The Session page needs Size or Time ticked, and goes to Size first when both are.
    case kWizPageSession:
      if (Ticked(kWizPageSize)) return {kWizPageSize, {}};
      if (Ticked(kWizPageTime)) return {kWizPageTime, {}};
      return {page, kMustSelectSizeOrTime};
    // A time-range trigger uses the same condition list as a single hit, so its own page leads
    // there.
    case kWizPageTimeRange:
      return {kWizPageSingleHit, {}};
    // ChainForward returning Properties means nothing is ticked, which blocks the move.
    case kWizPageSingleHit: {
      const int next = ChainForward(page);
      if (next == kWizPageProperties) return {page, kMustSelectOne};
      return {next, {}};
    }
    case kWizPageProperties:
      return {Current().Notify() ? int(kWizPageEmail) : int(kWizPageCompleting), {}};
    case kWizPageEmail:
      return {kWizPageCompleting, {}};
    // The condition pages check the template, not the controls, so a page's fields must be stored
    // before Next is asked.
    default:
      if (std::string missing = EmptyCondition(page); !missing.empty())
        return {page, std::move(missing)};
      return {ChainForward(page), {}};
  }
}

// Back never blocks; each case retraces the route Next would take to reach this page.
TWizardMove TTriggerWizardRules::Back(int page) const {
  switch (page) {
    case kWizPageTriggerType:
      return {kWizPageWelcome, {}};
    case kWizPageSession:
    case kWizPageTimeRange:
      return {kWizPageTriggerType, {}};
    case kWizPageSingleHit:
      return {m_kind == kWizardTimeRange ? int(kWizPageTimeRange) : int(kWizPageTriggerType), {}};
    case kWizPageEmail:
      return {kWizPageProperties, {}};
    case kWizPageCompleting:
      return {Current().Notify() ? int(kWizPageEmail) : int(kWizPageProperties), {}};
    // Condition pages and Properties step back through the ticked conditions.
    default:
      return {ChainBack(page), {}};
  }
}

// The whole trimmed text must parse, and infinity or NaN is refused, so "1.5" passes while "1.5MB"
// and "" fail. value may be written even when the result is false.
bool TTriggerWizardRules::ParseNumber(const std::string& text, double& value) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return false;
  char* end = nullptr;
  value = std::strtod(trimmed.c_str(), &end);
  return *end == '\0' && std::isfinite(value);
}

// Sizes are stored in bytes and shown in the template's unit. With a divisor of 1048576, 1572864
// bytes shows as "1.5"; a zero size shows unticked with a blank field.
TSizeForm TTriggerWizardRules::OpenSize() const {
  const TTrigger& trigger = Current();
  TSizeForm form;
  form.Metric = trigger.Metric();
  const double divisor = double(MetricDivisor(form.Metric));
  const int64_t sizes[3] = {trigger.IncomingSize(), trigger.OutgoingSize(), trigger.TotalSize()};
  for (size_t i = 0; i < 3; ++i) {
    form.On[i] = sizes[i] > 0;
    form.Text[i] = form.On[i] ? FormatG(double(sizes[i]) / divisor) : "";
  }
  return form;
}

// An unknown metric falls back to megabytes. Each ticked field must be a number above zero that
// rounds to at least one byte, else its message is returned and nothing is written; an unparseable
// field counts as zero. Unticked sizes are stored as 0.
std::string TTriggerWizardRules::StoreSize(const TSizeForm& form) {
  static const char* const kInvalid[3] = {"The incoming size entered is not valid.",
                                          "The outgoing size entered is not valid.",
                                          "The total size entered is not valid."};
  const uint8_t metric = form.Metric < kMetricCount ? form.Metric : kMetricMegabytes;
  const double divisor = double(MetricDivisor(metric));
  int64_t sizes[3] = {0, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    if (!form.On[i]) continue;
    double value = 0;
    if (!ParseNumber(form.Text[i], value)) value = 0;
    const double bytes = std::nearbyint(value * divisor);
    // A size too large for the counter is as invalid as a negative one.
    if (!(value > 0) || bytes < 1 || bytes > 9.2e18) return kInvalid[i];
    sizes[i] = int64_t(bytes);
  }
  TTrigger& trigger = Current();
  trigger.SetMetric(metric);
  trigger.SetIncomingSize(sizes[0]);
  trigger.SetOutgoingSize(sizes[1]);
  trigger.SetTotalSize(sizes[2]);
  return {};
}

// Hours are not wrapped at 24, so 3725 gives "01:02:05" and 90000 gives "25:00:00".
std::string TTriggerWizardRules::FormatTime(int64_t seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", (long long)(seconds / 3600),
                (long long)(seconds / 60 % 60), (long long)(seconds % 60));
  return buffer;
}

// Spaces are removed and the text split on colons. Two parts read as hours:minutes and three as
// hours:minutes:seconds, each part one to four digits with minutes and seconds at most 59. So
// "1:02" gives 3720, "01:02:" gives 3720, and "1:2:3:4", "1:60" and "-1:00" fail.
bool TTriggerWizardRules::ParseTime(const std::string& text, int64_t& seconds) {
  std::string compact;
  for (char c : text)
    if (c != ' ') compact += c;
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = compact.find(':', start);
    parts.push_back(compact.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // The masked field leaves "hh:mm:" when the seconds are blank.
  if (parts.size() == 3 && parts[2].empty()) parts.pop_back();
  if (parts.size() < 2 || parts.size() > 3) return false;
  int64_t values[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > 4) return false;
    for (char c : parts[i])
      if (c < '0' || c > '9') return false;
    values[i] = std::atoll(parts[i].c_str());
  }
  if (values[1] > 59 || values[2] > 59) return false;
  seconds = values[0] * 3600 + values[1] * 60 + values[2];
  return true;
}

std::string TTriggerWizardRules::OpenTime() const {
  return FormatTime(m_session->Time());
}

// The template changes only when the text parses; otherwise the message comes back and the old
// time stays.
std::string TTriggerWizardRules::StoreTime(const std::string& text) {
  int64_t seconds = 0;
  if (!ParseTime(text, seconds)) return kTimeNotValid;
  m_session->SetTime(seconds);
  return {};
}

// User names come from whichever template is current; the hit-only lists come back empty for
// session kinds.
std::vector<std::string> TTriggerWizardRules::OpenList(int page) const {
  const THitTrigger* hit = HitLike();
  switch (page) {
    case kWizPageUserNames:
      return ToVector(Current().Users());
    case kWizPageSiteNames:
      return hit ? ToVector(hit->Sites()) : std::vector<std::string>{};
    case kWizPageFileTypes:
      return hit ? ToVector(hit->Files()) : std::vector<std::string>{};
    case kWizPageKeywords:
      return hit ? ToVector(hit->Keywords()) : std::vector<std::string>{};
    default:
      return {};
  }
}

// Writes through FromVector, so blanks and duplicates are dropped; hit-only pages are silently
// skipped for session kinds.
void TTriggerWizardRules::StoreList(int page, const std::vector<std::string>& values) {
  THitTrigger* hit = HitLike();
  switch (page) {
    case kWizPageUserNames:
      FromVector(Current().Users(), values);
      break;
    case kWizPageSiteNames:
      if (hit) FromVector(hit->Sites(), values);
      break;
    case kWizPageFileTypes:
      if (hit) FromVector(hit->Files(), values);
      break;
    case kWizPageKeywords:
      if (hit) FromVector(hit->Keywords(), values);
      break;
    default:
      break;
  }
}

// A category page uses its frame's own selection; the plain name lists use selections held here;
// any other page has none.
TStringSelection* TTriggerWizardRules::Selection(int page) {
  if (TCategorySelection* frame = Category(page)) return &frame->Selection();
  switch (page) {
    case kWizPageUserNames:
      return &m_users;
    case kWizPageSiteNames:
      return &m_sites;
    case kWizPageFileTypes:
      return &m_files;
    default:
      return nullptr;
  }
}

TCategorySelection* TTriggerWizardRules::Category(int page) {
  switch (page) {
    case kWizPageDepartments:
      return &m_departments;
    case kWizPageProfiles:
      return &m_profiles;
    case kWizPageProtocols:
      return &m_protocols;
    default:
      return nullptr;
  }
}

// Category pages load their filter from the template (profiles only for hit-like kinds), and
// protocols are rebuilt from the plain list as includes. The filter is enabled so the frame shows
// its ticks. For plain lists, the stored names go on the included side and the offered names on
// the excluded side; excluded names that are also included are then dropped, so each name shows
// once.
void TTriggerWizardRules::OpenSelection(int page, const std::vector<std::string>& offered) {
  const THitTrigger* hit = HitLike();
  if (TCategorySelection* frame = Category(page)) {
    TCategoryFilter& filter = frame->Filter();
    if (page == kWizPageDepartments) {
      filter.Assign(Current().Filter());
    } else if (page == kWizPageProfiles && hit) {
      filter.Assign(hit->Profiles());
    } else {
      filter.Includes().Clear();
      filter.Excludes().Clear();
      if (page == kWizPageProtocols && hit)
        for (const std::string& name : ToVector(hit->Protocols())) filter.Includes().Add(name);
    }
    filter.SetEnabled(true);
    frame->LoadFilter(offered);
    return;
  }
  TStringSelection* selection = Selection(page);
  if (!selection) return;
  selection->Clear();
  for (std::string& name : OpenList(page)) selection->Include(std::move(name));
  for (const std::string& name : offered) selection->Exclude(name);
  selection->DropExcludedThatAreIncluded();
  selection->Refresh();
}

// StoreFilter must run first so the frame's ticks reach the filter before it is read. Protocols
// keep only the included names.
void TTriggerWizardRules::StoreSelection(int page) {
  THitTrigger* hit = HitLike();
  if (TCategorySelection* frame = Category(page)) {
    frame->StoreFilter();
    const TCategoryFilter& filter = frame->Filter();
    // The department condition tests a hit only while Excludes holds the
    // departments left unticked, so the whole filter goes back, not just
    // the ticked names.
    if (page == kWizPageDepartments)
      Current().Filter().Assign(filter);
    else if (page == kWizPageProfiles && hit)
      hit->Profiles().Assign(filter);
    else if (page == kWizPageProtocols && hit)
      FromVector(hit->Protocols(), ToVector(filter.Includes()));
    return;
  }
  if (TStringSelection* selection = Selection(page)) StoreList(page, selection->Included());
}

// Returns empty when the page is unticked or its condition holds a value, otherwise the message
// naming what is missing. Size, user names and departments are checked for any kind.
std::string TTriggerWizardRules::EmptyCondition(int page) const {
  if (!Ticked(page)) return {};
  const TTrigger& trigger = Current();
  const THitTrigger* hit = HitLike();
  switch (page) {
    case kWizPageSize:
      return trigger.IncomingSize() > 0 || trigger.OutgoingSize() > 0 || trigger.TotalSize() > 0
                 ? ""
                 : kNoSize;
    case kWizPageUserNames:
      return trigger.Users().Count() > 0 ? "" : kNoUserNames;
    case kWizPageDepartments:
      return trigger.Filter().Includes().Count() > 0 ? "" : kNoDepartments;
    default:
      break;
  }
  // The other conditions belong to single-hit and time-range triggers.
  if (!hit) return {};
  switch (page) {
    case kWizPageSiteNames:
      return hit->Sites().Count() > 0 ? "" : kNoSiteNames;
    case kWizPageFileTypes:
      return hit->Files().Count() > 0 ? "" : kNoFileTypes;
    case kWizPageProfiles:
      return hit->Profiles().Includes().Count() > 0 ? "" : kNoProfiles;
    case kWizPageProtocols:
      return hit->Protocols().Count() > 0 ? "" : kNoProtocols;
    case kWizPageKeywords:
      return hit->Keywords().Count() > 0 ? "" : kNoKeywords;
    case kWizPagePorts:
      return hit->Ports().IsActive() ? "" : kNoPorts;
    default:
      return {};
  }
}

// Session kinds get the default form. The port numbers are shown as decimal text.
TPortsForm TTriggerWizardRules::OpenPorts() const {
  TPortsForm form;
  if (const THitTrigger* hit = HitLike()) {
    const TTriggerPorts& ports = hit->Ports();
    form.Source = ports.SourcePort;
    form.SourceStart = std::to_string(ports.SourcePortStart);
    form.SourceEnd = std::to_string(ports.SourcePortEnd);
    form.Destination = ports.DestinationPort;
    form.DestinationStart = std::to_string(ports.DestinationPortStart);
    form.DestinationEnd = std::to_string(ports.DestinationPortEnd);
  }
  return form;
}

// A blank or invalid start becomes 0 and a blank or invalid end becomes 65535, so a start of "80"
// with a blank end gives 80..65535. Session kinds store nothing.
void TTriggerWizardRules::StorePorts(const TPortsForm& form) {
  THitTrigger* hit = HitLike();
  if (!hit) return;
  TTriggerPorts& ports = hit->Ports();
  ports.SourcePort = form.Source;
  ports.SourcePortStart = WholeOr(form.SourceStart, 0);
  ports.SourcePortEnd = WholeOr(form.SourceEnd, 65535);
  ports.DestinationPort = form.Destination;
  ports.DestinationPortStart = WholeOr(form.DestinationStart, 0);
  ports.DestinationPortEnd = WholeOr(form.DestinationEnd, 65535);
}

TPropertiesForm TTriggerWizardRules::OpenProperties() const {
  const TTrigger& trigger = Current();
  TPropertiesForm form;
  form.Name = trigger.Name();
  form.Priority = trigger.Priority();
  form.Enabled = trigger.Enabled();
  form.Notify = trigger.Notify();
  form.NewHitAction = trigger.NewHitAction();
  form.Refire = trigger.Refire();
  return form;
}

// The new-hit action and refire are written only for the single-hit kind; the other kinds keep
// whatever their templates hold.
void TTriggerWizardRules::StoreProperties(const TPropertiesForm& form) {
  TTrigger& trigger = Current();
  trigger.SetName(form.Name);
  trigger.SetPriority(form.Priority);
  trigger.SetEnabled(form.Enabled);
  trigger.SetNotify(form.Notify);
  if (m_kind == kWizardSingleHit) {
    m_hit->SetNewHitAction(form.NewHitAction);
    // A new alert per hit never re-triggers.
    m_hit->SetRefire(form.NewHitAction != kNewAlertForEachHit && form.Refire);
  }
}

// The trigger's own recipients are shown when it has some and the first is not the placeholder.
// Otherwise the last-used lists passed in are shown, with a default subject built from the
// trigger's name, which the Properties page has already stored.
TRecipientsForm TTriggerWizardRules::OpenEmail(const std::vector<std::string>& tosLast,
                                               const std::vector<std::string>& ccsLast,
                                               const std::vector<std::string>& bccsLast) const {
  const TTrigger& trigger = Current();
  TRecipientsForm form;
  if (trigger.Tos().Count() > 0 && trigger.Tos().GetItem(0) != TTrigger::kPlaceholderRecipient) {
    form.To = Joined(ToVector(trigger.Tos()));
    form.Cc = Joined(ToVector(trigger.Ccs()));
    form.Bcc = Joined(ToVector(trigger.Bccs()));
    form.Subject = trigger.Subject();
  } else {
    form.To = Joined(tosLast);
    form.Cc = Joined(ccsLast);
    form.Bcc = Joined(bccsLast);
    form.Subject = std::string(TVexa::kShortName) + " Alert generated - " + trigger.Name();
  }
  return form;
}

// Each field is split on semicolons and trimmed, so "a; b" stores two recipients.
void TTriggerWizardRules::StoreEmail(const TRecipientsForm& form) {
  TTrigger& trigger = Current();
  SplitInto(trigger.Tos(), form.To);
  SplitInto(trigger.Ccs(), form.Cc);
  SplitInto(trigger.Bccs(), form.Bcc);
  trigger.SetSubject(form.Subject);
}

// The sliding time is shown in the largest unit it reaches: 5400 s gives unit 2 and "1.5", 90 s
// gives unit 1 and "1.5", 45 s gives unit 0 and "45". The squelch text is filled in even when it
// is off, as "0".
TTimeRangeForm TTriggerWizardRules::OpenTimeRange() const {
  const TTimeRangeTrigger& trigger = *m_timeRange;
  TTimeRangeForm form;
  form.Mode = trigger.Mode();
  const int32_t sliding = trigger.SlidingTime();
  if (sliding >= 3600) {
    form.SlidingUnit = 2;
    form.Sliding = FormatG(sliding / 3600.0);
  } else if (sliding < 60) {
    form.SlidingUnit = 0;
    form.Sliding = std::to_string(sliding);
  } else {
    form.SlidingUnit = 1;
    form.Sliding = FormatG(sliding / 60.0);
  }
  form.FixedStart = trigger.FixedStart();
  form.FixedEnd = trigger.FixedEnd();
  form.SquelchOn = trigger.HitsSquelch() > 0;
  form.Squelch = std::to_string(trigger.HitsSquelch());
  return form;
}

// Any mode other than fixed is stored as sliding. The fixed times keep only their fraction of a
// day, so 1.25 becomes 0.25. An invalid or negative sliding value becomes 0, and an unknown unit
// counts as minutes; "1.5" in hours gives 5400, truncated and capped at INT32_MAX. The squelch is
// stored only when ticked and above zero.
void TTriggerWizardRules::StoreTimeRange(const TTimeRangeForm& form) {
  TTimeRangeTrigger& trigger = *m_timeRange;
  trigger.SetMode(form.Mode == kFixedTimeRange ? kFixedTimeRange : kSlidingTimeRange);
  trigger.SetFixedStart(form.FixedStart - std::floor(form.FixedStart));
  trigger.SetFixedEnd(form.FixedEnd - std::floor(form.FixedEnd));
  double sliding = 0;
  if (!ParseNumber(form.Sliding, sliding) || sliding < 0) sliding = 0;
  static const double kUnits[3] = {1, 60, 3600};
  const double seconds = std::trunc(sliding * kUnits[form.SlidingUnit < 3 ? form.SlidingUnit : 1]);
  trigger.SetSlidingTime(seconds > INT32_MAX ? INT32_MAX : int32_t(seconds));
  const int32_t squelch = WholeOr(form.Squelch, 0);
  trigger.SetHitsSquelch(form.SquelchOn && squelch > 0 ? squelch : 0);
}

// Clears every unticked condition so that data typed on a page later unticked does not stay in the
// trigger; session kinds also lose the time when it is unticked. Returns the trigger's description
// for the completing page.
std::string TTriggerWizardRules::Complete() {
  TTrigger& trigger = Current();
  if (!Ticked(kWizPageSize)) {
    trigger.SetIncomingSize(0);
    trigger.SetOutgoingSize(0);
    trigger.SetTotalSize(0);
  }
  if (!Ticked(kWizPageUserNames)) trigger.Users().Clear();
  if (!Ticked(kWizPageDepartments)) trigger.Filter().Includes().Clear();
  if (THitTrigger* hit = HitLike()) {
    if (!Ticked(kWizPageSiteNames)) hit->Sites().Clear();
    if (!Ticked(kWizPageFileTypes)) hit->Files().Clear();
    if (!Ticked(kWizPageKeywords)) hit->Keywords().Clear();
    if (!Ticked(kWizPageProtocols)) hit->Protocols().Clear();
    if (!Ticked(kWizPageProfiles)) {
      hit->Profiles().Includes().Clear();
      // An enabled profile filter that includes nothing passes no hit: the
      // trigger would never fire.
      hit->Profiles().SetEnabled(false);
    }
    if (!Ticked(kWizPagePorts)) {
      hit->Ports().SourcePort = false;
      hit->Ports().DestinationPort = false;
    }
  } else if (!Ticked(kWizPageTime)) {
    m_session->SetTime(0);
  }
  return trigger.Describe();
}

// Copies the current template into the existing trigger, for editing in place.
void TTriggerWizardRules::Finish(TTrigger& live) const {
  live.Assign(Current());
}

// Hands out the template for the chosen kind through TAdvRef::Share; the other two templates stay
// with the rules.
TAdvRef<TTrigger> TTriggerWizardRules::TakeCurrent() const {
  return TAdvRef<TTrigger>::Share(&Current());
}
