/*
 * Drives widgets bound to an in-memory table from both ends: the tests move, post, cancel or close
 * the table and read the widgets, or press keys in the widgets and read the table. The fixture
 * fills the table first, then binds the widgets to its fields and waits for an active window,
 * since keyboard focus depends on it. The last test uses no table and checks status bar panes
 * against a fixed clock and simulated lock keys. The decimal separator, message recording and
 * clock are shared by the process, so they are put back after use.
 */
#include "platform/ui/fieldlink.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/mem/memtable.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/statusbar.h"

namespace {

class Bound : public ::testing::Test {
 protected:
  void SetUp() override {
    text::Format::setDecimalSeparator(QLatin1Char(','));
    t.addField("EXT_KOD", db::FieldType::Text, 7, "Kód");
    t.addField("EXT_CEN", db::FieldType::Text, 1, "Ceník");
    t.addField("EXT_SLE", db::FieldType::Float, 0, "Sleva");
    t.addField("EXT_OLD", db::FieldType::Boolean, 0, "Vyřazen");
    t.addIndex("KOD", {"EXT_KOD"}, true);
    t.open();
    t.setIndex("KOD");
    // Inside this loop kod, cen, sle and old are the row's values and hide the widget members of
    // the same names; after it the names mean the widgets again.
    for (auto [kod, cen, sle, old] : {std::tuple{"0000001", "A", 2.5, false},
                                      std::tuple{"0000002", "C", 10.0, true}}) {
      t.append();
      t["EXT_KOD"] = kod;
      t["EXT_CEN"] = cen;
      t["EXT_SLE"] = sle;
      t["EXT_OLD"] = old;
      ASSERT_TRUE(t.post());
    }
    t.first();
    auto* lay = new QVBoxLayout(&w);
    for (QWidget* c : std::initializer_list<QWidget*>{kod, sle, old, cen, label}) lay->addWidget(c);
    // Filling an empty combo box selects its first item, "A", which is also the first row's value,
    // so the later step to "C" is what shows that the box follows the table.
    cen->addItems({"A", "B", "C"});
    ui::FieldLink::bind(kod, t, "EXT_KOD");
    ui::FieldLink::bind(sle, t, "EXT_SLE");
    ui::FieldLink::bind(old, t, "EXT_OLD");
    ui::FieldLink::bind(cen, t, "EXT_CEN");
    ui::FieldLink::bind(label, t, "EXT_SLE");
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  void TearDown() override {
    ui::Messages::stopRecording();
    text::Format::resetToLocale();
  }
  // Declared before w and so destroyed after it: the widgets, which the layout made children of w,
  // go while the table still exists.
  mem::MemTable t{"ODB"};
  QWidget w;
  QLineEdit* kod = new QLineEdit;
  QLineEdit* sle = new QLineEdit;
  QCheckBox* old = new QCheckBox;
  QComboBox* cen = new QComboBox;
  QLabel* label = new QLabel;
};

TEST_F(Bound, ShowsCurrentRowAndFollowsCursor) {
  EXPECT_EQ(kod->text(), "0000001");
  EXPECT_EQ(sle->text(), "2,5");
  EXPECT_FALSE(old->isChecked());
  EXPECT_EQ(cen->currentText(), "A");
  t.next();
  EXPECT_EQ(kod->text(), "0000002");
  EXPECT_EQ(sle->text(), "10");
  EXPECT_TRUE(old->isChecked());
  EXPECT_EQ(cen->currentText(), "C");
  t.close();
  EXPECT_EQ(kod->text(), "");
  EXPECT_TRUE(kod->isReadOnly());
}

TEST_F(Bound, TypingEditsTheBufferAndPostStoresIt) {
  sle->setFocus();
  sle->selectAll();
  // Keys arrive one at a time, so the text passes through "12,". Were it rewritten from the stored
  // number at that point, the comma would be lost and the result would read "1275".
  QTest::keyClicks(sle, "12,75");
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);  // typing started the edit
  EXPECT_EQ(sle->text(), "12,75");                 // and the text stayed as typed
  EXPECT_DOUBLE_EQ(t["EXT_SLE"].asFloat(), 12.75);
  old->setFocus();
  QTest::keyClick(old, Qt::Key_Space);
  EXPECT_TRUE(t["EXT_OLD"].asBoolean());
  cen->setFocus();
  QTest::keyClick(cen, Qt::Key_Down);  // A -> B
  EXPECT_EQ(t["EXT_CEN"].asString(), "B");
  EXPECT_EQ(label->text(), "12,75");  // a label shows the buffer too
  ASSERT_TRUE(t.post());
  // Leaving the row and coming back makes the checks below read the stored row, not the edit
  // buffer.
  t.next();
  t.first();
  EXPECT_DOUBLE_EQ(t["EXT_SLE"].asFloat(), 12.75);
  EXPECT_EQ(t["EXT_CEN"].asString(), "B");
  EXPECT_TRUE(old->isChecked());

