/*
 * Runs the windows of loan and return documents: a header with customer and site, and items in
 * Data->DokladObsah. TDokladPujcZaklad handles the header, number, closing and printing by the
 * TDruhDokladuZap it is given; TDokladZap adds the items, and the two kinds supply the editor and
 * the movement code. A new document is numbered with its first item: novaPolozka draws the number
 * and opens the editor, whose "Zapiš" calls back into zapisZEditoru and posts the movement at
 * once. Cancelling the window later does not undo it. NovyDoklad and DokladUlozen carry the
 * document's state between these steps.
 */
#include "loans/zapdoklad.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/vyber_odb.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/poznamky.h"
#include "core/windows/ukaz.h"
#include "loans/pujpoledit.h"
#include "loans/zapdruh.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/fill.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

// The tables an item command works on, opened on the index "KAV" and put
// back as they were when the command ends (closed when they were closed).
struct TabulkyPolozky {
  // The states are taken in the member initialisers, before the constructor's body opens anything,
  // so they hold what the tables were like before the command.
  db::TableState sor{Data->ffSortiment}, skp{Data->ffSkladPujc}, zap{Data->ffZapujDen};
  bool otevreno = false;
  // A table that cannot be opened (the server is down) says why.
  TabulkyPolozky() {
    // The chain stops at the first table that fails, so one failure is told and not three.
    // otevreno is then false and the command must leave; the destructor still puts back what was
    // opened.
    otevreno = hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV")) &&
               hlaseni::Otevri(Data->ffSkladPujc, QStringLiteral("KAV")) &&
               hlaseni::Otevri(Data->ffZapujDen, QStringLiteral("KAV"));
  }
};

}  // namespace

// Creates the header fields and their checks but no layout. The subclass adds its own fields and
// then calls sestav, which needs them for the panel and the focus order.
TDokladPujcZaklad::TDokladPujcZaklad(const TDruhDokladuZap& druh, bool novy, QWidget* prehled)
    : TOknoDokladu(prehled), druh_(druh), prehled_(prehled) {
  // The two flags start as opposites: a new document has no stored header yet, an existing one
  // has. prideleniCisla later turns both over.
  NovyDoklad = novy;
  DokladUlozen = !novy;
  setWindowTitle(QString::fromUtf8(druh.titulekDokladu));
  db::Table& h = druh.hlavicka();

  auto kod = [&h](const char* name, const char* field) {
    auto* e = new TDBEditLumeta;
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(&h, QString::fromLatin1(field));
    e->setEnterIsTab(true);  // Enter moves on, as in every field
    return e;
  };
  DBEditLumeta1 = kod("DBEditLumeta1", "HLA_ODB");
  DBEditLumeta1->setButtonVisible(true);
  DBEditLumeta1->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { odberatelValid(text, valid); });
  connect(DBEditLumeta1, &TDBEditLumeta::clickButton, this, [this] { OdberateleShow(); });
  DBEditLumeta4 = kod("DBEditLumeta4", "HLA_ODP");
  DBEditLumeta4->setButtonVisible(true);
  DBEditLumeta4->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { pobockaValid(text, valid); });
  connect(DBEditLumeta4, &TDBEditLumeta::clickButton, this, [this] { OdbPobShow(); });
  LabelNazev = new QLabel;
  LabelUlice = new QLabel;
  LabelMesto = new QLabel;
  LabelPsc = new QLabel;
  LabelCislo = new QLabel;
  LabelCislo->setObjectName(QStringLiteral("LabelCislo"));
  ui::FieldLink::bind(LabelCislo, h, QStringLiteral("HLA_DO1"));

  PridejTlacitkaDokladu(*this);
  // The condition is evaluated when it is asked for, so it follows DokladUlozen as the document
  // gets or loses its number.
  HlidejDoklad(this, [this] { return !DokladUlozen; });
  addKey(Qt::Key_F9, [this] { Poznamky(); });
}

