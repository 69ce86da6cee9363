#include "activity/Sites.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "core/AdvAscii.h"
#include "core/AdvBinaryFilers.h"
#include "core/AdvBlocks.h"
#include "core/AdvFilers.h"
#include "core/AdvObjects.h"
#include "monitor/Hits.h"

ADV_CLASS_IMPL(TSite, TSummary)
ADV_CLASS_IMPL(TSites, TAdvPersistent)

void TSiteCounts::AddHit(const THit& hit) {
  if (hit.Initiated() > Accessed) Accessed = hit.Initiated();
  Hits = SaturatingAdd32(Hits, 1);
  Size = SaturatingAdd(Size, int64_t(hit.Size()));
  Failed = Failed && hit.Failed();
  Protocol = hit.Protocol();
}

void TSiteCounts::MergeFrom(const TSiteCounts& other) {
  Hits = SaturatingAdd32(Hits, other.Hits);
  Size = SaturatingAdd(Size, other.Size);
  if (other.Accessed > Accessed) {
    Accessed = other.Accessed;
    Protocol = other.Protocol;
  }
  Failed = Failed && other.Failed;
}

void TSite::ClearActivity() {
  m_counts = TSiteCounts();
}

void TSite::AddHit(const THit& hit) {
  m_counts.AddHit(hit);
}

std::string_view TSite::KeyOfHit(const THit& hit) const {
  return hit.Destination();
}

void TSite::MergeFrom(const TSummary& other) {
  m_counts.MergeFrom(static_cast<const TSite&>(other).m_counts);
}

std::string SiteURLOf(uint8_t protocol, std::string_view name) {
  std::string url(HitProtocolScheme(protocol));
  url += name;
  return url;
}

std::string TSite::SiteURL() const {
  return SiteURLOf(m_counts.Protocol, Name());
}

void TSite::Assign(const TAdvObject& source) {
  TSummary::Assign(source);
  m_counts = static_cast<const TSite&>(source).m_counts;
}

void TSite::Define(TAdvFiler& filer) {
  TSummary::Define(filer);
  filer.Field("Hits").DefineInteger(m_counts.Hits);
  filer.Field("Size").DefineInteger64(m_counts.Size);
  filer.Field("Accessed").DefineReal(m_counts.Accessed);
  filer.Field("Protocol").DefineEnumerated(m_counts.Protocol);
  filer.Field("Failed").DefineBoolean(m_counts.Failed);
  // A stored code out of range reads as Unknown, as hits do.
  if (filer.IsReader() && m_counts.Protocol >= kProtocolCount) m_counts.Protocol = kProtocolUnknown;
}

// ---------------------------------------------------------------------------
// Shared names

struct TSiteEntry::TName {
  std::string Text;
  uint32_t Code = 0;  // THashable::HashOf(Text): equal for spellings equal but for case
  // Taken and given back without the table's lock. Once it reaches 0 the
  // name is dying: no one takes it again, and the holder that gave the last
  // reference back unlinks and deletes it.
  std::atomic<uint32_t> References{0};
  uint32_t Number = 0;  // what table entries hold of it
  TName* Next = nullptr;
};

namespace {

using TName = TSiteEntry::TName;

// The records by number, a page at a time. A page once made stays where it
// is and a record keeps its slot while it lives, so reading needs no lock:
// whoever holds a number was handed it through the table's lock, or by a
// holder that was.
constexpr int kNamePageBits = 12;
constexpr uint32_t kNamePage = uint32_t(1) << kNamePageBits;
const TName** g_namePages[TSiteEntry::kMostNames / kNamePage];

const TName* NameNumbered(uint32_t number) {
  return g_namePages[number >> kNamePageBits][number & (kNamePage - 1)];
}

// Every distinct spelling of a site name any table holds, with the number
// of table entries that hold it; a name goes when its last entry does. A
// busy network sees a few thousand hosts where sessions hold hundreds of
// thousands of sites.
class TSiteNames {
 public:
  // The record of this exact text, with one more reference.
  const TName* Acquire(std::string_view text) {
    const uint32_t code = THashable::HashOf(text);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_buckets.empty()) {
      for (TName* name = m_buckets[code & (m_buckets.size() - 1)]; name; name = name->Next) {
        if (name->Code != code || name->Text != text) continue;
        uint32_t references = name->References.load(std::memory_order_relaxed);
        while (references != 0) {
          if (name->References.compare_exchange_weak(references, references + 1,
                                                     std::memory_order_relaxed))
            return name;
        }
        // Dying: a record of its own is made below.
      }
    }
    if (m_count >= m_buckets.size()) Rehash(m_buckets.empty() ? 64 : m_buckets.size() * 2);
    auto made = std::make_unique<TName>();
    made->Text.assign(text);
    made->Code = code;
    made->References.store(1, std::memory_order_relaxed);
    made->Number = TakeNumber();
    g_namePages[made->Number >> kNamePageBits][made->Number & (kNamePage - 1)] = made.get();
    TName*& head = m_buckets[code & (m_buckets.size() - 1)];
    made->Next = head;
    head = made.release();
    ++m_count;
    return head;
  }

