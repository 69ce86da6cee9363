/*
 * Implements the application lifecycle and the state shared by the product's programs. Execute
 * calls Start, then calls Run only if start-up completed, and always calls Stop; each step routes
 * a std::exception to HandleException. A process-wide atomic pointer holds the registered
 * application. TVarnex keeps a nesting busy counter and a progress depth, and sends "Busy",
 * "Information" or "Progress" through its dispatcher after each change.
 */
#include "app/AdvApplications.h"

#include <atomic>

#include "core/AdvFilers.h"
#include "core/AdvPaths.h"
#include "platform/Folders.h"

ADV_CLASS_IMPL(TAdvApplication, TAdvPersistent)
ADV_CLASS_IMPL(TVarnex, TAdvApplication)
ADV_EXCEPTION_IMPL(EAdvApplication, EAdvanced)

namespace {
std::atomic<TAdvApplication*> g_application{nullptr};
}

TAdvApplication* AdvApplication() {
  return g_application.load(std::memory_order_acquire);
}

TAdvApplication::TAdvApplication() = default;

TAdvApplication::~TAdvApplication() {
  UnregisterGlobal();
}

void TAdvApplication::RegisterGlobal() {
  g_application.store(this, std::memory_order_release);
}

void TAdvApplication::UnregisterGlobal() {
  TAdvApplication* self = this;
  // The pointer is cleared only while it still names this object, so destroying another
  // application leaves the registered one in place.
  g_application.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

int TAdvApplication::Execute() {
  if (Start()) {
    try {
      Run();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
  return Stop();
}

bool TAdvApplication::Start() {
  m_started = false;
  try {
    m_started = Initialise();
  } catch (const std::exception& error) {
    m_started = false;
    HandleException(error);
  }
  return m_started;
}

int TAdvApplication::Stop() {
  // Finalise frees what start-up made; it saves only after a completed
  // start-up (Started()).
  try {
    Finalise();
  } catch (const std::exception& error) {
    HandleException(error);
  }
  // An error raised by Run does not change the status: a completed start-up still returns 0.
  return m_started ? 0 : 1;
}

void TAdvApplication::HandleException(const std::exception& error) {}

std::string TAdvApplication::ExeName() const {
  if (!m_parameters.empty() && !m_parameters[0].empty()) return FileNamePart(m_parameters[0]);
  return {};
}

// ---------------------------------------------------------------------------

TVarnex::TVarnex()
    : m_registry(AdvNew<TAdvRegistry>()),
      m_paths(AdvNew<TPaths>()),
      m_dataPaths(AdvNew<TPaths>()),
      m_dispatcher(AdvNew<TAdvDispatcher>()) {
  SetApplicationFolder(platform::ExecutableFolder());
}

void TVarnex::SetApplicationFolder(const std::string& folder) {
  // An empty folder stays empty instead of becoming a lone delimiter.
  m_applicationFolder = folder.empty() ? folder : IncludeTrailingDelimiter(folder);
}

void TVarnex::SetBusy(bool busy) {
  if (busy) {
    // Only the outermost busy call clears cancel, so a cancel requested at depth 1 survives a
    // nested call that takes the counter to 2.
    if (++m_busy == 1) m_cancel = false;
  } else if (m_busy > 0) {
    --m_busy;
  }
  m_dispatcher->Send(this, "Busy");
}

void TVarnex::SetInformation(const std::string& text) {
  m_information = text;
  m_dispatcher->Send(this, "Information");
}

void TVarnex::BeginProgress(int64_t total) {
  m_cancel = false;
  SetBusy(true);
  // Only the outermost level sets the total: BeginProgress(50) inside BeginProgress(200) keeps
  // total 200 and position unchanged.
  if (m_progressLevels == 0) {
    m_progressPosition = 0;
    m_progressTotal = total;
  }
  ++m_progressLevels;
}

void TVarnex::StepProgress() {
  // Steps of nested levels belong to the outer step that runs them.
  if (m_progressLevels <= 1) ++m_progressPosition;
  m_dispatcher->Send(this, "Progress");
}

void TVarnex::EndProgress() {
  SetBusy(false);
  // An unmatched call at depth 0 leaves the counters alone, though SetBusy and the event still
  // run.
  if (m_progressLevels > 0 && --m_progressLevels == 0) {
    m_progressTotal = 0;
    m_progressPosition = 0;
  }
  m_dispatcher->Send(this, "Progress");
}

void TVarnex::Define(TAdvFiler& filer) {
  TAdvApplication::Define(filer);
  filer.Field("Paths").DefineObjectRef(m_paths);
  if (!m_paths) m_paths = AdvNew<TPaths>();  // a stored nil keeps a table
  if (filer.HasOptional(TAdvFilerKind::Integer)) {
    int32_t version = 2;  // read and ignored
    filer.Field("Version").DefineInteger(version);
  }
}
