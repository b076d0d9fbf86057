// The notes dialog, driven by keys, and the editing of a document's note
// rows in a real notes table.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "core/windows/poznamky.h"
#include "core/tables.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// Needs no installation: the dialog stands alone, and only the queue of expected dialogs and the
// recorded messages are shared between tests.
class PoznamkyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Modal::reset();
    ui::Messages::startRecording();
  }
  void TearDown() override {
    // Asked before reset() clears the queue. It reports dialogs that opened with no script to
    // answer them.
    EXPECT_TRUE(ui::Modal::unanswered().isEmpty());
    ui::Modal::reset();
    ui::Messages::stopRecording();
  }
  // Shows the dialog as the program does and lets script act on it.
  int run(TPoznamkyDokladu& d, std::function<int(TPoznamkyDokladu&)> script) {
    // Capturing script by reference is valid because ui::Modal::run() below returns only after the
    // dialog has been answered. The static_cast relies on d being the dialog that is shown.
    ui::Modal::expect(QStringLiteral("TPoznamkyDokladu"),
                      [&](QDialog& dlg) {
                        (void)QTest::qWaitForWindowActive(&dlg);
                        return script(static_cast<TPoznamkyDokladu&>(dlg));
                      });
    return ui::Modal::run(d);
  }
};

TEST_F(PoznamkyTest, OpensWithTheCaretAtTheStartAndTheLineCount) {
  TPoznamkyDokladu d;
  // The lines are set before the dialog is shown, and the caret and the count in Label3 are then
  // checked as they stand on opening.
  d.setLines({QStringLiteral("první"), QStringLiteral("druhý")});
  run(d, [](TPoznamkyDokladu& w) {
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Poznámky k dokladu"));
    EXPECT_EQ(w.focusWidget(), w.Memo);
    EXPECT_EQ(w.Memo->textCursor().position(), 0);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("2"));
    return ui::Modal::OwnResult;
  });
}

TEST_F(PoznamkyTest, EnterShowsTheLinesCountedBeforeTheNewLine) {
  TPoznamkyDokladu d;
  run(d, [](TPoznamkyDokladu& w) {
    // The count follows Enter and does not include the line that Enter opens: "abc" and Enter give
    // 1, "def" and Enter give 2. lines() leaves out the empty last line in the same way.
    EXPECT_EQ(w.Label3->text(), QStringLiteral("0"));
    QTest::keyClicks(w.Memo, QStringLiteral("abc"));
    QTest::keyClick(w.Memo, Qt::Key_Return);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("1"));
    QTest::keyClicks(w.Memo, QStringLiteral("def"));
    QTest::keyClick(w.Memo, Qt::Key_Return);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("2"));
    EXPECT_EQ(w.lines(), (QStringList{QStringLiteral("abc"), QStringLiteral("def")}));
    return ui::Modal::OwnResult;
  });
}

TEST_F(PoznamkyTest, TheNoteHoldsAtMost300Characters) {
  TPoznamkyDokladu d;
  run(d, [](TPoznamkyDokladu& w) {
    // 295 characters leave room for five of the next ten, so the text ends in "x12345". Enter
    // counts as a character too and adds nothing at the limit. After one Backspace there is room
    // for the "a" but not for the "b".
    QTest::keyClicks(w.Memo, QString(295, QLatin1Char('x')));
    QTest::keyClicks(w.Memo, QStringLiteral("1234567890"));
    EXPECT_EQ(w.Memo->toPlainText().size(), 300);
    EXPECT_TRUE(w.Memo->toPlainText().endsWith(QLatin1String("x12345")));
    QTest::keyClick(w.Memo, Qt::Key_Return);
    EXPECT_EQ(w.Memo->toPlainText().size(), 300);
    QTest::keyClick(w.Memo, Qt::Key_Backspace);
    QTest::keyClicks(w.Memo, QStringLiteral("ab"));
    EXPECT_TRUE(w.Memo->toPlainText().endsWith(QLatin1String("x1234a")));
    return ui::Modal::OwnResult;
  });
}

