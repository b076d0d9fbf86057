/*
 * Windows for editing one stock document: a common base, a supplier and a branch variant, and four
 * concrete kinds described by TDruhSklDokladu. The header is edited in its database table, the
 * lines in the shared memory table Data->DokladObsah. A line goes from the editor through
 * zapisRadku, which posts it to the stock first and only then into the content. The partner must
 * be filled in before a line can be added, and the first new line draws the document number if
 * there is none yet. Closing and printing both store the document first when the closing result is
 * mrOk.
 */
#include "stock/skldoklad.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "catalogs/ciselniky.h"
#include "catalogs/dod_prehled.h"
#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/poznamky.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "stock/skldruh.h"
#include "stock/sklpoledit.h"
#include "transfer/tdataimport.h"
#include "transfer/windows/podkladyimport.h"

namespace {

// The tables a line works on, opened on the index "KAV" and put back as
// they were (closed when they were closed) on every path.
struct TabulkyRadku {
  // The states are taken by the member initialisers, before the constructor body opens or
  // re-indexes the tables.
  db::TableState sor{Data->ffSortiment}, skl{Data->ffSklad}, dep{Data->ffDenikPujc};
  TabulkyRadku() {
    hlaseni::Otevrena(Data->ffSortiment, QStringLiteral("KAV"));
    hlaseni::Otevrena(Data->ffSklad, QStringLiteral("KAV"));
    hlaseni::Otevrena(Data->ffDenikPujc, QString());
  }
};

// The line grid leaves the document content alone while a line is being
// written: a grid that took the focus back from the line editor would move
// the content table off the line being added and post the wrong row.
class ZamekRadku {
 public:
  // The destructor enables the widgets without looking at how they were, so pass only widgets that
  // are enabled.
  explicit ZamekRadku(std::initializer_list<QWidget*> w) : w_(w) {
    for (QWidget* x : w_) x->setEnabled(false);
  }
  ~ZamekRadku() {
    for (QWidget* x : w_) x->setEnabled(true);
  }

 private:
  std::vector<QWidget*> w_;
};

// The supplier remembered by the catalogue, kept for a window that must
// not change it.
struct PosledniDodavatel {
  // The values are copied when the object is made, but nothing is put back by itself: obnov has to
  // be called, since some callers keep the new supplier.
  QString kod = Data->PosledniDodavatel, index = Data->PosledniIndexDod, last = Data->LastDod;
  bool je = Data->JePosledniDodavatel;
  void obnov() const {
    Data->PosledniDodavatel = kod;
    Data->PosledniIndexDod = index;
    Data->LastDod = last;
    Data->JePosledniDodavatel = je;
  }
};

}  // namespace