void TDokladPujcZaklad::sestav(QWidget* panel, db::Dataset& radky,
                               const std::vector<ui::GridColumn>& sloupce,
                               const QList<QWidget*>& poradi) {
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // With closed rows the window is still built; grid and navigator just stay without data.
  if (radky.active()) DBGrid1->setDataset(radky, sloupce);
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (radky.active()) Navigator->setDataset(&radky);

  auto* hlava = new QGroupBox;
  RadkyOdberatele(hlava, DBEditLumeta1, DBEditLumeta4, LabelNazev, LabelUlice, LabelMesto,
                  LabelPsc);
  auto* horni = new QHBoxLayout;
  horni->addWidget(hlava, 3);
  horni->addWidget(panel, 2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(horni);
  sestavTelo(lay, {new QLabel(QString::fromUtf8(druh_.popisCisla)), LabelCislo});
  // Tab order: customer, site, the fields of the kind, the rows, and the closing button last.
  PoradiFokusu(QList<QWidget*>{DBEditLumeta1, DBEditLumeta4} + poradi +
               QList<QWidget*>{DBGrid1, Button4});
  setFixedSize(sizeHint().expandedTo(QSize(760, 480)));
  DBEditLumeta1->setFocus();
}

// The window the pickers are placed against: the open overview of this kind, else the parent given
// at creation, else this window. The cast is needed because a const method hands out a plain
// widget pointer.
QWidget* TDokladPujcZaklad::prehled() const {
  if (druh_.otevreny) return druh_.otevreny;
  return prehled_ ? prehled_ : const_cast<TDokladPujcZaklad*>(this);
}

TDokladZap::TDokladZap(const TDruhDokladuZap& druh, bool novy, QWidget* prehled)
    : TDokladPujcZaklad(druh, novy, prehled) {
  db::Table& h = druh.hlavicka();
  auto edit = [&h](const char* name, const char* field) {
    auto* e = new TDBEditLumeta;
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(&h, QString::fromLatin1(field));
    return e;
  };
  DBEditLumeta5 = edit("DBEditLumeta5", "HLA_SPZ");
  DBEditLumeta2 = edit("DBEditLumeta2", "HLA_DRV");
  DBEditLumeta3 = edit("DBEditLumeta3", "HLA_DO2");
  HolbekDBDateEdit1 = new THolbekDBDateEdit;
  HolbekDBDateEdit1->setObjectName(QStringLiteral("HolbekDBDateEdit1"));
  HolbekDBDateEdit1->setDataField(&h, QStringLiteral("HLA_DVS"));

  auto* druhy = new QGroupBox;
  auto* g2 = new QGridLayout(druhy);
  g2->addWidget(new QLabel(QStringLiteral("SPZ vozidla")), 0, 0);
  g2->addWidget(DBEditLumeta5, 0, 1);
  g2->addWidget(new QLabel(QString::fromUtf8("Jméno řidiče")), 1, 0);
  g2->addWidget(DBEditLumeta2, 1, 1);
  g2->addWidget(new QLabel(QString::fromUtf8("Číslo objed.")), 2, 0);
  g2->addWidget(DBEditLumeta3, 2, 1);
  g2->addWidget(new QLabel(QString::fromUtf8(druh.popisDatumu)), 3, 0);
  g2->addWidget(HolbekDBDateEdit1, 3, 1);
  // Comes last because the panel and the focus order take the fields created above.
  sestav(druhy, Data->DokladObsah,
         {"DOK_KAV", {QStringLiteral("DOK_NAZ"), 239}, "DOK_KUS",
          {QStringLiteral("DOK_PC1"), 68, QString::fromUtf8("Nájem/den")}, "DOK_CIS"},
         {DBEditLumeta5, DBEditLumeta2, DBEditLumeta3, HolbekDBDateEdit1});
}

// ------------------------------------------------------ customer and site

void TDokladPujcZaklad::vymazPopisy() {
  LabelNazev->clear();
  LabelUlice->clear();
}

void TDokladPujcZaklad::ukazOdberatele() {
  db::Table& odb = Data->ffOdberatele;
  LabelNazev->setText(odb["EXT_NAC"].asString());
  LabelUlice->setText(odb["EXT_ULI"].asString());
  LabelMesto->setText(odb["EXT_MES"].asString());
  LabelPsc->setText(odb["EXT_PSC"].asString());
}

// Writes into the same four labels as ukazOdberatele, so the later call wins: once a site is
// accepted, its address replaces that of the customer.
void TDokladPujcZaklad::ukazPobocku() {
  db::Table& pob = Data->ffOdbPob;
  LabelNazev->setText(pob["POS_FIR"].asString());
  LabelUlice->setText(pob["POS_ULI"].asString());
  LabelMesto->setText(pob["POS_MES"].asString());
  LabelPsc->setText(pob["POS_PSC"].asString());
}

// Looks the code up, lets the user pick when needed, and fills the header from the customer found.
// The answer is the customer's code, or empty when the table could not be opened or no customer
// was chosen.
QString TDokladPujcZaklad::OdberateleValid(const QString& kod) {
  db::Table& h = druh_.hlavicka();
  db::Table& odb = Data->ffOdberatele;
  db::TableState puvodni(odb);
  if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return QString();
  if (!NajdiOdberatele(kod, this, prehled(), 0, 50)) {
    vymazPopisy();
    return QString();
  }
  Data->SetLastOdb();
  h["HLA_NAC"] = odb["EXT_NAC"].asString();
  ukazOdberatele();
  // Only a new document takes site, price list and discount from the customer. A stored one keeps
  // its own, which may differ from what the customer has today.
  if (NovyDoklad) {
    // A customer with one site gets it without asking.
    const int pocet = odb["EXT_CIS"].asInteger();
    // With a count of 1 the site code is that number padded to three places, and the site field is
    // passed over. With 2 or more the code is emptied and the user must choose.
    h["HLA_ODP"] = pocet < 2 ? text::fillLeft(pocet, 3) : QString();
    DBEditLumeta4->passOnWhenReached(pocet < 2);
    h["HLA_CEN"] = odb["EXT_CEP"].asString();
    h["HLA_SLE"] = odb["EXT_SLE"].asFloat();
  }
  // The code is read before puvodni gives the table back, since the returned value is built before
  // locals are destroyed.
  return odb["EXT_KOD"].asString();
}

void TDokladPujcZaklad::odberatelValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button4) return;  // leaving the window
  // Kept because text is overwritten by the lookup's answer, which is empty on failure.
  const QString typed = text;
  // An error caught by guarded refuses the field as well, so the user cannot move on with an
  // unchecked customer.
  if (!ui::guarded([&] {
        text = OdberateleValid(text);
        if (text.trimmed().isEmpty()) {
          // Nothing found or picked: the typed code stays, and the field
          // says why.
          text = typed;
          controls::refuseExit(hlaseni::NeniOdberatel(typed));
          // A customer without a price list is refused here already; hlavickaVyplnena would
          // otherwise stop each new item later on.
          valid = false;
        } else if (druh_.hlavicka()["HLA_CEN"].asString().trimmed().isEmpty()) {
          ui::Messages::show(QString::fromUtf8("U odběratele není zadán ceník !"));
          valid = false;
        }
      }))
    valid = false;
}

