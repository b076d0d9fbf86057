// The store in the standard tools: a plain SQLite connection (the library
// alone, none of the program's code) that loads the collation extension
// checks the demo store, reads its name indexes in the program's order and
// writes rows the program then reads in order.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/os/system.h"
#include "tests/support/demo.h"
#include "tools/installation.h"

#include "tools/kontrola.h"
#include "tests/support/embedded.h"

namespace {

class Shell {
 public:
  explicit Shell(const QString& path) {
    ok_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                          nullptr) == SQLITE_OK;
  }
  ~Shell() { sqlite3_close(db_); }
  bool ok() const { return ok_; }
  // ".load": false with SQLite's words in *err.
  bool load(QString* err) {
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* e = nullptr;
    const bool loaded = sqlite3_load_extension(db_, DRAVIX_CZ_MODULE, nullptr, &e) == SQLITE_OK;
    if (e) *err = QString::fromUtf8(e);
    sqlite3_free(e);
    return loaded;
  }
  // The first column of every row, or the error as the only row.
  QStringList rows(const char* sql) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      return {QStringLiteral("chyba: ") + QString::fromUtf8(sqlite3_errmsg(db_))};
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (rc != SQLITE_DONE) r = {QStringLiteral("chyba: ") + QString::fromUtf8(sqlite3_errmsg(db_))};
    sqlite3_finalize(st);
    return r;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

// The card names in the order of the program's name index.
QStringList programOrder(const QString& folder) {
  TData d;
  QStringList r;
  if (!d.database().open(embeddedStoreAsProgram(folder))) return {d.database().lastError()};
  db::Table t(d.database(), QStringLiteral("SOR"));
  if (!t.open()) return {t.lastError()};
  t.setIndex(QStringLiteral("NAC"));
  for (t.first(); !t.eof(); t.next()) r << t["SOR_NAC"].asString();
  return r;
}

TEST(CollationExtension, TheStandardLibraryChecksReadsAndWritesTheStoreInTheProgramsOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(Instalace(dir.path(), os::logonName(), true));
  const QString store = dir.filePath(QStringLiteral("0001"));
  QString err;
  const char* kIndexOrder
 = "SELECT SOR_NAC FROM Sor0001 INDEXED BY Sor0001_NAC ORDER BY SOR_NAC COLLATE CZ";
  {
    Shell shell(store + QStringLiteral("/dravix.db"));
    ASSERT_TRUE(shell.ok());
    // Without it the standard tool cannot check the store at all.
    EXPECT_EQ(shell.rows("PRAGMA integrity_check"),
              QStringList{QStringLiteral("chyba: no such collation sequence: CZ")});
    ASSERT_TRUE(shell.load(&err)) << err.toStdString();
    EXPECT_EQ(shell.rows("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
    const QStringList names = shell.rows(kIndexOrder);
    ASSERT_GT(names.size(), 1);
    EXPECT_EQ(names, programOrder(store));
    // Rows written through the extension land where the program's order
    // puts them: C before Č, CH after H, Ď with D, letter case aside.
    EXPECT_EQ(shell.rows("INSERT INTO Sor0001 (SOR_KAV, SOR_NAC) VALUES ('990001', 'Chata'), "
                         "('990002', 'čep'), ('990003', 'Cihla'), ('990004', 'HÁK'), "
                         "('990005', 'Ďábel'), ('990006', 'dub') RETURNING SOR_KAV")
                  .size(),
              6);
    EXPECT_EQ(shell.rows("PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
  }
  const QStringList order = programOrder(store);
  QStringList mine;
  for (const QString& n : order)
    if (QStringList{"Chata", "čep", "Cihla", "HÁK", "Ďábel", "dub"}.contains(n)) mine << n;
  EXPECT_EQ(mine, (QStringList{"Cihla", "čep", "Ďábel", "dub", "HÁK", "Chata"}));
  Shell again(store + QStringLiteral("/dravix.db"));
  ASSERT_TRUE(again.load(&err)) << err.toStdString();
  EXPECT_EQ(again.rows(kIndexOrder), order);
  // And the program's own check finds the store written by the shell sound.
  KontrolaVystup v;
  QStringList lines;
  v.radek = [&](const QString& s) { lines << s; };
  EXPECT_EQ(KontrolaSkladu(dir.path(), v).kodUkonceni(), 0) << lines.join('\n').toStdString();
}

}  // namespace
