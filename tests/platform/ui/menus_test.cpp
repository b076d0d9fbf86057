// The Alt letters given to menu items.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/menus.h"

namespace {

// Items given their letters in turn, each within the letters of those
// before it.
TEST(MenuLetters, InitialsFirstThenLettersWhoseUnderlineShowsThenAccentedOnes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Doklady o zápůjčce", "&Doklady o zápůjčce"},
      {"Doklady o vracení", "Doklady &o vracení"},          // the next initial
      {"Příjem od dodavatele", "&Příjem od dodavatele"},  // an initial with no tail
      {"Vratky dodavateli", "&Vratky dodavateli"},
      {"Výdejky meziskladové", "Výdejky &meziskladové"},
      {"Příjemky meziskladové", "Příj&emky meziskladové"},  // not the j, whose tail hides it
      {"Dobropisy", "Do&bropisy"},
      {"Přehled &jiný", "Přehled &jiný"},                  // a given free letter stays
      {"&Dodávky", "Dodáv&ky"},                             // a given taken letter moves
      {"Ř", "&Ř"},                                          // an accented one when nothing else is left
      {"Ryby", "&Ryby"},
      {"Rybí", "R&ybí"},                                    // a tail rather than an accent
      {"Rb", "Rb"},                                         // every letter taken
      {"Do 1", "Do &1"},                                    // a digit last
  };
  QString taken;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::withMenuLetter(QString::fromUtf8(c.text), taken), QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(taken.contains(u'ř'));
}

// F10 opens the first menu; the arrows walk the bar, and Enter or Space on
// a command of the bar itself (one without a menu) runs it, as Enter on a
// menu's item does, though the key reaches the window's focused field.
TEST(MenuKeys, EnterOrSpaceRunsACommandOfTheBarReachedByTheArrows) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    QWidget w;
    auto* bar = new QMenuBar(&w);
    QMenu* doklady = bar->addMenu(QStringLiteral("Doklady"));
    int novy = 0, hledej = 0, konec = 0;
    doklady->addAction(QStringLiteral("Nový doklad"), [&] { ++novy; });
    bar->addAction(QStringLiteral("Hledej"), [&] { ++hledej; });
    bar->addAction(QStringLiteral("Konec"), [&] { ++konec; });
    auto* pole = new QLineEdit(&w);
    auto* lay = new QVBoxLayout(&w);
    lay->setMenuBar(bar);
    lay->addWidget(pole);
    ui::menuKeys(&w, bar);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto send = [&](Qt::Key k) {
      QWidget* to = QApplication::activePopupWidget();
      if (!to) to = QApplication::focusWidget();
      if (!to) to = &w;
      QTest::keyClick(to, k);
      QApplication::processEvents();
    };
    send(Qt::Key_F10);
    ASSERT_EQ(bar->activeAction(), doklady->menuAction());
    send(Qt::Key_Right);
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction()->text().remove(u'&'), QStringLiteral("Hledej"));
    // With no menu open a window system gives the key to the focused field.
    pole->setFocus();
    QTest::keyClick(pole, key);
    QApplication::processEvents();
    EXPECT_EQ(hledej, 1);
    EXPECT_TRUE(pole->text().isEmpty()) << "the key was the command's, not the field's";
    EXPECT_EQ(novy + konec, 0);
    EXPECT_EQ(bar->activeAction(), nullptr) << "the bar lets go once the command ran";
  }
}

}  // namespace
