// The main window on a real installation: caption, status pane, menu,
// toolbar, the commands and their windows, activation, store choice.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QFrame>
#include <QToolButton>
#include <functional>

#include "core/windows/dennizpracovani.h"
#include "core/windows/uzivatele.h"
#include "core/windows/vyberskladu.h"
#include "core/windows/zakladniform.h"
#include "installfixture.h"
#include "platform/settings/inifile.h"
#include "platform/text/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/statusbar.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

// Starts the program on an installed data set, builds the main window over it and works it through
// keys, mouse clicks and command ids. open() makes the state shared by the tests, namely the
// rental module and the window on top of data, and can be called again to play a further start.
// Commands are looked up in a table kept by the window's class, where a test may install its own
// function in place of a window. The store tests build on the same fixture and add further stores,
// then check which database the tables read after a switch.
class MainWindowTest : public InstallFixture {
 protected:
  // Refers to *data, as the window below does. Both must therefore be gone before a new start
  // replaces data or the base fixture takes it down.
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TZakladniForm> w;

  void SetUp() override {
    InstallFixture::SetUp();
    // The day is fixed before the installation runs, so installation, start-up and daily work all
    // see 15 December 2026, whatever the real date.
    text::Clock::setFixed(QDate(2026, 12, 15));
    install(false);
  }

  void TearDown() override {
    // The window goes first, then the module, then, in the base TearDown, the data they refer to.
    w.reset();
    pujc.reset();
    // Commands, the cancel routine and the store list outlive the window. Functions left installed
    // would hold references to local variables of a finished test, and the next test would start
    // with them.
    TZakladniForm::clearCommands();
    TDenniZpracovani::setStornoBlokace({});
    SetSeznamSkladu({});
    text::Clock::reset();
    InstallFixture::TearDown();
  }

  // Start-up and the main window, shown and active.
  void open() {
    w.reset();  // the modules of a new start replace those of the last one
    pujc.reset();
    ASSERT_TRUE(start());
    pujc = std::make_unique<TDataPujc>(*data);
    w = std::make_unique<TZakladniForm>(*data);
    w->show();
    // Key clicks for shortcuts need an active window, and the activation is also what puts the
    // window in its place and sets off the daily work.
    ASSERT_TRUE(activate(w.get()));
  }

  // The texts as shown, without the marks of their Alt letters.
  static QStringList texts(const QList<QAction*>& actions) {
    QStringList l;
    for (QAction* a : actions)
      if (!a->isSeparator()) l << a->text().remove(QLatin1Char('&'));
    return l;
  }
  // Follows a path such as "Informace/Prodej" level by level, from the menu bar down. It returns
  // nullptr as soon as a part is missing or has no submenu.
  QMenu* menu(const QString& path) {
    QList<QAction*> level = w->menuBar()->actions();
    QMenu* m = nullptr;
    for (const QString& part : path.split(QLatin1Char('/'))) {
      // Reset for each part. Without it a missing second part would leave m on the first menu, and
      // the caller would compare the wrong entries.
      m = nullptr;
      for (QAction* a : level)
        if (a->text().remove(QLatin1Char('&')) == part && a->menu()) m = a->menu();
      if (!m) return nullptr;
      level = m->actions();
    }
    return m;
  }

  QDate lastRun() {
    QDate d;
    // The date is read through withStore and not through the running window's tables. An ASSERT
    // inside the lambda leaves just the lambda, so on a failure d stays an invalid date, which
    // equals no expected day.
    withStore([&](TData& s) {
      db::Table t(s.database(), QStringLiteral("CIS"));
      ASSERT_TRUE(t.open());
      t.first();
      d = t["CIS_EXP"].asDate();
    });
    return d;
  }
};

TEST_F(MainWindowTest, FreshInstallationShowsCaptionOwnerAndUser) {
  open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Dravix 1.01 - Pobočka Praha"));
  EXPECT_EQ(w->StatusPane->text(), QStringLiteral("Novák Jan na ") + data->LokalniAdresa);
  EXPECT_FALSE(data->LokalniAdresa.isEmpty());
  EXPECT_GE(w->width(), 320);
  EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "not resizable";
  // The toolkit appends no application name to the caption.
  EXPECT_TRUE(QGuiApplication::applicationDisplayName().isEmpty());
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(texts(w->menuBar()->actions()),
            QStringList({"Přehledy", "Doklady", "Informace", "Nastavení", "Konec"}));
  EXPECT_EQ(w->Toolbar->height(), 70);
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the next free
  // row: a height of 70 from y = 0 has its bottom at 69, and the status pane begins at 70.
  EXPECT_EQ(w->Toolbar->geometry().bottom() + 1, w->StatusPane->geometry().top())
      << "the toolbar stands at the bottom, on the status pane";
  EXPECT_EQ(w->StatusPane->geometry().bottom() + 1, w->height());
  QStringList hints;
  for (QToolButton* b : w->Toolbar->findChildren<QToolButton*>()) hints << b->toolTip();
  EXPECT_EQ(hints, QStringList({"Odberatele", "Prijemky", "Vydejky", "Sklad", "Vratky", "Zapujcky"}));
}

