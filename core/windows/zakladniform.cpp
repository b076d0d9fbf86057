/*
 * Builds the main window from one static table of commands: each entry becomes an action, and menu
 * items, shortcuts and toolbar buttons all end in run(). Functions installed by other modules sit
 * in a process-wide map that is read at each click, so they may arrive before or after the window
 * is made. The constructor builds menu and toolbar before it measures, because the fixed size is
 * computed from the finished bars. After that the events keep the geometry: showing fits the size
 * again, activation restores the place and starts Worker, moving snaps to the screen edges and
 * closing stores the position.
 */
#include "core/windows/zakladniform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "core/config.h"
#include "core/tdata.h"
#include "core/windows/ciselnikedit.h"
#include "core/windows/dennizpracovani.h"
#include "core/windows/nastaveni.h"
#include "core/windows/ukaz.h"
#include "core/windows/uzivatele.h"
#include "core/windows/vlastnik.h"
#include "core/windows/vyberskladu.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

namespace {

// Shared by all main windows and made on first use. The keys are the ids of the command table;
// setCommand() turns a caption into its id before it stores anything.
QHash<QString, TZakladniForm::Prikaz>& prikazy() {
  static QHash<QString, TZakladniForm::Prikaz> h;
  return h;
}

}  // namespace

// One command: its id, where the menu shows it (nullptr: no menu entry;
// "": the menu bar itself), caption, key and what it runs: the built-in
// routine (which gives way to a function installed under its id) or the
// installed function.
struct TZakladniForm::Def {
  const char* id;
  // A path with "/" between the levels: "Informace/Prodej" puts the entry into the menu Prodej
  // inside Informace.
  const char* menu;
  // UTF-8, unlike id and key, which are read as Latin-1.
  const char* caption;
  const char* key;
  // Makes run() look for an installed function before the action, and activeCommandIds() count the
  // command as working. Where it is false, the action does its own lookup.
  bool builtin;
  // A bare function pointer, so the lambdas of the table can't capture; window and id reach them
  // as arguments.
  void (*action)(TZakladniForm& w, const char* id);
};

