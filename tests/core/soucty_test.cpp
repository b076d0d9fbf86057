// The totals of the money documents: VAT groups by the configured rates,
// values by the price mode, the header buckets, the finishing to whole
// crowns, the totals rebuilt from content rows and the printed line value.

#include <gtest/gtest.h>

#include <limits>

#include "core/config.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "platform/mem/memtable.h"

namespace {

using soucty::Skupina;

TEST(SouctyDokladu, GroupsFollowTheConfiguredRatesCurrentAndPrevious) {
  Config c;  // 19, 5, 0 and the previous 22, 5, 0
  const soucty::Sazby s = soucty::Sazby::Z(c);
  struct Case {
    double sazba;
    Skupina skupina;
  } cases[] = {{19, Skupina::Zakladni}, {22, Skupina::Zakladni}, {5, Skupina::Snizena},
               {0, Skupina::Nulova},    {21, Skupina::Zadna},    {19.4, Skupina::Zakladni},
               {4.5, Skupina::Zadna},   {5.5, Skupina::Zadna},   {9, Skupina::Zadna}};
  for (const Case& k : cases) EXPECT_EQ(s.skupina(k.sazba), k.skupina) << k.sazba;
  EXPECT_EQ(s.seznam(), QStringLiteral("0,5,19,22"));

  // Other rates configured: the previous reduced rate is a reduced rate too.
  c.SazbaDphZakladni = 21;
  c.SazbaDphSnizena = 15;
  c.SazbaDphSnizenaStara = 10;
  c.SazbaDphZakladniStara = 20;
  const soucty::Sazby t = soucty::Sazby::Z(c);
  EXPECT_EQ(t.skupina(20), Skupina::Zakladni);
  EXPECT_EQ(t.skupina(10), Skupina::Snizena);
  EXPECT_EQ(t.skupina(19), Skupina::Zadna);
  EXPECT_EQ(t.seznam(), QStringLiteral("0,10,15,20,21"));
  EXPECT_TRUE(t.nastavena(15));
  EXPECT_FALSE(t.nastavena(15.5));
  EXPECT_FALSE(t.nastavena(19));
}

TEST(SouctyDokladu, AValueSplitsByThePriceMode) {
  const soucty::Castka bez = soucty::RozdelCastku(200, 19, 1);
  EXPECT_DOUBLE_EQ(bez.zaklad, 200);
  EXPECT_DOUBLE_EQ(bez.dan, 38);
  EXPECT_DOUBLE_EQ(bez.celkem, 238);
  const soucty::Castka s = soucty::RozdelCastku(105, 5, 2);
  EXPECT_DOUBLE_EQ(s.celkem, 105);
  EXPECT_NEAR(s.zaklad, 100, 1e-9);
  EXPECT_NEAR(s.dan, 5, 1e-9);
  EXPECT_DOUBLE_EQ(soucty::CenaBezDph(119, 19, 1), 119);
  EXPECT_NEAR(soucty::CenaBezDph(119, 19, 2), 100, 1e-9);
}

TEST(SouctyDokladu, PostingsFillTheBucketsOfTheirRates) {
  const soucty::Sazby s = soucty::Sazby::Z(Config());
  soucty::Soucty t;
  t.pridej(s, 1, 100, 60, 19);   // standard
  t.pridej(s, 1, 50, 20, 22);    // the previous standard rate: the same bucket
  t.pridej(s, 1, 40, 10, 5);     // reduced
  t.pridej(s, 1, 10, 5, 0);      // zero
  t.pridej(s, 1, -20, -12, 19);  // a correction lowers the standard bucket
  EXPECT_DOUBLE_EQ(t.z22, 130);
  EXPECT_DOUBLE_EQ(t.d22, 80 * 0.19 + 50 * 0.22);
  EXPECT_DOUBLE_EQ(t.z05, 40);
  EXPECT_DOUBLE_EQ(t.d05, 2);
  EXPECT_DOUBLE_EQ(t.z00, 10);
  EXPECT_DOUBLE_EQ(t.nca, 83);
  EXPECT_NEAR(t.pca, t.skupiny(), 1e-9);
  EXPECT_NEAR(t.cuh, t.skupiny(), 1e-9);
  EXPECT_TRUE(t.nezarazene.isEmpty());

  // A rate of no group stays out of the buckets and is listed.
  t.pridej(s, 1, 100, 0, 21, QStringLiteral("Karta 000123/01"));
  EXPECT_DOUBLE_EQ(t.nezarazeno, 121);
  ASSERT_EQ(t.nezarazene.size(), 1);
  EXPECT_TRUE(t.nezarazene[0].startsWith(QStringLiteral("Karta 000123/01: sazba 21 %")))
      << t.nezarazene[0].toStdString();
}

TEST(SouctyDokladu, FinishingRoundsToWholeCrownsHalfToEven) {
  struct Case {
    double soucet, celkem, rozdil;
  } cases[] = {{1234.50, 1234, -0.50}, {1235.50, 1236, 0.50}, {1234.49, 1234, -0.49},
               {1234.51, 1235, 0.49},  {0.1 + 0.2, 0, -0.3},  {100, 100, 0}};
  for (const Case& k : cases) {
    const soucty::Zaokrouhleni z = soucty::Dokonci(k.soucet);
    EXPECT_DOUBLE_EQ(z.celkem, k.celkem) << k.soucet;
    EXPECT_NEAR(z.rozdil, k.rozdil, 1e-9) << k.soucet;
  }
}

TEST(SouctyDokladu, HeaderFinishedFromItsBucketsAndRebuiltFromContent) {
  mem::MemTable h(QStringLiteral("H"));
  for (const char* f : {"HLA_Z00", "HLA_Z05", "HLA_Z22", "HLA_D05", "HLA_D22", "HLA_PCA",
                        "HLA_NCA", "HLA_CUH", "HLA_FHV"})
    h.addField(QString::fromLatin1(f), db::FieldType::Float);
  ASSERT_TRUE(h.open());
  h.append();
  // 1000 at 19 % + 37.50 at 22 % (the previous standard rate) + 0 at 0 %.
  mem::MemTable obs(TData::CoreMemDef(QStringLiteral("DOKLADOBSAH")));
  ASSERT_TRUE(obs.open());
  struct Radek {
    const char* kav;
    double kus, pcc, ncc, dan;
  } radky[] = {{"000001", 4, 1000, 400, 19}, {"000002", 3, 37.5, 30, 22}, {"000003", 0, 0, 0, 0}};
  for (const Radek& r : radky) {
    obs.append();
    obs["DOK_KAV"] = QString::fromLatin1(r.kav);
    obs["DOK_KUS"] = r.kus;
    obs["DOK_PCC"] = r.pcc;
    obs["DOK_NCC"] = r.ncc;
    obs["DOK_DAN"] = r.dan;
    ASSERT_TRUE(obs.post());
  }
  const soucty::Soucty s = soucty::ZObsahu(obs, soucty::Sazby::Z(Config()), 1);
  EXPECT_DOUBLE_EQ(s.z22, 1037.5);
  EXPECT_DOUBLE_EQ(s.d22, 190 + 8.25);
  EXPECT_DOUBLE_EQ(s.nca, 430);
  s.zapis(h);
  soucty::Dokonci(h);
  // 1037.50 + 198.25 = 1235.75 -> 1236, +0.25
  EXPECT_DOUBLE_EQ(h["HLA_CUH"].asFloat(), 1236);
  EXPECT_NEAR(h["HLA_FHV"].asFloat(), 0.25, 1e-9);
  EXPECT_NEAR(h["HLA_PCA"].asFloat(), 1235.75, 1e-9);
}

TEST(SouctyDokladu, ThePrintedLineValueAndUnitPrice) {
  // Two pieces, line value 100 with VAT 19: with VAT in the prices the
  // line prints 81 and 40.5 a piece, without it 100 and 50.
  EXPECT_DOUBLE_EQ(soucty::HodnotaRadku(100, 19, 2), 81);
  EXPECT_DOUBLE_EQ(soucty::CenaZaKus(81, 2), 40.5);
  EXPECT_DOUBLE_EQ(soucty::HodnotaRadku(100, 19, 1), 100);
  EXPECT_DOUBLE_EQ(soucty::CenaZaKus(100, 2), 50);
  // The actual quantity divides: 0.4 pieces of 10 are 25 a piece.
  EXPECT_DOUBLE_EQ(soucty::CenaZaKus(10, 0.4), 25);
  EXPECT_DOUBLE_EQ(soucty::CenaZaKus(30, 0), 30);
  EXPECT_TRUE(soucty::TiskneSe(0.4, 10));
  EXPECT_TRUE(soucty::TiskneSe(0, 30));
  EXPECT_FALSE(soucty::TiskneSe(0, 0));
  EXPECT_FALSE(soucty::TiskneSe(1e-12, -1e-12));
}


// A rebuilt document is finished by the rule of its kind: the difference to
// whole crowns of the total or of the buckets, to half crowns, or with the
// discount rows and the financial discounts first, up or to the even crown.
TEST(SouctyDokladu, ARebuiltTotalIsFinishedByTheRuleOfItsKind) {
  soucty::Soucty s;
  s.z22 = 800, s.d22 = 152, s.z05 = 40, s.d05 = 2;  // 994 in the buckets
  s.nezarazeno = 6.5;                               // a line of no group
  s.cuh = 1000.5;
  s.financni = 10;
  using D = soucty::Dokonceni;
  struct Case {
    D d;
    double celkem, rozdil;
  } cases[] = {
      {D::Zadne, 1000.5, 0},         {D::Cele, 1000.5, -0.5},
      {D::CeleSoucet, 1000, -0.5},   {D::NaPolovinu, 1000.5, 0},
      {D::NahoruSeSlevami, 991, 0.5}, {D::CeleSeSlevami, 990, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.d));
    const soucty::Zaokrouhleni z = soucty::Dokonci(c.d, s);
    EXPECT_DOUBLE_EQ(z.celkem, c.celkem);
    EXPECT_NEAR(z.rozdil, c.rozdil, 1e-9);
  }
}

