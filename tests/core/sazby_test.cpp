// The labels of the configured VAT rates: printed texts and the titles of
// the VAT columns of the lists.
#include <gtest/gtest.h>

#include "core/tdata.h"
#include "core/titulky.h"

namespace {

TEST(SazbyDph, LabelsNameTheConfiguredRateOfTheirGroup) {
  TData data;
  data.SazbaDphZakladni = 21;
  data.SazbaDphSnizena = 12;
  data.SazbaDphNulova = 0;
  data.SazbaDphZakladniStara = 22;
  data.SazbaDphSnizenaStara = 5;
  using S = TData::SkupinaDph;
  EXPECT_EQ(data.PopisSazby(QStringLiteral("sazba "), S::Zakladni), QStringLiteral("sazba 21%"));
  EXPECT_EQ(data.PopisSazby(QString::fromUtf8("Daň "), S::Snizena), QString::fromUtf8("Daň 12%"));
  EXPECT_EQ(data.PopisSazby(QString::fromUtf8("Zák "), S::Nulova), QString::fromUtf8("Zák 0%"));
  EXPECT_EQ(data.PopisSazby(QStringLiteral("sazba "), S::Zakladni, true), QStringLiteral("sazba 22%"));
  EXPECT_TRUE(TData::PredchoziSazby(QDate(2004, 4, 30)));
  EXPECT_FALSE(TData::PredchoziSazby(QDate(2004, 5, 1)));

  // Titles of the VAT columns of the lists follow the same rates; any other
  // title stays as it is.
  struct Case {
    const char* pole;
    const char* titulek;
    const char* ocekavano;
  } cases[] = {
      {"HLA_D22", "Daň 19%", "Daň 21%"},       {"HLA_Z22", "Základ 19%", "Základ 21%"},
      {"HLA_Z22", "Základ 22", "Základ 21%"},  {"HLA_Z05", "Zákl. 5%", "Zákl. 12%"},
      {"HLA_D05", "Daň 5%", "Daň 12%"},        {"HLA_Z00", "Základ 0%", "Základ 0%"},
      {"HLA_D22", "", ""},                     {"HLA_DAN", "Daň 19%", "Daň 19%"},
      {"HLA_NAC", "Název", "Název"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TitulekSazby(QString::fromLatin1(c.pole), QString::fromUtf8(c.titulek)),
              QString::fromUtf8(c.ocekavano))
        << c.pole << " " << c.titulek;
  // The lists' own titles of unlabelled fields too.
  EXPECT_EQ(TitulekPole(QStringLiteral("HLA_D22")), QString::fromUtf8("Daň 21%"));
}

}  // namespace