// Builds only what the kinds have in common. A derived constructor must then call sestavPartnera,
// add its own fields to HlavaMrizka and call sestav last.
TSklDoklad::TSklDoklad(const TDruhSklDokladu& druh, QWidget* prehled)
    : TOknoDokladu(prehled), druh_(druh), prehled_(prehled) {
  setWindowTitle(QString::fromUtf8(druh.titulekDokladu));
  db::Table& h = druh.hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataset(obs, {"DOK_KAV", "DOK_IND", {QStringLiteral("DOK_NAZ"), 200}, "DOK_NC1",
                            "DOK_KUS", "DOK_NCC", "DOK_PC1", "DOK_PCC", "DOK_PCS", "DOK_SLP",
                            "DOK_DAN", "DOK_DPH", "DOK_SKU", "DOK_POM", "DOK_VAP", "DOK_PRV",
                            "DOK_CIS"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  Navigator->setDataset(&obs);
  LabelCislo = new QLabel;
  LabelCislo->setObjectName(QStringLiteral("LabelCislo"));
  ui::FieldLink::bind(LabelCislo, h, QStringLiteral("HLA_DO1"));
  LabelNca = new QLabel;
  LabelNca->setObjectName(QStringLiteral("LabelNca"));
  ui::FieldLink::bind(LabelNca, h, QStringLiteral("HLA_NCA"));
  PridejTlacitkaDokladu(*this);
  // The condition is evaluated when it is asked, so it follows Zmeneno as lines are written.
  HlidejDoklad(this, [this] { return !Zmeneno; });
}

// Needs Hlava and the fields made by sestavPartnera. The focus goes through partner, date and
// document number, then the fields in dalsi, then the grid.
void TSklDoklad::sestav(std::initializer_list<QWidget*> dalsi) {
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Hlava);
  sestavTelo(lay, {new QLabel(QString::fromUtf8(druh_.popisCisla)), LabelCislo,
                   new QLabel(QStringLiteral("Celkem v NC")), LabelNca});
  // The size is the larger of the hint and the minimum in each direction: a hint of 700 x 500
  // gives 780 x 500.
  setFixedSize(sizeHint().expandedTo(QSize(780, 480)));
  PoradiFokusu(QList<QWidget*>{DBEditLumeta1, HolbekDBDateEdit1, DBEditLumeta2} +
               QList<QWidget*>(dalsi) + QList<QWidget*>{DBGrid1});
  DBEditLumeta1->setFocus();
}

// Common end of the partner checks. The table must stand on the partner found; the code returned
// is the one stored there, not the one typed. An empty result is what kontrolaPole takes as a
// refusal.
QString TSklDoklad::vysledekPartnera(bool nalezen, db::Table& t, const char* kodPole,
                                     const std::function<void()>& ukaz) {
  if (!nalezen) {
    LabelNazev->clear();
    LabelUlice->clear();
    return QString();
  }
  ukaz();
  return t[QString::fromLatin1(kodPole)].asString();
}

// Dismissing the dialog takes the same path as Button4, with the same checks and the same storing.
void TSklDoklad::reject() { Button4Click(); }

// Only mrOk stores the document; any other result closes the window without storing.
void TSklDoklad::Button4Click() {
  if (!MuzeZavrit()) return;
  const int vysledek = VysledekZavreni();
  // A store that refused has said why: the window stays open as typed.
  if (vysledek == ui::mrOk && !UlozPredZavrenim(*this, druh_.hlavicka())) return;
  setModalResult(vysledek);
}

void TSklDoklad::Button3Click() {
  if (!MuzeZavrit()) return;
  const int vysledek = VysledekZavreni();
  // What is printed is what is stored.
  if (vysledek == ui::mrOk && !UlozPredZavrenim(*this, druh_.hlavicka())) return;
  // The content as the window shows it; it is not rebuilt.
  bool selhal = false;
  // There are two ways to fail: the print reports Selhal, or it throws and guarded returns false.
  if (!ui::guarded([&] {
        if (DataSestavy)
          selhal = DataSestavy->TiskDokladu(druh_.sestava, this) == VysledekTisku::Selhal;
      }))
    selhal = true;
  // A print that went wrong has said why; the document stays open.
  if (selhal) return;
  poTisku();
  setModalResult(vysledek);
}

// Sets the window up for a document that already has its number. The partner check is run for its
// side effect as well: it fills the name and address labels, which are not bound to the header.
// The header must already be in edit state, because the check writes into it.
void TSklDoklad::PripravOpravu() {
  Necislovany = false;
  Zmeneno = true;
  DBGrid1->setFocus();
  db::Table& h = druh_.hlavicka();
  const QString partner = QString::fromLatin1(druh_.partner);
  const QString kod = PartnerValid(h[partner].asString(), true);
  // A partner no longer found stays as stored when no other one is picked.
  if (!kod.trimmed().isEmpty()) h[partner] = kod;
}

// Looks at the header, not at the entry field, so a code counts only once it has been written
// there.
bool TSklDoklad::partnerVyplnen() const {
  return !druh_.hlavicka()[QString::fromLatin1(druh_.partner)].asString().trimmed().isEmpty();
}

QWidget* TSklDoklad::partnerPole() const { return DBEditLumeta1; }

// Called from the derived constructors, as the field names and captions differ by kind. The check
// and the refusal text are virtual and run only from the handlers, when the window is complete.
void TSklDoklad::sestavPartnera(const char* polePartnera, const char* popisPartnera,
                                const char* poleDatumu, const char* popisDatumu,
                                const char* popisDokladu, const std::function<void()>& vyber) {
  db::Table& h = druh_.hlavicka();
  DBEditLumeta1 = new TDBEditLumeta;
  DBEditLumeta1->setObjectName(QStringLiteral("DBEditLumeta1"));
  DBEditLumeta1->setDataField(&h, QString::fromLatin1(polePartnera));
  DBEditLumeta1->setButtonVisible(true);
  DBEditLumeta1->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    kontrolaPole(
        text, valid, [this](const QString& kod) { return PartnerValid(kod, false); },
        [this](const QString& kod) { return NeniPartner(kod); });
  });
  connect(DBEditLumeta1, &TDBEditLumeta::clickButton, this, vyber);
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  LabelUlice = new QLabel;
  LabelUlice->setObjectName(QStringLiteral("LabelUlice"));
  LabelPsc = new QLabel;
  LabelPsc->setObjectName(QStringLiteral("LabelPsc"));
  LabelMesto = new QLabel;
  LabelMesto->setObjectName(QStringLiteral("LabelMesto"));
  HolbekDBDateEdit1 = new THolbekDBDateEdit;
  HolbekDBDateEdit1->setObjectName(QStringLiteral("HolbekDBDateEdit1"));
  HolbekDBDateEdit1->setDataField(&h, QString::fromLatin1(poleDatumu));
  DBEditLumeta2 = new TDBEditLumeta;
  DBEditLumeta2->setObjectName(QStringLiteral("DBEditLumeta2"));
  DBEditLumeta2->setDataField(&h, QStringLiteral("HLA_DO2"));

  Hlava = new QGroupBox;
  HlavaMrizka = new QGridLayout(Hlava);
  HlavaMrizka->addWidget(new QLabel(QString::fromUtf8(popisPartnera)), 0, 0);
  HlavaMrizka->addWidget(DBEditLumeta1, 0, 1);
  HlavaMrizka->addWidget(LabelNazev, 1, 0, 1, 2);
  HlavaMrizka->addWidget(LabelUlice, 2, 0, 1, 2);
  HlavaMrizka->addWidget(LabelPsc, 3, 0);
  HlavaMrizka->addWidget(LabelMesto, 3, 1);
  HlavaMrizka->addWidget(new QLabel(QString::fromUtf8(popisDatumu)), 0, 2);
  HlavaMrizka->addWidget(HolbekDBDateEdit1, 0, 3);
  HlavaMrizka->addWidget(new QLabel(QString::fromUtf8(popisDokladu)), 1, 2);
  HlavaMrizka->addWidget(DBEditLumeta2, 1, 3);
}

