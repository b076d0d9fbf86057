// The DBF reader on files written the way the delivery program leaves them,
// and on files whose header claims what they do not hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/dbf/dbftable.h"
#include "tests/support/dbfsoubor.h"

namespace {

TEST(DbfTable, ReadsFieldsAndRecordsOfADeliveryFile) {
  QTemporaryDir dir;
  const QString cesta = dir.filePath(QStringLiteral("Pod0000.dbf"));
  // The true after the second record's values marks it as deleted. The reader still counts that
  // record and returns its values; only isDeleted() tells it apart.
  ASSERT_TRUE(zapisDbf(cesta, polePodkladu(),
                       {{{"000123", "01", "4", "D1"}},
                        {{"000124", "2", "12", "D1"}, true},
                        {{"000125", "03", "-3", "ŽŠ 7"}}}));
  dbf::DbfTable t;
  ASSERT_TRUE(t.open(cesta)) << t.error().toStdString();
  EXPECT_EQ(t.fieldNames(), (QStringList{"POD_KAV", "POD_IND", "POD_KSD", "POD_PCD"}));
  // The lookup ignores case and positions count from 0, so POD_KSD is 2; an unknown name gives -1.
  EXPECT_EQ(t.fieldIndex(QStringLiteral("pod_ksd")), 2);
  EXPECT_EQ(t.fieldIndex(QStringLiteral("POD_XXX")), -1);
  ASSERT_EQ(t.recordCount(), 3);
  struct Case {
    int rec;
    bool smazany;
    const char* kav;
    const char* ind;
    double ksd;
    const char* pcd;
  } cases[] = {{0, false, "000123", "01", 4, "D1"},
               {1, true, "000124", "2", 12, "D1"},
               {2, false, "000125", "03", -3, "ŽŠ 7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rec);
    ASSERT_TRUE(t.read(c.rec)) << t.error().toStdString();
    EXPECT_EQ(t.isDeleted(), c.smazany);
    EXPECT_EQ(t.asString(0), QString::fromUtf8(c.kav));
    EXPECT_EQ(t.asString(1), QString::fromUtf8(c.ind));
    EXPECT_DOUBLE_EQ(t.asFloat(2), c.ksd);
    EXPECT_EQ(t.asString(3), QString::fromUtf8(c.pcd));  // padding blanks removed
    // An index past the four fields gives an empty string, and the record stays readable.
    EXPECT_EQ(t.asString(9), QString());
  }
  // Outside the file: refused, nothing read.
  EXPECT_FALSE(t.read(3));
  // The failed read also drops the record read before it, so a caller that ignores the result
  // cannot take the values of record 2 for those of record 3.
  EXPECT_EQ(t.asString(0), QString());
  EXPECT_FALSE(t.read(-1));
}

TEST(DbfTable, MissingOrForeignFileIsRefusedWithItsReason) {
  QTemporaryDir dir;
  dbf::DbfTable t;
  EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("Pod0000.dbf"))));
  EXPECT_TRUE(t.error().contains(QStringLiteral("Pod0000.dbf")));
  QFile f(dir.filePath(QStringLiteral("jiny.dbf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // These 20 bytes are fewer than the 32 of a DBF file's fixed header, so no field or record can
  // be read from them.
  f.write("toto neni soubor DBF");
  f.close();
  EXPECT_FALSE(t.open(f.fileName()));
  EXPECT_FALSE(t.isOpen());
  EXPECT_FALSE(t.error().isEmpty());
  EXPECT_EQ(t.recordCount(), 0);
}

// Two records of 25 bytes after a header of 161: every count of the header
// is held against the file before a record is read.
TEST(DbfTable, AHeaderClaimingMoreThanTheFileHoldsIsRefused) {
  const QString pred = QStringLiteral("Soubor %1 není čitelný soubor DBF: ");
  // Each case damages a sound file of 212 bytes: a header of 161 (32 fixed, four field descriptors
  // of 32, one terminator), two records of 25 and the end mark. prepisDbf overwrites a header
  // number, given its offset, the new value and its width in bytes: offset 4 is the record count,
  // 8 the header length, 10 the record length. zkratDbf cuts bytes off the end, so 1 + 5 takes the
  // mark and 5 bytes of the second record.
  struct Case {
    const char* jak;
    std::function<bool(const QString&)> poskod;
    // The end of the expected message. The 51 bytes after the header hold two whole records of 25
    // but none of 60000. The count is told unsigned: 0xffffffff has to appear as 4294967295, not
    // as -1.
    const char* proc;  // empty: read, with pocet records
    int pocet = 0;
  } cases[] = {
      {"2^31 - 1 records", [](const QString& c) { return prepisDbf(c, 4, 0x7fffffffu, 4); },
       "hlavička udává 2147483647 záznamů po 25 bajtech, soubor jich obsahuje celých jen 2"},
      {"2^32 - 1 records", [](const QString& c) { return prepisDbf(c, 4, 0xffffffffu, 4); },
       "hlavička udává 4294967295 záznamů po 25 bajtech, soubor jich obsahuje celých jen 2"},
      {"a million records", [](const QString& c) { return prepisDbf(c, 4, 1000000, 4); },
       "hlavička udává 1000000 záznamů po 25 bajtech, soubor jich obsahuje celých jen 2"},
      {"a record beyond the file", [](const QString& c) { return prepisDbf(c, 10, 60000, 2); },
       "hlavička udává 2 záznamů po 60000 bajtech, soubor jich obsahuje celých jen 0"},
      {"a record shorter than its fields", [](const QString& c) { return prepisDbf(c, 10, 20, 2); },
       "pole záznamu mají 25 bajtů, hlavička udává délku záznamu 20 bajtů"},
      {"a header beyond the file", [](const QString& c) { return prepisDbf(c, 8, 65000, 2); },
       "hlavička udává svou délku 65000 bajtů, soubor má 212 bajtů"},
      {"the last record cut", [](const QString& c) { return zkratDbf(c, 1 + 5); },
       "hlavička udává 2 záznamů po 25 bajtech, soubor jich obsahuje celých jen 1"},
      {"fewer records than present", [](const QString& c) { return prepisDbf(c, 4, 1, 4); }, "",
       1},
      {"no end-of-file mark", [](const QString& c) { return zkratDbf(c, 1); }, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    // A new folder and file for each case, so that one case's damage does not reach the next.
    QTemporaryDir dir;
    const QString cesta = dir.filePath(QStringLiteral("Pod0000.dbf"));
    ASSERT_TRUE(zapisDbf(cesta, polePodkladu(),
                         {{{"000123", "01", "4", "D1"}}, {{"000124", "02", "5", "D1"}}}));
    ASSERT_TRUE(c.poskod(cesta));
    dbf::DbfTable t;
    if (*c.proc) {
      EXPECT_FALSE(t.open(cesta));
      EXPECT_EQ(t.error(), pred.arg(cesta) + QString::fromUtf8(c.proc));
      EXPECT_FALSE(t.isOpen());
      EXPECT_EQ(t.recordCount(), 0);
      EXPECT_FALSE(t.read(0));
      continue;
    }
    ASSERT_TRUE(t.open(cesta)) << t.error().toStdString();
    ASSERT_EQ(t.recordCount(), c.pocet);
    for (int r = 0; r < c.pocet; ++r) {
      ASSERT_TRUE(t.read(r)) << t.error().toStdString();
      EXPECT_EQ(t.asString(0), r == 0 ? QStringLiteral("000123") : QStringLiteral("000124"));
      EXPECT_DOUBLE_EQ(t.asFloat(2), r == 0 ? 4 : 5);
    }
    // The header's count is the limit even where the file holds more: with the count lowered to 1,
    // the second record is still there but is refused.
    EXPECT_FALSE(t.read(c.pocet));
  }
}

// Records of two bytes in a (sparse) file of more than 4 GB: the file holds
// every record its header counts, more than a record number reaches.
TEST(DbfTable, MoreRecordsThanARecordNumberReachesAreRefused) {
  QTemporaryDir dir;
  const QString cesta = dir.filePath(QStringLiteral("Pod0000.dbf"));
  ASSERT_TRUE(zapisDbf(cesta, {{"POD_X", 'C', 1}}, {}));
  // 2147483648, one more than the largest int, which is the type of a record number.
  const quint32 zaznamu = 0x80000000u;
  ASSERT_TRUE(prepisDbf(cesta, 4, zaznamu, 4));
  {
    // The size is the fixed header, one field descriptor, the terminator and two bytes a record
    // (deletion mark and one character), 4294967361 in all. In a shorter file the count would
    // already be wrong for the size, and the limit on record numbers would not be what is tested.
    // Without the cast to qint64 the product would wrap to 0 in 32 bits.
    QFile f(cesta);
    if (!f.resize(32 + 32 + 1 + 2 * qint64(zaznamu))) GTEST_SKIP() << "no sparse file of 4 GB here";
  }
  dbf::DbfTable t;
  EXPECT_FALSE(t.open(cesta));
  EXPECT_EQ(t.error(), QStringLiteral("Soubor %1 není čitelný soubor DBF: hlavička udává 2147483648 "
                                      "záznamů, číst lze nejvýše 2147483647")
                           .arg(cesta));
  EXPECT_EQ(t.recordCount(), 0);
}

// A file cut after it was opened (the delivery program writing it anew):
// the record that is no longer whole is a failure with its reason.
TEST(DbfTable, ARecordThatCannotBeReadIsAFailureWithItsReason) {
  QTemporaryDir dir;
  const QString cesta = dir.filePath(QStringLiteral("Pod0000.dbf"));
  ASSERT_TRUE(zapisDbf(cesta, polePodkladu(),
                       {{{"000123", "01", "4", "D1"}}, {{"000124", "02", "5", "D1"}}}));
  dbf::DbfTable t;
  ASSERT_TRUE(t.open(cesta)) << t.error().toStdString();
  // Takes the end mark and 10 bytes of the second record, leaving 15 of its 25. The table is
  // already open, so the checks made on opening cannot catch this; read() has to.
  ASSERT_TRUE(zkratDbf(cesta, 1 + 10));
  EXPECT_TRUE(t.read(0));
  EXPECT_FALSE(t.read(1));
  // The message counts records from 1, so read(1) is reported as record 2.
  EXPECT_EQ(t.error(), QStringLiteral("Soubor %1 nelze přečíst: záznam 2 není celý (soubor se "
                                      "mezitím změnil)")
                           .arg(cesta));
  // The first record, read successfully just before, is no longer offered after the failure.
  EXPECT_EQ(t.asString(0), QString());
}

}  // namespace
