// Payments recorded against a loan from the loan overview (F9) keep the
// loan overview's own remembered values and never touch the paid flag of
// a sale invoice, even one with the same number.

#include "controls/dbeditlumeta.h"
#include "invoicing/prehleduhrad.h"
#include "tests/loans/zap_fixture.h"

namespace {

class UhradyZapujcky : public ZapFixture {};

TEST_F(UhradyZapujcky, ALoansPaymentMarksNoInvoice) {
  storedHeader("PUJ", "0000000042", "0000001", QDate(2026, 12, 1));
  put("FAO", {{"HLA_DO1", "0000000042"}, {"HLA_CUH", 100.0}, {"HLA_PLA", false}});
  QString druhyVypis;
  overview<TZapujckyPrehled>([&](TZapujckyPrehled& o) {
    next<TPrehledUhrad>([&](TPrehledUhrad&) {
      next<TUhradaForm>([](TUhradaForm& f) {
        typeInto(f.DBEditLumeta2, QStringLiteral("V-7"));
        typeInto(f.DBEditLumeta3, QStringLiteral("100"), Qt::Key_unknown);
        click(f.Button1);
      });
      press(Qt::Key_F2);
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F9);
    druhyVypis = o.Uhrady.Vypis;  // remembered by the overview
  });
  EXPECT_EQ(druhyVypis, QStringLiteral("V-7"));
  EXPECT_EQ(rowCount(QStringLiteral("VYP")), 1);
  EXPECT_FALSE(stored("FAO", QStringLiteral("0000000042"))["HLA_PLA"].toBool());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
