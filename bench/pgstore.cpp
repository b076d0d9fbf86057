// Copying the benchmark store to a server. The table layer makes the tables
// (so their layout is exactly the server engine's); the rows are read from
// the embedded store and go in by COPY, with the indexes dropped meanwhile
// and made again afterwards.

#include "bench/pgstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "bench/store.h"
#include "core/tables.h"
#include "platform/db/engine.h"
#include "platform/db/postgres_engine.h"

namespace bench {
namespace {

const char* const kMarker = "_dravix_bench_complete";
const char* const kPrefix = "dravix_bench_";

// COPY's text form of one stored value of a field of type t.
void field(std::string& out, sqlite3_stmt* st, int i, db::FieldType t) {
  const int type = sqlite3_column_type(st, i);
  if (type == SQLITE_NULL) {
    // Text is never null on the server.
    if (t != db::FieldType::Text) out += "\\N";
    return;
  }
  char b[48];
  switch (t) {
    case db::FieldType::Float:
      std::snprintf(b, sizeof b, "%.17g", sqlite3_column_double(st, i));
      out += b;
      return;
    case db::FieldType::Boolean: out += sqlite3_column_int(st, i) ? "t" : "f"; return;
    case db::FieldType::Date:
      out += QDate::fromJulianDay(sqlite3_column_int64(st, i)).toString(Qt::ISODate).toStdString();
      return;
    case db::FieldType::Time:
      out += QTime::fromMSecsSinceStartOfDay(sqlite3_column_int(st, i))
                 .toString(QStringLiteral("HH:mm:ss.zzz"))
                 .toStdString();
      return;
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
      out += std::to_string(sqlite3_column_int64(st, i));
      return;
    case db::FieldType::Blob: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
      out += "\\\\x";
      for (int k = 0; k < sqlite3_column_bytes(st, i); ++k) {
        std::snprintf(b, sizeof b, "%02x", p[k]);
        out += b;
      }
      return;
    }
    default: break;
  }
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  const int n = sqlite3_column_bytes(st, i);
  for (int k = 0; k < n; ++k) {
    switch (p[k]) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += p[k];
    }
  }
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void copyTable(RawDb& from, PgRaw& to, const db::TableDef& def) {
  const std::string table = def.physicalName(QStringLiteral("0001")).toStdString();
  const std::string pgTable = lower(table);
  // Types of the stored columns: the identity first where it is not a field.
  std::vector<db::FieldType> types;
  if (def.autoIncField() < 0) types.push_back(db::FieldType::Integer);
  for (int fi : db::storedFields(def)) types.push_back(def.fields[size_t(fi)].type);
  std::vector<Column> cols = from.columns(table);
  if (cols.size() != types.size()) throw std::runtime_error(table + ": columns differ from the declaration");

  // Secondary indexes go for the copy (the identity's stays).
  auto indexes = to.rows(
      "SELECT indexname, indexdef FROM pg_catalog.pg_indexes WHERE schemaname = current_schema() "
      "AND tablename = ?1 AND indexname NOT IN (SELECT conname FROM pg_catalog.pg_constraint "
      "WHERE contype = 'p')",
      {pgTable});
  for (const auto& ix : indexes) to.exec("DROP INDEX " + quote(ix[0]));

  std::string names;
  for (const auto& c : cols) names += (names.empty() ? "" : ", ") + quote(c.name);
  to.copyBegin("COPY " + quote(table) + " (" + names + ") FROM STDIN");
  sqlite3_stmt* st = from.prepare("SELECT " + names + " FROM " + quote(table));
  std::string buf;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) buf += '\t';
      field(buf, st, int(i), types[i]);
    }
    buf += '\n';
    if (buf.size() > (1 << 20)) {
      to.copyPut(buf);
      buf.clear();
    }
  }
  sqlite3_reset(st);
  if (!buf.empty()) to.copyPut(buf);
  to.copyEnd();

  for (const auto& ix : indexes) to.exec(ix[1]);
  // New rows of the layer continue after the copied identities.
  const int ai = def.autoIncField();
  const std::string id = ai >= 0 ? lower(def.fields[size_t(ai)].name.toStdString()) : "_rid";
  to.rows("SELECT setval(pg_get_serial_sequence(?1, ?2), (SELECT COALESCE(MAX(" + quote(id) +
              "), 0) + 1 FROM " + quote(table) + "), false)",
          {quote(pgTable), id});
  // VACUUM as well: the visibility map lets counts and key reads skip the rows.
  to.exec("VACUUM (ANALYZE) " + quote(table));
}

}  // namespace