TEST_F(MainWindowTest, MenuHoldsEveryCommandWithItsKey) {
  open();
  // path is resolved by menu(). items are the captions in their order, compared without separators
  // and Alt marks but with their blanks, such as the one at the end of "Výrobci ".
  struct Sub {
    const char* path;
    QStringList items;
  } subs[] = {
      {"Přehledy",
       {"Výběr skladu", "Přehled skladu", "Přehled odběratelů", "Přehled dodavatelů",
        "Skladové pohyby - změna majetku", "Skladové pohyby - zápůjčky"}},
      {"Doklady",
       {"Doklady o zápůjčce", "Doklady o vracení zápůjčky", "Příjem od dodavatele",
        "Vratky dodavateli", "Výdejky meziskladové", "Příjemky meziskladové", "Inventury",
        "Rezervace půjčovna", "Faktury odprodej", "Dobropisy odběrateli", "Faktury pronájem",
        "Faktury pronájem interní", "Nabídky"}},
      {"Informace", {"Sortiment a sklad", "Vnitřní převod mezi sklady", "Zápůjčky", "Prodej"}},
      {"Informace/Sortiment a sklad",
       {"Sestava aktuální zásoby na skladě", "Sestava zásoby na skladě k datu",
        "Sestava skladové karty - změny majetku", "Sestava skladové karty - zápůjčky",
        "Dokladová sestava skladových pohybů", "Výpis otevřených účtů",
        "Výpis změny stavu skladu", "Sestava ceníku", "Sestava rentability skladu",
        "Rentabilita položky skladu"}},
      {"Informace/Vnitřní převod mezi sklady",
       {"Sestava vystavených příjemek", "Sestava vystavených výdejek"}},
      {"Informace/Zápůjčky",
       {"Sestava stavu zápůjčky", "Sestava historie zápůjčky", "Sestava analýzy zápůjčky"}},
      {"Informace/Prodej",
       {"Přehled faktur", "Položková sestava prodeje odběratele", "Sestava kontroly marží"}},
      {"Nastavení", {"Číselníky", "Uživatelé", "Údaje o firmě", "Servis"}},
      {"Nastavení/Číselníky",
       {"Druhy sortimentu", "Skupiny sortimentu", "Podskupiny sortimentu", "Výrobci ",
        "Typ odběratele", "Typ odběratele pro slevy", "Vnitřní jednotky vlastníka"}},
      {"Nastavení/Uživatelé", {"Přehled uživatelů", "Přehled skupin uživatelů"}},
      {"Nastavení/Servis",
       {"Nastavení zařízení", "Číselné řady dokladů",
        "Export stavu skladu jako výdejka ( prodej )", "Import zápůjček ( převod roku )",
        "Export zápůjček ( převod roku )", "Export stavu skladu jako výdejka ( pujčovna )",
        "Export odběratelů ( převod roku )", "Export sortimentu ( převod roku )",
        "Export výdejka 10000 ks", "Export do účetnictví"}},
  };
  for (const Sub& s : subs) {
    QMenu* m = menu(QString::fromUtf8(s.path));
    // A missing menu ends the test here, because the next line uses the pointer.
    ASSERT_TRUE(m) << s.path;
    EXPECT_EQ(texts(m->actions()), s.items) << s.path;
  }
  struct Key {
    const char* id;
    QKeySequence key;
  } keys[] = {{"VyberSkladu", QKeySequence(Qt::Key_F12)},
              {"Sklad", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
              {"Odberatele", QKeySequence(Qt::SHIFT | Qt::Key_F2)},
              {"Dodavatele", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
              {"Zapujcky", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
              {"ZapVratky", QKeySequence(Qt::SHIFT | Qt::Key_F5)},
              {"Dodavky", QKeySequence(Qt::SHIFT | Qt::Key_F7)}};
  for (const Key& k : keys) EXPECT_EQ(w->action(QString::fromLatin1(k.id))->shortcut(), k.key) << k.id;
  // Every command has its action; only the second way to the stock
  // overview stays without a menu entry.
  for (const QString& id : TZakladniForm::commandIds()) EXPECT_TRUE(w->action(id)) << id.toStdString();
  QStringList bezMenu;
  for (const QString& id : TZakladniForm::commandIds()) {
    bool inMenu = false;
    // An action may sit in the toolbar as well, so just menus and the menu bar count. The bar has
    // to be included, since "Konec" stands directly in it and in no menu.
    for (QObject* o : w->action(id)->associatedObjects())
      if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) inMenu = true;
    if (!inMenu) bezMenu << id;
  }
  EXPECT_EQ(bezMenu, QStringList{QStringLiteral("Sortiment")});
}

TEST_F(MainWindowTest, WidthFitsTheWholeMenuBarAndEveryToolbarLabel) {
  // A larger platform font needs a wider window; it stays fixed in size.
  for (int points : {9, 14}) {
    SCOPED_TRACE(points);
    QFont f = QApplication::font();
    // Kept so the application font can be put back at the end of each round; other tests in the
    // same process would otherwise measure with the changed one.
    const QFont before = f;
    f.setPointSize(points);
    // Set before open(), because the window has to work out its fixed width from the font in force
    // when it is built.
    QApplication::setFont(f);
    open();
    QMenuBar* mb = w->menuBar();
    const QRect bar = mb->rect();
    for (QAction* a : mb->actions()) {
      const QRect g = mb->actionGeometry(a);
      // An entry that does not fit the bar has either no rectangle or one reaching outside it,
      // hence the two checks.
      EXPECT_FALSE(g.isEmpty()) << a->text().toStdString();
      EXPECT_TRUE(bar.contains(g)) << a->text().toStdString();
    }
    // Qt's menu bar keeps its overflow arrow as a tool button child, which becomes visible when
    // entries had to be moved behind it.
    for (QToolButton* ext : mb->findChildren<QToolButton*>())
      EXPECT_FALSE(ext->isVisible()) << "no overflow arrow";
    for (QToolButton* b : w->Toolbar->findChildren<QToolButton*>()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->toolTip().toStdString();
      EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()))
          << b->toolTip().toStdString();
      // Every picture at the full size, so the captions stand on one line.
      EXPECT_EQ(b->icon().pixmap(b->iconSize()).deviceIndependentSize().toSize(), b->iconSize())
          << b->toolTip().toStdString();
    }
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    // The window is destroyed before the font returns, so it never has to lay itself out again for
    // the old one.
    w.reset();
    QApplication::setFont(before);
  }
}

