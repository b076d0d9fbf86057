#pragma once
// The rows of one document in a journal (on its index "DOK"), in posting
// order, as the text the tests compare.

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/database.h"
#include "platform/db/table.h"

namespace deniky {

// Each row of the document cislo in the table as radek writes it; none
// when the table does not open.
inline QStringList Radky(db::Database& db, const char* tabulka, const QString& cislo,
                         const std::function<QString(db::Table&)>& radek) {
  db::Table t(db, QString::fromLatin1(tabulka));
  QStringList r;
  if (!t.open()) return r;
  t.setIndex(QStringLiteral("DOK"));
  t.setRange({cislo}, {cislo});
  for (t.first(); !t.eof(); t.next()) r << radek(t);
  return r;
}

// A stock journal (DEN, DEP): "code card/variant pieces value", or without
// the value.
inline QStringList Skladovy(db::Database& db, const char* tabulka, const QString& cislo,
                            bool hodnota = true) {
  return Radky(db, tabulka, cislo, [hodnota](db::Table& t) {
    QString s = QStringLiteral("%1 %2/%3 %4")
                    .arg(t["DEN_OPE"].asString(), t["DEN_KAV"].asString(),
                         t["DEN_IND"].asString(), QString::number(t["DEN_KUS"].asFloat()));
    if (hodnota) s += QLatin1Char(' ') + QString::number(t["DEN_HPC"].asFloat());
    return s;
  });
}

// The loan journal (ZAP): "code card pieces".
inline QStringList Zapujcek(db::Database& db, const QString& cislo) {
  return Radky(db, "ZAP", cislo, [](db::Table& t) {
    return QStringLiteral("%1 %2 %3")
        .arg(t["ZAP_OPE"].asString(), t["ZAP_KAV"].asString(),
             QString::number(t["ZAP_KUS"].asFloat()));
  });
}

// n rows of the table (catalogue key) in one transaction, row i as radek
// fills it: a large journal made quickly.
inline bool Naplnit(db::Database& db, const char* tabulka, int n,
                    const std::function<void(db::Table&, int)>& radek) {
  db::Table t(db, QString::fromLatin1(tabulka));
  if (!t.open() || !db.startTransaction()) return false;
  for (int i = 0; i < n; ++i) {
    t.append();
    radek(t, i);
    if (!t.postAhead()) {
      db.rollback();
      return false;
    }
  }
  return db.commit();
}

// A large journal of kVelkyKaret cards of kVelkyRadku rows each (card n
// from row (n - 1) * kVelkyRadku on): the cards whose rows lie past the
// first 65,536 rows of the card order, with their first row's place in it.
inline constexpr int kVelkyKaret = 700, kVelkyRadku = 100;
struct KartaVelkeho {
  const char* kav;
  int row;
};
inline constexpr KartaVelkeho kZaHranici[] = {
    {"000690", 689 * kVelkyRadku}, {"000500", 499 * kVelkyRadku}, {"000700", 699 * kVelkyRadku}};

}  // namespace deniky
