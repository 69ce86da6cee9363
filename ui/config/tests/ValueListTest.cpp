// The value list editor: its rules without a window (add, refuse, edit in
// place, delete, copy and paste), then the frame on the offscreen platform
// with its keys, its row menu, the "New" dialog and the "Values" dialog.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "testing/ScriptedPrompts.h"
#include "ui/config/EditDialog.h"
#include "ui/config/ValueListEdit.h"
#include "ui/config/ValueListRules.h"
#include "ui/widgets/ZuzView.h"
#include "ui/widgets/tests/WidgetTests.h"

namespace {

using TValues = std::vector<std::string>;

QString Joined(const TValues& values) {
  std::string out;
  for (const std::string& value : values) out += value + "|";
  return QString::fromStdString(out);
}

// The frame shown in a window of its own, focused, with answers for the
// "New" dialog taken from a queue instead of a modal run.
struct TFrame {
  TFrame() : Edit(Prompts) {
    Edit.AskValue = [this](const std::string& initial) -> std::optional<std::string> {
      Initials.push_back(initial);
      if (Answers.empty()) return std::nullopt;
      std::string answer = Answers.front();
      Answers.erase(Answers.begin());
      return answer;
    };
    Edit.resize(300, 240);
    Edit.show();
    Edit.activateWindow();
    Edit.View()->setFocus();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Edit.View(), Qt::Key(key), modifiers);
  }

  TScriptedPrompts Prompts;
  TfmeEdit Edit;
  TValues Answers;
  TValues Initials;
};

}  // namespace

class ValueListTest : public QObject {
  Q_OBJECT

 private slots:
  void AddsTrimmedValuesAndRefusesEmptyOrPresentOnes() {
    TScriptedPrompts prompts;
    TValueList list(prompts);
    list.SetValues({"poker"});
    QCOMPARE(list.Add("  dice "), 1);
    QCOMPARE(Joined(list.Values()), QString("poker|dice|"));
    for (const char* refused : {"abc", "", "   ", "POKER"}) {
      if (std::string(refused) == "abc") QCOMPARE(list.Add("abc"), 2);
      const int before = list.Count();
      QCOMPARE(list.Add(refused), -1);
      QCOMPARE(list.Count(), before);
      QCOMPARE(prompts.Asked.back(), "Inform: Information: '" + std::string(refused) +
                                         "' is not valid or it already exists.");
    }
    QCOMPARE(list.ColumnCaption(), std::string("Total: 3"));
    std::vector<std::string> many(1234, "x");
    for (size_t i = 0; i < many.size(); ++i) many[i] += std::to_string(i);
    list.SetValues(many);
    QCOMPARE(list.ColumnCaption(), std::string("Total: 1,234"));
  }

  // Editing replaces the one value and nothing else: not the other selected
  // rows, not an equal-looking value elsewhere (values handed in are kept
  // as they are, duplicates too).
  void EditChangesOnlyTheEditedValue() {
    TScriptedPrompts prompts;
    TValueList list(prompts);
    list.SetValues({"Casino", "bet", "casino", "odds"});
    QCOMPARE(list.Edit(2, "roulette"), 2);
    QCOMPARE(Joined(list.Values()), QString("Casino|bet|roulette|odds|"));
    // A change of case of the value itself is no duplicate.
    QCOMPARE(list.Edit(1, "BET"), 1);
    QCOMPARE(Joined(list.Values()), QString("Casino|BET|roulette|odds|"));
    // Another value's text is refused; the list stays.
    QCOMPARE(list.Edit(3, "casino"), -1);
    QCOMPARE(prompts.Asked.back(),
             std::string("Inform: Information: 'casino' is not valid or it already exists."));
    QCOMPARE(list.Edit(3, " "), -1);
    QCOMPARE(Joined(list.Values()), QString("Casino|BET|roulette|odds|"));
    // In a sorted list the value moves to its place.
    list.SetOrder(+1);
    QCOMPARE(Joined(list.Values()), QString("BET|Casino|odds|roulette|"));
    QCOMPARE(list.Edit(0, "zebra"), 3);
    QCOMPARE(Joined(list.Values()), QString("Casino|odds|roulette|zebra|"));
    list.SetOrder(-1);
    QCOMPARE(Joined(list.Values()), QString("zebra|roulette|odds|Casino|"));
  }

