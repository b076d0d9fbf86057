#pragma once
// A cursor over one stored table: current index, current row, edit buffer.
// Moves use the database's indexes (keyset queries with a small read-ahead);
// a table is never loaded whole to move one row.

#include <QHash>
#include <QVariantList>
#include <deque>
#include <functional>
#include <map>

#include "platform/db/dataset.h"
#include "platform/db/engine.h"

namespace db {

class Database;

class Table : public Dataset {
 public:
  // key: catalogue key of a table declared on db ("SOR", "USR", ...).
  Table(Database& db, const QString& key);
  ~Table() override;

  Database& database() const { return db_; }
  const TableDef& def() const;
  QString key() const { return key_; }
  QString tableName() const;  // physical name for the current branch code
  QString name() const override { return tableName(); }

  const std::vector<FieldDef>& fieldDefs() const override;
  bool open() override;
  void close() override;

  bool setIndex(const QString& name) override;
  QString indexName() const override;
  QStringList indexFields() const override;
  bool findKey(const QVariantList& values) override;
  // findKey on several cursors of one store, found[i] for searches[i]: the
  // server answers them in one round trip.
  struct KeySearch {
    Table& table;
    QVariantList key;
  };
  static std::vector<bool> findKeys(const std::vector<KeySearch>& searches);
  // The same searches with reads of ranges asked in the same round trip
  // (struct RangeRead below, each read as readRanges reads it, with its
  // refusals): ranges[i] answered in answers[i].
  struct RangeRead;
  struct RangeAnswer;
  // Cursors in `opening` that are closed are opened as open() opens them,
  // their first row asked in the same round trip (on the server inside the
  // transaction the searches begin, so no round trip of its own).
  static std::vector<bool> findKeys(const std::vector<KeySearch>& searches,
                                    const std::vector<RangeRead>& ranges,
                                    std::vector<RangeAnswer>& answers,
                                    const std::vector<Table*>& opening = {});
  // Opens the cursor as open() does, inside a transaction of this
  // process's own, with its first row read in the round trip of that
  // transaction's commit (on the server after it, so outside the writer
  // lock): for a cursor a step leaves open for its caller. It stays closed
  // until openedWithCommit(), called once the transaction has ended. False
  // when the engine cannot take the read (openedWithCommit() then opens it
  // as open() does).
  bool openWithCommit();
  // After the commit: stands the cursor on the row read with it, or opens
  // it as open() does where that read was not taken, did not go (a commit
  // that failed, a rollback) or failed.
  bool openedWithCommit();
  bool findNearest(const QVariantList& values) override;
  void setRange(const QVariantList& from, const QVariantList& to) override;
  void cancelRange() override;
  bool rangeActive() const override { return rangeOn_; }
  QVariantList rangeFrom() const override { return rangeFrom_; }
  QVariantList rangeTo() const override { return rangeTo_; }
  bool locate(const QString& field, const QVariant& value) override;

  void first() override;
  void last() override;
  void next() override;
  void prior() override;
  bool isEmpty() override;
  qint64 recordCount() override;
  Bookmark bookmark() const override;
  qint64 recNo() override;
  bool gotoBookmark(const Bookmark& b) override;
  void refresh() override;

  void edit() override;
  void append() override;
  bool post() override;
  // In insert state: writes the new row as post() does, for a step that
  // needs neither the row nor its identity afterwards: the cursor then
  // stands where it stood before append(). On the server, inside a
  // transaction, the row goes out with the next statement when no key of
  // the table can refuse it (a failure then fails that statement or the
  // commit with its reason); a row a key refuses is refused here. In any
  // other state as post().
  bool postAhead();
  // As postAhead(), for a new row whose key this writer transaction has
  // just found free: on the server it goes out with the next statement even
  // where a key could refuse it, and should one refuse it after all, the
  // statement or commit that reads its answer fails with the reason and the
  // transaction commits nothing.
  bool postAheadKeyFree();
  // In insert state: writes the new row at once, as post() does (a refusal
  // or failure is told here), for a step that does not read it back: the
  // cursor then stands where it stood before append(). In any other state
  // as post().
  bool postAndStay();
  void cancel() override;
  bool remove() override;
  // Reads only the named fields (and those of the current index) of each
  // row: a walk over many rows that needs a few of their fields reads no
  // more of them. Such a cursor refuses every write (edit, append, remove
  // raise db::Error), and reading a field it was not asked for raises
  // db::Error as well. Stored fields only. An empty list reads whole rows
  // again.
  void setReadOnlyFields(const QStringList& fields);
  bool readsOnlyFields() const { return bool(readSet_); }
  // Reads only the named fields (and those of the current index), as
  // setReadOnlyFields does, for a step that also writes some of them: edit()
  // may change only the fields named (setting another raises db::Error) and
  // post() writes those it changed, only while they still hold what was
  // read; append() and insert() write a whole new row. Calculated fields
  // may be named: they are computed from the row, so every field their
  // calculation reads must be named too (else reading them raises
  // db::Error). remove() raises db::Error (it checks the whole row). An
  // empty list reads whole rows again.
  void setUsedFields(const QStringList& fields);
  // A walk over the whole range (a list of a period): while a range is
  // set, each read forward from its start or from the current row takes
  // every row left in the range in one statement, where a walk otherwise
  // reads batches that grow (on the server a round trip each). Without a
  // range the cursor reads batches. For an open cursor; closing it ends
  // this.
  void setReadsWholeRange(bool on) { wholeRange_ = on; }

