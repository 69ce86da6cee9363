/*
 * Defines what the trigger kinds check, how they describe themselves, and how they are copied and
 * stored. TTrigger holds the conditions every kind shares: size thresholds, a user list and a
 * department filter. It also holds the mail fields. THitTrigger adds per-hit conditions, and
 * TSessionTrigger adds an elapsed-time bound. Evaluation calls Applies, which checks the shared
 * BaseConditions before the kind's own. Describe collects "; "-led clauses that FinishDescription
 * turns into one sentence. Define reads or writes fields through a filer and replaces nil lists
 * and out-of-range enumerations afterwards, so the rest of the code can use them without checks.
 */
#include "alerts/Triggers.h"

#include <cmath>

#include "activity/Sessions.h"
#include "activity/Users.h"
#include "alerts/EngineSettings.h"
#include "core/AdvAscii.h"
#include "core/AdvDates.h"
#include "core/AdvFilers.h"
#include "core/AdvFormats.h"
#include "monitor/HitFilters.h"
#include "monitor/HitIndicies.h"
#include "monitor/Hits.h"

ADV_EXCEPTION_IMPL(ETrigger, EAdvanced)
ADV_CLASS_IMPL(TTriggerPorts, TAdvPersistent)
ADV_CLASS_IMPL(TTrigger, TAdvNamed)
ADV_CLASS_IMPL(THitTrigger, TTrigger)
ADV_CLASS_IMPL(TSessionTrigger, TTrigger)

std::string_view MetricName(uint8_t metric) {
  // A metric past the table falls back to megabytes, so a damaged stored value still yields a
  // name; MetricDivisor falls back the same way, keeping name and divisor in step.
  static constexpr std::string_view kNames[kMetricCount] = {"B", "KB", "MB", "GB"};
  return metric < kMetricCount ? kNames[metric] : kNames[kMetricMegabytes];
}

int64_t MetricDivisor(uint8_t metric) {
  // Binary steps of 1024: metric 1 divides by 1024, metric 2 by 1048576.
  static constexpr int64_t kDivisors[kMetricCount] = {1, 1024, 1048576, 1073741824};
  return metric < kMetricCount ? kDivisors[metric] : kDivisors[kMetricMegabytes];
}

std::string_view NewHitActionName(uint8_t action) {
  // Every value other than kNewAlertForEachHit reads as adding hits to the existing alert.
  return action == kNewAlertForEachHit ? "Trigger new alert for each hit"
                                       : "Add new hits to existing alert";
}

// ---------------------------------------------------------------------------
// TTriggerContext

int32_t TTriggerContext::HitNumber(TVexaHit& hit) {
  // A negative m_hitNumber means the hit is not in the store yet. The first call with a store adds
  // it, and later calls return the same number, so one hit is stored once however many triggers
  // ask. Without a store the number stays negative, which Evaluate takes as no number to add.
  if (m_hitNumber < 0 && HitStore) m_hitNumber = HitStore->Add(&hit);
  return m_hitNumber;
}

double TTriggerContext::CurrentTime() const {
  // Now of zero means no fixed time, so the clock is read on every call.
  return Now != 0 ? Now : AdvNow();
}

// ---------------------------------------------------------------------------
// TTriggerPorts

bool TTriggerPorts::Match(const TVexaHit& hit) const {
  const int32_t source = hit.Data().SourcePort;
  const int32_t destination = hit.Data().DestinationPort;
  // Both bounds are inclusive. With SourcePortStart 80 and SourcePortEnd 90, port 90 passes and 91
  // fails. A side whose flag is off ignores its range.
  if (SourcePort && (source < SourcePortStart || source > SourcePortEnd)) return false;
  if (DestinationPort && (destination < DestinationPortStart || destination > DestinationPortEnd))
    return false;
  return true;
}

