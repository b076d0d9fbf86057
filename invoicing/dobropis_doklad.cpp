#include "invoicing/dobropis_doklad.h"

#include <QLabel>
#include <QToolButton>

#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/ceniky.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "invoicing/dobropis_druh.h"
#include "invoicing/dobropis_polozka.h"
#include "invoicing/dobropis_zapis.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/tdatasestavy.h"

namespace {

const TDokladPenezni::Popis kPopis{
    "Dobropis vydaný  odběrateli",
    "Dobropis číslo",
    "CIS_DOB",
    "Faktura",
    "HLA_DVS",
    "Datum výdeje",
    "Dobropis zatím nemá číslo (dostane je s první položkou), nelze jej vytisknout.",
    &TDataSestavy::TiskDobropisuAPotvrzeni,
    "Dobropis nelze uložit"};

// The tables of the item editors, opened on the index "KAV" and put back
// as they were when the command ends (closed when they were closed).
struct TabulkyPolozky {
  db::TableState sor{Data->ffSortiment}, skl{Data->ffSklad};
  bool otevreno = false;
  // A table that cannot be opened (the server is down) says why.
  TabulkyPolozky() {
    otevreno = hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV")) &&
               hlaseni::Otevri(Data->ffSklad, QStringLiteral("KAV"));
  }
};

bool nenulove(double x) { return x > 1e-9 || x < -1e-9; }

// The pieces of a line: whole pieces, as the editors take them.
double celeKusy(double x) { return double(qint64(x)); }

}  // namespace

TDokladDobropis::TDokladDobropis(bool novy, QWidget* prehled)
    : TDokladPenezni(Data->ffDobropisy, kPopis, novy, prehled) {
  setObjectName(QStringLiteral("DokladDobropis"));
  sestav();
  // The date of taxable supply follows the issue date when it is left.
  connect(HolbekDBDateEdit1, &controls::FlowLineEdit::tabExit, this, [this] {
    ui::guarded([this] { hlavicka()["HLA_DZP"] = hlavicka()["HLA_DVS"].value(); });
  });
}

QWidget* TDokladDobropis::prehled() const {
  if (QWidget* p = OtevrenyPrehledDobropisu()) return p;
  return TDokladPenezni::prehled();
}

bool TDokladDobropis::markup() const { return TypKalkulace != QLatin1String("A"); }

// ---------------------------------------------------------------- header

void TDokladDobropis::vychoziOdberatele(db::Table& odb) {
  hlavicka()["HLA_CEN"] = odb["EXT_CEN"].asString();
}

void TDokladDobropis::poOdberateli(db::Table&, bool zPole) {
  // Markups are on purchase prices without VAT.
  if (zPole && TypKalkulace == QLatin1String("B")) {
    Data->TypCenDph = 1;
    LabelCenik->setText(QString::fromUtf8("Ceník prodejních cen bez DPH"));
  }
}

// ---------------------------------------------------------------- lines

std::unique_ptr<TDobropisPolozkaZaklad> TDokladDobropis::editor(bool oprava) {
  if (TypKalkulace == QLatin1String("A"))
    return std::make_unique<TDobropisPolozkaForm>(hlavicka(), this);
  // A correction has an editor for the types "A" and "B" only.
  if (oprava && TypKalkulace != QLatin1String("B")) return nullptr;
  return std::make_unique<TDobropisPolozkaUpForm>(hlavicka(), this);
}

void TDokladDobropis::Button1Click() {
  if (!OpustPole(Button1)) return;  // the field being typed in is taken first
  ui::guarded([this] { novaPolozka(); });
  // After an error the line being typed is dropped; what was posted stays.
  mem::MemTable& obs = Data->DokladObsah;
  if (obs.active() && Upravuje(obs)) obs.cancel();
  DBGrid1->setFocus();
}

void TDokladDobropis::Button2Click() {
  if (!OpustPole(Button2)) return;
  ui::guarded([this] { opravaPolozky(); });
  mem::MemTable& obs = Data->DokladObsah;
  if (obs.active() && Upravuje(obs)) obs.cancel();
  DBGrid1->setFocus();
}

void TDokladDobropis::novaPolozka() {
  db::Table& h = hlavicka();
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno) return;
  if (!hlavickaVyplnena(false)) {
    if (DBEditLumeta1->isEnabled()) DBEditLumeta1->setFocus();
    return;
  }
  // The price list decides the price mode of every line.
  if (h["HLA_CEN"].asString().trimmed().isEmpty()) {
    if (DBEditLumeta4->isEnabled()) DBEditLumeta4->setFocus();
    return;
  }
  if (NovyDoklad && !PridelCislo()) return;
  // One price mode for the whole credit note.
  DBEditLumeta4->setEnabled(false);
  mem::MemTable& obs = Data->DokladObsah;
  if (!obs.active()) obs.open();
  std::unique_ptr<TDobropisPolozkaZaklad> ed = editor(false);
  if (markup()) {
    Data->TypCenDph = 1;  // markups are on purchase prices without VAT
    LabelCenik->setText(QString::fromUtf8("Cenik prodejních cen bez DPH"));
    for (QToolButton* b : {ed->ProcentoNahoru, ed->ProcentoDolu, ed->KusyNahoru, ed->KusyDolu})
      b->setEnabled(false);
  } else {
    ed->LabelCena->setText(Data->TypCenDph == 2 ? QStringLiteral("Cena s DPH")
                                                : QStringLiteral("Cena bez DPH "));
  }
  obs.append();
  obs["DOK_CIS"] = h["HLA_DO1"].asString();
  ed->NastavNovou();
  ed->move(Data->AktualniLeft + 250, Data->AktualniTop + 35);
  if (ui::Modal::run(*ed) != ui::mrOk) {
    obs.cancel();
    return;
  }
  const double q = celeKusy(obs["DOK_KUS"].asFloat());
  obs["DOK_KUS"] = q;
  const bool sleva = q == 0;
  const double zmena = sleva ? obs["DOK_PC1"].asFloat() : q;
  if (!zapisRadku(zmena, sleva, 0)) obs.cancel();
}

