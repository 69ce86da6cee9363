/*
 * Holds the rules of the e-mail settings frame and the send dialog, with no window involved.
 * TEmailForm copies its fields to and from TEmailSettings. Account reuses Store through a
 * temporary settings object. The message helpers check addresses, split the address lists and hand
 * one message to a TEmailTask for a single SMTP send.
 */
#include "ui/options/EmailForm.h"

#include <vector>

#include "mail/EmailTasks.h"
#include "mail/MailTexts.h"

void TEmailForm::Load(const TEmailSettings& settings) {
  Server = settings.Server();
  Sender = settings.Sender();
  // The port is kept as text so the user can type anything into it; it is turned into a number
  // only on Store.
  Port = std::to_string(settings.Port());
  StartTls = settings.StartTls();
  UserName = settings.UserName();
  Password = settings.Password();
  TrustFile = settings.TrustFile();
}

void TEmailForm::Store(TEmailSettings& settings) const {
  settings.SetServer(Server);
  settings.SetSender(Sender);
  settings.SetPortText(Port);
  settings.SetStartTls(StartTls);
  settings.SetUserName(UserName);
  settings.SetPassword(Password);
  settings.SetTrustFile(TrustFile);
}

TSmtpAccount TEmailForm::Account(const TSmtpAccount& base) const {
  auto settings = AdvNew<TEmailSettings>();
  Store(*settings);
  // Going through a temporary TEmailSettings means the port text is read exactly as Store reads
  // it. The time-outs come from `base` instead, because the form has no fields for them.
  TSmtpAccount account = settings->Account();
  account.ConnectTimeout = base.ConnectTimeout;
  account.ReplyTimeout = base.ReplyTimeout;
  account.SendTimeout = base.SendTimeout;
  return account;
}

// The checks run in order and the first one that fails is returned; for example, an empty server
// hides a bad sender.
std::string TEmailForm::Problem() const {
  if (Server.empty()) return "Enter the name or address of the mail server.";
  if (!IsPlainAddress(Sender))
    return "Enter the sender's e-mail address, such as name@example.com.";
  if (!UserName.empty() && !StartTls)
    return "A login needs an encrypted connection: tick STARTTLS or clear the user name.";
  return {};
}

std::string MessageAddressProblem(const TSmtpMessage& message) {
  // The entries refer to the message's strings instead of copying them. Each field is checked in
  // the order To, Cc, Bcc, and the first bad piece found ends the check.
  const struct {
    const char* Field;
    const std::string& Text;
  } fields[] = {{"To:", message.To}, {"Cc:", message.Cc}, {"Bcc:", message.Bcc}};
  for (const auto& field : fields) {
    std::vector<std::string> addresses;
    const std::string bad = ParseAddressList(field.Text, addresses);
    if (!bad.empty()) return "'" + bad + "' in \"" + field.Field + "\" is not an e-mail address.";
  }
  std::vector<std::string> to;
  AppendAddresses(message.To, to);
  // Cc and Bcc may be empty, but To must hold at least one address.
  if (to.empty()) return "Enter at least one address in \"To:\".";
  return {};
}

void SendSmtpMessage(const TSmtpAccount& account, const TSmtpMessage& message,
                     const std::shared_ptr<TAdvCancelSignal>& cancel) {
  auto task = AdvNew<TEmailTask>();
  const auto fill = [](TAdvStrings& list, const std::string& text) {
    std::vector<std::string> addresses;
    AppendAddresses(text, addresses);
    for (std::string& address : addresses) list.Add(std::move(address));
  };
  fill(task->Tos(), message.To);
  fill(task->Ccs(), message.Cc);
  fill(task->Bccs(), message.Bcc);
  task->SetSubject(message.Subject);
  // One entry: the transaction cuts it at every kind of line break.
  task->Body().Add(message.Body);
  task->SendSmtp(account, std::string(), cancel);
}

TSmtpMessage EmailTestMessage(const std::string& sender) {
  TSmtpMessage message;
  message.To = sender;
  message.Subject = "Vexa test message";
  message.Body =
      "This message was sent by Vexa to test its e-mail settings.\r\n"
      "Alert e-mails will be sent the same way.";
  return message;
}

// For example, "a\r\nb\rc\nd" becomes "a\nb\nc\nd": CR LF and a lone CR each turn into one LF, and
// a lone LF is kept as it is.
std::string BodyForEditing(const std::string& body) {
  std::string out;
  out.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r') {
      out += '\n';
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else {
      out += body[i];
    }
  }
  return out;
}
