// A sale-from-rental invoice when a table it reads cannot be read, or a
// step of its window fails: the step stops with the reason, nothing is
// posted, and the window stays open with what was typed. No step is taken
// for done that failed.

#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/support/zastaveny.h"
#include "tests/support/ztracenatabulka.h"

namespace {

class NecitelnaFaktura : public FakOdproFixture,
                         public ::testing::WithParamInterface<const char*> {
 protected:
  // The editors and invoices these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;

  QString ztrat(const char* key) {
    return ZtratTabulku(data.database(), dir.path(), QString::fromLatin1(key));
  }
};

// The card's discounts (of the card, of its group) or the rental store's
// stock of the card cannot be read when the card is typed into a line of
// the invoice: no "no discount" and no stock of 0 price the line.
class RadekFaktury : public NecitelnaFaktura {};

TEST_P(RadekFaktury, ALineWhoseCardCannotBeReadStopsWithTheReasonAndStaysTyped) {
  QString tabulka, cislo, karta, kusy;
  QStringList zpravy;
  bool otevreno = false, naKarte = false, zapisZavrel = true;
  novaFaktura([&](TDokladFakOdpro& d) {
    zakaznik(d, "0000001");
    next<TFakOdproPolozkaForm>([&](TFakOdproPolozkaForm& e) {
      tabulka = ztrat(GetParam());
      ui::Messages::clearRecorded();
      typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
      zpravy = messages();
      otevreno = e.isVisible();
      naKarte = QApplication::focusWidget() == e.DBEditLumeta1;
      karta = e.DBEditLumeta1->text();
      // "Zapiš" does not take the line past its card either.
      click(e.Button1);
      zapisZavrel = e.modalResult() != ui::mrNone;
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    cislo = d.LabelCislo->text();
    press(Qt::Key_Escape);
  });
  OcekavejDuvod(zpravy, QStringLiteral("Osetreni vyjimky"), tabulka);
  EXPECT_TRUE(otevreno);
  EXPECT_TRUE(naKarte) << "the card field keeps the focus";
  EXPECT_EQ(karta, QStringLiteral("000123"));
  EXPECT_FALSE(zapisZavrel);
  ASSERT_FALSE(cislo.isEmpty()) << "the number is drawn before the editor opens";
  EXPECT_TRUE(zapRows(cislo).isEmpty());
  EXPECT_TRUE(depRows(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(held("0000001", "001", "000123"), 10);
  EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_PCA"].toDouble(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tabulky, RadekFaktury, ::testing::Values("SLK", "SLS", "SKL"),
                         [](const auto& info) { return std::string(info.param); });

// The owner firm or the customer that the printed invoice heads with
// cannot be read: the print tells why, goes nowhere, and the invoice
// stays open as it was; Esc then finishes and closes it.
class TiskFaktury : public NecitelnaFaktura {};

TEST_P(TiskFaktury, APrintThatCannotReadItsHeadingLeavesTheInvoiceOpen) {
  QString tabulka;
  TiskBezTiskarny tisk;
  const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
    tabulka = ztrat(GetParam());
    ui::Messages::clearRecorded();
    next<TVyberTiskuForm>([](TVyberTiskuForm& v) {
      typeInto(v.EditLumeta1, QStringLiteral("1"), Qt::Key_unknown);
      typeInto(v.EditLumeta2, QStringLiteral("0"), Qt::Key_unknown);
      click(v.Button2);
    });
    tisk = f8AEsc(d);
  });
  ASSERT_NO_FATAL_FAILURE(expectTiskBezTabulky(tisk, tabulka));
  EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 38);
}

INSTANTIATE_TEST_SUITE_P(Tabulky, TiskFaktury, ::testing::Values("VLA", "EXT"),
                         [](const auto& info) { return std::string(info.param); });

// Finishing the header fails (its row is no longer in edit): neither Esc
// nor F8 closes the invoice as finished or prints it; once the header can
// be finished, Esc closes it finished.
TEST_F(NecitelnaFaktura, AFinishThatFailsClosesNothingAndPrintsNothing) {
  QStringList poEsc, poF8;
  int vysledekEsc = -1, vysledekF8 = -1;
  bool otevreno = false, tiskl = true;
  const QString cislo = slevovaFaktura({{"000200", "1"}}, [&](TDokladFakOdpro& d) {
    pujc->ffFakOdpro.cancel();  // the stored row, out of edit
    ui::Messages::clearRecorded();
    press(Qt::Key_Escape);
    poEsc = messages();
    vysledekEsc = d.modalResult();
    ui::Messages::clearRecorded();
    press(Qt::Key_F8);
    poF8 = messages();
    vysledekF8 = d.modalResult();
    otevreno = d.isVisible();
    tiskl = ui::Modal::shown().contains(QStringLiteral("TVyberTiskuForm"));
    pujc->ffFakOdpro.edit();
    press(Qt::Key_Escape);
  });
  for (const QStringList* z : {&poEsc, &poF8}) {
    ASSERT_EQ(z->size(), 1) << z->join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(z->at(0).startsWith(QStringLiteral("Osetreni vyjimky"))) << z->at(0).toStdString();
  }
  EXPECT_EQ(vysledekEsc, int(ui::mrNone));
  EXPECT_EQ(vysledekF8, int(ui::mrNone));
  EXPECT_TRUE(otevreno);
  EXPECT_FALSE(tiskl) << "no print of a header that could not be finished";
  EXPECT_TRUE(sestavy->Behy.isEmpty());
  EXPECT_DOUBLE_EQ(stored("FAO", cislo)["HLA_CUH"].toDouble(), 38);
}

}  // namespace