  // In edit state: field as edit() found it (what the edit started from,
  // against which post() tells the fields this cursor changed).
  QVariant editedFrom(int field) const { return editFrom_.value(field); }
  // In edit or insert state: every field as value() reads it, and the row
  // as edit() found it (editedFrom() of each field; empty in insert
  // state), as lists that share their memory with the cursor's until
  // either side changes: what a step keeps to put back when it is rolled
  // back. For a cursor that reads whole rows.
  QVariantList editBuffer() const {
    settleDerived();
    return buffer_;
  }
  QVariantList editStart() const { return editFrom_; }

  QVariant value(int field) const override;
  void setValue(int field, const QVariant& v) override;
  QString stringValue(int field) const override;
  double floatValue(int field) const override;
  QDate dateValue(int field) const override;
  QByteArrayView utf8Value(int field, QByteArray& scratch) const override;

  // Rows offset.. offset+count-1 of the current range in index order (for
  // grids); the cursor does not move. Each row holds every field. A screen
  // next to one read before is read by key from it; total, the rows of the
  // range when the caller knows them, lets a screen nearer the end be read
  // backwards from the end.
  std::vector<QVariantList> readRows(qint64 offset, int count);
  std::vector<QVariantList> readRows(qint64 offset, int count, qint64 total);
  // Sums over the stored rows of the current index between the keys from
  // and to (inclusive, partial keys allowed, as setRange takes them; the
  // cursor's own range and row are neither used nor moved), one group per
  // set of values that rows hold in the fields `by` (exactly; an empty
  // value is a group of its own), in the order of those fields (a field of
  // the index by its collation, equal texts by their bytes). Without
  // fields every row is one group, and no rows give none. equal: only the
  // rows whose field holds that value (compared as stored). The store
  // answers in one statement. A db::Error when the rows cannot be read,
  // when a field is not stored (or a summed one holds no numbers), or when
  // the cursor has a filter or the range needs a check beyond what the
  // index bounds (bounds that differ before their last field).
  struct Group {
    QVariantList keys;         // the values of `by`
    qint64 rows = 0;
    std::vector<double> sums;  // of `summed`, in their order; empty numbers add nothing
  };
  using Equal = std::vector<std::pair<QString, QVariant>>;
  std::vector<Group> sumRange(const QVariantList& from, const QVariantList& to,
                              const QStringList& by, const QStringList& summed,
                              const Equal& equal = {});
  // Writes value into the stored field `field` of every stored row of the
  // current index between the keys from and to (inclusive, partial keys
  // allowed, as sumRange takes them; neither empty), in one statement: a
  // step that sets one field of many rows to one value holds the writer
  // lock for that statement only. The cursor's own range and row are not
  // used; every cursor of the table, this one too, reads its rows anew at
  // its next move (this one's current row reads as before until then). No
  // row is checked against what a cursor read, and no calculation of the
  // table runs: for a field no calculation stores. The number of rows
  // written. A db::Error when the rows cannot be written (a key refusing
  // the value included: then none is), when the field is not stored, when
  // the cursor has a filter, reads only fields, or the range needs a check
  // beyond what the index bounds.
  qint64 replaceInRange(const QVariantList& from, const QVariantList& to, const QString& field,
                        const QVariant& value);
  // The stored rows of the current index between the keys from and to (as
  // sumRange takes them, with its equal and its refusals), each as the
  // values of the text fields `texts` and the number fields `numbers`, in
  // no order: the store sends them as it finds them (a caller that needs
  // an order makes it). One statement; no value becomes a QVariant.
  class Lines {
   public:
    int size() const { return b_ ? b_->rows() : 0; }
    // Text field k (of `texts`) of row r into `into` ("" when empty), whose
    // memory is used again when no one else holds it.
    void textAt(int r, int k, QString& into) const;
    // The same text as its UTF-8 bytes: a view of the rows as read (valid
    // while the lines live) or, where the store gave no bytes, of scratch.
    QByteArrayView utf8At(int r, int k, QByteArray& scratch) const;
    // Number field k (of `numbers`) of row r; 0 when empty.
    double numberAt(int r, int k) const;

