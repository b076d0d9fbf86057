#pragma once
// The engine interface: the only place that knows SQL. The table layer speaks
// to an engine in terms of conditions and orders on the stored columns of a
// declared table; each engine turns them into its own statements.

#include <QByteArrayView>
#include <QDate>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/fault.h"
#include "platform/db/schema.h"

namespace db {

// Stored columns of a table are its stored fields in declaration order;
// column -1 is the row identity.
enum class Op { Eq, Gt, Ge, Lt, Le };

struct Cond {
  int column;
  Op op;
  QVariant value;  // null: null-safe comparison (null sorts before every value)
  Collation coll = Collation::Binary;
};

struct OrderCol {
  int column;
  bool desc = false;
  Collation coll = Collation::Binary;
};

// The stored columns a statement reads when it does not read whole rows.
struct ColumnSet {
  std::vector<int> columns;  // stored columns read, ascending
  std::vector<int> pos;      // per stored column: its place among them, -1 when not read
  std::shared_ptr<const std::vector<FieldType>> types;  // the types of those read
  QByteArray tag;            // the set spelt for a statement's key
};
// The set of the given stored columns of def (duplicates and order do not matter).
std::shared_ptr<const ColumnSet> makeColumnSet(const TableDef& def, std::vector<int> columns);

// The rows whose stored columns `columns` (compared each by its collation,
// as Op::Eq compares) hold one of the keys: one value per column, never
// null. A row is read once however many of the keys it holds.
struct KeyList {
  std::vector<int> columns;
  std::vector<Collation> colls;
  std::vector<QVariantList> keys;
};

struct Select {
  const TableDef* def = nullptr;
  QString table;  // physical name
  std::vector<Cond> conds;
  // With the conditions: only the rows holding one of these keys (none:
  // no such condition), bound as the conditions' values are, after them.
  std::shared_ptr<const KeyList> keys;
  std::vector<OrderCol> order;
  int limit = -1;
  qint64 offset = 0;
  // Only the row identity of each row (the rows' blocks hold no values):
  // a walk over the index that need not read the table.
  bool idOnly = false;
  // Only these stored columns (with the identity); null: whole rows. A
  // block's value() of a column not read is null.
  std::shared_ptr<const ColumnSet> columns;
};

// Sums over the rows of a select (its def, table and conditions; its order,
// limit and offset are not used), by groups of rows that hold the same
// values in the columns `by` (exactly: a text compared by bytes, null a
// value of its own). The groups come in the order of `by` (a text by its
// collation, equal ones by bytes; null first).
// each: no groups and no order; every row of the select is a group of its
// own (of one row) with the values of `by` and of `sums` as it holds them,
// in the order the store finds them.
struct Aggregate {
  Select rows;
  std::vector<OrderCol> by;  // desc is not used
  std::vector<int> sums;     // columns of numbers
  bool each = false;
  // Planned once for every value (on the server a prepared statement), for
  // a read asked again and again whose plan its values do not change (the
  // rows of one key), where planning it anew would cost more than reading.
  bool planOnce = false;
};

// Rows one statement read, kept as the engine received them: a value
// becomes a QVariant only when it is read, so that a scan pays only for
// the fields it looks at.
class RowBlock {
 public:
  virtual ~RowBlock() = default;
  virtual int rows() const = 0;
  virtual qint64 id(int row) const = 0;
  // Stored column col of row, as a value of its field's type reads (an
  // empty text is "", another empty value is null).
  virtual QVariant value(int row, int col) const = 0;
  // The same value for a caller that wants a number, a date or a text,
  // without a QVariant between: true when the column holds one (out set),
  // false when the caller has to read value() (an empty value, another
  // type, a column not read).
  virtual bool number(int row, int col, double& out) const;
  virtual bool date(int row, int col, QDate& out) const;
  // A text column's value put into `into`, whose memory is used again when
  // no one else holds it (what value() gives, as a text).
  virtual bool text(int row, int col, QString& into) const;
  // A text column's value as the engine delivered it (UTF-8), without
  // decoding: out views the block's own bytes (an empty view for an empty
  // value) and stays valid as long as the block; false as for text().
  virtual bool utf8(int row, int col, QByteArrayView& out) const;
  // The values of row as a list of one value per stored column (more may
  // follow them), as value() reads each, where the block holds them so
  // (a row just written, kept as the values written); null otherwise.
  virtual const QVariantList* valueList(int row) const {
    (void)row;
    return nullptr;
  }
};
using BlockPtr = std::shared_ptr<const RowBlock>;

// When rows were read or written: the writer transaction (0: outside one)
// and how many writes of this connection their table had had by then. Rows
// stamped in this writer transaction, with no write to their table since,
// are the rows as stored: the transaction holds the store's writer lock, so
// no other station writes meanwhile.
class TxStamp {
 public:
  void stamp(quint64 tx, quint64 writes) {
    tx_ = tx;
    writes_ = writes;
  }
  bool readAt(quint64 tx, quint64 writes) const { return tx_ != 0 && tx_ == tx && writes_ == writes; }

