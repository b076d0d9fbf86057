#include "rental/najem_cena.h"

#include <exception>

#include "core/tdata.h"
#include "platform/db/table.h"

namespace sleva {

double CenaSeSlevou(double zaklad, double procento) { return zaklad - zaklad / 100.0 * procento; }

double TKarta::cena(const QString& cenik) const {
  static const QString pismena = QStringLiteral("ABCDE");
  const int i = cenik.size() == 1 ? int(pismena.indexOf(cenik.at(0))) : -1;
  return i < 0 ? 0.0 : ceny[i];
}

THledaniCen::THledaniCen(TData& d) : d_(d) {}
THledaniCen::~THledaniCen() = default;

db::Table& THledaniCen::cursor(std::unique_ptr<db::Table>& t, const char* key, const char* index) {
  if (!t) {
    auto c = std::make_unique<db::Table>(d_.database(), QString::fromLatin1(key));
    if (!c->open()) throw db::Error(c->lastError());
    c->setIndex(QString::fromLatin1(index));
    t = std::move(c);
  }
  return *t;
}

TKarta THledaniCen::Karta(const QString& kav) {
  db::Table& sor = cursor(sor_, "SOR", "KAV");
  TKarta k;
  k.kav = kav;
  if (!sor.findKey({kav})) return k;
  k.nalezena = true;
  k.nazev = sor["SOR_NAC"].asString();
  k.skupina = sor["SOR_SKU"].asString();
  k.hmotnost = sor["SOR_HMO"].asFloat();
  static const char* const pc[5] = {"SOR_PC1", "SOR_PC2", "SOR_PC3", "SOR_PC4", "SOR_PC5"};
  for (int i = 0; i < 5; ++i) k.ceny[i] = sor[pc[i]].asFloat();
  return k;
}

bool THledaniCen::hledej(std::unique_ptr<db::Table>& t, const char* key, int field,
                         const QString& a, const QString& b, const QString& c, const QString& d,
                         double* procento) {
  db::Table& s = cursor(t, key, "KOD");
  if (!s.findKey({a, b, c, d})) return false;
  *procento = s.value(field).toDouble();
  return true;
}

TNalez THledaniCen::Sleva(const QString& ext, const QString& pos, const QString& kav,
                          const QString& skupina, const QString& cenik) {
  if (sleK_ < 0) sleK_ = cursor(slk_, "SLK", "KOD").fieldIndex(QStringLiteral("SLK_SLE"));
  if (sleS_ < 0) sleS_ = cursor(sls_, "SLS", "KOD").fieldIndex(QStringLiteral("SLS_SLE"));
  const QString cele = CeleOdberatel();
  TNalez n;
  if (hledej(slk_, "SLK", sleK_, ext, pos, kav, cenik, &n.procento))
    n.uroven = TUroven::KartaPobocky;
  else if (hledej(sls_, "SLS", sleS_, ext, pos, skupina, cenik, &n.procento))
    n.uroven = TUroven::SkupinaPobocky;
  else if (hledej(slk_, "SLK", sleK_, ext, cele, kav, cenik, &n.procento))
    n.uroven = TUroven::KartaOdberatele;
  else if (hledej(sls_, "SLS", sleS_, ext, cele, skupina, cenik, &n.procento))
    n.uroven = TUroven::SkupinaOdberatele;
  else
    n.procento = 0;
  return n;
}

TCena THledaniCen::Cena(const TKarta& karta, const QString& ext, const QString& pos,
                        const QString& cenik, std::optional<double> slevaOdberatele) {
  TCena c;
  c.zaklad = karta.cena(cenik);
  c.cena = c.zaklad;
  if (slevaOdberatele) {
    c.slevaOdberatele = true;
    c.procento = *slevaOdberatele;
    c.cena = CenaSeSlevou(c.zaklad, c.procento);
  }
  c.nalez = Sleva(ext, pos, karta.kav, karta.skupina, cenik);
  if (c.nalez.nalezena()) {
    c.slevaOdberatele = false;
    c.procento = c.nalez.procento;
    c.cena = CenaSeSlevou(c.zaklad, c.procento);
  }
  return c;
}

namespace {

template <typename Fn>
auto bezVyjimky(Fn fn, decltype(fn()) vychozi) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception&) {
    return vychozi;
  }
}

}  // namespace

TNalez NajdiSlevuSkupiny(TData& d, const QString& ext, const QString& pos, const QString& kav,
                         const QString& skupina, const QString& cenik) {
  return bezVyjimky([&] { return THledaniCen(d).Sleva(ext, pos, kav, skupina, cenik); },
                    TNalez{});
}

TNalez NajdiSlevu(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik) {
  const QString skupina =
      bezVyjimky([&] { return THledaniCen(d).Karta(kav).skupina; }, QString());
  return NajdiSlevuSkupiny(d, ext, pos, kav, skupina, cenik);
}

double ZakladniCena(TData& d, const QString& kav, const QString& cenik, bool* kartaNalezena) {
  const TKarta k = bezVyjimky([&] { return THledaniCen(d).Karta(kav); }, TKarta{});
  if (kartaNalezena) *kartaNalezena = k.nalezena;
  return k.cena(cenik);
}

double DenniNajem(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik, TNalez* nalez) {
  const double zaklad = ZakladniCena(d, kav, cenik);
  const TNalez n = NajdiSlevu(d, ext, pos, kav, cenik);
  if (nalez) *nalez = n;
  return n.nalezena() ? CenaSeSlevou(zaklad, n.procento) : zaklad;
}

}  // namespace sleva
