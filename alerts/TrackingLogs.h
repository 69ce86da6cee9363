// TTrackingLog: the permanent text record of what the monitor saw and
// raised, for use outside the program. One tab-separated line per accepted
// hit (activity) and one per announced alert, in daily files laid out in the
// W3C extended log style: three directive lines ("#Software", "#Version",
// "#Fields") at the start of a new file, then one line per event with eleven
// fields (date, time, x-user, c-ip, x-protocol, x-alert, x-destination,
// cs-uri, x-subject, bytes, time-taken).
//
// Files are named "Varnex Vexa Tracking Log yyyy-mm-dd.log" after the date
// of the line's own time (a late hit of an earlier day goes to that day's
// file), with " <user>" before ".log" in per-user mode, in the folder
// "TrackingLogLocation". A user text used in a file name is made safe first:
// path delimiters and control characters become "_", and so do leading dots,
// so a user name can neither leave the folder nor hide the file; the name is
// cut to the file system's limit. An empty location writes nothing (the
// lines would otherwise land in the file-system root).
//
// No line can be forged: tabs, line breaks and other control characters
// inside a field value become blanks, so every event is exactly one line of
// exactly eleven fields, whatever the log data holds.
//
// Speed: the engine writes a line for every accepted hit, so lines are
// collected in memory and written in large blocks, and files are kept open:
// up to kMaxOpenFiles of them, so that per-user mode with users taking turns
// does not reopen a file for every line. The collected lines reach their
// file when its block is full, on Flush (the engine flushes at the end of
// every processing cycle, so a line waits at most one cycle) and when the
// object is freed. Flush also closes the files no line went to since the
// flush before, so a file of a past day or of a user who went quiet is not
// held open. When more files are needed the least recently used one is
// written out and closed. Files are kept by folder and name, so a new
// "TrackingLogLocation" takes effect with the next line.
//
// A file that cannot be opened costs the lines that needed it; it is tried
// again on the next line for it, but no more than once every kRetryInterval
// milliseconds, so a missing folder does not cost a failed open per hit. A
// file that cannot be written (a full disk) is cut back to its last whole
// line and closed, and its collected lines are lost; the next line for it
// opens it afresh. Lost lines are told to the error handler: once when the
// losing begins, and again only after a line has been written since and no
// sooner than kTellInterval milliseconds after the last telling.
//
// Crash safety: the program saves its read positions every few minutes, and
// after a crash it reads again what followed the last save, which would
// write those lines a second time. So with a marks file set, the first
// write to each file after a save (or its opening) first appends the file's
// size then to the marks file; CommitMarks, after a save that kept the read
// positions, empties it; RollBack, at the next start, cuts every file it
// names back to its first recorded size (a file that did not exist then is
// removed), so the lines that will be read again are written once. A commit
// keeps the marks it ends as their previous generation ("<marks>.previous"),
// as the save keeps the read positions it replaces: when the read positions
// come from their previous generation (the current one was damaged), the
// roll-back goes back to that save with them.
//
// Thread safety: none; the engine calls it on the main thread.
// FormatActivityLine touches no log and may run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/AdvFiles.h"

class TAliases;
class TAlert;
class THit;
class THitIndicies;
class TEngineSettings;

class TTrackingLog : public TAdvObject {
  ADV_CLASS(TTrackingLog)

  static constexpr const char* kFilePrefix = "Varnex Vexa Tracking Log ";
  static constexpr const char* kDefaultVersion = "2.2.2.1";
  static constexpr const char* kFieldsDirective =
      "#Fields: date\ttime\tx-user\tc-ip\tx-protocol\tx-alert\tx-destination\tcs-uri\t"
      "x-subject\tbytes\ttime-taken";
  // Collected bytes that make the block go to the file.
  static constexpr size_t kBlockSize = 64 * 1024;
  static constexpr uint32_t kRetryInterval = 1000;
  static constexpr uint32_t kTellInterval = 60000;
  static constexpr size_t kMaxOpenFiles = 32;
  // The longest file name the file system takes.
  static constexpr size_t kMaxFileName = 255;

  TTrackingLog();

  // What the log reads; none of them owned. Without settings nothing is
  // written. The user-name table turns a hit's Source into the user text;
  // the department table serves the department filter; the hit store gives
  // an alert's latest hit. Each may be null (no alias, everybody in
  // "Miscellaneous", alert lines without a hit).
  void SetSettings(const TEngineSettings* settings) { m_settings = settings; }
  void SetUserNames(TAliases* userNames) { m_userNames = userNames; }
  void SetDepartments(TAliases* departments) { m_departments = departments; }
  void SetHitStore(THitIndicies* store) { m_hitStore = store; }
  // The four-part version in the "#Software" directive.
  void SetVersionText(std::string version) { m_version = std::move(version); }
  // Told when lines start being lost (see the file comment).
  using TErrorHandler = std::function<void(const std::string& message)>;
  void SetOnError(TErrorHandler handler) { m_onError = std::move(handler); }

  // The marks file of crash safety (see the file comment); none by default.
  void SetMarksFile(std::string path);
  // After a save of the read positions: what was written is theirs now.
  // Writes out the collected lines first.
  void CommitMarks();
  // At start-up, before anything is written: cuts the files named in the
  // marks file back to their recorded sizes and empties it; with
  // `toPreviousSave` (the read positions are those of the save before the
  // last) back to the sizes of the marks' previous generation first.
  // Returns the number of files cut back. Raises nothing; a file that cannot
  // be cut is left as it is.
  int RollBack(bool toPreviousSave = false);
  // The marks of the save before the last were kept: RollBack can go back
  // to that save.
  bool HasPreviousMarks() const;