void TDokladDobropis::opravaPolozky() {
  db::Table& h = hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  TabulkyPolozky tabulky;
  if (!tabulky.otevreno || !radekKOprave()) return;
  std::unique_ptr<TDobropisPolozkaZaklad> ed = editor(true);
  if (!ed) return;  // no editor corrects lines of the customer's type
  const QString kav = obs["DOK_KAV"].asString(), ind = obs["DOK_IND"].asString();
  // The card and the line's variant must still be there.
  if (!Data->ffSortiment.findKey({kav})) {
    ui::Messages::show(QStringLiteral("Karta %1 nenalezena").arg(kav));
    return;
  }
  db::Table skl(h.database(), QStringLiteral("SKL"));
  if (!skl.open()) {
    ui::Messages::warning(hlaseni::NelzeOtevrit(skl.tableName(), skl.lastError()));
    return;
  }
  skl.setIndex(QStringLiteral("KAV"));
  if (!skl.findKey({kav, ind})) {
    ui::Messages::show(QStringLiteral("Varianta %1 karty %2 nenalezena").arg(ind, kav));
    return;
  }
  const double o = celeKusy(obs["DOK_KUS"].asFloat());
  const bool sleva = o == 0 && nenulove(obs["DOK_PCC"].asFloat());
  const double staraCena = obs["DOK_PC1"].asFloat();
  const double snc = skl["SKL_SNC"].asFloat();
  const bool sDph = Data->TypCenDph == 2;
  if (qobject_cast<TDobropisPolozkaUpForm*>(ed.get())) {
    ed->ZakladniCena = snc;
    ed->LabelCena->setText(sleva ? QString::fromUtf8("Částka bez DPH")
                                 : QStringLiteral("Pc bez DPH/kus"));
  } else {
    ed->ZakladniCena =
        Data->ffSortiment[ceniky::PoleCeny(h["HLA_CEN"].asString().trimmed(), ceniky::PoleCeny(0))]
            .asFloat();
    ed->LabelCena->setText(sleva ? (sDph ? QString::fromUtf8("Částka s DPH")
                                         : QString::fromUtf8("Částka bez DPH"))
                                 : (sDph ? QStringLiteral("Pc s DPH/kus")
                                         : QStringLiteral("Pc bez DPH/kus")));
  }
  obs.edit();
  ed->NastavOpravu(o, skl["SKL_STA"].asFloat() - o, sleva);
  ed->move(Data->AktualniLeft + 250, Data->AktualniTop + 35);
  if (ui::Modal::run(*ed) != ui::mrOk) {
    obs.cancel();
    return;
  }
  const double w = celeKusy(obs["DOK_KUS"].asFloat());
  if (sleva) {
    const double a = obs["DOK_PC1"].asFloat() - staraCena;
    if (!nenulove(a) || !zapisRadku(a, true, o)) obs.cancel();
    return;
  }
  obs["DOK_KUS"] = w;
  const double zmena = w - o;
  if (zmena == 0 || !zapisRadku(zmena, false, o)) obs.cancel();
}

bool TDokladDobropis::zapisRadku(double zmena, bool sleva, double drzeno) {
  db::Table& h = hlavicka();
  mem::MemTable& obs = Data->DokladObsah;
  const QString dok = h["HLA_DO1"].asString();
  const double p = obs["DOK_PC1"].asFloat();
  const dobropis::Vysledek v = dobropis::ZapisRadku(
      h, {obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(), zmena, sleva, p,
          obs["DOK_DAN"].asFloat(), drzeno},
      Data->TypCenDph, soucty::Sazby::Z(*Data));
  if (!v.ok) {
    ui::Messages::show(v.zprava(sleva));
    return false;
  }
  if (!v.prepocet.isEmpty()) ui::Messages::show(v.prepocet);
  const soucty::Castka& castka = v.castka;
  const double nakupni = v.nakupni;
  obs["DOK_CIS"] = dok;
  obs["DOK_DPH"] = obs["DOK_DPH"].asFloat() + castka.dan;
  if (sleva) {
    // As a credit note read back from its journal holds it.
    obs["DOK_PCC"] = obs["DOK_PCC"].asFloat() + zmena;
    obs["DOK_SLP"] = obs["DOK_SLP"].asFloat() + zmena;
  } else {
    obs["DOK_PCC"] = obs["DOK_PCC"].asFloat() + zmena * p;
    obs["DOK_PCS"] = obs["DOK_PCS"].asFloat() + zmena * p;
    obs["DOK_NCC"] = obs["DOK_NCC"].asFloat() + zmena * nakupni;
  }
  if (!obs.post()) throw db::Error(obs.lastError());
  return true;
}
