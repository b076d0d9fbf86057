// The rental charge as the report module offers it: the computation is the
// rental module's; the report module's ManipNaklady decides the handling
// costs of a card computed on its own.

#include "core/windows/ukaz.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {
// The handling-cost flag of the header being computed (none without a
// header). A header that cannot be read throws: no charge is computed
// without its handling costs.
bool manipulaceHlavicky(db::Table& h) {
  if (!h.active() || (h.state() == db::Dataset::State::Browse && h.eof() && h.bof()))
    return false;
  return h["HLA_MAN"].asBoolean();
}
}  // namespace

double TDataSestavy::FakturaKarta(const QString& karta, const QString& cenik, const QDate& od,
                                  const QDate& do_, const QString& odberatel,
                                  const QString& pobocka, double& najem, double& manipulace) {
  Zpravy z;
  const double poplatek = pujc_.FakturaKarta(karta, cenik, od, do_, odberatel, pobocka, najem,
                                             manipulace, ManipNaklady, nullptr, &z);
  Ukaz(z);
  return poplatek;
}

bool TDataSestavy::FakturaNajem(const QString& odberatel, const QString& pobocka, const QDate& od,
                                const QDate& do_, double sleva, const QString& cenik) {
  ManipNaklady = manipulaceHlavicky(pujc_.ffFakNajem);
  Zpravy z;
  return Ukazano(pujc_.FakturaNajem(odberatel, pobocka, od, do_, sleva, cenik, &z), z);
}

bool TDataSestavy::FakturaNajemInt(const QString& odberatel, const QString& pobocka,
                                   const QDate& od, const QDate& do_, double sleva,
                                   const QString& cenik) {
  ManipNaklady = manipulaceHlavicky(pujc_.ffFakNajemInt);
  Zpravy z;
  return Ukazano(pujc_.FakturaNajemInt(odberatel, pobocka, od, do_, sleva, cenik, &z), z);
}

double TDataSestavy::NajemZaKartu(const QString& karta, const QDate& od, const QDate& do_) {
  Zpravy z;
  const double najem = pujc_.NajemZaKartu(karta, od, do_, nullptr, &z);
  Ukaz(z);
  return najem;
}