  // For a holder of a reference only.
  void Retain(const TName* name) {
    const_cast<TName*>(name)->References.fetch_add(1, std::memory_order_relaxed);
  }

  void Release(const TName* name) {
    auto* own = const_cast<TName*>(name);
    if (own->References.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard<std::mutex> hold(m_lock);
    for (TName** link = &m_buckets[own->Code & (m_buckets.size() - 1)]; *link;
         link = &(*link)->Next) {
      if (*link == own) {
        *link = own->Next;
        break;
      }
    }
    --m_count;
    try {
      m_freeNumbers.push_back(own->Number);
    } catch (const std::bad_alloc&) {
      // The number is not used again; the table has plenty.
    }
    delete own;
  }

 private:
  // Called with the lock held: a free number, or the next one (making its
  // page when it starts one).
  uint32_t TakeNumber() {
    if (!m_freeNumbers.empty()) {
      const uint32_t number = m_freeNumbers.back();
      m_freeNumbers.pop_back();
      return number;
    }
    if (m_numbered >= TSiteEntry::kMostNames)
      throw EAdvanced("The sessions cannot hold more than " +
                      std::to_string(TSiteEntry::kMostNames) + " different site names");
    const TName**& page = g_namePages[m_numbered >> kNamePageBits];
    if (!page) page = new const TName*[kNamePage];
    return m_numbered++;
  }

  // Called with the lock held; the buckets count is a power of two.
  void Rehash(size_t size) {
    std::vector<TName*> buckets(size, nullptr);
    for (TName* head : m_buckets) {
      while (head) {
        TName* next = head->Next;
        TName*& into = buckets[head->Code & (size - 1)];
        head->Next = into;
        into = head;
        head = next;
      }
    }
    m_buckets.swap(buckets);
  }

  std::mutex m_lock;
  std::vector<TName*> m_buckets;
  size_t m_count = 0;
  uint32_t m_numbered = 1;  // the next number never handed out (0 is no name)
  std::vector<uint32_t> m_freeNumbers;
};

// Never destroyed: tables freed late in the program's exit still release
// their names.
TSiteNames& SiteNames() {
  static TSiteNames* names = new TSiteNames;
  return *names;
}

// Tables up to this many sites are walked rather than indexed.
constexpr uint32_t kWalkedSites = 8;
// A table grows by doubling, up to this many sites.
constexpr uint32_t kMostSites = uint32_t(1) << 30;

}  // namespace

const TName* TSiteEntry::NameRecord() const {
  return NameNumbered(NameNumber());
}

const std::string& TSiteEntry::Name() const {
  return NameRecord()->Text;
}

void TSiteEntry::SetCounts(const TSiteCounts& counts) {
  const uint32_t protocol =
      counts.Protocol < kProtocolCount ? uint32_t(counts.Protocol) : uint32_t(kProtocolUnknown);
  m_key = NameNumber() | protocol << kProtocolShift | (counts.Failed ? kFailedBit : 0);
  m_hits = counts.Hits;
  m_size = counts.Size;
  m_accessed = counts.Accessed;
}

void TSiteEntry::AddHit(const THit& hit) {
  TSiteCounts counts = Counts();
  counts.AddHit(hit);
  SetCounts(counts);
}

void TSiteEntry::MergeFrom(const TSiteCounts& other) {
  TSiteCounts counts = Counts();
  counts.MergeFrom(other);
  SetCounts(counts);
}

// ---------------------------------------------------------------------------
// Shared names outside the tables

