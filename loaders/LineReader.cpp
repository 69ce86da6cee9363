/*
 * Next returns complete lines from a growing file without copying them, using one buffer aligned
 * to file offsets. It first looks for an LF in the bytes already buffered from `index`; if there
 * is none, Fill moves the buffer to start at `index`, keeps the overlap and reads behind it. A
 * missing LF with a partly filled buffer means the writer has not finished the line, so the result
 * is NeedMore. A missing LF with a full buffer means the line is longer than the buffer, and the
 * reader scans on block by block for its end.
 */
#include "loaders/LineReader.h"

#include <cstring>

#include "loaders/LogDetect.h"

TLineReader::TLineReader(size_t capacity) : m_capacity(capacity < 16 ? 16 : capacity) {}

void TLineReader::Reset() {
  m_start = 0;
  m_length = 0;
}

void TLineReader::Release() {
  Reset();
  m_buffer.reset();
}

void TLineReader::Fill(TLogSource& source, int64_t index, int64_t limit) {
  if (!m_buffer) {
    m_buffer.reset(new char[m_capacity]);
    m_length = 0;
  }
  // Keep what is buffered from `index` on, then read behind it.
  if (index >= m_start && index <= m_start + int64_t(m_length)) {
    // Keeps the already-read bytes from `index` on. For example, with m_start 100, m_length 50 and
    // index 130, keep is 20 and those bytes move to the front, so the buffer now starts at 130.
    const size_t keep = size_t(m_start + int64_t(m_length) - index);
    std::memmove(m_buffer.get(), m_buffer.get() + (index - m_start), keep);
    m_length = keep;
  } else {
    m_length = 0;
  }
  m_start = index;
  // ReadAt may return fewer bytes than asked for, so this loops until the buffer is full, `limit`
  // is reached or a read returns nothing.
  while (m_length < m_capacity) {
    const int64_t at = m_start + int64_t(m_length);
    if (at >= limit) break;
    size_t want = m_capacity - m_length;
    // Never asks for bytes past `limit`, the size the host listed.
    if (int64_t(want) > limit - at) want = size_t(limit - at);
    const size_t got = source.ReadAt(at, m_buffer.get() + m_length, want);
    if (got == 0) break;
    m_length += got;
  }
}

TLineResult TLineReader::Next(TLogSource& source, int64_t index, int64_t limit, TLogLine& line) {
  line = TLogLine();
  if (index >= limit) return TLineResult::NeedMore;
  const char* newline = nullptr;
  if (index >= m_start && index < m_start + int64_t(m_length)) {
    const size_t from = size_t(index - m_start);
    newline = static_cast<const char*>(std::memchr(m_buffer.get() + from, '\n', m_length - from));
  }
  if (!newline) {
    Fill(source, index, limit);
    // After Fill the buffer starts at `index`, so the search runs from its first byte.
    newline = static_cast<const char*>(std::memchr(m_buffer.get(), '\n', m_length));
  }
  if (!newline) {
    // A buffer with room left stopped at `limit` or at the end of the file, so the line is still
    // being written; a later call retries from the same `index`.
    if (m_length < m_capacity) return TLineResult::NeedMore;
    // Longer than the buffer: look for its end block by block.
    int64_t at = m_start + int64_t(m_length);
    for (;;) {
      // `at` is the end of the buffered bytes, so Fill keeps none of them and reads the next
      // block.
      Fill(source, at, limit);
      if (m_length == 0) return TLineResult::NeedMore;
      newline = static_cast<const char*>(std::memchr(m_buffer.get(), '\n', m_length));
      if (newline) break;
      at = m_start + int64_t(m_length);
    }
    line.First = index;
    // Offsets come from the block that holds the LF, so they can lie many blocks past `index`.
    line.Last = m_start + (newline - m_buffer.get());
    line.Next = line.Last + 1;
    return TLineResult::TooLong;
  }
  const char* begin = m_buffer.get() + (index - m_start);
  std::string_view text(begin, size_t(newline - begin));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // A byte-order mark is skipped only on the file's first line, after the CR has been dropped.
  if (index == 0) text.remove_prefix(ByteOrderMarkLength(text));
  line.Text = text;
  line.First = index;
  line.Last = m_start + (newline - m_buffer.get());
  line.Next = line.Last + 1;
  return TLineResult::Line;
}