TEST_F(PoznamkyTest, KeysAndButtonsCloseTheDialog) {
  {
    // Each way of closing gets a dialog of its own, so no result is carried over from the run
    // before.
    TPoznamkyDokladu d;
    EXPECT_EQ(run(d,
                  [](TPoznamkyDokladu& w) {
                    // Ctrl+End in the memo does not just move the caret: it takes the focus to the
                    // Storno button, where the space bar then presses it.
                    QTest::keyClick(w.Memo, Qt::Key_End, Qt::ControlModifier);
                    EXPECT_EQ(w.focusWidget(), w.StornoButton);
                    QTest::keyClick(w.StornoButton, Qt::Key_Space);
                    return ui::Modal::OwnResult;
                  }),
              ui::mrCancel);
  }
  {
    TPoznamkyDokladu d;
    EXPECT_EQ(run(d,
                  [](TPoznamkyDokladu& w) {
                    QTest::keyClick(w.Memo, Qt::Key_Escape);
                    return ui::Modal::OwnResult;
                  }),
              ui::mrCancel);
  }
  {
    TPoznamkyDokladu d;
    EXPECT_EQ(run(d,
                  [](TPoznamkyDokladu& w) {
                    QTest::mouseClick(w.ZapisButton, Qt::LeftButton);
                    return ui::Modal::OwnResult;
                  }),
              ui::mrOk);
  }
}

TEST(PoznamkyLines, LongParagraphsAreBrokenIntoStoredLines) {
  const QString words = QString(70, QLatin1Char('a')) + QStringLiteral(" bbbbbbbbbb");
  const QString solid(80, QLatin1Char('c'));
  // An empty text gives no lines, and a line break at the end adds none, but an empty line in the
  // middle is kept. 70 letters, a blank and 10 letters are broken at the blank, which is dropped.
  // 80 letters without a blank are cut hard after 75, leaving 5.
  const struct {
    QString text;
    QStringList lines;
  } cases[] = {
      {QString(), {}},
      {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("a\n"), {QStringLiteral("a")}},
      {QStringLiteral("a\n\nb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {words, {QString(70, QLatin1Char('a')), QStringLiteral("bbbbbbbbbb")}},
      {solid, {QString(75, QLatin1Char('c')), QString(5, QLatin1Char('c'))}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TPoznamkyDokladu::breakLines(c.text), c.lines) << c.text.toStdString();
    // The limit is checked against the class's own constant as well, so that no piece is longer
    // than a stored line.
    for (const QString& l : TPoznamkyDokladu::breakLines(c.text))
      EXPECT_LE(l.size(), TPoznamkyDokladu::kDelkaRadku);
  }
}

// ---- the note rows of a document

class PoznamkyTableTest : public PoznamkyTest {
 protected:
  // Builds a new database with just the notes table and fills it with the notes of two documents.
  void SetUp() override {
    PoznamkyTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    db::ConnectionSpec spec;
    spec.folder = dir.path();
    // The folder is new and empty, so the tables have to be created and not merely opened.
    spec.schema = db::ConnectionSpec::Schema::Create;
    ASSERT_TRUE(database.open(spec)) << database.lastError().toStdString();
    for (const auto& def : CoreDocumentTables())
      if (def.key == QLatin1String("POZ")) {
        ASSERT_TRUE(database.declare(def));
      }
    poz = std::make_unique<db::Table>(database, QStringLiteral("POZ"));
    ASSERT_TRUE(poz->open());
    // A row of D2 is put between those of D1. The notes of D1 are therefore not neighbours in the
    // order of entry and have to be found through the document's code.
    add("D1", "jedna");
    add("D2", "cizí");
    add("D1", "dvě");
    add("D1", "tři");
    // Closed again, so that EditPoznamkyDokladu() has to open the table itself; one test below
    // opens it beforehand on purpose.
    poz->close();
  }
  void add(const char* dok, const char* tex) {
    poz->append();
    (*poz)["POZ_DOK"] = QString::fromUtf8(dok);
    (*poz)["POZ_TEX"] = QString::fromUtf8(tex);
    ASSERT_TRUE(poz->post());
  }
  // The rows of the table in index order as "DOK:TEX".
  QStringList rows() {
    // A table object of its own, so reading the rows does not move or open poz, whose state the
    // tests check.
    db::Table t(database, QStringLiteral("POZ"));
    t.open();
    t.setIndex(QStringLiteral("DO1"));
    QStringList out;
    for (t.first(); !t.eof(); t.next())
      out << t["POZ_DOK"].asString() + QLatin1Char(':') + t["POZ_TEX"].asString();
    return out;
  }
  // Answers the dialog: checks the loaded lines, types new text, closes.
  void answer(QStringList expectLoaded, QString typed, bool ok) {
    // Copies its arguments, because the script runs long after answer() has returned.
    ui::Modal::expect(QStringLiteral("TPoznamkyDokladu"), [=](QDialog& dlg) {
      auto& w = static_cast<TPoznamkyDokladu&>(dlg);
      (void)QTest::qWaitForWindowActive(&w);
      EXPECT_EQ(w.lines(), expectLoaded);
      w.Memo->selectAll();
      QTest::keyClick(w.Memo, Qt::Key_Delete);
      // The text is typed line by line with a real Enter between the parts: "a\nb\nc" becomes a,
      // Enter, b, Enter, c. The first part has no Enter before it.
      const QStringList parts = typed.split(QLatin1Char('\n'));
      for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) QTest::keyClick(w.Memo, Qt::Key_Return);
        QTest::keyClicks(w.Memo, parts.at(i));
      }
      QTest::mouseClick(ok ? w.ZapisButton : w.StornoButton, Qt::LeftButton);
      return ui::Modal::OwnResult;
    });
  }

  // The order of the members matters: they are destroyed from the last to the first, so the table
  // goes before its database, and the database before the folder it lives in.
  QTemporaryDir dir;
  db::Database database;
  std::unique_ptr<db::Table> poz;
};

