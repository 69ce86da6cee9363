/*
 * Sends a message by one of two routes, chosen by ChooseMailRoute from the SMTP-only setting and
 * DesktopMailAvailable: the desktop mail program through TMAPI, or the filled-in SMTP dialog. The
 * desktop route returns Send's result and reports exceptions through the application. The dialog
 * route returns Execute's result.
 */
#include "ui/options/SendMail.h"

#include <exception>

#include "app/Settings.h"
#include "app/VexaCommands.h"
#include "mail/AdvMAPIs.h"
#include "mail/EmailSettings.h"
#include "ui/options/SmtpDialog.h"

TMailRoute ChooseMailRoute(bool smtpOnly, bool desktopMailAvailable) {
  return smtpOnly || !desktopMailAvailable ? TMailRoute::SmtpDialog : TMailRoute::DesktopMail;
}

bool SendMail(TVexaCommands& application, TPrompts& prompts, QWidget* parent,
              const std::string& address, const std::string& subject, const std::string& body) {
  const auto* emails = AdvCast<TEmailSettings>(application.Settings().Emails());
  // Missing e-mail settings, or settings of another type, count as not SMTP-only.
  const bool smtpOnly = emails && emails->SmtpOnly();
  if (ChooseMailRoute(smtpOnly, DesktopMailAvailable()) == TMailRoute::DesktopMail) {
    try {
      auto mapi = AdvNew<TMAPI>();
      mapi->ToList().Add(address);
      mapi->SetSubject(subject);
      // This route converts the body's line breaks here; the dialog route passes the raw body, and
      // SetMessage converts it.
      mapi->SetNoteText(BodyForEditing(body));
      mapi->SetShowDialog(true);
      return mapi->Send();
    } catch (const std::exception& error) {
      application.HandleException(error);
      return false;
    }
  }
  TdlgSmtp dialog(application, prompts, parent);
  TSmtpMessage message;
  message.To = address;
  message.Subject = subject;
  message.Body = body;
  dialog.SetMessage(message);
  return dialog.Execute();
}
