/*
 * Builds the SQL text of reads, counts, aggregates and bulk updates in two dialects, for the
 * embedded store and for the PostgreSQL server, and holds the engine behaviour that both can
 * share. Conditions pass through whereTerms, which numbers the parameters in condition order; key
 * lists, limit and offset take the numbers after them, and values must be bound in that same
 * order. The shape keys name a statement by what decides its text, so a change to the text
 * builders that depends on something new needs the same change in the keys. Failures go through
 * Engine::fail, which words, stores and, for some kinds, logs them.
 */
#include "platform/db/sqlutil.h"

#include <QRegularExpression>

#include <cstring>

#include "platform/db/keywriter.h"
#include "platform/db/log.h"

#include <QStringList>
#include <algorithm>

namespace db {

// A quote inside the name is doubled, so that it cannot end the identifier: a"b becomes "a""b".
QString quoteIdent(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + n + QLatin1Char('"');
}

// A table without an auto-increment field has its identity in a column of its own, _rid; otherwise
// the field itself is the identity and is also among the stored fields.
QString idColumnName(const TableDef& def) {
  int ai = def.autoIncField();
  return ai >= 0 ? def.fields[size_t(ai)].name : QStringLiteral("_rid");
}

// On the server names are folded to lower case, so that they are as
// case-insensitive as on the embedded store (and usable unquoted in psql).
static QString ident(const QString& name, SqlDialect d) {
  return quoteIdent(d == SqlDialect::Postgres ? name.toLower() : name);
}

// A column counts the stored fields only, not all fields: with fields A, B, C where B is not
// stored, column 1 is C. It must not be negative here; callers deal with -1, the row identity,
// first.
static QString columnName(const Select& s, int column) {
  return s.def->fields[size_t(storedFields(*s.def)[size_t(column)])].name;
}

// The identity takes no collation. The collation is part of the expression so that conditions and
// order spell it alike, as an index on the collated column can serve only a matching collation.
static QString columnExpr(const Select& s, int column, Collation coll, SqlDialect d) {
  if (column < 0) return ident(idColumnName(*s.def), d);
  QString e = ident(columnName(s, column), d);
  if (coll == Collation::Czech)
    e += d == SqlDialect::Sqlite ? QStringLiteral(" COLLATE CZ")
                                 : QStringLiteral(" COLLATE \"dravix_cs\"");
  return e;
}

// The identity comes first, so stored column i is found at position i + 1 of the result. A secret
// keeps its place as a NULL, or the columns after it would move.
QStringList rowColumns(const TableDef& def, SqlDialect d) {
  QStringList cols;
  cols << ident(idColumnName(def), d);
  for (int fi : storedFields(def)) {
    const FieldDef& f = def.fields[size_t(fi)];
    // A secret is never read with its row.
    cols << (f.secret ? QStringLiteral("NULL AS ") + ident(f.name, d) : ident(f.name, d));
  }
  return cols;
}

bool columnMayBeNull(const TableDef& def, int column) {
  if (column < 0) return false;
  const FieldType t = def.fields[size_t(storedFields(def)[size_t(column)])].type;
  // Texts are stored as "", the identity is always given.
  return t != FieldType::Text && t != FieldType::Memo && t != FieldType::AutoInc;
}

// The columns that a condition of s keeps from being null.
static std::vector<int> notNullColumns(const Select& s) {
  // Each of these conditions is false for a null under the rule that null sorts below every value:
  // > null, and =, > or >= a real value. An upper bound lets nulls through and so does not count.
  std::vector<int> noNulls;
  for (const auto& c : s.conds) {
    bool null = !c.value.isValid() || c.value.isNull();
    if (null ? c.op == Op::Gt : (c.op == Op::Eq || c.op == Op::Gt || c.op == Op::Ge))
      noNulls.push_back(c.column);
  }
  return noNulls;
}

// Gives the index of the first condition that would need "OR x IS NULL" beside it, or -1 if there
// is none. For x < 5 alone it is 0; with x >= 1 also given it is -1, since that bound already
// shuts nulls out.
int nullAlternative(const Select& s) {
  // Most statements (a key search, a walk upward) have no upper bound.
  if (std::none_of(s.conds.begin(), s.conds.end(),
                   [](const Cond& c) { return c.op == Op::Lt || c.op == Op::Le; }))
    return -1;
  const std::vector<int> noNulls = notNullColumns(s);
  for (size_t i = 0; i < s.conds.size(); ++i) {
    const Cond& c = s.conds[i];
    if ((c.op != Op::Lt && c.op != Op::Le) || !c.value.isValid() || c.value.isNull()) continue;
    // The identity, texts and auto-increment fields hold no nulls, so an upper bound on them is
    // complete as it stands.
    if (!columnMayBeNull(*s.def, c.column)) continue;
    if (std::find(noNulls.begin(), noNulls.end(), c.column) == noNulls.end()) return int(i);
  }
  return -1;
}

namespace {
// A condition of a statement; a term "(x < v OR x IS NULL)" is kept as its
// two halves.
struct Term {
  QString plain, orNull;
  QString text() const {
    // Both halves go in with one call of arg, so a percent sign in a column name is not taken for
    // a place to fill.
    return orNull.isEmpty() ? plain : QStringLiteral("(%1 OR %2)").arg(plain, orNull);
  }
};

// The conditions of s, their values as parameters by mark in condition
// order. "x < v OR x IS NULL" cannot bound an index scan (the embedded
// engine even reads such a term as two scans and sorts what they find);
// where another condition on the column already excludes nulls it is
// "x < v".
std::vector<Term> whereTerms(const Select& s, SqlDialect d, const std::function<QString()>& mark) {
  const std::vector<int> noNulls = notNullColumns(s);
  std::vector<Term> where;
  for (const auto& c : s.conds) {
    QString e = columnExpr(s, c.column, c.coll, d);
    bool null = !c.value.isValid() || c.value.isNull();
    bool nullable = columnMayBeNull(*s.def, c.column) &&
                    std::find(noNulls.begin(), noNulls.end(), c.column) == noNulls.end();
    // Null counts as the smallest value. Hence <= null finds just the nulls, >= null holds for
    // every row and adds no term, and < null holds for none. None of these takes a parameter, so a
    // null value must be skipped when binding.
    if (null) {
      switch (c.op) {
        case Op::Eq:
        case Op::Le: where.push_back({e + QStringLiteral(" IS NULL"), {}}); break;
        case Op::Gt: where.push_back({e + QStringLiteral(" IS NOT NULL"), {}}); break;
        case Op::Ge: break;
        case Op::Lt: where.push_back({QStringLiteral("1=0"), {}}); break;
      }
      continue;
    }
    // By the same rule x < v includes the nulls, which plain SQL would drop. The second half is
    // kept apart because buildSelect may give each half a statement of its own.
    QString isNull = nullable ? ident(columnName(s, c.column), d) + QStringLiteral(" IS NULL")
                              : QString();
    switch (c.op) {
      case Op::Eq: where.push_back({e + QStringLiteral(" = ") + mark(), {}}); break;
      case Op::Gt: where.push_back({e + QStringLiteral(" > ") + mark(), {}}); break;
      case Op::Ge: where.push_back({e + QStringLiteral(" >= ") + mark(), {}}); break;
      case Op::Lt: where.push_back({e + QStringLiteral(" < ") + mark(), isNull}); break;
      case Op::Le: where.push_back({e + QStringLiteral(" <= ") + mark(), isNull}); break;
    }
  }
  // An empty list of columns adds no term. The number of keys never shows in the text, so a
  // statement stays the same for 3 keys or 300.
  if (s.keys && !s.keys->columns.empty()) {
    // The keys after the conditions: on the server one array a column, on
    // the embedded store one text, a list of the keys' lists of values.
    const KeyList& k = *s.keys;
    QStringList cols;
    for (size_t i = 0; i < k.columns.size(); ++i) cols << columnExpr(s, k.columns[i], k.colls[i], d);
    const bool one = cols.size() == 1;
    const QString lhs = one ? cols[0] : QStringLiteral("(") + cols.join(QStringLiteral(", ")) + u')';
    QStringList marks;
    // With several columns, unnest puts the arrays side by side, one row for each position, so the
    // arrays must have the same length and order. Columns a and b after two conditions give (a, b)
    // IN (SELECT * FROM unnest($3, $4)).
    if (d == SqlDialect::Postgres) {
      for (qsizetype i = 0; i < cols.size(); ++i) marks << mark();
      where.push_back({one ? lhs + QStringLiteral(" = ANY(") + marks[0] + u')'
                           : lhs + QStringLiteral(" IN (SELECT * FROM unnest(") +
                                 marks.join(QStringLiteral(", ")) + QStringLiteral("))"),
                       {}});
    } else {
      // Each key is a list even when it has one value: [[1],[2]] for one column, [[1,"a"],[2,"b"]]
      // for two, as the values are always taken by their position in the inner list.
      QStringList values;
      for (qsizetype i = 0; i < cols.size(); ++i)
        values << QStringLiteral("json_extract(\"value\", '$[%1]')").arg(i);
      where.push_back({lhs + QStringLiteral(" IN (SELECT ") + values.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM json_each(") + mark() + QStringLiteral("))"),
                       {}});
    }
  }
  return where;
}
}  // namespace