TEST_F(PoznamkyTableTest, ShorterNotesKeepTheirRowsEmptied) {
  // The blanks in " D1 " are ignored when the document is looked up. One new line meets three
  // stored rows: the first takes the text, and the other two stay as empty rows and are not
  // deleted.
  answer({QStringLiteral("jedna"), QString::fromUtf8("dvě"), QString::fromUtf8("tři")},
         QStringLiteral("nova"), true);
  EXPECT_TRUE(EditPoznamkyDokladu(*poz, QStringLiteral(" D1 ")));
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("D1:nova"), QStringLiteral("D1:"),
                                 QStringLiteral("D1:"), QString::fromUtf8("D2:cizí")}));
  EXPECT_FALSE(poz->active());  // borrowed: closed again
}

TEST_F(PoznamkyTableTest, LongerNotesAppendRows) {
  // D2 has a single row. It takes the "a", and new rows are appended for "b" and "c".
  answer({QString::fromUtf8("cizí")}, QStringLiteral("a\nb\nc"), true);
  EXPECT_TRUE(EditPoznamkyDokladu(*poz, QStringLiteral("D2")));
  EXPECT_EQ(rows(), (QStringList{QStringLiteral("D1:jedna"), QString::fromUtf8("D1:dvě"),
                                 QString::fromUtf8("D1:tři"), QStringLiteral("D2:a"),
                                 QStringLiteral("D2:b"), QStringLiteral("D2:c")}));
}

TEST_F(PoznamkyTableTest, NewDocumentGetsItsFirstNotes) {
  // 70 letters, a blank and "konec" make 76 characters, one more than a stored line holds, so the
  // note is broken at the blank into two rows.
  const QString longLine = QString(70, QLatin1Char('x')) + QStringLiteral(" konec");
  answer({}, longLine, true);
  EXPECT_TRUE(EditPoznamkyDokladu(*poz, QStringLiteral("D3")));
  const QStringList r = rows();
  // Four rows from SetUp() and two new ones. D3 comes last in the index, so its rows stand at 4
  // and 5.
  ASSERT_EQ(r.size(), 6);
  EXPECT_EQ(r.at(4), QStringLiteral("D3:") + QString(70, QLatin1Char('x')));
  EXPECT_EQ(r.at(5), QStringLiteral("D3:konec"));  // nothing cut at the field's capacity
}