// Read whole: the menu as one table, an entry a line, in the menu's order.
const std::vector<TZakladniForm::Def>& TZakladniForm::defs() {
  using W = TZakladniForm;
  // The installed function alone; without one the user is told that the
  // window is not there yet.
  static const auto plain = +[](W& w, const char* id) {
    // call() gives false only when nothing is installed, so a function that was found is not
    // followed by this message.
    if (!w.call(QString::fromLatin1(id))) w.nehotovo(QString::fromLatin1(id));
  };
  // Built once and not changed afterwards. The actions and def() keep pointers to its entries,
  // which would dangle if the vector grew later.
  static const std::vector<Def> d = {
      // Přehledy
      {"VyberSkladu", "Přehledy", "Výběr skladu", "F12", true,
       [](W& w, const char*) { ZmenaSkladu(w.data_, &w); }},
      {"Sklad", "Přehledy", "Přehled skladu", "Shift+F1", false, plain},
      {"Odberatele", "Přehledy", "Přehled odběratelů", "Shift+F2", false, plain},
      {"Dodavatele", "Přehledy", "Přehled dodavatelů", "Shift+F3", false, plain},
      {"PohybyMajetku", "Přehledy", "Skladové pohyby - změna majetku", nullptr, false, plain},
      {"PohybyZapujcek", "Přehledy", "Skladové pohyby - zápůjčky", nullptr, false, plain},
      // Doklady
      {"Zapujcky", "Doklady", "Doklady o zápůjčce", "Shift+F4", false, plain},
      {"ZapVratky", "Doklady", "Doklady o vracení zápůjčky", "Shift+F5", false, plain},
      {"Dodavky", "Doklady", "Příjem od dodavatele", "Shift+F7", false, plain},
      {"Vratky", "Doklady", "Vratky dodavateli", nullptr, false, plain},
      {"Vydejky", "Doklady", "Výdejky meziskladové", nullptr, false, plain},
      {"Prijemky", "Doklady", "Příjemky meziskladové", nullptr, false, plain},
      {"Inventury", "Doklady", "Inventury", nullptr, false, plain},
      {"Blokace", "Doklady", "Rezervace půjčovna", nullptr, false, plain},
      {"FakturyOdprodej", "Doklady", "Faktury odprodej", nullptr, false, plain},
      {"Dobropisy", "Doklady", "Dobropisy odběrateli", nullptr, false, plain},
      {"FakturyNajem", "Doklady", "Faktury pronájem", nullptr, false, plain},
      {"FakturyNajemInterni", "Doklady", "Faktury pronájem interní", nullptr, false, plain},
      {"Nabidky", "Doklady", "Nabídky", nullptr, false, plain},
      // Informace
      {"SesAktualniZasoby", "Informace/Sortiment a sklad", "Sestava aktuální zásoby na skladě",
       nullptr, false, plain},
      {"SesZasobyKDatu", "Informace/Sortiment a sklad", "Sestava zásoby na skladě k datu", nullptr,
       false, plain},
      {"SesKartaMajetek", "Informace/Sortiment a sklad", "Sestava skladové karty - změny majetku",
       nullptr, false, plain},
      {"SesKartaZapujcky", "Informace/Sortiment a sklad", "Sestava skladové karty - zápůjčky",
       nullptr, false, plain},
      {"SesDokladova", "Informace/Sortiment a sklad", "Dokladová sestava skladových pohybů",
       nullptr, false, plain},
      {"VypisOtevrenychUctu", "Informace/Sortiment a sklad", "Výpis otevřených účtů", nullptr,
       false, plain},
      {"SesZmenyStavu", "Informace/Sortiment a sklad", "Výpis změny stavu skladu", nullptr, false,
       plain},
      {"SesCeniku", "Informace/Sortiment a sklad", "Sestava ceníku", nullptr, false, plain},
      {"SesRentability", "Informace/Sortiment a sklad", "Sestava rentability skladu", nullptr,
       false, plain},
      {"SesRentabilityPolozky", "Informace/Sortiment a sklad", "Rentabilita položky skladu",
       nullptr, false, plain},
      {"SesPrijemek", "Informace/Vnitřní převod mezi sklady", "Sestava vystavených příjemek",
       nullptr, false, plain},
      {"SesVydejek", "Informace/Vnitřní převod mezi sklady", "Sestava vystavených výdejek",
       nullptr, false, plain},
      {"SesStavuZapujcky", "Informace/Zápůjčky", "Sestava stavu zápůjčky", nullptr, false, plain},
      {"SesHistorieZapujcky", "Informace/Zápůjčky", "Sestava historie zápůjčky", nullptr, false,
       plain},
      {"SesAnalyzyZapujcky", "Informace/Zápůjčky", "Sestava analýzy zápůjčky", nullptr, false,
       plain},
      {"PrehledFaktur", "Informace/Prodej", "Přehled faktur", nullptr, false, plain},
      {"SesProdejeOdberatele", "Informace/Prodej", "Položková sestava prodeje odběratele", nullptr,
       false, plain},
      {"SesMarzi", "Informace/Prodej", "Sestava kontroly marží", nullptr, false, plain},
      // Nastavení
      {"DruhySortimentu", "Nastavení/Číselníky", "Druhy sortimentu", nullptr, false, plain},
      {"SkupinySortimentu", "Nastavení/Číselníky", "Skupiny sortimentu", nullptr, false, plain},
      {"PodskupinySortimentu", "Nastavení/Číselníky", "Podskupiny sortimentu", nullptr, false, plain},
      {"Vyrobci", "Nastavení/Číselníky", "Výrobci ", nullptr, false, plain},
      {"TypyOdberatelu", "Nastavení/Číselníky", "Typ odběratele", nullptr, false, plain},
      {"TypySlevOdberatelu", "Nastavení/Číselníky", "Typ odběratele pro slevy", nullptr, false, plain},
      {"VnitrniJednotky", "Nastavení/Číselníky", "Vnitřní jednotky vlastníka", nullptr, false, plain},
      {"Uzivatele", "Nastavení/Uživatelé", "Přehled uživatelů", nullptr, true,
       [](W& w, const char*) {
         db::Table& usr = w.data_.ffUzivatele;
         if (!hlaseni::Otevri(usr, QStringLiteral("KOD"))) return;
         {
           // The inner block ends the list's life before CloseTable(), so the window is gone when
           // its table closes.
           TPrehledUzivatelu list(&w);
           list.placeAt(&w, 210, 40);
           ui::Modal::run(list);
         }
         TData::CloseTable(usr);
       }},
      {"SkupinyUzivatelu", "Nastavení/Uživatelé", "Přehled skupin uživatelů", nullptr, true,
       [](W& w, const char*) {
         db::Table& grp = w.data_.ffUzivSkup;
         if (!hlaseni::Otevri(grp, QStringLiteral("KOD"))) return;
         {
           // Destroyed at the end of the block for the same reason as the user list: the table
           // closes after it.
           TPrehledSkupUziv list(&w);
           list.Vyber = false;
           list.placeAt(&w, 210, 40);
           ui::Modal::run(list);
         }
         TData::CloseTable(grp);
       }},
      {"Firma", "Nastavení", "Údaje o firmě", nullptr, true,
       [](W& w, const char*) { UdajeOFirme(w.data_, &w); }},
      {"NastaveniZarizeni", "Nastavení/Servis", "Nastavení zařízení", nullptr, true,
       [](W& w, const char*) { NastaveniZarizeni(w.data_, &w); }},
      {"CiselneRady", "Nastavení/Servis", "Číselné řady dokladů", nullptr, true,
       [](W& w, const char*) { EditaceCiselnychRad(w.data_, &w); }},
      {"ExportSkladuProdej", "Nastavení/Servis", "Export stavu skladu jako výdejka ( prodej )",
       nullptr, false, plain},
      {"ImportZapujcek", "Nastavení/Servis", "Import zápůjček ( převod roku )", nullptr, false,
       plain},
      {"ExportZapujcek", "Nastavení/Servis", "Export zápůjček ( převod roku )", nullptr, false,
       plain},
      {"ExportSkladuPujcovna", "Nastavení/Servis", "Export stavu skladu jako výdejka ( pujčovna )",
       nullptr, false, plain},
      {"ExportOdberatelu", "Nastavení/Servis", "Export odběratelů ( převod roku )", nullptr, false,
       plain},
      {"ExportSortimentu", "Nastavení/Servis", "Export sortimentu ( převod roku )", nullptr, false,
       plain},
      {"Export1000ks", "Nastavení/Servis", "Export výdejka 10000 ks", nullptr, false, plain},
      {"ExportUcto", "Nastavení/Servis", "Export do účetnictví", nullptr, false, plain},
      {"Konec", "", "Konec", nullptr, true, [](W& w, const char*) { w.close(); }},
      // Without its own function the stock overview serves.
      {"Sortiment", nullptr, "Sortiment", nullptr, false,
       [](W& w, const char* id) {
         // The order matters: the command's own function first, "Sklad" second, the message last.
         // activeCommandIds() repeats this fallback, so a change here belongs there too.
         if (!w.call(QString::fromLatin1(id)) && !w.call(QStringLiteral("Sklad")))
           w.nehotovo(QStringLiteral("Sortiment"));
       }},
  };
  return d;
}