void TDokladPujcZaklad::OdberateleShow() {
  // The focus goes to the field first, so that leaving it runs odberatelValid on the picked code.
  DBEditLumeta1->setFocus();
  ui::guarded([&] {
    db::Table& h = druh_.hlavicka();
    db::Table& odb = Data->ffOdberatele;
    db::TableState puvodni(odb);
    if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
    const QString k = DBEditLumeta1->text().trimmed();
    // The overview opens on the typed customer when there is one; an unknown code does not prevent
    // the choice.
    if (!k.isEmpty()) odb.findKey({k});
    if (!VyberOdberatele(this, prehled(), 0, 90)) return;
    h["HLA_NAC"] = odb["EXT_NAC"].asString();
    // The old site belonged to the previous customer. The name and the labels must be taken before
    // the lambda ends, because puvodni then moves the table back.
    h["HLA_ODP"] = QString();
    ukazOdberatele();
    // Site, price list and discount follow when the field is left.
    DBEditLumeta1->setText(odb["EXT_KOD"].asString());
  });
}

bool TDokladPujcZaklad::vyberPobocku() {
  db::Table& h = druh_.hlavicka();
  // The sites offered are those of the customer in the header, so HLA_ODB must be filled before
  // this is called.
  return VyberPobocky(this, h["HLA_ODB"].asString(), h["HLA_NAC"].asString(), prehled(), 0, 50);
}

