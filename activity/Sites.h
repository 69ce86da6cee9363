// Per-site summaries of one session. TSiteCounts is what is counted of the
// hits a user sent to one host (after aliasing) within a session.
// TSiteTable is the session's table of sites, a compact value (sessions
// outnumber everything else in the activity model); TSites is such a table
// as a persistent object, the form files hold; TSite is a site as a summary
// object, which the reports list and the files hold. SuggestKeyword
// proposes a profile keyword from a host name.
//
// Thread safety: none; main thread only, like the rest of the activity model.
// The names the tables share are guarded, so tables on other threads (a
// scratch table being loaded, a save reading) do not disturb one another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "activity/Summaries.h"
#include "monitor/HitData.h"

struct TSiteCounts {
  int32_t Hits = 0;  // stops at INT32_MAX rather than wrapping
  // Protocol of the last hit counted, whatever its time.
  uint8_t Protocol = kProtocolUnknown;
  // True while every hit counted failed (status Failed or Blocked); one
  // successful hit clears it for good.
  bool Failed = true;
  int64_t Size = 0;
  // Date-time of the latest hit.
  double Accessed = 0;

  void AddHit(const THit& hit);
  // Sums; the protocol of the later of the two; failed while both are.
  void MergeFrom(const TSiteCounts& other);
};

class TSite : public TSummary {
  ADV_CLASS(TSite)

  TSite() = default;

  int32_t Hits() const { return m_counts.Hits; }
  int64_t Size() const { return m_counts.Size; }
  double Accessed() const { return m_counts.Accessed; }
  uint8_t Protocol() const { return m_counts.Protocol; }
  bool Failed() const { return m_counts.Failed; }
  const TSiteCounts& Counts() const { return m_counts; }
  void SetCounts(const TSiteCounts& counts) { m_counts = counts; }

  // Hits 0, Size 0, Accessed 0, Protocol Unknown, Failed true.
  void ClearActivity() override;
  void AddHit(const THit& hit) override;
  // The hit's Destination.
  std::string_view KeyOfHit(const THit& hit) const override;
  void MergeFrom(const TSummary& other) override;

  // The protocol's URL prefix ("http://", "mailto:" ...; none for protocols
  // without one) followed by the name: what the views' Browse command opens.
  std::string SiteURL() const;

  void Assign(const TAdvObject& source) override;
  // "Name", "Hits", "Size", "Accessed", "Protocol", "Failed".
  void Define(TAdvFiler& filer) override;

 protected:
  ~TSite() override = default;

 private:
  TSiteCounts m_counts;
};

// The protocol's URL prefix followed by the name (TSite::SiteURL).
std::string SiteURLOf(uint8_t protocol, std::string_view name);

// One site of a session's table, held by value in the table. The text of
// its name is shared by every table holding a site of that exact spelling.
// A reference to an entry holds until the table next gains a site, or is
// assigned, loaded or cleared.
//
// Sessions hold hundreds of thousands of sites, so an entry is packed into
// 24 bytes: the name is the number of its shared record, and the protocol
// and the failed flag share its word.
class TSiteEntry {
 public:
  // The text record shared between tables (Sites.cpp keeps them).
  struct TName;
  // Names are numbered from 1 up to below this while a table or holder
  // keeps them (a busy network has a few thousand); number 0 is no name,
  // the unused room of a walked table.
  static constexpr uint32_t kMostNames = uint32_t(1) << 27;

  const std::string& Name() const;
  int32_t Hits() const { return m_hits; }
  int64_t Size() const { return m_size; }
  double Accessed() const { return m_accessed; }
  uint8_t Protocol() const { return uint8_t((m_key >> kProtocolShift) & kProtocolMask); }
  bool Failed() const { return m_key & kFailedBit; }
  TSiteCounts Counts() const {
    return TSiteCounts{Hits(), Protocol(), Failed(), m_size, m_accessed};
  }
  std::string SiteURL() const { return SiteURLOf(Protocol(), Name()); }

 private:
  friend class TSiteTable;

  static constexpr int kProtocolShift = 27;
  static constexpr uint32_t kProtocolMask = 15;
  static constexpr uint32_t kNameMask = kMostNames - 1;
  static constexpr uint32_t kFailedBit = uint32_t(1) << 31;

  const TName* NameRecord() const;
  uint32_t NameNumber() const { return m_key & kNameMask; }
  void SetNameNumber(uint32_t number) { m_key = (m_key & ~kNameMask) | number; }
  // A protocol out of range is kept as Unknown (as it reads everywhere).
  void SetCounts(const TSiteCounts& counts);
  void AddHit(const THit& hit);
  void MergeFrom(const TSiteCounts& other);

  uint32_t m_key = kProtocolUnknown << kProtocolShift | kFailedBit;  // name, protocol, failed
  int32_t m_hits = 0;
  int64_t m_size = 0;
  double m_accessed = 0;
};

// A text held through the table of shared names that site tables use, for
// holders outside a table of texts that many of them hold alike (a user's
// latest destination, an alert's description): tens of thousands of holders
// of a few hundred texts hold one copy of each. Copies share the record.
class TSharedName {
 public:
  TSharedName() = default;
  TSharedName(const TSharedName& other);
  TSharedName& operator=(const TSharedName& other);
  ~TSharedName() { Clear(); }