// The match is exact, with case and blanks. The pointer leads into the static table and stays
// valid for the whole run; null means an unknown id.
const TZakladniForm::Def* TZakladniForm::def(const QString& id) {
  for (const Def& d : defs())
    if (id == QLatin1String(d.id)) return &d;
  return nullptr;
}

bool TZakladniForm::setCommand(const QString& id, Prikaz fn) {
  // The id is tried first and the captions only when it fails. Captions are compared trimmed on
  // both sides, so "Výrobci" finds the entry whose caption is "Výrobci " and whose id is Vyrobci.
  const Def* d = def(id);
  // The caption of the menu item names its command too.
  for (auto it = defs().begin(); !d && it != defs().end(); ++it)
    if (id.trimmed() == QString::fromUtf8(it->caption).trimmed()) d = &*it;
  // Konec is refused so that closing stays the window's own affair; run() therefore finds no
  // replacement for it.
  if (!d || !qstrcmp(d->id, "Konec")) return false;
  const QString key = QString::fromLatin1(d->id);
  // Stored under the table's id, whichever name the caller used, because call() and hasCommand()
  // look up ids only. A second install under the same id replaces the first.
  if (fn) prikazy().insert(key, std::move(fn));
  else prikazy().remove(key);
  return true;
}

// A missing key yields an empty function, which converts to false. Captions are not accepted here.
bool TZakladniForm::hasCommand(const QString& id) { return bool(prikazy().value(id)); }