// PlatnaPobocka does the check and gets three actions: offer the overview, take over the site
// found, and clear the labels when there is none. Taking the site over replaces the customer's
// name in HLA_NAC with the site's, and that name also goes into the movements.
QString TDokladPujcZaklad::OdbPobValid(const QString& kod) {
  db::Table& h = druh_.hlavicka();
  return PlatnaPobocka(
      h, kod, [this] { return vyberPobocku(); },
      [this, &h] {
        h["HLA_NAC"] = Data->ffOdbPob["POS_FIR"].asString();
        ukazPobocku();
      },
      [this] { vymazPopisy(); });
}

// Follows the course of odberatelValid, without the price list: a failed lookup gives the typed
// code back and holds the focus, and an error refuses the field.
void TDokladPujcZaklad::pobockaValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button4) return;
  const QString typed = text;
  if (!ui::guarded([&] {
        text = OdbPobValid(text);
        if (text.trimmed().isEmpty()) {
          text = typed;
          controls::refuseExit(hlaseni::NeniStavba(druh_.hlavicka()["HLA_ODB"].asString(), typed));
          valid = false;
        }
      }))
    valid = false;
}

void TDokladPujcZaklad::OdbPobShow() {
  db::Table& h = druh_.hlavicka();
  TlacitkoPobocky(
      h, DBEditLumeta4, [this] { return vyberPobocku(); },
      [this, &h] {
        h["HLA_NAC"] = Data->ffOdbPob["POS_FIR"].asString();
        ukazPobocku();
      });
}

// Turns the window to a document that already exists. The flags must change before the lookups
// below: with NovyDoklad still true, OdberateleValid would replace the stored site, price list and
// discount with the customer's present ones.
void TDokladPujcZaklad::PripravOpravu() {
  NovyDoklad = false;
  DokladUlozen = true;
  DBEditLumeta1->setEnabled(false);
  DBEditLumeta4->setEnabled(false);
  zamkniPriOprave();
  DBGrid1->setFocus();
  db::Table& h = druh_.hlavicka();
  // Both codes are copied before the lookups, which write into the header. The lookups run here
  // mainly to fill the name and address labels.
  const QString ext = h["HLA_ODB"].asString();
  const QString pos = h["HLA_ODP"].asString();
  h["HLA_ODB"] = OdberateleValid(ext);
  h["HLA_ODP"] = OdbPobValid(pos);
}

// ------------------------------------------------------- close and print

int TDokladPujcZaklad::VysledekZavreni() const {
  db::Table& h = druh_.hlavicka();
  if (h["HLA_ODB"].asString().trimmed().isEmpty() || h["HLA_ODP"].asString().trimmed().isEmpty())
    return ui::mrCancel;
  return DokladUlozen ? ui::mrOk : ui::mrCancel;
}

