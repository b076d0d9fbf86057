// The data-aware edit and the date edits, bound to a small dataset.
#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <cmath>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "controlstest.h"
#include "fakedataset.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/form.h"

namespace {

using db::FieldType;
// Works the data-aware and date edits with simulated keys and clicks, and checks the focus, the
// recorded messages and the record behind the edit. The usual order is to bind a field, put the
// dataset into edit state, show the window, retype the text and leave with Tab. Leaving is the
// moment when text is checked, completed and written; a refusal keeps the focus and leaves the
// record unwritten. Completed dates and times can be foretold because the base fixture fixes the
// clock at 14.12.2026 14:05:33. The spaces around this text are part of the expected message.
const QString kError = QString::fromUtf8(" Chybný formát dat ");

// Two edits in one window, so that leaving the first has somewhere to go. The first row has a
// price, date and count to show; the second has an empty date, for tests that move the record.
class DbEditTest : public ControlsTest {
 protected:
  // Row values follow the order of the field definitions; CAS comes last and gets none. The edits
  // are added in the order Tab visits them, so Tab in edit leads to next.
  void SetUp() override {
    ControlsTest::SetUp();
    ds.addRow({QStringLiteral("A1"), 1234.5, QDate(2026, 12, 1), 3, QString()});
    ds.addRow({QStringLiteral("B2"), 2.0, QDate(), 0, QString()});
    ds.open();
    edit = w.add<TDBEditLumeta>();
    next = w.add<TEditLumeta>();
  }
  void bind(const char* field) { edit->setDataField(&ds, QString::fromLatin1(field)); }
  // Focus changes what the edit shows and starts the cycle that ends in a check, so tests bind the
  // field before calling this.
  void start() {
    w.showWith(edit);
    ASSERT_TRUE(edit->hasFocus());
  }
  // Reads the current record, including changes not yet posted; ds.stored reads what a post has
  // put away.
  QVariant value(const char* field) { return ds.value(ds.fieldIndex(QString::fromLatin1(field))); }
  // Clears and types through key events rather than setText, so the edit sees the change as it
  // would see a user's.
  void retype(const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }

