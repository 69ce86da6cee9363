/*
 * Runs the client side of an SMTP conversation over TAdvSocket. Connect reads the greeting and
 * says HELO, or says EHLO when STARTTLS or a login is wanted, then upgrades the socket and
 * authenticates with PLAIN or LOGIN. Send checks the sender and recipients, then issues MAIL FROM,
 * one RCPT TO per address and DATA, and ends the content with a lone dot. Outgoing text gathers in
 * m_output until Flush writes it, and Receive calls Flush first, so every command reaches the
 * server before its reply is awaited. Receive parses each reply, which may span several lines,
 * into m_replyCode, m_replyText and m_replyLines for later steps and Offers to inspect.
 */
#include "mail/AdvSMTPs.h"

#include "core/AdvAscii.h"
#include "core/AdvShell.h"
#include "mail/MailTexts.h"
#include "platform/Sockets.h"

ADV_CLASS_IMPL(TAdvSMTP, TAdvSocket)

namespace {

// Queued output is sent once this much has gathered, so a long message
// goes out in large writes without being held whole in memory.
constexpr size_t kFlushSize = 16384;

// A text from outside, fit for an error message: control bytes become "?".
std::string Printable(std::string_view text) {
  // The text is cut to 200 characters, so a long reply cannot swell the error message.
  std::string out(text.substr(0, 200));
  for (char& c : out)
    if (IsControlChar(c)) c = '?';
  return out;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

TAdvSMTP::TAdvSMTP() : m_recipients(AdvNew<TAdvStrings>()), m_body(AdvNew<TAdvStrings>()) {
  m_recipients->SetSeparator(";");
}

std::string TAdvSMTP::LocalName() {
  const std::string name = platform::LocalHostName();
  // Falls back to "localhost" so that HELO and EHLO always carry an argument.
  return name.empty() ? "localhost" : name;
}

// ---------------------------------------------------------------------------
// Replies

void TAdvSMTP::ReadLine(std::string& text) {
  text.clear();
  // One byte per read: replies are short, and reading no further than the
  // line's end keeps the stream in step for STARTTLS.
  char c = 0;
  for (;;) {
    Read(&c, 1);
    if (c == '\n') break;
    if (c == '\r') continue;
    // The check comes before the append, so the error is reported once the line already holds
    // kMaxReplyLine characters; skipped CRs are not counted.
    if (text.size() >= kMaxReplyLine) Error("Receive", "The server's reply line is too long");
    text += c;
  }
}

void TAdvSMTP::Receive() {
  // Flushing first matters: commands left in m_output would never reach the server, and both sides
  // would wait for each other.
  Flush();
  m_replyLines.clear();
  std::string line;
  ReadLine(line);
  if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2]))
    Error("Receive", "Invalid reply from the server: '" + Printable(line) + "'");
  // For example, "250-SIZE" gives 2*100 + 5*10 + 0 = 250.
  m_replyCode = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  // The text starts after the code and its separator: "250 OK" gives "OK", and a bare "250" gives
  // an empty text.
  m_replyText = line.size() > 4 ? line.substr(4) : std::string();
  m_replyLines.push_back(m_replyText);
  // A line whose fourth character is "-" has another after it; "250-" alone
  // is such a line too.
  while (line.size() >= 4 && line[3] == '-') {
    if (m_replyLines.size() >= kMaxReplyLines) Error("Receive", "The server's reply is too long");
    ReadLine(line);
    // The code on a continuation line is not checked; only its text from the fifth character on is
    // kept.
    m_replyLines.push_back(line.size() > 4 ? line.substr(4) : std::string());
  }
  // Every 4xx and 5xx reply raises here, so callers only test for the specific positive codes they
  // expect, such as 334, 354 or 235.
  if (m_replyCode >= 400) RaiseReply("Receive");
}

void TAdvSMTP::RaiseReply(std::string_view operation) const {
  // The message is the first reply line's text followed by the code, for example "Mailbox
  // unavailable[550]".
  throw EAdvSMTP(this, m_replyText + "[" + std::to_string(m_replyCode) + "]", operation);
}

void TAdvSMTP::WriteText(std::string_view text) {
  m_output.append(text);
  if (m_output.size() >= kFlushSize) Flush();
}

void TAdvSMTP::Flush() {
  if (m_output.empty()) return;
  std::string pending;
  // The swap empties m_output before the write, so the buffer is already clear if Write raises.
  pending.swap(m_output);
  Write(pending.data(), static_cast<uint32_t>(pending.size()));
}

void TAdvSMTP::Command(const std::string& line) {
  WriteText(line + "\r\n");
  Receive();
}

// ---------------------------------------------------------------------------
// Connecting

void TAdvSMTP::Connect(const std::string& address) {
  // Clears what a previous connection left behind: unsent output and the mechanism it chose.
  m_output.clear();
  m_authMechanism.clear();
  TAdvSocket::Connect(address);
  try {
    Receive();  // the greeting
    // Only EHLO returns the capability list that STARTTLS and AUTH are looked up in; a plain HELO
    // is enough when neither is needed.
    if (m_startTls || !m_userName.empty())
      ExtendedGreet();
    else
      Greet();
  } catch (...) {
    // A failure after the socket has opened closes it before the error is rethrown, so no
    // half-set-up session is left open.
    Close();
    throw;
  }
}

void TAdvSMTP::Greet() {
  Command("HELO " + LocalName());
}

