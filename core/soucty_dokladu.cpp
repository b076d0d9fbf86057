/*
 * Adds up a document's lines into VAT groups and totals, takes off its discounts and rounds the
 * result. RozdelCastku splits an amount into base and tax, Sazby::skupina picks the group, and
 * Soucty collects both through pridej and odecti. The finishing step, Dokonci, must come after all
 * lines and discounts, because it reads the finished sums. An amount whose rate fits no group
 * stays in the total and is kept apart in nezarazeno, from which varovani builds its warning.
 */
#include "core/soucty_dokladu.h"

#include <algorithm>
#include <cmath>

#include "core/config.h"
#include "platform/db/dataset.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace soucty {

namespace {

// Sums of binary fractions: a hair off zero is zero.
bool nenulove(double x) { return x > 1e-9 || x < -1e-9; }

}  // namespace

int CelaSazba(double sazba) {
  // A whole rate (every configured one) is itself.
  if (std::fabs(sazba) < 1e9 && std::trunc(sazba) == sazba) return int(sazba);
  // Halves go to the even number: 20.5 gives 20, 21.5 gives 22.
  return int(text::roundHalfEven(sazba, 0));
}

Sazby Sazby::Z(const Config& c) {
  Sazby s;
  s.zakladni = c.SazbaDphZakladni;
  s.snizena = c.SazbaDphSnizena;
  s.nulova = c.SazbaDphNulova;
  s.zakladniStara = c.SazbaDphZakladniStara;
  s.snizenaStara = c.SazbaDphSnizenaStara;
  s.nulovaStara = c.SazbaDphNulovaStara;
  return s;
}

void Sazby::zapis(Config& c) const {
  c.SazbaDphZakladni = zakladni;
  c.SazbaDphSnizena = snizena;
  c.SazbaDphNulova = nulova;
  c.SazbaDphZakladniStara = zakladniStara;
  c.SazbaDphSnizenaStara = snizenaStara;
  c.SazbaDphNulovaStara = nulovaStara;
}

// Tested in the order standard, reduced, zero, so when two configured rates are equal the earlier
// group takes the line. The rate is rounded first: 20.6 falls in the group of 21.
Skupina Sazby::skupina(double sazba) const {
  const int r = CelaSazba(sazba);
  if (r == zakladni || r == zakladniStara) return Skupina::Zakladni;
  if (r == snizena || r == snizenaStara) return Skupina::Snizena;
  if (r == nulova || r == nulovaStara) return Skupina::Nulova;
  return Skupina::Zadna;
}

// For Prijemka the standard rate is still rounded and may be the old one, but the reduced and zero
// rates must equal the current ones exactly. A line at an old reduced rate that matches none of
// these gets Zadna.
Skupina Sazby::skupina(double sazba, Trideni t) const {
  if (t != Trideni::Prijemka) return skupina(sazba);
  const int r = CelaSazba(sazba);
  if (r == zakladni || r == zakladniStara) return Skupina::Zakladni;
  if (sazba == snizena) return Skupina::Snizena;
  if (sazba == nulova) return Skupina::Nulova;
  return Skupina::Zadna;
}