// The check returns the code to use, which may differ from the typed one when the user picked
// another from a list. An empty result restores the typed text and refuses the exit; an exception
// keeps the user in the field too. With the focus already on Button4 nothing is checked, so a
// wrong code cannot hold the user in the window.
void TSklDoklad::kontrolaPole(QString& text, bool& valid,
                              const std::function<QString(const QString&)>& kontrola,
                              const std::function<QString(const QString&)>& odmitnuti) {
  if (QApplication::focusWidget() == Button4) return;  // leaving the window
  const QString typed = text;
  if (!ui::guarded([&] {
        text = kontrola(text);
        if (text.trimmed().isEmpty()) {
          text = typed;
          controls::refuseExit(odmitnuti(typed));
          valid = false;
        }
      }))
    valid = false;
}

void TSklDoklad::ukazPartnera(const QString& nazev, const QString& ulice, const QString& psc,
                              const QString& mesto) {
  // The name is kept in the header as well; street, postcode and town are only displayed.
  druh_.hlavicka()["HLA_NAC"] = nazev;
  LabelNazev->setText(nazev);
  LabelUlice->setText(ulice);
  LabelPsc->setText(psc);
  LabelMesto->setText(mesto);
}

// The flags change only after a number was given. After a failure the document stays unnumbered,
// and the next new line tries again.
void TSklDoklad::pridelCislo() {
  QString chyba;
  if (!DataPujc->PridelCisloDokladu(druh_.hlavicka(), QString::fromLatin1(druh_.citac), &chyba))
    throw db::Error(chyba);
  Necislovany = false;
  Zmeneno = true;
}

