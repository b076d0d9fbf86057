// The value forms of the transfer files as the reader takes them: numbers
// with a comma or a point, an empty number as 0, dates of one form only,
// and the day zero that stands for a date without a value.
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
      {"-3", true, -3},       {"+4,25", true, 4.25},  {"1E-6", true, 1e-6}, {"1,5E3", true, 1500},
      {",5", true, 0.5},      {"1,2,3", false, 0},    {"12 5", false, 0}, {"abc", false, 0},
      {"1 234,5", false, 0},  {"-", false, 0},        {"1E", false, 0},   {"inf", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -1;
    EXPECT_EQ(prenos::CtiCislo(QString::fromLatin1(c.text), &v), c.ok);
    if (c.ok) EXPECT_DOUBLE_EQ(v, c.value);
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
    if (c.ok) EXPECT_EQ(d, c.date);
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
      {"100000000", Mez::Kusy, false},     {"1e308", Mez::Kusy, false},
      {"-1e308", Mez::Kusy, false},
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
    if (!c.ok) EXPECT_TRUE(proc.startsWith(QString::fromUtf8("se nevejde do pole: "))) << proc.toStdString();
  }
  // Not a number at all; beyond a double, as infinite, neither.
  for (const char* text : {"x", "1e309"}) {
    QString proc;
    double v = 0;
    EXPECT_FALSE(prenos::CtiCislo(QString::fromLatin1(text), Mez::Kusy, &v, &proc));
    EXPECT_EQ(proc, QString::fromUtf8("není číslo"));
  }
  // Keys: trailing blanks do not count, any other character does.
  EXPECT_TRUE(prenos::KlicSeVejde(QStringLiteral("123456"), prenos::Klic::Karta));
  EXPECT_TRUE(prenos::KlicSeVejde(QStringLiteral("123456  "), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral("1234567"), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral(" 123456"), prenos::Klic::Karta));
  EXPECT_FALSE(prenos::KlicSeVejde(QStringLiteral("00000019"), prenos::Klic::Odberatel));
}

}  // namespace
