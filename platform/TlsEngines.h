// The bargain between the library and its TLS module. The cryptography
// library is large and most runs never encrypt a connection, so the work of
// a TLS session lives in a module of its own (kTlsModuleName, beside the
// library), loaded on the first session and kept for the life of the
// process. The module exports one C function that makes an engine.
//
// Thread safety: an engine is used by one thread at a time.
#pragma once

#include <cstddef>
#include <string>

#include "platform/TlsSessions.h"

namespace platform {

class TTlsEngine {
 public:
  virtual ~TTlsEngine() = default;

  // As TTlsSession::Begin; `isAddress` tells a dotted address (matched
  // against the certificate's IP entries) from a host name.
  virtual bool Begin(const std::string& serverName, bool isAddress, const std::string& trustFile,
                     std::string& error) = 0;
  virtual TTlsStatus Handshake() = 0;
  virtual TTlsStatus Read(void* buffer, size_t size, size_t& count) = 0;
  virtual TTlsStatus Write(const void* buffer, size_t size) = 0;
  virtual std::string TakeOutput() = 0;
  virtual void PutInput(const void* data, size_t size) = 0;
  virtual size_t Pending() const = 0;
  virtual const std::string& LastError() const = 0;
  virtual std::string ProtocolName() const = 0;
};

using TNewTlsEngine = TTlsEngine*();

inline constexpr const char* kTlsModuleName = "libvexa_tls.so";
inline constexpr const char* kNewTlsEngineName = "VexaNewTlsEngine";

}  // namespace platform
