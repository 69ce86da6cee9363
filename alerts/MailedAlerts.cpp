/*
 * Keeps one mark per mailed alert as a line of sixteen lowercase hexadecimal digits. Open must run
 * first: it sets the file name and counts the marks it finds into m_awaited. TakeAwaited uses
 * those counts up, Record appends new lines, and Commit either truncates the file or rewrites it
 * with the marks still awaited. m_dirty records whether the file may hold more than that. Every
 * public method holds m_lock.
 */
#include "alerts/MailedAlerts.h"

#include <cstdint>
#include <exception>

#include "monitor/Hits.h"
#include "platform/Files.h"

namespace {

constexpr size_t kMarkLength = 16;

// The mark a line of the file holds; 0 when it holds none.
uint64_t MarkIn(std::string_view line) {
  // Only exact lowercase lines are accepted; capitals or a trailing '\r' make a line count as no
  // mark.
  if (line.size() != kMarkLength) return 0;
  uint64_t mark = 0;
  for (const char c : line) {
    if (c >= '0' && c <= '9')
      mark = mark << 4 | uint64_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      mark = mark << 4 | uint64_t(c - 'a' + 10);
    else
      return 0;
  }
  return mark;
}

// Sixteen digits and a line end.
void MarkLine(uint64_t mark, char (&line)[kMarkLength + 1]) {
  static const char kDigits[] = "0123456789abcdef";
  // The most significant nibble comes first, so 0x1f is written as "000000000000001f".
  for (size_t i = 0; i < kMarkLength; ++i) line[i] = kDigits[(mark >> (60 - 4 * i)) & 15];
  line[kMarkLength] = '\n';
}

// FNV-1a, 64 bits.
struct TFingerprint {
  uint64_t Value = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      Value ^= bytes[i];
      Value *= 1099511628211ull;
    }
  }
  void AddText(std::string_view text) {
    Add(text.data(), text.size());
    Add("", 1);  // the end, so that "ab"+"c" differs from "a"+"bc"
  }
};

}  // namespace

uint64_t TMailedAlerts::MarkOf(std::string_view trigger, std::string_view user, const THit& hit) {
  TFingerprint print;
  print.AddText(trigger);
  print.AddText(user);
  const double initiated = hit.Initiated();
  const int64_t position = hit.Position();
  print.Add(&initiated, sizeof initiated);
  print.Add(&position, sizeof position);
  // 0 means "no mark", so a hash of 0 becomes 1.
  return print.Value ? print.Value : 1;
}

std::string TMailedAlerts::Open(const std::string& fileName) {
  std::lock_guard hold(m_lock);
  m_fileName = fileName;
  // This drops any append handle to the previous file.
  m_file.Reset();
  m_awaited.clear();
  m_dirty = false;
  if (!platform::FileExists(fileName)) return {};
  std::string text;
  try {
    text = AdvReadWholeFile(fileName);
  } catch (const std::exception& error) {
    return std::string(
               "The marks of the alert e-mails sent before could not be read; alerts "
               "read again after a crash may be e-mailed twice: ") +
           error.what();
  }
  // Any content, even lines that hold no mark, makes the next Commit clear the file.
  m_dirty = !text.empty();
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    // Duplicate lines add up: two equal lines spare two e-mails.
    if (const uint64_t mark = MarkIn(line)) ++m_awaited[mark];
    at = end + 1;
  }
  return {};
}

bool TMailedAlerts::TakeAwaited(uint64_t mark) {
  std::lock_guard hold(m_lock);
  const auto found = m_awaited.find(mark);
  if (found == m_awaited.end()) return false;
  // The entry is erased at zero, so Commit and AwaitedCount see only marks that still spare
  // something.
  if (--found->second == 0) m_awaited.erase(found);
  return true;
}

bool TMailedAlerts::Record(uint64_t mark) {
  std::lock_guard hold(m_lock);
  if (m_fileName.empty() || mark == 0) return false;
  char line[kMarkLength + 1];
  MarkLine(mark, line);
  try {
    if (!m_file) m_file = AdvOpenForAppending(m_fileName);
    // m_dirty is set before the write, so even a partial write gets cleared later.
    m_dirty = true;
    m_file->Write(line, sizeof line);
    return true;
  } catch (const std::exception&) {
    // The next mark opens the file afresh.
    m_file.Reset();
    return false;
  }
}

bool TMailedAlerts::Commit(bool caughtUp) {
  std::lock_guard hold(m_lock);
  if (caughtUp) m_awaited.clear();
  if (m_fileName.empty()) return true;
  try {
    if (!m_awaited.empty()) {
      // Rare: a save while a crash's lines are still being read again.
      m_file.Reset();
      AdvSaveFileAtomically(m_fileName, [&](TAdvStream& stream) {
        char line[kMarkLength + 1];
        for (const auto& [mark, count] : m_awaited)
          for (int i = 0; i < count; ++i) {
            MarkLine(mark, line);
            stream.Write(line, sizeof line);
          }
      });
      // The file still holds awaited marks, which a later Commit must remove.
      m_dirty = true;
      return true;
    }
    if (!m_dirty) return true;
    if (!m_file) m_file = AdvOpenForAppending(m_fileName);
    // The file is truncated through the append handle, which stays open for the next Record.
    m_file->SetSize(0);
    m_dirty = false;
    return true;
  } catch (const std::exception&) {
    // Marks left over only spare e-mails of lines that do not come again.
    m_file.Reset();
    return false;
  }
}

size_t TMailedAlerts::AwaitedCount() const {
  std::lock_guard hold(m_lock);
  size_t count = 0;
  // This is the sum of the counts, not the number of distinct marks.
  for (const auto& [mark, spared] : m_awaited) count += size_t(spared);
  return count;
}