// Writes the line that stands in the content table in edit state. stare is the quantity already
// posted and nove the one wanted; ncc is the line's purchase total so far. A new line passes 0 for
// stare and ncc, so the difference is the whole quantity.
pohyby::ZapisPolozky TSklDoklad::zapisRadku(bool nova, double stare, double nove, double ncc) {
  db::Table& h = druh_.hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  const QString kav = obs["DOK_KAV"].asString(), ind = obs["DOK_IND"].asString();
  const double pc1 = obs["DOK_PC1"].asFloat(), dan = obs["DOK_DAN"].asFloat();
  const double cena = soucty::CenaBezDph(pc1, dan, Data->TypCenDph);
  // The stock the line takes pieces from, once more inside the posting.
  TDataPujc::RadekSkladu radek{kav, ind, QString::fromLatin1(druh_.kod), cena, dan,
                               druh_.pohyb(stare, nove), (nove - stare) * pc1, nove - stare, {}};
  radek.hlidani = {pohyby::Hlidani::Zasoba, druh_.drzeno(nova, stare)};
  QString chyba;
  pohyby::ZapisPolozky z;
  double nakupni = 0;
  const auto v = DataPujc->ZapisRadkuDokladu(h, radek, &chyba, &z.odmitnuti, &nakupni);
  if (v != TDataPujc::ZapisRadku::Ok) {
    // A refusal with a text in odmitnuti is handed back to the caller without a message here.
    // Otherwise the message is shown now, and selhalo is set only if there is an error text. In
    // both cases the content line stays unposted.
    if (z.odmitnuti.isEmpty()) ui::Messages::show(hlaseni::OdmitnutyZapis(chyba));
    z.selhalo = z.odmitnuti.isEmpty() && !chyba.trimmed().isEmpty();
    return z;
  }
  // The purchase price the journal row carries.
  obs["DOK_NC1"] = nakupni;
  // The old total is kept and only the difference is valued at the new price: 5 pieces worth 200
  // raised to 8 at 45 give 200 + 3 * 45 = 335.
  obs["DOK_NCC"] = ncc + (nove - stare) * nakupni;
  // Reached only when the stock took the movement, so the content gets no line that the stock
  // refused.
  if (!obs.post()) throw db::Error(obs.lastError());
  Zmeneno = true;
  z.zapsano = true;
  return z;
}

// Locals are destroyed in reverse order: the editor first, then the grid is enabled, and last the
// tables are put back. Keep the declarations in this order.
void TSklDoklad::novaPolozka() {
  db::Table& h = druh_.hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyRadku tabulky;
  ZamekRadku zamek{DBGrid1, Navigator};
  if (!partnerVyplnen()) {
    partnerPole()->setFocus();
    return;
  }
  // The number is drawn only once a partner is filled in, and before the append, because the new
  // line copies it into DOK_CIS.
  if (Necislovany) pridelCislo();
  obs.append();
  obs["DOK_CIS"] = h["HLA_DO1"].asString();
  std::unique_ptr<TSklPolEdit> ed(NovyEditorRadku(druh_, true, 0, this));
  ed->move(Data->AktualniLeft + 250, Data->AktualniTop + 45);
  ed->Zapsat = [this] { return zapisRadku(true, 0, Data->DokladObsah["DOK_KUS"].asFloat(), 0); };
  // A line that was written is already posted and out of edit state, so cancel touches only one
  // that was given up.
  if (ui::Modal::run(*ed) != ui::mrOk && Upravuje(obs)) obs.cancel();
}

