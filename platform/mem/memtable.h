#pragma once
// A table held in memory with the same dataset interface as a stored table:
// named indexes, key search, ranges, filters, edit buffer. Used for document
// contents, histories and the rows that reports collect.

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"

namespace mem {

class MemTable : public db::Dataset {
 public:
  explicit MemTable(const QString& name = QString());
  // Fields, indexes and calculated fields of a declared table. Lookup fields
  // are kept as columns but read as empty: a memory table has no store.
  explicit MemTable(const db::TableDef& def);
  ~MemTable() override;
  MemTable(const MemTable&) = delete;
  MemTable& operator=(const MemTable&) = delete;

  // Structure; only while the table holds no rows.
  void addField(const db::FieldDef& f);
  void addField(const QString& name, db::FieldType type, int size = 0,
                const QString& label = QString());
  void addIndex(const db::IndexDef& ix);
  void addIndex(const QString& name, std::initializer_list<db::IndexField> fields,
                bool unique = false);
  // Computes the calculated fields of a row (values through the dataset).
  void setCalc(std::function<void(db::Dataset&)> fn) { calc_ = std::move(fn); }
  QStringList indexNames() const;

  QString name() const override { return name_; }
  const std::vector<db::FieldDef>& fieldDefs() const override { return fields_; }
  bool open() override;
  void close() override;  // keeps the rows; emptyTable() drops them

  bool setIndex(const QString& name) override;  // "" = insertion order; cancels a range
  QString indexName() const override;
  QStringList indexFields() const override;
  bool findKey(const QVariantList& values) override;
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
  db::Bookmark bookmark() const override;
  bool gotoBookmark(const db::Bookmark& b) override;
  void refresh() override;

  void edit() override;
  void append() override;
  bool post() override;
  // Appends a row of these values (one per field, in field order) in one
  // step, as append(), a set of each field and post() would; a missing or
  // invalid value leaves its field as a new row has it. False with
  // lastError() when refused; the table is then in browse state and
  // unchanged.
  bool appendRow(const QVariantList& values);
  // The same, the row taking the values over instead of copying them:
  // afterwards values holds as many empty values as the table has fields,
  // to be filled for the next row (a table filled row by row from one list
  // allocates and copies no value of its own).
  bool appendRowTaking(QVariantList& values);
  void cancel() override;
  bool remove() override;

  QVariant value(int field) const override;
  // The values of the current row as the table holds them (calculated
  // fields as computed when the cursor came to it), read in place; null
  // when there is no current row, an edit or insert is pending, or a filter
  // or calculation is reading another row. Valid until the next change or
  // move.
  const QVariantList* currentValues() const;
  void setValue(int field, const QVariant& v) override;

  // Removes every row (open or closed).
  void emptyTable();
  qint64 totalRows() const { return qint64(plain_.size()); }

  // Row access by position within the range and filter (for grids); the
  // cursor does not move. Values of all fields, calculated ones computed.
  QVariantList rowValues(qint64 pos);
  qint64 recNo() override;  // position of the current row, -1 when none
  bool moveTo(qint64 pos);

  // Writes the table as the system's text file: labels of all fields, then
  // the rows of the current index (every row, whatever the range or filter),
  // quoted values, "True"/"False", "dd/mm/yyyy", "." decimals (a number
  // rounded to the fixed decimals of its field's display format, "0.80",
  // else in the general form), each line ending with "," CR LF, code page
  // 1250. The file is written whole or not
  // at all (file::SafeFile): an existing file is replaced only by a complete
  // one. With sync it is flushed to the disk first (a report's data);
  // without, the rename does not wait for the disk (a history that every
  // computation needing it writes anew). Throws db::Error with the reason in
  // Czech when it cannot be written.
  void saveToTextFile(const QString& path, bool sync = true);
  QByteArray textFileBytes();

