#include "invoicing/fakodpro_doklad.h"

#include <QLabel>
#include <memory>
#include <vector>

#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/hlaseni.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "invoicing/fakodpro_druh.h"
#include "invoicing/fakodpro_polozka.h"
#include "invoicing/fakodpro_zapis.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

const TDokladPenezni::Popis kPopis{"Faktura vydaná odběrateli - odprodej z pronájmu",
                                   "Faktura číslo",
                                   "CIS_FAO",
                                   "Objednávka",
                                   "HLA_DZP",
                                   "Datum DZP",
                                   "Faktura zatím nemá číslo (dostane je s první položkou), "
                                   "nelze ji vytisknout.",
                                   &TDataSestavy::TiskFakturyADodaku};

// The tables an item command works on, opened on the index "KAV" and put
// back as they were when the command ends (closed when they were closed).
struct TabulkyPolozky {
  db::TableState sor{Data->ffSortiment}, skl{Data->ffSklad}, dep{Data->ffDenikPujc},
      skp{Data->ffSkladPujc}, zap{Data->ffZapujDen};
  bool otevreno = false;
  // A table that cannot be opened (the server is down) says why.
  TabulkyPolozky() {
    otevreno = true;
    for (db::Table* t : {&Data->ffSortiment, &Data->ffSklad, &Data->ffDenikPujc,
                         &Data->ffSkladPujc, &Data->ffZapujDen})
      otevreno = otevreno && hlaseni::Otevri(*t, QStringLiteral("KAV"));
  }
};

// The values of a line for the pieces it holds now.
void hodnotyRadku(mem::MemTable& o, const QString& cisloFaktury, double kusy, double cena,
                  double nakupni, const soucty::Castka& c) {
  soucty::ZapisHodnotyRadku(o, kusy, cena, nakupni);
  o["DOK_DPH"] = c.dan;
  o["DOK_CIS"] = cisloFaktury;
}

// The new line typed into the item editor, placed as the system places it;
// without OK the line is dropped.
bool vyplnenaEditorem(TFakOdproPolozkaZaklad& ed, mem::MemTable& obs) {
  ed.NastavNovou();
  ed.move(Data->AktualniLeft + 250, Data->AktualniTop + 35);
  if (ui::Modal::run(ed) == ui::mrOk) return true;
  obs.cancel();
  return false;
}

}  // namespace

TDokladFakOdpro::TDokladFakOdpro(bool novy, QWidget* prehled)
    : TDokladPenezni(DataPujc->ffFakOdpro, kPopis, novy, prehled) {
  setObjectName(QStringLiteral("DokladFakOdpro"));
  sestav();
  // The price list of a sale invoice is fixed ("E").
  DBEditLumeta4->setEnabled(false);
}

TDokladFakOdpro::~TDokladFakOdpro() = default;

fakodpro::Kurzory* TDokladFakOdpro::kurzory() {
  if (!kurzory_) kurzory_ = std::make_unique<fakodpro::Kurzory>(hlavicka().database());
  return kurzory_.get();
}

QWidget* TDokladFakOdpro::prehled() const {
  if (QWidget* p = OtevrenyPrehledFaktur()) return p;
  return TDokladPenezni::prehled();
}

// ---------------------------------------------------------------- header

void TDokladFakOdpro::vychoziOdberatele(db::Table& odb) {
  db::Table& h = hlavicka();
  h["HLA_CEN"] = QStringLiteral("E");
  Data->TypCenDph = 1;
  h["HLA_SLE"] = odb["EXT_SLE"].asFloat();
}

void TDokladFakOdpro::poOdberateli(db::Table&, bool) {
  // Markups are on purchase prices without VAT, for every line of the
  // invoice, so its lines are always read and posted without VAT.
  if (!TypKalkulace.isEmpty() && TypKalkulace != QLatin1String("A")) Data->TypCenDph = 1;
}

