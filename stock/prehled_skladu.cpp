/*
 * Shows the stock of the rental store in a modal grid and starts the card commands from it.
 * SkladShow prepares the shared card table, runs the window and puts the table back, and the
 * window itself works on whatever row that table stands on. Buttons, keys and menu items lead to
 * the same methods; most take the card number from aktualniKarta, do nothing when it is empty, and
 * end in poPrikazu. Only the F9 recount stores anything here itself, in a transaction of its own.
 */
#include "stock/prehled_skladu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "catalogs/soredit.h"
#include "catalogs/sortiment.h"
#include "catalogs/varianty.h"
#include "core/config.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"
#include "rental/tdatapujc.h"
#include "reports/ses_sklad_prikazy.h"

using ui::GridColumn;

namespace {

constexpr int kSklHeight = 10;  // "SklHeight" of the remembered window heights

// Without tabStop the button keeps the focus policy that KlavesoveTlacitko gave it; with it, Tab
// and a click can both focus the button.
QPushButton* tlacitko(const QString& text, bool tabStop) {
  QPushButton* b = KlavesoveTlacitko(text);
  if (tabStop) b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

}  // namespace

TPrehledSkladu::TPrehledSkladu(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledSkladu"));
  setWindowTitle(QStringLiteral("Přehled skladu půjčovny"));
  db::Table& sor = Data->ffSortiment;

  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDeleteAllowed(false);  // cards are never removed from here
  if (sor.active())
    DBGrid1->setDataset(sor,
                        {GridColumn(QStringLiteral("SOR_KAV"), 41, QStringLiteral("Karta")),
                         GridColumn(QStringLiteral("SOR_NAC"), 181, QStringLiteral("Název")),
                         GridColumn(QStringLiteral("SOR_SKU"), 33, QStringLiteral("Skup.")),
                         GridColumn(QStringLiteral("SOR_MAJ"), 54, QStringLiteral("V majetku")),
                         GridColumn(QStringLiteral("SOR_PUJ"), 54, QStringLiteral("Půjčeno")),
                         GridColumn(QStringLiteral("SOR_PBL"), 54, QStringLiteral("Rez.Půj.")),
                         GridColumn(QStringLiteral("SOR_VOL"), 54, QStringLiteral("K zápůjč.")),
                         GridColumn(QStringLiteral("SOR_STA"), 54, QStringLiteral("K prodeji")),
                         GridColumn(QStringLiteral("SOR_PC3"), 63, QStringLiteral("PC Int./den")),
                         GridColumn(QStringLiteral("SOR_PC4"), 0, QStringLiteral("PC Ext./den")),
                         GridColumn(QStringLiteral("SOR_DAN"), 31, QStringLiteral("DPH")),
                         GridColumn(QStringLiteral("SOR_SKL"), 40, QStringLiteral("Skl.pol.")),
                         GridColumn(QStringLiteral("SOR_OLD"), 0, QStringLiteral("Vyřazeno"))});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (sor.active()) Navigator->setDataset(&sor);

  // The first four buttons are not tab stops.
  Button1 = tlacitko(QString::fromUtf8("F2 Nový"), false);
  Button2 = tlacitko(QStringLiteral("F4 Oprava"), false);
  Button3 = tlacitko(QStringLiteral("F5 Hledej"), false);
  Button5 = tlacitko(QStringLiteral("F11 Varianty"), false);
  Button4 = tlacitko(QStringLiteral("F12 Rozpis"), true);
  Button6 = tlacitko(QStringLiteral("F9 Blokace"), true);
  // This only sets how the button looks at the start. The F4 key calls Button2Click directly, past
  // a disabled button, so the right has to be checked there too.
  Button2->setEnabled(Data->MaPravo(QStringLiteral("002")));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });

  Menu = new QMenuBar(this);
  Menu->addAction(QStringLiteral("Hledej"), this, [this] { Button3Click(); });
  MenuSestavy = Menu->addMenu(QStringLiteral("Sestavy"));
  MenuSestavy->addAction(QString::fromUtf8("Sestava zásoby  na skladě"), this,
                         [this] { Sestavazsobynasklad1Click(); });
  MenuSestavy->addAction(QString::fromUtf8("Přehled obratů skladu - dokladově"), this,
                         [this] { Pehleddoklad1Click(); });
  MenuSestavy->addAction(QString::fromUtf8("Sestava skladové karty "), this,
                         [this] { Sestavaskladovkarty1Click(); });
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec3Click(); });
  ui::menuKeys(this, Menu);

  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Text | ui::StatusBar::Caps |
                                             ui::StatusBar::Num | ui::StatusBar::Clock);

  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(Menu);
  auto* panel = new QHBoxLayout;
  panel->addWidget(Navigator);
  for (QPushButton* b : {Button1, Button2, Button3, Button5, Button4, Button6}) panel->addWidget(b);
  panel->addStretch();
  lay->addLayout(panel);
  lay->addWidget(DBGrid1);
  lay->addWidget(StatusBar);

  addKey(Qt::Key_F2, [this] { Button1Click(); });
  addKey(Qt::Key_F4, [this] { Button2Click(); });
  addKey(Qt::Key_F5, [this] { Button3Click(); });
  addKey(Qt::Key_F11, [this] { Button5Click(); });
  addKey(Qt::Key_F12, [this] { Button4Click(); });
  addKey(Qt::Key_F9, [this] { Button6Click(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });

  // A remembered height of zero or less counts as none and 361 is used; the width starts at 860
  // each time.
  const int vyska = GetIniWinHigh(Data->CestaProgramu, kSklHeight);
  resize(860, vyska > 0 ? vyska : 361);
  DBGrid1->setFocus();
}