bool TAdvSMTP::Offers(std::string_view capability, std::string* parameters) const {
  // EHLO reply lines after the first: a keyword, then blank-separated
  // parameters (some servers still write "AUTH=PLAIN LOGIN").
  for (size_t i = 1; i < m_replyLines.size(); ++i) {
    const std::string& line = m_replyLines[i];
    if (line.size() < capability.size() ||
        !SameTextAscii(line.substr(0, capability.size()), capability))
      continue;
    // The keyword must end where the match ends: "AUTHX" does not match "AUTH", but "AUTH PLAIN"
    // and "AUTH=PLAIN" both do.
    if (line.size() > capability.size() && line[capability.size()] != ' ' &&
        line[capability.size()] != '=')
      continue;
    if (parameters)
      *parameters = line.size() > capability.size() ? line.substr(capability.size() + 1) : "";
    return true;
  }
  return false;
}

void TAdvSMTP::ExtendedGreet() {
  Command("EHLO " + LocalName());
  if (m_startTls) {
    if (!Offers("STARTTLS")) Error("Connect", "The server does not offer STARTTLS");
    Command("STARTTLS");
    // Receive has already raised on any 4xx or 5xx reply; this test also rejects any other reply,
    // such as 250, that is not 220 and so does not mean TLS may begin.
    if (m_replyCode != 220) RaiseReply("Connect");
    StartTls(Host(), m_trustFile);
    // After TLS starts, EHLO is sent again and AUTH is then looked up in the new reply, not in the
    // one from before encryption.
    Command("EHLO " + LocalName());
  }
  if (!m_userName.empty()) Authenticate();
}

void TAdvSMTP::Authenticate() {
  if (!IsEncrypted())
    Error("Connect", "The password is only sent over an encrypted connection (STARTTLS)");
  std::string mechanisms;
  if (!Offers("AUTH", &mechanisms)) Error("Connect", "The server does not offer AUTH");
  auto offered = [&mechanisms](std::string_view name) {
    // Tokens are split on single spaces; the empty token that a double space produces simply never
    // matches.
    for (size_t start = 0; start < mechanisms.size();) {
      size_t end = mechanisms.find(' ', start);
      if (end == std::string::npos) end = mechanisms.size();
      if (SameTextAscii(std::string_view(mechanisms).substr(start, end - start), name)) return true;
      start = end + 1;
    }
    return false;
  };
  if (offered("PLAIN")) {
    m_authMechanism = "PLAIN";
    // PLAIN sends NUL, the user name, NUL and the password, Base64-encoded in a single command.
    Command("AUTH PLAIN " + Base64Encode(std::string(1, '\0') + m_userName + '\0' + m_password));
  } else if (offered("LOGIN")) {
    m_authMechanism = "LOGIN";
    Command("AUTH LOGIN");
    // Each 334 is the server's prompt for the next Base64 value: first the user name, then the
    // password.
    if (m_replyCode != 334) RaiseReply("Connect");
    Command(Base64Encode(m_userName));
    if (m_replyCode != 334) RaiseReply("Connect");
    Command(Base64Encode(m_password));
  } else {
    Error("Connect", "The server offers neither AUTH PLAIN nor AUTH LOGIN");
  }
  // A 235 reply means the login succeeded, whichever mechanism was used.
  if (m_replyCode != 235) RaiseReply("Connect");
}

// ---------------------------------------------------------------------------
// Sending

std::vector<std::string> TAdvSMTP::AddressesOf(const TAdvStrings& list) const {
  std::vector<std::string> addresses;
  // AppendAddresses puts the addresses from every item into one flat list. Each address is then
  // checked, so one bad entry stops the send before any command goes out.
  for (int32_t i = 0; i < list.Count(); ++i) AppendAddresses(list.GetItem(i), addresses);
  for (const std::string& address : addresses)
    if (!IsSafeAddress(address)) Error("Send", "Invalid address '" + Printable(address) + "'");
  return addresses;
}

std::string TAdvSMTP::AngleList(const TAdvStrings& list) const {
  std::string text;
  for (const std::string& address : AddressesOf(list)) {
    if (!text.empty()) text += ",";
    // For example, the addresses a@x and b@y give "<a@x>,<b@y>".
    text += "<" + address + ">";
  }
  return text;
}

void TAdvSMTP::CheckContent() const {
  if (!IsSafeAddress(m_sender)) Error("Send", "Invalid address '" + Printable(m_sender) + "'");
  // This runs before MAIL FROM, so a bad sender or an empty recipient list fails before any
  // transaction is opened.
  if (AddressesOf(*m_recipients).empty()) Error("Send", "No recipients specified");
}

void TAdvSMTP::SendRecipients(const TAdvStrings& list) {
  for (const std::string& address : AddressesOf(list)) Command("RCPT TO: <" + address + ">");
}

void TAdvSMTP::SendAllRecipients() {
  SendRecipients(*m_recipients);
}

void TAdvSMTP::SendHeaders() {
  WriteText("From: " + m_sender + "\r\n");
  WriteText("To: " + AngleList(*m_recipients) + "\r\n");
}

void TAdvSMTP::SendBody() {
  for (int32_t i = 0; i < m_body->Count(); ++i) WriteText(BodyEntryText(m_body->GetItem(i)));
}

void TAdvSMTP::SendContent() {
  SendHeaders();
  // The blank line separates the headers from the body.
  WriteText("\r\n");
  SendBody();
}

void TAdvSMTP::Send() {
  CheckContent();
  Command("MAIL FROM: <" + m_sender + ">");
  SendAllRecipients();
  Command("DATA");
  // Anything but "go ahead" means the server is not reading a message: the
  // content would be taken for commands.
  if (m_replyCode != 354) RaiseReply("Send");
  SendContent();
  // The lone dot ends the data; Receive raises if the server then refuses the message.
  Command(".");
}
