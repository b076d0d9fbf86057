#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "platform/db/dataset.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
};
const KeyCase kKeys[] = {
    {"F2", Qt::Key_F2, Qt::NoModifier},          {"F4", Qt::Key_F4, Qt::NoModifier},
    {"F5", Qt::Key_F5, Qt::NoModifier},          {"F8", Qt::Key_F8, Qt::NoModifier},
    {"Shift+F8", Qt::Key_F8, Qt::ShiftModifier}, {"F9", Qt::Key_F9, Qt::NoModifier},
    {"F10", Qt::Key_F10, Qt::NoModifier},        {"F11", Qt::Key_F11, Qt::NoModifier},
    {"F12", Qt::Key_F12, Qt::NoModifier},        {"Ctrl+F12", Qt::Key_F12, Qt::ControlModifier},
    {"Esc", Qt::Key_Escape, Qt::NoModifier},     {"Enter", Qt::Key_Return, Qt::NoModifier},
};

class KeyForm : public ui::Form {
 public:
  KeyForm() {
    auto* lay = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    memo = new QPlainTextEdit(this);
    lay->addWidget(edit);
    lay->addWidget(memo);
    for (const auto& k : kKeys) {
      QString name = QString::fromLatin1(k.name);
      addKey(QKeySequence(QKeyCombination(k.mods, k.key)), [this, name] { hits << name; });
    }
  }
  QLineEdit* edit;
  QPlainTextEdit* memo;
  QStringList hits;
};

TEST(FormKeys, ReachHandlersWhileLineEditHasFocus) {
  KeyForm f;
  f.show();
  f.edit->setFocus();
  for (const auto& k : kKeys) {
    f.hits.clear();
    QTest::keyClick(f.edit, k.key, k.mods);
    EXPECT_EQ(f.hits, QStringList{QString::fromLatin1(k.name)}) << k.name;
  }
  // Keypad Enter is Enter; Alt+F4 is not F4.
  f.hits.clear();
  QTest::keyClick(f.edit, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(f.edit, Qt::Key_F4, Qt::AltModifier);
  EXPECT_EQ(f.hits, QStringList{"Enter"});
  // The window kept open: Esc went to its handler, not to the dialog's close.
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.modalResult(), ui::mrNone);
  // Typing still reaches the control.
  QTest::keyClicks(f.edit, "abc");
  EXPECT_EQ(f.edit->text(), "abc");
}

TEST(FormKeys, PreviewKeyBeatsShortcutAndFallbackWaitsForControl) {
  KeyForm f;
  int shortcut = 0, fallback = 0, left = 0;
  auto* s = new QShortcut(QKeySequence(Qt::Key_F2), &f);
  QObject::connect(s, &QShortcut::activated, [&] { ++shortcut; });
  f.addKey(QKeySequence(Qt::Key_F7), [&] { ++fallback; }, ui::Form::KeyMode::Fallback);
  f.addKey(QKeySequence(Qt::Key_Left), [&] { ++left; }, ui::Form::KeyMode::Fallback);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.memo->setFocus();
  QTest::keyClick(f.memo, Qt::Key_F2);
  EXPECT_EQ(f.hits, QStringList{"F2"});
  EXPECT_EQ(shortcut, 0);
  QTest::keyClick(f.memo, Qt::Key_F7);  // the memo leaves F7 unused
  EXPECT_EQ(fallback, 1);
  f.memo->setPlainText("xy");
  QTest::keyClick(f.memo, Qt::Key_End);
  QTest::keyClick(f.memo, Qt::Key_Left);  // the memo moves its caret
  EXPECT_EQ(left, 0);
  f.removeKey(QKeySequence(Qt::Key_F2));
  QTest::keyClick(f.memo, Qt::Key_F2);
  EXPECT_EQ(f.hits, QStringList{"F2"});
  EXPECT_EQ(shortcut, 1);
}

TEST(FormResult, EscClosesWithCancelWhenNotTakenAndResultCloses) {
  ui::Form f;
  auto* e = new QLineEdit(&f);
  f.show();
  e->setFocus();
  QTest::keyClick(e, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.modalResult(), ui::mrCancel);

  f.show();
  EXPECT_EQ(f.modalResult(), ui::mrNone);  // showing starts afresh
  f.addKey(QKeySequence(Qt::Key_F2), [&] { f.setModalResult(ui::mrOk); });
  QTest::keyClick(e, Qt::Key_F2);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.modalResult(), ui::mrOk);
  EXPECT_EQ(f.result(), ui::mrOk);
}

