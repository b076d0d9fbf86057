#include "core/soucty_dokladu.h"

#include <algorithm>

#include "core/config.h"
#include "platform/db/dataset.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"

namespace soucty {

namespace {

// Sums of binary fractions: a hair off zero is zero.
bool nenulove(double x) { return x > 1e-9 || x < -1e-9; }

int cela(double sazba) { return int(text::roundHalfEven(sazba, 0)); }

}  // namespace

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

Skupina Sazby::skupina(double sazba) const {
  const int r = cela(sazba);
  if (r == zakladni || r == zakladniStara) return Skupina::Zakladni;
  if (r == snizena || r == snizenaStara) return Skupina::Snizena;
  if (r == nulova || r == nulovaStara) return Skupina::Nulova;
  return Skupina::Zadna;
}

QList<int> Sazby::nabidka() const {
  QList<int> r{zakladni, snizena, nulova, zakladniStara, snizenaStara, nulovaStara};
  std::sort(r.begin(), r.end());
  r.erase(std::unique(r.begin(), r.end()), r.end());
  return r;
}

QString Sazby::seznam() const {
  QStringList t;
  for (int s : nabidka()) t << QString::number(s);
  return t.join(QLatin1Char(','));
}

bool Sazby::nastavena(double sazba) const {
  for (int s : nabidka())
    if (double(s) == sazba) return true;
  return false;
}

Castka RozdelCastku(double hodnota, double sazba, int typCen) {
  Castka c;
  if (typCen == 2) {
    c.celkem = hodnota;
    c.zaklad = hodnota / (1.0 + sazba / 100.0);
    c.dan = hodnota - c.zaklad;
  } else {
    c.zaklad = hodnota;
    c.dan = hodnota * sazba / 100.0;
    c.celkem = hodnota + c.dan;
  }
  return c;
}

double CenaBezDph(double cena, double sazba, int typCen) {
  return typCen == 2 ? cena / (1.0 + sazba / 100.0) : cena;
}

Castka Soucty::pridej(const Sazby& sazby, int typCen, double hodnota, double nakup, double sazba,
                      const QString& co) {
  const Castka c = RozdelCastku(hodnota, sazba, typCen);
  nca += nakup;
  pca += c.celkem;
  cuh += c.celkem;
  const Skupina g = sazby.skupina(sazba);
  if (g == Skupina::Zadna) {
    nezarazeno += c.celkem;
    if (nenulove(c.celkem))
      nezarazene << QStringLiteral("%1: sazba %2 %, částka %3")
                        .arg(co, text::Format::floatToStr(sazba), text::Format::money(c.celkem));
  } else {
    doSkupiny(g, c.zaklad, c.dan);
  }
  return c;
}

void Soucty::doSkupiny(Skupina g, double zaklad, double dan) {
  switch (g) {
    case Skupina::Zakladni: z22 += zaklad, d22 += dan; break;
    case Skupina::Snizena: z05 += zaklad, d05 += dan; break;
    case Skupina::Nulova: z00 += zaklad; break;
    case Skupina::Zadna: break;
  }
}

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

Zaokrouhleni Dokonci(double soucet) {
  Zaokrouhleni z;
  z.celkem = text::roundHalfEven(soucet, 0);
  z.rozdil = z.celkem - soucet;
  // 0.1 + 0.2 style remainders are no rounding difference.
  if (!nenulove(z.rozdil)) z.rozdil = 0;
  return z;
}

void Dokonci(db::Dataset& h) {
  const Zaokrouhleni z = Dokonci(Soucty::Z(h).skupiny());
  h["HLA_FHV"] = z.rozdil;
  h["HLA_CUH"] = z.celkem;
}

Soucty ZObsahu(db::Dataset& obsah, const Sazby& sazby, int typCen) {
  Soucty s;
  for (obsah.first(); !obsah.eof(); obsah.next())
    s.pridej(sazby, typCen, obsah["DOK_PCC"].asFloat(), obsah["DOK_NCC"].asFloat(),
             obsah["DOK_DAN"].asFloat(),
             QStringLiteral("Karta %1/%2")
                 .arg(obsah["DOK_KAV"].asString(), obsah["DOK_IND"].asString()));
  return s;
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

double CenaZaKus(double hodnota, double kusy) {
  return nenulove(kusy) ? hodnota / kusy : hodnota;
}

bool TiskneSe(double kusy, double hodnota) { return nenulove(kusy) || nenulove(hodnota); }

}  // namespace soucty