std::string TTriggerPorts::Describe(std::string text) const {
  if (SourcePort) {
    // Equal ends describe a single port instead of a range.
    if (SourcePortStart == SourcePortEnd)
      text = AdvFormat("%s; Source Port %d", {text, SourcePortStart});
    else
      text = AdvFormat("%s; Source Port between %d and %d", {text, SourcePortStart, SourcePortEnd});
  }
  if (DestinationPort) {
    if (DestinationPortStart == DestinationPortEnd)
      text = AdvFormat("%s; Destination Port %d", {text, DestinationPortStart});
    else
      text = AdvFormat("%s; Destination Port between %d and %d",
                       {text, DestinationPortStart, DestinationPortEnd});
  }
  return text;
}

void TTriggerPorts::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  const auto& other = static_cast<const TTriggerPorts&>(source);
  SourcePort = other.SourcePort;
  SourcePortStart = other.SourcePortStart;
  SourcePortEnd = other.SourcePortEnd;
  DestinationPort = other.DestinationPort;
  DestinationPortStart = other.DestinationPortStart;
  DestinationPortEnd = other.DestinationPortEnd;
}

void TTriggerPorts::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  filer.Field("SourcePort").DefineBoolean(SourcePort);
  filer.Field("SourcePortStart").DefineInteger(SourcePortStart);
  filer.Field("SourcePortEnd").DefineInteger(SourcePortEnd);
  filer.Field("DestinationPort").DefineBoolean(DestinationPort);
  filer.Field("DestinationPortStart").DefineInteger(DestinationPortStart);
  filer.Field("DestinationPortEnd").DefineInteger(DestinationPortEnd);
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

TAdvRef<TAdvStrings> NewList(const char* separator = nullptr) {
  TAdvRef<TAdvStrings> list = AdvNew<TAdvStrings>();
  if (separator) list->SetSeparator(separator);
  return list;
}

// A list field: a nil in a file reads as an empty list; the separator is the
// field's own whatever the file says.
void DefineList(TAdvFiler& filer, const char* name, TAdvRef<TAdvStrings>& list,
                const char* separator = nullptr) {
  filer.Field(name).DefineObjectRef(list);
  if (!list) list = AdvNew<TAdvStrings>();
  if (separator) list->SetSeparator(separator);
}

void CopyList(TAdvStrings& target, const TAdvStrings& source) {
  target.Clear();
  // The target takes the source's sorting, duplicate and case settings before the items go in, so
  // the inserts follow the same rules as in the source.
  target.SetSorted(source.Sorted());
  target.SetDuplicates(source.Duplicates());
  target.SetCaseSensitive(source.CaseSensitive());
  for (int i = 0; i < source.Count(); ++i) target.Insert(target.Count(), source.GetItem(i));
}

// Exact membership ignoring ASCII case, whatever the list's own settings.
bool ListHolds(const TAdvStrings& list, std::string_view text) {
  // Only a sorted, case-insensitive list can use its own IndexOf. Any other list is scanned item
  // by item with ASCII case-insensitive comparison, so the result does not depend on the list's
  // settings.
  if (list.Sorted() && !list.CaseSensitive()) return list.IndexOf(text) >= 0;
  for (int i = 0; i < list.Count(); ++i)
    if (SameTextAscii(list.GetItem(i), text)) return true;
  return false;
}

std::string JoinList(const TAdvStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) text += ", ";
    text += list.GetItem(i);
  }
  return text;
}

// round(bytes / divisor), halves to even.
int64_t SizeInMetric(int64_t bytes, uint8_t metric) {
  // With metric 1, 1536 bytes is 1.5 and gives 2, while 2560 bytes is 2.5 and also gives 2.
  return int64_t(std::nearbyint(double(bytes) / double(MetricDivisor(metric))));
}

std::string DurationText(int64_t seconds, const TEngineSettings* settings) {
  // ElapsedText takes milliseconds, hence seconds * 1000.
  if (settings) return settings->FormatElapsedSecondsWithUnit(seconds);
  return ElapsedText(seconds * 1000);
}

void LowerInPlace(std::string& text) {
  for (char& c : text) c = AsciiLower(c);
}

}  // namespace

// ---------------------------------------------------------------------------
// TTrigger