 private:
  void beginInsert();  // a blank row in the insert buffer, the hook called
  bool appendStepwise(const QVariantList& values);  // through the insert buffer
  struct Row {
    qint64 id = 0;
    QVariantList vals;
  };
  struct IxCol {
    int field;
    db::FieldType type;
    bool desc;
    db::Collation coll;
  };
  struct Index {
    db::IndexDef def;
    std::vector<IxCol> cols;
    std::vector<Row*> order;
    // Rows appended since the order was last read: placed into it all at
    // once when it is read (filling a table stays n log n).
    std::vector<Row*> added;
    bool dirty = false;
  };
  using View = std::vector<Row*>;

  bool admit(QVariantList& vals, const Row* target);
  Row* takeRow();
  void giveBack(Row* r);
  void insertRow(Row* r);  // the table owns it from here
  // Puts a filled new row into the table when its values are admitted;
  // gives it back otherwise.
  bool addRow(Row* r);
  void updateRow(Row* r, QVariantList&& vals);
  void requireActive() const;
  void checkBrowse();
  bool fail(const QString& msg);
  QVariantList coerceKey(const QVariantList& values) const;
  QVariantList blankRow() const;
  mutable QVariantList blank_;  // the values of a new row
  void computeCalc(QVariantList& vals);

  // Ordering: by the index key, ties by insertion.
  int compareKey(const Index& ix, const QVariantList& vals, const QVariantList& key) const;
  bool lessRows(const Index& ix, const Row* a, const Row* b) const;
  bool before(const Row* a, const Row* b) const;  // in the current order
  void sortRows(const Index& ix, std::vector<Row*>& rows) const;
  struct SortColumn;
  bool sortPacked(const Index& ix, const std::vector<SortColumn>& cols,
                  std::vector<Row*>& rows) const;
  void rebuild(Index& ix);
  Index* current() { return cur_ >= 0 ? &indexes_[size_t(cur_)] : nullptr; }
  const Index* current() const { return cur_ >= 0 ? &indexes_[size_t(cur_)] : nullptr; }
  const std::vector<Row*>& order();
  qint64 orderPos(const Row* r);
  void indexInsert(Index& ix, Row* r);
  void indexRemove(Index& ix, Row* r);
  void place(Index& ix);
  bool maintained(const Index& ix) const;

  // The view: rows of the current order within range and filter.
  void invalidate();
  void bounds();
  qint64 lowerIn(const std::vector<Row*>& v, qint64 a, qint64 b, const QVariantList& key,
                 bool upper) const;
  qint64 vsize();
  Row* vat(qint64 i);
  qint64 posOf(const Row* r);  // -1 when not in the view
  qint64 curPos();
  bool inRange(const Row* r) const;
  bool passes(Row* r);
  void moveToPos(qint64 pos);
  void toEnd(bool atLast);  // first() and last()
  void step(bool forward);  // next() and prior()
  void resync(Row* r);
  void noRow();
  void filterChanged() override;

  QString name_;
  std::vector<db::FieldDef> fields_;
  std::vector<Index> indexes_;
  std::function<void(db::Dataset&)> calc_;
  std::vector<Row*> plain_;  // the rows (owned), in insertion order: ids ascending
  std::vector<Row*> spare_;  // rows kept for reuse (owned), their values empty
  qsizetype spareValues_ = 0;
  // Fields a new or changed row's check looks at, in field order.
  std::vector<int> autoIncFields_;  // numbered at insert
  std::vector<int> realFields_;     // stored numbers, refused when not finite
  qint64 nextId_ = 1;
  qint64 nextAuto_ = 1;
  int cur_ = -1;

  bool rangeOn_ = false;
  QVariantList rangeFrom_, rangeTo_;
  qint64 lo_ = 0, hi_ = 0;
  bool boundsValid_ = false;
  View filtered_;
  bool filteredValid_ = false;

  Row* row_ = nullptr;   // current row
  qint64 pos_ = -1;      // its position in the view, when posValid_
  bool posValid_ = false;
  Row* saved_ = nullptr; // current row before append (back to it on cancel)
  QVariantList buffer_;
  const Row* probe_ = nullptr;      // row read by a filter under test
  QVariantList* calcTarget_ = nullptr;
};

}  // namespace mem
