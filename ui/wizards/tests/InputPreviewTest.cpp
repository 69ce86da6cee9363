// The input wizard's preview through the real loader module: the first hits
// of a folder named by the engine's tables, the cap on how many are read,
// and a loader's error with its file and line; the completing page shows
// every column of it whole within the wizard's fixed width.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "monitor/LoaderLibraries.h"
#include "platform/Folders.h"
#include "ui/widgets/AdvWizard.h"
#include "ui/widgets/tests/WidgetTests.h"
#include "ui/wizards/InputPreview.h"
#include "ui/wizards/InputWizard.h"
#include "ui/wizards/tests/InputWizardWorld.h"

namespace {

// The loader module beside the test program, loaded once and kept: objects
// of its classes may outlive any one test.
const TLoaderClasses& ShippedLoaders() {
  struct TShipped {
    TAdvRef<TLoaderLibraries> Libraries = AdvNew<TLoaderLibraries>();
    TAdvRef<TLoaderClasses> Registry = AdvNew<TLoaderClasses>();
  };
  static TShipped* shipped = [] {
    auto* made = new TShipped();  // kept until exit on purpose
    std::vector<std::string> problems;
    made->Libraries->LoadFolder(platform::ExecutableFolder() + "/Loaders", problems);
    made->Libraries->RegisterClasses(*made->Registry);
    return made;
  }();
  return *shipped->Registry;
}

std::string SquidLine(int second, const char* user, const char* site) {
  return std::to_string(1286536300 + second) + ".450    120 " + user +
         " TCP_MISS/200 1024 GET http://" + site + "/ - DIRECT/10.0.0.1 text/html\n";
}

}  // namespace

class InputPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheFirstHitsOrTheLoadersError() {
    TInputWizardWorld w;
    const TLoaderClasses& loaders = ShippedLoaders();
    QVERIFY2(loaders.IndexOfName("Squid") >= 0, "loader module not found");
    TAdvRef<TLoader> squid = AdvCreate<TLoader>(loaders.GetByName("Squid"));
    const std::string folder = vexatest::MakeTempFolder("preview") + "/";
    {
      std::ofstream log(folder + "access.log");
      for (int i = 0; i < 50; ++i) log << SquidLine(i, "10.1.1.7", "www.example.com");
    }
    TInputPreview preview = PreviewInput(squid.Get(), folder, "*", true, w.App.Engine(), 30);
    QCOMPARE(preview.Error, std::string());
    QCOMPARE(preview.Rows.size(), size_t(30));
    QCOMPARE(preview.Rows[0].User, std::string("10.1.1.7"));
    QCOMPARE(preview.Rows[0].Site, std::string("www.example.com"));
    QVERIFY(!preview.Rows[0].Time.empty());

    const std::string bad = vexatest::MakeTempFolder("bad") + "/";
    {
      std::ofstream log(bad + "access.log");
      log << SquidLine(0, "10.1.1.7", "www.example.com") << "this is no record at all\n"
          << SquidLine(2, "10.1.1.7", "www.example.com");
    }
    preview = PreviewInput(squid.Get(), bad, "*", true, w.App.Engine(), 30);
    QVERIFY(!preview.Error.empty());
    QVERIFY(preview.Error.find(bad + "access.log, line 2") != std::string::npos);

    preview = PreviewInput(nullptr, bad, "*", true, w.App.Engine(), 30);
    QCOMPARE(preview.Error, std::string("Loader not specified."));
  }

  // Every column is as wide as its text; the time and user lie within the
  // list, the site starts in it, and what a long site leaves of the list
  // (the category too) is reached by scrolling sideways.
  void CompletingPageShowsEveryColumnWhole() {
    TInputWizardWorld w;
    w.App.Engine().LoaderClasses().Add(ShippedLoaders().GetByName("Squid"));
    const std::string folder = vexatest::MakeTempFolder("whole") + "/";
    {
      std::ofstream log(folder + "access.log");
      for (int i = 0; i < 5; ++i)
        log << SquidLine(i, "10.1.1.7", "www.a-rather-long-site-name.example.com");
    }
    TwizInput wizard(nullptr, w.App, w.Prompts);
    wizard.Begin(nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.Wizard()->NextClick();
    wizard.Sheet(TInputPage::Folder)
        ->findChild<QLineEdit*>()
        ->setText(QString::fromStdString(folder));
    for (QComboBox* box : wizard.Sheet(TInputPage::Folder)->findChildren<QComboBox*>())
      if (box->findText("Squid") >= 0) box->setCurrentText("Squid");
    for (int i = 0; i < 3; ++i) wizard.Wizard()->NextClick();
    QCOMPARE(wizard.Wizard()->CurrentPage(), wizard.Sheet(TInputPage::Completing));
    auto* preview = wizard.findChild<QTreeWidget*>("Preview");
    QVERIFY(preview && preview->topLevelItemCount() == 5);
    QApplication::processEvents();
    const QHeaderView* header = preview->header();
    const QFontMetrics metrics(preview->font());
    const int right = preview->viewport()->width();
    for (int column = 0; column < 4; ++column) {
      const QString text = preview->topLevelItem(0)->text(column);
      QVERIFY(!text.isEmpty());
      QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(text), qPrintable(text));
      if (column < 2)
        QVERIFY(header->sectionViewportPosition(column) + header->sectionSize(column) <= right);
    }
    QVERIFY(header->sectionViewportPosition(2) < right / 2);
    QCOMPARE(preview->topLevelItem(0)->text(2), QString("www.a-rather-long-site-name.example.com"));
    QVERIFY(preview->horizontalScrollBar()->maximum() >= header->length() - right);
    QCOMPARE(preview->topLevelItem(0)->toolTip(2), preview->topLevelItem(0)->text(2));
    wizard.reject();
  }
};

WIDGET_TEST(InputPreviewTest)
#include "InputPreviewTest.moc"
