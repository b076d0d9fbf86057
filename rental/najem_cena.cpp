/*
 * Prices a card per day from its list price and one discount percentage. Cena starts from a TKarta
 * that Karta filled earlier and asks Sleva for the discount, and Sleva searches hash tables that
 * slevy loads per customer. Cursors and loaded discounts live as long as the THledaniCen, so
 * discount rows changed in the store after a customer's first lookup stay unseen by that object.
 * The free functions at the end build a new object per call and so read afresh.
 */
#include "rental/najem_cena.h"

#include "core/ceniky.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/keyhash.h"
#include "rental/radky_klicu.h"

namespace sleva {

// 200 less 15 percent is 200 - 200 / 100 * 15 = 170. Nothing is rounded or clamped, so a negative
// percentage raises the price.
double CenaSeSlevou(double zaklad, double procento) { return zaklad - zaklad / 100.0 * procento; }

double TKarta::cena(const QString& cenik) const {
  const int i = ceniky::Index(cenik);
  return i < 0 ? 0.0 : ceny[i];
}

THledaniCen::THledaniCen(TData& d) : d_(d) {}
// Defined here because the unique_ptr members need the complete types that the header only
// forward-declares. karty_ is declared after sor_ and so is destroyed before the cursor it was
// built on.
THledaniCen::~THledaniCen() = default;

db::Table& THledaniCen::cursor(std::unique_ptr<db::Table>& t, const char* key, const char* index,
                               const QStringList& fields) {
  if (!t) {
    auto c = std::make_unique<db::Table>(d_.database(), QString::fromLatin1(key));
    if (!fields.isEmpty()) c->setReadOnlyFields(fields);
    c->setIndex(QString::fromLatin1(index));  // the first row read once, in its order
    if (!c->open()) throw db::Error(c->lastError());
    // Kept only once open: a throw above leaves t empty and the next call tries again. Later calls
    // ignore key, index and fields.
    t = std::move(c);
  }
  return *t;
}

namespace {
// What a card's price takes of the catalogue: the only fields its cursor reads.
const QStringList& PoleKarty() {
  // Karta relies on this order: name 0, group 1, weight 2, prices from 3 on.
  static const QStringList pole = [] {
    QStringList p{QStringLiteral("SOR_NAC"), QStringLiteral("SOR_SKU"), QStringLiteral("SOR_HMO")};
    for (int i = 0; i < ceniky::kPocet; ++i) p << ceniky::PoleCeny(i);
    return p;
  }();
  return pole;
}
}  // namespace

db::Table& THledaniCen::karty() {
  db::Table& t = cursor(sor_, "SOR", "KAV", PoleKarty());
  if (poleKarty_.empty())  // found once, not by name for each card
    for (const QString& f : PoleKarty()) poleKarty_.push_back(t.fieldIndex(f));
  return t;
}

// From here on Karta reads through karty_; no method switches back.
void THledaniCen::ctiPredem() { karty_ = std::make_unique<RadkyKlicu>(karty(), PoleKarty(), 256); }

TKarta THledaniCen::Karta(const QString& kav) {
  TKarta k;
  k.kav = kav;
  if (karty_) {
    const std::vector<QVariantList>& r = karty_->radky(kav);
    if (r.empty()) return k;
    const QVariantList& v = r.front();
    k.nalezena = true;
    k.nazev = v[0].toString();
    k.skupina = v[1].toString();
    k.hmotnost = v[2].toDouble();
    // Reads v[3] to v[7], so ceniky::kPocet must not be below 5; the loop over kPocet further down
    // fits ceny only while it is not above 5.
    for (int i = 0; i < 5; ++i) k.ceny[i] = v[3 + i].toDouble();
    return k;
  }
  db::Table& sor = karty();
  if (!sor.findKey({kav})) return k;
  k.nalezena = true;
  const std::vector<int>& f = poleKarty_;  // in the order of PoleKarty()
  k.nazev = sor.stringValue(f[0]);
  k.skupina = sor.stringValue(f[1]);
  k.hmotnost = sor.floatValue(f[2]);
  for (int i = 0; i < ceniky::kPocet; ++i) k.ceny[i] = sor.floatValue(f[size_t(3 + i)]);
  return k;
}

// Hashes the exact characters, in step with the defaulted ==: codes differing in case or padding
// are different keys.
size_t qHash(const THledaniCen::TKlic& k, size_t seed) noexcept {
  for (const QString* s : {&k.pos, &k.kod, &k.cenik})
    seed = mem::hashBytes(s->constData(), size_t(s->size()) * sizeof(char16_t), seed);
  return seed;
}

void THledaniCen::nacti(std::unique_ptr<db::Table>& t, const char* key, const char* prefix,
                        const QString& ext, QHash<TKlic, double>& out) {
  db::Table& s = cursor(t, key, "KOD");
  const QString p = QString::fromLatin1(prefix);
  const int odp = s.fieldIndex(p + QStringLiteral("_ODP")),
            kod = s.fieldIndex(
                p + (p == QLatin1String("SLK") ? QStringLiteral("_KAV") : QStringLiteral("_SKU"))),
            cen = s.fieldIndex(p + QStringLiteral("_CEN")),
            sle = s.fieldIndex(p + QStringLiteral("_SLE"));
  s.setRange({ext}, {ext});
  for (; !s.eof(); s.next()) {
    const TKlic k{s.value(odp).toString(), s.value(kod).toString(), s.value(cen).toString()};
    // insert would overwrite, so without the test rows of 10 and then 5 percent under one key
    // would give 5.
    if (!out.contains(k)) out.insert(k, s.value(sle).toDouble());  // the first in index order
  }
  // The cursor is kept for the next customer and must not stay limited to this one.
  s.cancelRange();
}

const THledaniCen::TSlevy& THledaniCen::slevy(const QString& ext) {
  auto it = slevy_.find(ext);
  if (it != slevy_.end()) return *it;
  TSlevy s;
  nacti(slk_, "SLK", "SLK", ext, s.karty);
  nacti(sls_, "SLS", "SLS", ext, s.skupiny);
  // Stored only after both reads succeeded, so a throw caches no half-filled customer. The
  // reference holds only until the next insert.
  return *slevy_.insert(ext, std::move(s));
}

TNalez THledaniCen::Sleva(const QString& ext, const QString& pos, const QString& kav,
                          const QString& skupina, const QString& cenik) {
  const TSlevy& s = slevy(ext);
  const QString cele = CeleOdberatel();
  struct Krok {
    const QHash<TKlic, double>& radky;
    TKlic klic;
    TUroven uroven;
  };
  const Krok kroky[] = {
      {s.karty, {pos, kav, cenik}, TUroven::KartaPobocky},
      {s.skupiny, {pos, skupina, cenik}, TUroven::SkupinaPobocky},
      {s.karty, {cele, kav, cenik}, TUroven::KartaOdberatele},
      {s.skupiny, {cele, skupina, cenik}, TUroven::SkupinaOdberatele},
  };
  for (const Krok& k : kroky) {
    const auto it = k.radky.constFind(k.klic);
    // Being found decides, not the size: a site's card row of 0 percent ends the search before a
    // group row of 10.
    if (it != k.radky.constEnd()) return {k.uroven, *it};
  }
  return {};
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
    // The row replaces the customer's discount and is not added to it: base 100 with 10 from the
    // customer and a row of 20 gives 80, not 72.
    c.slevaOdberatele = false;
    c.procento = c.nalez.procento;
    c.cena = CenaSeSlevou(c.zaklad, c.procento);
  }
  return c;
}

TNalez NajdiSlevuSkupiny(TData& d, const QString& ext, const QString& pos, const QString& kav,
                         const QString& skupina, const QString& cenik) {
  return THledaniCen(d).Sleva(ext, pos, kav, skupina, cenik);
}

TNalez NajdiSlevu(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik) {
  THledaniCen h(d);
  // A missing card has an empty group, yet its card rows are still searched.
  return h.Sleva(ext, pos, kav, h.Karta(kav).skupina, cenik);
}

double ZakladniCena(TData& d, const QString& kav, const QString& cenik, bool* kartaNalezena) {
  const TKarta k = THledaniCen(d).Karta(kav);
  if (kartaNalezena) *kartaNalezena = k.nalezena;
  return k.cena(cenik);
}

double DenniNajem(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik, TNalez* nalez) {
  const double zaklad = ZakladniCena(d, kav, cenik);
  const TNalez n = NajdiSlevu(d, ext, pos, kav, cenik);
  // Written also when no row is found, with the level Zadna; a throw above leaves it untouched.
  if (nalez) *nalez = n;
  return n.nalezena() ? CenaSeSlevou(zaklad, n.procento) : zaklad;
}

}  // namespace sleva