// A dialog of the usual shape: fields, then "Zapiš" (the default button)
// and "Storno".
class EnterForm : public ui::Form {
 public:
  EnterForm() {
    auto* lay = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{
             a = new QLineEdit(this), check = new QCheckBox(QStringLiteral("Volba"), this),
             radio = new QRadioButton(QStringLiteral("Moznost"), this),
             combo = new QComboBox(this), b = new QLineEdit(this),
             zapis = new QPushButton(QStringLiteral("Zapiš"), this),
             storno = new QPushButton(QStringLiteral("Storno"), this)})
      lay->addWidget(w);
    zapis->setDefault(true);
    storno->setAutoDefault(false);  // as the system's key buttons are
    QObject::connect(zapis, &QPushButton::clicked, this, [this] { zapsano++; });
    QObject::connect(storno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    show();
    activateWindow();
    (void)QTest::qWaitForWindowActive(this);
    a->setFocus();
  }
  QLineEdit *a, *b;
  QCheckBox* check;
  QRadioButton* radio;
  QComboBox* combo;
  QPushButton *zapis, *storno;
  int zapsano = 0;
};

TEST(FormEnter, MovesToTheNextFieldAndNeverPressesTheDefaultButton) {
  EnterForm f;
  const QList<QWidget*> order{f.check, f.radio, f.combo, f.b, f.zapis};
  for (QWidget* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
  }
  EXPECT_FALSE(f.check->isChecked());  // Enter moves on from a check box, it does not tick it
  EXPECT_EQ(f.zapsano, 0);
  f.b->setFocus();
  QTest::keyClick(f.b, Qt::Key_Return, Qt::ShiftModifier);  // Shift+Enter goes back
  EXPECT_EQ(QApplication::focusWidget(), f.combo);
  QTest::keyClick(f.combo, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(QApplication::focusWidget(), f.b);
  EXPECT_EQ(f.zapsano, 0);
  EXPECT_TRUE(f.isVisible());
}

TEST(FormEnter, EnterOrSpaceOnAFocusedButtonPressesIt) {
  struct Case {
    const char* name;
    Qt::Key key;
  } cases[] = {{"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterForm f;
    // A window's own Enter key does not take Enter from a focused button.
    int windowEnter = 0;
    f.addKey(QKeySequence(Qt::Key_Return), [&] { ++windowEnter; }, ui::Form::KeyMode::Fallback);
    f.zapis->setFocus();
    QTest::keyClick(f.zapis, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_EQ(f.zapsano, 1);
    f.storno->setFocus();  // a button that is not a default button
    QTest::keyClick(f.storno, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.modalResult(), ui::mrCancel);
    EXPECT_EQ(windowEnter, 0);
  }
}

TEST(FormEnter, AFieldThatKeepsItsEnterAndTheWindowsOwnEnter) {
  EnterForm f;
  // A control that switched Enter as Tab off keeps the focus.
  f.a->setProperty("enterIsTab", false);
  QTest::keyClick(f.a, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.a);
  // A window that has its own Enter (a picker's OK) gets it instead.
  int windowEnter = 0;
  f.addKey(QKeySequence(Qt::Key_Return), [&] { ++windowEnter; }, ui::Form::KeyMode::Fallback);
  f.b->setFocus();
  QTest::keyClick(f.b, Qt::Key_Return);
  EXPECT_EQ(windowEnter, 1);
  EXPECT_EQ(QApplication::focusWidget(), f.b);
  EXPECT_EQ(f.zapsano, 0);
}

TEST(FormClosing, CloseBoxDoesWhatEscDoesAndTheFocusedFieldIsLeftFirst) {
  struct Case {
    const char* name;
    bool escHandler;
    int result;
  } cases[] = {{"window with its own Esc", true, ui::mrOk},
               {"window without Esc", false, ui::mrCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::Form f;
    auto* a = new QLineEdit(&f);
    auto* lay = new QVBoxLayout(&f);
    lay->addWidget(a);
    int escRuns = 0;
    // Esc of this window keeps what was typed, as "Ukončení" does.
    if (c.escHandler) f.addKey(QKeySequence(Qt::Key_Escape), [&] {
        ++escRuns;
        f.setModalResult(ui::mrOk);
      });
    QStringList left;  // what the field held when it was left, and whether closing
    QObject::connect(a, &QLineEdit::editingFinished, &f, [&] {
      left << a->text() + (ui::Form::isClosing(a) ? QStringLiteral(" closing") : QString());
    });
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    a->setFocus();
    QTest::keyClicks(a, QStringLiteral("1AB 2345"));
    EXPECT_TRUE(f.close() || !f.isVisible());  // the close box
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.modalResult(), c.result);
    EXPECT_EQ(escRuns, c.escHandler ? 1 : 0);
    EXPECT_EQ(left, QStringList{QStringLiteral("1AB 2345 closing")});
    EXPECT_FALSE(f.closing());
  }
}

// Esc and the close box of a window that guards what was typed: untouched
// it closes at once; typed it asks, "Ne" keeps it open with the text and
// the focus, "Ano" closes it; a window whose closing drops nothing (the
// condition false) closes without asking.
TEST(FormDropping, EscAndTheCloseBoxAskBeforeTypedInputIsDropped) {
  const QString otazka = QStringLiteral("Zahodit?");
  enum class Jak { Esc, Krizek };
  struct Case {
    const char* name;
    Jak jak;
    bool escHandler;
    std::function<void(QLineEdit*, QCheckBox*, QComboBox*)> zmena;  // none: untouched
    bool plati;  // the window says closing now drops something
    bool pta;
  };
  auto text = [](QLineEdit* e, QCheckBox*, QComboBox*) { QTest::keyClicks(e, "DL-7"); };
  auto tick = [](QLineEdit*, QCheckBox* c, QComboBox*) { c->setChecked(!c->isChecked()); };
  auto combo = [](QLineEdit*, QCheckBox*, QComboBox* b) { b->setCurrentIndex(1); };
  auto zpet = [](QLineEdit* e, QCheckBox*, QComboBox*) {
    QTest::keyClicks(e, "x");
    QTest::keyClick(e, Qt::Key_Backspace);
  };
  const Case cases[] = {
      {"untouched, Esc", Jak::Esc, true, {}, true, false},
      {"untouched, close box", Jak::Krizek, true, {}, true, false},
      {"typed back to the opening text", Jak::Esc, true, zpet, true, false},
      {"typed, Esc", Jak::Esc, true, text, true, true},
      {"typed, close box", Jak::Krizek, true, text, true, true},
      {"typed, window without Esc, Esc", Jak::Esc, false, text, true, true},
      {"typed, window without Esc, close box", Jak::Krizek, false, text, true, true},
      {"ticked", Jak::Esc, true, tick, true, true},
      {"another choice", Jak::Krizek, true, combo, true, true},
      {"typed, nothing dropped", Jak::Esc, true, text, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int odpoved : {ui::Messages::No, ui::Messages::Yes}) {
      if (!c.pta && odpoved == ui::Messages::No) continue;
      SCOPED_TRACE(odpoved == ui::Messages::Yes ? "Ano" : "Ne");
      ui::Form f;
      auto* a = new QLineEdit(QStringLiteral("FA-"), &f);
      auto* b = new QLineEdit(&f);
      auto* check = new QCheckBox(QStringLiteral("x"), &f);
      auto* volba = new QComboBox(&f);
      volba->addItems({QStringLiteral("A"), QStringLiteral("B")});
      auto* lay = new QVBoxLayout(&f);
      for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b),
                         static_cast<QWidget*>(check), static_cast<QWidget*>(volba)})
        lay->addWidget(w);
      int escRuns = 0;
      if (c.escHandler) f.addKey(QKeySequence(Qt::Key_Escape), [&] {
          ++escRuns;
          f.setModalResult(ui::mrCancel);
        });
      const bool plati = c.plati;
      f.askBeforeDropping(otazka, [plati] { return plati; });
      ui::Messages::startRecording([odpoved](const ui::Messages::Record&) { return odpoved; });
      f.show();
      f.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
      a->setFocus();
      a->end(false);
      if (c.zmena) c.zmena(a, check, volba);
      const QString napsano = a->text();
      if (c.jak == Jak::Esc) QTest::keyClick(a, Qt::Key_Escape);
      else f.close();
      const bool zavreno = !c.pta || odpoved == ui::Messages::Yes;
      ASSERT_EQ(ui::Messages::recorded().size(), c.pta ? 1 : 0);
      if (c.pta) {
        const ui::Messages::Record& r = ui::Messages::recorded().first();
        EXPECT_EQ(r.text, otazka);
        EXPECT_EQ(r.buttons, ui::Messages::Yes | ui::Messages::No);
        EXPECT_EQ(r.defaultButton, ui::Messages::No);
      }
      EXPECT_EQ(f.isVisible(), !zavreno);
      EXPECT_EQ(escRuns, zavreno && c.escHandler ? 1 : 0);
      if (zavreno) {
        EXPECT_EQ(f.modalResult(), ui::mrCancel);
      } else {
        EXPECT_EQ(f.modalResult(), ui::mrNone);
        EXPECT_EQ(a->text(), napsano);
        EXPECT_EQ(QApplication::focusWidget(), a);
      }
      ui::Messages::stopRecording();
    }
  }
}

