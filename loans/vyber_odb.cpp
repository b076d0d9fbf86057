/*
 * Lets the user pick a customer or a site in its overview window. The pick is not returned: after
 * true it is the current row of the shared table, where the caller reads it.
 */
#include "loans/vyber_odb.h"

#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/modal.h"

bool VyberOdberatele(QWidget* okno, QWidget* kde, int x, int y) {
  db::Table& odb = Data->ffOdberatele;
  TPrehledOdberatelu vyber(okno);
  vyber.Vyber = true;
  vyber.placeAt(kde, x, y);
  return ui::Modal::run(vyber) == ui::mrOk && !odb.isEmpty() && !odb.eof();
}

bool VyberPobocky(QWidget* okno, const QString& ext, const QString& nazev, QWidget* kde, int x,
                  int y) {
  db::Table& pob = Data->ffOdbPob;
  // Leaves only this customer's sites to choose from; the range is still set on return.
  pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
  pob.first();
  TPrehledOdbPob vyber(okno);
  vyber.Vyber = true;
  vyber.KodOdberatele = ext;
  vyber.setWindowTitle(QString::fromUtf8("Přehled distr. míst ") + nazev);
  vyber.placeAt(kde, x, y);
  return ui::Modal::run(vyber) == ui::mrOk && !pob.isEmpty() && !pob.eof();
}