  // The text; empty when none is held.
  const std::string& Str() const;
  // Holds exactly this text (an empty one holds none). When making the
  // record fails, the text held before stays.
  void Assign(std::string_view text);
  void Clear();
  // Reads or writes the text as the string field `field`.
  void Define(TAdvFiler& filer, std::string_view field);

 private:
  const TSiteEntry::TName* m_name = nullptr;
};

// A session's sites, keyed by name with ASCII case ignored (the spelling
// first seen is kept), in the order they were first seen. A table of a few
// sites is searched by a walk; a larger one also keeps an index by name
// code. Sessions outnumber everything else in the activity model, so the
// table is a plain value of one word that a session holds in itself: one
// block holds the sites, its room the count rounded up to a power of two.
// A walked table's block holds nothing else, its unused room nameless (the
// word tells the room); an indexed one's holds the number of sites ahead of
// them and the index after them. Copies are deep.
class TSiteTable {
 public:
  TSiteTable() = default;
  TSiteTable(const TSiteTable& other) { MergeSites(other); }
  TSiteTable& operator=(const TSiteTable& other);
  ~TSiteTable() { Clear(); }

  int Count() const { return int(Size()); }
  const TSiteEntry& Site(int index) const { return Entries()[size_t(index)]; }
  // A hint that the table is searched soon: its first sites (changes nothing).
  void Prefetch() const {
    if (!m_block) return;
    __builtin_prefetch(Base());
    __builtin_prefetch(Base() + 64);
  }
  template <class F>
  void ForEach(F&& visit) const {
    const TSiteEntry* entries = Entries();
    for (uint32_t i = 0, count = Size(); i < count; ++i)
      visit(static_cast<const TSiteEntry&>(entries[i]));
  }
  // The site of this name (ASCII case ignored), or null.
  const TSiteEntry* FindSite(std::string_view name) const;
  // Counts the hit in the site its Destination names, made when missing.
  // When making it fails the table is unchanged.
  const TSiteEntry& AddHit(const THit& hit);
  // Every site of `other`: merged into the site of the same name, or added
  // as a copy.
  void MergeSites(const TSiteTable& other);
  void Clear();

  // The bytes the table holds outside itself.
  size_t HeldBytes() const;

 private:
  friend class TSites;

  // What an indexed table's block holds ahead of its sites.
  struct THead {
    uint32_t Count;
    uint32_t Spare;
  };
  // The low bits of the block's address (blocks are aligned to 8): forms
  // below kIndexedForm are a walked table of 1 << form sites, no head.
  static constexpr uintptr_t kFormMask = 7;
  static constexpr uintptr_t kIndexedForm = 4;

  uintptr_t Form() const { return m_block & kFormMask; }
  char* Base() const { return reinterpret_cast<char*>(m_block & ~kFormMask); }
  TSiteEntry* Entries() const {
    return reinterpret_cast<TSiteEntry*>(Base() + (Form() == kIndexedForm ? sizeof(THead) : 0));
  }
  uint32_t Size() const {
    if (!m_block) return 0;
    if (Form() == kIndexedForm) return reinterpret_cast<const THead*>(Base())->Count;
    // A walked table's sites run up to its room or its first nameless one.
    const TSiteEntry* entries = Entries();
    const uint32_t room = uint32_t(1) << Form();
    uint32_t count = 1;
    while (count < room && entries[count].NameNumber() != 0) ++count;
    return count;
  }

  uint32_t Room() const;
  uint32_t* Index() const;
  // The index of the site of this name, or -1.
  int IndexOf(std::string_view name) const;
  // A new uncounted site at the end; its name is `shared` (a reference is
  // taken) when given, else the text of `name`.
  TSiteEntry& Append(std::string_view name, const TSiteEntry::TName* shared);
  void IndexEntry(uint32_t position);
  // The counts of a site: merged into the one of its name, or a new site
  // (named as Append names it).
  void Take(std::string_view name, const TSiteEntry::TName* shared, const TSiteCounts& counts);

  uintptr_t m_block = 0;  // the block's address and its form; 0 for no sites
};

// A site table as a persistent object: what files hold where a session's
// sites are ("TSites", a table of TSite entries, as a hash of summaries
// once wrote them), and a table of its own for whoever needs one.
class TSites : public TAdvPersistent, public TSiteTable {
  ADV_CLASS(TSites)

  TSites() = default;
  // Reads or writes `table` as the field holds it: a TSites object; a
  // stored nil leaves the table empty. One object per thread carries every
  // table it reads or writes.
  static void DefineTable(TAdvFiler& filer, const char* field, TSiteTable& table);
  // The bytes the tagged writer (TAdvWriter) writes for DefineTable of
  // `table`, appended to `out`.
  static void AppendTagged(std::string& out, const TSiteTable& table);

  void Assign(const TAdvObject& source) override;
  // "Balance": what a hash of summaries wrote; read and not used.
  void Define(TAdvFiler& filer) override;
  // Begin, Define, one Begin/TSite/End group per site, End. Loading counts
  // the sites of one name as one, skips nil entries and refuses objects of
  // other classes.
  void Load(TAdvFiler& filer) override;
  void Save(TAdvFiler& filer) override;
  size_t SizeInBytes() const override;

 protected:
  ~TSites() override = default;

 private:
  TSiteTable* m_table = this;  // what Load and Save read and write
};

// A keyword for a host: after a leading "www." or "ftp." (ASCII case
// ignored), the text up to the next "."; empty for any other host.
std::string SuggestKeyword(std::string_view host);