void TDokladPujcZaklad::Button4Click() {
  // Only an OK result stores the header; Cancel closes at once.
  const int vysledek = VysledekZavreni();
  // A store that refused has said why: the window stays open as typed.
  if (vysledek == ui::mrOk && !UlozPredZavrenim(*this, druh_.hlavicka())) return;
  setModalResult(vysledek);
}

void TDokladPujcZaklad::Button3Click() {
  int vysledek = ui::mrCancel;
  bool selhal = false;
  // The returns inside leave only the lambda. With no customer or site nothing is printed and the
  // window closes with Cancel; a refused store sets selhal, which keeps it open.
  if (!ui::guarded([&] {
        vysledek = VysledekZavreni();
        db::Table& h = druh_.hlavicka();
        if (h["HLA_ODB"].asString().trimmed().isEmpty() ||
            h["HLA_ODP"].asString().trimmed().isEmpty())
          return;
        // What is printed is what is stored.
        if (vysledek == ui::mrOk && !UlozPredZavrenim(*this, h)) {
          selhal = true;
          return;
        }
        // The content as the window shows it; it is not rebuilt.
        if (DataSestavy)
          selhal = DataSestavy->TiskDokladu(druh_.sestava, this) == VysledekTisku::Selhal;
        poTisku();
      }))
    selhal = true;
  // A print that went wrong has said why; the document stays open.
  if (selhal) return;
  setModalResult(vysledek);
}

void TDokladPujcZaklad::Poznamky() {
  // Notes are kept under the document number, which a new document does not have yet.
  if (NovyDoklad) return;
  ui::guarded([&] { GetPoznamky(*Data, druh_.hlavicka()["HLA_DO1"].asString()); });
}

// ---------------------------------------------------------------- items

bool TDokladPujcZaklad::hlavickaVyplnena() const {
  db::Table& h = druh_.hlavicka();
  for (const char* f : {"HLA_ODB", "HLA_ODP", "HLA_CEN"})
    if (h[f].asString().trimmed().isEmpty()) return false;
  return true;
}

// Draws the next number and stores the header with it. On failure it throws before any flag
// changes, so the document is still new and the next item tries again.
void TDokladPujcZaklad::prideleniCisla() {
  db::Table& h = druh_.hlavicka();
  TDataPujc::PrideleneCislo pridelene;
  QString chyba;
  if (!DataPujc->PridelCisloDokladu(h, QString::fromLatin1(druh_.citac), pridelene, &chyba))
    // Nothing was stored: the header stays typed in, without a number.
    throw db::Error(ChybaZapisu(QString::fromUtf8("Číslo dokladu nelze přidělit"), chyba));
  // The number and the counter's former value are remembered for vraceniCisla.
  cislo_ = pridelene.cislo;
  citacPred_ = pridelene.citacPred;
  DokladUlozen = true;
  NovyDoklad = false;
  NastavTypCenZap(h["HLA_CEN"].asString());
  // The movements about to be posted carry customer and site, so neither may change once the
  // document is numbered.
  DBEditLumeta1->setEnabled(false);
  DBEditLumeta4->setEnabled(false);
}

