// The sale-from-rental invoice and the credit note while the server is
// down or after it went away: an item after a connection lost between two
// steps is posted without a word; one whose connection is lost inside its
// posting fails whole with the reason in Czech and the next one works; a
// step taken while the server is down says why; finishing the document
// while it is down keeps the window open, and once the server is back the
// same window goes on. Afterwards the store check finds every header equal
// to its journal rows.
#include "invoicing/dobropis_doklad.h"
#include "invoicing/dobropis_polozka.h"
#include "invoicing/dobropis_prehled.h"
#include "tests/invoicing/dobropis_fixture.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/support/vypadek.h"
#include "tools/kontrola.h"

namespace {


template <class Base>
class Vypadek : public NaVlastnimServeru<Base> {
 protected:
  // The windows these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  // The store check's disagreements; none on a sound store.
  std::string storeCheck() {
    QStringList lines, errors;
    KontrolaVystup v;
    v.radek = [&](const QString& s) { lines << s; };
    v.chyba = [&](const QString& s) { errors << s; };
    const KontrolaVysledek r = KontrolaDatabaze(this->data, *this->pujc, v);
    EXPECT_TRUE(r.provedena) << errors.join('\n').toStdString();
    return r.nesouladu == 0 ? std::string() : lines.join('\n').toStdString();
  }
};

class VypadekFaktury : public Vypadek<FakOdproFixture> {
 protected:
  void SetUp() override {
    Vypadek<FakOdproFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The loan the site's pieces came with.
    put("PUJ", {{"HLA_DO1", "0000000007"}, {"HLA_ODB", "0000001"}, {"HLA_ODP", "001"},
                {"HLA_DAT", QDate(2026, 12, 1)}, {"HLA_DVS", QDate(2026, 12, 1)}});
  }
};

TEST_F(VypadekFaktury, ItemAfterTheConnectionWentAwayBetweenStepsIsPostedWithoutAWord) {
  for (const char* how : {"fast", "immediate", "terminated"}) {
    SCOPED_TRACE(how);
    ui::Messages::clearRecorded();
    const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
      outage(how);
      slevova(QStringLiteral("000200"), QStringLiteral("1"));
      press(Qt::Key_F2);
      outage(how);
      press(Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(zapRows(cislo), (QStringList{"003 000200 -1", "003 000200 -1"}));
    EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 76);  // 2 x 36, 5 % VAT, whole crowns
  }
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000200"), 0);
  EXPECT_EQ(storeCheck(), "");
}

// The session ends while the item's loan-journal row is written: the item
// fails whole with the reason, nothing of it is stored and the header's
// totals stay; the next item and the finishing work on a new connection.
TEST_F(VypadekFaktury, ConnectionLostInsideAnItemsPostingFailsItWholeAndTheNextOneWorks) {
  for (const char* tabulka : {"zap0001", "dep0001", "fao0001"}) {
    SCOPED_TRACE(tabulka);
    ui::Messages::clearRecorded();
    QStringList zpravy, radky;
    const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
      ui::Messages::clearRecorded();
      endsInsideOnce(tabulka);
      slevova(QStringLiteral("000123"), QStringLiteral("2"));
      press(Qt::Key_F2);
      zpravy = messages();
      ui::Messages::clearRecorded();
      slevova(QStringLiteral("000123"), QStringLiteral("1"));
      press(Qt::Key_F2);
      radky = lines();
      press(Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
    });
    ASSERT_EQ(zpravy.size(), 1) << zpravy.join('|').toStdString();
    EXPECT_TRUE(zpravy[0].startsWith(u("Nepotvrzen zápis do karty\n"))) << zpravy[0].toStdString();
    EXPECT_TRUE(zpravy[0].contains(u("spojení s databázovým serverem bylo přerušeno")))
        << zpravy[0].toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(radky, (QStringList{"000200/01 1", "000123/01 1"}));
    EXPECT_EQ(zapRows(cislo), (QStringList{"003 000200 -1", "003 000123 -1"}));
    QString err;
    ASSERT_TRUE(server.exec(spec_.database,
                            QStringLiteral("DROP TRIGGER konec_%1 ON %1").arg(QString::fromLatin1(tabulka)),
                            &err))
        << err.toStdString();
  }
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 7);
  EXPECT_EQ(storeCheck(), "");
}

