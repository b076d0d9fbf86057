/*
 * Adapts the general loan overview to reservations: it adds the cancelling command and the row
 * colours, and answers the base class's calls for a document window, the defaults of a new header
 * and the loading and closing of lines. The headers come from the kind given by DruhBlokace, the
 * lines from the shared table in DataPujc.
 */
#include "loans/blokprehled.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include "catalogs/odb_kod.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "loans/blokdoklad.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace {
std::vector<ui::GridColumn> sloupceRezervaci() {
  return {"HLA_DAT", "HLA_DO1", "HLA_DO2", "HLA_NAC", "HLA_KDO", "HLA_EXP", "HLA_ODB",
          "HLA_ODP", "HLA_EDT", "HLA_PRN", "HLA_REF", "HLA_TSK", "HLA_CEN", "HLA_SLE"};
}
}  // namespace

TPujcBlokPrehled* TPujcBlokPrehled::Otevreny = nullptr;

TPujcBlokPrehled::TPujcBlokPrehled(QWidget* parent)
    : TZapPrehled(DruhBlokace(), sloupceRezervaci(), parent) {
  setObjectName(QStringLiteral("PujcBlokPrehled"));
  Otevreny = this;
  Button5 = KlavesoveTlacitko(*this, QStringLiteral("F11 Storno"), Qt::Key_F11,
                              [this] { Button5Click(); });
  Button5->setEnabled(pravoOprava());
  Nastroje->addWidget(Button5);
  MenuDoklady->addAction(QStringLiteral("Storno rezervace"), this, [this] { Button5Click(); });

  if (ui::DatasetModel* m = DBGrid1->datasetModel()) {
    db::Table& h = druh().hlavicka();
    // The positions are looked up once, as the colour function gets a row as a plain list of
    // values. A missing field gives -1, for which value() returns an empty variant.
    const int prn = h.fieldIndex(QStringLiteral("HLA_PRN"));
    const int exp = h.fieldIndex(QStringLiteral("HLA_EXP"));
    m->setRowForeground([prn, exp](const QVariantList& v) {
      // Today is asked for at each call, so a window left open overnight changes its colours.
      return BarvaRadku(v.value(prn).toBool(), v.value(exp).toDate(), text::Clock::today());
    });
  }
}

TPujcBlokPrehled::~TPujcBlokPrehled() {
  // A window opened later has taken the pointer over and must keep it.
  if (Otevreny == this) Otevreny = nullptr;
}

QColor TPujcBlokPrehled::BarvaRadku(bool aktivni, const QDate& expirace, const QDate& dnes) {
  if (!aktivni) return QColor();
  // No expiry date counts as long past, as for the daily expiry.
  return !expirace.isValid() || dnes >= expirace ? QColor(Qt::red) : QColor(Qt::blue);
}

TDokladPujcZaklad* TPujcBlokPrehled::novyDoklad(bool novy) {
  return new TDokladPujcBlokace(novy, this);
}

// One made on the 1st expires on the 8th. HLA_PRN must be true, or the document would refuse
// lines.
void TPujcBlokPrehled::novaHlavicka(db::Table& h) {
  const QDate dnes = text::Clock::today();
  h["HLA_EXP"] = dnes.addDays(7);
  h["HLA_DAT"] = dnes;
  h["HLA_PRN"] = true;
  h["HLA_REF"] = Data->UzivatelInicialy;
}

bool TPujcBlokPrehled::nactiObsah(const QString& cislo) {
  db::Table& blo = DataPujc->ffPujcBlokPol;
  if (!hlaseni::Otevri(blo, QStringLiteral("DO1"))) return false;
  blo.setRange({cislo}, {cislo});
  blo.first();
  return true;
}

void TPujcBlokPrehled::zavriObsah() {
  db::Table& blo = DataPujc->ffPujcBlokPol;
  // An unfinished line is dropped before the table is closed.
  if (blo.state() != db::Dataset::State::Browse) blo.cancel();
  DataPujc->CloseffPujcBlokPol();
}

void TPujcBlokPrehled::Button5Click() {
  // The right is tested again because the menu item leads here too and is not disabled with the
  // button.
  if (pravoOprava() && maRadek()) {
    const QString cislo = druh().hlavicka()["HLA_DO1"].asString();
    if (ui::Messages::askAt(QPoint(200, 200), QString::fromUtf8("Skutečně stornovat rezervaci ?"),
                            ui::Messages::Ok | ui::Messages::Cancel) == ui::Messages::Ok)
      ui::guarded(
          [&] {
            Zpravy z;
            DataPujc->DoStornoBlokace(cislo, &z);
            Ukaz(z);
          },
          ui::ErrorText::List);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}
