// Receipts from suppliers and returns to suppliers driven through their
// overviews and documents as a user works them: numbering, line postings,
// corrections, stock checks, closing, rights, searches, printing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

#include "catalogs/dod_prehled.h"
#include "core/zakladniform.h"
#include "reports/vybertiskudokladu.h"
#include "stock/doklady_commands.h"
#include "stock/sklhle.h"
#include "tests/stock/skl_fixture.h"

namespace {

using Doklady = SklFixture;

TEST_F(Doklady, CommandsOpenTheOverviewsBesideTheMainWindow) {
  QMap<QString, std::function<void(QWidget*)>> prikazy;
  RegisterStockDocumentCommands(
      [&](const QString& id, std::function<void(QWidget*)> fn) { prikazy.insert(id, fn); });
  for (const QString& id : prikazy.keys()) EXPECT_TRUE(TZakladniForm::commandIds().contains(id));
  struct Case {
    const char* id;
    const char* okno;
    const char* titulek;
  } cases[] = {{"Dodavky", "TDodavkyPrehled", "Přehled příjmů od dodavatelů "},
               {"Vratky", "TVratkyPrehled", "Přehled vratek dodavatelům"}};
  QWidget hlavni;
  hlavni.move(120, 80);
  hlavni.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(prikazy.contains(QString::fromLatin1(c.id)));
    QString titulek;
    QPoint posun;
    expectWindow(QString::fromLatin1(c.okno), [&](QDialog& d) {
      titulek = d.windowTitle();
      posun = d.frameGeometry().topLeft() - hlavni.frameGeometry().topLeft();
      press(Qt::Key_Escape);
    });
    prikazy[QString::fromLatin1(c.id)](&hlavni);
    EXPECT_EQ(titulek, QString::fromUtf8(c.titulek));
    EXPECT_EQ(posun, QPoint(50, 20));
  }
  EXPECT_EQ(TSklPrehled::Otevreny, nullptr);
}

TEST_F(Doklady, NewDeliveryOfTwoLinesRaisesTheStockAndTheTotals) {
  QString cislo, nazev;
  double dph = -1;
  QPoint posun;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled& p) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      posun = d.pos() - p.pos();
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      nazev = d.LabelNazev->text();
      typeInto(d.DBEditLumeta2, QStringLiteral("FA-2026/77"));
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
      dph = data.DokladObsah["DOK_DPH"].asFloat();
      cislo = d.LabelCislo->text();
      newLine<TDodavPolEdit>(karta, QStringLiteral("02"), QStringLiteral("6"));
      typeInto(d.DBEditLumeta3, QStringLiteral("1500"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(posun, QPoint(30, 40));
  EXPECT_EQ(nazev, QString::fromUtf8("Alfa Bednění s.r.o."));
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("42"));
  EXPECT_DOUBLE_EQ(dph, 7.6);  // 4 x 10 / 100 x 19
  // Prices include VAT by the first price list: posted at 119 / 1.19.
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123/01 4 400", "001 000123/02 6 600"}));
  EXPECT_DOUBLE_EQ(stp("01"), 14.0);
  EXPECT_DOUBLE_EQ(stp("02"), 6.0);
  EXPECT_DOUBLE_EQ(figures(karta).sorMaj, 20.0);
  const Values h = stored("PPD", cislo);
  ASSERT_FALSE(h.isEmpty());
  EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("000001"));
  EXPECT_EQ(h["HLA_NAC"].toString(), QString::fromUtf8("Alfa Bednění s.r.o."));
  EXPECT_EQ(h["HLA_DO2"].toString(), QStringLiteral("FA-2026/77"));
  EXPECT_DOUBLE_EQ(h["HLA_FAC"].toDouble(), 1500.0);  // typed after the lines: kept
  EXPECT_EQ(h["HLA_DAT"].toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(h["HLA_DDO"].toDate(), QDate(2026, 12, 15));
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 10 * 119.0);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 4 * 10.0 + 6 * 20.0);
  EXPECT_EQ(data.TypCenDph, 2);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

TEST_F(Doklady, CorrectionPostsTheDifferenceAndZeroPostsTheLineBack) {
  struct Case {
    const char* jak;
    bool vratka;
    const char* nove;
    QStringList zapisy;
    double stav;   // SKL_STP of variant 01 afterwards
    double celkem;  // HLA_NCA afterwards
  } cases[] = {
      {"receipt 5 to 2", false, "2", {"001 000123/01 5 500", "001 000123/01 -3 -300"}, 12, 20},
      {"receipt 5 to 0", false, "0", {"001 000123/01 5 500", "001 000123/01 -5 -500"}, 10, 0},
      {"return 5 to 2", true, "2", {"009 000123/01 -5 -500", "009 000123/01 3 300"}, 8, 20},
      {"return 5 to 0", true, "0", {"009 000123/01 -5 -500", "009 000123/01 5 500"}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    QString cislo;
    double radek = -1;
    auto doklad = [&](TDokladDodavatel& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000002"));
      if (c.vratka) newLine<TVratkaPolEdit>(karta, QStringLiteral("01"), QStringLiteral("5"));
      else newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("5"));
      cislo = d.LabelCislo->text();
      if (c.vratka) correct<TVratkaPolEdit>(QString::fromLatin1(c.nove));
      else correct<TDodavPolEdit>(QString::fromLatin1(c.nove));
      radek = data.DokladObsah["DOK_NCC"].asFloat();
      press(Qt::Key_Escape);
    };
    if (c.vratka)
      overview<TVratkyPrehled>([&](TVratkyPrehled&) {
        next<TDokladVratka>([&](TDokladVratka& d) { doklad(d); });
        press(Qt::Key_F2);
      });
    else
      overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
        next<TDokladDodavka>([&](TDokladDodavka& d) { doklad(d); });
        press(Qt::Key_F2);
      });
    EXPECT_EQ(journal(cislo), c.zapisy);
    EXPECT_DOUBLE_EQ(stp("01"), c.stav);
    EXPECT_DOUBLE_EQ(figures(karta).sorMaj, c.stav);
    EXPECT_DOUBLE_EQ(radek, c.celkem);
    const Values h = stored(c.vratka ? "VRP" : "PPD", cislo);
    EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), c.celkem);
    EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), c.celkem / 10 * 119);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // Back to 10 pieces for the next case.
    if (c.stav != 10) {
      ASSERT_TRUE(data.ZapisPohybuVarPuj(karta, QStringLiteral("01"), QStringLiteral("X"),
                                         QStringLiteral("001"), 0, 0, 10 - c.stav));
    }
  }
}

}  // namespace