  void DeletesManyAndCopiesInListOrder() {
    TScriptedPrompts prompts;
    TValueList list(prompts);
    list.SetValues({"a", "b", "c", "d", "e"});
    QCOMPARE(list.CopyText({3, 1, 3}), std::string("b\nd\n"));
    QCOMPARE(list.CopyText({}), std::string("a\nb\nc\nd\ne\n"));
    list.Delete({4, 0, 2, 2, 9});
    QCOMPARE(Joined(list.Values()), QString("b|d|"));
    list.Delete({});
    QCOMPARE(list.Count(), 2);
  }

  void PastesPiecesAndStopsAtTheFirstPresentOne() {
    TScriptedPrompts prompts;
    TValueList list(prompts);
    list.SetValues({"poker"});
    QCOMPARE(list.Paste("dice\r\n\r\n  cards ;\t,chips,\n"), 3);
    QCOMPARE(Joined(list.Values()), QString("poker|dice|cards|chips|"));
    QVERIFY(prompts.Asked.empty());
    // "bingo" goes in; "Dice" is present: the paste stops there.
    QCOMPARE(list.Paste("bingo\nDice\nlotto\n"), 4);
    QCOMPARE(Joined(list.Values()), QString("poker|dice|cards|chips|bingo|"));
    QCOMPARE(prompts.Asked.back(),
             std::string("Error: Information: Item already exists in list (Dice)"));
    // A piece twice in the clipboard is present by the time it comes again.
    QCOMPARE(list.Paste("keno;keno;slots"), 5);
    QCOMPARE(Joined(list.Values()), QString("poker|dice|cards|chips|bingo|keno|"));
    // Only the first 501 pieces are taken.
    TValueList big(prompts);
    std::string text;
    for (int i = 0; i < 600; ++i) text += "v" + std::to_string(i) + ",";
    big.Paste(text);
    QCOMPARE(big.Count(), TValueList::kPasteLimit);
    QCOMPARE(big.Values().back(), std::string("v500"));
  }

  void NewDialogEnablesOkOnlyWithText() {
    TdlgAdd dialog;
    QCOMPARE(dialog.windowTitle(), QString("New"));
    QVERIFY(!dialog.OkButton()->isEnabled());
    dialog.ValueEdit()->setText("  ");
    QVERIFY(!dialog.OkButton()->isEnabled());
    dialog.ValueEdit()->setText("casino");
    QVERIFY(dialog.OkButton()->isEnabled());
    dialog.SetValue("");
    QVERIFY(!dialog.OkButton()->isEnabled());
  }