void TSklDoklad::opravaPolozky() {
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyRadku tabulky;
  ZamekRadku zamek{DBGrid1, Navigator};
  const bool radek = obs.active() && !obs.isEmpty();
  // Without a partner, a current line or a card on that line there is nothing to correct, and the
  // focus goes to the partner.
  if (!partnerVyplnen() || !radek || obs["DOK_KAV"].asString().trimmed().isEmpty()) {
    partnerPole()->setFocus();
    return;
  }
  // Read before the editor opens, since it works on the same record and overwrites the quantity.
  // The closure below keeps these copies as the old figures.
  const double stare = obs["DOK_KUS"].asFloat(), ncc = obs["DOK_NCC"].asFloat();
  const QString kav = obs["DOK_KAV"].asString(), ind = obs["DOK_IND"].asString();
  obs.edit();
  // The editor shows the figures of the card and variant it stands on.
  if (!Data->ffSortiment.findKey({kav}) ||
      (druh_.stavSkladu && !Data->ffSklad.findKey({kav, ind}))) {
    obs.cancel();
    return;
  }
  std::unique_ptr<TSklPolEdit> ed(NovyEditorRadku(druh_, false, stare, this));
  ed->move(Data->AktualniLeft + 250, Data->AktualniTop + 45);
  ed->Zapsat = [this, stare, ncc] {
    return zapisRadku(false, stare, Data->DokladObsah["DOK_KUS"].asFloat(), ncc);
  };
  if (ui::Modal::run(*ed) != ui::mrOk && Upravuje(obs)) obs.cancel();
}

void TSklDoklad::Button1Click() {
  ui::guarded([this] { novaPolozka(); });
  // Runs after a failure too, because guarded catches the exception.
  poRadku();
}

void TSklDoklad::Button2Click() {
  ui::guarded([this] { opravaPolozky(); });
  poRadku();
}

void TSklDoklad::poRadku() {
  // After an error the line being typed is dropped; what was posted stays.
  mem::MemTable& obs = Data->DokladObsah;
  if (Upravuje(obs)) obs.cancel();
  db::Table& h = druh_.hlavicka();
  // A numbered document whose header has dropped to Browse is put back into edit state, so that
  // its fields can go on being typed into.
  if (!Necislovany && h.state() == db::Dataset::State::Browse) ui::guarded([&] { h.edit(); });
}

// ------------------------------------------------------------ supplier

TDokladDodavatel::TDokladDodavatel(const TDruhSklDokladu& druh, bool pamatovat,
                                   const char* popisDatumu, const char* popisDokladu,
                                   QWidget* prehled)
    : TSklDoklad(druh, prehled), pamatovat_(pamatovat) {
  // The partner of these documents is held in HLA_ODB and their date in HLA_DDO.
  sestavPartnera("HLA_ODB", "Kód dodavatele", "HLA_DDO", popisDatumu, popisDokladu,
                 [this] { DodavateleShow(); });
  DBEditLumeta1->setFocus();
}

// Reads the current row of the supplier table, so the caller must have found or picked the
// supplier first.
void TDokladDodavatel::ukazDodavatele() {
  db::Table& dod = Data->ffDodavatele;
  ukazPartnera(dod["DOD_FIR"].asString(), dod["DOD_ULI"].asString(), dod["DOD_PSC"].asString(),
               dod["DOD_MES"].asString());
}

bool TDokladDodavatel::vyberDodavatele() {
  db::Table& dod = Data->ffDodavatele;
  TPrehledZakazniku vyber(this);
  vyber.Vyber = true;
  vyber.placeAt(prehled() ? prehled() : this, 0, 90);
  // An empty list can be confirmed too, so mrOk alone does not mean that there is a row to read.
  // On success the table stands on the chosen supplier.
  return ui::Modal::run(vyber) == ui::mrOk && !dod.isEmpty();
}

QString TDokladDodavatel::NeniPartner(const QString& kod) const {
  return hlaseni::NeniDodavatel(kod);
}

