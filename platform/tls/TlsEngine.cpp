// The TLS module: a client session over the cryptography library, with the
// encrypted bytes kept in memory buffers (see platform/TlsSessions.h).
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/TlsEngines.h"

namespace platform {
namespace {

// The library's queued reasons, oldest first, joined; clears the queue.
std::string DrainErrors() {
  std::string text;
  // ERR_get_error returns 0 once the queue is empty, which ends the loop.
  while (const unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text;
}

// A client TTlsEngine whose network side is two memory buffers. After Begin, the caller feeds
// bytes received from the peer with PutInput, drives Handshake, Read and Write, and sends whatever
// TakeOutput returns; WantInput means feed more received bytes and call again.
class TOpenTlsEngine final : public TTlsEngine {
 public:
  ~TOpenTlsEngine() override {
    if (m_session) SSL_free(m_session);  // frees both BIOs
    if (m_context) SSL_CTX_free(m_context);
  }

  bool Begin(const std::string& serverName, bool isAddress, const std::string& trustFile,
             std::string& error) override {
    // Clearing first makes DrainErrors report only the reasons this setup adds.
    ERR_clear_error();
    m_context = SSL_CTX_new(TLS_client_method());
    if (!m_context) {
      error = DrainErrors();
      return false;
    }
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    // No callback is given, so a certificate that fails verification ends the handshake.
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    // An empty trustFile means the library's default trust locations.
    const int trusted = trustFile.empty()
                            ? SSL_CTX_set_default_verify_paths(m_context)
                            : SSL_CTX_load_verify_locations(m_context, trustFile.c_str(), nullptr);
    if (trusted != 1) {
      error = "Unable to load the trusted certificates" +
              (trustFile.empty() ? std::string() : " from '" + trustFile + "'") + ": " +
              DrainErrors();
      return false;
    }
    m_session = SSL_new(m_context);
    m_input = BIO_new(BIO_s_mem());
    m_output = BIO_new(BIO_s_mem());
    // Until SSL_set_bio runs nothing owns the buffers, so they are freed here; a session that was
    // created stays for the destructor.
    if (!m_session || !m_input || !m_output) {
      if (m_input) BIO_free(m_input);
      if (m_output) BIO_free(m_output);
      m_input = m_output = nullptr;
      error = DrainErrors();
      return false;
    }
    // From here the session owns both buffers: m_input is what it reads from the peer, m_output
    // what it writes for the peer.
    SSL_set_bio(m_session, m_input, m_output);
    SSL_set_connect_state(m_session);

    X509_VERIFY_PARAM* check = SSL_get0_param(m_session);
    // An address is matched against the certificate's IP entries and is not sent as a server name;
    // a host name is matched and also sent by SNI.
    const int matched = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(check, serverName.c_str())
                                  : X509_VERIFY_PARAM_set1_host(check, serverName.c_str(), 0);
    if (matched != 1 ||
        (!isAddress && SSL_set_tlsext_host_name(m_session, serverName.c_str()) != 1)) {
      error = "Unable to check certificates for '" + serverName + "': " + DrainErrors();
      return false;
    }
    return true;
  }

  TTlsStatus Handshake() override {
    if (!m_session) return TTlsStatus::Failed;
    ERR_clear_error();
    return Outcome(SSL_do_handshake(m_session));
  }

  TTlsStatus Read(void* buffer, size_t size, size_t& count) override {
    count = 0;
    if (!m_session) return TTlsStatus::Failed;
    ERR_clear_error();
    // count gets the number of plaintext bytes and stays 0 when the read does not succeed.
    return Outcome(SSL_read_ex(m_session, buffer, size, &count));
  }

  TTlsStatus Write(const void* buffer, size_t size) override {
    if (!m_session) return TTlsStatus::Failed;
    // An empty write is reported done without calling the library.
    if (size == 0) return TTlsStatus::Done;
    ERR_clear_error();
    size_t written = 0;
    // The output is a memory buffer, so a write completes at once unless the
    // session first needs the peer's answer (renegotiation).
    return Outcome(SSL_write_ex(m_session, buffer, size, &written));
  }

  std::string TakeOutput() override {
    std::string bytes;
    if (!m_output) return bytes;
    // Everything queued for the peer is taken in one read; the string is cut to what BIO_read
    // returned, or to empty if it returned nothing.
    const size_t waiting = BIO_ctrl_pending(m_output);
    if (waiting == 0) return bytes;
    bytes.resize(waiting);
    const int got = BIO_read(m_output, bytes.data(), static_cast<int>(waiting));
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
  }

  void PutInput(const void* data, size_t size) override {
    // Bytes given before Begin or with zero size are ignored.
    if (m_input && size > 0) BIO_write(m_input, data, static_cast<int>(size));
  }

  size_t Pending() const override {
    // Decrypted bytes already buffered, readable without more input.
    return m_session ? static_cast<size_t>(SSL_pending(m_session)) : 0;
  }

  const std::string& LastError() const override { return m_error; }

  std::string ProtocolName() const override {
    // Empty until the handshake has completed.
    if (!m_session || !SSL_is_init_finished(m_session)) return {};
    return SSL_get_version(m_session);
  }

 private:
  // Return 1 is Done, want-read is WantInput, a clean close by the peer is Closed, and everything
  // else is Failed with m_error set.
  TTlsStatus Outcome(int result) {
    if (result == 1) return TTlsStatus::Done;
    const int reason = SSL_get_error(m_session, result);
    switch (reason) {
      case SSL_ERROR_WANT_READ:
        return TTlsStatus::WantInput;
      case SSL_ERROR_ZERO_RETURN:
        return TTlsStatus::Closed;
      default:
        break;
    }
    m_error = DrainErrors();
    // A refused certificate leads the message with the library's reason and the queued text in
    // parentheses; otherwise an empty queue gives, for instance, "TLS failure 5" for a system-call
    // error.
    const long verified = SSL_get_verify_result(m_session);
    if (verified != X509_V_OK) {
      m_error = std::string("The server's certificate was refused: ") +
                X509_verify_cert_error_string(verified) +
                (m_error.empty() ? std::string() : " (" + m_error + ")");
    } else if (m_error.empty()) {
      m_error = "TLS failure " + std::to_string(reason);
    }
    return TTlsStatus::Failed;
  }

  SSL_CTX* m_context = nullptr;
  SSL* m_session = nullptr;
  BIO* m_input = nullptr;   // owned by m_session once attached
  BIO* m_output = nullptr;  // owned by m_session once attached
  std::string m_error;
};

}  // namespace
}  // namespace platform

// Exported with C linkage so the engine can be looked up by name; the caller owns the returned
// object.
extern "C" __attribute__((visibility("default"))) platform::TTlsEngine* VexaNewTlsEngine() {
  return new platform::TOpenTlsEngine();
}