TEST(FormPlacement, FixedOffsetsFromOpenerCorner) {
  ui::Form opener;
  opener.move(100, 50);
  opener.show();
  ui::Form child(&opener);
  child.placeAt(&opener, 140, 50);
  child.show();
  EXPECT_EQ(child.pos(), opener.pos() + QPoint(140, 50));
  // A control of the opener places by the opener's window.
  auto* e = new QLineEdit(&opener);
  ui::Form other;
  other.placeAt(e, 10, 20);
  EXPECT_EQ(other.pos(), opener.pos() + QPoint(10, 20));
}

TEST(MessageBoxes, StandCentredOverTheWindowTheyBelongTo) {
  ui::Form main;  // the main window, small, in a corner
  main.setGeometry(10, 10, 320, 100);
  main.show();
  ui::Messages::setParentWindow(&main);
  ui::Form doc;
  doc.setGeometry(300, 200, 700, 500);
  doc.show();
  doc.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&doc));
  // Recorded: the message belongs to the window worked in.
  ui::Messages::startRecording();
  ui::Messages::show(QStringLiteral("Zpráva"));
  ASSERT_EQ(ui::Messages::recorded().size(), 1);
  EXPECT_EQ(ui::Messages::recorded().front().owner.data(), &doc);
  ui::Messages::stopRecording();
  // Shown: the box itself stands over the middle of that window.
  QPoint boxCentre, docCentre = doc.frameGeometry().center();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      EXPECT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
      seen = true;
      boxCentre = box->frameGeometry().center();
      box->done(QMessageBox::Ok);
    }
  });
  ui::Messages::show(QStringLiteral("Zpráva"));
  ui::Messages::setParentWindow(nullptr);
  ASSERT_TRUE(seen);
  EXPECT_LE((boxCentre - docCentre).manhattanLength(), 40)
      << boxCentre.x() << "," << boxCentre.y() << " / " << docCentre.x() << "," << docCentre.y();
}

