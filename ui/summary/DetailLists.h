// The four detail lists the summary window and the detail dialogs are built
// from: users, sessions, sites and hits. Each holds its own report (see
// activity/Reports.h), filled by the window that shows it, and answers what
// the list view asks: the columns with their captions in the settings'
// units, the footers with the totals, and one row at a time (captions in
// mark-up, image, failed flag, bar). A list is also a TListViewSource, so the
// report generator writes it as a table exactly as it is shown.
//
// Rows are computed when asked and nothing is kept per row: a list of sixty
// thousand users costs its report's references and one sort.
//
// Every text that comes from logs or DNS (names, sites, resources,
// profiles) enters the mark-up through MarkupEscape.
//
// No Qt here: the lists are tested without a display.
//
// Thread safety: main thread only, like the activity model they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "activity/Reports.h"
#include "core/AdvObjects.h"
#include "documents/ListViewTables.h"

class TSettings;
class TZuzColumns;

// Image offset of the protocol pictures in the row images (the status
// window's user figures, one per protocol code; + 11 for failed requests).
constexpr int kDetailProtocolImage = 22;
constexpr int kDetailFailedImage = 11;
// The dark red of failed requests (0x00BBGGRR).
constexpr uint32_t kDetailFailedColour = 0x000080;

// One row as the view draws it.
struct TDetailRow {
  std::vector<std::string> Captions;  // mark-up, one per column
  int Image = -1;
  bool Failed = false;  // drawn in kDetailFailedColour
  double Bar = -1;      // 0..1, or -1 for none
};

class TDetailList : public TListViewSource {
 public:
  explicit TDetailList(const TSettings& settings) : m_settings(settings) {}
  ~TDetailList() override = default;

  // Puts the list's columns into `columns` (emptied first) with their
  // default widths, alignment and sort.
  virtual void MakeColumns(TZuzColumns& columns) const = 0;
  // The list's refresh: captions in the current units, footers from the
  // totals, and the report sorted by the sorted column of `columns` in its
  // direction. The columns are kept for the report generator.
  void Refresh(TZuzColumns& columns);
  virtual int Count() const = 0;
  // Fills `row` (its captions vector is reused, so a view asking for row
  // after row allocates nothing new).
  virtual void Row(int index, TDetailRow& row) const = 0;
  // The row whose name starts with `text` (exact case), searching from
  // `from` on and wrapping; -1 when none does. Lists without names: -1.
  virtual int FindPrefix(const std::string& text, int from) const;
  // The identity of a row that survives a refresh (a name, a start), and
  // the row that has it now; lists without one give "" and -1.
  virtual std::string RowKey(int index) const { return {}; }
  virtual int IndexOfKey(const std::string& key) const { return -1; }
  // What the row menu offers: the address "Browse" opens, and the name
  // "Add to Alias..." takes; empty where the row has none.
  virtual std::string BrowseAddress(int index) const { return {}; }
  virtual std::string AliasText(int index) const { return RowKey(index); }
  // Whether the list's rows have those at all (the entries are shown).
  virtual bool Browses() const { return false; }
  virtual bool Aliases() const { return true; }
  // The candidate keywords "Add to Profile..." offers for a row, the first
  // proposed (the dialog leaves out empty ones). The lists that offer an
  // alias offer a profile too.
  virtual std::vector<std::string> ProfileKeywords(int index) const;

  // --- TListViewSource: the columns as last refreshed, the rows as shown.
  int ColumnCount() const override;
  TListViewColumnInfo ColumnInfo(int column) const override;
  int ItemCount() const override { return Count(); }
  std::string Caption(int item, int column) const override;

 protected:
  // The captions of the column headers in the current units.
  virtual std::vector<std::string> Headers() const = 0;
  virtual std::vector<std::string> Footers() const = 0;
  // Sorts the report by `column`, ascending when `direction` is 1.
  virtual void Sort(int column, int direction) = 0;
  const TSettings& Settings() const { return m_settings; }
  // The settings' short date, a blank and the long time.
  std::string DateTimeCaption(double dateTime) const;

 private:
  const TSettings& m_settings;
  const TZuzColumns* m_columns = nullptr;  // as of the last Refresh
  mutable TDetailRow m_scratch;            // for Caption
};

// Users: name, sessions, elapsed, hits, size, activity.
class TUserList : public TDetailList {
 public:
  enum TColumn { kName, kSessions, kElapsed, kHits, kSize, kActivity };

  explicit TUserList(const TSettings& settings);

  // Names become links (named by the user) inside the summary window.
  void SetLinks(bool links) { m_links = links; }
  // Every user of the table, judged active or idle at `now`.
  void Fill(const TUsers& users, double now);
  TUserReport& Report() const { return *m_report; }
  TUser* User(int index) const;
  int IndexOfName(const std::string& name) const { return m_report->IndexOfName(name); }