// Built-in commands keep working afterwards, since their routines stand in the table and not in
// this map.
void TZakladniForm::clearCommands() { prikazy().clear(); }

QStringList TZakladniForm::commandIds() {
  QStringList ids;
  // The test is for a null pointer, not for an empty text: Konec has the menu "" and so belongs to
  // this first pass.
  for (const Def& d : defs())
    if (d.menu) ids << QString::fromLatin1(d.id);
  for (const Def& d : defs())
    if (!d.menu) ids << QString::fromLatin1(d.id);
  return ids;
}

QStringList TZakladniForm::activeCommandIds() {
  QStringList ids;
  for (const QString& id : commandIds()) {
    const Def* d = def(id);
    // Sortiment also works through the function of Sklad, so it counts as active when only that
    // one is installed.
    const bool sklad = id == QLatin1String("Sortiment") && hasCommand(QStringLiteral("Sklad"));
    // d needs no null check, because the ids come from the same table.
    if (d->builtin || hasCommand(id) || sklad) ids << id;
  }
  return ids;
}

TZakladniForm::TZakladniForm(TData& data, QWidget* parent) : QMainWindow(parent), data_(data) {
  setObjectName(QStringLiteral("ZakladniForm"));
  // The hints leave out a maximize button, in keeping with the fixed size that fitHeight() sets.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  StatusPane = new ui::StatusBar(this, ui::StatusBar::Text);
  StatusPane->setObjectName(QStringLiteral("RzStatusPane1"));
  StatusPane->setSizeGripEnabled(false);
  // Read here, so the user's name and the address must stand in data before the window is made.
  StatusPane->setText(data_.UzivatelJmeno + QStringLiteral(" na ") + data_.LokalniAdresa);
  setStatusBar(StatusPane);
  ui::StatusBar::setMainBar(StatusPane);  // the reports tell here where they saved their files

  // The caption button "Always on top" becomes a button of the status bar
  // and an entry of the window's context menu.
  VzdyNahore = new QAction(QStringLiteral("Always on &top"), this);
  VzdyNahore->setObjectName(QStringLiteral("acFormTopmost1"));
  VzdyNahore->setCheckable(true);
  VzdyNahore->setToolTip(QStringLiteral("Always on top"));
  VzdyNahore->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
  // Button and context menu share this one action, so a click in either place arrives here and the
  // check mark agrees in both.
  connect(VzdyNahore, &QAction::toggled, this, [this](bool on) { setTopmost(on); });
  auto* pin = new QToolButton;
  pin->setObjectName(QStringLiteral("BtnTopmost"));
  pin->setDefaultAction(VzdyNahore);
  pin->setToolButtonStyle(Qt::ToolButtonIconOnly);
  pin->setAutoRaise(true);
  StatusPane->addPermanentWidget(pin);
  StatusPane->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StatusPane, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // createPopupMenu() makes a new menu at each call; the pointer deletes it once exec() returns,
    // instead of leaving it to pile up under the window.
    std::unique_ptr<QMenu> m(createPopupMenu());
    m->exec(StatusPane->mapToGlobal(p));
  });

  // The two calls after this one work on the finished menu bar, so every entry has to be in place
  // first.
  buildMenu();
  // Every item with an Alt letter of its own within its menu.
  ui::giveMenuLetters(menuBar());
  ui::barCommandKeys(menuBar());
  buildToolbar();
  // F10 opens the main menu, as in the desktop's other programs.
  auto* menuKey = new QAction(this);
  menuKey->setObjectName(QStringLiteral("OtevriMenu"));
  menuKey->setShortcut(QKeySequence(Qt::Key_F10));
  menuKey->setShortcutContext(Qt::WindowShortcut);
  connect(menuKey, &QAction::triggered, this, [this] { openMenu(); });
  // A shortcut works only while its action belongs to a widget, and this action stands in no menu.
  addAction(menuKey);
  setWindowTitle(Titulek(data_));

  // Must exist before the window is shown: event() uses it at the first activation without a
  // check.
  Worker = new TDenniZpracovani(data_, this);

  // The caption stands alone: the toolkit appends no application name.
  QGuiApplication::setApplicationDisplayName(QString());
  // Client area: menu, the toolbar of 70, the status pane; as wide as the
  // menu and the toolbar labels need.
  ensurePolished();
  fitHeight();
  // No snapping happens yet, because snapToEdges() leaves a hidden window alone.
  move(data_.MainX, data_.MainY);
  ui::Messages::setParentWindow(this);
}