// Accepts a known code at once; an empty or unknown one opens the supplier list. The result is
// built before puvodni puts the table back, so the fields are still read from the supplier's row.
QString TDokladDodavatel::PartnerValid(const QString& kod, bool) {
  db::Table& dod = Data->ffDodavatele;
  db::TableState puvodni(dod);  // closed again when it was closed
  if (!hlaseni::Otevri(dod, QStringLiteral("KOD"))) return QString();
  const PosledniDodavatel posledni;
  const QString k = kod.trimmed();
  bool nalezen = !k.isEmpty() && dod.findKey({k});
  if (nalezen) {
    if (pamatovat_) Data->SetLastDod();
  } else {
    // The list opens in name order, on the remembered supplier if this kind of document remembers
    // one, otherwise on the first row.
    dod.setIndex(QStringLiteral("NAC"));
    if (pamatovat_) Data->GetLastDod();
    else dod.first();
    nalezen = vyberDodavatele();
    // The list may change the remembered supplier. A document that does not remember puts it back;
    // one that does keeps the change.
    if (!pamatovat_) posledni.obnov();
  }
  return vysledekPartnera(nalezen, dod, "DOD_KOD", [this] { ukazDodavatele(); });
}

void TDokladDodavatel::DodavateleShow() {
  // The focus has to be in the field, so that leaving it later runs the check that accepts the
  // picked code.
  DBEditLumeta1->setFocus();
  ui::guarded([&] {
    db::Table& dod = Data->ffDodavatele;
    db::TableState puvodni(dod);
    if (!hlaseni::Otevri(dod, QStringLiteral("KOD"))) return;
    const PosledniDodavatel posledni;
    const QString k = DBEditLumeta1->text().trimmed();
    if (!k.isEmpty()) dod.findKey({k});
    const bool vybran = vyberDodavatele();
    posledni.obnov();  // the button does not change the remembered supplier
    if (!vybran) return;
    ukazDodavatele();
    // The code is written into the header when the field is left.
    DBEditLumeta1->setText(dod["DOD_KOD"].asString());
  });
}

// ------------------------------------------------------------- kinds

TDokladDodavka::TDokladDodavka(QWidget* prehled)
    : TDokladDodavatel(DruhSklDokladu(SklDruh::Dodavka), true, "Datum příjmu", "Číslo dokladu",
                       prehled) {
  setObjectName(QStringLiteral("DokladDodavka"));
  // This field must exist before sestav is called, which puts it into the focus order.
  DBEditLumeta3 = new TDBEditLumeta;
  DBEditLumeta3->setObjectName(QStringLiteral("DBEditLumeta3"));
  DBEditLumeta3->setDataField(&druh().hlavicka(), QStringLiteral("HLA_FAC"));
  HlavaMrizka->addWidget(new QLabel(QString::fromUtf8("Celk.částka")), 2, 2);
  HlavaMrizka->addWidget(DBEditLumeta3, 2, 3);
  addKey(Qt::Key_F9, [this] { Podklady(); });
  sestav({DBEditLumeta3});
}

// Both Button3 and Button4 ask this first, so the window can be neither printed nor closed while
// an import is running.
bool TDokladDodavka::MuzeZavrit() const { return !Data->UlohaImportuBezi; }

void TDokladDodavka::Podklady() {
  if (DataImport) ui::guarded([this] { PodkladyImport(*DataImport, Necislovany, this); });
  mem::MemTable& obs = Data->DokladObsah;
  // Tested after a failed import as well: a number or at least one line in the content is enough
  // to make the document count as changed.
  if (!Necislovany || (obs.active() && !obs.isEmpty())) Zmeneno = true;
}

void TDokladDodavka::poTisku() {
  // The engine's own setup dialog is allowed again for the next report.
  if (DataSestavy) DataSestavy->Sestavy.SystemSetups = true;
}