// Takes back a number drawn for an item that could not be stored, in one transaction: check that
// nothing was posted, remove the header, step the counter back. Each early return leaves the
// transaction uncommitted, and the caller then keeps the document numbered.
bool TDokladZap::vraceniCisla() {
  db::Table& h = druh().hlavicka();
  db::Database& db = h.database();
  // Nothing to give back when no number is remembered, and a transaction already running is not
  // joined.
  if (cislo_ <= 0 || db.inTransaction()) return false;
  const QString cislo = text::fillLeft(cislo_, 10);
  const QString citac = QString::fromLatin1(druh().citac);
  try {
    db::Transaction tx(db);
    if (!tx.ok()) return false;
    // Only a document that nothing was posted to gives its number back.
    db::Table zap(db, QStringLiteral("ZAP"));
    if (!zap.open()) return false;
    zap.setIndex(QStringLiteral("DOK"));
    const QString kody = TDataPujc::KodyDokladuZap(druh().typ);
    // Walks all journal rows with this number, but only operation codes of this kind of document
    // count as its postings.
    if (zap.findKey({cislo}))
      for (; !zap.eof() && zap["ZAP_DOK"].asString() == cislo; zap.next())
        if (pohyby::KodVSeznamu(zap["ZAP_OPE"].asString(), kody)) return false;
    // The header is removed through a second cursor on the same table, found by its number, so the
    // window's own table is not moved here.
    db::Table jiny(db, h.key());
    if (!jiny.open()) return false;
    jiny.setIndex(QStringLiteral("DO1"));
    if (!jiny.findKey({cislo}) || !jiny.remove()) return false;
    // The counter goes back only while no other document drew after it.
    db::Table cis(db, QStringLiteral("CIS"));
    if (!cis.open()) return false;
    cis.first();
    // Example: the counter went from 124 to 125 for this document. If it still reads 125 it
    // returns to 124; if another document has drawn 126 it stays, and 125 remains a gap.
    if (!cis.eof() && cis[citac].asString().trimmed().toLongLong() == cislo_) {
      cis.edit();
      cis[citac] = citacPred_;
      if (!cis.post()) return false;
    }
    if (!tx.commit()) return false;
  } catch (const std::exception&) {
    // The number stays spent, as a cancelled item leaves it: the document
    // stays numbered, which the window shows.
    return false;
  }
  // With the number forgotten a second call ends at the first test.
  cislo_ = 0;
  return true;
}

// The price for the movement, worked out from the row's price, its tax rate and the current price
// type. The row's own DOK_PC1 is not changed.
double TDokladZap::cenaPohybu() const {
  mem::MemTable& obs = Data->DokladObsah;
  const double pc1 = obs["DOK_PC1"].asFloat();
  return soucty::CenaBezDph(pc1, obs["DOK_DAN"].asFloat(), Data->TypCenDph);
}

// Keeps total and tax in step with the pieces: 3 pieces at 20 give a total of 60, from which
// RozdelCastku takes the tax part. The row must be open for writing.
void TDokladZap::soucetPolozky() {
  mem::MemTable& obs = Data->DokladObsah;
  const double pcc = obs["DOK_KUS"].asFloat() * obs["DOK_PC1"].asFloat();
  obs["DOK_PCC"] = pcc;
  obs["DOK_DPH"] = soucty::RozdelCastku(pcc, obs["DOK_DAN"].asFloat(), Data->TypCenDph).dan;
}

// Posts one movement as a step of the document. There are two ways to fail: a refusal by the
// kind's check goes to odmitnuti without a message, because the editor shows it; anything else is
// told here. zeSkladu becomes true only when the store gave a reason; zapisZEditoru passes its
// selhalo through it.
bool TDokladZap::zapisPolozky(const QString& kav, const QString& kod, double kusy,
                              const pohyby::Hlidani& hlidani, QString* odmitnuti,
                              bool* zeSkladu) {
  db::Table& h = druh().hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  QString chyba, proc;
  if (UlozKrokDokladu(
          h,
          [&](QString& why) {
            return Data->ZapisPohybuZap(h["HLA_ODB"].asString(), h["HLA_ODP"].asString(),
                                        h["HLA_NAC"].asString(), kav, h["HLA_DO1"].asString(),
                                        kod, cenaPohybu(), obs["DOK_DAN"].asFloat(), kusy,
                                        h["HLA_DVS"].asDate(), hlidani, &why, &proc);
          },
          // The posting's first statement reads the card: the lock goes with it.
          &chyba, db::Database::Lock::WithFirstStatement))
    return true;
  // A reason from the store outweighs a refusal: the item counts as refused for its pieces only
  // when chyba is empty.
  if (!proc.isEmpty() && chyba.isEmpty()) {
    if (odmitnuti) *odmitnuti = proc;
    return false;
  }
  if (zeSkladu) *zeSkladu = !chyba.trimmed().isEmpty();
  ui::Messages::show(hlaseni::OdmitnutyZapis(chyba));
  return false;
}