// The centre of the box that the next message shows, and the box closed.
QPoint centreOfNextBox(const std::function<void()>& show) {
  QPoint centre;
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      EXPECT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
      centre = box->frameGeometry().center();
      box->done(QMessageBox::Ok);
    }
  });
  show();
  return centre;
}

// A message that follows a dialog closed in the same step stands where the
// dialog stood, not over the small main window in the corner; once the user
// presses a key it belongs to the window worked in again. The save dialog
// after a closed dialog stands there too.
TEST(MessageBoxes, AfterADialogClosedStandWhereTheDialogStood) {
  ui::Form main;
  main.setGeometry(10, 10, 320, 100);
  main.show();
  ui::Messages::setParentWindow(&main);
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  ui::Form dialog(&main);
  dialog.setGeometry(250, 150, 450, 320);
  ui::Modal::expect([](QDialog& d) {
    QTest::keyClick(&d, Qt::Key_Return);  // the user confirms
    return int(ui::mrOk);
  });
  ui::Modal::run(dialog);
  const QRect stood = dialog.frameGeometry();
  // Recorded: the box belongs to the main window and stands where the dialog was.
  ui::Messages::startRecording();
  ui::Messages::show(QStringLiteral("Zadání nesplňuje žádný záznam"));
  ui::Messages::stopRecording();
  ASSERT_EQ(ui::Messages::recorded().size(), 1);
  EXPECT_EQ(ui::Messages::recorded().front().owner.data(), &main);
  EXPECT_EQ(ui::Messages::recorded().front().place, stood);
  // Shown: the box itself, and after it the next one of the same step.
  for (int i = 0; i < 2; ++i) {
    const QPoint c = centreOfNextBox([] { ui::Messages::show(QStringLiteral("Export dat ukončen.")); });
    EXPECT_LE((c - stood.center()).manhattanLength(), 40)
        << i << ": " << c.x() << "," << c.y() << " / " << stood.center().x() << ","
        << stood.center().y();
  }
  // A file dialog of the same step stands there as well.
  QPoint dialogCentre;
  ui::Modal::expect([&](QDialog& d) {
    dialogCentre = d.frameGeometry().center();
    return int(ui::mrCancel);
  });
  EXPECT_TRUE(ui::FileDialog::save(&main, {}).isEmpty());
  EXPECT_LE((dialogCentre - stood.center()).manhattanLength(), 40)
      << dialogCentre.x() << "," << dialogCentre.y();
  // A key of the user: the eye is back on the window worked in.
  QTest::keyClick(&main, Qt::Key_F5);
  ui::Messages::startRecording();
  ui::Messages::show(QStringLiteral("Zpráva"));
  ui::Messages::stopRecording();
  EXPECT_EQ(ui::Messages::recorded().front().place, main.frameGeometry());
  ui::Messages::setParentWindow(nullptr);
  ui::Modal::reset();
}