 private:
  quint64 tx_ = 0, writes_ = 0;
};

// What the reads of an engine cost so far (for tests and benchmarks).
struct ReadWork {
  quint64 selects = 0;  // statements that read rows
  quint64 rows = 0;     // rows they returned
  // The engine's own steps for them, where it tells them (the embedded
  // engine's virtual-machine steps: they grow with every index entry or row
  // a statement walks over, returned or not); 0 where it does not.
  quint64 steps = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  virtual QString kind() const = 0;
  virtual bool open(const ConnectionSpec& spec, QString* err) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Creates the table (create: else a missing table fails with
  // Fault::Missing), its missing columns and its missing indexes.
  virtual bool ensureTable(const TableDef& def, const QString& name, bool create, QString* err) = 0;
  virtual bool tableExists(const QString& name) = 0;
  // The names of every index of the store, in lower case.
  virtual bool indexNames(QSet<QString>& out, QString* err) = 0;
  // Stored shape hash of a table (0 when unknown) and its update.
  virtual quint32 storedShape(const QString& name) = 0;
  virtual bool setStoredShape(const QString& name, quint32 shape, QString* err) = 0;
  virtual int schemaVersion() = 0;
  virtual bool setSchemaVersion(int v, QString* err) = 0;

  // The rows of s (out is set, possibly with no rows, when it succeeds).
  virtual bool select(const Select& s, BlockPtr& out, QString* err) = 0;
  // The rows of several statements, out[i] those of s[i]: a caller that
  // needs them all before it goes on asks once (the server answers them in
  // one round trip). One that fails fails the whole.
  virtual bool selectEach(const std::vector<const Select*>& s, std::vector<BlockPtr>& out,
                          QString* err);
  // The first `limit` rows of parts (statements of one table, columns and
  // order, each with its own limit) in one statement, merged in their
  // order: a walk asks so for the ranges of its index that come one after
  // another. Only where selectsParts() (on the server a statement is a
  // round trip); elsewhere the parts are read one by one.
  virtual bool selectsParts() const { return false; }
  virtual bool selectParts(const std::vector<const Select*>& parts, int limit, BlockPtr& out,
                           QString* err);
  virtual bool count(const Select& s, qint64& n, QString* err) = 0;
  // One row per group of a (out is set, possibly with no rows, when it
  // succeeds): the rows of the group as its identity (id()), the values of
  // a.by in columns 0.., then the sum of each column of a.sums as a Float
  // (null where each row of the group holds null). One statement.
  virtual bool aggregate(const Aggregate& a, BlockPtr& out, QString* err) = 0;
  // The groups of several aggregates, out[i] those of a[i], asked at once
  // (the server answers them in one round trip, working on the next while
  // the answer of one travels). One that fails fails the whole.
  virtual bool aggregateEach(const std::vector<const Aggregate*>& a, std::vector<BlockPtr>& out,
                             QString* err);
  // Rows and groups asked at once: rows[i] those of s[i] as selectEach
  // gives them, groups[j] those of a[j] as aggregateEach gives them (the
  // server answers them all in one round trip). One that fails fails the
  // whole.
  virtual bool readEach(const std::vector<const Select*>& s, const std::vector<const Aggregate*>& a,
                        std::vector<BlockPtr>& rows, std::vector<BlockPtr>& groups, QString* err);
  // A read sent in the round trip of the running transaction's commit,
  // after the COMMIT (on the server outside the writer lock), for rows a
  // step leaves for its caller: once that commit succeeded, `rows` holds
  // the answer (done true, or error set when the read failed). False when
  // the engine cannot take it (no transaction of its own running, or it
  // has no such round trip): the caller reads the rows itself. A commit
  // that fails or does not go (a rollback) leaves done false.
  struct ReadWithCommit {
    Select select;
    BlockPtr rows;
    bool done = false;
    QString error;
  };
  virtual bool readWithCommit(const std::shared_ptr<ReadWithCommit>& r) {
    (void)r;
    return false;
  }
  // vals: one value per stored column; an auto-increment column is assigned
  // by the database and written back into vals. id receives the row identity.
  virtual bool insert(const TableDef& def, const QString& name, QVariantList& vals, qint64& id,
                      QString* err) = 0;
  // Writes a new row as insert() does, for a caller that needs neither its
  // identity nor the row afterwards: an engine may send it with the next
  // statement inside a transaction when no key of the table can refuse it,
  // a failure then failing that statement or the commit with its reason.
  virtual bool insertAhead(const TableDef& def, const QString& name, QVariantList& vals, QString* err) {
    qint64 id = -1;
    return insert(def, name, vals, id, err);
  }
  // As insertAhead(), for a row whose keys this writer transaction has
  // found free (no station writes while it holds the lock): sent ahead even
  // where a key of the table could refuse it, a refusal after all failing
  // the transaction whole at its next answer.
  virtual bool insertAheadKeyFree(const TableDef& def, const QString& name, QVariantList& vals, QString* err) {
    return insertAhead(def, name, vals, err);
  }
  // The row insert() has just written as a block that reads as vals, where
  // the engine knows it is the row as stored (then a later edit need not
  // read it back); null otherwise.
  virtual BlockPtr insertedRow(const TableDef& def, const QString& name, qint64 id,
                               const QVariantList& vals) {
    (void)def, (void)name, (void)id, (void)vals;
    return nullptr;
  }
  // Writes the stored columns listed in `columns` (not empty; positions in
  // vals, which holds one value per stored column) of row id, and gives the
  // row as it stands after the write in `row` (one row). On entry `row` may
  // hold the block the row was read from: an engine that knows that block is
  // the stored row may then leave out reading it back, and `row` reads as
  // vals. A row that is gone fails with Fault::Gone (rowGone()).
  // expect (one value per stored column, or null): what the written columns
  // held when the row was read (the other columns' values are not looked
  // at and may be empty); the row is written only when they hold it
  // still (compared null-safe, as stored), else the update fails with
  // Fault::Changed and `row` holds the row as stored.
  virtual bool update(const TableDef& def, const QString& name, qint64 id,
                      const QVariantList& vals, const std::vector<int>& columns,
                      const QVariantList* expect, BlockPtr& row, QString* err) = 0;
  // Whether b (a block this engine gave for table name) is that table's rows
  // as stored now: read or written in the running write transaction, with no
  // write to the table since (the transaction holds the writer lock, so no
  // other station writes meanwhile). A cursor holding such a row need not
  // read it again. False where the engine does not know.
  virtual bool storedAsIs(const QString& name, const BlockPtr& b) const {
    (void)name, (void)b;
    return false;
  }
  // Reads row id as it stands; a row that is gone fails as update() does.
  bool fetchRow(const TableDef& def, const QString& name, qint64 id, BlockPtr& row, QString* err);
  static bool rowGone(QString* err);
  // Removes row id. expect (one value per stored column, or null): the row
  // as it was read; a row that holds other values now is kept and the
  // removal fails with Fault::Changed, `row` then holding it as stored; a
  // row that is gone fails with Fault::Gone.
  virtual bool remove(const TableDef& def, const QString& name, qint64 id,
                      const QVariantList* expect, BlockPtr& row, QString* err) = 0;

  // Every stored column of the store's tables: lower-cased table name ->
  // upper-cased column name -> its type in the engine's words (storedType).
  virtual bool storedColumns(QHash<QString, QHash<QString, QString>>& out, QString* err) = 0;
  // The type a declared field is stored with, in storedColumns' words.
  virtual QString storedType(const FieldDef& f) const = 0;

  // A secret column (FieldDef::secret) of the row of table `name` whose key
  // column (FieldDef::secretKey) holds key: whether there is such a row and
  // the settings of its stored value (secretSettingsOf), and whether a
  // candidate matches the stored value (secretMatchesValue). Only these
  // reach an account that may not read the secret (on the server, through
  // the owner's functions that grantStationRights makes).
  virtual bool secretSettings(const TableDef& def, const QString& name, int field, const QString& key,
                              bool& found, QString& settings, QString* err) = 0;
  // lock: when the store counts failed checks (on the server), whether this
  // login is locked for now and why.
  virtual bool secretMatches(const TableDef& def, const QString& name, int field, const QString& key,
                             const QString& candidate, bool& match, QString* err,
                             SecretLock* lock = nullptr) = 0;
  // Every stored value of the secret field that is not of the form
  // "$alg$...$digest" (a value left in the clear, empty included) replaced
  // by hash(value), in one transaction, where this account may read and
  // change the field; elsewhere nothing is done and nothing is asked that
  // the store would refuse. n: the values replaced.
  virtual bool hashClearSecrets(const TableDef& def, const QString& name, int field,
                                const std::function<QString(const QString&)>& hash, int& n, QString* err) {
    (void)def;
    (void)name;
    (void)field;
    (void)hash;
    (void)err;
    n = 0;
    return true;
  }
  // Whether the account may add rows to the table and change them.
  virtual bool mayChange(const QString& name, bool& may, QString* err) {
    (void)name;
    (void)err;
    may = true;
    return true;
  }

  // Writes value (in its field's stored form) into stored column `column`
  // of every row of s (its def, table and conditions; its order, limit and
  // columns are not used) in one statement, counted as a write to the
  // table; n receives the number of rows written.
  virtual bool updateRows(const Select& s, int column, const QVariant& value, qint64& n,
                          QString* err) = 0;

  virtual bool begin(QString* err) = 0;
  // Begins a transaction whose writer lock is asked together with its first
  // statement, in one exchange with the store. When the lock is not taken,
  // that statement fails with the reason begin() would have given, its
  // failure marked as the beginning's (no table named). An engine that
  // cannot do so begins at once.
  virtual bool beginWithFirstStatement(QString* err) { return begin(err); }
  // How long the running transaction's first statement waited for the
  // writer lock, in nanoseconds (0 when the transaction took it as it began).
  virtual qint64 lockWaitNs() const { return 0; }
  virtual bool commit(QString* err) = 0;
  // The running transaction's next insert is its last write, its commit
  // right behind it: an engine may send the row and the commit together
  // (a refusal of the row then commits nothing), commit() only ending the
  // transaction's bookkeeping. An engine that cannot ignores it.
  virtual void commitWithNextInsert() {}
  virtual bool rollback(QString* err) = 0;

  const ReadWork& readWork() const { return work_; }

  // The kind and detail of the last failure (valid after a call that
  // returned false; clearFailure() before a call makes a stale one harmless).
  const Failure& lastFailure() const { return failure_; }
  void clearFailure() { failure_ = Failure(); }

 protected:
  // Records a failure: err gets the reason shown to the user (the kind's
  // text, the engine's words on a second line where they tell more), the
  // detail goes to the administrator's log. False.
  bool fail(QString* err, Fault f, const QString& words, const QString& detail = QString(),
            const QString& table = QString());
  // An update or removal that touched no row: the row holds other values
  // now (Fault::Changed, the row as stored given in row) or it is gone
  // (Fault::Gone). False.
  bool notWritten(const TableDef& def, const QString& name, qint64 id, BlockPtr& row, QString* err);
  ReadWork work_;
  Failure failure_;
};

// The settings part of a stored secret: a string of the form "$alg$...$digest"
// without its last "$" part; empty for any other value.
QString secretSettingsOf(const QString& stored);
// Whether candidate matches a stored secret: such a string equal to it, any
// other value trimmed and with the letters a-z in capitals.
bool secretMatchesValue(const QString& stored, const QString& candidate);

// Stored columns of a declared table: field index of each column.
const std::vector<int>& storedFields(const TableDef& def);
// The field types of those columns (shared: rows read keep them).
std::shared_ptr<const std::vector<FieldType>> storedTypes(const TableDef& def);

std::unique_ptr<Engine> makeSqliteEngine();
std::unique_ptr<Engine> makePostgresEngine();  // null when not built in

// Whether a stored column can hold null (texts never do, nor the identity).
bool columnMayBeNull(const TableDef& def, int column);
// The condition of s that a statement has to write as "x < v OR x IS NULL"
// (a bound toward the nulls on a column that may hold them, which no other
// condition keeps from being null), -1 when there is none. Such a term
// bounds no index scan: a walk reads its two halves one after the other.
int nullAlternative(const Select& s);

// Compares two stored values of one column as the engines order them
// (null first; text by the collation).
int compareValues(const QVariant& a, const QVariant& b, FieldType t, Collation c);
// Two texts of a text column in that order (what compareValues does with
// the texts that two values hold).
int compareTexts(QStringView a, QStringView b, Collation c);

// UTF-8 bytes as a text in `into` (the text QString::fromUtf8 makes of
// them): a text of one row after another in the same memory, as long as
// no one else holds it and it is large enough.
void utf8Into(QString& into, const char* p, qsizetype n);

}  // namespace db
