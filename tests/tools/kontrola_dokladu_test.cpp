// The store check and the windows agree on the totals of the documents
// they make: a delivery, a sale-from-rental invoice and a credit note made
// as a user makes them are told sound, and a total changed behind the
// program's back afterwards is named.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "tests/invoicing/dobropis_fixture.h"
#include "tests/invoicing/fakodpro_fixture.h"
#include "tests/stock/skl_fixture.h"
#include "tests/support/storefault.h"
#include "tests/support/ztracenatabulka.h"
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
void behind(TData& data, const char* key, const QString& cislo, const char* field,
            const QVariant& value) {
  db::Table t(data.database(), QString::fromLatin1(key));
  ASSERT_TRUE(t.open());
  t.setIndex(QStringLiteral("DO1"));
  ASSERT_TRUE(t.findKey({cislo})) << cislo.toStdString();
  t.edit();
  t[QString::fromLatin1(field)] = value;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
}

// The check finds the header of the document sound; its field changed
// behind the program from was to value is named with what is stored and
// what the journal counts.
void changeIsNamed(TData& data, TDataPujc& pujc, const char* key, const char* table,
                   const QString& cislo, const char* field, double was, double value,
                   const char* journal) {
  const QString lines = QString::fromLatin1(table);
  EXPECT_EQ(linesOf(data, pujc, lines), QStringList());
  behind(data, key, cislo, field, value);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(linesOf(data, pujc, lines),
            QStringList{QStringLiteral("%1 [%2] %3: uloženo %4, spočteno %5 (%6)")
                            .arg(lines, cislo, QString::fromLatin1(field))
                            .arg(value)
                            .arg(was)
                            .arg(QString::fromLatin1(journal))});
}

// The standard rates of the configuration changed after the document was
// posted (to rates none of its lines carries): the document names each rate
// of its lines that is no longer configured, and nothing else while its
// header agrees with its lines by those rates; a field changed behind the
// program is still named.
void rateChangeIsNamed(TData& data, TDataPujc& pujc, const char* key, const char* table,
                       const QString& cislo, const char* field, double was, const char* journal) {
  data.SazbaDphZakladni = 30;
  data.SazbaDphZakladniStara = 31;
  const QString lines = QString::fromLatin1(table);
  const QStringList rates = linesOf(data, pujc, lines);
  ASSERT_FALSE(rates.isEmpty());
  for (const QString& l : rates)
    EXPECT_TRUE(l.contains(QRegularExpression(
        QStringLiteral("^%1 \\[%2\\]: sazba (19|22) % není v nastavení \\(%3\\)$")
            .arg(lines, cislo, QString::fromLatin1(journal)))))
        << l.toStdString();
  behind(data, key, cislo, field, was + 1);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(linesOf(data, pujc, lines),
            rates + QStringList{QStringLiteral("%1 [%2] %3: uloženo %4, spočteno %5 (%6)")
                                    .arg(lines, cislo, QString::fromLatin1(field))
                                    .arg(was + 1)
                                    .arg(was)
                                    .arg(QString::fromLatin1(journal))});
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
  const double pca = stored("PPD", cislo)["HLA_PCA"].toDouble();
  changeIsNamed(data, *pujc, "PPD", "Ppd0001", cislo, "HLA_PCA", pca, pca + 1, "Dep0001");
}

using InvoiceCheck = FakOdproFixture;

TEST_F(InvoiceCheck, ASaleInvoiceOfTheWindowAgreesWithItsLines) {
  const QString cislo
 = slevovaFaktura({{"000123", "3"}, {"000200", "3"}});
  ASSERT_FALSE(cislo.isEmpty());
  const Values h = stored("FAO", cislo);
  ASSERT_GT(h["HLA_Z05"].toDouble(), 0);  // both rates are in it
  ASSERT_GT(h["HLA_Z22"].toDouble(), 0);
  changeIsNamed(data, *pujc, "FAO", "FAO0001", cislo, "HLA_D05", h["HLA_D05"].toDouble(), 0,
                "Dep0001");
}

TEST_F(InvoiceCheck, ARateNoLongerConfiguredIsNamedAndTheHeaderStillChecked) {
  const QString cislo = slevovaFaktura({{"000123", "3"}, {"000200", "3"}});
  ASSERT_FALSE(cislo.isEmpty());
  const Values h = stored("FAO", cislo);
  ASSERT_GT(h["HLA_Z22"].toDouble(), 0);
  rateChangeIsNamed(data, *pujc, "FAO", "FAO0001", cislo, "HLA_Z22", h["HLA_Z22"].toDouble(),
                    "Dep0001");
}

