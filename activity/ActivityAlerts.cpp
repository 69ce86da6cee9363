/*
 * Keeps the alert list class in one atomic pointer, falls back on TAdvNamedList while none is
 * installed, and makes every alert list through it. DefineActivityAlerts writes a per-thread empty
 * blank in place of a list not made yet, and drops an empty list on reading.
 * TaggedNoActivityAlerts caches the bytes that blank writes. MergeActivityAlerts shares alert
 * objects by reference.
 */
#include "activity/ActivityAlerts.h"

#include <atomic>

#include "core/AdvBinaryFilers.h"
#include "core/AdvFilers.h"
#include "core/AdvStreams.h"

namespace {
std::atomic<TAdvClass> g_listClass{nullptr};
}

TAdvClass ActivityAlertListClass() {
  TAdvClass cls = g_listClass.load(std::memory_order_acquire);
  return cls ? cls : &TAdvNamedList::ClassInfo;
}

void SetActivityAlertListClass(TAdvClass listClass) {
  // Null passes and restores the default. Any other class needs a factory and TAdvNamedList
  // ancestry, since AdvCreate makes every list from it.
  if (listClass && (!listClass->Factory || !listClass->InheritsFrom(&TAdvNamedList::ClassInfo)))
    throw EAdvanced(
        nullptr,
        std::string("Alert lists must be a concrete TAdvNamedList, not ") + listClass->Name,
        "SetActivityAlertListClass");
  g_listClass.store(listClass, std::memory_order_release);
}

TAdvRef<TAdvNamedList> NewActivityAlertList(bool sorted) {
  TAdvRef<TAdvNamedList> list = AdvCreate<TAdvNamedList>(ActivityAlertListClass());
  list->SetSorted(sorted);
  list->SetGrowsSlotBySlot(true);
  return list;
}

TAdvNamedList& ForceActivityAlerts(TAdvRef<TAdvNamedList>& list, bool sorted) {
  if (!list) list = NewActivityAlertList(sorted);
  return *list;
}

void DefineActivityAlerts(TAdvFiler& filer, std::string_view field, TAdvRef<TAdvNamedList>& list,
                          bool sorted) {
  if (filer.IsReader()) {
    // Read into a list of the installed class, as the stored one was made.
    if (!list) list = NewActivityAlertList(sorted);
    filer.Field(field).DefineObjectRef(list);
    // An empty list read is dropped, so a user or session without alerts goes on holding none.
    if (list && list->Count() == 0) list.Reset();
    return;
  }
  if (list) {
    filer.Field(field).DefineObjectRef(list);
    return;
  }
  // One blank per kind stands in for every list not made yet; it is only
  // ever written, and made afresh if the installed class has changed.
  thread_local TAdvRef<TAdvNamedList> blanks[2];
  TAdvRef<TAdvNamedList>& blank = blanks[sorted ? 1 : 0];
  // The blank is remade when the installed class changed or something was added to it, so it
  // writes as an empty list of the current class.
  if (!blank || blank->ClassType() != ActivityAlertListClass() || blank->Count() != 0)
    blank = NewActivityAlertList(sorted);
  filer.Field(field).DefineObjectRef(blank);
}

const std::string& TaggedNoActivityAlerts(bool sorted) {
  thread_local TAdvClass madeFor[2] = {nullptr, nullptr};
  thread_local std::string bytes[2];
  const int kind = sorted ? 1 : 0;
  // The bytes are cached per kind and keyed by the installed class, so installing another class
  // remakes them on next use.
  if (madeFor[kind] != ActivityAlertListClass()) {
    auto stream = AdvNew<TAdvCollectingStream>();
    auto writer = AdvNew<TAdvWriter>();
    writer->SetStream(stream.Get());
    TAdvRef<TAdvNamedList> none;
    DefineActivityAlerts(*writer, "Alerts", none, sorted);
    bytes[kind].assign(stream->Bytes().begin(), stream->Bytes().end());
    madeFor[kind] = ActivityAlertListClass();
  }
  return bytes[kind];
}

void MergeActivityAlerts(TAdvNamedList& target, const TAdvNamedList& source) {
  if (&target == &source) return;
  for (int i = 0; i < source.Count(); ++i) {
    TAdvObject* alert = source.TAdvList::GetItem(i);
    // Alerts already held (same object) are skipped. Each added one is retained first and released
    // again if the add throws, so the target owns one more reference per alert added.
    if (!alert || target.IndexOf(alert) >= 0) continue;
    alert->Retain();
    try {
      if (target.Sorted())
        target.Add(alert);
      else
        target.Insert(target.Count(), alert);
    } catch (...) {
      alert->Release();
      throw;
    }
  }
}