TEST_F(MainWindowTest, BuiltInCommandsOpenTheirWindowsPlacedFromTheMainWindow) {
  open();
  struct Case {
    const char* id;
    const char* window;
    // Distance of the opened window from the main window's position, taken while the window is
    // open.
    QPoint offset;
  } cases[] = {
      {"VyberSkladu", "TSeznamLokalnichSkladu", {60, 40}},
      {"Uzivatele", "TPrehledUzivatelu", {210, 40}},
      {"SkupinyUzivatelu", "TPrehledSkupUziv", {210, 40}},
      {"Firma", "TVlastnikForm", {100, 30}},
      {"NastaveniZarizeni", "TSystemNastaveni", {100, 30}},
      {"CiselneRady", "TCisRadyEdit", {120, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    QPoint at;
    // The handler records the position and cancels at once. Since runCommand returns after the
    // window has closed, at is filled in when it is compared.
    ui::Modal::expect(QString::fromLatin1(c.window), [&](QDialog& d) {
      at = d.pos() - w->pos();
      return int(ui::mrCancel);
    });
    EXPECT_TRUE(w->runCommand(QString::fromLatin1(c.id)));
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(at, c.offset);
  }
  // The opened windows use these shared tables. After a cancel each must be closed again, as a
  // later command expects to open them itself.
  EXPECT_FALSE(data->ffUzivatele.active());
  EXPECT_FALSE(data->ffUzivSkup.active());
  EXPECT_FALSE(data->ffVlastnik.active());
  EXPECT_FALSE(data->ffCiselnik.active());
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, KeysOfTheMenuRunTheirCommands) {
  open();
  QStringList ran;
  // id is captured by value because the loop variable is gone when the key runs the function; ran
  // lives until the end of the test, and TearDown removes the functions.
  for (const char* id : {"Sklad", "Odberatele", "Zapujcky"})
    ASSERT_TRUE(TZakladniForm::setCommand(QString::fromLatin1(id), [&ran, id, this](QWidget* o) {
      EXPECT_EQ(o, w.get()) << "the main window is the opener";
      ran << QString::fromLatin1(id);
    }));
  QTest::keyClick(w.get(), Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(w.get(), Qt::Key_F2, Qt::ShiftModifier);
  QTest::keyClick(w.get(), Qt::Key_F4, Qt::ShiftModifier);
  // The key belongs to ZapVratky, for which no function was set, so it must add nothing to ran.
  QTest::keyClick(w.get(), Qt::Key_F5, Qt::ShiftModifier);  // nothing installed
  EXPECT_EQ(ran, QStringList({"Sklad", "Odberatele", "Zapujcky"}));
  ui::Modal::expect(QStringLiteral("TSeznamLokalnichSkladu"), [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Přehled  lokálních skladů"));
    return int(ui::mrCancel);
  });
  QTest::keyClick(w.get(), Qt::Key_F12);
  EXPECT_EQ(ui::Modal::pending(), 0);
}

// F10 opens the menu; Alt and the underlined letter opens each menu, the
// letters differing within the menu bar and within each menu.
TEST_F(MainWindowTest, F10AndAltLettersOpenTheMenusByKeyboard) {
  open();
  // Gives the innermost open menu, or nullptr when none is open. With a submenu open, this is the
  // submenu.
  auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  auto closeAll = [&] {
    while (QMenu* m = popup()) {
      QTest::keyClick(m, Qt::Key_Escape);
      // Escape closes one level, so the loop runs once for each open menu. If the popup does not
      // change within a second the loop ends, as it would otherwise never finish on a menu that
      // stays open.
      if (!QTest::qWaitFor([&] { return popup() != m; }, 1000)) break;
    }
    // The menu bar can keep an entry highlighted after its menu has closed. Clearing it lets the
    // next Alt key start from the same state as the first.
    w->menuBar()->setActiveAction(nullptr);
    ASSERT_TRUE(activate(w.get()));
  };
  QMenuBar* mb = w->menuBar();
  QTest::keyClick(w.get(), Qt::Key_F10);
  // The popup may appear after the key click has returned, so the test waits for it for up to two
  // seconds and does not look just once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup() != nullptr; }, 2000)) << "F10 opens no menu";
  EXPECT_EQ(popup(), mb->actions().first()->menu()) << "the first menu, Přehledy";
  closeAll();
  EXPECT_EQ(popup(), nullptr);

  // The titles keep their texts; each has a letter of its own.
  QSet<int> letters;
  for (QAction* a : mb->actions()) {
    // mnemonic() turns the letter after the & into a key sequence: "&Abc" gives Alt+A. A text
    // without a mark gives an empty sequence.
    const QKeySequence m = QKeySequence::mnemonic(a->text());
    SCOPED_TRACE(a->text().toStdString());
    ASSERT_FALSE(m.isEmpty()) << "no Alt letter";
    EXPECT_FALSE(letters.contains(m[0].toCombined())) << "the letter is taken";
    letters.insert(m[0].toCombined());
  }
  for (QAction* a : mb->actions()) {
    // "Konec" has no menu to open. Its letter would close the window, so it is tried last, below.
    if (!a->menu()) continue;
    SCOPED_TRACE(a->text().toStdString());
    const QKeyCombination key = QKeySequence::mnemonic(a->text())[0];
    QTest::keyClick(w.get(), key.key(), key.keyboardModifiers());
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup() == a->menu(); }, 2000));
    // Within the menu every item and submenu has a letter of its own, and
    // so has every item of a submenu within it.
    std::function<void(QMenu*)> pismena = [&](QMenu* menu) {
      // A new set for each menu: a letter may occur again in a submenu, because just one level
      // listens at a time, but not twice within one menu.
      QSet<int> inner;
      for (QAction* b : menu->actions()) {
        if (b->isSeparator()) continue;
        const QKeySequence m = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(m.isEmpty()) << b->text().toStdString() << ": no Alt letter";
        // An empty sequence has no first key, so m[0] must not be read. The missing letter has
        // been reported already and the remaining items are still checked.
        if (m.isEmpty()) continue;
        EXPECT_FALSE(inner.contains(m[0].toCombined())) << b->text().toStdString();
        inner.insert(m[0].toCombined());
        // A submenu is checked by the same function, which is a std::function so that it can call
        // itself by name.
        if (b->menu()) pismena(b->menu());
      }
    };
    pismena(a->menu());
    QAction* sub = nullptr;
    for (QAction* b : a->menu()->actions())
      if (b->menu() && !sub) sub = b;
    // The first submenu is tried, and just when its parent really opened; otherwise the key would
    // go to a hidden menu and add a second, misleading failure.
    if (sub && popup() == a->menu()) {
      const QKeyCombination letter = QKeySequence::mnemonic(sub->text())[0];
      // Inside an open menu the letter works without Alt, so the modifiers of the mnemonic are
      // left out.
      QTest::keyClick(a->menu(), letter.key());
      EXPECT_TRUE(QTest::qWaitFor([&] { return popup() == sub->menu(); }, 2000))
          << sub->text().toStdString();
    }
    closeAll();
  }
  // "Konec" stands in the menu bar itself: its letter ends the program.
  QAction* konec = mb->actions().last();
  ASSERT_EQ(konec->text().remove(QLatin1Char('&')), QStringLiteral("Konec"));
  const QKeyCombination key = QKeySequence::mnemonic(konec->text())[0];
  QTest::keyClick(w.get(), key.key(), key.keyboardModifiers());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
}

