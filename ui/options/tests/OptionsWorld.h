// The application as the options dialog sees it, for the options tests: the
// fake application with real settings and an engine that is never opened,
// scripted prompts, and the mail settings pointed at a loopback relay.
#pragma once

#include <QtTest>
#include <string>

#include "app/Settings.h"
#include "app/Vexas.h"
#include "mail/EmailSettings.h"
#include "mail/tests/SmtpFixture.h"
#include "testing/FakeVexa.h"
#include "testing/ScriptedPrompts.h"

// Every class registered before the settings are made (their "Emails" is
// made through the class factory).
struct TOptionsClasses {
  TOptionsClasses() {
    static const bool registered = (RegisterVexaClasses(), true);
    (void)registered;
  }
};

struct TOptionsWorld : TOptionsClasses {
  TFakeVexa App;
  TScriptedPrompts Prompts;
  TSettings& Settings() { return App.Settings(); }
  TEmailSettings& Emails() { return *AdvCast<TEmailSettings>(App.Settings().Emails()); }

  // The mail settings of a relay on loopback; with `secure` it wants
  // STARTTLS with its own certificate and the login vexa/secret.
  void UseRelay(const mailtest::TSmtpFixture& relay, bool secure) {
    TEmailSettings& emails = Emails();
    emails.SetServer("127.0.0.1");
    emails.SetPort(relay.Port());
    emails.SetSender("alerts@vexa.test");
    emails.SetStartTls(secure);
    emails.SetTrustFile(secure ? relay.CertificateFile() : std::string());
    emails.SetUserName(secure ? "vexa" : "");
    emails.SetPassword(secure ? "secret" : "");
  }
};

// Short time-outs: a test never waits long on a relay that does not answer.
inline TSmtpAccount TestTimeouts() {
  TSmtpAccount account;
  account.ConnectTimeout = 5000;
  account.ReplyTimeout = 5000;
  account.SendTimeout = 5000;
  return account;
}
