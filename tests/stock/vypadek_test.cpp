// A stock document while the server is down or after it went away: a line
// after a connection lost between two steps is posted without a word; one
// whose connection is lost inside its posting fails whole with the reason
// in Czech and the next one works; a line started while the server is down
// says why; closing the document while it is down keeps the window open
// with what was typed into its header, and once the server is back the
// same window goes on. Afterwards the store check finds every header equal
// to its journal rows.
#include "tests/stock/skl_fixture.h"
#include "tests/support/stanice_fixture.h"
#include "tests/support/vypadek.h"

namespace {

class Vypadek : public NaVlastnimServeru<SklFixture> {
 protected:
  std::string storeCheck() { return NesouladyKontroly(data, *pujc); }
};

TEST_F(Vypadek, EachStepOfAReturnToASupplierSaysWhyOrGoesOnAndNothingIsHalfWritten) {
  QStringList mezi, uvnitr, dole, zavreni;
  bool zustalEditor = false, otevreno = false;
  QString cislo, vPoli;
  overview<TVratkyPrehled>([&](TVratkyPrehled&) {
    next<TDokladVratka>([&](TDokladVratka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("1"));
      cislo = d.LabelCislo->text();
      outage("immediate");
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("2"));
      outage("terminated");
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("3"));
      mezi = messages();
      ui::Messages::clearRecorded();
      endsInsideOnce("dep0001");
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"), &zustalEditor);
      uvnitr = messages();
      ui::Messages::clearRecorded();
      stop();
      newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("1"));
      dole = messages();
      ui::Messages::clearRecorded();
      typeInto(d.DBEditLumeta2, QStringLiteral("DL-2026/5"));
      press(Qt::Key_Escape);
      otevreno = d.isVisible();
      zavreni = messages();
      vPoli = d.DBEditLumeta2->text();
      ui::Messages::clearRecorded();
      startAgain();
      press(Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
    });
    press(Qt::Key_F2);
  });
  EXPECT_TRUE(mezi.isEmpty()) << mezi.join('|').toStdString();
  ASSERT_EQ(uvnitr.size(), 1) << uvnitr.join('|').toStdString();
  EXPECT_TRUE(uvnitr[0].startsWith(QString::fromUtf8("Nepotvrzen zápis do karty\n"))) << uvnitr[0].toStdString();
  EXPECT_TRUE(uvnitr[0].contains(QString::fromUtf8("spojení s databázovým serverem bylo přerušeno")))
      << uvnitr[0].toStdString();
  EXPECT_TRUE(zustalEditor);  // with what was typed
  ASSERT_FALSE(dole.isEmpty());
  EXPECT_TRUE(dole[0].contains(QString::fromUtf8("databázový server není dostupný"))) << dole[0].toStdString();
  EXPECT_TRUE(otevreno);
  ASSERT_EQ(zavreni.size(), 1) << zavreni.join('|').toStdString();
  EXPECT_TRUE(zavreni[0].contains(QString::fromUtf8("databázový server není dostupný"))) << zavreni[0].toStdString();
  EXPECT_EQ(vPoli, QStringLiteral("DL-2026/5"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(journal(cislo), (QStringList{"009 000123/01 -1 -100", "009 000123/01 -2 -200",
                                         "009 000123/01 -3 -300"}));
  EXPECT_DOUBLE_EQ(stp("01"), 4);
  const Values h = stored("VRP", cislo);
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("DL-2026/5"));
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 60);
  EXPECT_EQ(storeCheck(), "");
}

}  // namespace