TEST_F(MainWindowTest, CommandsWithoutTheirWindowSaySoUntilInstalled) {
  open();
  // These open windows of their own or end the program, so they have no "not ready" message and
  // are passed over in the loop.
  const QStringList builtin = {"VyberSkladu", "Uzivatele", "SkupinyUzivatelu", "Firma",
                               "NastaveniZarizeni", "CiselneRady", "Konec"};
  for (const QString& id : TZakladniForm::commandIds()) {
    if (builtin.contains(id)) continue;
    SCOPED_TRACE(id.toStdString());
    // Both records are cleared for each command, so the checks see what this command alone has
    // shown.
    ui::Modal::reset();
    clearMessages();
    EXPECT_TRUE(w->runCommand(id));
    EXPECT_TRUE(ui::Modal::shown().isEmpty());
    EXPECT_EQ(messages(), QStringList{TZakladniForm::TextNehotovo(TZakladniForm::caption(id))});
    EXPECT_FALSE(TZakladniForm::activeCommandIds().contains(id));
    int calls = 0;
    // The function captures calls by reference, and calls ends with this round of the loop. That
    // is why the command is taken out again at the end of the round.
    ASSERT_TRUE(TZakladniForm::setCommand(id, [&](QWidget* o) {
      EXPECT_EQ(o, w.get());
      ++calls;
    }));
    clearMessages();
    // The first run went through runCommand; this one goes through the menu action, so both ways
    // must reach the installed function.
    w->action(id)->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(messages().isEmpty()) << "the installed command replaces the message";
    EXPECT_TRUE(TZakladniForm::activeCommandIds().contains(id));
    TZakladniForm::setCommand(id, {});
  }
  // The text names the command; a toolbar button without its window says it too.
  EXPECT_EQ(TZakladniForm::TextNehotovo(QStringLiteral("Výrobci ")),
            QString::fromUtf8("Okno „Výrobci“ zatím není hotové."));
  clearMessages();
  // The button runs the command Prijemky, so the message carries the caption of that command from
  // the menu and not the tooltip of the button.
  QTest::mouseClick(w->button(QStringLiteral("BtnPrijemky")), Qt::LeftButton);
  EXPECT_EQ(messages(),
            QStringList{QString::fromUtf8("Okno „Příjemky meziskladové“ zatím není hotové.")});
  EXPECT_FALSE(TZakladniForm::setCommand(QStringLiteral("Neznamy"), [](QWidget*) {}));
  // An unknown name and "Konec" are refused with false: the end of the program cannot be replaced,
  // unlike a built-in window such as Uzivatele.
  EXPECT_FALSE(TZakladniForm::setCommand(QStringLiteral("Konec"), [](QWidget*) {}));
}

