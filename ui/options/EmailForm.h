// The rules behind the mail dialogs, without a window.
//
// TEmailForm is what the e-mail settings frame shows and edits: the relay
// ("Server", "Port"), the sender, and for relays that want them STARTTLS,
// a login and a file of trusted certificates. It loads from and stores to
// the settings' TEmailSettings; a port that is not a number from 1 to 65535
// is stored as 25. Account gives what a send needs from the fields as they
// stand, so the frame's test button tries what the user typed, before it is
// stored.
//
// TSmtpMessage is what the "Send an Email" dialog sends. SendSmtpMessage
// sends it through an account in one SMTP transaction (the socket is closed
// in every case): the address fields are cut at ";" and ",", the body at
// every CR LF, CR or LF, so each line of it (a header block of CR-separated
// lines included) travels as one line ending in CR LF.
//
// Thread safety: the form belongs to the thread of its window. The send
// functions run on any thread with their own objects; `cancel` may be
// triggered from another thread to end a send early.
#pragma once

#include <memory>
#include <string>

#include "mail/EmailSettings.h"

class TAdvCancelSignal;

struct TEmailForm {
  std::string Server;
  std::string Sender;
  std::string Port;  // as typed
  bool StartTls = false;
  std::string UserName;
  std::string Password;
  std::string TrustFile;  // empty: the system's certificates

  void Load(const TEmailSettings& settings);
  void Store(TEmailSettings& settings) const;
  // The fields as a sender's account (the port read as Store reads it);
  // time-outs from `base`.
  TSmtpAccount Account(const TSmtpAccount& base = {}) const;
  // What keeps the fields from sending, as a sentence for the user; empty
  // when nothing does.
  std::string Problem() const;
};

struct TSmtpMessage {
  std::string To, Cc, Bcc;  // addresses separated by ";" or ","
  std::string Subject;
  std::string Body;
};

// The first problem of the message's addresses as a sentence for the user
// (no recipient in "To:", an address that is not plain); empty when none.
std::string MessageAddressProblem(const TSmtpMessage& message);

// One SMTP transaction; raises the socket, TLS and SMTP errors.
void SendSmtpMessage(const TSmtpAccount& account, const TSmtpMessage& message,
                     const std::shared_ptr<TAdvCancelSignal>& cancel = nullptr);

// The message the e-mail settings' test button sends: to the sender itself.
TSmtpMessage EmailTestMessage(const std::string& sender);

// The body as the dialog shows it: every CR LF or lone CR made a LF.
std::string BodyForEditing(const std::string& body);