// A table the store lacks switches off only what needs it: the totals of
// the sale invoices are checked without the deliveries' table.
TEST_F(InvoiceCheck, WithoutTheDeliveriesTableTheInvoicesAreStillChecked) {
  const QString cislo = slevovaFaktura({{"000123", "3"}, {"000200", "3"}});
  ASSERT_FALSE(cislo.isEmpty());
  const double d05 = stored("FAO", cislo)["HLA_D05"].toDouble();
  behind(data, "FAO", cislo, "HLA_D05", d05 + 2);
  ZtratTabulku(data.database(), dir.path(), QStringLiteral("PPD"));
  QStringList lines;
  KontrolaVystup v;
  v.radek = [&](const QString& s) { lines << s; };
  EXPECT_TRUE(KontrolaDatabaze(data, *pujc, v).provedena);
  EXPECT_TRUE(lines.contains(QStringLiteral("Ppd0001: tabulka v databázi chybí")))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("FAO0001 [%1] HLA_D05: uloženo %2, spočteno %3 (Dep0001)")
                                 .arg(cislo)
                                 .arg(d05 + 2)
                                 .arg(d05)))
      << lines.join('\n').toStdString();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.last().contains(QStringLiteral("nezkontrolováno: ")));
  EXPECT_TRUE(lines.last().contains(QStringLiteral("součty dodávek (Ppd0001)")))
      << lines.last().toStdString();
  EXPECT_FALSE(lines.last().contains(QStringLiteral("faktur odprodeje")));
}

class CreditNoteCheck : public DobropisFixture {
 protected:
  // A credit note of two lines as a user writes it; its number.
  QString dobropis() {
    const int vysledek = novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      typeInto(d.DBEditLumeta5, QStringLiteral("10"));
      novyRadek({"000123", "01", "3"});
      novyRadek({"000200", "01", "7"});
    });
    EXPECT_EQ(vysledek, int(ui::mrOk));
    return vysledek == int(ui::mrOk) ? QStringLiteral("0000000012") : QString();
  }
};

TEST_F(CreditNoteCheck, ACreditNoteOfTheWindowAgreesWithItsLines) {
  const QString cislo = dobropis();
  ASSERT_FALSE(cislo.isEmpty());
  ASSERT_FALSE(stored("DOB", cislo).isEmpty());
  const double cuh = stored("DOB", cislo)["HLA_CUH"].toDouble();
  changeIsNamed(data, *pujc, "DOB", "Dob0001", cislo, "HLA_CUH", cuh, cuh + 100, "Den0001");
}

TEST_F(CreditNoteCheck, ARateNoLongerConfiguredIsNamedAndTheHeaderStillChecked) {
  const QString cislo = dobropis();
  ASSERT_FALSE(cislo.isEmpty());
  const Values h = stored("DOB", cislo);
  ASSERT_GT(h["HLA_Z22"].toDouble(), 0);
  rateChangeIsNamed(data, *pujc, "DOB", "Dob0001", cislo, "HLA_Z22", h["HLA_Z22"].toDouble(),
                    "Den0001");
}

// A document finished by rounding is sound as the program leaves it either
// way: finished (HLA_CUH its buckets rounded to whole crowns, halves to the
// even crown, HLA_FHV the difference) or not finished yet (HLA_CUH the
// running total of its postings, HLA_FHV empty or 0, as a window stopped
// after its lines leaves it: each line is stored with that running total).
// Any other total is named against the one it stands for.
struct Zaokrouhleny {
  const char* kusy;  // pieces at 178.50 with VAT each
  double celkem;     // the finished total
  double rozdil;     // its rounding difference
};
const Zaokrouhleny kZaokrouhlene[] = {{"1", 178, -0.5}, {"3", 536, 0.5}};

// A header field as the store holds it.
QVariant field(TData& data, const char* key, const QString& cislo, const char* name) {
  db::Table t(data.database(), QString::fromLatin1(key));
  EXPECT_TRUE(t.open());
  t.setIndex(QStringLiteral("DO1"));
  EXPECT_TRUE(t.findKey({cislo})) << cislo.toStdString();
  return t[QString::fromLatin1(name)].value();
}