   private:
    friend class Table;
    BlockPtr b_;
    int texts_ = 0;
  };
  Lines linesOfRange(const QVariantList& from, const QVariantList& to, const QStringList& texts,
                     const QStringList& numbers, const Equal& equal = {});
  // The stored rows of the current index whose key is one of keys (each
  // the values of the same number of leading fields of the index, compared
  // as findKey compares them: by the index's collation), each row once
  // however many keys it holds, as the values of the text fields `texts`
  // and the number fields `numbers`, in no order (as linesOfRange gives
  // them; a caller that needs to know which key found a row names the key's
  // fields among the texts). The cursor's own range and row are neither
  // used nor moved. One statement however many keys, every value bound;
  // no keys ask the store nothing. A db::Error when the rows cannot be
  // read, when a field is not stored or not of its kind, when the keys
  // differ in length or are longer than the index, when a key has no value
  // in a field that may hold none (a date, a number), or when the cursor
  // has a filter.
  Lines linesOfKeys(const std::vector<QVariantList>& keys, const QStringList& texts,
                    const QStringList& numbers);
  // Reads of ranges on cursors of one store asked at once (the server
  // answers them in one round trip, working on the next while the answer
  // of one travels): each as linesOfRange (lines: `by` its texts, `summed`
  // its numbers) or sumRange reads it, with their refusals; answer i holds
  // the lines or the groups of read i.
  struct RangeRead {
    Table& table;
    QVariantList from, to;
    QStringList by, summed;
    Equal equal = {};
    bool lines = false;
    // Planned once for every value, for a read asked again and again
    // whose plan its values do not change (the rows of one key), where
    // planning it anew would cost more than reading it.
    bool planOnce = false;
  };
  struct RangeAnswer {
    Lines lines;
    std::vector<Group> groups;
  };
  static std::vector<RangeAnswer> readRanges(const std::vector<RangeRead>& reads);
  // Whether the next row forward is read already, so that next() asks the
  // store nothing (as far as the cursor knows: a write to the table since
  // makes it read again).
  bool nextRowRead() const { return active() && aheadForward_ && !ahead_.empty(); }
  // Whether the range holds more than n rows, without counting them all.
  bool hasMoreRowsThan(qint64 n);
  // The rows of the range counted a part at a time, so that a window
  // stays answering while a range of millions of rows is counted: each
  // countStep() reads about `rows` rows of the index (rows <= 0: all that
  // are left) and returns true once the count is whole (counted then holds
  // it). A fresh CountState starts from the range's first row; a change to
  // the table or the range between steps calls for a fresh one.
  struct CountState {
    qint64 counted = 0;
    bool done = false;
    std::shared_ptr<const void> at;  // the last row counted
  };
  bool countStep(CountState& c, qint64 rows);
  // Moves the cursor to the row at that position of the range; total, the
  // rows of the range when the caller knows them, lets a row nearer the end
  // be read backwards from the end.
  bool moveTo(qint64 offset);
  bool moveTo(qint64 offset, qint64 total);
  // True while the cursor stands on the first row of its range as first()
  // or a step back past the start put it there, and no row of the table
  // has changed since (a row added before it would come first).
  bool standsOnFirstRow();
  qint64 rowId() const { return cur_.id; }

 protected:
  void filterChanged() override;

