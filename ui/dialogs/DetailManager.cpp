/*
 * Keeps, for each detail family, the list of open dialogs the factory made, and routes show,
 * refresh and close through those lists. ShowDetail calls the factory only when Find misses by
 * name. Holds and Closed match dialogs by pointer.
 */
#include "ui/dialogs/DetailManager.h"

#include <algorithm>

#include "core/AdvAscii.h"
#include "core/AdvObjects.h"

TDetailWindow* TDetailManager::Find(TDetailKind kind, const std::string& name) const {
  for (TDetailWindow* dialog : m_families[size_t(kind)])
    if (SameTextAscii(dialog->DialogName(), name)) return dialog;
  return nullptr;
}

bool TDetailManager::Holds(const TDetailWindow* dialog) const {
  for (const auto& family : m_families)
    if (std::find(family.begin(), family.end(), dialog) != family.end()) return true;
  return false;
}

TDetailWindow& TDetailManager::ShowDetail(TDetailKind kind, const std::string& name, int index) {
  TDetailWindow* dialog = Find(kind, name);
  if (!dialog) {
    dialog = m_factory(kind, name);
    m_families[size_t(kind)].push_back(dialog);
  }
  dialog->ShowDetail(index);
  return *dialog;
}

void TDetailManager::RefreshAll() {
  for (const auto& family : m_families) {
    // The copy is walked, not the family, because a dialog being refreshed may close itself and
    // erase its entry mid-walk; Holds then skips any dialog already forgotten.
    const std::vector<TDetailWindow*> snapshot = family;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
      if (Holds(*it) && (*it)->IsDetailVisible()) (*it)->RefreshDetail();
  }
}

void TDetailManager::CloseAll() {
  for (auto& family : m_families) {
    std::vector<TDetailWindow*> dialogs;
    // Swapping empties the family before any dialog is destroyed, so the manager never lists a
    // destroyed dialog.
    dialogs.swap(family);
    for (TDetailWindow* dialog : dialogs) dialog->DestroyDetail();
  }
}

void TDetailManager::Closed(TDetailWindow& dialog) {
  for (auto& family : m_families) {
    const auto it = std::find(family.begin(), family.end(), &dialog);
    if (it == family.end()) continue;
    family.erase(it);
    return;
  }
  throw EAdvanced(nullptr, "Unable to close detail " + dialog.DialogName() + ".", "Close");
}