TEST_F(MainWindowTest, CommandsAreNamedByIdOrMenuCaption) {
  open();
  QString ran;
  // The command is installed under its menu caption, here with the blank at its end, and run below
  // under its id, so both names must lead to the same entry.
  ASSERT_TRUE(TZakladniForm::setCommand(QStringLiteral("Výrobci "), [&](QWidget*) { ran = "v"; }));
  ASSERT_TRUE(
      TZakladniForm::setCommand(QStringLiteral("Přehled odběratelů"), [&](QWidget*) { ran = "o"; }));
  w->runCommand(QStringLiteral("Vyrobci"));
  EXPECT_EQ(ran, QStringLiteral("v"));
  w->runCommand(QStringLiteral("Odberatele"));
  EXPECT_EQ(ran, QStringLiteral("o"));
  // The stock overview serves the command without a menu entry too.
  ASSERT_TRUE(TZakladniForm::setCommand(QStringLiteral("Sklad"), [&](QWidget*) { ran = "s"; }));
  // Nothing was installed for Sortiment itself; "s" shows that it runs the function set for Sklad.
  w->runCommand(QStringLiteral("Sortiment"));
  EXPECT_EQ(ran, QStringLiteral("s"));
  // An installed function takes the place of a built-in window.
  ASSERT_TRUE(TZakladniForm::setCommand(QStringLiteral("Uzivatele"), [&](QWidget*) { ran = "u"; }));
  w->runCommand(QStringLiteral("Uzivatele"));
  EXPECT_EQ(ran, QStringLiteral("u"));
  EXPECT_TRUE(ui::Modal::shown().isEmpty());
  // A failing command shows the handler's message and the window lives on.
  ASSERT_TRUE(TZakladniForm::setCommand(QStringLiteral("Vratky"), [](QWidget*) {
    // The exception must be caught on the way out of runCommand and become a message, with its
    // text on the second line. If it came through, the test would end here.
    throw db::Error(QStringLiteral("zkouška"));
  }));
  w->runCommand(QStringLiteral("Vratky"));
  EXPECT_EQ(messages(), QStringList({QStringLiteral("Ošetření vyjímky\nzkouška")}));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowTest, ToolbarButtonsRunTheirCommands) {
  open();
  QString ran;
  for (const QString& id : TZakladniForm::commandIds())
    if (id != QLatin1String("Konec"))
      TZakladniForm::setCommand(id, [&ran, id](QWidget*) { ran = id; });
  // Names of buttons and commands do not always match: BtnVratky runs ZapVratky, the return of
  // loans, and not Vratky, the returns to a supplier.
  struct Case {
    const char* button;
    const char* command;
  } cases[] = {{"BtnOdberatele", "Odberatele"}, {"BtnPrijemky", "Prijemky"},
               {"BtnVydejky", "Vydejky"},       {"BtnSklad", "Sklad"},
               {"BtnVratky", "ZapVratky"},      {"BtnZapujcky", "Zapujcky"}};
  for (const Case& c : cases) {
    // Emptied first, so a button that does nothing cannot pass with the id left by the previous
    // one.
    ran.clear();
    QToolButton* b = w->button(QString::fromLatin1(c.button));
    ASSERT_TRUE(b) << c.button;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(ran, QString::fromLatin1(c.command)) << c.button;
  }
}