TSharedName::TSharedName(const TSharedName& other) : m_name(other.m_name) {
  if (m_name) SiteNames().Retain(m_name);
}

TSharedName& TSharedName::operator=(const TSharedName& other) {
  if (other.m_name != m_name) {
    if (other.m_name) SiteNames().Retain(other.m_name);
    Clear();
    m_name = other.m_name;
  }
  return *this;
}

const std::string& TSharedName::Str() const {
  static const std::string none;
  return m_name ? m_name->Text : none;
}

namespace {
// The names this thread's holders lately took, each kept alive by a
// reference of the cache's own: a user's latest destination changes with
// nearly every hit, among a few hosts, and taking a name found here costs
// one count rather than a search of the table under its lock.
class TRecentNames {
 public:
  TRecentNames() = default;
  TRecentNames(const TRecentNames&) = delete;
  TRecentNames& operator=(const TRecentNames&) = delete;
  ~TRecentNames() {
    for (const TName* name : m_names)
      if (name) SiteNames().Release(name);
  }

  // The record of this (non-empty) text, with one more reference for the
  // caller. One slot, chosen by the text's first and last eight bytes (host
  // names differ at the front and share their ends), is looked at.
  const TName* Take(std::string_view text) {
    const TName*& slot = m_names[SlotOf(text)];
    if (slot && slot->Text == text) {
      SiteNames().Retain(slot);
      return slot;
    }
    const TName* name = SiteNames().Acquire(text);
    SiteNames().Retain(name);
    if (slot) SiteNames().Release(slot);
    slot = name;
    return name;
  }

 private:
  static size_t SlotOf(std::string_view text) {
    uint64_t front = 0, back = 0;
    const size_t n = std::min<size_t>(text.size(), 8);
    std::memcpy(&front, text.data(), n);
    std::memcpy(&back, text.data() + text.size() - n, n);
    const uint64_t mixed =
        (front ^ (back * 0x9E3779B97F4A7C15u) ^ text.size()) * 0xFF51AFD7ED558CCDu;
    return size_t(mixed >> 58);  // 64 slots
  }

  std::array<const TName*, 64> m_names{};
};
}  // namespace

void TSharedName::Assign(std::string_view text) {
  if (m_name ? m_name->Text == text : text.empty()) return;
  thread_local TRecentNames recent;
  const TName* made = text.empty() ? nullptr : recent.Take(text);
  Clear();
  m_name = made;
}

void TSharedName::Clear() {
  if (m_name) SiteNames().Release(std::exchange(m_name, nullptr));
}

void TSharedName::Define(TAdvFiler& filer, std::string_view field) {
  std::string text = filer.IsReader() ? std::string() : Str();
  filer.Field(field).DefineString(text);
  if (filer.IsReader()) Assign(text);
}

// ---------------------------------------------------------------------------
// The table

namespace {

// The bytes of a table's block for this room: the sites; past a walk, a
// head ahead of them and the index (twice the room) after them.
constexpr size_t kHeadBytes = 8;

constexpr size_t BlockBytes(uint32_t room) {
  return room > kWalkedSites ? kHeadBytes + size_t(room) * sizeof(TSiteEntry) +
                                   size_t(room) * 2 * sizeof(uint32_t)
                             : size_t(room) * sizeof(TSiteEntry);
}

uint32_t* IndexOfBlock(TSiteEntry* entries, uint32_t room) {
  return room > kWalkedSites ? reinterpret_cast<uint32_t*>(entries + room) : nullptr;
}

}  // namespace

TSiteTable& TSiteTable::operator=(const TSiteTable& other) {
  if (&other != this) {
    TSiteTable copy(other);
    std::swap(m_block, copy.m_block);
  }
  return *this;
}

uint32_t TSiteTable::Room() const {
  if (!m_block) return 0;
  return Form() == kIndexedForm ? std::bit_ceil(Size()) : uint32_t(1) << Form();
}

uint32_t* TSiteTable::Index() const {
  return IndexOfBlock(Entries(), Room());
}

