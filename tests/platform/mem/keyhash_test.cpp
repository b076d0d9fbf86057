#include "platform/mem/keyhash.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QString>

namespace {

// Equal keys hash alike however their bytes are held; the keys the maps
// hold (codes and numbers that differ in their last characters) spread
// over the low bits that pick a bucket.
TEST(KeyHash, EqualKeysAlikeAndCloseKeysSpread) {
  const struct {
    const char* what;
    QByteArray key;
  } cases[] = {
      {"empty", ""},     {"one byte", "L"},          {"a card", "100001"},
      {"seven", "1234567"}, {"eight", "L0000001"},   {"a document", "L000000417"},
      {"sixteen", "0123456789abcdef"}, {"seventeen", "0123456789abcdefg"},
      {"Czech letters", QString::fromUtf8("Žluťoučký kůň").toUtf8()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray copy(c.key.constData(), c.key.size());  // bytes held elsewhere
    for (size_t seed : {size_t(0), size_t(12345)}) {
      EXPECT_EQ(qHash(mem::viewKey(c.key), seed), qHash(mem::BytesKey{copy}, seed));
      const QString text = QString::fromUtf8(c.key), other = QString::fromUtf8(copy);
      EXPECT_EQ(qHash(mem::TextViewKey{text}, seed), qHash(mem::TextViewKey{other}, seed));
      EXPECT_EQ(qHash(mem::TextKey{text}, seed), qHash(mem::TextViewKey{other}, seed));
    }
    // A key one byte longer or with its last byte changed hashes apart.
    if (!c.key.isEmpty()) {
      QByteArray changed = c.key;
      changed.back() = char(changed.back() ^ 1);
      EXPECT_NE(qHash(mem::BytesKey{changed}), qHash(mem::BytesKey{c.key}));
    }
    EXPECT_NE(qHash(mem::BytesKey{c.key + '\0'}), qHash(mem::BytesKey{c.key}));
  }
  QSet<size_t> all, low;
  for (int i = 0; i < 10000; ++i) {
    const QByteArray number = "L" + QByteArray::number(100000000 + i);
    const size_t h = qHash(mem::viewKey(number), 7);
    all.insert(h);
    low.insert(h & 1023);
  }
  EXPECT_EQ(all.size(), 10000);
  EXPECT_GT(low.size(), 1000);  // of 1024 buckets; about 1024 * (1 - e^-9.8) expected
}

// A map of owned keys is searched by views of other bytes.
TEST(KeyHash, MapsFoundByViews) {
  QHash<mem::BytesKey, int> byBytes;
  QHash<mem::TextViewKey, int> byText;
  QHash<mem::TextKey, int> byOwnText;
  const QStringList texts = {QStringLiteral("V000000001"), QStringLiteral("L000000001"),
                             QString(), QString::fromUtf8("Čerpadlo")};
  for (int i = 0; i < texts.size(); ++i) {
    byBytes.insert({texts[i].toUtf8()}, i);
    byText.insert({texts[i]}, i);
    byOwnText.insert({QString(texts[i].constData(), texts[i].size())}, i);
  }
  for (int i = 0; i < texts.size(); ++i) {
    const QByteArray bytes = texts[i].toUtf8();
    const QString text = QString::fromUtf8(bytes);
    EXPECT_EQ(byBytes.value(mem::viewKey(bytes), -1), i);
    EXPECT_EQ(byText.value({text}, -1), i);
    EXPECT_EQ(byOwnText.value({text}, -1), i);
  }
  EXPECT_EQ(byBytes.value(mem::viewKey("L00000000"), -1), -1);
  EXPECT_EQ(byText.value({QStringLiteral("l000000001")}, -1), -1);
  EXPECT_EQ(byOwnText.value({QStringLiteral("L000000001 ")}, -1), -1);
}

}  // namespace
