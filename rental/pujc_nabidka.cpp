// A quotation line and the quotation's total, stored together.

#include <exception>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "rental/pujc_cislo.h"
#include "rental/tdatapujc.h"

bool TDataPujc::ZapisRadkuNabidky(db::Table& h, db::Table& radky, QString* chyba) {
  db::Database& db = h.database();
  pujc::ZalohaHlavicky zaloha(h);
  QString why;
  try {
    if (h.state() != db::Dataset::State::Edit)
      throw db::Error(QStringLiteral("Hlavička dokladu není v úpravách"));
    if (!Upravuje(radky)) throw db::Error(QString::fromUtf8("Položka nabídky není rozepsána"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    if (!radky.post()) throw db::Error(radky.lastError());
    // The total is the sum of the lines as stored, never a running sum.
    h[QStringLiteral("NAH_CUH")] = data_.SoucetNabidky(h[QStringLiteral("NAH_DO1")].asString());
    if (!h.post()) throw db::Error(h.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    h.edit();
    if (chyba) chyba->clear();
    return true;
  } catch (const std::exception& e) {
    why = db::reasonOf(e);
  }
  // Rolled back: the line as stored, the header with what was typed.
  try {
    if (Upravuje(radky)) {
      radky.cancel();
    } else if (radky.active() && !(radky.eof() && radky.bof())) {
      radky.refresh();
    }
  } catch (const std::exception& e) {
    why = db::withReason(why, db::reasonOf(e));
  }
  why = db::withReason(why, zaloha.obnov());
  if (chyba) *chyba = why;
  return false;
}