 private:
  struct Row {
    qint64 id = -1;
    BlockPtr block;     // the stored values as read (row `at` of the block), or none
    int at = 0;
    QVariantList vals;  // without a block every field; with one the derived fields (or empty)
    // The derived fields in vals are computed when one is first read.
    mutable bool derivedDue = false;
  };
  struct IxCol {
    int field;   // field index
    int column;  // stored column
    bool desc;
    Collation coll;
  };
  void requireActive() const;
  void checkBrowse();
  Row toRow(const BlockPtr& b, int at);
  bool holdsStoredKey(const QVariantList& values) const;
  QVariant get(const Row& r, int field) const;
  QVariantList valuesOf(const Row& r) const;  // every field
  void setIn(Row& r, int field, const QVariant& v);
  void computeDerived(Row& r);
  void computeDue(const Row& r) const;
  void computeDerived(QVariantList& vals);
  void settleDerived() const;
  QVariant lookupValue(const FieldDef& f, const Row& r);
  void buildColumns();
  void buildReadSet();
  void refuseWrite(bool removing = false) const;
  bool bufferWritable();
  void forgetCurrentValues() const;
  int storedColumnOfCurrent(int field) const;
  const QVariant& currentValue(int field) const;
  quint64 generation();
  void touchStored();
  bool valid(const Row& r);
  bool inRange(const Row& r);
  void buildIndex();
  void buildRange();
  // The conditions of the range from..to on the index (keys as coerceKey
  // makes them); fixed: the leading index fields it fixes; residual: its
  // rows need a check beyond those conditions.
  void rangeConditions(const QVariantList& from, const QVariantList& to, std::vector<Cond>& conds,
                       int& fixed, bool& residual) const;
  // The statement of sumRange and linesOfRange (texts: `by` must name
  // text fields).
  Aggregate rangeAggregate(const QVariantList& from, const QVariantList& to, const QStringList& by,
                           const QStringList& summed, const Equal& equal, bool texts) const;
  // Those of reads of ranges (all on the store of first), and their
  // answers from the blocks the store gave.
  static std::vector<Aggregate> rangeAggregates(const std::vector<RangeRead>& reads, const Table& first);
  static void rangeAnswers(const std::vector<RangeRead>& reads, const std::vector<Aggregate>& as,
                           const std::vector<BlockPtr>& blocks, std::vector<RangeAnswer>& out);
  std::vector<OrderCol> order(bool forward) const;
  void order(bool forward, std::vector<OrderCol>& o) const;
  Op after(bool desc, bool forward, bool inclusive) const;
  void selectRows(const Select& s, const std::function<void(const BlockPtr&)>& keepRows);
  qint64 countRows(const Select& s);
  Select leadSelect(const std::vector<Cond>& extra, bool forward, int limit) const;
  Select rangeSelect(bool forward, int limit, qint64 offset) const;
  void leadOrder(Select& s, bool forward) const;
  bool findFirstOfKey(const QVariantList& values);
  bool fetchRaw(const std::vector<Cond>& extra, int fixedLen, bool forward, const Row* anchor,
                int limit, std::vector<Row>& out);
  // The statements of the rows after anchor in the order of the walk, one
  // for each level of its key (their rows follow one another).
  std::vector<Select> levelsAfter(const std::vector<Cond>& extra, int fixedLen, bool forward,
                                  const Row& anchor) const;
  bool collect(const std::vector<Cond>& extra, int fixedLen, bool forward, const Row* anchor,
               int want, std::vector<Row>& out, bool& exhausted);
  bool step(bool forward);
  bool edge(bool forward);
  // open() up to its first read; false with the reason when it cannot open.
  bool prepareOpen();
  // The first row of an open read in rows (b: the answer to leadSelect's
  // first row forward), as open() stands on it.
  void standOnFirst(const BlockPtr& b);
  // first() and last(): the first or the last row, read afresh.
  void goToEdge(bool first);
  // The field taken by read (a number, a date) straight from the row as
  // read, when the row holds it and it was not set since.
  template <class T>
  bool asRead(int field, bool (RowBlock::*read)(int, int, T&) const, T& out) const;
  void setCurrent(Row r);
  void noRow();
  void clearAhead();
  int forwardBatch(bool forward) const { return forward && wholeRange_ && rangeOn_ ? -1 : fetchSize_; }
  void reloadIfStale();
  QVariantList keyOf(const Row& r) const;
  QVariantList coerceKey(const QVariantList& values) const;
  bool fail(const QString& msg, Fault f = Fault::Other);
  bool writeFailed(const QString& err);
  QString readFailed(const QString& err) const;
  void showStored(const BlockPtr& stored);
  std::vector<Row> rowsAt(qint64 offset, int count, qint64 total);

