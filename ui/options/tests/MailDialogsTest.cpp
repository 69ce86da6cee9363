// The mail dialogs against a real relay on loopback: the e-mail settings'
// test button (STARTTLS and login included), the "Send an Email" dialog, and
// SendMail, which opens it when the settings ask for SMTP.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "testing/TestEnvironment.h"
#include "testing/TestFiles.h"
#include "ui/options/EmailSettingsFrame.h"
#include "ui/options/SendMail.h"
#include "ui/options/SmtpDialog.h"
#include "ui/options/tests/OptionsWorld.h"
#include "ui/widgets/tests/WidgetTests.h"

using mailtest::TSmtpFixture;

namespace {

// The QTRY waits allow 20000 milliseconds for a send over loopback to finish.
constexpr int kSendWait = 20000;

// A substring match, so a test can find one prompt among all the recorded ones.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Every line break of `text` is CR LF.
bool OnlyCrLf(const std::string& text) {
  // Each CR must be followed by LF and each LF preceded by CR: "a\r\nb" passes, "a\rb" and "a\nb"
  // fail, and text with no breaks passes.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

class MailDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void TestButtonSendsThroughStartTlsAndLogin() {
    // A relay that offers STARTTLS and requires a login.
    TSmtpFixture relay({"--tls", "--auth", "vexa:secret"});
    QVERIFY(relay.Started());
    TOptionsWorld w;
    // UseRelay points the world's e-mail settings at this relay; its flag is true where the relay
    // runs with TLS and a login, and false for the plain relays below.
    w.UseRelay(relay, true);
    TdlgEmailSettings dialog(w.Emails(), w.Prompts);
    TfmeEmailSettings& frame = dialog.Frame();
    frame.SetTimeouts(TestTimeouts());
    QCOMPARE(frame.PortEdit()->text(), QString::number(relay.Port()));
    QVERIFY(frame.SendTest());
    // Right after SendTest the button is already disabled, so the send runs on the worker, not
    // inside the call.
    QVERIFY(!frame.TestButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Testing(), kSendWait);
    // On failure the last prompt is printed, to show what was reported instead.
    QVERIFY2(Contains(w.Prompts.Asked,
                      "Inform: Email Settings: A test message was sent to alerts@vexa.test."),
             w.Prompts.Asked.empty() ? "" : w.Prompts.Asked.back().c_str());
    QVERIFY(frame.TestButton()->isEnabled());
    // The first message's envelope names the sender and the single recipient, and records that TLS
    // was used.
    QCOMPARE(QString::fromStdString(relay.Envelope(1)),
             QString("MAIL alerts@vexa.test\nRCPT alerts@vexa.test\nTLS yes\n"));
    QVERIFY(relay.Message(1).find("Subject: Vexa test message\r\n") != std::string::npos);
    // The relay's login record holds the user name, so the frame really logged in.
    QVERIFY(vexatest::ReadFileText(relay.Folder() + "/auth.log").find("vexa") != std::string::npos);
  }

  void TestButtonTriesWhatWasTypedAndTellsWhyItFailed() {
    TSmtpFixture relay({"--scripted"});
    QVERIFY(relay.Started());
    // The scripted relay refuses the recipient with 550, so the relay's text and code must reach
    // the user.
    relay.SetScript(R"({"rcpt": "550 no such user here"})");
    TOptionsWorld w;
    // The stored server cannot be reached, so the test can pass only by using the typed fields.
    w.Emails().SetServer("unused.invalid");
    TfmeEmailSettings frame(w.Prompts);
    TEmailForm form;
    form.Load(w.Emails());
    frame.Load(form);
    frame.SetTimeouts(TestTimeouts());
    // Typed, not stored: the test uses the fields.
    frame.ServerEdit()->setText("127.0.0.1");
    frame.PortEdit()->setText(QString::number(relay.Port()));
    frame.SenderEdit()->setText("me@vexa.test");
    QVERIFY(frame.SendTest());
    QTRY_VERIFY_WITH_TIMEOUT(!frame.Testing(), kSendWait);
    QVERIFY2(Contains(w.Prompts.Asked,
                      "Error: Email Settings: The test message could not be "
                      "sent: no such user here[550]"),
             w.Prompts.Asked.empty() ? "" : w.Prompts.Asked.back().c_str());
    // The stored server is unchanged: testing does not save what was typed.
    QCOMPARE(QString::fromStdString(w.Emails().Server()), QString("unused.invalid"));

    // Fields that cannot send are refused before anything is tried.
    frame.SenderEdit()->setText("not an address");
    // The bad sender is refused at once, before any connection, and SendTest returns false.
    QVERIFY(!frame.SendTest());
    QVERIFY(Contains(w.Prompts.Asked, "Error: Email Settings: Enter the sender's e-mail address"));
  }

  void SendAnEmailPutsEveryHeaderLineOnTheWireWithCrLf() {
    TSmtpFixture relay({"--tls", "--auth", "vexa:secret"});
    QVERIFY(relay.Started());
    TOptionsWorld w;
    w.UseRelay(relay, true);
    TdlgSmtp dialog(w.App, w.Prompts);
    dialog.SetTimeouts(TestTimeouts());
    TSmtpMessage message;
    message.To = "boss@vexa.test";
    message.Subject = "Internet Activity";
    // A view's header block: lines separated by CR alone.
    message.Body =
        "\rUser: bob [10.0.0.7]\rStarted: 05/03/2024 09:00:00\rElapsed: 00:10:00\r\r"
        "Site\tHits\n.hidden\t3";
    // The body separates header lines with CR alone and the last line with LF; every one of them
    // must become CR LF on the wire.
    dialog.SetMessage(message);
    QCOMPARE(dialog.windowTitle(), QString("Send an Email"));
    QCOMPARE(dialog.SendButton()->text(), QString("&Send"));
    dialog.CcEdit()->setText("copy@vexa.test");
    dialog.BccEdit()->setText("hidden@vexa.test");
    // Send returns true once the job has started, and the wait below lets it finish.
    QVERIFY(dialog.Send());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Sending(), kSendWait);
    // On failure the last application error is printed.
    QVERIFY2(dialog.Sent(), w.App.Errors.empty() ? "" : w.App.Errors.back().c_str());

    // To, Cc and Bcc all become RCPT recipients, in that order.
    QCOMPARE(QString::fromStdString(relay.Envelope(1)),
             QString("MAIL alerts@vexa.test\nRCPT boss@vexa.test\nRCPT copy@vexa.test\n"
                     "RCPT hidden@vexa.test\nTLS yes\n"));
    const std::string sent = relay.Message(1);
    QVERIFY(OnlyCrLf(sent));
    // The line beginning with a dot is checked too, so it must arrive exactly as typed.
    QVERIFY(sent.find("\r\nUser: bob [10.0.0.7]\r\nStarted: 05/03/2024 09:00:00\r\n"
                      "Elapsed: 00:10:00\r\n\r\nSite\tHits\r\n.hidden\t3\r\n") !=
            std::string::npos);
    // The Bcc address appears only in the envelope, never in the message text.
    QVERIFY(sent.find("hidden@vexa.test") == std::string::npos);
    const mailtest::TParsedMessage parsed = relay.Parsed(1);
    // The relay's parse of the message finds no defects.
    QCOMPARE(parsed.Defects, 0);
  }

