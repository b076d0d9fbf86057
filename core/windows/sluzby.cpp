/*
 * Looks a typed card or variant up in its table and, when it is not there, hands the table to the
 * picker callback set in TData. The result is the row the table then stands on, with true to
 * confirm it. Each function opens its table on KAV and closes it at the end only if it was closed
 * on entry. A database error is shown and gives false.
 */
#include "core/windows/sluzby.h"

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"

bool SorValid(TData& data, const QString& karta) {
  db::Table& ffSortiment = data.ffSortiment;
  const bool wasOpen = ffSortiment.active();
  if (!hlaseni::Otevri(ffSortiment, QStringLiteral("KAV"))) return false;
  bool result = false;
  try {
    const QString k = karta.trimmed();
    // A number shorter than the card's six characters is never looked up.
    if (k.size() > 5 && ffSortiment.findKey({k})) {
      if (!ffSortiment.eof()) data.SetLastSor();
      result = true;
    } else {
      if (!ffSortiment.isEmpty()) data.GetLastSor();
      ffSortiment.setIndex(QStringLiteral("NAC"));
      // An unset callback counts as no choice. The emptiness test keeps SetLastSor from being
      // called with no row to remember.
      if (data.VyberSortimentu &&
          data.VyberSortimentu(ffSortiment, data.AktualniTop + 102, data.AktualniLeft + 50) &&
          !ffSortiment.isEmpty()) {
        data.SetLastSor();
        result = true;
      }
    }
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
    result = false;
  }
  if (!wasOpen) data.CloseffSor();
  return result;
}

bool SklValid(TData& data, const QString& karta, const QString& varianta) {
  db::Table& ffSklad = data.ffSklad;
  const bool wasOpen = ffSklad.active();
  if (!hlaseni::Otevri(ffSklad, QStringLiteral("KAV"))) return false;
  bool result = false;
  try {
    if (ffSklad.findKey({karta, varianta})) {
      result = true;
    } else {
      // The picker gets only this card's variants from 000 to 999, so the blank variant is not
      // offered there.
      ffSklad.setRange({karta, QStringLiteral("000")}, {karta, QStringLiteral("999")});
      ffSklad.first();
      QString k = karta, v = QStringLiteral("   ");
      if (data.VyberVarianty &&
          data.VyberVarianty(ffSklad, data.AktualniTop + 102, data.AktualniLeft + 230) &&
          !ffSklad.isEmpty()) {
        k = ffSklad[QStringLiteral("SKL_KAV")].asString();
        v = ffSklad[QStringLiteral("SKL_IND")].asString();
      }
      // The chosen key is already copied to k and v. The range is lifted first because the blank
      // variant lies outside 000 to 999.
      ffSklad.cancelRange();
      result = ffSklad.findKey({k, v});
      // Cancelled: the card's blank variant, stored as blanks or empty.
      if (!result && v.trimmed().isEmpty()) result = ffSklad.findKey({k, QString()});
    }
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
    result = false;
  }
  if (!wasOpen) data.CloseffSkl();
  return result;
}