  // The activity line of a hit that passed its input's filters.
  void WriteHit(const THit& hit);
  // The same with the line made beforehand by FormatActivityLine, with the
  // settings' time separator and the user text of this log's user names.
  void WriteHitLine(const THit& hit, std::string_view line);

  // The date text of one day, kept because consecutive lines share it.
  struct TLineDate {
    int64_t Day = INT64_MIN;
    char Text[10] = {};
    // Sets the day of `dateTime` and the milliseconds into it; false for a
    // date no file can be named after.
    bool Set(double dateTime, uint32_t& ms);
    std::string_view View() const { return std::string_view(Text, sizeof(Text)); }
  };
  // Makes a hit's activity line as WriteHit would collect it, on any thread:
  // false (and `out` empty) when the hit has a date no file can be named
  // after.
  static bool FormatActivityLine(std::string& out, TLineDate& date, std::string_view separator,
                                 std::string_view user, const THit& hit);
  TAliases* UserNames() const { return m_userNames; }
  // The alert line of an alert queue item: the alert's latest hit from the
  // hit store, or no hit (and the current time) when the alert has none.
  // Raises the hit store's error when that hit cannot be read.
  void WriteAlert(const TAlert& alert);
  // The alert line from its parts; `hit` may be null (then the time is now).
  void WriteAlertLine(std::string_view user, uint32_t address, std::string_view alertName,
                      const THit* hit);
  // The user or department filter of "TrackingLogFilterMode".
  bool PassesFilter(std::string_view name);

  // Writes the collected lines to their files, and closes the files that
  // got no line since the flush before.
  void Flush();
  // Writes the collected lines and closes every file.
  void Close();

  // The name (without folder) of the file the last line went to; empty when
  // that line could not be written or after Close.
  std::string FileName() const { return m_current ? m_current->Name : std::string(); }
  // How many files are open now.
  size_t OpenFileCount() const { return m_files.size(); }
  // The file name (without folder) for a line of this time and user.
  std::string FileNameFor(double dateTime, std::string_view user) const;
  // A user text as it may stand in a file name (see the file comment).
  static std::string SafeFileNamePart(std::string_view user);

 protected:
  ~TTrackingLog() override;

 private:
  struct TOpenFile {
    std::string Folder;  // the location it was opened in
    std::string Name;    // without the folder
    TAdvRef<TAdvFile> File;
    std::string Buffer;  // lines not yet written
    int64_t End = 0;     // where the next bytes go: the file's end as opened, then written
    uint64_t LastUse = 0;
    bool Used = true;     // a line came since the last Flush
    bool Marked = false;  // its size is in the marks file since the last commit
  };

  // The common writing step: picks the file, then collects the line.
  void WriteLine(std::string_view user, uint32_t address, const THit* hit,
                 std::string_view alertText, std::string_view protocolText, double dateTime);
  // Appends one line to `out`.
  static void AppendLine(std::string& out, std::string_view date, uint32_t ms,
                         std::string_view separator, std::string_view user, uint32_t address,
                         const THit* hit, std::string_view alertText,
                         std::string_view protocolText);
  // Whether the hit gets an activity line (the setting and the filter).
  bool WantsActivityLine(const THit& hit);
  // The file for a line of this time and user, with m_date set to its day
  // and `ms` to the time into it; null when the line must be dropped (no
  // location, a date no file can be named after, see UseFile).
  TOpenFile* LineFile(double dateTime, std::string_view user, uint32_t& ms);
  // After a line was collected: the block goes out once it is full.
  void Collected(TOpenFile& file);
  // The open file for the name in the current location, opened when
  // needed; null when the line must be dropped.
  TOpenFile* UseFile(const std::string& name);
  std::unique_ptr<TOpenFile> OpenFile(const std::string& folder, const std::string& name);
  void BuildFileName(std::string& name, std::string_view date, std::string_view user) const;
  // Writes the file's collected lines; false (and nothing kept) on failure.
  bool WriteOut(TOpenFile& file);
  // Lines are being lost through `error`: told unless already told.
  void Losing(const std::exception& error);
  // Writes out and closes the file at `index` of m_files.
  void CloseAt(size_t index);
  // Appends the file's size, before anything more goes to it, to the marks
  // file (once per file between commits).
  void Mark(TOpenFile& file, int64_t size);
  // Opens the marks file for appending, unless it is open; raises.
  void OpenMarks();
  // Empties the marks file (kept open); a failure leaves it as it is.
  void EmptyMarks();
  std::string PreviousMarksPath() const;
  // Adds the first recorded size of each file named in the marks file
  // `path` that `sizes` lacks.
  static void ReadMarks(const std::string& path, std::unordered_map<std::string, int64_t>& sizes);

  const TEngineSettings* m_settings = nullptr;
  TAliases* m_userNames = nullptr;
  TAliases* m_departments = nullptr;
  THitIndicies* m_hitStore = nullptr;
  std::string m_version = kDefaultVersion;
  TErrorHandler m_onError;
  bool m_losing = false;  // lines lost, and none written since
  std::optional<uint32_t> m_toldTick;
  std::string m_marksPath;                // empty: no marks kept
  TAdvRef<TAdvFile> m_marks;              // open while marks are appended
  std::unordered_set<uint64_t> m_marked;  // paths marked since the last commit, hashed

  std::vector<std::unique_ptr<TOpenFile>> m_files;  // at most kMaxOpenFiles
  TOpenFile* m_current = nullptr;                   // the file of the last line, in m_files or null
  uint64_t m_uses = 0;
  std::string m_scratchName;
  std::string m_failedFolder, m_failedName;  // the file whose open failed last, and when
  uint32_t m_failedTick = 0;
  TLineDate m_date;
};
