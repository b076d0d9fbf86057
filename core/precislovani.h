#pragma once
// A card's renumbering under way (TData::ZmenaCisla runs it in parts): a
// row of the record locks (SYS_TAB "SOR", the old number in SYS_IDU, the
// new in SYS_KLI) and, while it lasts, the card's row kept under a number
// no card has (a control character and the mark's own number), so that no
// posting finds the card under either number. A posting that finds no card
// asks TData::PrecislovaniKarty for the mark's text.

#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace precislovani {

struct Znacka {
  qint64 kod = 0;
  QString stare, nove;
};
// The record locks' SYS_TAB of a renumbering's mark.
extern const QString kZnacka;

// Every mark standing in the store.
std::vector<Znacka> znacky(db::Database& db);
// The number the card's row is kept under while mark kod stands.
QString odlozeneCislo(qint64 kod);
// Why card kav cannot be used while mark z stands.
QString textZnacky(const QString& kav, const Znacka& z);
// What mark z tells of the store (the store check's finding): which
// renumbering has not ended and what ends it.
QString textNedokonceni(const Znacka& z);

}  // namespace precislovani
