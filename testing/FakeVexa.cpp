/*
 * Gives TFakeVexa its constructor and the commands with more than one step: most record their name
 * in Commands, RefreshViews also refreshes the engine, ToggleSuspend flips the flag and its
 * caption, and the busy and progress methods share a nesting busy count with the cancel flag.
 */
#include "testing/FakeVexa.h"

#include "alerts/Alerts.h"
#include "alerts/Extensions.h"
#include "app/Settings.h"
#include "core/ErrorTexts.h"
#include "engine/Monitors.h"

TFakeVexa::TFakeVexa()
    : m_engine(AdvNew<TMonitor>()),
      m_settings(AdvNew<TSettings>()),
      m_extensions(AdvNew<TVexaExtensions>()),
      m_folders(AdvNew<TPaths>()) {
  // The engine reads the same settings object a test gets from Settings().
  m_engine->SetSettings(m_settings.Get());
}

TFakeVexa::~TFakeVexa() = default;

void TFakeVexa::RefreshViews() {
  Commands.push_back("RefreshViews");
  m_engine->RefreshStatus();
  m_engine->ClearFlags();
}

void TFakeVexa::ToggleSuspend() {
  Commands.push_back("ToggleSuspend");
  m_suspended = !m_suspended;
  m_suspendText = m_suspended ? "&Unsuspend" : "&Suspend";
}

void TFakeVexa::SetAllInputsEnabled(bool enabled) {
  Commands.push_back(enabled ? "SetAllInputsEnabled:true" : "SetAllInputsEnabled:false");
}

void TFakeVexa::HandleException(const std::exception& error) {
  Errors.push_back(ErrorText(error));
}

void TFakeVexa::ShowLatestAlert(TAlert* alert) {
  Commands.push_back(alert ? "ShowLatestAlert:" + alert->TriggerName() : "ShowLatestAlert");
}

void TFakeVexa::SetBusy(bool busy) {
  if (busy) {
    // Only the outermost busy call clears cancel; SetBusy(false) at zero is ignored, so the count
    // never goes negative.
    if (++m_busy == 1) m_cancel = false;
  } else if (m_busy > 0) {
    --m_busy;
  }
}

void TFakeVexa::BeginProgress(int64_t total) {
  // Clears cancel even when already busy, where SetBusy alone would not.
  m_cancel = false;
  SetBusy(true);
  ProgressPosition = 0;
  ProgressTotal = total;
}

void TFakeVexa::EndProgress() {
  SetBusy(false);
  ProgressPosition = ProgressTotal = 0;
}