TEST_F(MainWindowTest, RightsDisableWhatTheyGuard) {
  struct Case {
    const char* name;
    // Stored for right 004 and user code 001: 1 lets the user add and change users, 0 refuses it.
    int right;  // URS_URS of right 004 for NOVAK's code
    bool allowed;
  } cases[] = {{"granted", 1, true}, {"refused", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withStore([&](TData& s) {
      db::Table& r = s.ffUziPrava;
      ASSERT_TRUE(r.open());
      r.setIndex(QStringLiteral("URT"));
      // NOVAK's own row decides before the group's.
      if (r.findKey({QStringLiteral("004"), QStringLiteral("001")})) {
        // The table may already hold the row, at the latest in the second round, after the first
        // one stored it. It is then changed, so no second row for the same right and code arises.
        r.edit();
      } else {
        r.append();
        r["URS_URT"] = QStringLiteral("004");
        r["URS_KOD"] = QStringLiteral("001");
      }
      r["URS_URS"] = c.right;
      ASSERT_TRUE(r.post());
    });
    // The right is written before the start, so the session under test begins with it already in
    // place.
    open();
    expect<TPrehledUzivatelu>([&](TPrehledUzivatelu& list) {
      EXPECT_EQ(list.ButtonNovy->isEnabled(), c.allowed);
      EXPECT_EQ(list.ButtonOprava->isEnabled(), c.allowed);
      if (c.allowed) {
        // The editor is expected just where F2 may open it. In the refused case a handler
        // registered here would stay pending and fail the check below.
        ui::Modal::expect(QStringLiteral("TUsrPolEdit"), [](QDialog&) { return int(ui::mrCancel); });
      }
      QTest::keyClick(list.Grid, Qt::Key_F2);
      QTest::keyClick(list.Grid, Qt::Key_Escape);
    });
    w->action(QStringLiteral("Uzivatele"))->trigger();
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(ui::Modal::shown().contains(QStringLiteral("TUsrPolEdit")), c.allowed);
    EXPECT_TRUE(messages().isEmpty()) << "a missing right shows no message";
    // Clears the record of shown windows. The TUsrPolEdit of the granted round would otherwise
    // still be found in the refused one.
    ui::Modal::reset();
  }
}

TEST_F(MainWindowTest, ActivationPutsTheWindowBackAndRunsTheDailyWork) {
  // The place has to be in the settings before open(), which is when the window reads it and moves
  // there.
  setIni(QStringLiteral("MainX"), QStringLiteral("40"));
  setIni(QStringLiteral("MainY"), QStringLiteral("30"));
  withStore([](TData& s) {
    TDataPujc p(s);
    db::Table t(s.database(), QStringLiteral("PBL"));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QStringLiteral("0000000001");
    t["HLA_PRN"] = true;
    // The date lies 14 days before the fixed day of 15 December, so the daily work has to pick
    // this document up as expired.
    t["HLA_EXP"] = QDate(2026, 12, 1);
    ASSERT_TRUE(t.post());
  });
  QStringList cancelled;
  // Stands in for the real cancelling: it notes the number and clears HLA_PRN. It must be
  // installed before open(), since the activation there already starts the daily work.
  TDenniZpracovani::setStornoBlokace([&](db::Table& h, const QString& cislo, QStringList&,
                                         QString*) {
    cancelled << cislo;
    h.edit();
    h["HLA_PRN"] = false;
    return h.post();
  });
  open();
  EXPECT_EQ(w->pos(), QPoint(40, 30));
  // The work does not have to be finished when open() returns, so the test lets events run until
  // the first number arrives.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cancelled.isEmpty(); }, 2000));
  EXPECT_EQ(cancelled, QStringList({"0000000001"}));
  EXPECT_EQ(lastRun(), QDate(2026, 12, 15));

  // After a command the window is back at its place; the day is done.
  w->move(200, 150);
  // Another window takes the activation and gives it back, as a closed command window would. The
  // main window must then leave (200, 150) for its stored place (40, 30).
  QWidget other;
  other.show();
  ASSERT_TRUE(activate(&other));
  ASSERT_TRUE(activate(w.get()));
  EXPECT_EQ(w->pos(), QPoint(40, 30));
  // Gives a second run the time to happen. Without the wait, the count of 1 would hold even if the
  // work had just been started again.
  QTest::qWait(20);
  EXPECT_EQ(cancelled.size(), 1);
  EXPECT_EQ(w->Worker->posledniVysledek(), TDenniZpracovani::Vysledek::Dnes);
}

TEST_F(MainWindowTest, ClosingRemembersThePlaceForTheNextStart) {
  open();
  w->move(77, 66);
  EXPECT_TRUE(w->runCommand(QStringLiteral("Konec")));
  EXPECT_FALSE(w->isVisible());
  // The file is read by an object of its own, which shows that the place was written to disk. The
  // default of -1 differs from both values, so a missing key cannot pass.
  settings::IniFile ini(dir.filePath(QStringLiteral("Ostrel.ini")));
  ASSERT_TRUE(ini.load());
  EXPECT_EQ(ini.readInteger(QStringLiteral("Ostrel"), QStringLiteral("MainX"), -1), 77);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Ostrel"), QStringLiteral("MainY"), -1), 66);
  w.reset();
  open();
  EXPECT_EQ(w->pos(), QPoint(77, 66));
}

TEST_F(MainWindowTest, SnapsToTheEdgesOfTheWorkArea) {
  open();
  const QRect area = w->screen()->availableGeometry();
  w->move(area.left() + 5, area.top() + 200);
  // move() places the frame, so the frame geometry is compared and not the inner area. Five pixels
  // from the left edge are pulled to it, while the top, 200 pixels away, is left alone.
  EXPECT_EQ(w->frameGeometry().left(), area.left());
  EXPECT_EQ(w->frameGeometry().top(), area.top() + 200);
  w->move(area.left() + 100, area.top() + 3);
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(area.left() + 100, area.top()));
  // On an area with right = 1919 and a frame 400 wide, x is 1919 - 400 - 4 = 1515 and the frame
  // ends at 1914, five pixels short of the edge, so it is pulled to 1919.
  w->move(area.right() - w->frameGeometry().width() - 4, area.top() + 100);
  EXPECT_EQ(w->frameGeometry().right(), area.right());
  // Here 50 and 120 pixels are too far from the edges, so the window must stay exactly where it
  // was put.
  w->move(area.left() + 50, area.top() + 120);
  EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(area.left() + 50, area.top() + 120));
}

