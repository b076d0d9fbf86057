// The plain input controls: typed checks, the character filter, Enter as
// Tab, the tab-exit event and the keep-focus rule.
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QToolButton>

#include "controls/comboboxlumeta.h"
#include "controls/editlumeta.h"
#include "controls/vedit.h"
#include "platform/ui/form.h"
#include "controlstest.h"

namespace {

// The spaces at both ends belong to the message and take part in the comparisons. Where a reason
// is given, it follows after a line break.
const QString kError = QString::fromUtf8(" Chybný formát dat ");

// precision and digits matter to the float rows; the other types pass zeros. A row with valid
// false expects exactly one refusal, and shown is then the text left in the field.
struct CheckCase {
  TEditType type;
  int precision, digits;
  const char* assigned;
  const char* shown;
  bool valid;
};

// Prints the type as a number beside the text, because the same text occurs under several types
// with different outcomes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << int(c.type) << " \"" << c.assigned << '"';
}

class EditLumetaCheck : public ControlsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(EditLumetaCheck, AssignmentChecksAndNormalises) {
  const CheckCase c = GetParam();
  TEditLumeta e;
  // Type and number format are set before the text, because setText checks and rewrites it by the
  // settings in force at that moment.
  e.setEditType(c.type);
  e.setFloatPrecision(c.precision);
  e.setFloatDigits(c.digits);
  e.setText(QString::fromUtf8(c.assigned));
  EXPECT_EQ(e.text(), QString::fromUtf8(c.shown)) << c.assigned;
  EXPECT_EQ(e.isValid(), c.valid) << c.assigned;
  EXPECT_EQ(refusals(), c.valid ? QStringList() : QStringList{kError}) << c.assigned;
  if (!c.valid) {
    EXPECT_EQ(ui::Messages::recorded().at(0).kind, ui::Messages::Kind::Error);
  }
}

using T = TEditType;
// With precision and digits both 0 a float is not checked, so "1,2,3" passes there and fails under
// 10 and 2. Precision counts significant digits: "123,456" at 4 rounds to 123,5 and is then padded
// to "123,50". "31.11" completes to a day November lacks, so the completed text stays but is
// refused; "5..3" cannot be completed and leaves the field empty. 9999999999 exceeds a 32-bit
// integer.
INSTANTIATE_TEST_SUITE_P(
    Table, EditLumetaCheck,
    ::testing::Values(
        CheckCase{T::ttString, 0, 0, "5a,x", "5a,x", true},
        CheckCase{T::ttInteger, 0, 0, "12", "12", true},
        CheckCase{T::ttInteger, 0, 0, "-12", "-12", true},
        CheckCase{T::ttInteger, 0, 0, "", "", true},
        CheckCase{T::ttInteger, 0, 0, "12,5", "12,5", false},
        CheckCase{T::ttInteger, 0, 0, "9999999999", "9999999999", false},
        CheckCase{T::ttFloat, 0, 0, "1,2,3", "1,2,3", true},
        CheckCase{T::ttFloat, 10, 2, "12,5", "12,50", true},
        CheckCase{T::ttFloat, 10, 2, "-3", "-3,00", true},
        CheckCase{T::ttFloat, 10, 2, "1234,567", "1234,57", true},
        CheckCase{T::ttFloat, 10, 2, "0,005", "0,01", true},
        CheckCase{T::ttFloat, 4, 2, "123,456", "123,50", true},
        CheckCase{T::ttFloat, 10, 2, "", "", true},
        CheckCase{T::ttFloat, 10, 2, "1,2,3", "1,2,3", false},
        CheckCase{T::ttDate, 0, 0, "5", "5.12.2026", true},
        CheckCase{T::ttDate, 0, 0, "5,3", "5.3.2026", true},
        CheckCase{T::ttDate, 0, 0, "140327", "14.03.27", true},
        CheckCase{T::ttDate, 0, 0, "05.03.2026xy", "05.03.2026", true},
        CheckCase{T::ttDate, 0, 0, "", "", true},
        CheckCase{T::ttDate, 0, 0, "31.11", "31.11.2026", false},
        CheckCase{T::ttDate, 0, 0, "5..3", "", false},
        CheckCase{T::ttDate, 0, 0, "123", "", false},
        CheckCase{T::ttTime, 0, 0, "8", "8:00:00", true},
        CheckCase{T::ttTime, 0, 0, "8.30", "8:30:00", true},
        CheckCase{T::ttTime, 0, 0, "25", "25:00:00", false},
        CheckCase{T::ttTime, 0, 0, "8::", "", false}));

// No number format here: the table covers only types that are read without one.
struct VEditCase {
  TEditType type;
  const char* assigned;
  const char* shown;
  bool valid;
};
void PrintTo(const VEditCase& c, std::ostream* os) {
  *os << int(c.type) << " \"" << c.assigned << '"';
}
class VEditCheck : public ControlsTest, public ::testing::WithParamInterface<VEditCase> {};

