// The invoice search opened over a document overview searches that
// overview's own header table and its list shows the document found.

#include <QRadioButton>

#include "controls/editlumeta.h"
#include "invoicing/fakhle.h"
#include "tests/loans/zap_fixture.h"

namespace {

class FakHlePrehled : public ZapFixture {};

TEST_F(FakHlePrehled, TheSearchMovesTheListOfTheLoanOverviewThatOpenedIt) {
  for (const char* c : {"0000000005", "0000000012", "0000000017"})
    storedHeader("PUJ", c, "0000001", QDate(2026, 12, 1));
  struct Case {
    const char* text;
    const char* nalezena;
    int radek;
  } cases[] = {{"2", "0000000012", 1},             // on 0000000017: "2" completes to ...12
               {"0000000006", "0000000012", 1},  // as typed, the next number after it
               {"0000000005", "0000000005", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString cislo;
    int radek = -1, vybrany = -1;
    db::Table* tabulka = nullptr;
    overview<TZapujckyPrehled>([&](TZapujckyPrehled& o) {
      TFakHle hle(&o);
      tabulka = hle.tabulka();
      next<TFakHle>([&](TFakHle& w) {
        press(Qt::Key_Return);  // from the first choice to the text
        typeKeys(w.Edit1, QString::fromLatin1(c.text));
        press(Qt::Key_Return);
      });
      ui::Modal::run(hle);
      cislo = pujc->ffPujcky["HLA_DO1"].asString();
      radek = o.DBGrid1->datasetModel()->currentRow();
      vybrany = o.DBGrid1->currentIndex().row();
    });
    EXPECT_EQ(tabulka, &pujc->ffPujcky);
    EXPECT_EQ(cislo, QString::fromLatin1(c.nalezena));
    EXPECT_EQ(radek, c.radek);
    EXPECT_EQ(vybrany, c.radek);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