TEST_F(MainWindowTest, AlwaysOnTopIsOffAtStartAndSwitches) {
  open();
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(w->VzdyNahore->isChecked());
  EXPECT_EQ(w->VzdyNahore->toolTip(), QStringLiteral("Always on top"));
  // createPopupMenu hands the menu over to the caller, so the unique_ptr has to delete it.
  std::unique_ptr<QMenu> m(w->createPopupMenu());
  EXPECT_TRUE(m->actions().contains(w->VzdyNahore));
  EXPECT_TRUE(m->actions().first()->isSeparator());
  w->VzdyNahore->trigger();
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Qt hides a window when its flags change, so the switch has to show it again. This is checked
  // after both directions.
  EXPECT_TRUE(w->isVisible());
  w->VzdyNahore->trigger();
  EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->isVisible());
}

// ------------------------------------------------------------ store choice

class StoreChoiceTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A second store with one card of its own, with every table of the
    // program (as the installation makes one).
    {
      TData s;
      // The tables have to be declared before the database is opened, because opening with
      // Schema::Create makes the tables known at that moment.
      DeklarujTabulkyPujc(s.database());
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Embedded;
      spec.folder = dir.filePath(QStringLiteral("0002"));
      spec.schema = db::ConnectionSpec::Schema::Create;
      ASSERT_TRUE(s.database().open(spec));
      ASSERT_TRUE(s.ffSortiment.open());
      s.ffSortiment.append();
      // This card exists in store 0002 alone and serves as its mark: hasCard("900002") tells which
      // store the program is reading.
      s.ffSortiment["SOR_KAV"] = QStringLiteral("900002");
      s.ffSortiment["SOR_NAC"] = QStringLiteral("Karta skladu Brno");
      ASSERT_TRUE(s.ffSortiment.post());
    }
    withStore([](TData& s) {
      ASSERT_TRUE(s.ffProdejny.open());
      // lok decides whether a store is offered in the list, so 0004 must not appear there. 0003
      // and 0-05 are offered but cannot be opened, each for a different reason.
      const struct {
        const char* kod;
        const char* nazev;
        bool lok;
      } units[] = {{"0002", "Sklad Brno", true},
                   {"0003", "Sklad Ostrava", true},  // no data
                   {"0004", "Sklad Plzeň", false},
                   {"0-05", "Sklad Kolín", true}};   // no store name
      for (const auto& u : units) {
        s.ffProdejny.append();
        s.ffProdejny["ORG_KOD"] = QString::fromLatin1(u.kod);
        s.ffProdejny["ORG_NAC"] = QString::fromUtf8(u.nazev);
        s.ffProdejny["ORG_LOK"] = u.lok;
        ASSERT_TRUE(s.ffProdejny.post());
      }
    });
  }

  // F12 and the store chosen in the list (nullptr: Esc).
  void choose(const char* kod, QStringList* listed = nullptr) {
    ASSERT_TRUE(activate(w.get()));
    expect<TSeznamLokalnichSkladu>([&](TSeznamLokalnichSkladu& l) {
      // The list shows this shared table, so moving its record moves the selected row. Return then
      // chooses the record that locate found.
      db::Table& org = data->ffProdejny;
      if (listed)
        for (org.first(); !org.eof(); org.next()) *listed << org["ORG_KOD"].asString();
      if (kod) {
        ASSERT_TRUE(org.locate(QStringLiteral("ORG_KOD"), QString::fromLatin1(kod)));
        QTest::keyClick(l.Grid, Qt::Key_Return);
      } else {
        QTest::keyClick(l.Grid, Qt::Key_Escape);
      }
    });
    // The key click runs the list and returns after it has closed. The handler has to be
    // registered before it, and the switch is finished when the next line runs.
    QTest::keyClick(w.get(), Qt::Key_F12);
    EXPECT_EQ(ui::Modal::pending(), 0);
  }

  // Opens a table of its own on the database connected at the moment, so the answer does not
  // depend on the shared ffSortiment. A table that cannot be opened counts as no card.
  bool hasCard(const QString& kav) {
    db::Table t(data->database(), QStringLiteral("SOR"));
    if (!t.open()) return false;
    t.setIndex(QStringLiteral("KAV"));
    return t.findKey({kav});
  }
};

