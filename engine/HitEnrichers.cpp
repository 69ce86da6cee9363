/*
 * Implements the enricher. The constructor copies the profile list and prepares the copy only if
 * the source was prepared. Enrich rewrites a hit's names from the shared alias lookups and
 * classifies its match text through a cache, and FormatActivityLine adds the tracking-log line
 * only for hits stamped with this enricher's serial. Reflects compares the lookups and the
 * profiles' generation to tell whether the tables still name hits the same way.
 */
#include "engine/HitEnrichers.h"

#include "classify/Profiles.h"

// The length is mixed into the seed because the last 0 to 7 bytes are padded with zeros into one
// word; without it, "ab" and "ab\0" would hash alike.
uint64_t TClassifyCache::HashOf(std::string_view text) {
  // Eight bytes at a time, each word mixed in by a multiply and a shift.
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, text.data() + at, text.size() - at);
  hash = (hash ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 29);
}

THitEnricher::THitEnricher(THosts& hosts, TDepartments& departments, TFileTypes& fileTypes,
                           const TProfiles& profiles, uint64_t serial)
    : THitNamer(serial),
      m_hosts(hosts),
      m_departments(departments),
      m_fileTypes(fileTypes),
      m_profiles(AdvNew<TProfiles>()),
      m_profilesGeneration(profiles.Generation()) {
  // The copy classifies as the list does now: prepared only when it is.
  m_profiles->TakeProfilesOf(profiles);
  if (profiles.Prepared())
    m_profiles->Rebuild();
  else
    m_profiles->Unprepare();
}

THitEnricher::~THitEnricher() = default;

bool THitEnricher::Reflects(const THosts& hosts, const TDepartments& departments,
                            const TFileTypes& fileTypes, const TProfiles& profiles) const {
  // The profiles are compared by the generation taken when the copy was made, since the enricher
  // holds its own copy rather than a lookup.
  return m_hosts.Reflects(hosts) && m_departments.Reflects(departments) &&
         m_fileTypes.Reflects(fileTypes) && m_profilesGeneration == profiles.Generation();
}

void THitEnricher::NameHit(TVexaHit& hit) {
  Enrich(hit);
  FormatActivityLine(hit);
}

void THitEnricher::Enrich(TVexaHit& hit) {
  hit.BeginNaming();
  // The look-ups hand back views of the indexes' own texts: copied into the
  // hit at once, before the next look-up.
  hit.SetSource(m_hosts.LookupView(hit.Source()));
  hit.SetDestination(m_hosts.LookupView(hit.Destination()));
  hit.SetDepartment(m_departments.LookupDefaultView(hit.Source(), kMiscellaneous));
  hit.SetFileTypeAlias(m_fileTypes.LookupDefaultView(hit.FileType(), kMiscellaneous));
  if (hit.Profile().empty()) {
    // MatchText writes into the enricher's own buffer and returns the length it used.
    const std::string_view text(m_matchBuffer.data(), hit.MatchText(m_matchBuffer.data()));
    hit.SetProfile(m_classified.Find(
        text, [this](std::string_view lowered) { return m_profiles->ClassifyLowered(lowered); }));
  }
  hit.SetEnrichedBy(Serial());
}

void THitEnricher::SetActivityLines(TAliases& userNames, std::string separator) {
  m_userNames = TAliasLookup(userNames);
  m_separator = std::move(separator);
  m_makesLines = true;
}

bool THitEnricher::MakesActivityLines(const TAliases* userNames, std::string_view separator) const {
  // With a null table, the question is whether lines are off.
  if (!userNames) return !m_makesLines;
  return m_makesLines && m_userNames.Reflects(*userNames) && m_separator == separator;
}

void THitEnricher::FormatActivityLine(TVexaHit& hit) {
  // A hit not stamped with this enricher's serial gets no line here.
  if (!m_makesLines || hit.EnrichedBy() != Serial()) return;
  TTrackingLog::FormatActivityLine(hit.ActivityLineBuffer(), m_lineDate, m_separator,
                                   m_userNames.LookupView(hit.Source()), hit);
}
