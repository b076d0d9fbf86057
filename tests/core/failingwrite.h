#pragma once
// A write to one table of the embedded store that the database refuses, as
// a table held by another station or a full disk would, for the life of
// the object.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QString>

class FailingWrite {
 public:
  FailingWrite(const QString& folder, const QString& table, const char* event) {
    const QByteArray path = QDir(folder).filePath(QStringLiteral("dravix.db")).toUtf8();
    EXPECT_EQ(sqlite3_open(path.constData(), &db_), SQLITE_OK);
    const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON \"%2\" "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(QString::fromLatin1(event), table)
                               .toUtf8();
    EXPECT_EQ(sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~FailingWrite() {
    sqlite3_exec(db_, "DROP TRIGGER IF EXISTS refuse_write", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  FailingWrite(const FailingWrite&) = delete;
  FailingWrite& operator=(const FailingWrite&) = delete;

 private:
  sqlite3* db_ = nullptr;
};