// Unlike TEditLumeta, this field does not fill in a lone day or hour: it reads the text as it
// stands, rewrites it in padded form if that works, and otherwise keeps what was assigned.
TEST_P(VEditCheck, ConvertsWithoutCompletion) {
  const VEditCase c = GetParam();
  TVEdit e;
  e.setEditType(c.type);
  e.setText(QString::fromUtf8(c.assigned));
  EXPECT_EQ(e.text(), QString::fromUtf8(c.shown)) << c.assigned;
  EXPECT_EQ(e.isValid(), c.valid) << c.assigned;
  EXPECT_EQ(refusals(), c.valid ? QStringList() : QStringList{kError}) << c.assigned;
}

// "5.3" is still enough for a date, the year being supplied by the reading, whereas "5" is
// refused. For times "8:30" gains its seconds but "8" alone fails.
INSTANTIATE_TEST_SUITE_P(Table, VEditCheck,
                         ::testing::Values(VEditCase{T::ttDate, "5.3.2026", "05.03.2026", true},
                                           VEditCase{T::ttDate, "5.3", "05.03.2026", true},
                                           VEditCase{T::ttDate, "5", "5", false},
                                           VEditCase{T::ttDate, "", "", true},
                                           VEditCase{T::ttTime, "8:30", "08:30:00", true},
                                           VEditCase{T::ttTime, "8", "8", false},
                                           VEditCase{T::ttInteger, "x", "x", false}));

TEST_F(ControlsTest, BlankDateStandsForAnAbsentDate) {
  // Ten characters, laid out like dd.mm.yyyy with the digits blanked. It is no readable date, so
  // the field has to recognise it as standing for an empty one.
  const QString blank = QStringLiteral("  .  .    ");
  TEditLumeta e;
  e.setEditType(T::ttDate);
  e.setBlankDate(blank);
  EXPECT_EQ(e.text(), blank);  // the empty text took the new blank
  e.setText(blank);
  EXPECT_TRUE(e.isValid());
  // Changing the blank replaces the text only if that is empty or equal to the former blank;
  // otherwise a placeholder nobody recognises would remain.
  e.setBlankDate(QStringLiteral("--"));
  EXPECT_EQ(e.text(), QStringLiteral("--"));  // the old blank is replaced
  e.setText(QStringLiteral("5"));
  e.setBlankDate(blank);
  EXPECT_EQ(e.text(), QStringLiteral("5.12.2026"));  // a date stays
  // An empty assignment is turned into the current blank, so text() of such a field does not
  // return an empty string here.
  e.setText(QString());
  EXPECT_EQ(e.text(), blank);
  EXPECT_TRUE(messages().isEmpty());
}

// A number field's refusal names why on the line after the error text.
TEST_F(ControlsTest, NumberFieldsNameWhyTheyRefuse) {
  struct {
    TEditType type;
    const char* assigned;
    const char* reason;
  } cases[] = {
      {TEditType::ttFloat, "1e5", "„1e5“ není platné číslo"},
      {TEditType::ttFloat, "inf", "„inf“ není platné číslo"},
      {TEditType::ttFloat, "-1", "Číslo musí být nejméně 0"},
      {TEditType::ttFloat, "1000000", "Číslo smí být nejvýše 999 999"},
      {TEditType::ttInteger, "1E5", "„1E5“ není platné číslo"},
      {TEditType::ttInteger, "5,", "Číslo musí být celé"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assigned);
    // Recorded messages outlive the field, and the check below expects exactly one, so each row
    // starts from an empty list.
    ui::Messages::clearRecorded();
    TEditLumeta e;
    e.setEditType(c.type);
    e.setFloatPrecision(10);
    e.setFloatDigits(2);
    // The permitted range is 0 to 999999, which puts "-1" just below it and "1000000" just above.
    // The rule has to be in place before the text is assigned, since the assignment applies it.
    e.setNumberRule(text::NumberRule::notNegative().withMax(999999));
    e.setText(QString::fromUtf8(c.assigned));
    EXPECT_FALSE(e.isValid());
    // A refused number stays in the field as typed so that the user can mend it, unlike a date
    // whose completion failed.
    EXPECT_EQ(e.text(), QString::fromUtf8(c.assigned));
    EXPECT_EQ(messages(), QStringList{kError + u'\n' + QString::fromUtf8(c.reason)});
  }
  // This field keeps its default type, so assigning "1e5" reports nothing; it is asFloat that
  // reads the text, returns 0 and gives the reason. A space between thousands is accepted, so "1
  // 234,5" reads as 1234.5.
  TEditLumeta e;
  e.setText(QStringLiteral("1 234,5"));
  EXPECT_DOUBLE_EQ(e.asFloat(), 1234.5);
  e.setText(QStringLiteral("1e5"));
  EXPECT_EQ(e.asFloat(), 0.0);
  EXPECT_EQ(messages().last(), kError + QString::fromUtf8("\n„1e5“ není platné číslo"));
}

