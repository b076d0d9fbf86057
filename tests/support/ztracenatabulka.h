#pragma once
// A table of the embedded store taken away under the running program, as a
// table file deleted or damaged beyond reading would be: a cursor opened on
// it afterwards cannot read it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QString>

#include "platform/db/database.h"

// key: the catalogue key ("FAO"); folder: the store's folder. The table's
// physical name, as the messages name it.
inline QString ZtratTabulku(db::Database& db, const QString& folder, const QString& key) {
  const QString jmeno = db.physicalName(key);
  sqlite3* raw = nullptr;
  const QByteArray cesta = QDir(folder).filePath(QStringLiteral("dravix.db")).toUtf8();
  EXPECT_EQ(sqlite3_open(cesta.constData(), &raw), SQLITE_OK);
  char* chyba = nullptr;
  const QByteArray sql = QStringLiteral("DROP TABLE \"%1\"").arg(jmeno).toUtf8();
  EXPECT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &chyba), SQLITE_OK)
      << (chyba ? chyba : "");
  sqlite3_free(chyba);
  sqlite3_close(raw);
  return jmeno;
}
