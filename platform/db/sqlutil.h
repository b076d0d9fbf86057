#pragma once
// Statement text shared by the engines (internal to platform/db).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/engine.h"

namespace db {

enum class SqlDialect { Sqlite, Postgres };

// Identifiers are always quoted; a quote inside is doubled.
QString quoteIdent(const QString& name);
// The identity column of a table: its auto-increment field, or "_rid".
QString idColumnName(const TableDef& def);
// The columns of a whole row as the engines read it: the identity, then the
// stored columns in declaration order.
QStringList rowColumns(const TableDef& def, SqlDialect d);
// SELECT <id>, <stored columns> FROM t WHERE <conds> ORDER BY <order> LIMIT ? OFFSET ?
// (or SELECT COUNT(*) ... for countOnly). Null condition values are written
// into the text; the others are parameters in condition order, then limit
// and offset.
QString buildSelect(const Select& s, bool countOnly, SqlDialect d);
// The same with its parameters numbered after the first `param` (which it
// advances past its own).
QString buildSelect(const Select& s, bool countOnly, SqlDialect d, int& param);
// One statement giving the first `limit` rows of parts (statements of one
// table, columns and order, each with its own limit) merged in that order:
// parts that read ranges of one index one after another give their rows
// one after another. Parameters: those of each part in turn, then the
// limit where it is not written into the statement.
QString buildSelectParts(const std::vector<const Select*>& parts, int limit, SqlDialect d);
// On the server: the limit written into a statement's text (-1: a
// parameter, or no limit when s.limit < 0), and its LIMIT/OFFSET clause.
// SELECT COUNT(*), <by>, SUM(<sums>) FROM t WHERE <conds> GROUP BY <by>
// ORDER BY <by> (Engine::aggregate); parameters as in buildSelect.
QString buildAggregate(const Aggregate& a, SqlDialect d);
// UPDATE t SET <column> = ? WHERE <conds> (Engine::updateRows): the
// conditions' parameters as in buildSelect, then the value written.
QString buildUpdateRows(const Select& s, int column, SqlDialect d);
// A key that identifies the statement text buildUpdateRows makes.
QByteArray updateRowsKey(const Select& s, int column);
// A key that identifies the statement text buildAggregate makes.
QByteArray aggregateKey(const Aggregate& a);
int literalLimit(const Select& s);
QString pgLimit(const Select& s, const std::function<QString()>& mark);
// The condition that stored column c of a row still holds a value read
// before, bound as parameter k: null-safe, a text compared as read (an
// empty one is ""). With written (the parameter of the value an update
// writes into c) it also holds when c holds that value already: another
// station that wrote the same leaves nothing to lose.
QString heldCheck(const TableDef& def, int c, int k, SqlDialect d, int written = 0);
// A key that identifies the statement text buildSelect makes.
QByteArray shapeKey(const Select& s, bool countOnly);
// The same written into k (a caller that asks often keeps its memory).
void shapeKey(const Select& s, bool countOnly, QByteArray& k);

// Starts (on) or ends a read transaction of e (see ReadTransaction; the
// engine counts the guards). Nothing on an engine without one.
void readTransaction(Engine& e, bool on);

}  // namespace db
