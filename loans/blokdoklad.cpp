#include "loans/blokdoklad.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "loans/pujpoledit.h"
#include "loans/zapdruh.h"
#include "platform/db/table.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

// Pieces of a line as a whole number.
int kusy(double x) { return int(text::roundHalfAway(x, 0)); }

db::Table& radky() { return DataPujc->ffPujcBlokPol; }

}  // namespace

TDokladPujcBlokace::TDokladPujcBlokace(bool novy, QWidget* prehled)
    : TDokladPujcZaklad(DruhBlokace(), novy, prehled) {
  db::Table& h = druh().hlavicka();
  DBEditLumeta5 = new TDBEditLumeta;
  DBEditLumeta5->setObjectName(QStringLiteral("DBEditLumeta5"));
  DBEditLumeta5->setDataField(&h, QStringLiteral("HLA_KDO"));
  HolbekDBDateEdit1 = new THolbekDBDateEdit;
  HolbekDBDateEdit1->setObjectName(QStringLiteral("HolbekDBDateEdit1"));
  HolbekDBDateEdit1->setDataField(&h, QStringLiteral("HLA_EXP"));
  auto* panel = new QGroupBox;
  auto* g = new QGridLayout(panel);
  g->addWidget(new QLabel(QStringLiteral("Zablokoval")), 0, 0);
  g->addWidget(DBEditLumeta5, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Expirace")), 1, 0);
  g->addWidget(HolbekDBDateEdit1, 1, 1);

  OmezRadky();
  sestav(panel, radky(),
         {{QStringLiteral("BLO_KAV"), 45}, {QStringLiteral("BLO_NAC"), 235}, "BLO_KUS",
          {QStringLiteral("BLO_PC1"), 67}, "BLO_DOK", "BLO_ODB"},
         {DBEditLumeta5, HolbekDBDateEdit1});
  Button1->setEnabled(aktivni());
  Button2->setEnabled(aktivni());
}

TDokladPujcBlokace::~TDokladPujcBlokace() = default;

bool TDokladPujcBlokace::aktivni() const { return druh().hlavicka()["HLA_PRN"].asBoolean(); }

void TDokladPujcBlokace::OmezRadky() {
  db::Table& blo = radky();
  if (!hlaseni::Otevri(blo, QStringLiteral("DO1"))) return;
  if (Upravuje(blo)) blo.cancel();
  const QString cislo = druh().hlavicka()["HLA_DO1"].asString();
  blo.setRange({cislo}, {cislo});
  blo.first();
}

void TDokladPujcBlokace::zamkniPriOprave() {
  // A cancelled reservation keeps its expiry date.
  if (!aktivni()) HolbekDBDateEdit1->setEnabled(false);
}

void TDokladPujcBlokace::poTisku() {
  if (DataSestavy) DataSestavy->Sestavy.DefaultDest = TReportSystem::rdPrinter;
}

// ---------------------------------------------------------------- lines

bool TDokladPujcBlokace::zapisRadku(QString* odmitnuti, bool* selhalo) {
  db::Table& blo = radky();
  // The line as typed, for its editor that stays open after a refusal.
  const bool nova = blo.state() == db::Dataset::State::Insert;
  QVariantList napsano;
  for (int i = 0; i < int(blo.fieldDefs().size()); ++i) napsano << blo.value(i);
  QString chyba, proc;
  if (!DataPujc->ZapisRadkuBlokace(blo, &chyba, &proc)) {
    if (proc.isEmpty()) ui::Messages::show(hlaseni::OdmitnutyZapis(chyba));
    // Refused without a reason (a card that is not there): the line goes.
    if (proc.isEmpty() && chyba.trimmed().isEmpty()) return false;
    // Nothing was stored and the routine left the line as stored: the typed
    // line comes back into its edit.
    if (nova) blo.append();
    else blo.edit();
    const auto& defs = blo.fieldDefs();
    for (int i = 0; i < int(defs.size()) && i < napsano.size(); ++i)
      if (defs[size_t(i)].isStored() && blo.value(i) != napsano[i]) blo.setValue(i, napsano[i]);
    if (odmitnuti) *odmitnuti = proc;
    if (selhalo) *selhalo = proc.isEmpty();
    return false;
  }
  // Who reserved and the expiry typed meanwhile are stored with the line.
  db::Table& h = druh().hlavicka();
  if (!h.post()) throw db::Error(h.lastError());
  h.edit();
  return true;
}

TPolozkaPujcEdit::Zapis TDokladPujcBlokace::zapisZEditoru(int stare) {
  db::Table& blo = radky();
  TPolozkaPujcEdit::Zapis z;
  // A new line of no pieces is dropped.
  if (stare == 0 && blo.state() == db::Dataset::State::Insert && kusy(blo["BLO_KUS"].asFloat()) < 1)
    return z;
  // The rental store and the free pieces are checked by the posting, as
  // they are then.
  z.zapsano = zapisRadku(&z.odmitnuti, &z.selhalo);
  return z;
}

void TDokladPujcBlokace::novaPolozka() {
  if (!aktivni()) return;
  db::Table& h = druh().hlavicka();
  db::Table& blo = radky();
  db::TableState karty(Data->ffSortiment);  // closed again when it was closed
  if (!hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV"))) return;
  if (!hlavickaVyplnena()) {
    DBEditLumeta1->setFocus();
    return;
  }
  if (NovyDoklad) {
    prideleniCisla();
    OmezRadky();
  }
  if (!blo.active()) return;

  blo.append();
  blo["BLO_DOK"] = h["HLA_DO1"].asString();
  blo["BLO_ODB"] = h["HLA_NAC"].asString();
  TBloPolEdit ed(true, 0, this);
  ed.placeAt(this, 250, 35);
  ed.Zapsat = [this] { return zapisZEditoru(0); };
  if (ui::Modal::run(ed) != ui::mrOk && Upravuje(blo)) blo.cancel();
}

void TDokladPujcBlokace::opravaPolozky() {
  if (!aktivni()) return;
  db::Table& h = druh().hlavicka();
  db::Table& blo = radky();
  db::TableState karty(Data->ffSortiment);
  if (!hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV"))) return;
  const bool radek = blo.active() && !blo.isEmpty();
  if (h["HLA_ODB"].asString().trimmed().isEmpty() || h["HLA_ODP"].asString().trimmed().isEmpty() ||
      !radek || blo["BLO_KAV"].asString().trimmed().isEmpty()) {
    if (DBEditLumeta1->isEnabled()) DBEditLumeta1->setFocus();
    return;
  }
  const int stare = kusy(blo["BLO_KUS"].asFloat());
  const QString kav = blo["BLO_KAV"].asString();
  // The editor shows the figures of the card it stands on.
  if (!Data->ffSortiment.findKey({kav})) return;
  blo.edit();
  TBloPolEdit ed(false, stare, this);
  ed.placeAt(this, 50, 35);
  ed.Zapsat = [this, stare] { return zapisZEditoru(stare); };
  if (ui::Modal::run(ed) != ui::mrOk && Upravuje(blo)) blo.cancel();
}

void TDokladPujcBlokace::Button1Click() {
  ui::guarded([this] { novaPolozka(); });
  // After an error the line being typed is dropped; what was stored stays.
  if (Upravuje(radky())) radky().cancel();
  poPolozce();
}

void TDokladPujcBlokace::Button2Click() {
  ui::guarded([this] { opravaPolozky(); });
  if (Upravuje(radky())) radky().cancel();
  poPolozce();
}