db::ConnectionSpec prepareServerStore(const db::ConnectionSpec& server, const QString& sqliteFolder,
                                      const std::function<void(const QString&)>& log,
                                      bool* generated) {
  if (generated) *generated = false;
  db::ConnectionSpec spec = server;
  spec.kind = db::ConnectionSpec::Kind::Server;
  // The embedded store's folder name is its version and key.
  spec.database = QString::fromLatin1(kPrefix) +
                  QDir(sqliteFolder).dirName().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
  QString err;
  bool exists = false;
  if (!db::serverStoreExists(spec, exists, &err)) throw std::runtime_error(err.toStdString());
  if (exists) {
    PgRaw pg(spec);
    if (!pg.rows(std::string("SELECT 1 FROM pg_catalog.pg_class WHERE relname = '") + kMarker + "'")
             .empty())
      return spec;
  }

  // Stale versions and a half-made store go.
  {
    db::ConnectionSpec m = spec;
    m.database = QStringLiteral("postgres");
    PgRaw maint(m);
    for (const auto& r : maint.rows("SELECT datname FROM pg_catalog.pg_database WHERE "
                                    "left(datname, length(?1)) = ?1",
                                    {kPrefix})) {
      db::ConnectionSpec old = spec;
      old.database = QString::fromStdString(r[0]);
      if (old.database != spec.database && !db::dropServerStore(old, &err))
        throw std::runtime_error(err.toStdString());
    }
  }
  if (exists && !db::dropServerStore(spec, &err)) throw std::runtime_error(err.toStdString());
  log(QStringLiteral("Copying the store to the server database %1 ...").arg(spec.database));
  QElapsedTimer t;
  t.start();
  if (!db::createServerStore(spec, &err)) throw std::runtime_error(err.toStdString());
  {
    db::Database d;
    if (!openStore(d, spec, &err)) throw std::runtime_error(err.toStdString());
  }
  RawDb from;
  from.open(storeFile(sqliteFolder));
  PgRaw to(spec);
  const auto defs = CoreTables();
  for (const char* key : filledTables())
    for (const auto& def : defs)
      if (def.key == QLatin1String(key)) {
        copyTable(from, to, def);
        log(QStringLiteral("  %1: %2 rows").arg(def.physicalName(QStringLiteral("0001")))
                .arg(to.scalar("SELECT COUNT(*) FROM " +
                               quote(def.physicalName(QStringLiteral("0001")).toStdString()))));
      }
  // Once more when every table is in: a VACUUM that ran while the server
  // still analysed another table left part of its table's pages unmarked in
  // the visibility map (counts and index-only reads then visit the rows).
  for (const char* key : filledTables())
    for (const auto& def : defs)
      if (def.key == QLatin1String(key))
        to.exec("VACUUM " + quote(lower(def.physicalName(QStringLiteral("0001")).toStdString())));
  to.exec(std::string("CREATE TABLE ") + quote(kMarker) + " (\"made\" timestamp)");
  to.exec(std::string("INSERT INTO ") + quote(kMarker) + " VALUES (now())");
  if (generated) *generated = true;
  log(QStringLiteral("Server store ready in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
  return spec;
}

}  // namespace bench
