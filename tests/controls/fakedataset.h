/*
 * Keeps rows of coerced values in a vector behind one integer cursor and serves them through
 * db::Dataset, with a separate buffer for the row being edited or inserted. A caller adds rows and
 * calls open, which puts the cursor on the first; edit or append then fills the buffer, setValue
 * changes only the buffer, and post copies it into the rows. Reads follow the state: value takes
 * the buffer in Edit and Insert and the row under the cursor otherwise, while stored looks past
 * the buffer. Index, range and search calls leave the rows and the cursor alone.
 */
#pragma once
// A small dataset in memory for the tests of the data-aware controls: rows
// in insertion order, one cursor, an edit buffer, and the notifications of
// the dataset interface.

#include <vector>

#include "platform/db/dataset.h"

class FakeDataset : public db::Dataset {
 public:
  explicit FakeDataset(std::vector<db::FieldDef> fields) : fields_(std::move(fields)) {}

  // A short list leaves the remaining fields null and surplus values are dropped, so a row has one
  // value for each field. The cursor stays where it was.
  void addRow(const QVariantList& values) {
    QVariantList r;
    for (size_t i = 0; i < fields_.size(); ++i)
      r << (int(i) < values.size() ? coerce(fields_[i], values[int(i)]) : QVariant());
    rows_.push_back(r);
  }

  const std::vector<db::FieldDef>& fieldDefs() const override { return fields_; }
  QString name() const override { return QStringLiteral("Fake"); }
  bool open() override {
    setState(State::Browse);
    pos_ = rows_.empty() ? -1 : 0;
    eof_ = bof_ = rows_.empty();
    notifyChanged();
    return true;
  }
  void close() override {
    setState(State::Inactive);
    notifyChanged();
  }
  bool setIndex(const QString&) override { return true; }
  QString indexName() const override { return {}; }
  QStringList indexFields() const override { return {}; }
  bool findKey(const QVariantList&) override { return false; }
  bool findNearest(const QVariantList&) override { return false; }
  void setRange(const QVariantList&, const QVariantList&) override {}
  void cancelRange() override {}
  bool rangeActive() const override { return false; }
  QVariantList rangeFrom() const override { return {}; }
  QVariantList rangeTo() const override { return {}; }
  bool locate(const QString&, const QVariant&) override { return false; }
  void first() override { moveTo(0); }
  void last() override { moveTo(int(rows_.size()) - 1); }
  // On the last row the cursor stays and only eof_ is set, without a notification; prior does the
  // same with bof_ on the first row.
  void next() override {
    if (pos_ + 1 < int(rows_.size())) moveTo(pos_ + 1);
    else eof_ = true;
  }
  void prior() override {
    if (pos_ > 0) moveTo(pos_ - 1);
    else bof_ = true;
  }
  bool isEmpty() override { return rows_.empty(); }
  qint64 recordCount() override { return qint64(rows_.size()); }
  db::Bookmark bookmark() const override { return {pos_, {}}; }
  bool gotoBookmark(const db::Bookmark& b) override {
    moveTo(int(b.id));
    return true;
  }
  void refresh() override { notifyMoved(); }
  void edit() override {
    if (refuseEdit) throw db::Error(QStringLiteral("Záznam je uzamčen"));
    if (state_ != State::Browse || pos_ < 0) return;
    buffer_ = rows_[size_t(pos_)];
    setState(State::Edit);
  }
  // pos_ still points at the old row while the new one is in the buffer, so cancel returns to it.
  void append() override {
    buffer_ = QVariantList();
    for (const auto& f : fields_) buffer_ << coerce(f, QVariant());
    setState(State::Insert);
    notifyChanged();
  }
  bool post() override {
    if (state_ == State::Edit) rows_[size_t(pos_)] = buffer_;
    else if (state_ == State::Insert) {
      rows_.push_back(buffer_);
      pos_ = int(rows_.size()) - 1;
    } else return false;
    setState(State::Browse);
    return true;
  }
  void cancel() override { setState(State::Browse); }
  bool remove() override { return false; }
  QVariant value(int f) const override {
    if (state_ == State::Edit || state_ == State::Insert) return buffer_.value(f);
    if (pos_ < 0) return {};
    return rows_[size_t(pos_)].value(f);
  }
  void setValue(int f, const QVariant& v) override {
    if (state_ != State::Edit && state_ != State::Insert)
      throw db::Error(QStringLiteral("Fake: zápis mimo editaci"));
    buffer_[f] = coerce(fields_[size_t(f)], v);
    ++writes;
    notifyField(f);
  }

  QVariant stored(int row, const QString& field) const {
    return rows_[size_t(row)].value(fieldIndex(field));
  }

  int writes = 0;
  bool refuseEdit = false;

 private:
  // A target outside the rows is ignored without a notification, which covers first() and last()
  // on an empty dataset (targets 0 and -1). A real move clears both end flags.
  void moveTo(int p) {
    if (p < 0 || p >= int(rows_.size())) return;
    pos_ = p;
    eof_ = bof_ = false;
    notifyMoved();
  }

  std::vector<db::FieldDef> fields_;
  std::vector<QVariantList> rows_;
  QVariantList buffer_;
  int pos_ = -1;
};

inline db::FieldDef fieldDef(const QString& name, db::FieldType type, int size = 0,
                             const QString& format = {}) {
  db::FieldDef f;
  f.name = name;
  f.type = type;
  f.size = size;
  f.displayFormat = format;
  return f;
}