TEST_F(ControlsTest, AsIntegerAndAsFloatReportBadText) {
  TEditLumeta e;
  e.setText(QStringLiteral("42"));
  EXPECT_EQ(e.asInteger(), 42);
  e.setText(QStringLiteral("1,5"));
  EXPECT_DOUBLE_EQ(e.asFloat(), 1.5);
  EXPECT_TRUE(messages().isEmpty());
  // A fraction is not truncated to 1: the conversion fails, reports the error and returns 0. A
  // caller cannot tell that 0 from a real zero by the value alone.
  EXPECT_EQ(e.asInteger(), 0);
  e.setText(QStringLiteral("x"));
  EXPECT_EQ(e.asFloat(), 0.0);
  // One refusal comes from asInteger on "1,5" and one from asFloat on "x"; the assignments
  // themselves added none.
  EXPECT_EQ(refusals(), (QStringList{kError, kError}));

  e.setEditType(T::ttFloat);
  e.setFloatPrecision(10);
  e.setFloatDigits(2);
  // Both setters format by the field's number settings, so even a whole number gets two decimals
  // in a float field: -7 becomes "-7,00".
  e.setAsFloat(2.5);
  EXPECT_EQ(e.text(), QStringLiteral("2,50"));
  e.setAsInteger(-7);
  EXPECT_EQ(e.text(), QStringLiteral("-7,00"));
}

// ---- typing

TEST_F(ControlsTest, TypedFieldsTakeDigitsAndSeparatorsOnly) {
  KeyWindow w;
  auto* e = w.add<TEditLumeta>();
  // The field needs the keyboard focus before keys are sent, as the filter works on key events and
  // not on assigned text.
  w.showWith(e);
  e->setEditType(T::ttFloat);
  QTest::keyClicks(e, QStringLiteral("1a2.5 x"));
  EXPECT_EQ(e->text(), QStringLiteral("12,5"));  // "." became the decimal separator
  // The letter a, the space and the letter x are dropped with one beep each, which makes three.
  EXPECT_EQ(beeps, 3);
  // Backspace must pass the filter even though its key event also carries a control character.
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), QStringLiteral("12,"));
  // the clipboard keys enter control characters: refused too
  QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(beeps, 4);

  // The filter follows the current type: as a string field the same widget takes letters and
  // spaces, and the beep count stays at 4.
  e->setEditType(T::ttString);
  e->clear();
  QTest::keyClicks(e, QStringLiteral("a b.1"));
  EXPECT_EQ(e->text(), QStringLiteral("a b.1"));
  EXPECT_EQ(beeps, 4);
}