void TDokladFakOdpro::vychoziPobocky(db::Table& pob) {
  db::Table& h = hlavicka();
  h["HLA_FUH"] = pob["POS_FUH"].asString();
  h["HLA_FDO"] = pob["POS_FDO"].asString();
  h["HLA_DSP"] = text::Clock::today().addDays(qint64(pob["POS_SPL"].asFloat()));
}

bool TDokladFakOdpro::kontrolaSlevy(double sleva) {
  if (sleva > -10 && sleva < 100) return true;
  ui::Messages::show(QString::fromUtf8("Rozsah -9 až 99"));
  return false;
}

void TDokladFakOdpro::zamkniPriOprave() {
  TDokladPenezni::zamkniPriOprave();
  HolbekDBDateEdit1->setEnabled(false);  // the date of taxable supply
}

// ---------------------------------------------------------------- items

void TDokladFakOdpro::Button1Click() {
  ui::guarded([this] { novaPolozka(); });
  // After an error the item being typed is dropped; what was posted stays.
  mem::MemTable& obs = Data->DokladObsah;
  if (Upravuje(obs)) obs.cancel();
  DBGrid1->setFocus();
}

void TDokladFakOdpro::Button2Click() {
  ui::guarded([this] { opravaPolozky(); });
  mem::MemTable& obs = Data->DokladObsah;
  if (Upravuje(obs)) obs.cancel();
  DBGrid1->setFocus();
}

void TDokladFakOdpro::novaPolozka() {
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno) return;
  if (!hlavickaVyplnena(true)) {
    if (DBEditLumeta1->isEnabled()) DBEditLumeta1->setFocus();
    return;
  }
  if (NovyDoklad && !PridelCislo()) return;
  mem::MemTable& obs = Data->DokladObsah;
  obs.append();
  obs["DOK_CIS"] = hlavicka()["HLA_DO1"].asString();
  if (TypKalkulace == QLatin1String("A")) slevovaPolozka();
  else prirazkovaPolozka();
}

void TDokladFakOdpro::slevovaPolozka() {
  db::Table& h = hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  {
    TFakOdproPolozkaForm ed(h, this);
    if (!vyplnenaEditorem(ed, obs)) return;
  }
  const double q = double(qint64(obs["DOK_KUS"].asFloat()));
  if (!(q > 0)) {
    obs.cancel();
    return;
  }
  const QString kav = obs["DOK_KAV"].asString();
  const QString nazev = obs["DOK_NAZ"].asString(), skupina = obs["DOK_SKU"].asString();
  const double p = obs["DOK_PC1"].asFloat(), d = obs["DOK_DAN"].asFloat();
  std::vector<fakodpro::Cast> casti;
  QString duvod, odmitnuti;
  if (!fakodpro::SlevovaPolozka(h, kav, q, p, d, Data->TypCenDph, soucty::Sazby::Z(*Data),
                                &casti, &duvod, &odmitnuti, kurzory())) {
    obs.cancel();
    ui::Messages::show(hlaseni::NezapsanaPolozka(odmitnuti, duvod));
    return;
  }
  // One line per variant taken, each with its purchase price.
  const QString dok = h["HLA_DO1"].asString();
  for (size_t i = 0; i < casti.size(); ++i) {
    const fakodpro::Cast& c = casti[i];
    if (i > 0) {
      obs.append();
      obs["DOK_KAV"] = kav;
      obs["DOK_NAZ"] = nazev;
      obs["DOK_SKU"] = skupina;
      obs["DOK_DAN"] = d;
    }
    obs["DOK_IND"] = c.ind;
    hodnotyRadku(obs, dok, c.kusy, p, c.nakupni, c.castka);
    if (!obs.post()) throw db::Error(obs.lastError());
  }
}