QString buildSelect(const Select& s, bool countOnly, SqlDialect d) {
  int param = 0;
  return buildSelect(s, countOnly, d, param);
}

// Joins several reads into one ordered result. There must be at least one part, and all need the
// same columns, since the first one alone gives the column count and the order of the whole.
QString buildSelectParts(const std::vector<const Select*>& parts, int limit, SqlDialect d) {
  const bool pg = d == SqlDialect::Postgres;
  int param = 0;
  QStringList sql;
  // The parts share one counter, so their marks run on: with three parameters in the first and two
  // in the second, they use $1 to $3 and $4 to $5, and a limit given as a parameter is $6.
  for (const Select* s : parts) sql << QStringLiteral("(") + buildSelect(*s, false, d, param) + QLatin1Char(')');
  const Select& s = *parts.front();
  const int columns = s.idOnly ? 1 : s.columns ? int(s.columns->columns.size()) + 1 : int(storedFields(*s.def).size()) + 1;
  QStringList alias, ord;
  for (int i = 0; i < columns; ++i) alias << QStringLiteral("\"c%1\"").arg(i);
  for (const auto& o : s.order) {
    // The outer order can name only the aliases. The identity, -1, becomes c0; with a column set
    // of 2 and 5, column 5 has pos 1 and becomes c2. Ordering by a column outside the set is not
    // possible, as its pos is -1.
    const int at = o.column < 0 || !s.columns ? o.column : s.columns->pos[size_t(o.column)];
    QString e = QStringLiteral("\"c%1\"").arg(at + 1);
    if (o.coll == Collation::Czech) e += pg ? QStringLiteral(" COLLATE \"dravix_cs\"") : QStringLiteral(" COLLATE CZ");
    e += o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // The server puts nulls last in ascending order by default. They have to come first to agree
    // with the conditions, where null is the smallest value; the embedded engine sorts them so by
    // itself.
    if (pg && o.column >= 0) e += o.desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    ord << e;
  }
  Select whole;
  whole.limit = limit;
  // An otherwise empty Select carries the limit, so that the total is rounded by the same rule as
  // any single statement.
  const int fixed = literalLimit(whole);
  const QString mark = pg ? QStringLiteral("$%1").arg(param + 1) : QStringLiteral("?%1").arg(param + 1);
  return QStringLiteral("SELECT * FROM (") + sql.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") AS \"p\" (") +
         alias.join(QStringLiteral(", ")) + QLatin1Char(')') +
         (ord.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "))) +
         QStringLiteral(" LIMIT ") + (fixed >= 0 ? QString::number(fixed) : mark);
}

