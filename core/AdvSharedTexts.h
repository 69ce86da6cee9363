// TAdvSharedText: a text that many objects hold the same of, kept once.
//
// Tens of thousands of alerts each carry the name of the trigger that
// raised it, out of a few dozen names; a text of its own each would cost
// the allocator's block for every one past the string's short form. A
// shared text is a counted handle (one pointer) on a record in a table of
// the distinct texts in use; the record goes when its last holder does.
// (The activity model's site names keep a table of their own, whose records
// the site tables point at directly.)
//
// Thread safety: holders on any threads may share a text; one holder is
// used by one thread at a time, like a std::string. The table has a lock,
// taken to find or make a record and to drop the last reference of one.
#pragma once

#include <string>
#include <string_view>

class TAdvSharedText {
 public:
  TAdvSharedText() = default;
  explicit TAdvSharedText(std::string_view text) { Assign(text); }
  TAdvSharedText(const TAdvSharedText& other);
  TAdvSharedText& operator=(const TAdvSharedText& other);
  ~TAdvSharedText() { Clear(); }

  // The text; empty when none was given.
  const std::string& Str() const;
  void Assign(std::string_view text);
  void Clear();

 private:
  struct TRecord;
  const TRecord* m_record = nullptr;  // null for the empty text
};