TZakladniForm::~TZakladniForm() = default;

QString TZakladniForm::Mnemonic(const QString& title) {
  // Alt and the letter opens the menu; the letters differ within a menu.
  static const QHash<QString, QString> h = {
      {QString::fromUtf8("Přehledy"), QString::fromUtf8("&Přehledy")},
      {QStringLiteral("Doklady"), QStringLiteral("&Doklady")},
      {QStringLiteral("Informace"), QStringLiteral("&Informace")},
      {QString::fromUtf8("Nastavení"), QString::fromUtf8("&Nastavení")},
      {QStringLiteral("Konec"), QStringLiteral("&Konec")},
      {QStringLiteral("Sortiment a sklad"), QStringLiteral("&Sortiment a sklad")},
      {QString::fromUtf8("Vnitřní převod mezi sklady"), QString::fromUtf8("&Vnitřní převod mezi sklady")},
      {QString::fromUtf8("Zápůjčky"), QString::fromUtf8("&Zápůjčky")},
      {QStringLiteral("Prodej"), QStringLiteral("&Prodej")},
      {QString::fromUtf8("Číselníky"), QString::fromUtf8("Čís&elníky")},
      {QString::fromUtf8("Uživatelé"), QString::fromUtf8("&Uživatelé")},
      {QStringLiteral("Servis"), QStringLiteral("&Servis")},
  };
  // The key is a single title, not a path. For "Nastavení/Číselníky" buildMenu() asks for
  // "Číselníky" and gets "Čís&elníky", so the letter is e.
  return h.value(title, title);
}

