/*
 * Wraps an engine made by the TLS module. EngineMaker loads the module once per process from the
 * folder of the file holding this code and remembers the outcome, and Begin makes a fresh engine
 * from it. Every other call forwards to that engine; with no engine yet, it answers Failed, zero
 * or empty. Outcome copies the engine's LastError into m_error whenever a call fails.
 */
#include "platform/TlsSessions.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Modules.h"
#include "platform/Sockets.h"
#include "platform/TlsEngines.h"

namespace platform {

namespace {

// The module's engine maker, loaded once from the library's own folder;
// null, with the reason in `error`, when the module cannot be had.
TNewTlsEngine* EngineMaker(std::string& error) {
  static std::once_flag once;
  static TNewTlsEngine* maker = nullptr;
  static std::string failure;
  // Loading is tried only once; a failure is kept in `failure` and reported by every later call
  // without loading again.
  std::call_once(once, [] {
    std::string path = kTlsModuleName;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&EngineMaker), &info) != 0 && info.dli_fname) {
      const std::string self = info.dli_fname;
      const size_t slash = self.rfind('/');
      // E.g. "/usr/lib/x.so" gives "/usr/lib/" followed by kTlsModuleName; without a slash, or
      // when dladdr fails, the bare name is used.
      if (slash != std::string::npos) path = self.substr(0, slash + 1) + kTlsModuleName;
    }
    std::string loadError;
    TModuleHandle module = LoadModule(path, loadError);
    if (!module) {
      failure = "TLS support could not be loaded: " + loadError;
      return;
    }
    maker = reinterpret_cast<TNewTlsEngine*>(ModuleSymbol(module, kNewTlsEngineName));
    if (!maker) failure = "TLS support could not be loaded: '" + path + "' is not its module";
  });
  error = failure;
  return maker;
}

}  // namespace

TTlsSession::TTlsSession() = default;

TTlsSession::~TTlsSession() = default;

bool TTlsSession::Begin(const std::string& serverName, const std::string& trustFile,
                        std::string& error) {
  TNewTlsEngine* maker = EngineMaker(error);
  if (!maker) return false;
  // A repeated Begin replaces and destroys any earlier engine.
  m_engine.reset(maker());
  uint32_t address = 0;
  // Only ParseIPv4's answer is passed on, telling a dotted address from a host name.
  return m_engine->Begin(serverName, ParseIPv4(serverName, address), trustFile, error);
}

TTlsStatus TTlsSession::Handshake() {
  if (!m_engine) return TTlsStatus::Failed;
  return Outcome(m_engine->Handshake());
}

TTlsStatus TTlsSession::Read(void* buffer, size_t size, size_t& count) {
  count = 0;
  if (!m_engine) return TTlsStatus::Failed;
  return Outcome(m_engine->Read(buffer, size, count));
}

TTlsStatus TTlsSession::Write(const void* buffer, size_t size) {
  if (!m_engine) return TTlsStatus::Failed;
  return Outcome(m_engine->Write(buffer, size));
}

TTlsStatus TTlsSession::Outcome(TTlsStatus status) {
  // Callers check m_engine first, since this reads it; other statuses leave m_error as it was.
  if (status == TTlsStatus::Failed) m_error = m_engine->LastError();
  return status;
}

std::string TTlsSession::TakeOutput() {
  return m_engine ? m_engine->TakeOutput() : std::string();
}

void TTlsSession::PutInput(const void* data, size_t size) {
  if (m_engine) m_engine->PutInput(data, size);
}

size_t TTlsSession::Pending() const {
  return m_engine ? m_engine->Pending() : 0;
}

std::string TTlsSession::ProtocolName() const {
  return m_engine ? m_engine->ProtocolName() : std::string();
}

}  // namespace platform