TDokladVratka::TDokladVratka(QWidget* prehled)
    : TDokladDodavatel(DruhSklDokladu(SklDruh::Vratka), false, "Datum výdeje", "Číslo dod.listu",
                       prehled) {
  setObjectName(QStringLiteral("DokladVratka"));
  sestav({});
}

// -------------------------------------------------------------- branch

namespace {

// A code-list table of Data opened on "KOD" for a check and put back as it
// was (closed when it was closed), without a filter.
class TabulkaKodu {
 public:
  // The state is taken before the table is opened. If opening fails, the exception leaves the
  // constructor and stav_ still puts the table back, although the destructor below does not run.
  explicit TabulkaKodu(db::Table& t) : t_(t), stav_(t) {
    if (!TData::OpenTable(t_, QStringLiteral("KOD")))
      throw db::Error(hlaseni::NelzeOtevrit(t_.tableName(), t_.lastError()));
  }
  // The filter goes off in the destructor body, before the member stav_ restores the table.
  ~TabulkaKodu() {
    try {
      t_.clearFilter();
    } catch (const std::exception&) {
      // Runs while the check unwinds, where nothing may be thrown: the
      // filter is off already, only the read after it failed, and the next
      // use of the table reads it again.
    }
  }
  db::Table& t() { return t_; }

 private:
  db::Table& t_;
  db::TableState stav_;
};

}  // namespace

TDokladPobocka::TDokladPobocka(const TDruhSklDokladu& druh, const char* typSel,
                               const char* popisDatumu, const char* popisDokladu,
                               QWidget* prehled)
    : TSklDoklad(druh, prehled), typSel_(QString::fromLatin1(typSel)) {
  sestavPartnera("HLA_ORG", "Číslo pobočky", "HLA_DVY", popisDatumu, popisDokladu,
                 [this] { PobockyShow(); });
  DBEditLumeta3 = new TDBEditLumeta;
  DBEditLumeta3->setObjectName(QStringLiteral("DBEditLumeta3"));
  DBEditLumeta3->setDataField(&druh.hlavicka(), QStringLiteral("HLA_TYP"));
  DBEditLumeta3->setButtonVisible(true);
  DBEditLumeta3->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    kontrolaPole(
        text, valid, [this](const QString& kod) { return TypValid(kod); },
        [](const QString& kod) { return NeniVCiselniku(Ciselnik::TypVydeje, kod); });
  });
  connect(DBEditLumeta3, &TDBEditLumeta::clickButton, this, [this] { TypyShow(); });
  HlavaMrizka->addWidget(new QLabel(QString::fromUtf8("Typ výdeje")), 2, 2);
  HlavaMrizka->addWidget(DBEditLumeta3, 2, 3);
  addKey(Qt::Key_F9, [this] { Poznamky(); });
  // Called here for both branch documents, so the constructors derived from this one must not call
  // it again.
  sestav({DBEditLumeta3});
}

QString TDokladPobocka::NeniPartner(const QString& kod) const {
  return NeniVCiselniku(Ciselnik::Pobocky, kod);
}

void TDokladPobocka::ukazPobocku() {
  db::Table& org = Data->ffProdejny;
  ukazPartnera(org["ORG_NAC"].asString(), org["ORG_ULI"].asString(), org["ORG_PSC"].asString(),
               org["ORG_MES"].asString());
}

bool TDokladPobocka::vyberPobocky() {
  db::Table& org = Data->ffProdejny;
  // The list may be confirmed while empty, hence the second test.
  return ZobrazCiselnik(Ciselnik::Pobocky, prehled() ? prehled() : this, 0, 90, true) &&
         !org.isEmpty();
}

QString TDokladPobocka::PartnerValid(const QString& kod, bool) {
  TabulkaKodu tab(Data->ffProdejny);
  db::Table& org = tab.t();
  const QString k = kod.trimmed();
  // The code found is compared with the typed one as a whole, so a search for 1 that landed on 10
  // would not be accepted.
  bool nalezen = !k.isEmpty() && org.findKey({k}) && org["ORG_KOD"].asString().trimmed() == k;
  if (!nalezen) {
    org.first();
    nalezen = vyberPobocky();
  }
  // The labels and the returned code are read while tab still holds the table on the branch.
  return vysledekPartnera(nalezen, org, "ORG_KOD", [this] { ukazPobocku(); });
}

