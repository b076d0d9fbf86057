// A line of a receipt from a supplier that the store refuses, typed in the
// document window or taken from the delivery file: on both engines and for
// each table the posting writes (the journal row, the stock row, the card)
// the message gives "Nepotvrzen zápis do karty" (naming the card and
// variant of a row of the file) and the store's reason on the next line,
// and nothing of the line stays.
#include <QDir>

#include "controls/editlumeta.h"
#include "tests/stock/skl_fixture.h"
#include "tests/support/dbfsoubor.h"
#include "tests/support/storefault.h"
#include "transfer/windows/podkladyimport.h"

namespace {

const QString kNepotvrzen = QString::fromUtf8("Nepotvrzen zápis do karty");
const QString kDuvod = QString::fromUtf8("tabulka poškozena");

class DuvodPohybu : public dbtest::OnBothStores<SklFixture> {
 protected:
  void SetUp() override {
    dbtest::OnBothStores<SklFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(QDir().mkpath(data.CestaImport));
    ASSERT_TRUE(zapisDbf(data.CestaImport + QStringLiteral("Pod0000.dbf"), polePodkladu(),
                         {{{"000123", "01", "4", "D1"}}}));
  }
  // A new delivery of supplier 000001 whose first line is typed in (F2) or
  // taken from the delivery file (F9); the messages it showed.
  QStringList dodavka(bool zeSouboru) {
    QStringList zpravy;
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
        ui::Messages::clearRecorded();
        if (zeSouboru) {
          next<TFormPodkladyImport>([](TFormPodkladyImport& f) {
            typeInto(f.Edit1, QStringLiteral("D1"), Qt::Key_unknown);
            click(f.Button1);
          });
          press(Qt::Key_F9);
        } else {
          newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
        }
        zpravy = messages();
        ASSERT_TRUE(activate(&d));
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
    return zpravy;
  }
};

TEST_P(DuvodPohybu, ARefusedPostingTellsTheStoresReasonAndLeavesNothingOfTheLine) {
  struct Case {
    const char* tabulka;
    const char* operace;
  } cases[] = {{"DEP", "INSERT"}, {"SKL", "UPDATE"}, {"SOR", "UPDATE"}};
  for (const Case& c : cases) {
    for (bool zeSouboru : {false, true}) {
      SCOPED_TRACE(std::string(c.tabulka) + (zeSouboru ? " from the delivery file" : " typed in"));
      const QString citac = counter("CIS_PPD");
      const qint64 dodavek = rowCount(QStringLiteral("PPD"));
      QStringList zpravy;
      {
        auto f = fault(QString::fromLatin1(c.tabulka), c.operace, kDuvod);
        zpravy = dodavka(zeSouboru);
      }
      ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(zpravy[0].section(QLatin1Char('\n'), 0, 0),
                zeSouboru ? kNepotvrzen + QStringLiteral(" 000123/01") : kNepotvrzen);
      EXPECT_TRUE(zpravy[0].section(QLatin1Char('\n'), 1).contains(kDuvod)) << zpravy[0].toStdString();
      EXPECT_TRUE(journal(QStringLiteral("0000000042")).isEmpty() &&
                  journal(QStringLiteral("0000000043")).isEmpty() &&
                  journal(QStringLiteral("0000000044")).isEmpty());
      EXPECT_DOUBLE_EQ(stp("01"), 10.0);
      EXPECT_DOUBLE_EQ(figures(karta).sorMaj, 10.0);
      // A line typed in follows the number drawn for it before its editor
      // opened (the delivery stays, empty); a delivery from the file draws
      // its number only with a line that is posted.
      if (zeSouboru) {
        EXPECT_EQ(counter("CIS_PPD"), citac);
        EXPECT_EQ(rowCount(QStringLiteral("PPD")), dodavek);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, DuvodPohybu, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