// Marks are numbered from param + 1 and param is left at the last one used, which lets a caller
// put several statements into one text.
QString buildSelect(const Select& s, bool countOnly, SqlDialect d, int& param) {
  const bool pg = d == SqlDialect::Postgres;
  QStringList cols;
  if (s.idOnly) {
    cols << ident(idColumnName(*s.def), d);
  } else if (s.columns) {
    cols << ident(idColumnName(*s.def), d);
    for (int c : s.columns->columns) cols << ident(columnName(s, c), d);
  } else {
    cols = rowColumns(*s.def, d);
  }
  QString from = ident(s.table, d);
  auto mark = [&]() {
    ++param;
    return pg ? QStringLiteral("$%1").arg(param) : QStringLiteral("?%1").arg(param);
  };
  // Called once, before any text is put together: calling it again would take new parameter
  // numbers. The finished terms can then be repeated in several halves that share the same marks.
  const std::vector<Term> where = whereTerms(s, d, mark);
  // All bits set writes the terms whole, with their OR. Otherwise bit k chooses for the k-th term
  // that has two halves: mask 2 with two such terms takes x < v for the first and IS NULL for the
  // second.
  auto whereText = [&](unsigned nullMask) {
    QStringList w;
    int k = 0;
    for (const auto& t : where) {
      if (t.orNull.isEmpty()) w << t.plain;
      else if (nullMask == ~0u) w << t.text();
      else w << ((nullMask >> k++) & 1 ? t.orNull : t.plain);
    }
    return w.isEmpty() ? QString() : QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
  };
  // A count leaves out order, limit and offset, so only the values of conditions and keys are
  // bound.
  if (countOnly) return QStringLiteral("SELECT COUNT(*) FROM ") + from + whereText(~0u);

  // outer: the order over the merged halves, whose columns are c0 (the
  // identity), c1, ... (as the identity may also be a field, names would clash).
  auto orderText = [&](bool outer = false) {
    if (s.order.empty()) return QString();
    QStringList ord;
    for (const auto& o : s.order) {
      // Within the statement itself the real column is named; the alias position matters only to
      // the outer order, which sees nothing but c0, c1 and so on. There the collation has to be
      // given again, or the merged rows would be sorted by another rule than the halves.
      const int at = o.column < 0 || !s.columns ? o.column : s.columns->pos[size_t(o.column)];
      QString col = QStringLiteral("\"c%1\"").arg(at + 1);
      if (outer && o.coll == Collation::Czech) col += QStringLiteral(" COLLATE \"dravix_cs\"");
      QString e = (outer ? col : columnExpr(s, o.column, o.coll, d)) +
                  (o.desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
      // The row identity is never null: its plain order is that of its key.
      if (pg && o.column >= 0)
        e += o.desc ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
      ord << e;
    }
    return QStringLiteral(" ORDER BY ") + ord.join(QStringLiteral(", "));
  };
  QString select = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
  int orTerms = 0;
  for (const auto& t : where)
    if (!t.orNull.isEmpty()) ++orTerms;
  // Splitting pays only for an ordered read. Each further term doubles the number of halves, so
  // beyond two terms, that is four halves, the OR stays.
  if (!pg || orTerms == 0 || orTerms > 2 || s.order.empty()) {
    QString sql = select + from + whereText(~0u) + orderText();
    if (pg) return sql + pgLimit(s, mark);
    // The embedded store always gets both as parameters. A negative limit means no limit to
    // SQLite, so that case needs no text of its own.
    sql += QStringLiteral(" LIMIT ") + mark();
    sql += QStringLiteral(" OFFSET ") + mark();
    return sql;
  }
  // On the server each half goes its own way through the index; the ordered
  // halves are merged.
  const int fixed = literalLimit(s);
  QString limit = fixed >= 0 ? QString::number(fixed) : mark();
  QString offset = s.offset == 0 ? QStringLiteral("0") : mark();
  QStringList parts;
  // The halves cannot overlap, as a column is either null or below the bound, so UNION ALL repeats
  // no row. Any one half may supply the whole result, so each reads limit + offset rows: limit 10,
  // written as 16, and offset 20 make 36 a half. Only the outer statement skips the offset.
  for (unsigned m = 0; m < (1u << orTerms); ++m)
    parts << QStringLiteral("(") + select + from + whereText(m) + orderText() +
                 (s.limit < 0 ? QStringLiteral(")") : QStringLiteral(" LIMIT %1 + %2)").arg(limit, offset));
  QStringList alias;
  for (int i = 0; i < int(cols.size()); ++i) alias << QStringLiteral("\"c%1\"").arg(i);
  return QStringLiteral("SELECT * FROM (") + parts.join(QStringLiteral(" UNION ALL ")) +
         QStringLiteral(") AS \"u\" (") + alias.join(QStringLiteral(", ")) + QLatin1Char(')') +
         orderText(true) + (s.limit < 0 ? QString() : QStringLiteral(" LIMIT ") + limit) +
         QStringLiteral(" OFFSET ") + offset;
}

// Rounds 5 up to 8 and 1000 up to 1024; 0 gives 1. The result can exceed what was asked for, so
// the reader must stop at s.limit itself. -1 means that no number is written: either there is no
// limit or it is above 1024.
int literalLimit(const Select& s) {
  if (s.limit < 0 || s.limit > 1024) return -1;
  int n = 1;
  while (n < s.limit) n *= 2;
  return n;
}

// The server plans a statement whose limit is a parameter anew for every
// run: a small limit is written into the text instead (rounded up to a
// power of two, the engine reads only the rows asked for), and so is an
// offset of 0.
QString pgLimit(const Select& s, const std::function<QString()>& mark) {
  QString r;
  const int fixed = literalLimit(s);
  // The limit takes its mark before the offset. After two conditions, limit 5000 and offset 40
  // give LIMIT $3 OFFSET $4, while limit 5 and offset 0 give LIMIT 8 and nothing to bind.
  if (s.limit >= 0) r = QStringLiteral(" LIMIT ") + (fixed >= 0 ? QString::number(fixed) : mark());
  if (s.offset != 0) r += QStringLiteral(" OFFSET ") + mark();
  return r;
}

namespace {
// The conditions of s joined by AND (empty: none), their parameters
// numbered from param + 1 on, param advanced past them; mark then gives the
// next parameter's mark.
struct Where {
  SqlDialect d;
  int param = 0;
  QString mark() {
    ++param;
    return d == SqlDialect::Postgres ? QStringLiteral("$%1").arg(param) : QStringLiteral("?%1").arg(param);
  }
  QStringList of(const Select& s) {
    QStringList where;
    for (const Term& t : whereTerms(s, d, [this] { return mark(); })) where << t.text();
    return where;
  }
};
}  // namespace

// The result holds the count, then the grouping columns, then the sums, in the order given. Of the
// underlying Select only table, conditions and keys are used; its order, limit and offset have no
// effect.
QString buildAggregate(const Aggregate& a, SqlDialect d) {
  const Select& s = a.rows;
  const bool pg = d == SqlDialect::Postgres;
  const QStringList where = Where{d}.of(s);
  QStringList cols{QStringLiteral("COUNT(*)")}, group, order;
  const QString nullsFirst = pg ? QStringLiteral(" NULLS FIRST") : QString();
  for (const OrderCol& g : a.by) {
    // Grouped by the values as stored; ordered by the collation, then by bytes.
    const QString c = columnExpr(s, g.column, Collation::Binary, d);
    cols << c;
    group << c;
    // A collation may treat texts as equal that differ in their bytes. They are separate groups,
    // so the bytes decide between them and the order stays fixed.
    if (g.coll != Collation::Binary)
      order << columnExpr(s, g.column, g.coll, d) + QStringLiteral(" ASC") + nullsFirst;
    order << c + QStringLiteral(" ASC") + nullsFirst;
  }
  if (a.each) {
    // The rows as stored, one group each: no grouping and no order.
    cols[0] = QStringLiteral("1");
    for (int c : a.sums) {
      const QString v = columnExpr(s, c, Collation::Binary, d);
      cols << (pg ? QStringLiteral("CAST(%1 AS double precision)").arg(v) : v);
    }
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  ident(s.table, d);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
  }
  for (int c : a.sums) {
    const QString sum = QStringLiteral("SUM(") + columnExpr(s, c, Collation::Binary, d) + QLatin1Char(')');
    // The server's SUM has a type that depends on the column, such as bigint or numeric; the cast
    // makes every sum a double for the reader.
    cols << (pg ? QStringLiteral("CAST(%1 AS double precision)").arg(sum) : sum);
  }
  QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                ident(s.table, d);
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  if (!group.isEmpty())
    sql += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ") +
           order.join(QStringLiteral(", "));
  return sql;
}

// The new value comes first in the text but last among the parameters, since the conditions are
// numbered before it. Two conditions give SET "x" = $3 WHERE "a" = $1 AND "b" > $2. Order, limit
// and offset of s are ignored: every matching row is written.
QString buildUpdateRows(const Select& s, int column, SqlDialect d) {
  Where w{d};
  const QStringList where = w.of(s);
  QString sql = QStringLiteral("UPDATE ") + ident(s.table, d) + QStringLiteral(" SET ") +
                ident(columnName(s, column), d) + QStringLiteral(" = ") + w.mark();
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  return sql;
}

// The leading W keeps an update apart from the count whose key it contains, and the column is
// added because it is named in the text.
QByteArray updateRowsKey(const Select& s, int column) {
  QByteArray k = 'W' + shapeKey(s, true) + "|set";
  k += QByteArray::number(column);
  return k;
}

QByteArray shapeKey(const Select& s, bool countOnly) {
  QByteArray k;
  k.reserve(s.table.size() + 8 + 6 * qsizetype(s.conds.size() + s.order.size()));
  shapeKey(s, countOnly, k);
  return k;
}

QByteArray aggregateKey(const Aggregate& a) {
  // Whether rows are read one by one or grouped changes the text, so it is part of the key, as are
  // the columns and collations of the grouping.
  QByteArray k = 'A' + shapeKey(a.rows, true) + (a.each ? "|each|by" : "|by");
  KeyWriter w{k};
  for (const OrderCol& g : a.by) {
    w.addByte(char('0' + int(g.coll)));
    w.addDecimal(g.column);
    w.addByte(',');
  }
  w.addBytes("|sum");
  for (int c : a.sums) {
    w.addDecimal(c);
    w.addByte(',');
  }
  // The writer is still in scope when k is returned, so its bytes have to be in k by now.
  w.flush();
  return k;
}

// Writes the key of the statement's shape over the old content of k. Values stay out of it, so
// statements that differ only in bound values share a key. The dialect is not in it either: texts
// of both dialects must not be kept under the same keys in one place.
void shapeKey(const Select& s, bool countOnly, QByteArray& k) {
  k.truncate(0);  // keeps the memory of the key before
  KeyWriter w{k};
  w.addByte(countOnly ? 'C' : s.idOnly ? 'R' : 'Q');
  // The tag lists the chosen columns. A count and an identity read do not name them, so the tag
  // would only split equal statements.
  if (s.columns && !countOnly && !s.idOnly) {
    w.addByte('{');
    w.addBytes(s.columns->tag);
    w.addByte('}');
  }
  for (QChar ch : s.table) {
    // Table names are ASCII (prefix and branch code); anything else is
    // spelt as its code.
    if (ch.unicode() < 0x80) w.addByte(char(ch.unicode()));
    else {
      w.addByte('\\');
      w.addDecimal(ch.unicode());
    }
  }
  w.addByte('|');
  for (const auto& c : s.conds) {
    bool null = !c.value.isValid() || c.value.isNull();
    // A null value changes the text and takes no parameter, so it needs another letter: an op
    // numbered 1 is written B, or J with a null.
    w.addByte(char('A' + int(c.op) + (null ? 8 : 0)));
    w.addByte(char('0' + int(c.coll)));
    w.addDecimal(c.column);
    w.addByte(',');
  }
  if (s.keys) {
    w.addByte('K');
    for (size_t i = 0; i < s.keys->columns.size(); ++i) {
      w.addByte(char('0' + int(s.keys->colls[i])));
      w.addDecimal(s.keys->columns[i]);
      w.addByte(',');
    }
  }
  w.addByte('|');
  // No limit at all is another statement than a limit given as a parameter.
  if (s.limit < 0) w.addByte('n');
  // Limits that round alike share a key: limit 5 or 8 without offset gives 8z. Limit 5000 with
  // offset 40 gives -1o, and no limit without offset gives n-1z.
  w.addDecimal(literalLimit(s));
  w.addByte(s.offset == 0 ? 'z' : 'o');
  w.addByte('|');
  for (const auto& o : s.order) {
    w.addByte(o.desc ? '-' : '+');
    w.addByte(char('0' + int(o.coll)));
    w.addDecimal(o.column);
    w.addByte(',');
  }
}

// Only fills in the message; unlike fail it neither stores a failure nor logs.
bool Engine::rowGone(QString* err) {
  if (err) *err = QStringLiteral("záznam mezitím někdo smazal");
  return false;
}

// These defaults say that the block has no direct access of this kind. They leave the out
// parameter untouched, so a caller may use it only after true.
bool RowBlock::number(int, int, double&) const { return false; }
bool RowBlock::date(int, int, QDate&) const { return false; }
bool RowBlock::text(int, int, QString&) const { return false; }
bool RowBlock::utf8(int, int, QByteArrayView&) const { return false; }

// Reuses the memory of into where it can, which saves an allocation when many values are read
// through one string. That needs sole ownership, or another string sharing the data would change
// with it, and enough capacity. Longer or non-ASCII text takes the ordinary conversion.
void utf8Into(QString& into, const char* p, qsizetype n) {
  if (n > 0 && into.isDetached() && into.capacity() >= n) {
    qsizetype i = 0;
    while (i < n && uchar(p[i]) < 0x80) ++i;
    if (i == n) {  // plain ASCII: one unit per byte
      into.resize(n);
      char16_t* d = reinterpret_cast<char16_t*>(into.data());
      for (i = 0; i < n; ++i) d[i] = char16_t(uchar(p[i]));
      return;
    }
  }
  into = QString::fromUtf8(p, n);
}

// Reads one after another and stops at the first failure. out has an entry for every statement
// from the start, so those not reached are null blocks.
bool Engine::selectEach(const std::vector<const Select*>& s, std::vector<BlockPtr>& out,
                        QString* err) {
  out.assign(s.size(), BlockPtr());
  for (size_t i = 0; i < s.size(); ++i)
    if (!select(*s[i], out[i], err)) return false;
  return true;
}

bool Engine::aggregateEach(const std::vector<const Aggregate*>& a, std::vector<BlockPtr>& out,
                           QString* err) {
  out.assign(a.size(), BlockPtr());
  for (size_t i = 0; i < a.size(); ++i)
    if (!aggregate(*a[i], out[i], err)) return false;
  return true;
}

// If a select fails, the aggregates are not run and groups keeps what it held before.
bool Engine::readEach(const std::vector<const Select*>& s, const std::vector<const Aggregate*>& a,
                      std::vector<BlockPtr>& rows, std::vector<BlockPtr>& groups, QString* err) {
  return selectEach(s, rows, err) && aggregateEach(a, groups, err);
}

// An engine without a way to read parts together refuses here; as the fault is Other, fail also
// logs it.
bool Engine::selectParts(const std::vector<const Select*>&, int, BlockPtr&, QString* err) {
  return fail(err, Fault::Other, QStringLiteral("čtení po částech tento sklad nenabízí"));
}

// Column -1 is the identity. A failed select is passed on as it is, while a read that succeeds but
// finds no row becomes Fault::Gone, so callers can tell a deleted record from a store that cannot
// be read.
bool Engine::fetchRow(const TableDef& def, const QString& name, qint64 id, BlockPtr& row,
                      QString* err) {
  Select s;
  s.def = &def;
  s.table = name;
  s.conds.push_back({-1, Op::Eq, id, Collation::Binary});
  s.limit = 1;
  if (!select(s, row, err)) return false;
  if (!row || row->rows() == 0) return fail(err, Fault::Gone, QString());
  return true;
}

// Builds the test that column c still holds the value bound as parameter k. If written is above 0,
// the value bound there is accepted too, so a column that already has the new value passes: k 3
// and written 7 give ("x" IS ?3 OR "x" IS ?7). c must be a stored column, not -1.
QString heldCheck(const TableDef& def, int c, int k, SqlDialect d, int written) {
  const FieldDef& f = def.fields[size_t(storedFields(def)[size_t(c)])];
  const QString col = quoteIdent(d == SqlDialect::Postgres ? f.name.toLower() : f.name);
  const QString sign = d == SqlDialect::Postgres ? QStringLiteral("$") : QStringLiteral("?");
  auto holds = [&](int n, bool value) {
    // The test is always true but still mentions its parameter, so the numbering and binding are
    // the same as for other fields.
    const QString mark = sign + QString::number(n);
    // A secret was never read: what it held is not known, and not compared.
    if (f.secret) return QStringLiteral("(COALESCE(%1, '') = COALESCE(%1, ''))").arg(mark);
    // A null text and an empty one count as the same. The parameter for the written value may
    // itself be null and is therefore wrapped as well.
    if (f.type == FieldType::Text || f.type == FieldType::Memo)
      return value ? QStringLiteral("COALESCE(%1, '') = COALESCE(%2, '')").arg(col, mark)
                     : QStringLiteral("COALESCE(%1, '') = %2").arg(col, mark);
    // A plain = with null yields null and would reject a row in which both sides are null; IS and
    // IS NOT DISTINCT FROM treat two nulls as equal.
    if (d == SqlDialect::Sqlite) return QStringLiteral("%1 IS %2").arg(col, mark);
    // The server keeps microseconds; a cursor reads a time to the millisecond.
    if (f.type == FieldType::DateTime)
      return QStringLiteral("date_trunc('milliseconds', %1) IS NOT DISTINCT FROM %2").arg(col, mark);
    if (f.type == FieldType::Time)
      return QStringLiteral("date_trunc('milliseconds', %1::interval)::time IS NOT DISTINCT FROM %2").arg(col, mark);
    return QStringLiteral("%1 IS NOT DISTINCT FROM %2").arg(col, mark);
  };
  if (written <= 0) return holds(k, false);
  return QStringLiteral("(%1 OR %2)").arg(holds(k, false), holds(written, true));
}

// Tells why a guarded write hit no row, and so always returns false. If the row can still be read,
// the fault is Changed and row receives its present state; otherwise row stays as it was and the
// fault is that of fetchRow.
bool Engine::notWritten(const TableDef& def, const QString& name, qint64 id, BlockPtr& row, QString* err) {
  BlockPtr now;
  if (!fetchRow(def, name, id, now, err)) return false;  // gone (or unreadable)
  row = std::move(now);
  return fail(err, Fault::Changed, QString());
}

// Always returns false, so that a caller can write return fail(...). err may be null; the fault,
// table and detail are kept in failure_ either way.
bool Engine::fail(QString* err, Fault f, const QString& words, const QString& detail,
                  const QString& table) {
  const QString reason = f == Fault::Missing && !table.isEmpty()
                             ? QStringLiteral("tabulka %1 v databázi chybí").arg(table)
                             : faultReason(f, words);
  if (err) *err = reason;
  failure_ = {f, table, detail};
  // What a user meets in the course of work (a record changed or removed
  // by another station, a key that is taken) is no fault of the store.
  if (f != Fault::Changed && f != Fault::Gone && f != Fault::Duplicate)
    logFailure(reason, detail.isEmpty() ? words : detail);
  return false;
}

// Filled on first use and kept, in the order of storedFields, so the fields of def must be final
// before the first call. The shared pointer lets the list outlive def.
std::shared_ptr<const std::vector<FieldType>> storedTypes(const TableDef& def) {
  if (!def.storedTypeCache) {
    auto t = std::make_shared<std::vector<FieldType>>();
    for (int fi : storedFields(def)) t->push_back(def.fields[size_t(fi)].type);
    def.storedTypeCache = std::move(t);
  }
  return def.storedTypeCache;
}

std::shared_ptr<const ColumnSet> makeColumnSet(const TableDef& def, std::vector<int> columns) {
  auto set = std::make_shared<ColumnSet>();
  const std::vector<FieldType>& all = *storedTypes(def);
  // Sorted and without duplicates, the same choice gives the same tag, and with it the same
  // statement key, in whatever order it was asked for. With six or more stored fields, 5, 2, 2
  // gives columns 2 and 5, pos 0 and 1 for them, -1 for the rest, and the tag "2,5,".
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  set->pos.assign(all.size(), -1);
  auto types = std::make_shared<std::vector<FieldType>>();
  for (int c : columns) {
    // Columns outside the table are dropped silently, so the set can be smaller than the list
    // asked for.
    if (c < 0 || c >= int(all.size())) continue;
    set->pos[size_t(c)] = int(set->columns.size());
    set->columns.push_back(c);
    types->push_back(all[size_t(c)]);
    set->tag += QByteArray::number(c) + ',';
  }
  set->types = std::move(types);
  return set;
}

static const QRegularExpression& phcString() {
  // Needs a name between dollar signs and a non-empty last part after a further one: $x$a$b
  // matches, $x$b does not. The expression is built once, at the first call.
  static const QRegularExpression re(QStringLiteral("^\\$[A-Za-z0-9-]+\\$.*\\$[^$]+$"));
  return re;
}

// Returns everything before the last dollar sign, that is all but the final part: $x$a$b gives
// $x$a. A value not in this form gives an empty string.
QString secretSettingsOf(const QString& stored) {
  if (!phcString().match(stored).hasMatch()) return QString();
  return stored.left(stored.lastIndexOf(QLatin1Char('$')));
}

// A value in the dollar form is compared exactly, so candidate must be the complete string. Any
// other is trimmed and its letters a to z are raised before comparing, while candidate is taken as
// given: a stored " ab1 " equals AB1 but not ab1.
bool secretMatchesValue(const QString& stored, const QString& candidate) {
  if (phcString().match(stored).hasMatch()) return stored == candidate;
  QString plain = stored.trimmed();
  for (QChar& c : plain)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
  return plain == candidate;
}

// Maps a column number to its index in def.fields. The list is filled once and lives in def, so
// the reference is valid only as long as def, and the fields must not change afterwards.
const std::vector<int>& storedFields(const TableDef& def) {
  if (def.storedCache.empty()) {
    for (size_t i = 0; i < def.fields.size(); ++i)
      if (def.fields[i].isStored()) def.storedCache.push_back(int(i));
  }
  return def.storedCache;
}

}  // namespace db