void TDokladPobocka::PobockyShow() {
  DBEditLumeta1->setFocus();
  ui::guarded([&] {
    TabulkaKodu tab(Data->ffProdejny);
    db::Table& org = tab.t();
    const QString k = DBEditLumeta1->text().trimmed();
    // An empty or unknown code starts the list at the first branch.
    if (k.isEmpty() || !org.findKey({k})) org.first();
    if (!vyberPobocky()) return;
    ukazPobocku();
    // The code is written into the header when the field is left.
    DBEditLumeta1->setText(org["ORG_KOD"].asString());
  });
}

bool TDokladPobocka::vyberTypu() {
  db::Table& typ = Data->ffTypVydeje;
  return ZobrazCiselnik(Ciselnik::TypVydeje, prehled() ? prehled() : this, 340, 140, true) &&
         !typ.isEmpty();
}

// Accepts only types whose TYP_SEL equals that of this document. A type that exists but belongs to
// the other kind counts as not found and opens the list, which works on the same filtered table.
// The accepted type is also written straight into the header.
QString TDokladPobocka::TypValid(const QString& kod) {
  TabulkaKodu tab(Data->ffTypVydeje);
  db::Table& typ = tab.t();
  const QString sel = typSel_;
  // The filter holds its own copy of the value and does not depend on the window.
  typ.setFilter([sel](db::Dataset& d) { return d["TYP_SEL"].asString() == sel; });
  const QString k = kod.trimmed();
  bool nalezen = !k.isEmpty() && typ.locate(QStringLiteral("TYP_TYP"), k);
  if (!nalezen) {
    typ.first();
    nalezen = vyberTypu();
  }
  if (!nalezen) return QString();
  const QString vybrany = typ["TYP_TYP"].asString();
  druh().hlavicka()["HLA_TYP"] = vybrany;
  return vybrany;
}

void TDokladPobocka::TypyShow() {
  DBEditLumeta3->setFocus();
  ui::guarded([&] {
    TabulkaKodu tab(Data->ffTypVydeje);
    db::Table& typ = tab.t();
    const QString sel = typSel_;
    typ.setFilter([sel](db::Dataset& d) { return d["TYP_SEL"].asString() == sel; });
    const QString k = DBEditLumeta3->text().trimmed();
    if (k.isEmpty() || !typ.locate(QStringLiteral("TYP_TYP"), k)) typ.first();
    if (!vyberTypu()) return;
    const QString vybrany = typ["TYP_TYP"].asString();
    // Here the header is written at once, unlike with the partner button, which leaves that to the
    // field.
    druh().hlavicka()["HLA_TYP"] = vybrany;
    DBEditLumeta3->setText(vybrany);
  });
}

void TDokladPobocka::Poznamky() {
  // Notes are kept under the document number, so a document without one has none to open.
  if (Necislovany) return;
  const QString cislo = druh().hlavicka()["HLA_DO1"].asString();
  if (cislo.trimmed().isEmpty()) return;
  ui::guarded([&] { GetPoznamky(*Data, cislo); });
}

TDokladVydejka::TDokladVydejka(QWidget* prehled)
    : TDokladPobocka(DruhSklDokladu(SklDruh::Vydejka), "0", "Datum výdeje", "Objednávka",
                     prehled) {
  setObjectName(QStringLiteral("DokladVydejka"));
}

TDokladPrijemka::TDokladPrijemka(QWidget* prehled)
    : TDokladPobocka(DruhSklDokladu(SklDruh::Prijemka), "1", "Datum příjmu", "Číslo dod.listu",
                     prehled) {
  // The "1" passed above selects the issue types offered here, where TDokladVydejka passes "0".
  // The base constructor has already laid out the window.
  setObjectName(QStringLiteral("DokladPrijemka"));
}