// The server stops while a new invoice is typed: its first item says why
// nothing can be done and draws no number; with the server back the same
// F2 numbers the invoice. Finishing it while the server is down again
// keeps the window open with the reason; once it is back Esc finishes it.
TEST_F(VypadekFaktury, StepsWhileTheServerIsDownSayWhyAndTheWindowGoesOnOnceItIsBack) {
  QStringList poPolozce, poUkonceni;
  QString cislo, prazdne;
  bool otevreno = false;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    stop();
    press(Qt::Key_F2);
    poPolozce = messages();
    prazdne = d.LabelCislo->text().trimmed();
    ui::Messages::clearRecorded();
    startAgain();
    slevova(QStringLiteral("000200"), QStringLiteral("2"));
    press(Qt::Key_F2);
    cislo = d.LabelCislo->text();
    stop();
    press(Qt::Key_Escape);
    otevreno = d.isVisible();
    poUkonceni = messages();
    ui::Messages::clearRecorded();
    startAgain();
    if (d.isVisible()) press(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
  });
  ASSERT_EQ(poPolozce.size(), 1) << poPolozce.join('|').toStdString();
  EXPECT_TRUE(poPolozce[0].contains(u("databázový server není dostupný"))) << poPolozce[0].toStdString();
  EXPECT_EQ(prazdne, QString());
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_TRUE(otevreno);
  ASSERT_EQ(poUkonceni.size(), 1) << poUkonceni.join('|').toStdString();
  EXPECT_TRUE(poUkonceni[0].contains(u("databázový server není dostupný"))) << poUkonceni[0].toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(zapRows(cislo), QStringList{"003 000200 -2"});
  EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 76);  // 2 x 36, 5 % VAT, whole crowns
  EXPECT_EQ(storeCheck(), "");
}

using VypadekDobropisu = Vypadek<DobropisFixture>;

// A credit note's lines after a connection lost between steps, inside a
// line's posting, and while the server is down, finishing included.
TEST_F(VypadekDobropisu, EachStepSaysWhyOrGoesOnAndNothingIsHalfWritten) {
  QStringList mezi, uvnitr, dole, ukonceni;
  bool otevreno = false;
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    novyRadek({"000200", "01", "1"});
    outage("immediate");
    novyRadek({"000200", "01", "2"});
    mezi = messages();
    ui::Messages::clearRecorded();
    endsInsideOnce("den0001");
    novyRadek({"000200", "01", "4"});
    uvnitr = messages();
    ui::Messages::clearRecorded();
    stop();
    novyRadek({"000200", "01", "8"});
    dole = messages();
    ui::Messages::clearRecorded();
    press(Qt::Key_Escape);
    otevreno = d.isVisible();
    ukonceni = messages();
    ui::Messages::clearRecorded();
    startAgain();
    press(Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
  });
  EXPECT_EQ(vysledek, ui::mrOk);
  EXPECT_TRUE(mezi.isEmpty()) << mezi.join('|').toStdString();
  ASSERT_EQ(uvnitr.size(), 1) << uvnitr.join('|').toStdString();
  EXPECT_TRUE(uvnitr[0].contains(u("spojení s databázovým serverem bylo přerušeno"))) << uvnitr[0].toStdString();
  ASSERT_EQ(dole.size(), 1) << dole.join('|').toStdString();
  EXPECT_TRUE(dole[0].contains(u("databázový server není dostupný"))) << dole[0].toStdString();
  EXPECT_TRUE(otevreno);
  ASSERT_EQ(ukonceni.size(), 1) << ukonceni.join('|').toStdString();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(denRows(QStringLiteral("0000000012")), (QStringList{"008 000200/01 1 40", "008 000200/01 2 80"}));
  EXPECT_DOUBLE_EQ(sta("000200", "01"), 23);
}

}  // namespace