QList<int> Sazby::nabidka() const {
  QList<int> r{zakladni, snizena, nulova, zakladniStara, snizenaStara, nulovaStara};
  // Sorted first because std::unique drops only neighbouring duplicates; the list in the refusal
  // text comes out ascending too.
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

QString Sazby::seznam() const {
  QStringList t;
  for (int s : nabidka()) t << QString::number(s);
  return t.join(QLatin1Char(','));
}

// Compares exactly, unlike skupina: with 21 configured, 20.6 has a group but is not an allowed
// rate.
bool Sazby::nastavena(double sazba) const {
  for (int s : nabidka())
    if (double(s) == sazba) return true;
  return false;
}

double BezDph(double sDph, double sazba) { return sDph / (1.0 + sazba / 100.0); }

double Dph(double bezDph, double sazba) { return bezDph * sazba / 100.0; }

QString Sazby::chyba(double sazba) const {
  if (nastavena(sazba)) return QString();
  return QString::fromUtf8("Daň může nabývat pouze hodnot ") + seznam() + QStringLiteral(" %");
}

// typCen 2 means that hodnota includes the tax: 121 at 21 % gives base 100 and tax 21. Otherwise
// hodnota is the base: 100 gives tax 21 and total 121. In the first case the tax is the remainder,
// so that both parts add up to hodnota.
Castka RozdelCastku(double hodnota, double sazba, int typCen) {
  Castka c;
  if (typCen == 2) {
    c.celkem = hodnota;
    c.zaklad = BezDph(hodnota, sazba);
    c.dan = hodnota - c.zaklad;
  } else {
    c.zaklad = hodnota;
    c.dan = Dph(hodnota, sazba);
    c.celkem = hodnota + c.dan;
  }
  return c;
}

double CenaBezDph(double cena, double sazba, int typCen) {
  return typCen == 2 ? BezDph(cena, sazba) : cena;
}

double NahoruNaDesetiny(double x) {
  const double r = text::roundHalfAway(x, 1);
  return r - x < -0.0005 ? text::roundHalfAway(r + 0.1, 1) : r;
}

// Rounds up to a whole number with a tolerance of 0.005: 100.004 gives 100, 100.01 gives 101.
double NahoruNaCele(double x) {
  const double r = text::roundHalfAway(x, 0);
  return r - x < -0.005 ? r + 1.0 : r;
}

// Rounds to the nearest half, away from zero at the midpoints: 10.24 gives 10, 10.25 gives 10.5,
// 10.75 gives 11, and -10.25 gives -10.5.
double NaPolovinu(double x) {
  const double t = std::trunc(x);
  // The fraction as the value is shown, so that a sum a hair below .25
  // still counts as .25.
  const double d = text::roundHalfAway(std::fabs(x - t), 9);
  const double step = d < 0.25 ? 0.0 : (d < 0.75 ? 0.5 : 1.0);
  return x > 0 ? t + step : t - step;
}

namespace {
// A line of no group: in the totals, in no bucket, and named.
void mimoSkupiny(Soucty& s, const QString& co, double sazba, double castka) {
  // The rate is noted once even for a zero amount, but a text is added only for a nonzero one, so
  // a line worth nothing raises no warning.
  s.nezarazeno += castka;
  if (!s.sazbyMimo.contains(sazba)) s.sazbyMimo << sazba;
  if (nenulove(castka))
    s.nezarazene << QStringLiteral("%1: sazba %2 %, částka %3")
                        .arg(co, text::Format::floatToStr(sazba), text::Format::money(castka));
}
}  // namespace

// The line's total enters pca and cuh whatever its group. Under Nakup the groups take the purchase
// value and the tax reckoned on it, while pca, cuh and the returned split still follow hodnota.
Castka Soucty::pridej(const Sazby& sazby, int typCen, double hodnota, double nakup, double sazba,
                      const QString& co, Trideni t) {
  const Castka c = RozdelCastku(hodnota, sazba, typCen);
  nca += nakup;
  pca += c.celkem;
  cuh += c.celkem;
  const Skupina g = sazby.skupina(sazba, t);
  if (g == Skupina::Zadna) mimoSkupiny(*this, co, sazba, c.celkem);
  else if (t == Trideni::Nakup) doSkupiny(g, nakup, Dph(nakup, sazba));
  else doSkupiny(g, c.zaklad, c.dan);
  return c;
}

// A discount ends in one of three ways: one without VAT gathers in financni for Dokonci, one
// already spread over the lines is skipped, and the rest is taken off its VAT group. On a rebuild
// a discount without VAT counts as financial even when rozpis is set.
void Soucty::odecti(const Sazby& sazby, int typCen, const Sleva& sleva, Odpocet o) {
  const bool financniSleva = o == Odpocet::PriRekonstrukci ? !sleva.sDph
                                                           : !sleva.sDph && !sleva.rozpis;
  if (financniSleva) {
    financni += sleva.castka;
    return;
  }
  if (sleva.rozpis || !sleva.sDph) return;  // already in the lines
  const Castka c = RozdelCastku(sleva.castka, sleva.sazba, typCen);
  double zaklad = c.zaklad, dan = c.dan;
  // With typCen 2 the base takes what the rounded tax leaves, so both still sum to the discount:
  // 100 at 21 % has tax 17.36, rounded to 17.4, and base 82.6. On a rebuild cuh is not lowered;
  // the finishes with discounts take their total from the groups instead.
  if (o == Odpocet::PriRekonstrukci) {
    dan = NahoruNaDesetiny(c.dan);
    zaklad = typCen == 2 ? sleva.castka - dan : sleva.castka;
  } else {
    cuh -= zaklad + dan;
  }
  const Skupina g = sazby.skupina(sleva.sazba);
  if (g == Skupina::Zadna)
    mimoSkupiny(*this, QStringLiteral("Sleva %1").arg(sleva.nazev.trimmed()), sleva.sazba,
                -zaklad + -dan);
  else doSkupiny(g, -zaklad, -dan);
}

QString Soucty::varovani(const QString& doklad) const {
  if (nezarazene.isEmpty()) return QString();
  return QStringLiteral("Doklad %1: sazba DPH těchto položek neodpovídá žádné sazbě DPH dokladu. "
                        "Jejich částka je v celkové částce dokladu, ale v žádném základu ani "
                        "DPH:\n")
             .arg(doklad.trimmed()) +
         nezarazene.join(QLatin1Char('\n'));
}

// The zero group books its base alone, as it has no tax sum. Amounts of Zadna are booked by
// mimoSkupiny, not here.
void Soucty::doSkupiny(Skupina g, double zaklad, double dan) {
  switch (g) {
    case Skupina::Zakladni: z22 += zaklad, d22 += dan; break;
    case Skupina::Snizena: z05 += zaklad, d05 += dan; break;
    case Skupina::Nulova: z00 += zaklad; break;
    case Skupina::Zadna: break;
  }
}

// Reads back the eight sums that zapis stores. The financial discounts and the amounts outside the
// groups are not among them.
Soucty Soucty::Z(db::Dataset& h) {
  Soucty s;
  s.z00 = h["HLA_Z00"].asFloat();
  s.z05 = h["HLA_Z05"].asFloat();
  s.z22 = h["HLA_Z22"].asFloat();
  s.d05 = h["HLA_D05"].asFloat();
  s.d22 = h["HLA_D22"].asFloat();
  s.pca = h["HLA_PCA"].asFloat();
  s.nca = h["HLA_NCA"].asFloat();
  s.cuh = h["HLA_CUH"].asFloat();
  return s;
}

void ZapisSkupiny(db::Dataset& h, double z00, double z05, double z22, double d05, double d22) {
  h["HLA_Z00"] = z00;
  h["HLA_Z05"] = z05;
  h["HLA_Z22"] = z22;
  h["HLA_D05"] = d05;
  h["HLA_D22"] = d22;
}

void Soucty::zapis(db::Dataset& h) const {
  ZapisSkupiny(h, z00, z05, z22, d05, d22);
  h["HLA_PCA"] = pca;
  h["HLA_NCA"] = nca;
  h["HLA_CUH"] = cuh;
}

// rozdil is the rounded total less the sum: 100.5 gives 100 and -0.5, 101.5 gives 102 and 0.5.
Zaokrouhleni Dokonci(double soucet) {
  Zaokrouhleni z;
  z.celkem = text::roundHalfEven(soucet, 0);
  z.rozdil = z.celkem - soucet;
  // 0.1 + 0.2 style remainders are no rounding difference.
  if (!nenulove(z.rozdil)) z.rozdil = 0;
  return z;
}

// Works from the sums stored in the record and replaces the total it held before.
void Dokonci(db::Dataset& h) {
  const Zaokrouhleni z = Dokonci(Soucty::Z(h).skupiny());
  h["HLA_FHV"] = z.rozdil;
  h["HLA_CUH"] = z.celkem;
}

// Leaves obsah after its last row, so a caller that needs its position must restore it. Discounts
// are not taken off here; that is the work of odecti.
Soucty ZObsahu(db::Dataset& obsah, const Sazby& sazby, int typCen, Trideni t) {
  Soucty s;
  for (obsah.first(); !obsah.eof(); obsah.next())
    s.pridej(sazby, typCen, obsah["DOK_PCC"].asFloat(), obsah["DOK_NCC"].asFloat(),
             obsah["DOK_DAN"].asFloat(),
             QStringLiteral("Karta %1/%2")
                 .arg(obsah["DOK_KAV"].asString(), obsah["DOK_IND"].asString()),
             t);
  return s;
}

// Numbers without a case, 4 among them, give no kind.
std::optional<Druh> DruhDokladu(int cislo) {
  switch (cislo) {
    case 1: return Druh::Prijemka;
    case 2: return Druh::Vydejka;
    case 3: return Druh::Dodavka;
    case 5: return Druh::Faktura;
    case 6: return Druh::Uctenka;
    case 7: return Druh::Dobropis;
    default: return std::nullopt;
  }
}

bool SeSlevami(Dokonceni d) {
  return d == Dokonceni::NahoruSeSlevami || d == Dokonceni::CeleSeSlevami;
}

Pravidla PravidlaDruhu(bool pujc, Druh druh) {
  switch (druh) {
    case Druh::Prijemka:
    case Druh::Vydejka:
      // The stock journal's plain receipt and issue know only the current
      // reduced and zero rates.
      return {pujc ? Trideni::Skupiny : Trideni::Prijemka, Dokonceni::Cele};
    case Druh::Dodavka: return {Trideni::Nakup, Dokonceni::Zadne};
    case Druh::Faktura:
      return {Trideni::Skupiny, pujc ? Dokonceni::CeleSoucet : Dokonceni::NahoruSeSlevami};
    case Druh::Uctenka: return {Trideni::Skupiny, pujc ? Dokonceni::Cele : Dokonceni::NaPolovinu};
    case Druh::Dobropis:
      // A rebuilt credit note is finished as its window finishes it.
      return {Trideni::Skupiny, pujc ? Dokonceni::CeleSoucet : Dokonceni::CeleSeSlevami};
  }
  return {};
}

// Adding nezarazeno keeps a line without a group from passing for a rounding difference. If cuh
// and the booked sum are both 100.4, Cele gives a difference of -0.4 and leaves the total at
// 100.4, while CeleSoucet brings the total to 100.
Zaokrouhleni Dokonci(Dokonceni d, const Soucty& s) {
  Zaokrouhleni z;
  z.celkem = s.cuh;
  const double rozepsano = s.skupiny() + s.nezarazeno;
  switch (d) {
    case Dokonceni::Zadne: break;
    case Dokonceni::Cele:
    case Dokonceni::CeleSoucet:
      z.rozdil = text::roundHalfEven(s.cuh, 0) - rozepsano;
      if (d == Dokonceni::CeleSoucet) z.celkem += z.rozdil;
      break;
    case Dokonceni::NaPolovinu:
      z.celkem = NaPolovinu(s.cuh);
      z.rozdil = z.celkem - rozepsano;
      break;
    case Dokonceni::NahoruSeSlevami:
    case Dokonceni::CeleSeSlevami: {
      // Financial discounts come off before rounding: 100.4 less 10 is 90.4, which CeleSeSlevami
      // makes 90 (difference -0.4) and NahoruSeSlevami 91 (0.6).
      const double t = rozepsano - s.financni;
      z.celkem = d == Dokonceni::CeleSeSlevami ? text::roundHalfEven(t, 0) : NahoruNaCele(t);
      z.rozdil = z.celkem - t;
      // 0.1 + 0.2 style remainders are no rounding difference.
      if (!nenulove(z.rozdil)) z.rozdil = 0;
      break;
    }
  }
  return z;
}

void ZapisHodnotyRadku(db::Dataset& o, double kusy, double cena, double nakupni) {
  o["DOK_KUS"] = kusy;
  o["DOK_PC1"] = cena;
  o["DOK_NC1"] = nakupni;
  o["DOK_PCC"] = kusy * cena;
  o["DOK_NCC"] = kusy * nakupni;
  o["DOK_PCS"] = kusy * cena;
}

double HodnotaRadku(double pcc, double dph, int typCen) { return typCen == 2 ? pcc - dph : pcc; }

// With no pieces the value itself is the price, which avoids a division by zero.
double CenaZaKus(double hodnota, double kusy) {
  return nenulove(kusy) ? hodnota / kusy : hodnota;
}

// A value-only row has no pieces but still prints for its value; a row is left out when both are
// zero.
bool TiskneSe(double kusy, double hodnota) { return nenulove(kusy) || nenulove(hodnota); }

}  // namespace soucty
