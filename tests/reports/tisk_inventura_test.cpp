// The printed stocktaking (26), its five listings run to their text dumps:
// the cards each lists, the spreading of a card's difference over its
// variants in the listings at stock prices, the totals and the page breaks.
#include <gtest/gtest.h>

#include "tests/reports/sestavy_fixture.h"

namespace {

class TiskInventuryTest : public SestavyFixture {
 protected:
  const QString doklad = QStringLiteral("0000000003");

  struct Var {
    const char* ind;
    double stav, nc1;
  };
  // A line of the stocktaking: card, name, sale price, recorded and counted
  // pieces, with its variant states.
  void line(const char* kav, const char* name, double pc1, double sta, double skl,
            std::initializer_list<Var> vars) {
    QStringList inds;
    for (const Var& v : vars)
      if (!inds.contains(QString::fromLatin1(v.ind))) inds << QString::fromLatin1(v.ind);
    addCard(QString::fromLatin1(kav), inds, QString::fromUtf8(name), pc1);
    put("IPL", {{"IPO_KAV", kav}, {"IPO_DO1", doklad}, {"IPO_PC1", pc1}, {"IPO_STA", sta},
                {"IPO_SKL", skl}});
    for (const Var& v : vars)
      put("IPS", {{"IPS_DO1", doklad}, {"IPS_KAV", kav}, {"IPS_IND", v.ind}, {"IPS_SKL", v.stav},
                  {"IPS_NC1", v.nc1}});
  }
  // The header and the lines as the document window keeps them.
  void standOnIt() {
    put("IHL", {{"HLA_DO1", doklad}, {"HLA_DAT", QDate(2026, 12, 10)}, {"HLA_TYP", "002"},
                {"HLA_POP", QString::fromUtf8("Roční inventura")}});
    ASSERT_TRUE(TData::OpenTable(data.ffInveHlav, QStringLiteral("DO1")));
    ASSERT_TRUE(data.ffInveHlav.findKey({doklad}));
    ASSERT_TRUE(TData::OpenTable(data.ffInvePol, QStringLiteral("DO1")));
    data.ffInvePol.setRange({doklad}, {doklad});
    data.ffInvePol.first();
  }
  QString listing(int typ) {
    ses.TypInventury = typ;
    return vytiskni(26);
  }
  // The five cards of most tests: a shortage the variants cover, no
  // difference, nothing at all, a surplus, a shortage they cannot cover.
  void fiveCards() {
    line("100001", "Rám lešení", 50, 10, 7, {{"01", 4, 30}, {"02", 6, 32}});
    line("100002", "Panel 120", 20, 5, 5, {{"01", 5, 8}});
    line("100003", "Stojka", 12.5, 0, 0, {{"01", 0, 5}});
    line("100004", "Spojka", 3, 2, 4, {{"01", 1, 1.5}, {"02", 0, 1.5}, {"03", 1, 2}});
    line("100005", "Deska", 40, 3, 0, {{"01", 2, 25}});
    standOnIt();
  }
  QStringList lines(int page) const {
    QStringList l = posledni().strana(page).split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
};

// The title block down to the heading line.
QString zahlavi(const char* titulek, bool nc) {
  return QStringLiteral("=== page 1 ===\n{1.0}") + QString::fromUtf8(titulek) +
         QString::fromUtf8("0000000003\n"
                           "\n"
                           "{1.0}ze dne 10.12.2026\n"
                           "{1.0}Typ inventury 002\n"
                           "{1.0}popis Roční inventura\n"
                           "\n"
                           "\n") +
         (nc ? QString::fromUtf8("[Karta][Název položky][NC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.NC v Kč]\n")
             : QString::fromUtf8("[Karta][Název položky][PC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.PC v Kč]\n"));
}


TEST_F(TiskInventuryTest, TheFiveListingsAsPrinted) {
  fiveCards();
  const QString r1 = QString::fromUtf8("[100001][Rám lešení][     50,00][10][7][-3][   -150,00]\n");
  const QString r2 = QString::fromUtf8("[100002][Panel 120][     20,00][5][5][0][      0,00]\n");
  const QString r3 = QString::fromUtf8("[100003][Stojka][     12,50][0][0][0][      0,00]\n");
  const QString r4 = QString::fromUtf8("[100004][Spojka][      3,00][2][4][2][      6,00]\n");
  const QString r5 = QString::fromUtf8("[100005][Deska][     40,00][3][0][-3][   -120,00]\n");
  const QString soucetPC = QString::fromUtf8(
      "[Celková diference v PC][][     -264,00]\n"
      "[Celková cena zásob v PC][][      462,00]\n");
  // Variants at stock prices: the shortage of 3 from 01 (4 -> 1), 02 kept;
  // the surplus of 2 to the last variant 03 (listed first), 02 without
  // stock left out, 01 kept; a shortage of 3 where 2 is held.
  const QString varianty = QString::fromUtf8(
      "[100001/01][Rám lešení][     30,00][4][1][-3][    -90,00]\n"
      "[100001/02][Rám lešení][     32,00][6][6][0][      0,00]\n"
      "[100002/01][Panel 120][      8,00][5][5][0][      0,00]\n");
  const QString stojka = QString::fromUtf8("[100003/01][Stojka][      5,00][0][0][0][      0,00]\n");
  const QString dalsi = QString::fromUtf8(
      "[100004/03][Spojka][      2,00][1][3][2][      4,00]\n"
      "[100004/01][Spojka][      1,50][1][1][0][      0,00]\n"
      "[100005/01][Deska][     25,00][2][0][-2][    -50,00]\n"
      "[U karty 100005 nelze vyřešit diferenci ve výši -1]\n"
      "[Celková diference v NC][][     -136,00]\n"
      "[Celková cena zásob v NC][][      269,50]\n");
  struct Case {
    int typ;
    QString expected;
  } cases[] = {
      {1, zahlavi("Inventura skladových zásob (výpis k dohledání) ", false) + r1 + r4 + r5 +
              QString::fromUtf8("[Celková diference v PC     -264,00]\n")},
      {2, zahlavi("Inventura skladových zásob ( nenulové položky )  ", false) + r1 + r2 + r4 + r5 +
              soucetPC},
      {3, zahlavi("Inventura skladových zásob ( Soupis všech položek )  ", false) + r1 + r2 + r3 +
              r4 + r5 + soucetPC},
      {4, zahlavi("Inventura skladových zásob v NC( nenulové položky )  ", true) + varianty + dalsi},
      {5, zahlavi("Inventura skladových zásob v NC ( všechny položky )  ", true) + varianty +
              stojka + dalsi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typ);
    EXPECT_EQ(listing(c.typ), c.expected);
    EXPECT_TRUE(ui::Messages::texts().isEmpty()) << ui::Messages::texts().join("|").toStdString();
    // Every text in "ArialCE" 11 pt, the default character set.
    const report::Document& d = *posledni().stranky;
    for (const report::Item& it : d.pages[0].items) {
      const report::FontSpec& f = d.fonts[size_t(it.font)];
      EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(f.name).arg(f.size).arg(f.charset),
                QStringLiteral("ArialCE 11 1"))
          << it.text.toStdString();
    }
  }
  // Margins of 1.0 cm left and right, 2.0 cm top and bottom.
  const report::Item& titulek = posledni().stranky->pages[0].items[0];
  EXPECT_DOUBLE_EQ(titulek.y, 2.0);
  EXPECT_DOUBLE_EQ(titulek.x, 1.0);
}

TEST_F(TiskInventuryTest, AStocktakingWithoutLinesPrintsItsTotalsAtZero) {
  standOnIt();
  EXPECT_EQ(listing(1), zahlavi("Inventura skladových zásob (výpis k dohledání) ", false) +
                            QString::fromUtf8("[Celková diference v PC        0,00]\n"));
  EXPECT_EQ(listing(5), zahlavi("Inventura skladových zásob v NC ( všechny položky )  ", true) +
                            QString::fromUtf8("[Celková diference v NC][][        0,00]\n"
                                              "[Celková cena zásob v NC][][        0,00]\n"));
}

TEST_F(TiskInventuryTest, DifferencesSpreadOverTheVariants) {
  struct Case {
    const char* nazev;
    double sta, skl;
    std::initializer_list<Var> vars;
    QStringList radky;  // the card's lines: variant, recorded, new stock, difference, value
  } cases[] = {
      {"a shortage of 7 over 5, 0 and 4", 9, 2, {{"01", 5, 10}, {"02", 0, 20}, {"03", 4, 30}},
       {"01 5 0 -5 -50,00", "03 4 2 -2 -60,00"}},
      {"a shortage larger than the variants hold", 5, 0, {{"01", 3, 10}, {"02", 1, 20}},
       {"01 3 0 -3 -30,00", "02 1 0 -1 -20,00", "nelze vyřešit diferenci ve výši -1"}},
      {"a surplus to the last variant, the ones before with stock", 6, 9,
       {{"01", 2, 10}, {"02", 0, 20}, {"03", 4, 30}}, {"03 4 7 3 90,00", "01 2 2 0 0,00"}},
      {"a difference without variant rows", 4, 1, {}, {"nelze vyřešit diferenci ve výši -3"}},
      {"the same variant twice", 6, 1, {{"01", 3, 10}, {"01", 3, 10}, {"02", 4, 20}},
       {"01 3 0 -3 -30,00", "02 4 2 -2 -40,00"}},
      // A negative state is brought to 0 and the shortage grows by as much.
      {"a negative state in a shortage", 3, 2, {{"01", -2, 10}, {"02", 5, 20}},
       {"01 -2 0 2 20,00", "02 5 2 -3 -60,00"}},
      // A surplus passes over a last variant it cannot bring above 0.
      {"a surplus over a negative last variant", 0, 3, {{"01", 3, 10}, {"02", -5, 20}},
       {"01 3 6 3 30,00"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QByteArray kav = QByteArray::number(200000 + ++n);
    line(kav.constData(), c.nazev, 1, c.sta, c.skl, c.vars);
  }
  standOnIt();
  const QString page = listing(5);
  n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nazev);
    const QString kav = QString::number(200000 + ++n);
    QStringList got;
    for (const QString& l : page.split(QLatin1Char('\n'))) {
      if (l.startsWith(QLatin1Char('[') + kav + QLatin1Char('/'))) {
        QStringList cells = l.mid(1, l.size() - 2).split(QStringLiteral("]["));
        got << QStringList{cells[0].mid(7), cells[3], cells[4], cells[5], cells[6].trimmed()}.join(' ');
      } else if (l.startsWith(QStringLiteral("[U karty ") + kav)) {
        got << l.mid(QStringLiteral("[U karty 200001 ").size()).chopped(1);
      }
    }
    EXPECT_EQ(got, c.radky);
  }
}

TEST_F(TiskInventuryTest, PrintingLeavesTheWindowsTablesAsTheyWere) {
  fiveCards();
  line("100009", "Jiná inventura", 1, 1, 1, {{"01", 1, 1}});  // of this number, after the rest
  // The window's per-variant table on the document's rows, on one of them.
  db::Table& ips = data.ffInveSkl;
  ASSERT_TRUE(TData::OpenTable(ips, QStringLiteral("DO1")));
  ips.setRange({doklad}, {doklad});
  ASSERT_TRUE(ips.findKey({doklad, QStringLiteral("100004"), QStringLiteral("02")}));
  data.ffInvePol.last();
  data.ffInvePol.prior();
  for (int typ : {4, 5, 1}) {
    SCOPED_TRACE(typ);
    listing(typ);
    EXPECT_EQ(ips.indexName(), QStringLiteral("DO1"));
    EXPECT_TRUE(ips.rangeActive());
    EXPECT_EQ(ips.rangeFrom(), QVariantList{doklad});
    EXPECT_EQ(ips["IPS_KAV"].asString() + ips["IPS_IND"].asString(), QStringLiteral("10000402"));
    EXPECT_EQ(data.ffInvePol["IPO_KAV"].asString(), QStringLiteral("100005"));
    EXPECT_EQ(data.ffInveHlav["HLA_DO1"].asString(), doklad);
  }
  // With its line table closed the print reads this stocktaking's lines.
  const QString otevrena = listing(3);
  TData::CloseTable(data.ffInvePol);
  EXPECT_EQ(listing(3), otevrena);
  EXPECT_TRUE(otevrena.contains(QStringLiteral("[100009]")));
}

TEST_F(TiskInventuryTest, LongListingsBreakTheirPagesWithTheHeading) {
  for (int i = 1; i <= 60; ++i) {
    const QByteArray kav = QByteArray::number(300000 + i);
    line(kav.constData(), "Stojka", 1, 1, 1, {});
  }
  standOnIt();
  listing(3);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QString heading =
      QString::fromUtf8("[Karta][Název položky][PC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.PC v Kč]");
  // Before a card with fewer than 3 lines left: two empty lines and the heading.
  const QStringList p1 = lines(0), p2 = lines(1);
  EXPECT_EQ(p1.filter(QStringLiteral("[Stojka]")).size(), 45);
  EXPECT_EQ(p2.mid(0, 4), (QStringList{QString(), QString(), heading,
                                       QStringLiteral("[300046][Stojka][      1,00][1][1][0][      0,00]")}));
  EXPECT_EQ(p2.last(), QString::fromUtf8("[Celková cena zásob v PC][][       60,00]"));
}

TEST_F(TiskInventuryTest, ACardsVariantLinesStayOnOnePage) {
  // Cards of four variants each: a card that no longer fits below starts
  // the next page, whole.
  for (int i = 1; i <= 14; ++i) {
    const QByteArray kav = QByteArray::number(400000 + i);
    line(kav.constData(), "Panel", 1, 4, 4, {{"01", 1, 1}, {"02", 1, 1}, {"03", 1, 1}, {"04", 1, 1}});
  }
  standOnIt();
  listing(5);
  ASSERT_EQ(posledni().pocetStran(), 2);
  const QStringList p1 = lines(0), p2 = lines(1);
  EXPECT_EQ(p1.filter(QStringLiteral("[Panel]")).size(), 44);  // 11 cards; 3 lines were left
  EXPECT_EQ(p2.mid(0, 3), (QStringList{QString(), QString(),
                                       QString::fromUtf8("[Karta][Název položky][NC v Kč][Zás. PC][Zás. SKL][Dif.kusy][Dif.NC v Kč]")}));
  EXPECT_TRUE(p2.value(3).endsWith(QStringLiteral("/01][Panel][      1,00][1][1][0][      0,00]")))
      << p2.value(3).toStdString();
  EXPECT_EQ(p1.filter(QStringLiteral("[Panel]")).size() + p2.filter(QStringLiteral("[Panel]")).size(), 56);
}

}  // namespace
