// The store check and the windows agree on the totals of the documents
// they make: a delivery, a sale-from-rental invoice and a credit note made
// as a user makes them are told sound, and a total changed behind the
// program's back afterwards is named.
#include <gtest/gtest.h>

#include "invoicing/fakodpro_doklad.h"
#include "invoicing/fakodpro_polozka.h"
#include "invoicing/fakodpro_prehled.h"
#include "tests/invoicing/dobropis_fixture.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/stock/skl_fixture.h"
#include "tools/kontrola.h"

namespace {

// The check's lines about one header table (the fixtures' stores are not
// whole firms, so their other figures are not asked about).
QStringList linesOf(TData& data, TDataPujc& pujc, const QString& table) {
  QStringList r;
  KontrolaVystup v;
  v.radek = [&](const QString& s) {
    if (s.startsWith(table + QStringLiteral(" ["))) r << s;
  };
  QStringList errors;
  v.chyba = [&](const QString& s) { errors << s; };
  EXPECT_TRUE(KontrolaDatabaze(data, pujc, v).provedena) << errors.join('\n').toStdString();
  return r;
}

// A header field changed on the store, past every routine of the program.
void behind(TData& data, const char* key, const QString& cislo, const char* field, double value) {
  db::Table t(data.database(), QString::fromLatin1(key));
  ASSERT_TRUE(t.open());
  t.setIndex(QStringLiteral("DO1"));
  ASSERT_TRUE(t.findKey({cislo})) << cislo.toStdString();
  t.edit();
  t[QString::fromLatin1(field)] = value;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
}

using DeliveryCheck = SklFixture;

TEST_F(DeliveryCheck, ADeliveryOfTheWindowAgreesWithItsLines) {
  QString cislo;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      newLine<TDodavPolEdit>(karta, QStringLiteral("01"), QStringLiteral("4"));
      cislo = d.LabelCislo->text();
      newLine<TDodavPolEdit>(karta, QStringLiteral("02"), QStringLiteral("6"));
      correct<TDodavPolEdit>(QStringLiteral("5"));
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_FALSE(cislo.isEmpty());
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("Ppd0001")), QStringList());
  const double pca = stored("PPD", cislo)["HLA_PCA"].toDouble();
  behind(data, "PPD", cislo, "HLA_PCA", pca + 1);
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("Ppd0001")),
            QStringList{QStringLiteral("Ppd0001 [%1] HLA_PCA: uloženo %2, spočteno %3 (Dep0001)")
                            .arg(cislo)
                            .arg(pca + 1)
                            .arg(pca)});
}

using InvoiceCheck = FakOdproFixture;

TEST_F(InvoiceCheck, ASaleInvoiceOfTheWindowAgreesWithItsLines) {
  QString cislo;
  overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
    next<TDokladFakOdpro>([&](TDokladFakOdpro& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("0000001"));
      typeInto(d.DBEditLumeta2, QStringLiteral("001"));
      for (const char* karta : {"000123", "000200"}) {
        next<TFakOdproPolozkaForm>([karta](TFakOdproPolozkaForm& e) {
          typeInto(e.DBEditLumeta1, QString::fromLatin1(karta));
          typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
          click(e.Button1);
        });
        press(Qt::Key_F2);
      }
      cislo = d.LabelCislo->text();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  ASSERT_FALSE(cislo.isEmpty());
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("FAO0001")), QStringList());
  const Values h = stored("FAO", cislo);
  ASSERT_GT(h["HLA_Z05"].toDouble(), 0);  // both rates are in it
  ASSERT_GT(h["HLA_Z22"].toDouble(), 0);
  behind(data, "FAO", cislo, "HLA_D05", 0);
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("FAO0001")),
            QStringList{QStringLiteral("FAO0001 [%1] HLA_D05: uloženo 0, spočteno %2 (Dep0001)")
                            .arg(cislo)
                            .arg(h["HLA_D05"].toDouble())});
}

using CreditNoteCheck = DobropisFixture;

TEST_F(CreditNoteCheck, ACreditNoteOfTheWindowAgreesWithItsLines) {
  const int vysledek = novyDobropis([&](TDokladDobropis& d) {
    zakaznik(d);
    typeInto(d.DBEditLumeta5, QStringLiteral("10"));
    novyRadek({"000123", "01", "3"});
    novyRadek({"000200", "01", "7"});
  });
  ASSERT_EQ(vysledek, int(ui::mrOk));
  const QString cislo = QStringLiteral("0000000012");
  ASSERT_FALSE(stored("DOB", cislo).isEmpty());
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("Dob0001")), QStringList());
  const double cuh = stored("DOB", cislo)["HLA_CUH"].toDouble();
  behind(data, "DOB", cislo, "HLA_CUH", cuh + 100);
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("Dob0001")),
            QStringList{QStringLiteral("Dob0001 [%1] HLA_CUH: uloženo %2, spočteno %3 (Den0001)")
                            .arg(cislo)
                            .arg(cuh + 100)
                            .arg(cuh)});
}

}  // namespace