TEST_F(PoznamkyTableTest, CancelStoresNothing) {
  // Taken before the dialog is opened, so the rows can be compared in full with those left after
  // the cancel.
  const QStringList before = rows();
  answer({QStringLiteral("jedna"), QString::fromUtf8("dvě"), QString::fromUtf8("tři")},
         QStringLiteral("zahodit"), false);
  EXPECT_FALSE(EditPoznamkyDokladu(*poz, QStringLiteral("D1")));
  EXPECT_EQ(rows(), before);
}

TEST_F(PoznamkyTableTest, AnOpenTableIsLeftWhereItStood) {
  // The table is opened and placed on the first row of D1 while the notes of D2 are edited. The
  // call has to search and write elsewhere and then bring the caller back to the row it stood on.
  ASSERT_TRUE(poz->open());
  poz->setIndex(QStringLiteral("DO1"));
  poz->first();
  const QString standing = poz->field(QStringLiteral("POZ_TEX")).asString();
  ASSERT_EQ(standing, QStringLiteral("jedna"));
  answer({QString::fromUtf8("cizí")}, QStringLiteral("x"), true);
  EXPECT_TRUE(EditPoznamkyDokladu(*poz, QStringLiteral("D2")));
  EXPECT_TRUE(poz->active());
  EXPECT_EQ(poz->field(QStringLiteral("POZ_TEX")).asString(), standing);
}


// Another station changed a line of the note while this one typed it: the
// lines are stored together or not at all, and the window opens again on
// the lines as stored.
TEST_F(PoznamkyTableTest, LinesChangedByAnotherStationAreShownAgainAsStored) {
  // A second connection to the same folder plays the other station. It opens the tables that
  // SetUp() has created and therefore does not ask for their creation.
  db::Database other;
  db::ConnectionSpec spec;
  spec.folder = dir.path();
  ASSERT_TRUE(other.open(spec)) << other.lastError().toStdString();
  for (const auto& def : CoreDocumentTables())
    if (def.key == QLatin1String("POZ")) {
      ASSERT_TRUE(other.declare(def));
    }
  // This first script runs once the dialog has loaded its lines, so the change it makes through
  // the other connection comes too late for the dialog to know of it.
  ui::Modal::expect(QStringLiteral("TPoznamkyDokladu"), [&](QDialog& dlg) {
    auto& w = static_cast<TPoznamkyDokladu&>(dlg);
    db::Table t(other, QStringLiteral("POZ"));
    EXPECT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    // findKey() goes to the first row of D1, and the loop then steps on to "dvě", or to the end of
    // the table if it is not there.
    for (t.findKey({"D1"}); !t.eof() && t["POZ_TEX"].asString() != QStringLiteral("dvě");) t.next();
    t.edit();
    t["POZ_TEX"] = QStringLiteral("DVĚ");
    EXPECT_TRUE(t.post()) << t.lastError().toStdString();
    // These two lines are refused as a whole. Not even "nova" may be stored, although its row was
    // not the one the other station changed.
    w.Memo->selectAll();
    QTest::keyClicks(w.Memo, QStringLiteral("nova"));
    QTest::keyClick(w.Memo, Qt::Key_Return);
    QTest::keyClicks(w.Memo, QStringLiteral("druha"));
    QTest::mouseClick(w.ZapisButton, Qt::LeftButton);
    return ui::Modal::OwnResult;
  });
  // The second answer is queued in advance, since one call of EditPoznamkyDokladu() opens both
  // dialogs. It expects the stored lines with the other station's "DVĚ", then types four lines:
  // three go into the existing rows and the fourth is appended.
  answer({"jedna", "DVĚ", "tři"}, "jedna\nDVE\ntri\nctyri", true);
  EXPECT_TRUE(EditPoznamkyDokladu(*poz, QStringLiteral("D1")));
  // The message appears once, for the refused save; the second save goes through without one.
  EXPECT_EQ(ui::Messages::texts(), QStringList{ui::changedElsewhereText()});
  EXPECT_EQ(rows(), (QStringList{"D1:jedna", "D1:DVE", "D1:tri", "D1:ctyri", "D2:cizí"}));
}

}  // namespace