// The grid and the navigator hang on the card table, which belongs to Data and not to the window,
// so they are deleted before the rest.
TPrehledSkladu::~TPrehledSkladu() { ui::deleteViews(DBGrid1, Navigator); }

void TPrehledSkladu::done(int result) {
  // The height is stored whatever the result was, and before the base class ends the window.
  SeTIniWinHigh(Data->CestaProgramu, kSklHeight, height());
  ui::Form::done(result);
}

bool TPrehledSkladu::event(QEvent* e) {
  // Pickers of the windows opened from here are placed by this window.
  if (e->type() == QEvent::WindowActivate) {
    Data->AktualniTop = y();
    Data->AktualniLeft = x();
  }
  return ui::Form::event(e);
}

// The result is also empty when the table is closed or when its row is being edited. Callers must
// take an empty result as no card.
QString TPrehledSkladu::aktualniKarta() const {
  db::Table& sor = Data->ffSortiment;
  QString karta;
  // A list that cannot be read says why; the command then does nothing.
  ui::guarded(
      [&] {
        if (sor.active() && !sor.isEmpty() && sor.state() == db::Dataset::State::Browse)
          karta = sor["SOR_KAV"].asString().trimmed();
      },
      ui::ErrorText::List);
  return karta;
}

// Gives the keyboard back to the grid after a command, so the arrow keys move in the list again.
void TPrehledSkladu::poPrikazu() {
  if (DBGrid1) DBGrid1->setFocus();
}

void TPrehledSkladu::Button1Click() {
  if (Data->ffSortiment.active()) NovaKartaSortimentu(this, 90, 30);
  poPrikazu();
}

void TPrehledSkladu::Button2Click() {
  // The right is asked again at every F4; without it nothing happens.
  const bool pravo = hlaseni::Pravo(QStringLiteral("002"));
  Button2->setEnabled(pravo);
  if (pravo && !aktualniKarta().isEmpty()) ZmenaKartySortimentu(this, 90, 30);
  poPrikazu();
}

void TPrehledSkladu::Button3Click() {
  if (Data->ffSortiment.active())
    ui::guarded(
        [&] {
          TSorHle hle(this);
          ui::Modal::run(hle);
        },
        ui::ErrorText::List);
  poPrikazu();
}

void TPrehledSkladu::Button5Click() {
  const QString karta = aktualniKarta();
  if (!karta.isEmpty()) {
    // Whoever had the variant table open gets it back as it was.
    db::TableState stav(Data->ffSklad);
    ZobrazVarianty(this, karta, 110, 90);
  }
  poPrikazu();
}

void TPrehledSkladu::Button4Click() {
  const QString karta = aktualniKarta();
  if (!karta.isEmpty() && TDataPujc::RozpisZapujceni) TDataPujc::RozpisZapujceni(this, karta);
  poPrikazu();
}

