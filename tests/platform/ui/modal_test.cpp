#include "platform/ui/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace {

class AskName : public ui::Form {
  Q_OBJECT
 public:
  AskName() {
    edit = new QLineEdit(this);
    addKey(QKeySequence(Qt::Key_Return), [this] {
      if (!edit->text().isEmpty()) setModalResult(ui::mrOk);
    });
  }
  QLineEdit* edit;
};

class Outer : public ui::Form {
  Q_OBJECT
 public:
  Outer() {
    addKey(QKeySequence(Qt::Key_F2), [this] {
      AskName inner;
      innerResult = ui::Modal::run(inner);
      innerText = inner.edit->text();
    });
  }
  int innerResult = -100;
  QString innerText;
};

class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::Modal::reset(); }
  void TearDown() override { ui::Modal::reset(); }
};

TEST_F(ModalTest, ScriptActsOnWindowAndItsOwnResultCounts) {
  ui::Modal::expect("AskName", [](QDialog& d) {
    auto& f = static_cast<AskName&>(d);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.edit, Qt::Key_Return);  // empty: refused, stays open
    EXPECT_TRUE(f.isVisible());
    QTest::keyClicks(f.edit, "Novak");
    QTest::keyClick(f.edit, Qt::Key_Return);
    return ui::Modal::OwnResult;
  });
  AskName f;
  EXPECT_EQ(ui::Modal::run(f), ui::mrOk);
  EXPECT_EQ(f.modalResult(), ui::mrOk);
  EXPECT_EQ(f.edit->text(), "Novak");
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_TRUE(ui::Modal::unanswered().isEmpty());
}

TEST_F(ModalTest, ExplicitResultAndNestedWindowsTakeScriptsInOrder) {
  ui::Modal::expect("Outer", [](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_F2);  // opens AskName inside
    return int(ui::mrYes);
  });
  ui::Modal::expect("AskName", [](QDialog& d) {
    static_cast<AskName&>(d).edit->setText("vnitřní");
    return int(ui::mrAbort);
  });
  Outer o;
  EXPECT_EQ(ui::Modal::run(o), ui::mrYes);
  EXPECT_EQ(o.modalResult(), ui::mrYes);
  EXPECT_EQ(o.innerResult, ui::mrAbort);
  EXPECT_EQ(o.innerText, "vnitřní");
  EXPECT_EQ(ui::Modal::shown(), (QStringList{"Outer", "AskName"}));
}

TEST_F(ModalTest, MissingOrWrongScriptFailsLoudlyWithoutBlocking) {
  AskName f;
  EXPECT_EQ(ui::Modal::run(f), ui::mrCancel);
  EXPECT_EQ(ui::Modal::unanswered(), QStringList{"AskName"});
  EXPECT_FALSE(f.isVisible());

  ui::Modal::reset();
  bool ran = false;
  ui::Modal::expect("Outer", [&](QDialog&) {
    ran = true;
    return int(ui::mrOk);
  });
  EXPECT_EQ(ui::Modal::run(f), ui::mrCancel);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ui::Modal::unanswered().size(), 1);

  // A standing script answers whatever comes.
  ui::Modal::reset();
  ui::Modal::setScript([](QDialog&) { return int(ui::mrNo); });
  EXPECT_EQ(ui::Modal::run(f), ui::mrNo);
  EXPECT_EQ(ui::Modal::run(f), ui::mrNo);
  EXPECT_TRUE(ui::Modal::unanswered().isEmpty());
}

// A window that closes gives the keyboard back to the window it stood over
// and to the field that had the focus there, also when a window opened over
// it has closed it meanwhile (a document that closes after its print).
TEST_F(ModalTest, TheWindowUnderneathGetsTheKeyboardBackWhenAWindowCloses) {
  AskName outer;
  outer.show();
  outer.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&outer));
  outer.edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), outer.edit);
  ui::Modal::expect("AskName", [](QDialog& d) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    // A window over this one closes it, as a print closes its document.
    ui::Modal::expect("AskName", [&d](QDialog& inner) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(&inner));
      d.close();
      return int(ui::mrOk);
    });
    AskName inner;
    ui::Modal::run(inner);
    return ui::Modal::OwnResult;
  });
  AskName middle;
  ui::Modal::run(middle);
  EXPECT_FALSE(middle.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == outer.edit; }, 3000))
      << "the focus is in " << (QApplication::focusWidget() ? "another window" : "no window");
  EXPECT_EQ(QApplication::activeWindow(), &outer);
  EXPECT_EQ(ui::Modal::currentWindow(), &outer);
}

// A stored value in a message shows its control characters as \xNN, so
// that its line stays one line; the message's own line breaks stay.
TEST(MessagesText, ControlCharactersOfAValueAreShownEscapedAndLineBreaksStay) {
  ui::Messages::startRecording();
  const QString value = QStringLiteral("ab") + QChar(0) + QStringLiteral("c") + QChar(0x1b) + QStringLiteral("[2J");
  ui::Messages::show(QStringLiteral("Karta %1 nenalezena\nZkuste\tjinou").arg(value));
  ui::Messages::ask(QStringLiteral("Smazat %1 ?").arg(QStringLiteral("x\ry")));
  EXPECT_EQ(ui::Messages::texts(),
            (QStringList{QStringLiteral("Karta ab\\x00c\\x1B[2J nenalezena\nZkuste\tjinou"),
                         QStringLiteral("Smazat x\\x0Dy ?")}));
  ui::Messages::stopRecording();
}

}  // namespace

#include "modal_test.moc"
