// The profile editor and the quick profile dialog bound to their rules: OK
// stays open with the rule's message, or writes the profile back; the
// quick profile's description follows what is typed.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

#include "ui/config/ProfileDialogs.h"
#include "ui/config/ValueListEdit.h"
#include "ui/config/tests/ConfigWorld.h"
#include "ui/widgets/HTMLLabel.h"
#include "ui/widgets/tests/WidgetTests.h"

class ProfileDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // A second profile, "Games", is added so that the rename below collides with it.
  void ProfileEditorKeepsItsDialogOpenUntilTheFieldsAreSound() {
    TConfigWorld w;
    TProfile* news = w.AddProfile("News", {"bbc"});
    w.AddProfile("Games");
    TdlgProfile dialog(w.Profiles(), w.Prompts);
    dialog.SetProfile(*news);
    QCOMPARE(dialog.NameEdit()->text(), QString("News"));
    QCOMPARE(dialog.Includes()->Values(), std::vector<std::string>{"bbc"});

    // "games" differs from "Games" only by case, yet OK refuses it, so the name check ignores
    // case. The dialog stays open (the result stays Rejected) and the profile keeps its old name.
    dialog.NameEdit()->setText("games");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(w.Prompts.Asked.back(),
             std::string("Inform: Profile: A profile with that name already exists."));
    QCOMPARE(news->Name(), std::string("News"));

    dialog.NameEdit()->setText("World News");
    // Line breaks in the description are stored as spaces. The pasted excludes skip the blank line
    // and trim " weather ", so two values remain.
    dialog.DescriptionEdit()->setPlainText("Daily\nworld\nnews");
    dialog.Excludes()->List().Paste("sport\n\n  weather \n");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(news->Name(), std::string("World News"));
    QCOMPARE(news->Description(), std::string("Daily world news"));
    QCOMPARE(news->Excludes().Count(), 2);
    QCOMPARE(news->Excludes().GetItem(1), std::string("weather"));
  }

  void QuickProfileDescribesAndFilesTheKeyword() {
    TConfigWorld w;
    w.AddProfile("News", {"bbc"});
    // Of the three texts handed in, the keyword box holds two and selects "casino".
    TdlgQuickProfile dialog(w.Profiles(), w.Prompts, {"", "casino", "www.casino.com"});
    QCOMPARE(dialog.KeywordBox()->count(), 2);
    QCOMPARE(dialog.KeywordBox()->currentText(), QString("casino"));
    QCOMPARE(dialog.ProfileBox()->count(), 1);
    QVERIFY(dialog.DescriptionLabel()->Caption().find("simply type it") != std::string::npos);
    // A name that matches no listed profile makes the label say a new profile will be made.
    dialog.ProfileBox()->setEditText("Gaming");
    QVERIFY(dialog.DescriptionLabel()->Caption().find("is a new profile") != std::string::npos);
    dialog.ExcludeButton()->setChecked(true);
    QVERIFY(dialog.DescriptionLabel()->Caption().rfind("<b>Exclude keyword from:</b>", 0) == 0);
    // Exclude changes the label's heading, and Include is set again so that the keyword is filed
    // as included.
    dialog.IncludeButton()->setChecked(true);

    // One Yes answer is queued for the question that OK asks. The empty Unanswered list later
    // proves that the question was asked and used the answer.
    w.Prompts.Answers = {TPrompts::TAnswer::Yes};
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(std::string(w.Profiles().Classify("www.casino.com")), std::string("Gaming"));
    QVERIFY(w.Prompts.Unanswered.empty());
  }
};

WIDGET_TEST(ProfileDialogsTest)
#include "ProfileDialogsTest.moc"