// The posting behind the editor's "Zapiš". It posts the difference and not the new count: a
// correction from 5 to 8 pieces passes 3 to pohyb, one from 5 to 2 passes -3, and a new item
// passes its full count since stare is 0.
TPolozkaPujcEdit::Zapis TDokladZap::zapisZEditoru(bool nova, int stare, bool* zeSkladu) {
  mem::MemTable& obs = Data->DokladObsah;
  TPolozkaPujcEdit::Zapis z;
  const int kusy = int(obs["DOK_KUS"].asFloat());
  const QString kav = obs["DOK_KAV"].asString();
  if (nova && kusy < 1) return z;  // a new item of no pieces is dropped
  soucetPolozky();
  // The kind's check is made by the posting against the figures as they are
  // then: another station may have taken the pieces since the editor read
  // them.
  z.zapsano = zapisPolozky(kav, kod(nova), pohyb(kusy - stare), hlidani(stare), &z.odmitnuti,
                           &z.selhalo);
  // Only ever set, not cleared, so a store failure is remembered over several tries in the same
  // editor.
  if (zeSkladu && z.selhalo) *zeSkladu = true;
  return z;
}

// Adds an item in a fixed order: tables, header checks, number, empty row, editor. The checks come
// before the number so that an incomplete header does not use one up.
void TDokladZap::novaPolozka() {
  db::Table& h = druh().hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno) return;
  if (!hlavickaVyplnena()) {
    DBEditLumeta1->setFocus();
    return;
  }
  if (h["HLA_DVS"].isNull()) {
    ui::Messages::show(QString::fromUtf8(druh().chybiDatum));
    HolbekDBDateEdit1->setFocus();
    return;
  }
  // The header as typed before it gets its number, for a number given back.
  const bool cisloTed = NovyDoklad;
  TUlozenyRadek napsano;
  // Must run before prideleniCisla, which writes the number into the header.
  if (cisloTed) napsano.zachovej(h);
  if (NovyDoklad) prideleniCisla();

  obs.append();
  obs["DOK_CIS"] = h["HLA_DO1"].asString();
  std::unique_ptr<TPolozkaPujcEdit> ed = editor(true, 0);
  ed->placeAt(this, 250, 35);
  bool zeSkladu = false;
  // zeSkladu is captured by reference; it is a local that outlasts the modal run, the only time
  // the callback is called.
  ed->Zapsat = [this, &zeSkladu] { return zapisZEditoru(true, 0, &zeSkladu); };
  if (ui::Modal::run(*ed) == ui::mrOk) {
    // The movement is already in the store at this point; this only completes the row in the
    // in-memory content.
    if (!obs.post()) throw db::Error(obs.lastError());
    return;
  }
  obs.cancel();  // the number stays spent
  // A store that takes no item must not leave a numbered empty document
  // behind at every try: the number drawn for this item goes back.
  if (cisloTed && zeSkladu && vraceniCisla()) {
    // Puts the window back to an unnumbered new document with the header as typed, so the next
    // item draws a number again and customer and site can be changed.
    napsano.obnov(h);
    NovyDoklad = true;
    DokladUlozen = false;
    DBEditLumeta1->setEnabled(true);
    DBEditLumeta4->setEnabled(true);
  }
}