// Text that is no number typed into the plain number fields: the filter
// drops each character that is no digit, sign or separator as it is typed,
// with a beep, and what is left is checked when the field is left. The
// search field has no filter: its text is checked on leaving.
TEST_F(ControlsTest, TextThatIsNoNumberTypedIntoThePlainFields) {
  using controls::EmptyNumber;
  struct {
    const char* pole;
    bool hledani;  // the search field (TVEdit)
    T typ;
    // Decides what an empty number field does when left: stay empty, be refused, or turn into
    // zero. It matters in the "inf" rows, where the filter has left nothing.
    EmptyNumber prazdne;
    const char* napsano;
    const char* zbyva;  // the text once typed
    int pipnuti;
    // Compared only in rows whose field is left; the refused rows leave it empty and are checked
    // against zbyva instead.
    const char* po;     // the text once left (taken)
    const char* zprava;  // the refusal on leaving; empty: taken
  } cases[] = {
      {"float", false, T::ttFloat, EmptyNumber::Empty, "1e5", "15", 1, "15,00", ""},
      {"float", false, T::ttFloat, EmptyNumber::Empty, "inf", "", 3, "", ""},
      {"float", false, T::ttFloat, EmptyNumber::Empty, "abc", "", 3, "", ""},
      {"float", false, T::ttFloat, EmptyNumber::Empty, "1,2,3", "1,2,3", 0, "",
       "„1,2,3“ není platné číslo"},
      {"float needed", false, T::ttFloat, EmptyNumber::Refused, "inf", "", 3, "",
       "Číslo není zadáno"},
      {"float zero", false, T::ttFloat, EmptyNumber::Zero, "inf", "", 3, "0,00", ""},
      {"integer", false, T::ttInteger, EmptyNumber::Empty, "1e5", "15", 1, "15", ""},
      {"integer", false, T::ttInteger, EmptyNumber::Empty, "1.5", "1,5", 0, "",
       "Číslo musí být celé"},
      {"search", true, T::ttFloat, EmptyNumber::Empty, "1e5", "1e5", 0, "",
       "„1e5“ není platné číslo"},
      {"search", true, T::ttFloat, EmptyNumber::Empty, "inf", "inf", 0, "",
       "„inf“ není platné číslo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pole) + " " + c.napsano);
    // The recorded messages and the beep counter are shared by all rows, so both are reset before
    // a new window is built.
    ui::Messages::clearRecorded();
    beeps = 0;
    KeyWindow w;
    // The common base class lets one body drive both kinds of field. Only the creation differs,
    // and with it the filter.
    controls::TypedLineEdit* e = nullptr;
    if (c.hledani) e = w.add<TVEdit>();
    else e = w.add<TEditLumeta>();
    // Gives Tab somewhere to go. In a window with a single field the focus would stay put whether
    // or not the text was accepted.
    auto* next = w.add<TEditLumeta>();
    e->setEditType(c.typ);
    e->setFloatPrecision(10);
    // Two decimals for a float give "15,00" from the typed "15"; an integer field gets none and
    // shows "15".
    e->setFloatDigits(c.typ == T::ttFloat ? 2 : 0);
    e->setEmptyNumber(c.prazdne);
    w.showWith(e);
    QTest::keyClicks(e, QString::fromUtf8(c.napsano));
    // Checked before the field is left, since leaving reformats the text. For "1e5" the letter is
    // dropped with one beep and "15" remains; the search field still holds "1e5".
    EXPECT_EQ(e->text(), QString::fromUtf8(c.zbyva));
    EXPECT_EQ(beeps, c.pipnuti);
    QTest::keyClick(e, Qt::Key_Tab);
    if (*c.zprava == 0) {
      EXPECT_TRUE(next->hasFocus());
      EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
      EXPECT_EQ(e->text(), QString::fromUtf8(c.po));
    } else {
      EXPECT_TRUE(e->hasFocus());
      EXPECT_EQ(e->text(), QString::fromUtf8(c.zbyva)) << "the typed text is kept";
      ASSERT_FALSE(messages().isEmpty());
      // Only the end is compared, so a row needs to hold the reason alone and not the error text
      // that may precede it.
      EXPECT_TRUE(messages().last().endsWith(QString::fromUtf8(c.zprava)))
          << messages().last().toStdString();
    }
  }
}

TEST_F(ControlsTest, IntegerFieldAcceptsCommaWhileTypingAndRefusesItOnExit) {
  KeyWindow w;
  auto* e = w.add<TEditLumeta>();
  auto* next = w.add<TEditLumeta>();
  e->setEditType(T::ttInteger);
  w.showWith(e);
  // The filter turns the point into a comma even here, and without a beep. That the number must be
  // whole is checked on leaving, not while typing.
  QTest::keyClicks(e, QStringLiteral("1.5"));
  EXPECT_EQ(e->text(), QStringLiteral("1,5"));
  EXPECT_EQ(beeps, 0);
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_TRUE(e->hasFocus());
  EXPECT_FALSE(next->hasFocus());
  EXPECT_EQ(refusals(), QStringList{kError});
}

TEST_F(ControlsTest, ConvertDecimalSymbolTurnsCommaIntoPoint) {
  KeyWindow w;
  auto* v = w.add<TVEdit>();
  w.showWith(v);
  v->setEditType(T::ttFloat);
  QTest::keyClicks(v, QStringLiteral("1,5"));
  EXPECT_EQ(v->text(), QStringLiteral("1,5"));
  v->clear();
  // The conversion acts on keys as they are typed, so the field is cleared and the text typed anew
  // after the switch is set.
  v->setConvertDecimalSymbol(true);
  QTest::keyClicks(v, QStringLiteral("1,5"));
  EXPECT_EQ(v->text(), QStringLiteral("1.5"));
  v->clear();
  // The switch stays on from here, which shows that a string field ignores it and keeps the comma.
  v->setEditType(T::ttString);
  QTest::keyClicks(v, QStringLiteral("a,b"));
  EXPECT_EQ(v->text(), QStringLiteral("a,b"));  // only typed fields convert
  v->clear();
  v->setEditType(T::ttInteger);
  QTest::keyClicks(v, QStringLiteral("1x"));  // no filter in the search field
  EXPECT_EQ(v->text(), QStringLiteral("1x"));
  EXPECT_EQ(beeps, 0);
}

TEST_F(ControlsTest, SpaceEventTakesTheSpaceWhileConnected) {
  KeyWindow w;
  auto* e = w.add<TEditLumeta>();
  w.showWith(e);
  QTest::keyClicks(e, QStringLiteral("a b"));
  EXPECT_EQ(e->text(), QStringLiteral("a b"));
  // A spy is itself a connection to the signal, so creating it is what changes the behaviour: from
  // here on a space raises the event and is no longer inserted.
  QSignalSpy space(e, &controls::FlowLineEdit::clickSpace);
  QTest::keyClicks(e, QStringLiteral(" c"));
  EXPECT_EQ(space.count(), 1);
  // The space already in the text stays; only the newly typed one is taken, so the c follows the b
  // directly.
  EXPECT_EQ(e->text(), QStringLiteral("a bc"));
}

// ---- Enter as Tab, tab exit, keep focus

class FlowTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    a = w.add<TEditLumeta>();
    b = w.add<TEditLumeta>();
    c = w.add<TEditLumeta>();
    w.showWith(a);
    // A fatal failure in SetUp skips the test body, so no test sends keys to a window that never
    // got the focus.
    ASSERT_TRUE(a->hasFocus());
  }
  KeyWindow w;
  TEditLumeta *a, *b, *c;
};

