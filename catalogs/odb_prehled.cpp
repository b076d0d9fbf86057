/*
 * Runs the customer windows directly on the shared table Data->ffOdberatele, whose state links
 * list, editor and storing. A command first puts the table into insert or edit state, presets some
 * fields and then opens the editor with an Ulozit callback that does the storing; whatever is
 * still unposted when the editor closes is cancelled by the base class. The common constructor
 * only creates the buttons, so a derived constructor has to call sestav to get a layout.
 */
#include "catalogs/odb_prehled.h"

#include <QPushButton>
#include <QShowEvent>

#include "catalogs/odb_edit.h"
#include "catalogs/odb_hle.h"
#include "catalogs/odb_kod.h"
#include "catalogs/pos_prehled.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

namespace {

constexpr int kOdbHeight = 7;  // OdbHeight of the remembered window heights

// The default row of new customers: the first row of MAS0000.
void vychoziHodnoty(db::Table& odb) {
  // Needs odb already in insert state, because the values go straight into its current row. When
  // MAS cannot be opened or has no row, the new customer keeps what it had.
  db::Table mas(odb.database(), QStringLiteral("MAS"));
  if (!hlaseni::Otevri(mas, QString())) return;
  mas.first();
  if (mas.eof()) return;
  for (const char* f : {"EXT_TY1", "EXT_TY2", "EXT_CEN", "EXT_FUH", "EXT_FDO", "EXT_CEP"})
    odb[f] = mas[f].asString();
  // Read as an integer and stored as a double, unlike EXT_UVM, which is carried over as a floating
  // value.
  odb["EXT_SPL"] = double(mas["EXT_SPL"].asInteger());
  odb["EXT_UVM"] = mas["EXT_UVM"].asFloat();
}

}  // namespace

// ------------------------------------------------------------ common list

TOdbSeznam::TOdbSeznam(QWidget* parent) : TSeznamPartneru(Data->ffOdberatele, parent) {
  ButtonHledej = tlacitko(QStringLiteral("F5 Hledej"), Qt::Key_F5, [this] { HledejOdberatele(); });
  ButtonNovy = tlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [this] { NovyOdberatel(); });
  ButtonOprava = tlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { OpravaOdberatele(); });
  // These flags are read once per window and drive the buttons and the first test of each command;
  // the commands ask MaPravo again before they touch the row.
  pravoNovy_ = Data->MaPravo(QStringLiteral("006"));
  pravoOprava_ = Data->MaPravo(QStringLiteral("007"));
  ButtonNovy->setEnabled(pravoNovy_);
  ButtonOprava->setEnabled(pravoOprava_);
}

void TOdbSeznam::sestav(const QList<QPushButton*>& dalsi, QWidget* spodek) {
  TSeznamPartneru::sestav(QList<QPushButton*>{ButtonHledej, ButtonNovy, ButtonOprava} + dalsi,
                          spodek, 720, 361);
}

void TOdbSeznam::editor(TOdberateleForm& ed) {
  int dx = 0, dy = 0;
  if (umisteniEditoru(&dx, &dy)) ed.placeAt(this, dx, dy);
  // The editor stored the row on OK; anything else drops it.
  spustEditor(ed);
}

