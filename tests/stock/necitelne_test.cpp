// A stock document when the stock it checks a line against cannot be read:
// the check is no shortage and no plenty; the line stops with the reason,
// its editor stays open with what was typed, and nothing is posted.

#include "tests/stock/skl_fixture.h"
#include "tests/support/zastaveny.h"
#include "tests/support/ztracenatabulka.h"

namespace {

class NecitelnySklad : public SklFixture {};

TEST_F(NecitelnySklad, AStockCheckThatCannotReadTheStockStopsTheLine) {
  QString tabulka, cislo;
  ZastavenyEditor editor;
  double obsah = -1;
  vratka(
      [&](TVratkaPolEdit& e) {
        tabulka = ZtratTabulku(data.database(), dir.path(), QStringLiteral("SKL"));
        ui::Messages::clearRecorded();
        typeInto(e.DBEditLumeta3, QStringLiteral("5"), Qt::Key_unknown);
        click(e.Button1);
        editor = Zastaveny(e, e.DBEditLumeta3);
        press(Qt::Key_Escape);
      },
      [&](TDokladVratka& d) {
        cislo = d.LabelCislo->text();
        obsah = data.DokladObsah.totalRows();
      });
  ASSERT_NO_FATAL_FAILURE(OcekavejDuvod(editor.zpravy, QStringLiteral("Osetreni vyjimky"), tabulka));
  EXPECT_TRUE(editor.otevreno) << "the editor stays";
  EXPECT_TRUE(editor.naPoli);
  EXPECT_EQ(editor.text, QStringLiteral("5"));
  EXPECT_DOUBLE_EQ(obsah, 0);
  ASSERT_EQ(cislo, QStringLiteral("0000000018"));
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(stored("VRP", cislo)["HLA_PCA"].toDouble(), 0);
}

}  // namespace