TTrigger::TTrigger()
    : m_created(AdvNow()),
      m_users(NewList()),
      m_filter(AdvNew<TDepartmentFilter>()),
      m_tos(NewList(";")),
      m_ccs(NewList(";")),
      m_bccs(NewList(";")) {
  // A new trigger's To list starts with one placeholder recipient, while its Cc and Bcc lists
  // start empty.
  m_tos->Add(kPlaceholderRecipient);
}

TTrigger::~TTrigger() = default;

TDepartmentFilter& TTrigger::Filter() const {
  return *m_filter;
}

bool TTrigger::SizesMatch(const TVexaHit& hit) const {
  const THitData& data = hit.Data();
  // Each threshold is strict and only counts when positive. With m_incomingSize 1000, a hit of
  // exactly 1000 source bytes fails.
  if (m_incomingSize > 0 && int64_t(data.SourceSize) <= m_incomingSize) return false;
  if (m_outgoingSize > 0 && int64_t(data.DestinationSize) <= m_outgoingSize) return false;
  if (m_totalSize > 0 && int64_t(hit.Size()) <= m_totalSize) return false;
  return true;
}

bool TTrigger::UsersMatch(const TUser& user) const {
  // An empty user list matches every user.
  return m_users->Count() == 0 || ListHolds(*m_users, user.Name());
}

bool TTrigger::DepartmentMatches(const TVexaHit& hit) const {
  const TAdvStrings& includes = m_filter->Includes();
  // Any hit passes unless both the include and the exclude lists hold entries. Then only the
  // includes are consulted, and the hit's department must be one of them.
  if (includes.Count() == 0 || m_filter->Excludes().Count() == 0) return true;
  return ListHolds(includes, hit.Department());
}

bool TTrigger::BaseConditions(const TUser& user, const TVexaHit& hit) const {
  // Checked in this order with short-circuiting, so a failed size test skips the list lookups.
  return SizesMatch(hit) && UsersMatch(user) && DepartmentMatches(hit);
}

bool TTrigger::Applies(const TUser& user, const TSession& session, TVexaHit& hit,
                       TTriggerContext& context) {
  // The base kind ignores the session and context and checks only the shared conditions.
  return BaseConditions(user, hit);
}

void TTrigger::DescribeSizes(std::string& text) const {
  const std::string_view metric = MetricName(m_metric);
  if (m_incomingSize > 0)
    text += AdvFormat("; incoming greater than %d %s",
                      {SizeInMetric(m_incomingSize, m_metric), metric});
  if (m_outgoingSize > 0)
    text += AdvFormat("; outgoing greater than %d %s",
                      {SizeInMetric(m_outgoingSize, m_metric), metric});
  if (m_totalSize > 0)
    text +=
        AdvFormat("; total size greater than %d %s", {SizeInMetric(m_totalSize, m_metric), metric});
}

void TTrigger::DescribeUsers(std::string& text) const {
  if (m_users->Count() > 0) text += "; users: " + JoinList(*m_users);
}

void TTrigger::DescribeDepartments(std::string& text) const {
  if (m_filter->Includes().Count() > 0) text += "; departments: " + JoinList(m_filter->Includes());
}

std::string TTrigger::FinishDescription(const std::string& text) {
  // Every clause starts with "; ". The first two characters are dropped, the next is upper-cased
  // and a period is added, so "; users: a, b" becomes "Users: a, b.". Text of three characters or
  // fewer, empty included, comes back unchanged. At most 999 characters follow the first letter.
  if (text.size() <= 3) return text;
  std::string result(1, AsciiUpper(text[2]));
  result += std::string_view(text).substr(3, 999);
  result += '.';
  return result;
}

std::string TTrigger::Describe(const TEngineSettings* settings) const {
  std::string text;
  // Clause order here fixes the order in the sentence: sizes, then users, then departments.
  DescribeSizes(text);
  DescribeUsers(text);
  DescribeDepartments(text);
  return FinishDescription(text);
}