  // Declared before the window, so it is destroyed after it and the edits bound to it do not
  // outlive their dataset.
  FakeDataset ds{{fieldDef(QStringLiteral("KOD"), FieldType::Text, 6),
                  fieldDef(QStringLiteral("CENA"), FieldType::Float, 0, QStringLiteral("#,##0.00")),
                  fieldDef(QStringLiteral("DATUM"), FieldType::Date),
                  fieldDef(QStringLiteral("POCET"), FieldType::Integer),
                  fieldDef(QStringLiteral("TEXT"), FieldType::Text, 20),
                  fieldDef(QStringLiteral("CAS"), FieldType::Time)}};
  KeyWindow w;
  TDBEditLumeta* edit = nullptr;
  TEditLumeta* next = nullptr;
};

// Without focus the field's format applies, so 1234.5 shows as "1 234,50"; with focus the plain
// form for typing appears, "1234,5". A move of the record while the edit has focus keeps the plain
// form, 2.0 giving "2". An edit with no dataset is empty and read-only.
TEST_F(DbEditTest, ShowsTheFieldAsDisplayedAndAsTyped) {
  bind("CENA");
  EXPECT_EQ(edit->text(), QStringLiteral("1 234,50"));
  start();
  EXPECT_EQ(edit->text(), QStringLiteral("1234,5"));
  ds.next();
  EXPECT_EQ(edit->text(), QStringLiteral("2"));
  edit->setDataField(nullptr, QString());
  EXPECT_EQ(edit->text(), QString());
  EXPECT_TRUE(edit->isReadOnly());
}

TEST_F(DbEditTest, LeavingWritesTheTextIntoTheRecord) {
  bind("KOD");
  ds.edit();
  start();
  QSignalSpy exited(edit, &controls::FlowLineEdit::exited);
  // Eight characters for a field of six: the last two are not taken while typing, so nothing has
  // to be cut or refused on leaving.
  retype(QStringLiteral("XYZ12345"));
  EXPECT_EQ(edit->text(), QStringLiteral("XYZ123"));  // the field's capacity
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(value("KOD").toString(), QStringLiteral("XYZ123"));
  EXPECT_EQ(exited.count(), 1);
  EXPECT_TRUE(messages().isEmpty());
}

// A text field takes its capacity and not a character more, in the
// data-aware edit and in a plain line edit bound to the field; a tighter
// limit of the window stays when the record moves; a number field has no
// limit of characters.
TEST_F(DbEditTest, TextStopsAtTheFieldsCapacity) {
  struct Case {
    const char* name;
    const char* field;
    int ownLimit;  // 0: none
    QString typed, shown;
  };
  const QString dvacet = QStringLiteral("DL-2026-881/ABCDEFGH");  // 20 characters
  // The second case types 21 characters and loses the last. The third keeps 8 of 20, since the
  // smaller of the two limits counts. The 23 digits are more than a text field here could hold and
  // must all stay visible.
  const Case cases[] = {
      {"at the capacity", "TEXT", 0, dvacet, dvacet},
      {"one beyond", "TEXT", 0, dvacet + QLatin1Char('9'), dvacet},
      {"the window's tighter limit", "TEXT", 8, dvacet, dvacet.left(8)},
      {"a number field", "CENA", 0, QStringLiteral("12345678901234567890123"),
       QStringLiteral("12345678901234567890123")},
  };
  for (const Case& c : cases) {
    for (bool plain : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (plain ? ", plain line edit" : ", data-aware edit"));
      KeyWindow okno;
      QLineEdit* e = nullptr;
      if (plain) {
        e = okno.add<QLineEdit>();
        ui::FieldLink::bind(e, ds, QString::fromLatin1(c.field));
      } else {
        auto* d = okno.add<TDBEditLumeta>();
        d->setDataField(&ds, QString::fromLatin1(c.field));
        e = d;
      }
      okno.add<TEditLumeta>();
      // Set after binding, so the record move below could overwrite it with the field's 20 if the
      // edit took its limit anew.
      if (c.ownLimit) e->setMaxLength(c.ownLimit);
      // Going to the first row first makes the next step a real move in every round; the round
      // before left the dataset on the second row.
      ds.first();
      ds.next();  // the record moves: the edit shows the field anew
      ds.edit();
      okno.showWith(e);
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Backspace);
      QTest::keyClicks(e, c.typed);
      EXPECT_EQ(e->text(), c.shown);
      QTest::keyClick(e, Qt::Key_Tab);
      // For the number field only the visible text matters here; whether such a number is taken is
      // not checked.
      if (QString::fromLatin1(c.field) == QLatin1String("TEXT")) {
        EXPECT_EQ(value("TEXT").toString(), c.shown);
      }
      // Drops this round's change, so the next round starts from the stored rows again.
      ds.cancel();
    }
  }
}

// The dataset is in edit state, so a write would be possible; the count of 0 shows that leaving
// compares the text first.
TEST_F(DbEditTest, UnchangedTextIsNotWritten) {
  bind("KOD");
  ds.edit();
  start();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(ds.writes, 0);
}