  // Cancel puts the shown values back.
  kod->setFocus();
  kod->end(false);
  QTest::keyClick(kod, Qt::Key_Backspace);  // the code fills its field: room for the "9"
  QTest::keyClicks(kod, "9");
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);
  t.cancel();
  EXPECT_EQ(kod->text(), "0000001");
}

TEST_F(Bound, ValueTheFieldCannotTakeIsReportedAndNotStored) {
  ui::Messages::startRecording();
  sle->setFocus();
  sle->selectAll();
  QTest::keyClicks(sle, "1x");
  EXPECT_DOUBLE_EQ(t["EXT_SLE"].asFloat(), 1.0);  // what could be taken so far
  QTest::keyClick(sle, Qt::Key_Tab);  // leaving the field
  // The count covers typing and leaving together, so the bad text is reported once, not once per
  // key.
  ASSERT_EQ(ui::Messages::texts().size(), 1);
  EXPECT_TRUE(ui::Messages::texts()[0].contains("1x"));
  EXPECT_EQ(sle->text(), "1x");  // the typed text is not thrown away
  // Read-only: typing changes nothing.
  t.cancel();
  ui::FieldLink::of(kod)->setReadOnly(true);
  kod->setFocus();
  QTest::keyClicks(kod, "5");
  EXPECT_EQ(t.state(), db::Dataset::State::Browse);
  EXPECT_EQ(kod->text(), "0000001");
}

TEST(StatusBarPanes, KeyStatesAndClock) {
  text::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  ui::StatusBar bar(nullptr, ui::StatusBar::All);
  bar.show();
  bar.setText("Jan Novák na 10.0.0.1");
  EXPECT_EQ(bar.pane(ui::StatusBar::Text)->text(), "Jan Novák na 10.0.0.1");
  EXPECT_EQ(bar.pane(ui::StatusBar::Clock)->text(), "06.05.2024 07:08:09");
  ui::StatusBar::setKeyState(ui::StatusBar::CapsLock, false);
  QLabel* caps = bar.pane(ui::StatusBar::Caps);
  EXPECT_EQ(caps->text(), "CAPS");
  EXPECT_FALSE(caps->isEnabled());
  QTest::keyClick(&bar, Qt::Key_CapsLock);
  EXPECT_TRUE(caps->isEnabled());
  QTest::keyClick(&bar, Qt::Key_CapsLock);
  EXPECT_FALSE(caps->isEnabled());
  // The reader takes over from the states set before: it answers true for NumLock alone, and the
  // panes must show that without a key event in between.
  ui::StatusBar::setKeyStateReader([](ui::StatusBar::LockKey k) { return k == ui::StatusBar::NumLock; });
  EXPECT_TRUE(bar.pane(ui::StatusBar::Num)->isEnabled());
  EXPECT_FALSE(caps->isEnabled());
  ui::StatusBar::setKeyStateReader({});
  text::Clock::reset();
}

}  // namespace
