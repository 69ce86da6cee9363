#include "core/AdvSharedTexts.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

struct TAdvSharedText::TRecord {
  explicit TRecord(std::string_view text) : Text(text) {}
  const std::string Text;
  mutable std::atomic<uint32_t> References{1};
};

namespace {

struct TSharedTexts {
  std::mutex Lock;
  // Keyed by a view of the record's own text.
  std::unordered_map<std::string_view, void*> Records;
};

TSharedTexts& SharedTexts() {
  // Never destroyed: texts freed late in the program's exit still look.
  static auto* texts = new TSharedTexts;
  return *texts;
}

}  // namespace

TAdvSharedText::TAdvSharedText(const TAdvSharedText& other) : m_record(other.m_record) {
  // The other holder keeps the count above 0 meanwhile.
  if (m_record) m_record->References.fetch_add(1, std::memory_order_relaxed);
}

TAdvSharedText& TAdvSharedText::operator=(const TAdvSharedText& other) {
  if (other.m_record != m_record) {
    if (other.m_record) other.m_record->References.fetch_add(1, std::memory_order_relaxed);
    Clear();
    m_record = other.m_record;
  }
  return *this;
}

const std::string& TAdvSharedText::Str() const {
  static const std::string none;
  return m_record ? m_record->Text : none;
}

void TAdvSharedText::Assign(std::string_view text) {
  if (m_record ? m_record->Text == text : text.empty()) return;
  const TRecord* found = nullptr;
  if (!text.empty()) {
    TSharedTexts& texts = SharedTexts();
    std::lock_guard hold(texts.Lock);
    auto at = texts.Records.find(text);
    if (at != texts.Records.end()) {
      found = static_cast<const TRecord*>(at->second);
      found->References.fetch_add(1, std::memory_order_relaxed);
    } else {
      auto* made = new TRecord(text);
      texts.Records.emplace(std::string_view(made->Text), made);
      found = made;
    }
  }
  Clear();
  m_record = found;
}

void TAdvSharedText::Clear() {
  const TRecord* record = std::exchange(m_record, nullptr);
  if (!record) return;
  // A count above 1 drops without the lock; the last reference is dropped
  // under it, so that no holder can find the record meanwhile.
  uint32_t count = record->References.load(std::memory_order_relaxed);
  while (count > 1)
    if (record->References.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
      return;
  TSharedTexts& texts = SharedTexts();
  std::lock_guard hold(texts.Lock);
  if (record->References.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  texts.Records.erase(std::string_view(record->Text));
  delete record;
}