  Database& db_;
  QString key_;
  mutable const TableDef* def_ = nullptr;
  QString indexName_;
  std::vector<IxCol> ix_;
  bool ixUnique_ = false;
  bool ixHasId_ = false;       // the index holds the row identity (so its key is unique)
  bool rangeOn_ = false;
  QVariantList rangeFrom_, rangeTo_;
  std::vector<Cond> rangeConds_;
  int rangeFixed_ = 0;         // leading index fields fixed by the range
  bool rangeResidual_ = false; // the range needs a check beyond its conditions
  Row cur_;
  QVariantList buffer_;        // edit buffer
  QVariantList editFrom_;      // the row as edit() found it: only changes are written
  mutable bool derivedStale_ = false;  // a field of the buffer set since its calculated fields were computed
  std::deque<Row> ahead_;      // read-ahead in the direction of the last move
  bool aheadForward_ = true;
  bool aheadExhausted_ = false;
  Row lastRaw_;                // last row read for the read-ahead
  int fetchSize_ = 16;
  bool wholeRange_ = false;    // reads forward take the rest of the range at once
  quint64 gen_ = 0;
  quint64 bofGen_ = ~quint64(0);  // the generation at which bof_ was found
  bool derived_ = false;       // has calculated or lookup fields
  bool lookups_ = false;       // has lookup fields (read from other tables)
  bool storedFirst_ = false;   // the stored columns are the first fields, in their order
  std::vector<int> colOf_;     // stored column of each field, -1 for a derived one
  std::vector<int> derivedFields_;
  // Values of the current row already turned into QVariants: a slot holds
  // this row's value when its stamp is the row's (each move takes a new
  // one, so that nothing is cleared per field; a text's slot keeps its
  // memory for the next row's text).
  mutable std::vector<QVariant> curValues_;
  mutable std::vector<quint32> curStamp_;
  mutable quint32 rowStamp_ = 1;
  const Row* view_ = nullptr;  // row being computed or filtered
  Row* viewMut_ = nullptr;
  std::vector<int> changed_;  // the columns an update writes (post())
  // The edit buffer of a cursor reading some fields before the row's
  // values go in (empty texts where a stored text is not read), made once
  // for the declaration and the fields read it stands for.
  QVariantList blankEdit_;
  const TableDef* blankDef_ = nullptr;
  std::vector<char> blankRead_;
  const quint64* genSlot_ = nullptr;  // the store's write counter of this table
  QString genName_;
  QHash<QString, QVariant> lookupCache_;
  mutable QString name_, nameBranch_;
  // Rows of the screens read lately by their position in the range (valid
  // until the range, index, filter or rows change).
  std::map<qint64, Row> marks_;
  Select keySelect_;        // the statement of the last key search
  std::shared_ptr<Engine::ReadWithCommit> commitRead_;  // openWithCommit()'s read
  QVariantList spareVals_;  // memory for the derived values of the next row
  // Reading only some fields: the fields named, the columns read (those
  // and the index's) and, per field, whether it is read; all empty when
  // whole rows are read.
  std::vector<int> namedFields_;
  QStringList namedNames_;
  std::shared_ptr<const ColumnSet> readSet_;
  std::vector<char> fieldRead_;
  bool writesNamed_ = false;  // setUsedFields: the named fields may be written
  bool derivedRead_ = false;  // a calculated or looked-up field is among those named
  // Whether this cursor's calculation has run, and whether it was seen
  // setting a stored field: one known to set only calculated fields leaves
  // the stored fields of an edit buffer as they were set, so that they are
  // read without it.
  bool calcRan_ = false, calcSetsStored_ = false;
  bool calcKnownPure() const { return calcRan_ && !calcSetsStored_; }
  void nameFields(const QStringList& fields, bool writable);
  enum class Stay { Now, Ahead, AheadKeyFree };
  bool postAndStay(Stay how);
  // post()'s write of an edited row: only the columns changed since edit(),
  // while they hold what this cursor read (wrote false when none changed:
  // the row is read again instead); stored, the row as stored after it.
  bool updateChanged(const QVariantList& vals, BlockPtr& stored, bool& wrote, QString* err);
  // post()'s new row as written: as the engine returns it, or the buffer
  // with the identity the engine assigned.
  Row rowAsInserted(qint64 id, const QVariantList& vals);
};

}  // namespace db