TEST_F(FlowTest, EnterMovesTheFocusLikeTabAndReachesNoHandler) {
  int shortcutHits = 0;
  // Qt offers a key to shortcuts before it delivers it as a key press, so a window shortcut on
  // Return would normally win. Zero hits prove that the field claims the key first.
  auto* sc = new QShortcut(QKeySequence(Qt::Key_Return), &w);
  QObject::connect(sc, &QShortcut::activated, [&] { ++shortcutHits; });
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  // The keypad key has its own code, Key_Enter, and carries the keypad modifier; neither may stop
  // it from acting as Tab.
  QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(c->hasFocus());
  QTest::keyClick(c, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(b->hasFocus());
  // w.keys holds the keys that reached the window. A Return arriving there could set off the
  // window's own action on top of the focus move.
  EXPECT_FALSE(w.keys.contains(Qt::Key_Return));
  EXPECT_FALSE(w.keys.contains(Qt::Key_Enter));
  EXPECT_EQ(shortcutHits, 0);
}

TEST_F(FlowTest, WithoutEnterIsTabEnterReachesTheWindow) {
  a->setEnterIsTab(false);
  QSignalSpy returned(a, &QLineEdit::returnPressed);
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(a->hasFocus());
  // The field emits its own signal once and the key still travels on to the window, also once; a
  // search field relies on that.
  EXPECT_EQ(returned.count(), 1);
  EXPECT_EQ(w.keys, QList<int>{Qt::Key_Return});
}

TEST_F(FlowTest, TabExitFiresForTabAndEnterWithTheirShiftState) {
  QSignalSpy tabA(a, &controls::FlowLineEdit::tabExit);
  QSignalSpy exitA(a, &controls::FlowLineEdit::exited);
  QTest::keyClick(a, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  ASSERT_EQ(tabA.count(), 1);
  // The first index picks the emission, the second its argument, which is the modifier state of
  // the key that left the field.
  EXPECT_EQ(tabA.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::NoModifier);
  EXPECT_EQ(exitA.count(), 1);

  QSignalSpy tabB(b, &controls::FlowLineEdit::tabExit);
  // Shift+Enter goes back to a like Shift+Tab, and the signal passes the Shift on so that a
  // receiver can tell the direction.
  QTest::keyClick(b, Qt::Key_Return, Qt::ShiftModifier);
  ASSERT_TRUE(a->hasFocus());
  ASSERT_EQ(tabB.count(), 1);
  EXPECT_EQ(tabB.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  // The mark is cleared once the exit has gone through. After a refused exit it stays set, which
  // the test with bad text depends on.
  EXPECT_FALSE(b->leftByTab());
}

TEST_F(FlowTest, LeavingByMouseFiresExitButNoTabExit) {
  QSignalSpy tabA(a, &controls::FlowLineEdit::tabExit);
  QSignalSpy exitA(a, &controls::FlowLineEdit::exited);
  // A click elsewhere is a full exit with its check, but the receiver of tabExit must not take it
  // for a keyboard step.
  QTest::mouseClick(b, Qt::LeftButton);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_EQ(exitA.count(), 1);
  EXPECT_EQ(tabA.count(), 0);
}

TEST_F(FlowTest, BadTextKeepsTheFocusUntilMended) {
  a->setEditType(T::ttDate);
  QSignalSpy tabA(a, &controls::FlowLineEdit::tabExit);
  QSignalSpy exitA(a, &controls::FlowLineEdit::exited);
  // The filter turns this into "5,,3". The empty middle part makes the completion fail on leaving,
  // so the refusal quotes the commas although the field is empty by then.
  QTest::keyClicks(a, QStringLiteral("5..3"));
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(a->hasFocus());
  // The filter made the full stops decimal commas; the message names the text.
  EXPECT_EQ(messages(), QStringList{kError + QString::fromUtf8("\n„5,,3“ není platné datum")});
  EXPECT_EQ(a->text(), QString());  // the failed completion emptied it
  // A refused exit raises neither signal, so receivers see only exits that really took place.
  EXPECT_EQ(exitA.count(), 0);
  EXPECT_EQ(tabA.count(), 0);
  EXPECT_TRUE(a->leftByTab());
  EXPECT_TRUE(b->text().isEmpty());

  // The refused Tab is still remembered: the next valid exit, even by mouse,
  // reports a tab exit.
  QTest::keyClicks(a, QStringLiteral("5"));
  // Leaving by mouse would not report a tab exit by itself; it does here because the earlier
  // refused Enter still counts. The text is completed to "5.12.2026" on the way out.
  QTest::mouseClick(c, Qt::LeftButton);
  EXPECT_TRUE(c->hasFocus());
  EXPECT_EQ(a->text(), QStringLiteral("5.12.2026"));
  EXPECT_EQ(exitA.count(), 1);
  EXPECT_EQ(tabA.count(), 1);
  EXPECT_EQ(messages().size(), 1);
}

TEST_F(FlowTest, TheFieldThatGotTheFocusForAMomentIsNotChecked) {
  a->setEditType(T::ttInteger);
  b->setEditType(T::ttInteger);
  // Calling the base class method by name goes past the field's own setText, so bad text gets in
  // without a check or a message.
  b->QLineEdit::setText(QStringLiteral("x"));  // bad, but never entered by the user
  QSignalSpy exitB(b, &controls::FlowLineEdit::exited);
  QTest::keyClicks(a, QStringLiteral("1,5"));
  QTest::keyClick(a, Qt::Key_Tab);
  // Tab hands the focus to b before the refusal pulls it back to a, so b loses it as well. If b
  // were checked at that moment, a second error would blame a field the user did not visit.
  EXPECT_TRUE(a->hasFocus());
  EXPECT_EQ(refusals(), QStringList{kError});
  EXPECT_EQ(exitB.count(), 0);
}

TEST_F(FlowTest, ClosingTheWindowChecksNothing) {
  a->setEditType(T::ttInteger);
  QTest::keyClicks(a, QStringLiteral("1,5"));
  // Closing takes the focus from a while its text is unfit for an integer. No refusal may come
  // then, as the user could not act on it.
  w.close();
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FlowTest, EntrySelectsTheWholeText) {
  b->setText(QStringLiteral("abc"));
  QTest::keyClick(a, Qt::Key_Tab);
  ASSERT_TRUE(b->hasFocus());
  // A key typed right after entering the field therefore replaces the old content instead of
  // adding to it.
  EXPECT_EQ(b->selectedText(), QStringLiteral("abc"));
}

TEST_F(FlowTest, AlignmentHoldsWhileUnfocused) {
  // The chosen alignment is for display only: the field switches to left while it is edited and
  // returns to the chosen side when left.
  b->setDisplayAlignment(Qt::AlignRight);
  EXPECT_TRUE(b->alignment() & Qt::AlignRight);
  QTest::keyClick(a, Qt::Key_Tab);
  EXPECT_TRUE(b->alignment() & Qt::AlignLeft);
  QTest::keyClick(b, Qt::Key_Tab);
  EXPECT_TRUE(b->alignment() & Qt::AlignRight);
}

TEST_F(ControlsTest, ButtonWidthIsKeptWithinBounds) {
  TEditLumeta e;
  e.resize(100, 22);
  // The width is first raised to at least 15 and then held to the width of the field. In a field
  // of 100 a request for 10 gives 15; in one of 12 the same request gives 12, so the upper bound
  // wins.
  e.setButtonWidth(10);
  EXPECT_EQ(e.buttonWidth(), 15);
  e.setButtonWidth(21);
  EXPECT_EQ(e.buttonWidth(), 21);
  e.resize(12, 22);
  e.setButtonWidth(10);
  EXPECT_EQ(e.buttonWidth(), 12);
}

TEST_F(ControlsTest, ButtonSitsAtTheRightAndReportsItsClick) {
  KeyWindow w;
  auto* e = w.add<TEditLumeta>();
  w.showWith(e);
  EXPECT_FALSE(e->button()->isVisible());
  e->setButtonVisible(true);
  e->setButtonWidth(21);
  ASSERT_TRUE(e->button()->isVisible());
  EXPECT_EQ(e->button()->width(), 21);
  EXPECT_LE(e->button()->geometry().right(), e->width() - 1);
  // Allows up to 4 pixels between the button and the right edge. The text margin must cover the
  // button and that gap, 25 pixels here, or long text would run beneath the button.
  EXPECT_GE(e->button()->x(), e->width() - 21 - 4);
  EXPECT_GE(e->textMargins().right(), 21 + 4);
  QSignalSpy clicked(e, &controls::FlowLineEdit::clickButton);
  QTest::mouseClick(e->button(), Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  // If the button took the focus, a click on it would count as leaving the field and start its
  // exit check.
  EXPECT_TRUE(e->hasFocus());  // the button takes no focus
}

// ---- inside a window of the system

class FormFlowTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    auto* lay = new QVBoxLayout(&form);
    a = new TEditLumeta(&form);
    b = new TEditLumeta(&form);
    lay->addWidget(a);
    lay->addWidget(b);
    // The handler counts the Enter keys the form gets to see, registered as a fallback so that the
    // focused field can use the key first.
    form.addKey(QKeySequence(Qt::Key_Return), [this] { ++enterHandled; },
                ui::Form::KeyMode::Fallback);
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    // The focus is set after the window has been activated, so that the field really receives the
    // keys of the test.
    a->setFocus(Qt::OtherFocusReason);
  }
  ui::Form form;
  TEditLumeta *a, *b;
  int enterHandled = 0;
};

TEST_F(FormFlowTest, EnterGoesToTheWindowOnlyWhereItIsNoTab) {
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(enterHandled, 0);
  // With the switch off the same key passes through the field to the form's handler; the focus
  // stays and the form remains open.
  b->setEnterIsTab(false);  // a search field: Enter starts the search
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_EQ(enterHandled, 1);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(FormFlowTest, EscInATypedFieldClosesTheWindowWithoutACheck) {
  a->setEditType(T::ttInteger);
  // This text would be refused on a normal exit, so an empty message list proves that Esc skipped
  // the check. The fixture registers no Esc handler: the form closes itself with mrCancel.
  QTest::keyClicks(a, QStringLiteral("1,5"));
  QTest::keyClick(a, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.modalResult(), ui::mrCancel);
  EXPECT_TRUE(messages().isEmpty());
}

// ---- combo box

TEST_F(ControlsTest, ComboBoxEnterAsTabAndTabExit) {
  KeyWindow w;
  auto* combo = w.add<TComboBoxLumeta>();
  auto* next = w.add<TEditLumeta>();
  combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
  w.showWith(combo);
  QSignalSpy tab(combo, &TComboBoxLumeta::tabExit);
  QSignalSpy exited(combo, &TComboBoxLumeta::exited);
  // The combo box follows the same contract as the edit fields: one exit, one tab exit, and no key
  // passed to the window.
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(tab.count(), 1);
  EXPECT_EQ(exited.count(), 1);
  EXPECT_TRUE(w.keys.isEmpty());

  combo->setFocus(Qt::OtherFocusReason);
  // A change of focus by mouse raises exited to 2 while the tab count stays at 1, so the mark of
  // the earlier Enter has not lingered.
  next->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(exited.count(), 2);
  EXPECT_EQ(tab.count(), 1);

  combo->setEnterIsTab(false);
  combo->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_EQ(w.keys, QList<int>{Qt::Key_Return});
}

TEST_F(ControlsTest, EditableComboBoxDropsSpaceForTheSpaceEvent) {
  KeyWindow w;
  auto* combo = w.add<TComboBoxLumeta>();
  combo->setEditable(true);
  w.showWith(combo);
  QTest::keyClicks(combo, QStringLiteral("a b"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("a b"));
  // As with the edit field, connecting the spy is what turns the space into an event; before that
  // it is ordinary text.
  QSignalSpy space(combo, &TComboBoxLumeta::clickSpace);
  QTest::keyClicks(combo, QStringLiteral(" c"));
  EXPECT_EQ(space.count(), 1);
  EXPECT_EQ(combo->currentText(), QStringLiteral("a bc"));
}

}  // namespace

namespace {

// The window's check of a field (a card looked up, a picker opened) runs
// when the field is left and its own check passed; a refusal keeps the
// focus; a window that closes runs none.
TEST_F(ControlsTest, WindowsExitCheckRunsAfterTheFieldsOwnAndNotWhileTheWindowCloses) {
  ui::Form f;
  auto* lay = new QVBoxLayout(&f);
  auto* e = new TEditLumeta(&f);
  auto* next = new TEditLumeta(&f);
  lay->addWidget(e);
  lay->addWidget(next);
  e->setEditType(T::ttInteger);
  int checks = 0;
  bool accept = false;
  // Both variables are captured by reference, so the test can change the answer between exits
  // without installing a new check.
  e->setOnExitCheck([&] {
    ++checks;
    return accept;
  });
  f.addKey(QKeySequence(Qt::Key_Escape), [&] { f.setModalResult(ui::mrCancel); });
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  e->setFocus(Qt::OtherFocusReason);

  QTest::keyClicks(e, QStringLiteral("1.5"));
  QTest::keyClick(e, Qt::Key_Tab);
  // The field's own check comes first and stops the exit, so the window's check can rely on text
  // that has already passed as a number.
  EXPECT_EQ(checks, 0);  // the number itself was refused first
  EXPECT_TRUE(e->hasFocus());
  EXPECT_EQ(refusals(), QStringList{kError});

  e->setText(QStringLiteral("15"));
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(checks, 1);
  // A refusal by the window's check holds the focus too. This callback gives no reason, so no
  // message is added and the list still has one entry at the end.
  EXPECT_TRUE(e->hasFocus());

  accept = true;
  QTest::keyClick(e, Qt::Key_Tab);
  EXPECT_EQ(checks, 2);
  EXPECT_TRUE(next->hasFocus());

  accept = false;
  // The check would refuse again if it ran, so the unchanged count of 2 shows that Esc closed the
  // form without calling it.
  e->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(e, QStringLiteral("6"));
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(refusals(), QStringList{kError});
}

}  // namespace

namespace {

// A window's check that refuses says why through the field: once the
// focus is back, in one message, the typed text kept. Each way of leaving
// tells it once; leaving again at once (a click on a button that leaves the
// field first) does not tell it twice, a new key or a changed text does.
TEST_F(FlowTest, AWindowsRefusalIsToldOnceWithTheTextKept) {
  const QString why = QString::fromUtf8("Na skladě je pouze 7 kusů");
  int checks = 0;
  // Accepts nothing but "7". The reason is handed over before returning false, so the field can
  // show it after it has taken the focus back.
  a->setOnExitCheck([&] {
    ++checks;
    if (a->text() == QStringLiteral("7")) return true;
    controls::refuseExit(why);
    return false;
  });
  struct Case {
    const char* how;
    // Each way of leaving is stored as a call, so every one of them goes through the same sequence
    // of checks below.
    std::function<void()> leave;
  } cases[] = {
      {"Enter", [&] { QTest::keyClick(a, Qt::Key_Return); }},
      {"Tab", [&] { QTest::keyClick(a, Qt::Key_Tab); }},
      {"Shift+Tab", [&] { QTest::keyClick(a, Qt::Key_Backtab, Qt::ShiftModifier); }},
      {"a click elsewhere", [&] { c->setFocus(Qt::MouseFocusReason); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    ui::Messages::clearRecorded();
    a->setFocus(Qt::OtherFocusReason);
    // The text of the previous row is still there, as a refusal keeps it; selecting it lets the
    // typed "30" replace it.
    a->selectAll();
    QTest::keyClicks(a, QStringLiteral("30"));
    // The counter runs on across rows and through the repeated exits, so only the difference is
    // compared. It must be exactly 1, or one exit would be checked twice.
    const int before = checks;
    k.leave();
    EXPECT_EQ(checks, before + 1);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(a->text(), QStringLiteral("30"));
    EXPECT_EQ(messages(), QStringList{why});
    // Left once more at once: refused again, not told again.
    b->setFocus(Qt::MouseFocusReason);
    // No key was pressed and no text changed since the last refusal, so this exit is held back
    // silently. Telling the same reason directly in the next line adds no message either.
    EXPECT_TRUE(a->hasFocus());
    a->tellRefusal(why);
    EXPECT_EQ(messages(), QStringList{why});
    // A new Enter is a new try: told again.
    QTest::keyClick(a, Qt::Key_Return);
    // The key press counts as a fresh attempt, so the same reason is shown a second time although
    // the text is still "30".
    EXPECT_EQ(messages(), (QStringList{why, why}));
  }
  // Mended, the field is left; the next refusal is told afresh.
  ui::Messages::clearRecorded();
  a->selectAll();
  QTest::keyClicks(a, QStringLiteral("7"));
  QTest::keyClick(a, Qt::Key_Return);
  EXPECT_TRUE(b->hasFocus());
  EXPECT_TRUE(messages().isEmpty());
  a->setFocus(Qt::OtherFocusReason);
  a->selectAll();
  QTest::keyClicks(a, QStringLiteral("30"));
  // The same value and reason as before, yet it is told again, because the field was changed and
  // successfully left in between.
  b->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(messages(), QStringList{why});
  // Outside a check the reason is shown at once.
  controls::refuseExit(QStringLiteral("x"));
  EXPECT_EQ(messages(), (QStringList{why, QStringLiteral("x")}));
}

// A date or time that cannot be read says which text it is.
TEST_F(FlowTest, ARefusedDateOrTimeNamesTheText) {
  // reason names the text as it stood when the check failed. "31.11" could be completed, so the
  // full date is quoted; "123" could not, so it appears as typed.
  struct Case {
    T type;
    const char* typed;
    const char* reason;
  } cases[] = {
      {T::ttDate, "31.11", "„31.11.2026“ není platné datum"},
      {T::ttDate, "5..3", "„5,,3“ není platné datum"},  // as the filter shows it
      {T::ttDate, "123", "„123“ není platné datum"},
      {T::ttTime, "25", "„25:00:00“ není platný čas"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    ui::Messages::clearRecorded();
    a->setEditType(k.type);
    a->setFocus(Qt::OtherFocusReason);
    // All rows share one field, and a refused "31.11.2026" or "25:00:00" stays in it. Without the
    // selection the next text would not be sure to replace it.
    a->selectAll();
    QTest::keyClicks(a, QString::fromUtf8(k.typed));
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    EXPECT_EQ(messages(), QStringList{kError + u'\n' + QString::fromUtf8(k.reason)});
  }
}

}  // namespace