void TTrigger::Assign(const TAdvObject& source) {
  TAdvNamed::Assign(source);
  const auto& other = static_cast<const TTrigger&>(source);
  m_enabled = other.m_enabled;
  m_created = other.m_created;
  m_priority = other.m_priority;
  m_overall = other.m_overall;
  m_incomingSize = other.m_incomingSize;
  m_outgoingSize = other.m_outgoingSize;
  m_totalSize = other.m_totalSize;
  m_metric = other.m_metric;
  // Lists and the filter are copied into this trigger's own objects, so two triggers never share a
  // list after Assign.
  CopyList(*m_users, *other.m_users);
  m_filter->Assign(*other.m_filter);
  m_notify = other.m_notify;
  CopyList(*m_tos, *other.m_tos);
  CopyList(*m_ccs, *other.m_ccs);
  CopyList(*m_bccs, *other.m_bccs);
  m_subject = other.m_subject;
}

void TTrigger::Define(TAdvFiler& filer) {
  TAdvNamed::Define(filer);
  filer.Field("Enabled").DefineBoolean(m_enabled);
  filer.Field("Created").DefineReal(m_created);
  filer.Field("Priority").DefineEnumerated(m_priority);
  // A stored priority past the known range reads as high.
  if (m_priority >= kPriorityCount) m_priority = kPriorityHigh;
  filer.Field("Overall").DefineBoolean(m_overall);
  filer.Field("IncomingSize").DefineInteger64(m_incomingSize);
  filer.Field("OutgoingSize").DefineInteger64(m_outgoingSize);
  filer.Field("TotalSize").DefineInteger64(m_totalSize);
  filer.Field("Metric").DefineEnumerated(m_metric);
  // A stored metric past the table reads as megabytes.
  if (m_metric >= kMetricCount) m_metric = kMetricMegabytes;
  DefineList(filer, "Users", m_users);
  filer.Field("Filter").DefineObjectRef(m_filter);
  // A filter stored as nil is replaced, so Filter() always has an object to return.
  if (!m_filter) m_filter = AdvNew<TDepartmentFilter>();
  // The mail fields are read or written only when the filer reports this optional boolean field;
  // otherwise the constructor's values stay, including the placeholder recipient.
  if (filer.HasOptional(TAdvFilerKind::Boolean)) {
    filer.Field("Notify").DefineBoolean(m_notify);
    DefineList(filer, "Tos", m_tos, ";");
    DefineList(filer, "Ccs", m_ccs, ";");
    DefineList(filer, "Bccs", m_bccs, ";");
    filer.Field("Subject").DefineString(m_subject);
  }
}

// ---------------------------------------------------------------------------
// THitTrigger

THitTrigger::THitTrigger()
    : m_sites(NewList()),
      m_files(NewList()),
      m_profiles(AdvNew<TProfileFilter>()),
      m_protocols(NewList()),
      m_keywords(NewList()),
      m_ports(AdvNew<TTriggerPorts>()),
      m_statuses(NewList()) {
  // A new trigger has no profile condition: an enabled filter that selects
  // nothing would refuse every hit.
  m_profiles->SetEnabled(false);
}

THitTrigger::~THitTrigger() = default;

TProfileFilter& THitTrigger::Profiles() const {
  return *m_profiles;
}

std::string THitTrigger::KeywordText(const TVexaHit& hit) {
  std::string text;
  // The text keywords are matched against. Web and gopher hits use URL plus query. Mail hits use
  // source, destination and subject joined by "|". Every other protocol uses the destination. The
  // text is lower-cased so that matching ignores ASCII case.
  switch (hit.Protocol()) {
    case kProtocolWeb:
    case kProtocolSecureWeb:
    case kProtocolGopher:
      text = hit.URL();
      text += hit.Query();
      break;
    case kProtocolMail:
      text.assign(hit.Source());
      text += '|';
      text += hit.Destination();
      text += '|';
      text += hit.Subject();
      break;
    default:
      text.assign(hit.Destination());
      break;
  }
  LowerInPlace(text);
  return text;
}