  void AFailedSendKeepsTheMessageAndReportsTheError() {
    TSmtpFixture relay({"--scripted"});
    QVERIFY(relay.Started());
    // The scripted relay refuses MAIL with a temporary 451.
    relay.SetScript(R"({"mail": "451 try again later"})");
    TOptionsWorld w;
    w.UseRelay(relay, false);
    TdlgSmtp dialog(w.App, w.Prompts);
    dialog.SetTimeouts(TestTimeouts());
    dialog.show();
    dialog.ToEdit()->setText("boss@vexa.test");
    dialog.BodyEdit()->setPlainText("Hello");
    QVERIFY(dialog.Send());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Sending(), kSendWait);
    QVERIFY(!dialog.Sent());
    // After a failure the dialog stays open, still holding the message.
    QVERIFY(dialog.isVisible());
    QCOMPARE(w.App.Errors.size(), size_t(1));
    // The error is the relay's text with its code in brackets.
    QCOMPARE(QString::fromStdString(w.App.Errors[0]), QString("try again later[451]"));
    QCOMPARE(dialog.BodyEdit()->toPlainText(), QString("Hello"));

    // An address the relay would refuse is stopped before any connection.
    dialog.ToEdit()->setText("boss@vexa.test; <evil>");
    // An address with an invalid part is refused before any connection, and Send returns false.
    QVERIFY(!dialog.Send());
    QVERIFY(Contains(w.Prompts.Asked,
                     "Error: Send an Email: '<evil>' in \"To:\" is not an "
                     "e-mail address."));
    dialog.ToEdit()->clear();
    // An empty To field is refused as well.
    QVERIFY(!dialog.Send());
    QVERIFY(Contains(w.Prompts.Asked, "Enter at least one address in \"To:\"."));
  }

  void SendMailOpensTheDialogFilledInWhenSmtpIsAskedFor() {
    // SMTP wins whenever it is asked for or no desktop mail program is available.
    QCOMPARE(ChooseMailRoute(true, true), TMailRoute::SmtpDialog);
    QCOMPARE(ChooseMailRoute(false, false), TMailRoute::SmtpDialog);
    QCOMPARE(ChooseMailRoute(false, true), TMailRoute::DesktopMail);

    TSmtpFixture relay;
    QVERIFY(relay.Started());
    TOptionsWorld w;
    w.UseRelay(relay, false);
    w.Emails().SetSmtpOnly(true);
    QString shownTo, shownBody;
    // SendMail blocks in the modal dialog, so this zero-delay timer, queued before the call, runs
    // inside its event loop: it records the fields, shortens the time-outs and clicks Send. With
    // no modal TdlgSmtp active, it does nothing.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TdlgSmtp*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shownTo = dialog->ToEdit()->text();
      shownBody = dialog->BodyEdit()->toPlainText();
      dialog->SetTimeouts(TestTimeouts());
      dialog->SendButton()->click();
    });
    const bool sent =
        SendMail(w.App, w.Prompts, nullptr, "bob@vexa.test", "Internet Activity", "\rUser: bob\r");
    QVERIFY(sent);
    QCOMPARE(shownTo, QString("bob@vexa.test"));
    // The CR breaks show as LF in the editor and go out as CR LF.
    QCOMPARE(shownBody, QString("\nUser: bob\n"));
    QVERIFY(relay.Message(1).find("\r\nUser: bob\r\n") != std::string::npos);
  }

  // Without "Use SMTP for all emails" the message goes to the desktop's mail
  // program (a stand-in xdg-email that records its arguments), body lines
  // as the compose window shows them; a program that fails is an error,
  // not a message sent.
  void SendMailHandsTheMessageToTheDesktopMailProgram() {
    const std::string record = vexatest::MakeTempFolder("xdg") + "/args.txt";
    // The program writes each argument in brackets on its own line and exits with 1 when its third
    // argument, the subject, is "fail".
    vexatest::ScopedFakeProgram program(
        "xdg-email", "printf '[%s]\\n' \"$@\" > '" + record + "'\n[ \"$3\" != fail ] || exit 1");
    TOptionsWorld w;
    w.Emails().SetSmtpOnly(false);
    QVERIFY(SendMail(w.App, w.Prompts, nullptr, "bob@vexa.test", "Internet Activity",
                     "\rUser: bob\rSite: AT&T\r"));
    // In the body, CR breaks arrive as LF and the "&" is passed unchanged.
    QCOMPARE(QString::fromStdString(vexatest::ReadFileText(record)),
             QString("[--utf8]\n[--subject]\n[Internet Activity]\n[--body]\n"
                     "[\nUser: bob\nSite: AT&T\n]\n[bob@vexa.test]\n"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);  // no SMTP dialog

    // The program's exit code of 1 makes SendMail return false.
    QVERIFY(!SendMail(w.App, w.Prompts, nullptr, "bob@vexa.test", "fail", "body"));
  }
};

WIDGET_TEST(MailDialogsTest)
#include "MailDialogsTest.moc"
