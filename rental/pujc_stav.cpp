// The rental store's stock at a date: what the store owned (opening property
// stock and the rental-store journal) and what was out on loan (the loan
// journal) at the end of a day. Today's owned quantity corrects the card.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <exception>

#include "platform/text/clock.h"
#include "rental/tdatapujc.h"

namespace {

// The events of the run let through now and then while a journal is read,
// so that a long walk does not freeze the windows (the caller shows the
// hourglass). User input waits until the walk ends: it could start work on
// the same tables halfway through.
class Cekani {
 public:
  explicit Cekani(db::Database& db) : db_(db), beh_(QCoreApplication::instance() != nullptr) {
    if (beh_) timer_.start();
  }
  void radek() {
    if (!beh_ || timer_.elapsed() < 50 || db_.inTransaction()) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    timer_.restart();
  }

 private:
  db::Database& db_;
  bool beh_;
  QElapsedTimer timer_;
};

db::Table& otevri(db::Table& t, const char* index) {
  if (!t.active() && !t.open()) throw db::Error(t.lastError());
  if (t.indexName() != QLatin1String(index)) t.setIndex(QString::fromLatin1(index));
  return t;
}

// Sum of a quantity over the rows of the cursor's range (it stands on the first).
double soucet(db::Table& t, const char* pole, Cekani& cekani) {
  const int kus = t.fieldIndex(QString::fromLatin1(pole));
  double s = 0;
  for (; !t.eof(); t.next()) {
    s += t.value(kus).toDouble();
    cekani.radek();
  }
  t.cancelRange();
  return s;
}

}  // namespace

double TDataPujc::GetStavKartaPujcVarKDatu(const QString& karta, const QString& varianta,
                                           const QDate& datum) {
  db::Database& db = data_.database();
  db::Table skl(db, QStringLiteral("SKL")), dep(db, QStringLiteral("DEP"));
  otevri(skl, "KAV");
  otevri(dep, "KAV");
  if (!skl.findKey({karta, varianta})) return 0;
  double s = skl["SKL_POP"].asFloat();
  Cekani cekani(db);
  // The index orders a variant's rows by date: the range ends at the date.
  dep.setRange({karta, varianta}, {karta, varianta, datum});
  return s + soucet(dep, "DEN_KUS", cekani);
}

double TDataPujc::GetStavKartaPujcKDatu(const QString& karta, const QDate& datum,
                                        Zpravy* zpravy) {
  db::Database& db = data_.database();
  db::Table sor(db, QStringLiteral("SOR"));
  double sum = 0, ulozeno = 0;
  {
    db::Table skl(db, QStringLiteral("SKL"));
    otevri(sor, "KAV");
    otevri(skl, "KAV");
    if (!sor.findKey({karta})) return 0;
    ulozeno = sor["SOR_MAJ"].asFloat();
    QStringList varianty;
    skl.setRange({karta}, {karta});
    for (; !skl.eof(); skl.next()) varianty << skl["SKL_IND"].asString();
    for (const QString& v : varianty) sum += GetStavKartaPujcVarKDatu(karta, v, datum);
  }
  if (datum != text::Clock::today() || sum == ulozeno) return sum;

  // Today's figure corrects the card, in a transaction of its own.
  QString chyba;
  qint64 radek = -1;
  try {
    db::Transaction tx(db);
    if (!tx.ok() || !sor.findKey({karta})) {
      chyba = db.lastError();
    } else {
      sor.edit();
      sor["SOR_MAJ"] = sum;
      if (!sor.post()) {
        chyba = sor.lastError();
        sor.cancel();
      } else if (!tx.commit()) {
        chyba = db.lastError();
      } else {
        radek = sor.rowId();
      }
    }
  } catch (const std::exception& e) {
    chyba = db::reasonOf(e);
  }
  if (radek < 0) {
    Ohlas(zpravy, Zpravy::Druh::Chyba,
          QStringLiteral("Stav majetku karty %1 nelze opravit: %2").arg(karta.trimmed(), chyba));
    return sum;
  }
  // A window standing on the card shows the corrected figure.
  db::Table& sdilena = data_.ffSortiment;
  try {
    if (sdilena.active() && sdilena.state() == db::Dataset::State::Browse &&
        sdilena.rowId() == radek)
      sdilena.refresh();
  } catch (const std::exception&) {
    // The correction is stored; a window whose cursor cannot read the card
    // again shows the figure it read, and the stored one at its next move.
  }
  return sum;
}

double TDataPujc::GetPujcenoKartaKDatu(const QString& karta, const QDate& datum) {
  db::Database& db = data_.database();
  db::Table zap(db, QStringLiteral("ZAP"));
  otevri(zap, "KAH");
  Cekani cekani(db);
  // Rows by the day they were entered (ZAP_DAT), not their actual date.
  zap.setRange({karta}, {karta, datum});
  return soucet(zap, "ZAP_KUS", cekani);
}
