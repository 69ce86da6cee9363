// Sessions: periods of continuous activity of one user.
//
// Times are whole seconds on the hit time scale: a hit's Initiated (days since
// 1899-12-30, local time) times 86400, rounded half to even (THit::SecondStamp).
// The scale runs on across midnight, so a session may span two days.
//
// TSessions keeps a user's sessions sorted by Start with this invariant: no
// two sessions overlap or lie within Gap seconds of each other. Adding a hit
// and merging keep it: a hit no more than Gap seconds before the start or
// after the end of a session belongs to it, and two sessions no more than Gap
// apart become one. Hits may arrive out of time order (several inputs, late
// log lines), so a late hit can extend a session backwards or join two.
// Finding the session of a hit is a binary search; extending it allocates
// nothing (its site table may grow when a new site appears).
//
// Thread safety: none; main thread only, like the rest of the activity model.
#pragma once

#include <cstdint>
#include <limits>

#include "activity/ActivityAlerts.h"
#include "activity/Sites.h"
#include "core/AdvBlocks.h"
#include "core/AdvLists.h"

class THit;

class TSession : public TAdvPersistent {
  ADV_CLASS(TSession)
  ADV_POOLED(TSession)

  // An empty session: Start is the largest value, Finish the smallest, so
  // that the first hit sets both.
  TSession();

  int64_t Start() const { return m_start; }
  int64_t Finish() const {
    return IsEmpty() ? std::numeric_limits<int64_t>::min() : m_start + int64_t(m_span);
  }
  int32_t Hits() const { return m_hits; }
  int64_t Size() const { return m_size; }
  bool IsEmpty() const { return m_flags & kEmpty; }
  TSiteTable& Sites() const { return m_sites; }
  // Sorted by name; references shared with the alert groups. Most sessions
  // never raise one, so the list is made on first use and kept aside, the
  // session holding a bit for it: read-only walks ask HasAlerts first and
  // leave it unmade.
  TAdvNamedList& Alerts() const;
  bool HasAlerts() const;

  // Extends the time span to the hit's second, counts it in Sites, Hits and Size.
  virtual void AddHit(const THit& hit);
  // Takes in another session: the wider span, summed counts, its sites
  // merged (copies of the ones missing here) and its alerts not already held.
  virtual void MergeFrom(const TSession& other);
  // Adds a reference to the alert (in name order).
  virtual void AddAlert(TAdvNamed* alert);
  // A hint that a hit is counted soon: the session's sites (changes nothing).
  void PrefetchSites() const { m_sites.Prefetch(); }
  // Finish - Start (0 for an empty session).
  int64_t ElapsedSeconds() const { return IsEmpty() ? 0 : int64_t(m_span); }

  // The two spans overlap, or lie no more than `gap` seconds apart:
  // other.Start - gap <= Finish and Start <= other.Finish + gap.
  bool OverlapsWithin(const TSession& other, int64_t gap) const;

  // Copies the counts and the sites; the alerts are shared, not copied.
  void Assign(const TAdvObject& source) override;
  // "Start", "Finish", "Hits", "Size", "Sites", "Alerts".
  void Define(TAdvFiler& filer) override;
  // The tagged writer's bytes are made here in one piece (a users file holds
  // hundreds of thousands of sessions); other filers go through Define.
  void Save(TAdvFiler& filer) override;
  // The tagged writer's bytes of Save, appended to `bytes`; what must go
  // through the filer (a list of alerts) is written to it after `bytes` is
  // flushed to its stream.
  void AppendTagged(std::string& bytes, TAdvFiler& filer);

 protected:
  ~TSession() override;

 private:
  static constexpr uint8_t kEmpty = 1;      // no span: Start the largest value
  static constexpr uint8_t kAlertList = 2;  // the alert list is made (kept aside)

