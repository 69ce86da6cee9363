/*
 * Builds alert queue items and appends them to a queue. Each item holds shared references to its
 * alert and trigger, plus its own ";"-separated copies of the trigger's recipient lists and
 * subject taken when it is made, so later changes to the trigger do not reach queued items. Even
 * the default-built item gets empty lists rather than null ones. AppendAlertQueueItem puts the new
 * item at the end, which keeps dispatch in the order items were appended.
 */
#include "alerts/AlertQueues.h"

#include "alerts/Alerts.h"
#include "alerts/Triggers.h"

ADV_CLASS_IMPL(TAlertQueueItem, TAdvObject)
ADV_CLASS_IMPL(TAlertQueue, TAdvList)

namespace {
// A null source gives an empty list, which keeps the item's recipient lists non-null whether or
// not a trigger was given.
TAdvRef<TAdvStrings> RecipientCopy(const TAdvStrings* source) {
  TAdvRef<TAdvStrings> list = AdvNew<TAdvStrings>();
  list->SetSeparator(";");
  if (source) list->AddAll(*source);
  return list;
}
}  // namespace

TAlertQueueItem::TAlertQueueItem()
    : m_tos(RecipientCopy(nullptr)),
      m_ccs(RecipientCopy(nullptr)),
      m_bccs(RecipientCopy(nullptr)) {}

TAlertQueueItem::TAlertQueueItem(TAlert* alert, TTrigger* trigger, uint64_t mark)
    : m_alert(TAdvRef<TAlert>::Share(alert)),
      m_trigger(TAdvRef<TTrigger>::Share(trigger)),
      m_tos(RecipientCopy(trigger ? &trigger->Tos() : nullptr)),
      m_ccs(RecipientCopy(trigger ? &trigger->Ccs() : nullptr)),
      m_bccs(RecipientCopy(trigger ? &trigger->Bccs() : nullptr)),
      m_subject(trigger ? trigger->Subject() : std::string()),
      m_mark(mark) {}

TAlertQueueItem::~TAlertQueueItem() = default;

void TAlertQueue::Append(TAlert* alert, TTrigger* trigger) {
  AppendAlertQueueItem(*this, alert, trigger);
}

void AppendAlertQueueItem(TAdvList& queue, TAlert* alert, TTrigger* trigger, uint64_t mark) {
  TAdvRef<TAlertQueueItem> item = AdvNew<TAlertQueueItem>(alert, trigger, mark);
  // Inserting at Count appends, so items are dispatched in the order they were queued.
  queue.Insert(queue.Count(), item.Get());
  item.Detach();  // the queue owns it now
}
