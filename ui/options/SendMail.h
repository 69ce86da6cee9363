// SendMail: how a window sends a message the user asked for (a view by
// e-mail, a support request). With "Use SMTP for all emails" set, or where
// the desktop has no mail program, the "Send an Email" dialog opens with
// the message filled in and sends it over SMTP when the user confirms;
// otherwise the message goes to the desktop's mail program, whose compose
// window the user sends it from.
//
// Line breaks of any kind in the body (a header block of CR-separated lines)
// become line breaks of the message: CR LF on the wire, LF for the mail
// program.
//
// Thread safety: main thread only.
#pragma once

#include <string>

class QWidget;
class TPrompts;
class TVexaCommands;

enum class TMailRoute { SmtpDialog, DesktopMail };

// The route for a message: SMTP when the settings ask for it or no desktop
// mail program is available.
TMailRoute ChooseMailRoute(bool smtpOnly, bool desktopMailAvailable);

// Sends as the file comment says; true when the message was handed over
// (sent by the dialog, or taken by the mail program). Errors go to the
// application's error display.
bool SendMail(TVexaCommands& application, TPrompts& prompts, QWidget* parent,
              const std::string& address, const std::string& subject, const std::string& body);