// The finished document cislo agrees, and so does its header not finished
// (HLA_CUH prubezne, what was stored after its lines); each total changed
// behind the program is named.
void roundingIsHeld(TData& data, TDataPujc& pujc, const char* key, const char* table,
                    const QString& cislo, const Zaokrouhleny& z, double prubezne,
                    const char* journal) {
  const QString t = QString::fromLatin1(table), j = QString::fromLatin1(journal);
  auto line = [&](const char* pole, double ulozeno, double spocteno, const QString& zdroj) {
    return QStringLiteral("%1 [%2] %3: uloženo %4, spočteno %5 (%6)")
        .arg(t, cislo, QString::fromLatin1(pole))
        .arg(ulozeno)
        .arg(spocteno)
        .arg(zdroj);
  };
  const QString nedokonceny = j + QStringLiteral(", nedokončený doklad");
  EXPECT_DOUBLE_EQ(field(data, key, cislo, "HLA_CUH").toDouble(), z.celkem);
  EXPECT_DOUBLE_EQ(field(data, key, cislo, "HLA_FHV").toDouble(), z.rozdil);
  EXPECT_DOUBLE_EQ(prubezne, z.celkem - z.rozdil);
  struct Stav {
    const char* co;
    QVariant cuh, fhv;
    QStringList radky;
  };
  const Stav stavy[] = {
      {"finished", z.celkem, z.rozdil, {}},
      {"finished, its difference changed", z.celkem, -z.rozdil,
       {line("HLA_FHV", -z.rozdil, z.rozdil, j)}},
      {"finished, its difference taken away", z.celkem, QVariant(),
       {line("HLA_FHV", 0, z.rozdil, j)}},
      {"finished, its total changed by a crown", z.celkem + 1, z.rozdil,
       {line("HLA_CUH", z.celkem + 1, z.celkem, j)}},
      {"not finished, no difference", prubezne, QVariant(), {}},
      {"not finished, a difference of 0", prubezne, 0.0, {}},
      {"not finished, its total changed by a crown", prubezne + 1, QVariant(),
       {line("HLA_CUH", prubezne + 1, prubezne, nedokonceny)}},
      {"not finished, its total rounded the other way", prubezne + 2 * z.rozdil, 0.0,
       {line("HLA_CUH", prubezne + 2 * z.rozdil, prubezne, nedokonceny)}},
  };
  for (const Stav& s : stavy) {
    SCOPED_TRACE(s.co);
    behind(data, key, cislo, "HLA_CUH", s.cuh);
    behind(data, key, cislo, "HLA_FHV", s.fhv);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(linesOf(data, pujc, t).join('\n').toStdString(), s.radky.join('\n').toStdString());
  }
  // Finished again, for the next document of the test.
  behind(data, key, cislo, "HLA_CUH", z.celkem);
  behind(data, key, cislo, "HLA_FHV", z.rozdil);
}

// The same documents on both engines, made by their windows.
class RoundedInvoice : public dbtest::OnBothStores<FakOdproFixture> {};

TEST_P(RoundedInvoice, FinishedOrNotASaleInvoiceAgreesAndAChangedTotalIsNamed) {
  for (const Zaokrouhleny& z : kZaokrouhlene) {
    SCOPED_TRACE(z.kusy);
    double prubezne = -1;
    QString cislo;
    cislo = slevovaFaktura({{"000123", z.kusy, "25"}}, [&](TDokladFakOdpro& d) {
      prubezne = field(data, "FAO", d.LabelCislo->text(), "HLA_CUH").toDouble();
      EXPECT_TRUE(field(data, "FAO", d.LabelCislo->text(), "HLA_FHV").isNull());
      press(Qt::Key_Escape);
    });
    ASSERT_FALSE(cislo.isEmpty());
    roundingIsHeld(data, *pujc, "FAO", "FAO0001", cislo, z, prubezne, "Dep0001");
  }
}
INSTANTIATE_TEST_SUITE_P(Stores, RoundedInvoice, dbtest::StoreKinds(), dbtest::StoreKindName);

class RoundedCreditNote : public dbtest::OnBothStores<DobropisFixture> {};