TEST(Guarded, ShowsTheSystemsHandlerTextWithTheReason) {
  ui::Messages::startRecording();
  struct Case {
    std::function<void()> fn;
    ui::ErrorText text;
    bool ok;
    QStringList messages;
  } cases[] = {
      {[] {}, ui::ErrorText::Document, true, {}},
      // A refusal of the store or of the system itself says why.
      {[] { throw db::Error("záznam mezitím někdo smazal"); }, ui::ErrorText::Document, false,
       {"Osetreni vyjimky\nzáznam mezitím někdo smazal"}},
      {[] { throw db::Error(""); }, ui::ErrorText::List, false, {"Ošetření vyjímky"}},
      {[] { throw std::runtime_error("y"); }, ui::ErrorText::List, false, {"Ošetření vyjímky"}},
      {[] { throw 42; }, ui::ErrorText::List, false, {"Ošetření vyjímky"}},
  };
  for (auto& c : cases) {
    ui::Messages::clearRecorded();
    EXPECT_EQ(ui::guarded(c.fn, c.text), c.ok);
    EXPECT_EQ(ui::Messages::texts(), c.messages);
  }
  ui::Messages::stopRecording();
}

}  // namespace

// The button and the check box that has the focus look different from
// those that have not, also when the focus came by Enter.
TEST(FormFocus, TheFocusedButtonAndCheckBoxAreMarked) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  const QString before = app->styleSheet();
  ui::showKeyboardFocus(*app);
  {
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* b1 = new QPushButton(QStringLiteral("Zapiš"));
    auto* b2 = new QPushButton(QStringLiteral("Zapiš"));
    auto* c1 = new QCheckBox(QStringLiteral("XLS"));
    auto* c2 = new QCheckBox(QStringLiteral("XLS"));
    for (QWidget* x : {static_cast<QWidget*>(b1), static_cast<QWidget*>(b2),
                       static_cast<QWidget*>(c1), static_cast<QWidget*>(c2)})
      lay->addWidget(x);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    b1->setFocus(Qt::OtherFocusReason);  // as the walk by Enter sets it
    QCoreApplication::processEvents();
    EXPECT_NE(b1->grab().toImage(), b2->grab().toImage());
    c1->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_NE(c1->grab().toImage(), c2->grab().toImage());
    EXPECT_EQ(b1->grab().toImage(), b2->grab().toImage());
  }
  app->setStyleSheet(before);
}

// A window placed partly off the screen stands on it when shown: one that
// fits wholly inside, one taller than the screen (and resizable) as tall
// as the screen from its top, one wider than the screen from its left edge.
TEST(FormScreen, AWindowStandsOnTheScreen) {
  QScreen* s = QGuiApplication::primaryScreen();
  ASSERT_NE(s, nullptr);
  const QRect room = s->availableGeometry();
  struct Case {
    const char* what;
    QPoint at;
    QSize size;
  } cases[] = {
      {"above and left of the screen", {room.left() - 50, room.top() - 40}, {300, 200}},
      {"past the right and bottom edge", {room.right() - 100, room.bottom() - 50}, {300, 200}},
      {"taller than the screen", {room.left() + 10, room.top() - 30}, {300, room.height() + 200}},
      {"wider than the screen", {room.left() - 20, room.top() + 10}, {room.width() + 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Form f;
    f.resize(c.size);
    f.move(c.at);
    f.show();
    const QRect g = f.frameGeometry();
    EXPECT_GE(g.left(), room.left());
    EXPECT_GE(g.top(), room.top());
    EXPECT_LE(g.bottom(), room.bottom());
    if (c.size.width() <= room.width()) {
      EXPECT_LE(g.right(), room.right());
    }
    f.hide();
  }
}
