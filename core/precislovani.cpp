// A card's renumbering under way: its mark in the record locks and the
// text a posting of the card gives while it stands.

#include "core/precislovani.h"

#include "core/tdata.h"
#include "platform/db/table.h"

namespace precislovani {

const QString kZnacka = QStringLiteral("SOR");

// The range has the same value at both ends, so the loop meets only the marks' rows. A table that
// does not open throws instead of returning an empty list, which would read as no renumbering
// under way.
std::vector<Znacka> znacky(db::Database& db) {
  db::Table sys(db, QStringLiteral("SYS"));
  if (!sys.open()) throw db::Error(sys.lastError());
  sys.setIndex(QStringLiteral("KOD"));
  sys.setRange({kZnacka}, {kZnacka});
  std::vector<Znacka> out;
  for (; !sys.eof(); sys.next())
    out.push_back({sys["SYS_KOD"].asLargeInt(), sys["SYS_IDU"].asString().trimmed(),
                   sys["SYS_KLI"].asString().trimmed()});
  return out;
}

// Keeps the last five digits, padded with zeros: mark 42 gives the control character and "00042",
// mark 1234567 gives it and "34567".
QString odlozeneCislo(qint64 kod) {
  return QChar(1) + QString::number(kod % 100000).rightJustified(5, QLatin1Char('0'));
}

namespace {
// "přečíslování karty 000777 na 000888"
QString prubeh(const Znacka& z) {
  return QStringLiteral("přečíslování karty %1 na %2").arg(z.stare, z.nove);
}
}  // namespace

QString textZnacky(const QString& kav, const Znacka& z) {
  return QStringLiteral("Kartu %1 nyní nelze použít: probíhá %2. "
                        "Přerušené přečíslování dokončí jeho nové spuštění.")
      .arg(kav, prubeh(z));
}

QString textNedokonceni(const Znacka& z) {
  return prubeh(z) + QStringLiteral(" nebylo dokončeno: dokončí ho jeho nové spuštění");
}

}  // namespace precislovani

// Matches the old and the new number alike, trimmed as znacky trims them. The first matching mark
// supplies the text; an empty text means that no mark names the card.
QString TData::PrecislovaniKarty(const QString& kavIn) {
  const QString kav = kavIn.trimmed();
  for (const precislovani::Znacka& z : precislovani::znacky(db_))
    if (z.stare == kav || z.nove == kav) return precislovani::textZnacky(kav, z);
  return QString();
}