void TDokladFakOdpro::prirazkovaPolozka() {
  db::Table& h = hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  Data->TypCenDph = 1;  // markup prices are without VAT
  {
    TFakOdproPolozkaUpForm ed(h, this);
    if (!vyplnenaEditorem(ed, obs)) return;
  }
  const double q = double(qint64(obs["DOK_KUS"].asFloat()));
  const double p = obs["DOK_PC1"].asFloat(), n = obs["DOK_NC1"].asFloat();
  std::vector<fakodpro::Cast> casti;
  QString duvod, odmitnuti;
  if (!fakodpro::PrirazkovaPolozka(h, obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(), q, p,
                                   obs["DOK_DAN"].asFloat(), n, soucty::Sazby::Z(*Data), &casti,
                                   &duvod, &odmitnuti, kurzory())) {
    obs.cancel();
    ui::Messages::show(hlaseni::NezapsanaPolozka(odmitnuti, duvod));
    return;
  }
  // The purchase price the journal row carries.
  const fakodpro::Cast& c = casti.front();
  hodnotyRadku(obs, h["HLA_DO1"].asString(), q, p, c.nakupni, c.castka);
  if (!obs.post()) throw db::Error(obs.lastError());
}

void TDokladFakOdpro::opravaPolozky() {
  db::Table& h = hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno || !radekKOprave()) return;
  const bool sleva = TypKalkulace == QLatin1String("A");
  if (!sleva && TypKalkulace != QLatin1String("B")) return;  // no editor for other types
  const QString kav = obs["DOK_KAV"].asString(), ind = obs["DOK_IND"].asString();
  // The card and the line's variant must still be there.
  if (!Data->ffSortiment.findKey({kav})) return;
  db::Table skl(h.database(), QStringLiteral("SKL"));
  if (!hlaseni::Otevri(skl, QStringLiteral("KAV"))) return;
  if (!skl.findKey({kav, ind})) return;

  const double o = double(qint64(obs["DOK_KUS"].asFloat()));
  // The line's own unit price values the change, whatever the editor shows.
  const double p = obs["DOK_PC1"].asFloat(), d = obs["DOK_DAN"].asFloat(),
               n = obs["DOK_NC1"].asFloat();
  obs.edit();
  {
    std::unique_ptr<TFakOdproPolozkaZaklad> ed;
    if (sleva) ed = std::make_unique<TFakOdproPolozkaForm>(h, this);
    else ed = std::make_unique<TFakOdproPolozkaUpForm>(h, this);
    // What the rental store holds of the variant besides the line's pieces.
    ed->NastavOpravu(o, skl["SKL_STP"].asFloat() + o);
    ed->move(Data->AktualniLeft + 250, Data->AktualniTop + 35);
    if (ui::Modal::run(*ed) != ui::mrOk) {
      obs.cancel();
      return;
    }
  }
  const double w = double(qint64(obs["DOK_KUS"].asFloat()));
  const double zmena = w - o;
  if (zmena == 0) {
    obs.cancel();
    return;
  }
  std::vector<fakodpro::Cast> casti;
  QString duvod, odmitnuti;
  if (!fakodpro::OpravaPolozky(h, sleva, kav, ind, o, w, p, d, n, Data->TypCenDph,
                               soucty::Sazby::Z(*Data), &casti, &duvod, &odmitnuti,
                               kurzory())) {
    obs.cancel();
    ui::Messages::show(hlaseni::NezapsanaPolozka(odmitnuti, duvod));
    return;
  }
  const soucty::Castka& castka = casti.front().castka;
  obs["DOK_KUS"] = w;
  obs["DOK_PC1"] = p;
  obs["DOK_PCC"] = w * p;
  // The change valued at the purchase price its journal row carries.
  obs["DOK_NCC"] = obs["DOK_NCC"].asFloat() + zmena * casti.front().nakupni;
  obs["DOK_PCS"] = obs["DOK_PCS"].asFloat() + zmena * p;
  obs["DOK_DPH"] = obs["DOK_DPH"].asFloat() + castka.dan;
  if (!obs.post()) throw db::Error(obs.lastError());
}
