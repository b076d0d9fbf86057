// The printed quotation (42) run to its text dump: the addressee, the
// item lines, the totals of price, weight and area with the daily price
// per square metre, the dates and the contact of the user; a quotation
// without area, without lines, and the continuation pages of the lines and
// of the notes.

#include <gtest/gtest.h>

#include "tests/reports/sestavy_fixture.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const QString kHlavicka = u(
    "[~10:Karta][~10:Název položky][~10:Počet mj.][~10:Cena za mj/den][~10:Počet dní][~10:Celkem]");

class TiskNabidkyTest : public SestavyFixture {
 protected:
  void SetUp() override {
    SestavyFixture::SetUp();
    put("NAH", {{"NAH_DO1", "0000000123"},
                {"NAH_POP", u("Lešení mostu")},
                {"NAH_AD1", u("Stavby Novák s.r.o.")},
                {"NAH_AD2", u("Most přes Vltavu")},
                {"NAH_AD3", u("Nábřeží 3")},
                {"NAH_AD4", u("Praha 2")},
                {"NAH_PSC", "120 00"},
                {"NAH_KDO", u("Ing. Horák")},
                {"NAH_CEN", "C"},
                {"NAH_DVS", QDate(2026, 12, 1)},
                {"NAH_DPL", QDate(2026, 12, 31)}});
  }
  // A line of the quotation (card, name, units, price, days, area, weight),
  // and the header's total as the windows keep it.
  void line(const char* kav, const char* nac, double kus, double pc1, double dni, double plo = 0,
            double hmo = 0) {
    put("NAP", {{"NAP_DOK", "0000000123"}, {"NAP_KAV", kav}, {"NAP_NAC", u(nac)},
                {"NAP_KUS", kus}, {"NAP_PC1", pc1}, {"NAP_DNI", dni}, {"NAP_PLO", plo},
                {"NAP_HMO", hmo}});
    total_ += kus * pc1 * dni;
  }
  // The header positioned as the windows leave it before the print, with
  // the lines closed (the print reads them itself) or limited by the caller.
  QString print(bool omezit = false) {
    db::Table& h = pujc.ffNabHlav;
    EXPECT_TRUE(pujc.OpenffNah(0, QStringLiteral("DO1")));
    EXPECT_TRUE(h.findKey({QStringLiteral("0000000123")}));
    h.edit();
    h["NAH_CUH"] = total_;
    EXPECT_TRUE(h.post());
    if (omezit) {
      EXPECT_TRUE(data.OpenffNap(0, QStringLiteral("DO1")));
      data.ffNabPol.setRange({QStringLiteral("0000000123")}, {QStringLiteral("0000000123")});
      data.ffNabPol.first();
    }
    return vytiskni(42);
  }
  void user(const char* tel, const char* eml) {
    put("USR", {{"USR_KOD", "TS"}, {"USR_NAC", u("Jan Novák")}, {"USR_TEL", tel},
                {"USR_EML", eml}});
  }
  QStringList lines(int page) const {
    QStringList l = posledni().strana(page).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  double total_ = 0;
};

TEST_F(TiskNabidkyTest, AQuotationAsPrinted) {
  line("000100", "Rám lešení", 10, 2.5, 30, 1.2, 12.5);
  user("602 123 456", "jan.novak@kalvory.cz");
  const QString expected = u(
      "=== page 1 ===\n"
      "\n"
      "\n"
      "{6.0}Stavby Novák s.r.o.\n"
      "{6.0}Most přes Vltavu\n"
      "{6.0}Nábřeží 3\n"
      "{6.0}120 00\n"
      "\n"
      "\n"
      "{1.0}* Věc: Cenová kalkulace pronájmu lešení a bedbění*\n"
      "\n"
      "{1.0}Vypracováno na základě požadavku od Ing. Horák\n"
      "\n"
      "[~10:Karta][~10:Název položky][~10:Počet mj.][~10:Cena za mj/den][~10:Počet dní][~10:Celkem]\n"
      "[000100][Rám lešení][10][        2,50][30][      750,00]\n"
      "\n"
      "\n"
      "[Celková cena pronájmu ][      750,00 Kč]\n"
      "[Celková hmotnost položek ][     125,000 kg]\n"
      "[Celková plocha položek ][      12,000 m2]\n"
      "[Cena promájmu na 1 den a m2 ][        2,08 Kč]\n"
      "\n"
      "\n"
      "[Vypracováno dne ][01.12.2026]\n"
      "[Nabídka platná do ][31.12.2026]\n"
      "[Evid.číslo nabídky ][0000000123]\n"
      "\n"
      "[Kontakt ][Jan Novák]\n"
      "[Telefon ][602 123 456]\n"
      "[Fax ]\n"
      "[Email ][jan.novak@kalvory.cz]\n");
  EXPECT_EQ(print(), expected);
  EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
  EXPECT_EQ(posledni().pocetStran(), 1);
}

TEST_F(TiskNabidkyTest, UnitsAndDaysInTheirShortestFormAndTotalsOfSeveralLines) {
  line("000100", "Rám lešení", 2.5, 1.25, 7, 0.8, 3);
  line("000200", "Panel 120", 4, 10, 14.5, 0.5, 20);
  const QString page = print();
  EXPECT_EQ(between(page, kHlavicka, u("Celková cena")),
            (QStringList{kHlavicka, u("[000100][Rám lešení][2,5][        1,25][7][       21,88]"),
                         u("[000200][Panel 120][4][       10,00][14,5][      580,00]")}));
  // 21.875 + 580; 2.5 x 3 + 4 x 20 kg; 2.5 x 0.8 + 4 x 0.5 m2; per day
  // (2.5 x 1.25 + 4 x 10) / 4.
  EXPECT_EQ(between(page, u("Celková cena"), u("Vypracováno dne")),
            (QStringList{u("[Celková cena pronájmu ][      601,88 Kč]"),
                         u("[Celková hmotnost položek ][      87,500 kg]"),
                         u("[Celková plocha položek ][       4,000 m2]"),
                         u("[Cena promájmu na 1 den a m2 ][       10,78 Kč]")}));
}

TEST_F(TiskNabidkyTest, WithoutAreaOrLinesThereIsNoPricePerSquareMetre) {
  struct Case {
    bool radek;
    const char* cena;
    const char* hmotnost;
  } cases[] = {{true, "      100,00", "      10,000"}, {false, "        0,00", "       0,000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radek);
    if (c.radek) line("000100", "Stojka", 2, 5, 10, 0, 5);
    const QString page = print();
    EXPECT_EQ(between(page, u("Celková cena"), u("Vypracováno dne")),
              (QStringList{u("[Celková cena pronájmu ][") + QString::fromLatin1(c.cena) + u(" Kč]"),
                           u("[Celková hmotnost položek ][") + QString::fromLatin1(c.hmotnost) +
                               u(" kg]"),
                           u("[Celková plocha položek ][       0,000 m2]")}));
    // No user row: the telephone and e-mail print their labels alone.
    EXPECT_TRUE(page.endsWith(u("[Kontakt ][Jan Novák]\n[Telefon ]\n[Fax ]\n[Email ]\n")))
        << page.toStdString();
    db::Table nap(data.database(), QStringLiteral("NAP"));
    ASSERT_TRUE(nap.open());
    for (nap.first(); !nap.eof();) ASSERT_TRUE(nap.remove());
    total_ = 0;
  }
}

TEST_F(TiskNabidkyTest, TheLinesTheCallerLimitedAreReadAndGivenBack) {
  line("000100", "Rám lešení", 1, 2, 3);
  put("NAP", {{"NAP_DOK", "0000000124"}, {"NAP_KAV", "000900"}, {"NAP_KUS", 1.0}});
  const QString page = print(true);
  EXPECT_TRUE(page.contains(u("[000100][Rám lešení][1][        2,00][3][        6,00]")));
  EXPECT_FALSE(page.contains(QStringLiteral("000900")));
  EXPECT_TRUE(data.ffNabPol.active());
  data.CloseffNap();
}

TEST_F(TiskNabidkyTest, LinesGoOnTheNextPageWithoutTitleOrHeading) {
  for (int i = 1; i <= 70; ++i)
    line(QByteArray::number(100000 + i).constData(), "Stojka", 1, 1, 1, 1, 1);
  print();
  ASSERT_GE(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0);
  // The page ends on the line whose break left fewer than 5 lines.
  ASSERT_GE(p1.size(), 3);
  EXPECT_EQ(p1[p1.size() - 1], u("[Pokračování na další staně]"));
  EXPECT_EQ(p1[p1.size() - 2], QString());  // the empty cells draw nothing
  const QString posledniNaPrvni = p1[p1.size() - 3];
  ASSERT_TRUE(posledniNaPrvni.startsWith(QStringLiteral("[1000"))) << posledniNaPrvni.toStdString();
  const int dalsi = posledniNaPrvni.mid(1, 6).toInt() + 1;
  const QStringList p2 = lines(1);
  ASSERT_GE(p2.size(), 4);
  EXPECT_EQ(p2.mid(0, 3), (QStringList{"", "", ""}));
  EXPECT_EQ(p2[3], QStringLiteral("[%1][Stojka][1][        1,00][1][        1,00]").arg(dalsi));
  EXPECT_FALSE(posledni().text().contains(u("Pokračování nabídky")));
  EXPECT_EQ(posledni().text().count(QStringLiteral("~10:Karta")), 1);
  EXPECT_TRUE(posledni().text().contains(u("[Celková cena pronájmu ][       70,00 Kč]")));
}

TEST_F(TiskNabidkyTest, NotesStandInTheSecondColumnAndGoOnAfterTheirTitle) {
  line("000100", "Rám lešení", 1, 1, 1);
  QStringList rows;
  for (int i = 1; i <= 60; ++i) rows << QStringLiteral("Poznámka %1").arg(i);
  notes("0000000123", rows);
  notes("0000000124", {u("Cizí poznámka")});
  print();
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0);
  const int prvni = p1.indexOf(u("[][Poznámka 1]"));
  ASSERT_GT(prvni, 0);
  EXPECT_EQ(p1[prvni - 1], QString());  // the line "\t" in 9 pt
  EXPECT_EQ(p1.last(), u("[Pokračování na další staně]"));
  // The last note, the new line, the row "\t" that draws nothing, the line.
  EXPECT_EQ(p1.mid(p1.size() - 3, 2), (QStringList{"", ""}));
  const QString posledniNaPrvni = p1[p1.size() - 4];
  ASSERT_TRUE(posledniNaPrvni.startsWith(u("[][Poznámka "))) << posledniNaPrvni.toStdString();
  const int dalsi = posledniNaPrvni.mid(12).chopped(1).toInt() + 1;
  const QStringList p2 = lines(1);
  EXPECT_EQ(p2[0], u("{1.0}Pokračování nabídky 0000000123"));
  EXPECT_EQ(p2[1], QString());
  EXPECT_EQ(p2[2], u("Poznámka %1").arg(dalsi));  // at the left margin
  EXPECT_FALSE(posledni().text().contains(u("Cizí poznámka")));
  EXPECT_TRUE(p2.contains(u("[Celková cena pronájmu ][        1,00 Kč]")));
}

TEST_F(TiskNabidkyTest, TotalsThatDoNotFitGoToAPageOfTheirOwn) {
  // Enough lines that fewer than 10 are left after them, but no break of
  // the lines themselves.
  for (int i = 1; i <= 36; ++i)
    line(QByteArray::number(100000 + i).constData(), "Stojka", 1, 1, 1);
  print();
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0);
  EXPECT_EQ(p1.last(), u("Pokračování na další staně"));  // at the left margin
  EXPECT_EQ(p1[p1.size() - 4], u("[100036][Stojka][1][        1,00][1][        1,00]"));
  const QStringList p2 = lines(1);
  ASSERT_GE(p2.size(), 3);
  EXPECT_EQ(p2[0], u("{1.0}Pokračování nabídky 0000000123"));
  EXPECT_EQ(p2[1], QString());
  EXPECT_EQ(p2[2], u("[Celková cena pronájmu ][       36,00 Kč]"));
}

}  // namespace