// Reopens the current row in the editor. The card stays, and the old pieces are read before the
// editor can change them, as both the limit and the posted difference rest on them.
void TDokladZap::opravaPolozky() {
  db::Table& h = druh().hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno) return;
  const bool radek = obs.active() && !obs.isEmpty();
  if (h["HLA_ODB"].asString().trimmed().isEmpty() || h["HLA_ODP"].asString().trimmed().isEmpty() ||
      !radek || obs["DOK_KAV"].asString().trimmed().isEmpty()) {
    // In a numbered document the customer field is locked and could not take the focus.
    if (DBEditLumeta1->isEnabled()) DBEditLumeta1->setFocus();
    return;
  }
  if (h["HLA_DVS"].isNull()) {
    ui::Messages::show(QString::fromUtf8(druh().chybiDatum));
    return;
  }
  const int stare = int(obs["DOK_KUS"].asFloat());
  const QString kav = obs["DOK_KAV"].asString();
  obs.edit();
  // The editor shows the figures of the card it stands on.
  if (!Data->ffSortiment.findKey({kav})) {
    obs.cancel();
    return;
  }
  std::unique_ptr<TPolozkaPujcEdit> ed = editor(false, stare);
  ed->placeAt(this, 50, 35);
  // The null pointer says that a failed correction does not concern the document's number: the
  // document already has items.
  ed->Zapsat = [this, stare] { return zapisZEditoru(false, stare, nullptr); };
  if (ui::Modal::run(*ed) != ui::mrOk) {
    // Restores the row's former values, including the pieces and totals the editor had written
    // into it.
    obs.cancel();
    return;
  }
  if (!obs.post()) throw db::Error(obs.lastError());
}

// Storing an item can leave the header in browse state; it is opened for writing again so that its
// fields accept typing. An unnumbered document is left alone.
void TDokladPujcZaklad::poPolozce() {
  db::Table& h = druh().hlavicka();
  if (DokladUlozen && h.state() == db::Dataset::State::Browse) ui::guarded([&] { h.edit(); });
}

// Called from PripravOpravu. The date goes into each movement, and those already posted carry the
// old one.
void TDokladZap::zamkniPriOprave() { HolbekDBDateEdit1->setEnabled(false); }

void TDokladZap::Button1Click() {
  ui::guarded([this] { novaPolozka(); });
  // After an error the item being typed is dropped; what was posted stays.
  mem::MemTable& obs = Data->DokladObsah;
  // The row is still open here only if novaPolozka ended by an exception; its ordinary ways out
  // post or cancel it themselves.
  if (Upravuje(obs)) obs.cancel();
  poPolozce();
}

void TDokladZap::Button2Click() {
  ui::guarded([this] { opravaPolozky(); });
  mem::MemTable& obs = Data->DokladObsah;
  // As after a new item, an interrupted correction falls back to the row's former values before
  // the header is reopened.
  if (Upravuje(obs)) obs.cancel();
  poPolozce();
}

// ---------------------------------------------------------------- kinds

TDokladZapujcka::TDokladZapujcka(bool novy, QWidget* prehled)
    : TDokladZap(DruhZapujcky(), novy, prehled) {}

std::unique_ptr<TPolozkaPujcEdit> TDokladZapujcka::editor(bool nova, double stare) {
  return std::make_unique<TPujPolEdit>(nova, stare, this);
}

// A loan posts new and corrected items under the same code; the sign of the difference tells them
// apart.
QString TDokladZapujcka::kod(bool) const { return pohyby::OpeZapujcka; }

TDokladZapVratka::TDokladZapVratka(bool novy, QWidget* prehled)
    : TDokladZap(DruhVratky(), novy, prehled) {}

// The limit of a return is the balance of one site, so the editor gets customer and site from the
// header as it stands when the item is opened.
std::unique_ptr<TPolozkaPujcEdit> TDokladZapVratka::editor(bool nova, double stare) {
  db::Table& h = druh().hlavicka();
  return std::make_unique<TZapVraPolEdit>(nova, stare, h["HLA_ODB"].asString(),
                                          h["HLA_ODP"].asString(), this);
}

// Unlike a loan, a corrected return is posted under a code of its own.
QString TDokladZapVratka::kod(bool nova) const {
  return nova ? pohyby::OpeVratka : pohyby::OpeOpravaVratky;
}
