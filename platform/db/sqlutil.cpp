#include "platform/db/sqlutil.h"

#include <QStringList>
#include <algorithm>

namespace db {

QString quoteIdent(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

QString idColumnName(const TableDef& def) {
  int ai = def.autoIncField();
  return ai >= 0 ? def.fields[size_t(ai)].name : QStringLiteral("_rid");
}

// On the server names are folded to lower case, so that they are as
// case-insensitive as on the embedded store (and usable unquoted in psql).
static QString ident(const QString& name, SqlDialect d) {
  return quoteIdent(d == SqlDialect::Postgres ? name.toLower() : name);
}

static QString columnName(const Select& s, int column) {
  return s.def->fields[size_t(storedFields(*s.def)[size_t(column)])].name;
}

static QString columnExpr(const Select& s, int column, Collation coll, SqlDialect d) {
  if (column < 0) return ident(idColumnName(*s.def), d);
  QString e = ident(columnName(s, column), d);
  if (coll == Collation::Czech)
    e += d == SqlDialect::Sqlite ? QStringLiteral(" COLLATE CZ")
                                 : QStringLiteral(" COLLATE \"dravix_cs\"");
  return e;
}

static bool isText(const Select& s, int column) {
  if (column < 0) return false;
  FieldType t = s.def->fields[size_t(storedFields(*s.def)[size_t(column)])].type;
  return t == FieldType::Text || t == FieldType::Memo;
}

QString buildSelect(const Select& s, bool countOnly, SqlDialect d) {
  QString sql;
  if (countOnly) {
    sql = QStringLiteral("SELECT COUNT(*) FROM ");
  } else {
    QStringList cols;
    cols << ident(idColumnName(*s.def), d);
    for (int fi : storedFields(*s.def)) cols << ident(s.def->fields[size_t(fi)].name, d);
    sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
  }
  sql += ident(s.table, d);
  int param = 0;
  auto mark = [&]() {
    ++param;
    return d == SqlDialect::Sqlite ? QStringLiteral("?%1").arg(param)
                                   : QStringLiteral("$%1").arg(param);
  };
  // On the server "x < v OR x IS NULL" cannot bound an index scan; where
  // another condition on the column already excludes nulls it is "x < v".
  std::vector<int> noNulls;
  if (d == SqlDialect::Postgres)
    for (const auto& c : s.conds) {
      bool null = !c.value.isValid() || c.value.isNull();
      if (null ? c.op == Op::Gt : (c.op == Op::Eq || c.op == Op::Gt || c.op == Op::Ge))
        noNulls.push_back(c.column);
    }
  QStringList where;
  for (const auto& c : s.conds) {
    QString e = columnExpr(s, c.column, c.coll, d);
    bool null = !c.value.isValid() || c.value.isNull();
    bool nullable = !isText(s, c.column) && c.column >= 0 &&
                    std::find(noNulls.begin(), noNulls.end(), c.column) == noNulls.end();
    if (null) {
      switch (c.op) {
        case Op::Eq:
        case Op::Le: where << e + QStringLiteral(" IS NULL"); break;
        case Op::Gt: where << e + QStringLiteral(" IS NOT NULL"); break;
        case Op::Ge: break;
        case Op::Lt: where << QStringLiteral("1=0"); break;
      }
      continue;
    }
    switch (c.op) {
      case Op::Eq: where << e + QStringLiteral(" = ") + mark(); break;
      case Op::Gt: where << e + QStringLiteral(" > ") + mark(); break;
      case Op::Ge: where << e + QStringLiteral(" >= ") + mark(); break;
      case Op::Lt:
        where << (nullable ? QStringLiteral("(%1 < %2 OR %3 IS NULL)")
                                 .arg(e, mark(), ident(columnName(s, c.column), d))
                           : e + QStringLiteral(" < ") + mark());
        break;
      case Op::Le:
        where << (nullable ? QStringLiteral("(%1 <= %2 OR %3 IS NULL)")
                                 .arg(e, mark(), ident(columnName(s, c.column), d))
                           : e + QStringLiteral(" <= ") + mark());
        break;
    }
  }
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  if (countOnly) return sql;
  if (!s.order.empty()) {
    QStringList ord;
    for (const auto& o : s.order) {
      QString e = columnExpr(s, o.column, o.coll, d) +
                  (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
      if (d == SqlDialect::Postgres)
        e += o.desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
      ord << e;
    }
    sql += QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "));
  }
  sql += QStringLiteral(" LIMIT ") + mark();
  sql += QStringLiteral(" OFFSET ") + mark();
  return sql;
}

QByteArray shapeKey(const Select& s, bool countOnly) {
  QByteArray k;
  k.reserve(64);
  k += countOnly ? 'C' : 'Q';
  k += s.table.toUtf8();
  k += '|';
  for (const auto& c : s.conds) {
    bool null = !c.value.isValid() || c.value.isNull();
    k += char('A' + int(c.op) + (null ? 8 : 0));
    k += char('0' + int(c.coll));
    k += QByteArray::number(c.column);
    k += ',';
  }
  k += '|';
  for (const auto& o : s.order) {
    k += o.desc ? '-' : '+';
    k += char('0' + int(o.coll));
    k += QByteArray::number(o.column);
    k += ',';
  }
  return k;
}

const std::vector<int>& storedFields(const TableDef& def) {
  if (def.storedCache.empty()) {
    for (size_t i = 0; i < def.fields.size(); ++i)
      if (def.fields[i].isStored()) def.storedCache.push_back(int(i));
  }
  return def.storedCache;
}

}  // namespace db