void TZakladniForm::buildMenu() {
  // Keyed by the whole path, so equal titles under different parents would stay separate menus.
  QHash<QString, QMenu*> menus;
  // Submenus are made on first use, parents first.
  std::function<QMenu*(const QString&)> of = [&](const QString& path) -> QMenu* {
    if (QMenu* m = menus.value(path)) return m;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString title = Mnemonic(path.mid(slash + 1));
    // For "Informace/Prodej" the slash is at 9, the title is "Prodej", and of("Informace") finds
    // or makes the parent first. Without a slash the index is -1, so the title starts at 0 and the
    // menu goes on the bar.
    QMenu* m = slash < 0 ? menuBar()->addMenu(title) : of(path.left(slash))->addMenu(title);
    menus.insert(path, m);
    return m;
  };
  for (const Def& d : defs()) {
    const QString id = QString::fromLatin1(d.id);
    const QString caption = QString::fromUtf8(d.caption);
    // Only an item standing on the bar itself takes its letter from Mnemonic(); entries inside the
    // menus are left to giveMenuLetters().
    auto* a = new QAction(d.menu && !*d.menu ? Mnemonic(caption) : caption, this);
    a->setObjectName(id);
    if (d.key) {
      a->setShortcut(QKeySequence(QString::fromLatin1(d.key)));
      a->setShortcutContext(Qt::WindowShortcut);
    }
    // Points into the static table, so the handler may keep it for as long as the action lives.
    const Def* dp = &d;
    connect(a, &QAction::triggered, this, [this, dp] { run(*dp); });
    actions_.insert(id, a);
    if (!d.menu) {
      addAction(a);  // a command of the window, no entry
    } else if (!*d.menu) {
      // Menus join the bar when their first entry comes up, so the bar follows the table's order
      // and Konec stands last.
      menuBar()->addAction(a);
    } else {
      of(QString::fromUtf8(d.menu))->addAction(a);
    }
  }
}

void TZakladniForm::openMenu() { ui::openFirstMenu(menuBar()); }

