/*
 * Builds the picker windows of the small code lists. A constructor passes TPicker a table of Data
 * and the grid columns, then sets the title and size, so Data must exist before any of these
 * windows is created. Nothing here opens, filters or moves a table. The windows differ in whether
 * they pick on their own or only while Vyber is set, and the two type lists share a base that adds
 * their disabled buttons.
 */
#include "catalogs/cisprehledy.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"

namespace {
using ui::GridColumn;
}

TCenikyPrehled::TCenikyPrehled(QWidget* parent)
    : TPicker(Data->ffCeniky,
              {GridColumn(QStringLiteral("CEN_KOD"), 40), GridColumn(QStringLiteral("CEN_NAC"), 190),
               GridColumn(QStringLiteral("typCeniku"), 100)},
              parent) {
  setObjectName(QStringLiteral("CenikyPrehled"));
  setWindowTitle(QStringLiteral("Přehled ceníků"));
  // Picking then does not depend on Vyber. The type lists, TTypVydeje and TPrehledPobocek leave
  // this call out, so their openers must set Vyber to get a choice.
  setVzdyVybira(true);
  // The three columns take 40 + 190 + 100 = 330 of the 380 width; check this sum when a column is
  // widened.
  setVelikost(380, 240);
}

TPrehledFormaUhrady::TPrehledFormaUhrady(QWidget* parent)
    : TPicker(Data->ffFormaUhrady,
              {GridColumn(QStringLiteral("FUH_FUH"), 40), GridColumn(QStringLiteral("FUH_NAC"), 220)},
              parent) {
  setObjectName(QStringLiteral("PrehledFormaUhrady"));
  setWindowTitle(QStringLiteral("Přehled forem úhrady"));
  setVzdyVybira(true);
  setVelikost(310, 240);
}

TPrehledFormaDopravy::TPrehledFormaDopravy(QWidget* parent)
    : TPicker(Data->ffFormaDopravy,
              {GridColumn(QStringLiteral("FDO_FDO"), 40), GridColumn(QStringLiteral("FDO_NAC"), 220)},
              parent) {
  setObjectName(QStringLiteral("PrehledFormaDopravy"));
  setWindowTitle(QStringLiteral("Přehled forem dopravy"));
  setVzdyVybira(true);
  setVelikost(310, 240);
}

TPrehledTypu::TPrehledTypu(db::Dataset& tabulka, const QString& kod, const QString& nazev,
                           QWidget* parent)
    : TPicker(tabulka, {GridColumn(kod, 45), GridColumn(nazev, 220)}, parent) {
  // Types are not edited in the system: the buttons are there, disabled.
  ButtonNovy = pridejTlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [] {});
  ButtonOprava = pridejTlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [] {});
  // The handlers are empty as well, so F2 and F4 have nothing to run even if the key gets past the
  // disabled button.
  ButtonNovy->setEnabled(false);
  ButtonOprava->setEnabled(false);
  // Added after both buttons, so the free width falls behind them.
  lista()->addStretch();
  setVelikost(320, 280);
}

TPrehledTypOdb::TPrehledTypOdb(QWidget* parent)
    : TPrehledTypu(Data->ffTypOdberatele, QStringLiteral("ESK_SKU"), QStringLiteral("ESK_NAC"),
                   parent) {
  setObjectName(QStringLiteral("PrehledTypOdb"));
  setWindowTitle(QStringLiteral("Přehled typů odběretelů"));
}

TPrehledTypSlevOdb::TPrehledTypSlevOdb(QWidget* parent)
    : TPrehledTypu(Data->ffTypSlevOdb, QStringLiteral("ESL_TYP"), QStringLiteral("ESL_NAC"),
                   parent) {
  setObjectName(QStringLiteral("PrehledTypSlevOdb"));
  setWindowTitle(QStringLiteral("Přehled množstevních slev"));
}

TTypVydeje::TTypVydeje(QWidget* parent)
    : TPicker(Data->ffTypVydeje,
              {GridColumn(QStringLiteral("TYP_TYP"), 45), GridColumn(QStringLiteral("TYP_NAC"), 200)},
              parent) {
  setObjectName(QStringLiteral("TypVydeje"));
  setWindowTitle(QStringLiteral("Typy výdeje"));
  setVelikost(300, 240);
}

TPrehledPobocek::TPrehledPobocek(QWidget* parent)
    : TPicker(Data->ffProdejny,
              {GridColumn(QStringLiteral("ORG_KOD"), 45), GridColumn(QStringLiteral("ORG_NAC"), 180),
               GridColumn(QStringLiteral("ORG_MES"), 140), GridColumn(QStringLiteral("ORG_ULI"), 140),
               GridColumn(QStringLiteral("ORG_PSC"), 55)},
              parent) {
  setObjectName(QStringLiteral("PrehledPobocek"));
  setWindowTitle(QStringLiteral("Přehled vnitřních poboček"));
  // The widest of the lists: five columns add up to 560 of the 600.
  setVelikost(600, 260);
}

TPrehledSkupSor::TPrehledSkupSor(QWidget* parent)
    : TPicker(Data->ffSortiSkup,
              {GridColumn(QStringLiteral("SSK_SKU"), 45), GridColumn(QStringLiteral("SSK_NAC"), 220)},
              parent) {
  setObjectName(QStringLiteral("PrehledSkupSor"));
  setWindowTitle(QStringLiteral("Přehled skupin sortimentu"));
  setVzdyVybira(true);
  setVelikost(320, 280);
}