TEST_P(RoundedCreditNote, FinishedOrNotACreditNoteAgreesAndAChangedTotalIsNamed) {
  int counter = 11;
  for (const Zaokrouhleny& z : kZaokrouhlene) {
    SCOPED_TRACE(z.kusy);
    const QString cislo = QStringLiteral("%1").arg(++counter, 10, 10, QLatin1Char('0'));
    double prubezne = -1;
    const int vysledek = novyDobropis([&](TDokladDobropis& d) {
      zakaznik(d);
      typeInto(d.DBEditLumeta5, QStringLiteral("25"));
      novyRadek({"000123", "01", z.kusy});
      prubezne = field(data, "DOB", cislo, "HLA_CUH").toDouble();
      EXPECT_TRUE(field(data, "DOB", cislo, "HLA_FHV").isNull());
    });
    ASSERT_EQ(vysledek, int(ui::mrOk));
    roundingIsHeld(data, *pujc, "DOB", "Dob0001", cislo, z, prubezne, "Den0001");
  }
}
INSTANTIATE_TEST_SUITE_P(Stores, RoundedCreditNote, dbtest::StoreKinds(), dbtest::StoreKindName);

// A journal value that is no finite number, written past the program, is
// named with its table and row; the totals of the document it belongs to
// cannot be computed, and every other document is still checked.
class NoNumberInvoice : public dbtest::OnBothStores<FakOdproFixture> {
 protected:
  // A statement on the store from a connection of its own, as its owner
  // (the clerk's role may not rewrite a journal's figures).
  void sql(const QString& embedded, const QString& server) {
    QString why;
    if (this->server())
      ASSERT_TRUE(dbtest::serverExec(store.ownerSpec(), store.ownerSpec().database, server)) << server.toStdString();
    else
      ASSERT_TRUE(dbtest::embeddedExec(QDir(dir.path()).filePath(QStringLiteral("dravix.db")),
                                       embedded, &why))
          << why.toStdString();
  }
};

TEST_P(NoNumberInvoice, TheValueIsNamedAndTheLaterInvoicesAreStillChecked) {
  const QString prvni = slevovaFaktura({{"000123", "1"}});
  const QString druha = slevovaFaktura({{"000200", "2"}});
  ASSERT_FALSE(prvni.isEmpty());
  ASSERT_FALSE(druha.isEmpty());
  EXPECT_EQ(linesOf(data, *pujc, QStringLiteral("FAO0001")), QStringList());
  qint64 rad = -1;
  {
    db::Table t(data.database(), QStringLiteral("DEP"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("DOK"));
    t.setRange({prvni}, {prvni});
    t.first();
    ASSERT_FALSE(t.eof());
    rad = t["DEN_RAD"].asLargeInt();
  }
  // The server keeps a NaN; the embedded engine makes a NaN empty, so an
  // infinite number stands for it there.
  sql(QStringLiteral("UPDATE Dep0001 SET DEN_HPC = 9e999 WHERE DEN_RAD = %1").arg(rad),
      QStringLiteral("UPDATE dep0001 SET den_hpc = 'NaN' WHERE den_rad = %1").arg(rad));
  const double cuh = stored("FAO", druha)["HLA_CUH"].toDouble();
  behind(data, "FAO", druha, "HLA_CUH", cuh + 100);

  QStringList lines, errors;
  KontrolaVystup v;
  v.radek = [&](const QString& s) { lines << s; };
  v.chyba = [&](const QString& s) { errors << s; };
  const KontrolaVysledek r = KontrolaDatabaze(data, *pujc, v);
  EXPECT_TRUE(r.provedena) << errors.join('\n').toStdString();
  EXPECT_EQ(r.kodUkonceni(), 1);
  const QString all = lines.join('\n');
  const QString hodnota = server() ? QStringLiteral("nan") : QStringLiteral("inf");
  for (const QString& want :
       {QStringLiteral("Dep0001 [%1/%2] DEN_HPC: hodnota není konečné číslo (%3)").arg(prvni).arg(rad).arg(hodnota),
        QStringLiteral("FAO0001 [%1]: součty nelze spočítat (Dep0001)").arg(prvni),
        QStringLiteral("FAO0001 [%1] HLA_CUH: uloženo %2, spočteno %3 (Dep0001)")
            .arg(druha)
            .arg(cuh + 100)
            .arg(cuh)})
    EXPECT_TRUE(lines.contains(want)) << want.toStdString() << "\n" << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("DOKLADOBSAH"), Qt::CaseInsensitive)) << all.toStdString();
  EXPECT_FALSE(lines.last().contains(QStringLiteral("nedokončeno"))) << lines.last().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Stores, NoNumberInvoice, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