void TZakladniForm::buildToolbar() {
  // No working area: the toolbar panel fills the window above the status pane.
  Toolbar = new QFrame;
  Toolbar->setObjectName(QStringLiteral("RzToolbar1"));
  // fitHeight() adds the same 70 by itself; the two numbers must change together.
  Toolbar->setFixedHeight(70);
  // Without this the white set in the palette would not be painted on a plain child widget.
  Toolbar->setAutoFillBackground(true);
  QPalette pal = Toolbar->palette();
  pal.setColor(QPalette::Window, Qt::white);
  Toolbar->setPalette(pal);
  auto* row = new QHBoxLayout(Toolbar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  struct Btn {
    const char* name;
    const char* hint;
    // An id of the command table, which may differ from the button's name: BtnVratky runs
    // ZapVratky, while Vratky is the return to a supplier. With an unknown id a click would do
    // nothing, as the result of runCommand() is not looked at.
    const char* command;
    QStyle::StandardPixmap icon;
  };
  const Btn buttons[] = {
      {"BtnOdberatele", "Odberatele", "Odberatele", QStyle::SP_DirHomeIcon},
      {"BtnPrijemky", "Prijemky", "Prijemky", QStyle::SP_ArrowDown},
      {"BtnVydejky", "Vydejky", "Vydejky", QStyle::SP_ArrowUp},
      {"BtnSklad", "Sklad", "Sklad", QStyle::SP_DriveHDIcon},
      {"BtnVratky", "Vratky", "ZapVratky", QStyle::SP_ArrowBack},  // loan returns
      {"BtnZapujcky", "Zapujcky", "Zapujcky", QStyle::SP_ArrowForward},
  };
  for (const Btn& b : buttons) {
    auto* t = new QToolButton;
    t->setObjectName(QString::fromLatin1(b.name));
    t->setText(QString::fromLatin1(b.hint));
    t->setToolTip(QString::fromLatin1(b.hint));
    // Every button shows its picture at the same size, so that the captions
    // stand on one line: a picture the style draws smaller is enlarged.
    QPixmap pic = style()->standardIcon(b.icon).pixmap(QSize(32, 32));
    // The test uses screen units, the scaling device pixels. At a pixel ratio of 2 a picture shown
    // 16 high is scaled to 64 by 64 pixels, which shows as 32. A null picture is left as it is.
    if (!pic.isNull() && pic.deviceIndependentSize().height() < 32)
      pic = pic.scaled(QSize(32, 32) * pic.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    t->setIcon(QIcon(pic));
    t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    t->setAutoRaise(true);
    t->setIconSize(QSize(32, 32));
    // Lets the buttons share the width left over when the menu bar is wider than their labels
    // need.
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const QString command = QString::fromLatin1(b.command);
    connect(t, &QToolButton::clicked, this, [this, command] { runCommand(command); });
    // The layout makes the button a child of Toolbar, where button() and neededWidth() search for
    // it.
    row->addWidget(t);
  }
  setCentralWidget(Toolbar);
}

QString TZakladniForm::TextNehotovo(const QString& caption) {
  // Trimmed because a caption may end in a blank: "Výrobci " is quoted as „Výrobci“.
  return QString::fromUtf8("Okno „%1“ zatím není hotové.").arg(caption.trimmed());
}

QString TZakladniForm::caption(const QString& id) {
  const Def* d = def(id);
  return d ? QString::fromUtf8(d->caption) : QString();
}

void TZakladniForm::nehotovo(const QString& id) { ui::Messages::show(TextNehotovo(caption(id))); }

bool TZakladniForm::call(const QString& id) {
  const Prikaz fn = prikazy().value(id);  // a copy: the command may install others
  if (!fn) return false;
  // The result tells only that a function was found, not that it did its work; otherwise a failed
  // command would also be reported as not ready.
  ui::guarded([&] { fn(this); }, ui::ErrorText::List);
  return true;
}

void TZakladniForm::run(const Def& d) {
  const QString id = QString::fromLatin1(d.id);
  // Firma with an installed function goes to call() and without one to its own routine. Commands
  // that are not built in skip this branch, since their action does the lookup.
  if (d.builtin && hasCommand(id)) {
    call(id);
    return;
  }
  ui::guarded([&] { d.action(*this, d.id); }, ui::ErrorText::List);
}

// Takes ids only, not the captions that setCommand() also accepts.
bool TZakladniForm::runCommand(const QString& id) {
  const Def* d = def(id);
  if (!d) return false;
  run(*d);
  return true;
}

QAction* TZakladniForm::action(const QString& id) const { return actions_.value(id); }

QToolButton* TZakladniForm::button(const QString& name) const {
  // Searches by object name; null for an unknown name.
  return Toolbar ? Toolbar->findChild<QToolButton*>(name) : nullptr;
}

QString TZakladniForm::Titulek(TData& data) {
  QString pobocka;
  // Without a connection no table is touched and the caption ends after the dash.
  if (data.connected()) {
    ui::guarded(
        [&] {
          db::Table& vla = data.ffVlastnik;
          // Made before the open and the move to the first row, so it meets the table as the
          // caller left it.
          db::TableState keep(vla);
          if (TData::OpenTable(vla, QString()) && !vla.isEmpty()) {
            vla.first();
            pobocka = vla["VLA_NAC"].asString();
          }
        },
        ui::ErrorText::List);
  }
  return QStringLiteral("Dravix 1.01 - ") + pobocka;
}

bool TZakladniForm::event(QEvent* e) {
  const bool r = QMainWindow::event(e);
  // Comes after a modal window closes, but also when the user returns from another program, so
  // what follows must bear being repeated.
  if (e->type() == QEvent::WindowActivate) {
    // Back to the start-up place after every command, whole on the screen.
    move(data_.MainX, data_.MainY);
    // After the move, since the stored place may lie outside the present screen.
    ui::keepOnScreen(this);
    Worker->Spustit();
  }
  return r;
}

// Stores where the window stands now and leaves MainX and MainY alone, so an activation in this
// run still returns to the old place. x() and y() include the frame, just as move() does. Without
// a program path nothing is stored.
void TZakladniForm::closeEvent(QCloseEvent* e) {
  // The place is taken at the next start.
  if (!data_.CestaProgramu.isEmpty()) IniPositionWrite(data_.CestaProgramu, x(), y());
  QMainWindow::closeEvent(e);
}

void TZakladniForm::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  // Runs for moves by the program too, so the place restored on activation may shift: with MainX 5
  // and a work area starting at 0 the window ends at 0.
  snapToEdges();
}

int TZakladniForm::neededWidth() {
  // The menu bar laid out without limit: the right edge of its last item.
  QMenuBar* mb = menuBar();
  const QSize was = mb->size();
  // At its real width the bar could wrap or hide items, and their geometry would say nothing about
  // the space they need.
  mb->resize(4000, std::max(mb->height(), mb->sizeHint().height()));
  int menu = 0;
  // right() is the last pixel inside the item, hence the 1: an item at 300 that is 50 wide has its
  // right edge at 349 and needs 350.
  for (QAction* a : mb->actions())
    if (a->isVisible()) menu = std::max(menu, mb->actionGeometry(a).right() + 1);
  // The old size returns at once, so measuring leaves no trace in the window's layout.
  mb->resize(was);
  const int hm = mb->style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, mb);
  const int pw = mb->style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, mb);
  menu += hm + pw + 2;
  // Every toolbar label whole.
  int tools = 0;
  if (Toolbar) {
    const QMargins m = Toolbar->layout()->contentsMargins();
    tools = m.left() + m.right();
    // The hints simply add up because the row has no spacing; a spacing set in buildToolbar()
    // would have to be counted here.
    for (QToolButton* b : Toolbar->findChildren<QToolButton*>()) tools += b->sizeHint().width();
  }
  // With a menu of 410 and tools of 380 the window is 410 wide; short bars still give 320.
  return std::max({320, menu, tools});
}