// Takes the card number trimmed and compares it trimmed, since the field may carry padding. True
// comes only after the commit; a list that no longer stands on the card gives false without a
// message.
bool TPrehledSkladu::PrepocetBlokace(const QString& kartaIn) {
  const QString karta = kartaIn.trimmed();
  db::Table& sor = Data->ffSortiment;
  bool ok = false;
  ui::guarded(
      [&] {
        // The lines are summed and the sum stored in one transaction, under
        // the writer lock: a reservation another station posts meanwhile
        // comes either before the sum or after its write. The lines are
        // summed on a cursor of their own, so that the shared line table
        // stays where its user left it.
        db::Transaction tx(Data->database());
        if (!tx.ok()) {
          ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Rezervované množství karty nelze uložit"),
                                            Data->database().lastError()));
          return;
        }
        db::Table blo(Data->database(), QStringLiteral("PBP"));
        if (!blo.open()) {
          ui::Messages::warning(
              ChybaZapisu(QString::fromUtf8("Nelze otevřít položky rezervací"), blo.lastError()));
          return;
        }
        blo.setIndex(QStringLiteral("KAV"));
        // Both ends of the range are the same card, so the loop below meets only the lines of that
        // card.
        blo.setRange({karta}, {karta});
        double soucet = 0;
        for (blo.first(); !blo.eof(); blo.next()) {
          const double kusy = blo["BLO_KUS"].asFloat();
          // Only positive quantities count: lines of 3, -1 and 2 pieces give 5, not 4. A card
          // without lines gets 0.
          if (kusy > 0) soucet += kusy;
        }
        // The sum goes into the current row of the shared table, so that row must be the card that
        // was summed.
        if (!sor.active() || sor.isEmpty() || sor["SOR_KAV"].asString().trimmed() != karta) return;
        sor.refresh();  // the card as it stands now, not as the list read it
        // The refresh may find the row gone or the table on another one, so the card is checked
        // again before the edit.
        if (sor.isEmpty() || sor["SOR_KAV"].asString().trimmed() != karta) return;
        sor.edit();
        sor["SOR_PBL"] = soucet;
        if (!sor.post()) {
          // The reason is read before cancel, which is a further call on the same table and could
          // replace it.
          const QString duvod = sor.lastError();
          sor.cancel();
          ui::Messages::warning(
              ChybaZapisu(QString::fromUtf8("Rezervované množství karty nelze uložit"), duvod));
          return;
        }
        if (!tx.commit()) {
          // The row was posted but the commit failed, so it is read again; otherwise the list
          // would go on showing a sum that was not stored.
          sor.refresh();
          ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Rezervované množství karty nelze uložit"),
                                            Data->database().lastError()));
          return;
        }
        ok = true;
      },
      ui::ErrorText::List);
  // An exception between edit and post skips the cancel above and leaves the row in edit state. It
  // is dropped here, because aktualniKarta gives no card until the table is back in Browse.
  if (!ok && Upravuje(sor)) sor.cancel();
  return ok;
}

void TPrehledSkladu::Button6Click() {
  const QString karta = aktualniKarta();
  // The recount runs first and must succeed, so the lines are never shown beside a reserved
  // quantity that could not be brought up to date.
  if (!karta.isEmpty() && PrepocetBlokace(karta) && TDataPujc::RozpisBlokace)
    TDataPujc::RozpisBlokace(this, karta);
  poPrikazu();
}

void TPrehledSkladu::Konec3Click() { setModalResult(ui::mrCancel); }

void TPrehledSkladu::Sestavazsobynasklad1Click() {
  SestavaZasobyKDatu(this, 140, 50);
  poPrikazu();
}

void TPrehledSkladu::Pehleddoklad1Click() {
  SestavaObratuSkladu(this, 130, 70);
  poPrikazu();
}

void TPrehledSkladu::Sestavaskladovkarty1Click() {
  // Unlike the card commands, the report is opened without a card too; it then gets an empty
  // number.
  SestavaSkladoveKarty(this, 130, 30, aktualniKarta());
  poPrikazu();
}

// The order matters: the state of the table is saved first and so restored last, after the window
// is gone and the current card has been remembered.
void SkladShow(QWidget* mainWindow) {
  if (!Data) return;
  ui::guarded(
      [&] {
        db::Table& sor = Data->ffSortiment;
        db::TableState puvodni(sor);  // closed again when it was closed
        if (!hlaseni::Otevri(sor, QStringLiteral("NAC"))) return;
        // A range left by an earlier user of the table would hide cards from the overview.
        if (sor.rangeActive()) sor.cancelRange();
        // Gives the table a definite row before the remembered card is looked up.
        sor.first();
        Data->GetLastSor();
        // On the card last chosen, in name order whatever index the card was
        // chosen under (a picker or a search by number leaves another one).
        sor.setIndex(QStringLiteral("NAC"));
        {
          // The inner block destroys the window, with its grid and navigator, before the table is
          // touched again below.
          TPrehledSkladu okno(mainWindow);
          if (mainWindow) okno.placeAt(mainWindow, 0, 20);
          ui::Modal::run(okno);
        }
        // An edit left open is dropped before the current card is remembered and the table is put
        // back.
        if (Upravuje(sor)) sor.cancel();
        Data->SetLastSor();
      },
      ui::ErrorText::List);
}