  // Start and Finish as one span (a start after the finish: empty). A span
  // stops at 2^32 - 1 seconds (136 years), which only times that are no
  // time at all reach.
  void SetSpan(int64_t start, int64_t finish);
  // The alert list when it is made, else null.
  TAdvNamedList* AlertList() const;
  // Makes `list` the session's alert list; null drops it.
  void SetAlertList(TAdvRef<TAdvNamedList> list) const;

  // In this order a session takes 48 bytes: the count fills the room the
  // object's header leaves, and the finish is kept as its distance from the
  // start (sessions number in the hundreds of thousands).
  int32_t m_hits = 0;
  int64_t m_start;
  uint32_t m_span = 0;  // Finish - Start, at most 2^32 - 1
  mutable uint8_t m_flags = kEmpty;
  int64_t m_size = 0;
  mutable TSiteTable m_sites;
};

class TSessions : public TAdvList {
  ADV_CLASS(TSessions)

  static constexpr int64_t kDefaultGap = 300;

  TSessions() { SetGrowsSlotBySlot(true); }

  TSession* GetSession(int index) const { return static_cast<TSession*>(GetItem(index)); }
  TAdvClass ItemClass() const override { return &TSession::ClassInfo; }
  // By Start.
  int CompareEntries(TAdvObject* a, TAdvObject* b) const override;
  // By identity (sessions with equal Starts are still different sessions).
  int IndexOf(TAdvObject* object) const override;

  // The longest pause between two hits of one session, in seconds. The
  // engine sets it from the "Threshold" setting before every hit; a negative
  // value counts as 0.
  int64_t Gap() const { return m_gap; }
  void SetGap(int64_t gap) { m_gap = gap < 0 ? 0 : gap; }

  // The session the hit belongs to (made when none is near enough), with the
  // hit counted and any neighbour that came within Gap merged into it.
  virtual TSession* AddHit(const THit& hit);
  // Hints that AddHit comes soon, in the order a caller gives them with
  // time between (none changes anything; each reads what the one before
  // brought in, see TUsers): the slots of the sessions its search reads
  // first, the middle one and the latest; those sessions; the latest one's
  // sites.
  void PrefetchSlots() const {
    if (const int count = Count(); count > 0) {
      PrefetchEntry((count - 1) / 2);
      PrefetchEntry(count - 1);
    }
  }
  void PrefetchSearch() const {
    if (const int count = Count(); count > 0) {
      __builtin_prefetch(Entry((count - 1) / 2));
      __builtin_prefetch(Entry(count - 1));
    }
  }
  void PrefetchLatestSites() const {
    if (const int count = Count(); count > 0) GetSession(count - 1)->PrefetchSites();
  }
  // Index of the last session with Start <= t <= Finish, or -1.
  int FindSession(int64_t t) const;
  int64_t TotalElapsed() const;
  // Finish of the last session; 0 when there is none.
  int64_t LastFinish() const;
  // Takes in the sessions of `other`: each is merged into a session of this
  // list it overlaps within Gap, or a reference to it is inserted in order;
  // then Coalesce.
  virtual void MergeSessions(const TSessions& other);
  // From the last session to the first, a session that overlaps an earlier
  // one within Gap is merged into the nearest such and removed.
  virtual void Coalesce();

  // Reading restores the invariant whatever the file held: empty sessions
  // (and nil entries) are dropped, the rest sorted by Start and the
  // overlapping ones merged. A session that ends before it starts but
  // counts hits is damage and raises.
  void Load(TAdvFiler& filer) override;
  // As the list's Save writes it; the tagged writer's bytes in one piece.
  void Save(TAdvFiler& filer) override;
  void Assign(const TAdvObject& source) override;

 protected:
  // A user holds its list in itself.
  friend class TUser;
  ~TSessions() override = default;

 private:
  // Inserts a session at its place by Start; takes the caller's reference.
  void InsertSorted(TSession* session);

  int64_t m_gap = kDefaultGap;
};