  void MakeColumns(TZuzColumns& columns) const override;
  int Count() const override { return m_report->Count(); }
  void Row(int index, TDetailRow& row) const override;
  int FindPrefix(const std::string& text, int from) const override;
  std::string RowKey(int index) const override;
  int IndexOfKey(const std::string& key) const override { return IndexOfName(key); }

 protected:
  std::vector<std::string> Headers() const override;
  std::vector<std::string> Footers() const override;
  void Sort(int column, int direction) override;

 private:
  TAdvRef<TUserReport> m_report;
  bool m_links = false;
  int m_sortColumn = kName;
};

// One user's sessions: start, sites, elapsed, hits, size.
class TSessionList : public TDetailList {
 public:
  enum TColumn { kStart, kSites, kElapsed, kHits, kSize };

  explicit TSessionList(const TSettings& settings);

  // Starts become links (named by the session's start second) in the
  // summary window.
  void SetLinks(bool links) { m_links = links; }
  void Fill(const TSessions& sessions);
  TSessionReport& Report() const { return *m_report; }
  TSession* Session(int index) const;

  void MakeColumns(TZuzColumns& columns) const override;
  int Count() const override { return m_report->Count(); }
  void Row(int index, TDetailRow& row) const override;
  std::string RowKey(int index) const override;
  int IndexOfKey(const std::string& key) const override;
  std::string AliasText(int) const override { return {}; }
  bool Aliases() const override { return false; }

 protected:
  std::vector<std::string> Headers() const override;
  std::vector<std::string> Footers() const override;
  void Sort(int column, int direction) override;

 private:
  TAdvRef<TSessionReport> m_report;
  bool m_links = false;
};

// One session's sites: name, hits, size, last access.
class TSiteList : public TDetailList {
 public:
  enum TColumn { kName, kHits, kSize, kAccessed };

  explicit TSiteList(const TSettings& settings);

  void Fill(const TSiteTable& sites);
  TSiteReport& Report() const { return *m_report; }
  TSite* Site(int index) const;

  void MakeColumns(TZuzColumns& columns) const override;
  int Count() const override { return m_report->Count(); }
  void Row(int index, TDetailRow& row) const override;
  int FindPrefix(const std::string& text, int from) const override;
  std::string RowKey(int index) const override;
  int IndexOfKey(const std::string& key) const override { return m_report->IndexOfName(key); }
  std::string BrowseAddress(int index) const override;
  bool Browses() const override { return true; }
  std::vector<std::string> ProfileKeywords(int index) const override;

 protected:
  std::vector<std::string> Headers() const override;
  std::vector<std::string> Footers() const override;
  void Sort(int column, int direction) override;

 private:
  TAdvRef<TSiteReport> m_report;
};

// Hits read back from the hit store: initiated, site, resource, size,
// profile. The report's slots are reused from one fill to the next; the
// order is a permutation of indexes.
class THitList : public TDetailList {
 public:
  enum TColumn { kInitiated, kSite, kResource, kSize, kProfile };

  explicit THitList(const TSettings& settings);

  THitReport& Report() const { return *m_report; }
  // After the report was filled: shows every hit of it.
  void Filled();
  const THit* Hit(int index) const;

  void MakeColumns(TZuzColumns& columns) const override;
  int Count() const override { return int(m_order.size()); }
  void Row(int index, TDetailRow& row) const override;
  std::string BrowseAddress(int index) const override;
  std::string AliasText(int index) const override;
  bool Browses() const override { return true; }
  std::vector<std::string> ProfileKeywords(int index) const override;

 protected:
  std::vector<std::string> Headers() const override;
  std::vector<std::string> Footers() const override;
  void Sort(int column, int direction) override;

 private:
  TAdvRef<THitReport> m_report;
  std::vector<int> m_order;  // report indexes in the shown order
};

// The hits of `numbers` in the hit store, copied into `list`'s report. A hit
// the store no longer has is skipped.
class THitIndicies;
class TRange;
void FillHitList(THitList& list, const TRange& numbers, THitIndicies& store);

// The short name a quick profile offers for a site: for a name whose first
// four characters are "www." or "ftp." (ASCII case ignored), the text after
// them up to its next dot; otherwise empty.
std::string SiteShortName(const std::string& name);

// The quick profile's candidates for a site: its short name and the name.
std::vector<std::string> SiteProfileKeywords(const std::string& site);
// ... and for a hit: the destination's short name, the destination, the
// resource, and destination and resource run together. Mail and news hits
// (protocols 1 and 9) have a recipient or group and a subject, which run
// together make no keyword: that last candidate stays empty for them.
std::vector<std::string> HitProfileKeywords(const std::string& destination,
                                            const std::string& resource, int protocol);
