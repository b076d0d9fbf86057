/*
 * Checks the conversion between QString and Windows-1250 bytes, the test for valid UTF-8 and the
 * functions that pad codes on the left. The conversion tests go both ways, so an error in one
 * direction shows up when the text comes back.
 */
#include "platform/text/cp1250.h"

#include <gtest/gtest.h>

#include "platform/text/fill.h"

namespace {

TEST(Cp1250, CzechLettersRoundTrip) {
  const QString czech = QStringLiteral("ěščřžýáíéůúňťďĚŠČŘŽÝÁÍÉŮÚŇŤĎ");
  const QByteArray bytes = text::toCp1250(czech);
  ASSERT_EQ(bytes.size(), czech.size());  // one byte per letter
  EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xEC);  // ě
  EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0x9A);  // š
  // The 14 small letters come first, so index 15 is the second capital, Š.
  EXPECT_EQ(static_cast<unsigned char>(bytes.at(15)), 0x8A);  // Š
  EXPECT_EQ(text::fromCp1250(bytes), czech);
}

TEST(Cp1250, CharactersOutsideBecomeQuestionMarks) {
  // The literal is split because the hex escape would otherwise take the b as another digit.
  EXPECT_EQ(text::toCp1250(QStringLiteral("a€b")), QByteArray("a\x80" "b"));
  EXPECT_EQ(text::toCp1250(QStringLiteral("x中y")), QByteArray("x?y"));
  // A character outside the 16-bit range is two QChars, yet it gives a single question mark.
  EXPECT_EQ(text::toCp1250(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
  EXPECT_EQ(text::toCp1250(QString()), QByteArray());
}

// Every character of the code page comes back as its own byte, alone, in a
// text of all of them, and beside a character the code page lacks.
TEST(Cp1250, EveryCharacterOfTheCodePageKeepsItsByte) {
  QByteArray all;
  for (int b = 0x20; b <= 0xff; ++b) all += char(b);
  const QString text = text::fromCp1250(all);
  for (QChar ch : text) {
    const QByteArray one = text::toCp1250(QString(ch));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(text::fromCp1250(one), QString(ch)) << int(ch.unicode());
  }
  const QByteArray back = text::toCp1250(text);
  const QByteArray beside = text::toCp1250(text + QStringLiteral("中"));
  // Converting in two parts has to give the same bytes as converting at once.
  EXPECT_EQ(back, text::toCp1250(text.left(10)) + text::toCp1250(text.mid(10)));
  EXPECT_EQ(beside, back + "?");
  EXPECT_EQ(text::fromCp1250(back), text);
}

TEST(Cp1250, Utf8Detection) {
  EXPECT_TRUE(text::isValidUtf8(QByteArray("plain")));
  EXPECT_TRUE(text::isValidUtf8(QStringLiteral("žluťoučký").toUtf8()));
  EXPECT_FALSE(text::isValidUtf8(text::toCp1250(QStringLiteral("žluťoučký"))));
  EXPECT_FALSE(text::isValidUtf8(QByteArray("\xC3")));  // cut sequence
}

TEST(Fill, LeftFill) {
  struct {
    QString in;
    int width;
    QString out;
  } cases[] = {
      {"12", 6, "000012"}, {"1234567", 6, "1234567"}, {"", 3, "000"}, {"123456", 6, "123456"},
  };
  // Filling does not cut: 1234567 stays whole at width 6.
  for (const auto& c : cases) EXPECT_EQ(text::FillLeft(c.in, c.width), c.out) << c.in.toStdString();
  EXPECT_EQ(text::fillLeft(45, 10), QStringLiteral("0000000045"));
  EXPECT_EQ(text::fillLeft(QStringLiteral("7"), 3, QLatin1Char(' ')), QStringLiteral("  7"));
  // Spaces around the code are dropped before filling, so they don't count towards the width.
  EXPECT_EQ(text::fillCode(QStringLiteral(" 1 "), 3), QStringLiteral("001"));
}

}  // namespace
