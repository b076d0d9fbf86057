// The DBF reader on files written the way the delivery program leaves them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/dbf/dbftable.h"
#include "tests/support/dbfsoubor.h"

namespace {

TEST(DbfTable, ReadsFieldsAndRecordsOfADeliveryFile) {
  QTemporaryDir dir;
  const QString cesta = dir.filePath(QStringLiteral("Pod0000.dbf"));
  ASSERT_TRUE(zapisDbf(cesta, polePodkladu(),
                       {{{"000123", "01", "4", "D1"}},
                        {{"000124", "2", "12", "D1"}, true},
                        {{"000125", "03", "-3", "ŽŠ 7"}}}));
  dbf::DbfTable t;
  ASSERT_TRUE(t.open(cesta)) << t.error().toStdString();
  EXPECT_EQ(t.fieldNames(), (QStringList{"POD_KAV", "POD_IND", "POD_KSD", "POD_PCD"}));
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
    EXPECT_EQ(t.isDeleted(c.rec), c.smazany);
    EXPECT_EQ(t.asString(c.rec, 0), QString::fromUtf8(c.kav));
    EXPECT_EQ(t.asString(c.rec, 1), QString::fromUtf8(c.ind));
    EXPECT_DOUBLE_EQ(t.asFloat(c.rec, 2), c.ksd);
    EXPECT_EQ(t.asString(c.rec, 3), QString::fromUtf8(c.pcd));  // padding blanks removed
  }
  // Outside the file: nothing, no crash.
  EXPECT_EQ(t.asString(3, 0), QString());
  EXPECT_EQ(t.asString(0, 9), QString());
}

TEST(DbfTable, MissingOrForeignFileIsRefusedWithItsReason) {
  QTemporaryDir dir;
  dbf::DbfTable t;
  EXPECT_FALSE(t.open(dir.filePath(QStringLiteral("Pod0000.dbf"))));
  EXPECT_TRUE(t.error().contains(QStringLiteral("Pod0000.dbf")));
  QFile f(dir.filePath(QStringLiteral("jiny.dbf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("toto neni soubor DBF");
  f.close();
  EXPECT_FALSE(t.open(f.fileName()));
  EXPECT_FALSE(t.isOpen());
  EXPECT_FALSE(t.error().isEmpty());
  EXPECT_EQ(t.recordCount(), 0);
}

}  // namespace