int TSiteTable::IndexOf(std::string_view name) const {
  if (!m_block) return -1;
  const TSiteEntry* entries = Entries();
  if (Form() != kIndexedForm) {
    for (uint32_t i = 0, room = uint32_t(1) << Form(); i < room; ++i) {
      const uint32_t number = entries[i].NameNumber();
      if (!number) break;
      const std::string& text = NameNumbered(number)->Text;
      if (text.size() == name.size() && SameTextAscii(text, name)) return int(i);
    }
    return -1;
  }
  const uint32_t* index = Index();
  const uint32_t code = THashable::HashOf(name);
  const uint32_t mask = Room() * 2 - 1;
  for (uint32_t slot = code & mask;; slot = (slot + 1) & mask) {
    const uint32_t at = index[slot];
    if (!at) return -1;
    const TName* entry = entries[at - 1].NameRecord();
    if (entry->Code == code && SameTextAscii(entry->Text, name)) return int(at - 1);
  }
}

const TSiteEntry* TSiteTable::FindSite(std::string_view name) const {
  const int at = IndexOf(name);
  return at < 0 ? nullptr : &Entries()[size_t(at)];
}

TSiteEntry& TSiteTable::Append(std::string_view name, const TSiteEntry::TName* shared) {
  static_assert(sizeof(THead) == kHeadBytes && alignof(TSiteEntry) <= kHeadBytes);
  static_assert(sizeof(TSiteEntry) == 24 && kWalkedSites == uint32_t(1) << (kIndexedForm - 1));
  const uint32_t count = Size();
  if (count >= kMostSites)
    throw EAdvanced("A session cannot hold more than " + std::to_string(kMostSites) + " sites");
  const TName* text = shared;
  if (shared)
    SiteNames().Retain(shared);
  else
    text = SiteNames().Acquire(name);

  // From here on nothing fails but the allocation of a larger block, which
  // gives the name back and leaves the table as it was.
  const uint32_t room = Room();
  const uint32_t fresh = count == room ? (room ? room * 2 : 1) : room;
  TSiteEntry* entries = Entries();
  uintptr_t block = m_block;
  if (fresh != room) {
    char* made;
    try {
      made = static_cast<char*>(AdvAllocateBlock(BlockBytes(fresh)));
    } catch (...) {
      SiteNames().Release(text);
      throw;
    }
    TSiteEntry* into;
    if (fresh > kWalkedSites) {
      new (made) THead{count, 0};
      into = reinterpret_cast<TSiteEntry*>(made + kHeadBytes);
      block = reinterpret_cast<uintptr_t>(made) | kIndexedForm;
    } else {
      into = reinterpret_cast<TSiteEntry*>(made);
      block = reinterpret_cast<uintptr_t>(made) | uintptr_t(std::countr_zero(fresh));
      for (uint32_t i = count + 1; i < fresh; ++i) {
        TSiteEntry* unused = new (&into[i]) TSiteEntry();
        unused->m_key = 0;
      }
    }
    for (uint32_t i = 0; i < count; ++i) new (&into[i]) TSiteEntry(entries[i]);
    if (uint32_t* index = IndexOfBlock(into, fresh)) std::fill(index, index + size_t(fresh) * 2, 0u);
    entries = into;
  }
  TSiteEntry* entry = new (&entries[count]) TSiteEntry();
  entry->SetNameNumber(text->Number);
  if ((block & kFormMask) == kIndexedForm)
    reinterpret_cast<THead*>(block & ~kFormMask)->Count = count + 1;
  if (block != m_block) {
    if (m_block) AdvFreeBlock(Base(), BlockBytes(room));
    m_block = block;
    for (uint32_t i = 0; i <= count; ++i) IndexEntry(i);
  } else {
    IndexEntry(count);
  }
  return *entry;
}

void TSiteTable::IndexEntry(uint32_t position) {
  uint32_t* index = Index();
  if (!index) return;
  const uint32_t mask = Room() * 2 - 1;
  uint32_t slot = Entries()[position].NameRecord()->Code & mask;
  while (index[slot]) slot = (slot + 1) & mask;
  index[slot] = position + 1;
}

const TSiteEntry& TSiteTable::AddHit(const THit& hit) {
  const std::string_view name = hit.Destination();
  const int at = IndexOf(name);
  TSiteEntry& entry = at >= 0 ? Entries()[size_t(at)] : Append(name, nullptr);
  entry.AddHit(hit);
  return entry;
}

void TSiteTable::Take(std::string_view name, const TSiteEntry::TName* shared,
                      const TSiteCounts& counts) {
  const int at = IndexOf(name);
  if (at >= 0)
    Entries()[size_t(at)].MergeFrom(counts);
  else
    Append(name, shared).SetCounts(counts);
}