  void KeysAddEditDeleteCopyAndPaste() {
    TFrame f;
    f.Edit.SetCaption("Keywords");
    f.Edit.SetValues({"poker", "dice"});
    QCOMPARE(f.Edit.View()->Columns().Column(0)->Header, std::string("Keywords"));
    QCOMPARE(f.Edit.View()->Columns().Column(0)->Footer, std::string("Total: 2"));

    f.Answers = {"cards"};
    f.Key(Qt::Key_Insert);
    QCOMPARE(Joined(f.Edit.Values()), QString("poker|dice|cards|"));
    QCOMPARE(f.Edit.View()->Focused(), 2);
    QCOMPARE(f.Edit.View()->Columns().Column(0)->Footer, std::string("Total: 3"));

    f.Answers = {"chips"};
    f.Key(Qt::Key_F2);
    QCOMPARE(f.Initials.back(), std::string("cards"));
    QCOMPARE(Joined(f.Edit.Values()), QString("poker|dice|chips|"));

    f.Edit.View()->Focus(0);
    f.Edit.View()->Select(0);
    f.Edit.View()->Select(2);
    f.Key(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("poker\nchips\n"));
    f.Key(Qt::Key_Delete);
    QCOMPARE(Joined(f.Edit.Values()), QString("dice|"));

    QGuiApplication::clipboard()->setText("bingo, keno\n");
    f.Key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Joined(f.Edit.Values()), QString("dice|bingo|keno|"));
    QVERIFY(f.Prompts.Asked.empty());
  }

  void RowMenuOffersEditAndDeleteOnlyOnAFocusedRow() {
    TFrame f;
    f.Edit.SetValues({});
    QVERIFY(f.Edit.AddAction()->isEnabled());
    QVERIFY(!f.Edit.EditAction()->isEnabled());
    QVERIFY(!f.Edit.DeleteAction()->isEnabled());
    f.Edit.SetValues({"poker", "dice"});
    QTest::mouseClick(f.Edit.View()->viewport(), Qt::LeftButton, {},
                      f.Edit.View()->RowRect(1).center());
    QCOMPARE(f.Edit.View()->Focused(), 1);
    QVERIFY(f.Edit.EditAction()->isEnabled());
    // The menu holds the five commands; Delete from it removes the row.
    QStringList texts;
    for (QAction* action : f.Edit.RowMenu()->actions())
      if (!action->isSeparator()) texts << action->text();
    QCOMPARE(texts, QStringList({"Add", "Edit", "Delete", "Copy", "Paste"}));
    f.Edit.DeleteAction()->trigger();
    QCOMPARE(Joined(f.Edit.Values()), QString("poker|"));
    // A double-click edits the row under the mouse.
    f.Answers = {"roulette"};
    QTest::mouseDClick(f.Edit.View()->viewport(), Qt::LeftButton, {},
                       f.Edit.View()->RowRect(0).center());
    QCOMPARE(Joined(f.Edit.Values()), QString("roulette|"));
  }

  // Insert opens the real "New" dialog; a value already present is refused
  // with its message and the list stays as it was.
  void InsertRunsTheNewDialogAndRefusesADuplicate() {
    TScriptedPrompts prompts;
    TfmeEdit edit(prompts);
    edit.SetValues({"abc"});
    edit.show();
    edit.View()->setFocus();
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TdlgAdd*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = true;
      QCOMPARE(dialog->windowTitle(), QString("New"));
      QTest::keyClicks(dialog->ValueEdit(), "abc");
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::keyClick(edit.View(), Qt::Key_Insert);
    QVERIFY(seen);
    QCOMPARE(Joined(edit.Values()), QString("abc|"));
    QCOMPARE(prompts.Asked.back(),
             std::string("Inform: Information: 'abc' is not valid or it already exists."));
  }

  void ValuesDialogTakesEnterForOkAndEscapeForCancel() {
    TScriptedPrompts prompts;
    const struct {
      Qt::Key Key;
      bool Confirmed;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
    for (const auto& c : cases) {
      TdlgEdit dialog(prompts);
      QCOMPARE(dialog.windowTitle(), QString("Values"));
      dialog.SetHeader("Keywords");
      dialog.Editor()->SetValues({"poker", "dice"});
      QCOMPARE(dialog.Editor()->View()->Columns().Column(0)->Header, std::string("Keywords"));
      // Pressed in the list, where the focus is; a dialog the key left open
      // is closed, so that the case fails instead of hanging.
      bool leftOpen = false;
      QTimer::singleShot(0, &dialog, [&] {
        dialog.Editor()->View()->setFocus();
        QTest::keyClick(dialog.Editor()->View(), c.Key);
      });
      QTimer::singleShot(5000, &dialog, [&] {
        leftOpen = true;
        dialog.reject();
      });
      QCOMPARE(dialog.Execute(), c.Confirmed);
      QVERIFY(!leftOpen);
      QCOMPARE(Joined(dialog.Editor()->Values()), QString("poker|dice|"));
    }
    QVERIFY(prompts.Asked.empty());
  }
};

WIDGET_TEST(ValueListTest)
#include "ValueListTest.moc"