// A discount row of an invoice or credit note: with VAT it lowers the
// bucket of its rate (as the content is gathered by the rate exactly, as
// the header is rebuilt with its VAT part up to tenths), without VAT it is
// a financial discount, and a row split into the lines counts nowhere (a
// rebuild still counts one without VAT as financial).
TEST(SouctyDokladu, ADiscountRowComesOffAsGatheredOrAsRebuilt) {
  const soucty::Sazby sazby = soucty::Sazby::Z(Config());
  using O = soucty::Odpocet;
  struct Case {
    const char* name;
    soucty::Sleva sleva;
    int typCen;
    O o;
    double z22, d22, cuh, financni, nezarazeno;
  } cases[] = {
      {"with VAT, prices without it", {100, 19, true, false, {}}, 1, O::PriNacteni, -100, -19, -119, 0, 0},
      {"the same rebuilt", {100, 19, true, false, {}}, 1, O::PriRekonstrukci, -100, -19, 0, 0, 0},
      {"with VAT, prices with it", {100, 19, true, false, {}}, 2, O::PriNacteni, -100 / 1.19, -(100 - 100 / 1.19), -100, 0, 0},
      {"the same rebuilt: VAT up to tenths", {100, 19, true, false, {}}, 2, O::PriRekonstrukci, -84, -16, 0, 0, 0},
      {"without VAT", {100, 19, false, false, {}}, 1, O::PriNacteni, 0, 0, 0, 100, 0},
      {"without VAT, rebuilt", {100, 19, false, false, {}}, 2, O::PriRekonstrukci, 0, 0, 0, 100, 0},
      {"split into the lines", {100, 19, true, true, {}}, 1, O::PriNacteni, 0, 0, 0, 0, 0},
      {"split, rebuilt", {100, 19, true, true, {}}, 1, O::PriRekonstrukci, 0, 0, 0, 0, 0},
      {"split without VAT", {100, 19, false, true, {}}, 1, O::PriNacteni, 0, 0, 0, 0, 0},
      {"split without VAT, rebuilt", {100, 19, false, true, {}}, 1, O::PriRekonstrukci, 0, 0, 0, 100, 0},
      {"a rate of no group", {100, 21, true, false, QStringLiteral(" Věrnost ")}, 1, O::PriNacteni, 0, 0, -121, 0, -121},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    soucty::Soucty s;
    s.odecti(sazby, c.typCen, c.sleva, c.o);
    EXPECT_NEAR(s.z22, c.z22, 1e-9);
    EXPECT_NEAR(s.d22, c.d22, 1e-9);
    EXPECT_NEAR(s.cuh, c.cuh, 1e-9);
    EXPECT_DOUBLE_EQ(s.financni, c.financni);
    EXPECT_NEAR(s.nezarazeno, c.nezarazeno, 1e-9);
    EXPECT_DOUBLE_EQ(s.z05 + s.d05 + s.z00, 0);
    EXPECT_EQ(s.nezarazene.size(), c.nezarazeno != 0 ? 1 : 0);
  }
  soucty::Soucty s;
  s.odecti(sazby, 1, {100, 21, true, false, QStringLiteral(" Věrnost ")}, O::PriNacteni);
  ASSERT_EQ(s.nezarazene.size(), 1);
  EXPECT_TRUE(s.nezarazene[0].startsWith(QString::fromUtf8("Sleva Věrnost: sazba 21 %")))
      << s.nezarazene[0].toStdString();
  EXPECT_EQ(s.sazbyMimo, QList<double>{21});
}

// A rate is posted only as one of the configuration: the rounded rate of a
// group is not enough.
TEST(SouctyDokladu, ARateToPostIsOneOfTheConfiguration) {
  const soucty::Sazby s = soucty::Sazby::Z(Config());
  for (double ok : {0.0, 5.0, 19.0, 22.0}) EXPECT_EQ(s.chyba(ok), QString()) << ok;
  for (double spatne : {19.5, 19.4, 21.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(s.chyba(spatne), QString::fromUtf8("Daň může nabývat pouze hodnot 0,5,19,22 %")) << spatne;
}

}  // namespace
