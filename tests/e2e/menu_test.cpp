// The menus of the windows the main window opens can be walked by keys
// alone: every item of a window's menu, and of each menu in it, carries an
// Alt letter that no other item of that menu has; F10 and the letter of the
// first title open the first menu.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <functional>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/okna.h"

namespace {

QString bezZnacky(QString t) {
  t.replace(QLatin1String("&&"), QString(QChar(0x1)));
  t.remove(QLatin1Char('&'));
  return t.replace(QChar(0x1), QLatin1Char('&'));
}

// What is wrong with the letters of the items, each named by its path.
void pismena(const QList<QAction*>& polozky, const QString& cesta, QStringList& chyby) {
  QSet<int> vzata;
  for (QAction* a : polozky) {
    if (a->isSeparator()) continue;
    const QString jmeno = cesta + QLatin1String(" / ") + bezZnacky(a->text());
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    if (m.isEmpty()) {
      chyby << jmeno + QStringLiteral(": bez písmena");
    } else {
      if (vzata.contains(m[0].toCombined())) chyby << jmeno + QStringLiteral(": písmeno má už jiná položka");
      vzata.insert(m[0].toCombined());
    }
    if (a->menu()) pismena(a->menu()->actions(), jmeno, chyby);
  }
}

QMenu* otevrene() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void zavriMenu(QMenuBar* bar) {
  while (QMenu* m = otevrene()) {
    QTest::keyClick(m, Qt::Key_Escape);
    if (!QTest::qWaitFor([&] { return otevrene() != m; }, 1000)) break;
  }
  bar->setActiveAction(nullptr);
}

// The window's menu: the letters, then F10 and the first title's letter.
void menuOkna(QDialog& d, QStringList& chyby) {
  auto* bar = d.findChild<QMenuBar*>();
  const QString trida = QString::fromLatin1(d.metaObject()->className());
  ASSERT_NE(bar, nullptr) << trida.toStdString();
  pismena(bar->actions(), trida, chyby);
  QAction* prvni = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && !prvni) prvni = a;
  if (!prvni) return;
  ASSERT_TRUE(activate(&d));
  press(Qt::Key_F10);
  if (!QTest::qWaitFor([&] { return otevrene() == prvni->menu(); }, 2000))
    chyby << trida + QStringLiteral(": F10 neotevře první menu");
  zavriMenu(bar);
  ASSERT_TRUE(activate(&d));
  const QKeySequence m = QKeySequence::mnemonic(prvni->text());
  if (m.isEmpty()) return;
  press(m[0].key(), m[0].keyboardModifiers());
  if (!QTest::qWaitFor([&] { return otevrene() == prvni->menu(); }, 2000))
    chyby << trida + QStringLiteral(": Alt a písmeno neotevře první menu");
  zavriMenu(bar);
}

using Menu = E2eFixture;

TEST_F(Menu, EveryItemOfEveryOverviewsMenuHasALetterOfItsOwn) {
  QStringList chyby, sMenu;
  for (const QString& id : TZakladniForm::commandIds()) {
    if (id == QLatin1String("Konec")) continue;
    SCOPED_TRACE(id.toStdString());
    ui::Modal::reset();
    ui::Modal::setScript([&](QDialog& d) {
      if (!d.findChild<QMenuBar*>()) return int(ui::mrCancel);
      const QString trida = QString::fromLatin1(d.metaObject()->className());
      if (sMenu.contains(trida)) return int(ui::mrCancel);
      sMenu << trida;
      menuOkna(d, chyby);
      // The payments of a loan have a menu of their own.
      if (trida == QLatin1String("TZapujckyPrehled")) {
        ui::Modal::expect(QStringLiteral("TPrehledUhrad"), [&](QDialog& u) {
          sMenu << QStringLiteral("TPrehledUhrad");
          menuOkna(u, chyby);
          return int(ui::mrCancel);
        });
        press(Qt::Key_F9);
      }
      return int(ui::mrCancel);
    });
    ASSERT_TRUE(hlavni->runCommand(id));
    if (!hlavni->isActiveWindow()) {
      ASSERT_TRUE(activate(hlavni.get()));
    }
  }
  ui::Modal::reset();
  sMenu.sort();
  EXPECT_EQ(sMenu, (QStringList{"TDobropisyPrehled", "TDodavkyPrehled", "TFakNajemIntPrehled",
                                "TFakNajemPrehled", "TFakOdproPrehled", "TPrehledInventur",
                                "TPrehledNabidek", "TPrehledSkladu", "TPrehledUhrad",
                                "TPrijemkyPrehled", "TPujcBlokPrehled", "TVratkyPrehled",
                                "TVydejkyPrehled", "TZapVratkyPrehled", "TZapujckyPrehled"}));
  EXPECT_TRUE(chyby.isEmpty()) << chyby.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