void TOdbSeznam::NovyOdberatel() {
  db::Table& odb = Data->ffOdberatele;
  // F2 is bound to this method and not to the button, so a disabled button does not stop the key;
  // the flag has to.
  if (pravoNovy_ && odb.active())
    ui::guarded(
        [&] {
          if (!Data->MaPravo(QStringLiteral("006"))) return;
          // The insert state must come before the defaults and the editor: both write into this
          // row, and spustEditor later recognises an unsaved customer by that state.
          odb.append();
          odb["EXT_POB"] = Data->KodVlastniPobocky;
          TOdberateleForm ed(this);
          vychoziHodnoty(odb);
          ed.SkryjSlevy();  // a customer without a code has no discounts yet
          // A new customer that cannot be stored keeps what was typed.
          ed.Ulozit = [this] { return ulozNoveho(); };
          editor(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TOdbSeznam::OpravaOdberatele() {
  db::Table& odb = Data->ffOdberatele;
  if (pravoOprava_ && naRadku())
    ui::guarded(
        [&] {
          if (!Data->MaPravo(QStringLiteral("007"))) return;
          // Edit state comes first for the same reason as in NovyOdberatel: EXT_POB is written
          // into the row, and an editor closed without storing leaves a state that spustEditor
          // cancels.
          odb.edit();
          odb["EXT_POB"] = Data->KodVlastniPobocky;
          TOdberateleForm ed(this);
          ed.NactiVolby();
          ed.ZobrazSlevy(odb["EXT_KOD"].asString());
          // Every failure ends the command; the list shows the customer as
          // stored (another station's change included).
          ed.KonecPriChybe = true;
          // Capturing odb by reference is enough, since it is the table owned by Data and not a
          // local object. A failed post ends the edit here, so spustEditor need not find the row
          // still being edited.
          ed.Ulozit = [&odb] {
            if (odb.post()) return true;
            KonecUpravyPartnera(odb);
            return false;
          };
          editor(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TOdbSeznam::HledejOdberatele() {
  if (Data->ffOdberatele.active()) {
    TOdbHle hle(this);
    ui::Modal::run(hle);
  }
  Grid->setFocus();
}

// Hands UlozVTransakci two steps: zapis, which draws the number and posts both rows, and a second
// one that clears the number again. Inside zapis a failure is reported by throwing, so no later
// step runs after it.
bool TOdbSeznam::ulozNoveho() {
  db::Table& odb = Data->ffOdberatele;
  const auto zapis = [&odb](db::Database& db) {
    // The number: CIS_ODB, shared with the suppliers.
    const QString kod = text::fillLeft(DalsiCisloPartnera(db, QStringLiteral("EXT"), 7), 7);
    odb["EXT_KOD"] = kod;
    odb["EXT_CIS"] = 1;
    // The first site, with the customer's name and address.
    db::Table pob(db, QStringLiteral("EXP"));
    if (!pob.open()) throw db::Error(pob.lastError());
    pob.setIndex(QStringLiteral("KOD"));
    pob.append();
    pob["POS_HLA"] = kod;
    // The first site gets number 1 padded to three characters, the same width as the bounds "000"
    // and "999" by which Pobocky selects sites.
    pob["POS_KOD"] = text::fillLeft(1, 3);
    pob["POS_FIR"] = odb["EXT_NAC"].asString();
    pob["POS_ULI"] = odb["EXT_ULI"].asString();
    pob["POS_MES"] = odb["EXT_MES"].asString();
    pob["POS_PSC"] = odb["EXT_PSC"].asString();
    pob["POS_POC"] = text::Clock::now();
    pob["POS_POB"] = Data->KodVlastniPobocky;
    // The site is posted before its customer. Either failure throws, so a site already posted
    // depends on the transaction being abandoned as a whole.
    if (!pob.post()) throw db::Error(pob.lastError());
    if (!odb.post()) throw db::Error(odb.lastError());
  };
  // Nothing of it was stored: the typed customer comes back without a code.
  return UlozVTransakci(odb, QStringLiteral("Zákazník uzamčen jinou stanicí"), zapis, [&odb] {
    // Without this the row on screen would keep a number that was never stored; the next attempt
    // draws a fresh one in zapis.
    odb["EXT_KOD"] = QString();
    odb["EXT_CIS"] = QVariant();
  });
}

// ---------------------------------------------------------- main-menu list

TPrehledOdb::TPrehledOdb(QWidget* parent) : TOdbSeznam(parent) {
  setObjectName(QStringLiteral("PrehledOdb"));
  setWindowTitle(QStringLiteral("Přehled odběratelů"));
  ButtonPobocky = KlavesoveTlacitko(QStringLiteral("F10 Pobočky"));
  connect(ButtonPobocky, &QPushButton::clicked, this, [this] { Pobocky(); });
  addKey(Qt::Key_F10, [this] { Pobocky(); });
  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Caps | ui::StatusBar::Num |
                                             ui::StatusBar::Clock);
  sestav({ButtonPobocky}, StatusBar);
  // Must follow sestav, which sets 720 by 361. A remembered height of 500 then replaces the 361
  // and leaves the width alone; zero or less keeps the built-in height.
  const int vyska = GetIniWinHigh(Data->CestaProgramu, kOdbHeight);
  if (vyska > 0) resize(width(), vyska);
}

// The height is still readable here because the widget base is destroyed only after this body.
TPrehledOdb::~TPrehledOdb() { SeTIniWinHigh(Data->CestaProgramu, kOdbHeight, height()); }

bool TPrehledOdb::umisteniEditoru(int* dx, int* dy) const {
  *dx = 50;
  *dy = -20;
  return true;
}

void TPrehledOdb::Pobocky() {
  db::Table& odb = Data->ffOdberatele;
  if (naRadku())
    ui::guarded(
        [&] {
          const QString ext = odb["EXT_KOD"].asString();
          const QString nazev = odb["EXT_NAC"].asString();
          db::Table& pob = Data->ffOdbPob;
          // Taken before the open, the index and the range change the shared sites table. Being
          // declared before list, it is also destroyed after it, so the window is gone by then.
          db::TableState keep(pob);
          if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return;
          // Limits the list to one customer: for the code 0000012 the range runs from (0000012,
          // 000) to (0000012, 999).
          pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
          pob.first();
          TPrehledOdbPob list(this);
          list.Vyber = false;
          list.KodOdberatele = ext;
          list.setWindowTitle(QStringLiteral("Přehled distr. míst ") + nazev);
          list.placeAt(this, 50, 50);
          ui::Modal::run(list);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ picker

TPrehledOdberatelu::TPrehledOdberatelu(QWidget* parent) : TOdbSeznam(parent) {
  setObjectName(QStringLiteral("PrehledOdberatelu"));
  setWindowTitle(QStringLiteral("Přehled odběratelů"));
  sestav({}, nullptr);
  // The address is passed because the opener sets Vyber only after construction; the flag is read
  // at the moment a row is chosen.
  vybiraPri(&Vyber);
}

TPrehledOdberatelu::~TPrehledOdberatelu() = default;

void TPrehledOdberatelu::showEvent(QShowEvent* e) {
  TOdbSeznam::showEvent(e);
  // Once: later activations (after the search, new or edit windows) keep
  // the position they left.
  if (umisten_ || e->spontaneous()) return;
  // Set before the positioning, so an attempt that fails or finds no rows is not repeated at a
  // later show.
  umisten_ = true;
  db::Table& odb = Data->ffOdberatele;
  ui::guarded(
      [&] {
        if (odb.active() && !odb.isEmpty()) Data->GetLastOdb();
      },
      ui::ErrorText::List);
}

void TPrehledOdberatelu::done(int result) {
  db::Table& odb = Data->ffOdberatele;
  // The result is not tested, so the customer is remembered after Cancel as well as after OK. With
  // no current row the earlier one stays.
  if (odb.active() && !odb.eof()) Data->SetLastOdb();
  TOdbSeznam::done(result);
}