void TZakladniForm::fitHeight() {
  // The toolbar keeps its 70 pixels; menu and status pane take what they need.
  const int w = neededWidth();
  if (width() != w) {
    // An earlier setFixedSize() pinned both limits, and resize() would be held to the old width
    // unless they are lifted first.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(w, height());
    // Lays the bars out at the new width now, because their heights are read just below.
    if (layout()) layout()->activate();
  }
  // The largest of the three counts, so a pane is not taken for lower than it stands at the
  // moment.
  auto need = [](QWidget* x) {
    return std::max({x->sizeHint().height(), x->minimumSizeHint().height(), x->height()});
  };
  // A menu of 25 and a status pane of 24 give 25 + 70 + 24 = 119, unless the layout itself asks
  // for more.
  const int h = std::max(need(menuBar()) + 70 + need(StatusPane),
                         layout()->totalMinimumSize().height());
  setFixedSize(w, h);
}

void TZakladniForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  fitHeight();  // the panes know their final sizes only now
}

// The caller owns the menu. The action in it belongs to the window and outlives it.
QMenu* TZakladniForm::createPopupMenu() {
  auto* m = new QMenu(this);
  m->addSeparator();
  m->addAction(VzdyNahore);
  return m;
}

void TZakladniForm::setTopmost(bool on) {
  // Nothing to change means no hiding and showing again, which the user would see as a flicker.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  // Read before the flag changes, as the window counts as hidden afterwards. A window not yet
  // shown stays hidden.
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) show();  // a change of flags hides the window
}

void TZakladniForm::snapToEdges() {
  // move() below sends another move event that leads back here; snapping_ stops that second round.
  if (snapping_ || !isVisible()) return;
  QScreen* s = screen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  // With title bar and borders, so the visible edge meets the screen's and not the client area.
  const QRect f = frameGeometry();
  QPoint to = f.topLeft();
  // The limit itself counts: a gap of 8 snaps, 9 does not. A window just past the edge is pulled
  // back in the same way.
  auto near = [](int a, int b) { return std::abs(a - b) <= MagnetDistance; };
  // The left edge wins when both are near. On the right, an area ending at 1919 and a frame 400
  // wide give 1919 - 400 + 1 = 1520, so the last pixels coincide.
  if (near(f.left(), area.left())) to.setX(area.left());
  else if (near(f.right(), area.right())) to.setX(area.right() - f.width() + 1);
  // Judged apart from the horizontal edges, so a window near a corner snaps to both sides in one
  // move.
  if (near(f.top(), area.top())) to.setY(area.top());
  else if (near(f.bottom(), area.bottom())) to.setY(area.bottom() - f.height() + 1);
  if (to == f.topLeft()) return;
  snapping_ = true;
  move(to);
  snapping_ = false;
}
