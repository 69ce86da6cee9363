#include "platform/TlsSessions.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/Modules.h"
#include "platform/Sockets.h"
#include "platform/TlsEngines.h"

namespace platform {

struct TTlsSession::TState {
  std::unique_ptr<TTlsEngine> Engine;
};

namespace {

// The module's engine maker, loaded once from the library's own folder;
// null, with the reason in `error`, when the module cannot be had.
TNewTlsEngine* EngineMaker(std::string& error) {
  static std::once_flag once;
  static TNewTlsEngine* maker = nullptr;
  static std::string failure;
  std::call_once(once, [] {
    std::string path = kTlsModuleName;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&EngineMaker), &info) != 0 && info.dli_fname) {
      const std::string self = info.dli_fname;
      const size_t slash = self.rfind('/');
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

TTlsSession::TTlsSession() : m_state(std::make_unique<TState>()) {}

TTlsSession::~TTlsSession() = default;

bool TTlsSession::Begin(const std::string& serverName, const std::string& trustFile,
                        std::string& error) {
  TNewTlsEngine* maker = EngineMaker(error);
  if (!maker) return false;
  m_state->Engine.reset(maker());
  uint32_t address = 0;
  return m_state->Engine->Begin(serverName, ParseIPv4(serverName, address), trustFile, error);
}

TTlsStatus TTlsSession::Handshake() {
  if (!m_state->Engine) return TTlsStatus::Failed;
  return Outcome(m_state->Engine->Handshake());
}

TTlsStatus TTlsSession::Read(void* buffer, size_t size, size_t& count) {
  count = 0;
  if (!m_state->Engine) return TTlsStatus::Failed;
  return Outcome(m_state->Engine->Read(buffer, size, count));
}

TTlsStatus TTlsSession::Write(const void* buffer, size_t size) {
  if (!m_state->Engine) return TTlsStatus::Failed;
  return Outcome(m_state->Engine->Write(buffer, size));
}

TTlsStatus TTlsSession::Outcome(TTlsStatus status) {
  if (status == TTlsStatus::Failed) m_error = m_state->Engine->LastError();
  return status;
}

std::string TTlsSession::TakeOutput() {
  return m_state->Engine ? m_state->Engine->TakeOutput() : std::string();
}

void TTlsSession::PutInput(const void* data, size_t size) {
  if (m_state->Engine) m_state->Engine->PutInput(data, size);
}

size_t TTlsSession::Pending() const {
  return m_state->Engine ? m_state->Engine->Pending() : 0;
}

std::string TTlsSession::ProtocolName() const {
  return m_state->Engine ? m_state->Engine->ProtocolName() : std::string();
}

}  // namespace platform