TEST_F(DbEditTest, RefusalKeepsTheFocusAndIsSilentWithoutErrorText) {
  bind("KOD");
  ds.edit();
  QStringList seen;
  // The handler gets text and verdict by reference. Collecting the texts shows that one attempt to
  // leave asks it once, with what was typed.
  edit->setOnValid([&](TDBEditLumeta*, QString& text, bool& valid) {
    seen << text;
    valid = text == QLatin1String("OK");
  });
  start();
  QSignalSpy exited(edit, &controls::FlowLineEdit::exited);
  retype(QStringLiteral("ZZ"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(seen, QStringList{QStringLiteral("ZZ")});
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(ds.writes, 0);
  EXPECT_EQ(exited.count(), 0);

  // The same refusal now has something to say. The click goes to the other edit, so this also
  // shows that focus taken by the mouse comes back.
  edit->setErrorString(QStringLiteral("Neznámý kód"));
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Neznámý kód")});

  int errors = 0;
  // With an error handler set, the error text is no longer shown by the edit: the message count
  // below stays at 1. The handler runs when the focus is already back, so it may work with the
  // field.
  edit->setOnError([&](TDBEditLumeta* sender) {
    EXPECT_EQ(sender, edit);
    EXPECT_TRUE(sender->hasFocus());
    ++errors;
  });
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(messages().size(), 1);  // the handler spoke instead

  retype(QStringLiteral("OK"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(value("KOD").toString(), QStringLiteral("OK"));
  EXPECT_EQ(exited.count(), 1);
}

// What the handler leaves in text is what gets written and shown: "77" becomes "K77" in both the
// record and the edit.
TEST_F(DbEditTest, TheWindowsHandlerMayReplaceTheText) {
  bind("KOD");
  ds.edit();
  edit->setOnValid([](TDBEditLumeta*, QString& text, bool&) { text = QStringLiteral("K") + text; });
  start();
  retype(QStringLiteral("77"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(value("KOD").toString(), QStringLiteral("K77"));
  EXPECT_EQ(edit->text(), QStringLiteral("K77"));
}

TEST_F(DbEditTest, DateTextIsCompletedFromToday) {
  bind("DATUM");
  edit->setEditType(TZqEditType::zetDate);
  ds.edit();
  QString handed;
  // The handler sees the completed date but not yet its final form: "5" arrives as "5.12.2026",
  // with month and year from the clock, and the edit shows "05.12.2026" once the field is written.
  edit->setOnValid([&](TDBEditLumeta*, QString& text, bool&) { handed = text; });
  start();
  retype(QStringLiteral("5"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(handed, QStringLiteral("5.12.2026"));
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(value("DATUM").toDate(), QDate(2026, 12, 5));
  EXPECT_EQ(edit->text(), QStringLiteral("05.12.2026"));
}

// A date that cannot be completed keeps the focus and the typed text and
// says why, once; the field is not written.
TEST_F(DbEditTest, DateThatCannotBeCompletedKeepsTheFocusAndSaysWhy) {
  bind("DATUM");
  edit->setEditType(TZqEditType::zetDate);
  ds.edit();
  start();
  retype(QStringLiteral("5..3"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), QStringLiteral("5..3"));
  EXPECT_EQ(messages(), QStringList{kError + QString::fromUtf8("\n„5..3“ není platné datum")});
  // The date of the first row, unchanged by the refused text.
  EXPECT_EQ(value("DATUM").toDate(), QDate(2026, 12, 1));
}

TEST_F(DbEditTest, TimeCompletesWithTheCurrentOrTheStoredMoment) {
  bind("TEXT");
  edit->setEditType(TZqEditType::zetTime);
  ds.edit();
  start();
  // Only the hour is typed; minutes and seconds come from the fixed clock, 14:05:33, giving
  // "8:05:33". In a text field the hour stays without a leading zero.
  retype(QStringLiteral("8"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(value("TEXT").toString(), QStringLiteral("8:05:33"));

  // zdtUser: the moment the control was made, whatever the clock says now.
  text::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 10, 11)));
  // The clock now ends in 11 seconds, but the control was made in SetUp at 33, so "7:15" must
  // become "7:15:33".
  edit->setDateTimeType(TZqDateTimeType::zdtUser);
  edit->setFocus(Qt::OtherFocusReason);
  retype(QStringLiteral("7:15"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(value("TEXT").toString(), QStringLiteral("7:15:33"));
}

TEST_F(DbEditTest, TimeFieldTakesTheCompletedTime) {
  bind("CAS");
  edit->setEditType(TZqEditType::zetTime);
  ds.edit();
  start();
  retype(QStringLiteral("8"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(value("CAS").toTime(), QTime(8, 5, 33));

  edit->setFocus(Qt::OtherFocusReason);
  // In the standard type nothing completes or checks the text as a time, so it is the field itself
  // that refuses "25:00". The message then has no second line with a reason, and the time written
  // before stays.
  edit->setEditType(TZqEditType::zetStandard);
  retype(QStringLiteral("25:00"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(messages(), QStringList{kError});
  EXPECT_EQ(value("CAS").toTime(), QTime(8, 5, 33));
}

// One row of the decision table: the mode, whether the dataset is in edit state, whether the text
// is changed, and whether the check is expected to run.
struct WhenCase {
  TWhenValid when;
  bool editState;
  bool changeText;
  bool checked;
};
// Google Test finds this by argument type and uses it to describe the failing case.
void PrintTo(const WhenCase& c, std::ostream* os) {
  *os << "when " << int(c.when) << (c.editState ? " edit" : " browse")
      << (c.changeText ? " changed" : " unchanged");
}
class WhenValidTest : public DbEditTest, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(WhenValidTest, DecidesWhetherToCheck) {
  const WhenCase c = GetParam();
  bind("KOD");
  // Without this a typed key could put the record into edit state, and the case's own choice of
  // state would no longer decide.
  edit->setAutoEdit(false);
  edit->setWhenValid(c.when);
  if (c.editState) ds.edit();
  int checks = 0;
  // Refusing every text makes the outcome visible twice: by the count, and by the focus, which
  // stays when the check ran and moves on when it did not.
  edit->setOnValid([&](TDBEditLumeta*, QString&, bool& valid) {
    ++checks;
    valid = false;
  });
  start();
  if (c.changeText) retype(QStringLiteral("C3"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(checks, c.checked ? 1 : 0);
  EXPECT_EQ(edit->hasFocus(), c.checked);
}

// Always checks in either state. When-edit asks for edit state alone, even if the text is the
// same; when-change wants different text, so edit state is not enough; none skips the check even
// for changed text in edit state.
INSTANTIATE_TEST_SUITE_P(
    Table, WhenValidTest,
    ::testing::Values(WhenCase{TWhenValid::zwvAlways, false, false, true},
                      WhenCase{TWhenValid::zwvAlways, true, false, true},
                      WhenCase{TWhenValid::zwvWhenEdit, false, false, false},
                      WhenCase{TWhenValid::zwvWhenEdit, true, false, true},
                      WhenCase{TWhenValid::zwvWhenChange, true, false, false},
                      WhenCase{TWhenValid::zwvWhenChange, true, true, true},
                      WhenCase{TWhenValid::zwvNone, true, true, false}));

// A field the window fills in and sets to be passed by: reached by Tab it
// passes the focus on at once; when it had the focus already as a list
// opened over the window (the list the field before it opened as it was
// left), it passes on as the window gets the keyboard back. Reached
// backwards or by the mouse it stays.
TEST_F(DbEditTest, AFieldFilledInByTheWindowIsPassedByOnTheWayForward) {
  KeyWindow win;
  auto* a = win.add<TEditLumeta>();
  auto* b = win.add<TEditLumeta>();
  auto* c = win.add<TEditLumeta>();
  win.showWith(a);

  // The mark lasts for one pass. Each part of the test below therefore sets it again.
  b->passOnWhenReached(true);
  QTest::keyClick(a, Qt::Key_Tab);
  EXPECT_TRUE(c->hasFocus()) << "reached by Tab";

  // Two steps back, from c over b to a. The mark is spent by now, so b takes the focus like an
  // ordinary field.
  QTest::keyClick(c, Qt::Key_Backtab);
  QTest::keyClick(b, Qt::Key_Backtab);
  ASSERT_TRUE(a->hasFocus());
  QTest::keyClick(a, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus()) << "passed by once only";

  QWidget list;
  list.show();
  list.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
  // Set while the other window is active and b still is the field its own window would return to.
  // No Tab arrives at b, so the return of the keyboard has to trigger the pass.
  b->passOnWhenReached(true);
  list.close();
  win.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
  // Lets events still queued from the activation run before the focus is read.
  QApplication::processEvents();
  EXPECT_TRUE(c->hasFocus()) << "the keyboard back after the list";

  // The mark is set but the way is backwards; passing on from here would send the user straight
  // back to c.
  b->passOnWhenReached(true);
  QTest::keyClick(c, Qt::Key_Backtab);
  EXPECT_TRUE(b->hasFocus()) << "reached backwards";
  c->setFocus(Qt::OtherFocusReason);
  b->passOnWhenReached(true);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_TRUE(b->hasFocus()) << "reached by the mouse";
}

TEST_F(DbEditTest, EnterMovesOnlyWhenSwitchedOn) {
  bind("KOD");
  start();
  // Enter moves on unless the field switched it off (the few fields whose
  // Enter stays).
  EXPECT_TRUE(edit->enterIsTab());
  // With the switch off, Enter goes through to the window, whose handler records it. With it on,
  // the edit uses the key up and the window's list stays at one entry.
  edit->setEnterIsTab(false);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(w.keys, QList<int>{Qt::Key_Return});
  edit->setEnterIsTab(true);
  QSignalSpy tab(edit, &controls::FlowLineEdit::tabExit);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(w.keys.size(), 1);
  EXPECT_EQ(tab.count(), 0);  // this control has no tab-exit event
}

// In a float field the typed "." becomes the separator in force, so "2.5" reads "2,5" and is
// stored as 2.5. A text field keeps the dot until its edit type is set to float: the edit type can
// ask for the same treatment as the field's type.
TEST_F(DbEditTest, DecimalKeysGiveTheDecimalSeparatorInFloatFields) {
  bind("CENA");
  ds.edit();
  start();
  retype(QStringLiteral("2.5"));
  EXPECT_EQ(edit->text(), QStringLiteral("2,5"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(value("CENA").toDouble(), 2.5);

  bind("TEXT");
  edit->setFocus(Qt::OtherFocusReason);
  retype(QStringLiteral("a.b"));
  EXPECT_EQ(edit->text(), QStringLiteral("a.b"));
  edit->setEditType(TZqEditType::zetFloat);
  retype(QStringLiteral("a.b"));
  EXPECT_EQ(edit->text(), QStringLiteral("a,b"));
}

TEST_F(DbEditTest, ValueTheFieldCannotTakeKeepsTheFocusWithTheFieldsMessage) {
  bind("POCET");
  ds.edit();
  start();
  retype(QStringLiteral("x1"));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(edit->hasFocus());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).contains(QStringLiteral("x1")));
  // The refused text is left selected, so the next key typed replaces it.
  EXPECT_EQ(edit->selectedText(), QStringLiteral("x1"));
  EXPECT_EQ(value("POCET").toInt(), 3);
}

// A number typed into a number field is read by the one rule: a plain
// number within the field's bounds, or a refusal that names why, once,
// with the focus and the typed text kept and the field unwritten.
TEST_F(DbEditTest, TypedNumbersAreReadByTheOneRule) {
  // The exponent forms, "inf" and "NaN" are here because a general number parser would take them.
  // 1 000 000 000 000 is one above the highest number allowed. "-0" depends on the rule: as any
  // number it is taken as 0, for pieces it is refused as below 0.
  struct {
    const char* typed;
    bool pieces;         // the field takes whole pieces, 0 or more
    const char* reason;  // empty: taken
    double stored;
  } cases[] = {
      {"1 234,50", false, "", 1234.5},
      {"1234.5", false, "", 1234.5},
      {"-0", false, "", 0},
      {"-12,5", false, "", -12.5},
      {"1e5", false, "„1e5“ není platné číslo", 0},
      {"1E5", false, "„1E5“ není platné číslo", 0},
      {"inf", false, "„inf“ není platné číslo", 0},
      {"NaN", false, "„NaN“ není platné číslo", 0},
      {"1e308", false, "„1e308“ není platné číslo", 0},
      {"1 000 000 000 000", false, "Číslo smí být nejvýše 999 999 999 999", 0},
      {"7", true, "", 7},
      {"-0", true, "Číslo musí být nejméně 0", 0},
      {"2,5", true, "Číslo musí být celé", 0},
  };
  bind("CENA");
  ds.edit();
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::Messages::clearRecorded();
    edit->setNumberRule(c.pieces ? text::NumberRule::pieces() : text::NumberRule::any());
    // A value no case stores. After a refusal it must still be 99, which tells an untouched field
    // from one overwritten with 0.
    ds.setValue(ds.fieldIndex(QStringLiteral("CENA")), 99.0);
    edit->setFocus(Qt::OtherFocusReason);
    retype(QString::fromUtf8(c.typed));
    QTest::keyClick(edit, Qt::Key_Tab);
    if (*c.reason == 0) {
      EXPECT_TRUE(next->hasFocus());
      EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
      EXPECT_EQ(value("CENA").toDouble(), c.stored);
      if (c.stored == 0) {
        // -0.0 compares equal to 0, so the comparison above would let a negative zero through; the
        // sign has to be asked for separately.
        EXPECT_FALSE(std::signbit(value("CENA").toDouble()));  // no "-0"
      }
    } else {
      EXPECT_TRUE(edit->hasFocus());
      EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(messages(), QStringList{kError + u'\n' + QString::fromUtf8(c.reason)});
      EXPECT_EQ(value("CENA").toDouble(), 99.0);
    }
  }
}

// The first key puts the record into edit state and is not lost. The record ends as "Q", not
// "A1Q", so the key replaced the whole old text.
TEST_F(DbEditTest, TypingIntoABrowsedRecordStartsEditing) {
  bind("KOD");
  start();
  ASSERT_EQ(ds.state(), db::Dataset::State::Browse);
  QTest::keyClicks(edit, QStringLiteral("Q"));
  EXPECT_EQ(ds.state(), db::Dataset::State::Edit);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(value("KOD").toString(), QStringLiteral("Q"));
}

TEST_F(DbEditTest, ARecordThatCannotBeEditedTakesNoKeys) {
  bind("KOD");
  // The dataset refuses to go into edit state, so the key is dropped with the dataset's message
  // and one beep.
  ds.refuseEdit = true;
  start();
  QTest::keyClicks(edit, QStringLiteral("Q"));
  EXPECT_EQ(edit->text(), QStringLiteral("A1"));
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Záznam je uzamčen")});
  EXPECT_EQ(beeps, 1);

  ds.refuseEdit = false;
  // Without automatic editing the edit is read-only for as long as the record is browsed; starting
  // the edit on the dataset opens it without rebinding.
  edit->setAutoEdit(false);
  EXPECT_TRUE(edit->isReadOnly());
  QTest::keyClicks(edit, QStringLiteral("Q"));
  EXPECT_EQ(edit->text(), QStringLiteral("A1"));
  ds.edit();
  EXPECT_FALSE(edit->isReadOnly());
}

// By default a disabled edit has the background of an active one; a colour set for the disabled
// state replaces it.
TEST_F(DbEditTest, DisabledFieldKeepsTheLookOfAnEnabledOne) {
  const QPalette p = edit->palette();
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), p.color(QPalette::Active, QPalette::Base));
  edit->setColorDisable(Qt::yellow);
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(edit->colorDisable(), QColor(Qt::yellow));
}

// The space goes into the text without the click-space event; the date edit, tested below, sends
// the event as well.
TEST_F(DbEditTest, SpaceIsAPlainCharacterHere) {
  bind("TEXT");
  ds.edit();
  QSignalSpy space(edit, &controls::FlowLineEdit::clickSpace);
  start();
  QTest::keyClicks(edit, QStringLiteral("a b"));
  EXPECT_EQ(edit->text(), QStringLiteral("a b"));
  EXPECT_EQ(space.count(), 0);
}

// ---- date edits

class DateEditTest : public DbEditTest {
 protected:
  // Added after the two edits of the base, so the way forward runs from date to dbDate to after;
  // the tests below read the focus by that order.
  void SetUp() override {
    DbEditTest::SetUp();
    date = w.add<THolbekDateEdit>();
    dbDate = w.add<THolbekDBDateEdit>();
    after = w.add<TEditLumeta>();
  }
  THolbekDateEdit* date = nullptr;
  THolbekDBDateEdit* dbDate = nullptr;
  TEditLumeta* after = nullptr;
};

TEST_F(DateEditTest, TypedDateIsCompletedAndWrittenInTheRunsForm) {
  w.showWith(date);
  QSignalSpy tab(date, &controls::FlowLineEdit::tabExit);
  // The letter is refused with a beep and "5" remains, which Enter completes to 5 December 2026.
  // Enter counts as leaving here, and the tab-exit event is sent for it too.
  QTest::keyClicks(date, QStringLiteral("5x"));
  EXPECT_EQ(beeps, 1);
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_TRUE(dbDate->hasFocus());
  EXPECT_EQ(date->text(), QStringLiteral("05.12.2026"));
  EXPECT_EQ(date->date(), QDate(2026, 12, 5));
  EXPECT_EQ(tab.count(), 1);
}

TEST_F(DateEditTest, BadDateKeepsTheFocusAndTheText) {
  w.showWith(date);
  QSignalSpy tab(date, &controls::FlowLineEdit::tabExit);
  // The year is added before the check, so the message names "31.11.2026" while the edit keeps
  // "31.11". November has 30 days. The tab-exit event waits for a successful leave, and an empty
  // date is one: it passes and gives an invalid QDate.
  QTest::keyClicks(date, QStringLiteral("31.11"));
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_TRUE(date->hasFocus());
  EXPECT_EQ(date->text(), QStringLiteral("31.11"));
  EXPECT_EQ(messages(),
            QStringList{kError + QString::fromUtf8("\n„31.11.2026“ není platné datum")});
  EXPECT_EQ(tab.count(), 0);
  date->selectAll();
  QTest::keyClick(date, Qt::Key_Delete);
  QTest::keyClick(date, Qt::Key_Tab);
  EXPECT_TRUE(dbDate->hasFocus());
  EXPECT_FALSE(date->date().isValid());
  EXPECT_EQ(tab.count(), 1);
}

TEST_F(DateEditTest, EnterOnTheOpenCalendarPicksTheDateAndStays) {
  w.showWith(date);
  date->setDate(QDate(2026, 12, 10));
  QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(date->calendarVisible());
  // The open calendar takes the focus to a widget inside it, so the keys have to be sent there and
  // not to the edit.
  QWidget* inCalendar = QApplication::focusWidget();
  ASSERT_TRUE(inCalendar && date->calendar()->isAncestorOf(inCalendar));
  QTest::keyClick(inCalendar, Qt::Key_Right);
  // This Enter belongs to the calendar: it takes the day, 10 moved to 11, closes the calendar and
  // leaves the focus on the edit. It takes a second Enter to move on.
  QTest::keyClick(inCalendar, Qt::Key_Return);
  EXPECT_FALSE(date->calendarVisible());
  EXPECT_EQ(date->date(), QDate(2026, 12, 11));
  EXPECT_TRUE(date->hasFocus());
  QTest::keyClick(date, Qt::Key_Return);
  EXPECT_TRUE(dbDate->hasFocus());
}

TEST_F(DateEditTest, SpaceEventLeavesTheSpaceCharacter) {
  w.showWith(date);
  QSignalSpy space(date, &controls::FlowLineEdit::clickSpace);
  QTest::keyClicks(date, QStringLiteral("5 "));
  EXPECT_EQ(space.count(), 1);
  EXPECT_EQ(date->text(), QStringLiteral("5 "));
}

TEST_F(DateEditTest, DataAwareDateEditWritesTheField) {
  dbDate->setDataField(&ds, QStringLiteral("DATUM"));
  EXPECT_EQ(dbDate->text(), QStringLiteral("01.12.2026"));
  w.showWith(dbDate);
  QSignalSpy tab(dbDate, &controls::FlowLineEdit::tabExit);
  dbDate->selectAll();
  // The dataset is only browsed here, so typing also has to start the edit. A two-digit year is
  // completed, "27" to 2027.
  QTest::keyClicks(dbDate, QStringLiteral("3.1.27"));
  EXPECT_EQ(ds.state(), db::Dataset::State::Edit);
  QTest::keyClick(dbDate, Qt::Key_Return);
  EXPECT_TRUE(after->hasFocus());
  EXPECT_EQ(value("DATUM").toDate(), QDate(2027, 1, 3));
  EXPECT_EQ(tab.count(), 1);

  dbDate->setFocus(Qt::OtherFocusReason);
  dbDate->selectAll();
  // An emptied date is written as null rather than refused, and the post carries the null into the
  // stored row.
  QTest::keyClick(dbDate, Qt::Key_Delete);
  QTest::keyClick(dbDate, Qt::Key_Tab);
  EXPECT_TRUE(value("DATUM").isNull());
  ds.post();
  EXPECT_TRUE(ds.stored(0, QStringLiteral("DATUM")).isNull());

  ds.next();
  EXPECT_EQ(dbDate->text(), QString());
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace

namespace {

// A closing window takes the typed text of its focused field into the
// record, as leaving the field would, but runs no check of the window (a
// check could open a picker while the window goes away) and shows nothing.
TEST_F(ControlsTest, ClosingWindowTakesTheFocusedFieldsTextWithoutItsCheck) {
  // The cases cover both ways out, the Esc key and the close box. "45.45." can be no date, so the
  // field stays null and, unlike on an ordinary leave, nothing is said.
  struct Case {
    const char* name;
    const char* field;
    const char* typed;
    QVariant stored;
    bool closeBox;
  } cases[] = {
      {"text, Esc", "KOD", "1AB23", QStringLiteral("1AB23"), false},
      {"text, close box", "KOD", "1AB23", QStringLiteral("1AB23"), true},
      {"date, Esc", "DATUM", "5.3.2026", QDate(2026, 3, 5), false},
      {"bad date is dropped silently", "DATUM", "45.45.", QVariant(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Messages::clearRecorded();
    FakeDataset ds{{fieldDef(QStringLiteral("KOD"), FieldType::Text, 6),
                    fieldDef(QStringLiteral("DATUM"), FieldType::Date)}};
    ds.addRow({QString(), QVariant()});
    ds.open();
    ds.edit();
    ui::Form f;
    auto* lay = new QVBoxLayout(&f);
    auto* other = new TEditLumeta(&f);
    int checks = 0;
    QLineEdit* e = nullptr;
    if (QLatin1String(c.field) == QLatin1String("DATUM")) {
      auto* d = new THolbekDBDateEdit(&f);
      d->setDataField(&ds, QStringLiteral("DATUM"));
      e = d;
    } else {
      auto* d = new TDBEditLumeta(&f);
      d->setDataField(&ds, QStringLiteral("KOD"));
      // Refuses everything: on an ordinary leave this would hold the focus. Here the text must
      // reach the record with the count still at 0.
      d->setOnValid([&](TDBEditLumeta*, QString&, bool& valid) {
        ++checks;  // a code check that would open the picker
        valid = false;
      });
      e = d;
    }
    lay->addWidget(e);
    lay->addWidget(other);
    // Esc ends the form through its result. The close box goes another way and must give the same
    // result, as checked below.
    f.addKey(QKeySequence(Qt::Key_Escape), [&] { f.setModalResult(ui::mrOk); });
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    e->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(e, QString::fromLatin1(c.typed));
    if (c.closeBox) f.close();
    else QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.modalResult(), ui::mrOk);
    EXPECT_EQ(ds.value(ds.fieldIndex(QString::fromLatin1(c.field))), c.stored);
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  }
}

}  // namespace

namespace {

// A key or a button of the window works with what the field holds, typed
// and not left: the field takes it first (its check, its record), and a
// refusal stops the step with its reason; a key of the field itself (a
// step of its value) does not take it first.
TEST_F(DbEditTest, AStepOfTheWindowTakesTheTextAsTyped) {
  ui::Form f;
  auto* lay = new QVBoxLayout(&f);
  auto* cena = new TDBEditLumeta;
  auto* jine = new TEditLumeta;
  auto* tlacitko = new QPushButton(QStringLiteral("Krok"));
  // A click on the button does not move the focus, so the field is not left by it. The form itself
  // has to make the field hand over its text.
  tlacitko->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : {static_cast<QWidget*>(cena), static_cast<QWidget*>(jine),
                     static_cast<QWidget*>(tlacitko)})
    lay->addWidget(w);
  cena->setDataField(&ds, QStringLiteral("CENA"));
  // Makes an empty price a refusal, which the last part of the test needs.
  cena->setEmptyNumber(controls::EmptyNumber::Refused);
  QStringList kroky;
  // Notes what the record held at the moment the step ran, which shows whether the field's text
  // had arrived by then.
  auto krok = [&](const char* co) {
    kroky << QString::fromUtf8(co) + QLatin1Char(' ') + ds.value(ds.fieldIndex(QStringLiteral("CENA"))).toString();
  };
  f.addKey(Qt::Key_F2, [&] { krok("F2"); });
  // Registered as a key of the field, so it runs without the text being taken first.
  f.addFieldKey(QKeySequence(Qt::CTRL | Qt::Key_Up), [&] { krok("Ctrl+Up"); });
  QObject::connect(tlacitko, &QPushButton::clicked, &f, [&] { krok("tlačítko"); });
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  // Types and stays in the field, so none of the texts below reaches the record by leaving.
  auto napis = [&](const QString& text) {
    cena->setFocus(Qt::OtherFocusReason);
    cena->selectAll();
    QTest::keyClick(cena, Qt::Key_Backspace);
    if (!text.isEmpty()) QTest::keyClicks(cena, text);
  };
  napis(QStringLiteral("77"));
  QTest::keyClick(cena, Qt::Key_F2);
  // 88 is typed over the 77 that F2 took. Ctrl+Up still finds 77 in the record, and the button,
  // which takes the text first, finds 88.
  napis(QStringLiteral("88"));
  QTest::keyClick(cena, Qt::Key_Up, Qt::ControlModifier);
  QTest::mouseClick(tlacitko, Qt::LeftButton);
  ui::Messages::clearRecorded();
  napis(QString());
  QTest::keyClick(cena, Qt::Key_F2);
  // Read before the click, so it tells what F2 alone did to the focus.
  const bool drzi = cena->hasFocus();
  QTest::mouseClick(tlacitko, Qt::LeftButton);
  // No entry follows the 88: both steps tried with the empty price were stopped. The reason is
  // expected once for the two of them, and the record keeps 88.
  EXPECT_EQ(kroky, (QStringList{"F2 77", "Ctrl+Up 77", QString::fromUtf8("tlačítko 88")}));
  EXPECT_TRUE(drzi);
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Číslo není zadáno")});
  EXPECT_EQ(value("CENA").toDouble(), 88.0);
  f.hide();
}

}  // namespace