TEST_F(StoreChoiceTest, ListShowsLocalStoresAndAStoreThatCannotBeOpenedChangesNothing) {
  open();
  const QString caption = w->windowTitle();
  QStringList listed;
  choose(nullptr, &listed);
  // The codes come sorted as text, where "-" stands before "0", so "0-05" is first. 0004 is
  // missing because it is not local.
  EXPECT_EQ(listed, QStringList({"0-05", "0002", "0003"}));
  EXPECT_TRUE(messages().isEmpty());
  struct Case {
    const char* kod;
    QString message;
  } cases[] = {
      {"0003", QStringLiteral("Data skladu 0003 nelze připojit !!")},
      {"0-05", QStringLiteral("Kód skladu \"0-05\" není platný: povolena jsou jen písmena a číslice")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kod);
    ui::Messages::clearRecorded();
    choose(c.kod);
    EXPECT_EQ(messages(), QStringList({c.message}));
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_TRUE(data->connected());
    EXPECT_FALSE(hasCard(QStringLiteral("900002"))) << "still the first store";
    EXPECT_FALSE(data->ffProdejny.active());
    // The table is shared with other windows, so neither the open state nor a filter of the list
    // may stay on it, even when the switch fails.
    EXPECT_FALSE(data->ffProdejny.filtered());
  }
  EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("0003"))).exists()) << "no empty store is made";
}

TEST_F(StoreChoiceTest, ChosenStoreIsOpenedAndNamedInTheCaption) {
  open();
  // The counter is shared with the routine by value. The routine is kept after this test has
  // ended, so a reference to a local variable would then point to nothing.
  auto closed = std::make_shared<int>(0);  // the routine stays installed for the run
  PridejZavreniTabulek([closed] { ++*closed; });
  ASSERT_TRUE(data->OpenffSor(0, QStringLiteral("NAC")));  // left open by some routine
  choose("0002");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Dravix 1.0 - 0002 Sklad Brno"));
  EXPECT_FALSE(data->ffSortiment.active()) << "every table is closed by the switch";
  EXPECT_EQ(*closed, 1) << "and those of the other modules";
  EXPECT_TRUE(hasCard(QStringLiteral("900002")));
  // Opening through the module itself must reach the new store too, not just the separate table
  // used by hasCard.
  EXPECT_TRUE(data->OpenffSor(0, QStringLiteral("KAV")));
  EXPECT_TRUE(data->ffSortiment.findKey({QStringLiteral("900002")}));
  EXPECT_EQ(data->ffSortiment.tableName().toUpper(), QStringLiteral("SOR0001"))
      << "names keep the branch";
}

TEST_F(StoreChoiceTest, NoTableOfAnyModuleStaysOnTheStoreLeft) {
  open();
  // The report module has an ffSortiment of its own beside the one in data, so closing the tables
  // of data alone would leave it on the old store.
  TDataSestavy sestavy(*data, *pujc);
  // A loan of the first store, its header current as an overview leaves it.
  db::Table& puj = pujc->ffPujcky;
  ASSERT_TRUE(pujc->OpenffPuj(0, QStringLiteral("DO1")));
  puj.append();
  puj["HLA_DO1"] = QStringLiteral("0000000005");
  puj["HLA_ODB"] = QStringLiteral("0000001");
  ASSERT_TRUE(puj.post()) << puj.lastError().toStdString();
  // Puts the header on the loan, so the table is open with a current record when the store is
  // changed.
  ASSERT_TRUE(puj.findKey({QStringLiteral("0000000005")}));
  ASSERT_TRUE(sestavy.ffSortiment.open());
  choose("0002");
  ASSERT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(puj.active()) << "the rental module's header table is closed";
  EXPECT_FALSE(sestavy.ffSortiment.active()) << "and the report module's";
  // Opened again, it reads the store chosen: no such loan there.
  ASSERT_TRUE(pujc->OpenffPuj(0, QStringLiteral("DO1")));
  // The loan was stored in the first store, so it must not be found now. The empty table confirms
  // that this is the second store, where no loan was made.
  EXPECT_FALSE(puj.findKey({QStringLiteral("0000000005")}));
  EXPECT_TRUE(puj.isEmpty());
  ASSERT_TRUE(sestavy.ffSortiment.open());
  EXPECT_TRUE(sestavy.ffSortiment.locate(QStringLiteral("SOR_KAV"), QStringLiteral("900002")));
}

TEST_F(StoreChoiceTest, CodeEndingInALineBreakNamesNoStore) {
  open();
  // A store in a folder whose name ends in the line break.
  const QString slozka = dir.filePath(QStringLiteral("0002\n"));
  ASSERT_TRUE(QDir().mkpath(slozka));
  // With a real database in the folder, the switch would succeed if the code were let through. The
  // refusal therefore comes from the check of the code and not from missing data. A pattern closed
  // by $ alone would also match before a final line break.
  ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("0002/dravix.db")),
                          QDir(slozka).filePath(QStringLiteral("dravix.db"))));
  ui::Messages::clearRecorded();
  QString chyba;
  EXPECT_FALSE(PrepniSklad(*data, QStringLiteral("0002\n"), &chyba));
  EXPECT_EQ(chyba, QStringLiteral(
                       "Kód skladu \"0002\n\" není platný: povolena jsou jen písmena a číslice"));
  // PrepniSklad gives the reason back through chyba and shows no message itself; showing it is
  // left to the caller.
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(data->connected());
  EXPECT_FALSE(hasCard(QStringLiteral("900002"))) << "still the first store";
}

}  // namespace
