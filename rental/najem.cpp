/*
 * Walks one card's movements through a period, turning them into statement lines with rent and
 * handling costs, and gathers balances that fell below zero into one warning. Movements before the
 * period only build the opening balance; each later one closes the running interval and starts a
 * new line. The walk relies on rows in date order and on a price already set in the result.
 * Zaznamenej turns a flagged result into a list entry, and OhlasNesoulady reports the list.
 */
#include "rental/najem.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/pohyby.h"
#include "platform/text/format.h"

namespace najem {

namespace {
// Far below any quantity of the system, far above the residue of a sum of
// fractional quantities.
constexpr double kZbytek = 1e-9;
}  // namespace

// The sum 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which is neither positive nor negative here.
bool Kladny(double stav) { return stav > kZbytek; }
bool Zaporny(double stav) { return stav < -kZbytek; }

QString TextDruhu(const QString& ope) {
  if (ope == pohyby::OpeZapujcka) return QStringLiteral("Zápůjčka");
  if (ope == pohyby::OpeVratka) return QStringLiteral("Vratka");
  if (ope == pohyby::OpeOdprodej) return QStringLiteral("Odprodej");
  return QString();
}

void Projdi(const std::vector<TPohyb>& pohyby, const QDate& od, const QDate& do_, bool manipulace,
            TVypis& v) {
  v.od = od;
  v.do_ = do_;
  v.radky.clear();
  v.najem = v.manipulace = 0;
  v.zapornyStav = false;
  v.zapornyOd = QDate();
  v.nejnizsiStav = 0;
  const double cena = v.cena.cena;

  double stav = 0;
  size_t i = 0;
  // A movement dated od belongs to the period; i stays on it for the main loop.
  for (; i < pohyby.size() && pohyby[i].datum < od; ++i) stav += pohyby[i].kusy;
  v.pocatecniStav = stav;
  // Pieces already out are charged for the first day of the period.
  QDate kurzor = Kladny(stav) ? od.addDays(-1) : od;

  // Keeps the first day of a shortfall but the lowest balance of them all.
  auto hlidej = [&](const QDate& den) {
    if (!Zaporny(stav)) return;
    if (!v.zapornyStav) {
      v.zapornyStav = true;
      v.zapornyOd = den;
      v.nejnizsiStav = stav;
    } else {
      v.nejnizsiStav = std::min(v.nejnizsiStav, stav);
    }
  };
  // With 5 pieces out before 10 June, kurzor is 9 June; closing on 20 June gives 11 days, and at a
  // price of 2 the amount is 110.
  auto uzavri = [&](const QDate& konec) {
    TInterval& iv = v.radky.back().interval;
    iv.od = kurzor;
    iv.do_ = konec;
    iv.dni = double(kurzor.daysTo(konec));
    iv.cena = cena;
    iv.kusy = stav;
    iv.castka = iv.dni * stav * cena;
    v.najem += iv.castka;
  };

  v.radky.reserve(v.radky.size() + 1 + (pohyby.size() - i));  // a line per movement at most
  TRadek zacatek;
  zacatek.pocatek = true;
  zacatek.datum = od;
  zacatek.stav = stav;
  v.radky.push_back(zacatek);
  // A shortfall from before the period is reported as of its first day.
  hlidej(od);

  const bool maDny = do_ >= od;  // a reversed period has no days
  if (maDny) {
    for (; i < pohyby.size() && pohyby[i].datum <= do_; ++i) {
      const TPohyb& p = pohyby[i];
      // The days up to the movement are charged at the old balance, so this must precede the
      // change of stav.
      uzavri(p.datum);
      kurzor = p.datum;
      stav += p.kusy;
      TRadek r;
      r.datum = p.datum;
      r.doklad = p.doklad;
      r.ope = p.ope;
      r.pohyb = p.kusy;
      r.stav = stav;
      // Returns carry negative pieces, hence the absolute value: -3 pieces of weight 2 at 1.5 cost
      // 9.
      if (manipulace && p.manipulace && !Zaporny(stav))
        r.manipulace = std::fabs(p.kusy) * p.hmotnost * p.cenaManipulace;
      v.manipulace += r.manipulace;
      v.radky.push_back(r);
      hlidej(p.datum);
    }
  }
  // Closes the last line; in a reversed period it runs from kurzor to itself, so no rent arises.
  uzavri(maDny ? do_ : kurzor);
  v.konecnyStav = stav;
}

void Zaznamenej(const TVypis& v, std::vector<TNesoulad>& nesoulady) {
  if (!v.zapornyStav) return;
  nesoulady.push_back({v.odberatel, v.pobocka, v.karta.kav, v.zapornyOd, v.nejnizsiStav});
}

QString TextNesouladu(const std::vector<TNesoulad>& nesoulady) {
  QStringList radky;
  radky << QStringLiteral(
      "Historie zápůjček není v pořádku: ze stavby bylo vráceno více kusů, než na ní bylo. "
      "Nájem těchto karet je spočten se záporným stavem účtu:");
  for (const TNesoulad& n : nesoulady)
    radky << QStringLiteral("Odběratel %1, stavba %2, karta %3: od %4 stav %5")
                 .arg(n.odberatel.trimmed(), n.pobocka.trimmed(), n.karta.trimmed(),
                      text::Format::formatDate(n.od), text::Format::floatToStr(n.stav));
  return radky.join(QLatin1Char('\n'));
}

void OhlasNesoulady(const std::vector<TNesoulad>& nesoulady, Zpravy* zpravy) {
  if (!nesoulady.empty()) Ohlas(zpravy, Zpravy::Druh::Varovani, TextNesouladu(nesoulady));
}

}  // namespace najem