bool THitTrigger::HitConditions(const TVexaHit& hit) const {
  if (m_sites->Count() > 0 && !ListHolds(*m_sites, hit.Destination())) return false;
  if (m_files->Count() > 0 && !ListHolds(*m_files, hit.FileTypeAlias())) return false;
  if (m_keywords->Count() > 0) {
    const std::string text = KeywordText(hit);
    bool found = false;
    std::string keyword;
    // Each keyword is lower-cased before the search, and one substring match is enough. The
    // keyword "Bank" matches the URL "example.com/banking", and the loop stops at the first match.
    for (int i = 0; i < m_keywords->Count() && !found; ++i) {
      keyword = m_keywords->GetItem(i);
      LowerInPlace(keyword);
      found = text.find(keyword) != std::string::npos;
    }
    if (!found) return false;
  }
  // Ports only count when IsActive is true, so a port object with nothing set lets every hit
  // through.
  if (m_ports->IsActive() && !m_ports->Match(hit)) return false;
  // An enabled profile filter with no includes refuses every hit. The constructor disables it for
  // this reason.
  if (m_profiles->Enabled() && !ListHolds(m_profiles->Includes(), hit.Profile())) return false;
  if (m_protocols->Count() > 0 && !ListHolds(*m_protocols, HitProtocolName(hit.Protocol())))
    return false;
  if (m_statuses->Count() > 0 && !ListHolds(*m_statuses, HitStatusName(hit.Status()))) return false;
  return true;
}

bool THitTrigger::Applies(const TUser& user, const TSession& session, TVexaHit& hit,
                          TTriggerContext& context) {
  return BaseConditions(user, hit) && HitConditions(hit);
}

std::string THitTrigger::DescribeRaw(const TEngineSettings* settings) const {
  std::string text;
  DescribeSizes(text);
  DescribeUsers(text);
  if (m_sites->Count() > 0) text += "; sites: " + JoinList(*m_sites);
  if (m_files->Count() > 0) text += "; files: " + JoinList(*m_files);
  if (m_keywords->Count() > 0) text += "; Keywords: " + JoinList(*m_keywords);
  DescribeDepartments(text);
  if (m_profiles->Includes().Count() > 0) text += "; profiles: " + JoinList(m_profiles->Includes());
  if (m_protocols->Count() > 0) text += "; protocols: " + JoinList(*m_protocols);
  if (m_statuses->Count() > 0) text += "; statuses: " + JoinList(*m_statuses);
  // A threshold of 1 is left out of the text.
  if (m_threshold != 1) text += AdvFormat("; threshold: %d", {m_threshold});
  // Port clauses go last, after the threshold clause.
  if (m_ports->IsActive()) text = m_ports->Describe(std::move(text));
  return text;
}

std::string THitTrigger::Describe(const TEngineSettings* settings) const {
  return FinishDescription(DescribeRaw(settings));
}

void THitTrigger::Assign(const TAdvObject& source) {
  TTrigger::Assign(source);
  // When copying from a trigger that is not a hit trigger, only the shared fields are taken and
  // the hit conditions stay as they were.
  const auto* other = AdvCast<THitTrigger>(&source);
  if (!other) return;
  CopyList(*m_sites, *other->m_sites);
  CopyList(*m_files, *other->m_files);
  m_profiles->Assign(*other->m_profiles);
  CopyList(*m_protocols, *other->m_protocols);
  m_threshold = other->m_threshold;
  CopyList(*m_keywords, *other->m_keywords);
  m_ports->Assign(*other->m_ports);
  // The setters are used here, as in Define.
  SetRefire(other->m_refire);
  SetNewHitAction(other->m_newHitAction);
  CopyList(*m_statuses, *other->m_statuses);
}

