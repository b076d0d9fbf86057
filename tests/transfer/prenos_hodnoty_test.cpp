// The value forms of the transfer files as the reader takes them: plain
// numbers with a comma or a point (an exponent only in the form the files
// write the smallest numbers in), an empty number as 0, dates of one form
// only, and the day zero that stands for a date without a value.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>

#include "transfer/prenos_format.h"

namespace {

TEST(Hodnoty, NumbersTakeACommaOrAPointAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12,5", true, 12.5},   {"12.5", true, 12.5},   {"", true, 0},      {"  7 ", true, 7},
      {"-3", true, -3},       {"+4,25", true, 4.25},  {"1E-6", true, 1e-6}, {"1,5E3", false, 0},
      {",5", true, 0.5},      {"1,2,3", false, 0},    {"12 5", false, 0}, {"abc", false, 0},
      {"1 234,5", false, 0},  {"-", false, 0},        {"1E", false, 0},   {"inf", false, 0},
      // An exponent only as the files write it: a magnitude below 0,00001.
      {"1e5", false, 0},      {"1E5", false, 0},      {"1E-3", false, 0}, {"0E-7", false, 0},
      {"-1,5E-6", true, -1.5e-6}, {"9,9E-6", true, 9.9e-6}, {"1E-5", false, 0},
      {"NaN", false, 0},      {"-inf", false, 0},     {"Infinity", false, 0}, {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -1;
    EXPECT_EQ(prenos::CtiCislo(QString::fromLatin1(c.text), &v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

TEST(Hodnoty, WholeNumbersAndDates) {
  qint64 n = -1;
  EXPECT_TRUE(prenos::CtiCele(QString(), &n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(prenos::CtiCele(QStringLiteral("-12"), &n));
  EXPECT_EQ(n, -12);
  EXPECT_FALSE(prenos::CtiCele(QStringLiteral("2,5"), &n));
  struct Case {
    const char* text;
    bool ok;
    QDate date;
  } cases[] = {
      {"03.04.2026", true, QDate(2026, 4, 3)}, {"3.4.2026", true, QDate(2026, 4, 3)},
      {"30.12.1899", true, QDate()},           {"", true, QDate()},
      {"2026-04-03", false, QDate()},          {"31.02.2026", false, QDate()},
      {"03.04.26", false, QDate()},            {"03.04.2026 10:00", false, QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QDate d(2000, 1, 1);
    EXPECT_EQ(prenos::CtiDatum(QString::fromLatin1(c.text), &d), c.ok);
    if (c.ok) {
      EXPECT_EQ(d, c.date);
    }
  }
  // Written back: the day zero for no date in the date form, empty in the short form.
  EXPECT_EQ(prenos::Datum(QDate()), QStringLiteral("30.12.1899"));
  EXPECT_EQ(prenos::KratkeDatum(QDate()), QString());
}

// The bounds of what a number of a file may be, at their edges.
TEST(Hodnoty, NumbersMustFitTheirFields) {
  using prenos::Mez;
  struct Case {
    const char* text;
    Mez mez;
    bool ok;
  } cases[] = {
      {"99999999,999", Mez::Kusy, true},   {"-99999999,999", Mez::Kusy, true},
      {"100000000", Mez::Kusy, false},
      {"100000000000000000000000000000", Mez::Kusy, false},
      {"-100000000000000000000000000000", Mez::Kusy, false},
      // The pieces a line moves: from 0 up.
      {"0", Mez::KusyPohybu, true},        {"-0", Mez::KusyPohybu, true},
      {"99999999,999", Mez::KusyPohybu, true}, {"100000000", Mez::KusyPohybu, false},
      {"-5", Mez::KusyPohybu, false},      {"-0,4", Mez::KusyPohybu, false},
      {"999999999,99", Mez::Castka, true}, {"1000000000", Mez::Castka, false},
      {"0", Mez::Procenta, true},          {"100", Mez::Procenta, true},
      {"100,5", Mez::Procenta, false},     {"-1", Mez::Procenta, false},
      {"32767", Mez::Male, true},          {"-32768", Mez::Male, true},
      {"32768", Mez::Male, false},         {"2,5", Mez::Male, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -1;
    QString proc;
    EXPECT_EQ(prenos::CtiCislo(QString::fromLatin1(c.text), c.mez, &v, &proc), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(proc.startsWith(QString::fromUtf8("se nevejde do pole: "))) << proc.toStdString();
    }
  }
  // Not a number at all, or not a plain one; the reason says which.
  const QString neniCislo = QString::fromUtf8("není číslo");
  const QString exponent =
      QString::fromUtf8("není prosté číslo (exponent jen u čísel menších než 0,00001)");
  const struct {
    const char* text;
    const QString& proc;
  } spatne[] = {{"x", neniCislo},      {"NaN", neniCislo},  {"inf", neniCislo},
                {"1e309", exponent},   {"1e308", exponent}, {"-1e308", exponent},
                {"1e5", exponent},     {"2E1", exponent}};
  for (const auto& c : spatne) {
    SCOPED_TRACE(c.text);
    QString proc;
    double v = 7;
    EXPECT_FALSE(prenos::CtiCislo(QString::fromLatin1(c.text), Mez::Kusy, &v, &proc));
    EXPECT_EQ(proc, c.proc);
    EXPECT_EQ(v, 0);
  }
  // Keys: trailing blanks do not count, any other character does.
  EXPECT_TRUE(prenos::KlicSeVejde(QStringLiteral("123456"), prenos::Klic::Karta));
  EXPECT_TRUE(prenos::KlicSeVejde(QStringLiteral("123456  "), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral("1234567"), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral(" 123456"), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral("00000019"), prenos::Klic::Odberatel));
}

}  // namespace