void TSiteTable::MergeSites(const TSiteTable& other) {
  if (&other == this) return;
  other.ForEach(
      [this](const TSiteEntry& site) { Take(site.Name(), site.NameRecord(), site.Counts()); });
}

void TSiteTable::Clear() {
  if (!m_block) return;
  const TSiteEntry* entries = Entries();
  for (uint32_t i = 0, count = Size(); i < count; ++i) SiteNames().Release(entries[i].NameRecord());
  AdvFreeBlock(Base(), BlockBytes(Room()));
  m_block = 0;
}

size_t TSiteTable::HeldBytes() const {
  return m_block ? BlockBytes(Room()) : 0;
}

// ---------------------------------------------------------------------------

void TSites::DefineTable(TAdvFiler& filer, const char* field, TSiteTable& table) {
  thread_local TAdvRef<TSites> carrier;
  if (!carrier) carrier = AdvNew<TSites>();
  carrier->m_table = &table;
  try {
    filer.Field(field).DefineObjectRef(carrier);
  } catch (...) {
    if (carrier) carrier->m_table = carrier.Get();
    throw;
  }
  // A stored nil: the reader let the carrier go.
  if (!carrier) {
    table.Clear();
    return;
  }
  carrier->m_table = carrier.Get();
}

void TSites::AppendTagged(std::string& out, const TSiteTable& table) {
  // The class names DefineObject writes, taken once.
  static const std::string sitesClass = AdvNew<TSites>()->PersistedClassName();
  static const std::string siteClass = AdvNew<TSite>()->PersistedClassName();
  TAdvTaggedBytes bytes(out);
  bytes.Class(sitesClass);
  bytes.Begin();
  bytes.Real(0.85);  // Define's "Balance"
  table.ForEach([&](const TSiteEntry& site) {
    const TSiteCounts counts = site.Counts();
    bytes.Begin();
    bytes.Class(siteClass);
    bytes.Begin();
    bytes.String(site.Name());
    bytes.Integer(counts.Hits);
    bytes.Integer64(counts.Size);
    bytes.Real(counts.Accessed);
    bytes.Enumerated(counts.Protocol);
    bytes.Boolean(counts.Failed);
    bytes.End();
    bytes.End();
  });
  bytes.End();
}

void TSites::Assign(const TAdvObject& source) {
  TAdvPersistent::Assign(source);
  *m_table = *static_cast<const TSites&>(source).m_table;
}

void TSites::Define(TAdvFiler& filer) {
  TAdvPersistent::Define(filer);
  double balance = 0.85;
  filer.Field("Balance").DefineReal(balance);
}

void TSites::Load(TAdvFiler& filer) {
  filer.DefineBegin();
  Define(filer);
  LoadHashEntries(*this, filer, &TSite::ClassInfo, [this](TAdvRef<TAdvObject> loaded) {
    const auto* site = AdvCast<TSite>(loaded.Get());
    if (!site) Error("Load", "Can only contain objects descended from TSite");
    m_table->Take(site->Name(), nullptr, site->Counts());
  });
  filer.DefineEnd();
}

void TSites::Save(TAdvFiler& filer) {
  filer.DefineBegin();
  Define(filer);
  if (m_table->Count()) {
    // One summary object per thread carries each site in turn to the filer.
    thread_local TAdvRef<TSite> carrier = AdvNew<TSite>();
    m_table->ForEach([&](const TSiteEntry& site) {
      carrier->SetName(site.Name());
      carrier->SetCounts(site.Counts());
      filer.DefineBegin();
      TAdvObject* object = carrier.Get();
      filer.DefineObject(object, nullptr);
      filer.DefineEnd();
    });
  }
  filer.DefineEnd();
}

size_t TSites::SizeInBytes() const {
  return sizeof(*this) + HeldBytes();
}

// ---------------------------------------------------------------------------

std::string SuggestKeyword(std::string_view host) {
  if (host.size() < 4) return {};
  const std::string_view prefix = host.substr(0, 4);
  if (!SameTextAscii(prefix, "www.") && !SameTextAscii(prefix, "ftp.")) return {};
  const std::string_view rest = host.substr(4);
  return std::string(rest.substr(0, rest.find('.')));
}