void THitTrigger::Define(TAdvFiler& filer) {
  TTrigger::Define(filer);
  DefineList(filer, "Sites", m_sites);
  DefineList(filer, "Files", m_files);
  filer.Field("Profiles").DefineObjectRef(m_profiles);
  // A profile filter stored as nil is replaced by a disabled one, as in the constructor, so it
  // refuses nothing.
  if (!m_profiles) {
    m_profiles = AdvNew<TProfileFilter>();
    m_profiles->SetEnabled(false);
  }
  DefineList(filer, "Protocols", m_protocols);
  filer.Field("Threshold").DefineInteger(m_threshold);
  // Keywords, ports and statuses are each optional; when absent, the constructor's empty values
  // stay.
  if (filer.HasOptional(TAdvFilerKind::Object)) DefineList(filer, "Keywords", m_keywords);
  if (filer.HasOptional(TAdvFilerKind::Object)) {
    filer.Field("Ports").DefineObjectRef(m_ports);
    if (!m_ports) m_ports = AdvNew<TTriggerPorts>();
  }
  if (filer.HasOptional(TAdvFilerKind::Boolean)) {
    bool refire = m_refire;
    uint8_t action = m_newHitAction;
    filer.Field("Refire").DefineBoolean(refire);
    filer.Field("NewHitAction").DefineEnumerated(action);
    // Through the setters, so that a kind with fixed values keeps them.
    SetRefire(refire);
    SetNewHitAction(action);
  }
  if (filer.HasOptional(TAdvFilerKind::Object)) DefineList(filer, "Statuses", m_statuses);
}

// ---------------------------------------------------------------------------
// TSessionTrigger

bool TSessionTrigger::Applies(const TUser& user, const TSession& session, TVexaHit& hit,
                              TTriggerContext& context) {
  if (!BaseConditions(user, hit)) return false;
  // With Overall on, the user's total elapsed time is compared; otherwise the session's finish
  // minus start is. An m_time of 0 passes every hit that meets the base conditions.
  const int64_t elapsed = Overall() ? user.TotalElapsed() : session.Finish() - session.Start();
  return elapsed >= m_time;
}

std::string TSessionTrigger::Describe(const TEngineSettings* settings) const {
  std::string text;
  DescribeSizes(text);
  // The clause is written only for a positive bound, and its words follow Overall.
  if (m_time > 0)
    text += (Overall() ? "; total elapsed time longer than " : "; sessions longer than ") +
            DurationText(m_time, settings);
  DescribeUsers(text);
  DescribeDepartments(text);
  return FinishDescription(text);
}

void TSessionTrigger::Assign(const TAdvObject& source) {
  TTrigger::Assign(source);
  // When the source is not a session trigger, m_time keeps its value and only the shared fields
  // are copied.
  if (const auto* other = AdvCast<TSessionTrigger>(&source)) m_time = other->m_time;
}

void TSessionTrigger::Define(TAdvFiler& filer) {
  TTrigger::Define(filer);
  filer.Field("Time").DefineInteger64(m_time);
}

// ---------------------------------------------------------------------------

std::string_view TypeName(const TTrigger* trigger) {
  if (!trigger) return "Unknown";
  // This test comes before the casts, so a time-range trigger is named by IsTimeRange whatever
  // else its class could be cast to.
  if (trigger->IsTimeRange()) return "Time range";
  if (AdvCast<THitTrigger>(trigger)) return "Single";
  if (AdvCast<TSessionTrigger>(trigger)) return trigger->Overall() ? "Cumulative" : "Session";
  return "Unknown";
}

int CompareTriggers(const TTrigger& a, const TTrigger& b, TTriggerOrder order) {
  int result = 0;
  switch (order) {
    case TTriggerOrder::Priority:
      // Ascending by value. For Enabled, disabled triggers (0) come before enabled ones (1).
      result = int(a.Priority()) - int(b.Priority());
      break;
    case TTriggerOrder::Enabled:
      result = int(a.Enabled()) - int(b.Enabled());
      break;
    case TTriggerOrder::TypeName:
      result = CompareTextAscii(TypeName(&a), TypeName(&b));
      break;
    case TTriggerOrder::NameDescription:
      result = CompareTextAscii(a.Name(), b.Name());
      if (result == 0) result = CompareTextAscii(a.Describe(), b.Describe());
      break;
    case TTriggerOrder::Description:
      result = CompareTextAscii(a.Describe(), b.Describe());
      break;
  }
  // Equal keys fall back to the name, and the difference is reduced to -1, 0 or 1. Priorities 2
  // and 0 give 1 rather than 2.
  if (result == 0) result = CompareTextAscii(a.Name(), b.Name());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}
