// A stock document when the stock it checks a line against cannot be read:
// the check is no shortage and no plenty; the line stops with the reason,
// its editor stays open with what was typed, and nothing is posted.

#include "tests/stock/skl_fixture.h"
#include "tests/support/ztracenatabulka.h"

namespace {

class NecitelnySklad : public SklFixture {};

TEST_F(NecitelnySklad, AStockCheckThatCannotReadTheStockStopsTheLine) {
  QString tabulka, cislo, kusy;
  QStringList zpravy;
  bool otevreno = false, naKusech = false;
  double obsah = -1;
  overview<TVratkyPrehled>([&](TVratkyPrehled&) {
    next<TDokladVratka>([&](TDokladVratka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      next<TVratkaPolEdit>([&](TVratkaPolEdit& e) {
        typeInto(e.DBEditLumeta1, karta);
        typeInto(e.DBEditLumeta2, QStringLiteral("01"));
        tabulka = ZtratTabulku(data.database(), dir.path(), QStringLiteral("SKL"));
        ui::Messages::clearRecorded();
        typeInto(e.DBEditLumeta3, QStringLiteral("5"), Qt::Key_unknown);
        click(e.Button1);
        zpravy = messages();
        otevreno = e.modalResult() == ui::mrNone && e.isVisible();
        naKusech = QApplication::focusWidget() == e.DBEditLumeta3;
        kusy = e.DBEditLumeta3->text();
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
      cislo = d.LabelCislo->text();
      obsah = data.DokladObsah.totalRows();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(zpravy[0].startsWith(QStringLiteral("Osetreni vyjimky\n"))) << zpravy[0].toStdString();
  EXPECT_TRUE(zpravy[0].contains(tabulka)) << zpravy[0].toStdString();
  EXPECT_TRUE(otevreno) << "the editor stays";
  EXPECT_TRUE(naKusech);
  EXPECT_EQ(kusy, QStringLiteral("5"));
  EXPECT_DOUBLE_EQ(obsah, 0);
  ASSERT_EQ(cislo, QStringLiteral("0000000018"));
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(stored("VRP", cislo)["HLA_PCA"].toDouble(), 0);
}

}  // namespace
