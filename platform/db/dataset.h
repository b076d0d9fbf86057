#pragma once
// The dataset interface shared by stored tables (db::Table) and memory tables
// (mem::MemTable): a current index, a current row and an edit buffer.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/db/fault.h"
#include "platform/db/schema.h"

namespace db {

// Raised for misuse that the caller cannot recover from at that spot:
// unknown field or index, writing outside edit state, a failed database
// statement. Window-level handlers show it to the user.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& msg, Fault f = Fault::Other)
      : std::runtime_error(msg.toStdString()), msg_(msg), fault_(f) {}
  const QString& message() const { return msg_; }
  // The kind of a store's failure (fault.h); Other for misuse.
  Fault fault() const { return fault_; }

 private:
  QString msg_;
  Fault fault_;
};

// The reason an exception carries, as a step shows it: a db::Error's own
// message, else the exception's text. Every catch that gives a reason
// takes it from here.
QString reasonOf(const std::exception& e);

// A failure's text with its reason after it on a line of its own; the text
// alone when the reason is blank. Every message that names a reason after
// the window's own text is made here.
QString withReason(const QString& text, const QString& reason);

// True when a store's error says that another station holds the rows or
// the store (a lock, a busy store, a deadlock), not that the data were bad.
bool isLockError(const QString& message);

class Dataset;

// A field of the current row (or of the edit buffer in edit and insert state).
class FieldRef {
 public:
  FieldRef(Dataset* ds, int index) : ds_(ds), index_(index) {}
  // A copy names the same field (assigning one field to another copies the
  // value, below).
  FieldRef(const FieldRef&) = default;
  QString asString() const;
  // The text as UTF-8 bytes, for a caller that only copies, compares or
  // keys by it (see Dataset::utf8Value).
  QByteArrayView asUtf8(QByteArray& scratch) const;
  double asFloat() const;
  int asInteger() const;
  qint64 asLargeInt() const;
  bool asBoolean() const;
  QDate asDate() const;
  QTime asTime() const;
  QDateTime asDateTime() const;
  QVariant value() const;
  bool isNull() const;
  // Display text: numbers by the display format, Booleans as the field shows them.
  QString displayText() const;
  static QString format(const FieldDef& def, const QVariant& value);
  void clear();  // back to empty (null)
  FieldRef& operator=(const QVariant& v);
  FieldRef& operator=(const QString& v) { return *this = QVariant(v); }
  FieldRef& operator=(const char* v) { return *this = QVariant(QString::fromUtf8(v)); }
  FieldRef& operator=(double v) { return *this = QVariant(v); }
  FieldRef& operator=(int v) { return *this = QVariant(v); }
  FieldRef& operator=(qint64 v) { return *this = QVariant(v); }
  FieldRef& operator=(bool v) { return *this = QVariant(v); }
  FieldRef& operator=(const QDate& v) { return *this = QVariant(v); }
  FieldRef& operator=(const QTime& v) { return *this = QVariant(v); }
  FieldRef& operator=(const QDateTime& v) { return *this = QVariant(v); }
  FieldRef& operator=(const FieldRef& other) { return *this = other.value(); }
  const FieldDef& def() const;
  int index() const { return index_; }

 private:
  Dataset* ds_;
  int index_;
};

// Something that shows a dataset (a grid, a bound control) and wants to know
// when it changes.
class DatasetObserver {
 public:
  virtual ~DatasetObserver() = default;
  virtual void datasetChanged(Dataset& ds) = 0;   // rows, range, index, open/close
  virtual void cursorMoved(Dataset& ds) = 0;      // another current row
  virtual void stateChanged(Dataset& ds) {}       // browse/edit/insert
  virtual void fieldChanged(Dataset& ds, int field) {}
  virtual void datasetDestroyed(Dataset& ds) {}   // the dataset is going away
};

struct Bookmark {
  qint64 id = -1;      // row identity
  QVariantList key;    // index key of the row when it was taken
  bool valid() const { return id >= 0; }
};

class Dataset {
 public:
  enum class State { Inactive, Browse, Edit, Insert };
  using Filter = std::function<bool(Dataset&)>;
  using Hook = std::function<void(Dataset&)>;

  virtual ~Dataset();

  // Structure
  virtual const std::vector<FieldDef>& fieldDefs() const = 0;
  int fieldIndex(const QString& name) const;  // -1 when absent (case-insensitive)
  FieldRef field(const QString& name);        // throws Error for an unknown name
  // t["SOR_KAV"]: a name written in the code is looked up once, then found
  // by its address. A FieldRef kept in a variable stays on its field, so
  // `auto kus = t["DEN_KUS"];` before a loop reads kus.asFloat() per row
  // without any lookup.
  FieldRef operator[](const QString& name) { return field(name); }
  FieldRef operator[](const char* name) { return FieldRef(this, literalIndex(name)); }
  virtual QString name() const = 0;

  // Open and close
  virtual bool open() = 0;
  virtual void close() = 0;
  bool active() const { return state_ != State::Inactive; }
  void setActive(bool on);
  State state() const { return state_; }

  // Index, search and range
  virtual bool setIndex(const QString& name) = 0;  // throws Error for an unknown index
  virtual QString indexName() const = 0;
  virtual QStringList indexFields() const = 0;      // fields of the current index
  virtual bool findKey(const QVariantList& values) = 0;
  virtual bool findNearest(const QVariantList& values) = 0;
  virtual void setRange(const QVariantList& from, const QVariantList& to) = 0;
  virtual void cancelRange() = 0;
  virtual bool rangeActive() const = 0;
  virtual QVariantList rangeFrom() const = 0;
  virtual QVariantList rangeTo() const = 0;
  virtual bool locate(const QString& field, const QVariant& value) = 0;
  void setFilter(Filter f);
  void clearFilter() { setFilter({}); }
  bool filtered() const { return bool(filter_); }

  // Navigation
  virtual void first() = 0;
  virtual void last() = 0;
  virtual void next() = 0;
  virtual void prior() = 0;
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  virtual bool isEmpty() = 0;
  virtual qint64 recordCount() = 0;  // within range and filter
  virtual Bookmark bookmark() const = 0;
  // Position of the current row within range and filter (0-based), -1 without one.
  virtual qint64 recNo() { return -1; }
  virtual bool gotoBookmark(const Bookmark& b) = 0;
  virtual void refresh() = 0;  // re-read the current row

  // Editing
  virtual void edit() = 0;
  virtual void append() = 0;
  void insert() { append(); }
  virtual bool post() = 0;  // false with lastError() and lastFault() when refused
  virtual void cancel() = 0;
  virtual bool remove() = 0;
  QString lastError() const { return lastError_; }
  // The kind of the last refusal of post() or remove() (fault.h);
  // Fault::Changed: the record was changed meanwhile and the dataset now
  // shows it as stored, in browse state.
  Fault lastFault() const { return lastFault_; }
  void setAfterInsert(Hook h) { afterInsert_ = std::move(h); }
  void setBeforePost(Hook h) { beforePost_ = std::move(h); }

  // Row values (current row, or the edit buffer in edit/insert state)
  virtual QVariant value(int field) const = 0;
  virtual void setValue(int field, const QVariant& v) = 0;
  // A field read as FieldRef's asString(), asFloat() and asDate() read it
  // (from value(); a dataset may read its rows without a QVariant between).
  virtual QString stringValue(int field) const;
  virtual double floatValue(int field) const;
  virtual QDate dateValue(int field) const;
  // A field read as asString() reads it, as UTF-8 bytes: a view on the row
  // as the store delivered it where the dataset holds one (no decoding),
  // else the text encoded into scratch. Valid until the cursor moves, the
  // row changes or scratch is used again.
  virtual QByteArrayView utf8Value(int field, QByteArray& scratch) const;
  static QString stringOf(const FieldDef& f, const QVariant& v);
  static double floatOf(const QVariant& v);
  static QDate dateOf(const QVariant& v);

  // Observers
  void addObserver(DatasetObserver* o);
  void removeObserver(DatasetObserver* o);
  // Controls bound to the dataset are disabled while this counter is > 0.
  void disableControls() { ++controlsDisabled_; }
  void enableControls();
  bool controlsDisabled() const { return controlsDisabled_ > 0; }

  // Converts a value to the stored form of a field (capacity cut, type).
  static QVariant coerce(const FieldDef& f, const QVariant& v);
  // Whether a value stands in its field's stored form already (coerce
  // leaves it as it is); told without a call into the library.
  static bool inOwnForm(const FieldDef& f, const QVariant& v);
  // Whether a value is a number that is not finite (NaN, an infinity).
  static bool nonFinite(const QVariant& v);
  // A stored number field of defs whose value in vals is not a finite
  // number (NaN, an infinity), or -1: no such value is ever stored.
  static int nonFiniteField(const std::vector<FieldDef>& defs, const QVariantList& vals);
  // Why a row of table holding such a value in field is refused.
  static QString nonFiniteReason(const QString& table, const FieldDef& field);
  // Converts a value searched for in a field to the field's type; a text
  // longer than the field is kept whole, so that it matches no stored value.
  static QVariant searchValue(const FieldDef& f, const QVariant& v);

 protected:
  void setState(State s);
  void notifyChanged();
  void notifyMoved();
  void notifyField(int field);
  bool passesFilter() { return !filter_ || filter_(*this); }

  State state_ = State::Inactive;
  bool eof_ = true, bof_ = true;
  Filter filter_;
  Hook afterInsert_, beforePost_;
  QString lastError_;
  Fault lastFault_ = Fault::None;
  std::vector<DatasetObserver*> observers_;
  int controlsDisabled_ = 0;
  bool inCalc_ = false;  // calculated fields may be set while a row is computed
  mutable QHash<QString, int> nameCache_;  // field names as callers spell them
  // Field names written in the code, by address (checked against the name).
  struct LiteralSlot {
    const char* name = nullptr;
    int index = -1;
  };
  mutable LiteralSlot literals_[64][2];  // 64 sets of two
  int literalIndex(const char* name) const;  // throws Error for an unknown name
  int lookUpName(const QString& name) const;  // fieldIndex without the guess
  // Names given as texts, by the address of their characters (a name
  // written in the code keeps its address): a guess, always checked
  // against the field's name, that spares hashing the name.
  struct TextSlot {
    const QChar* chars = nullptr;
    int index = -1;
  };
  mutable TextSlot nameSlots_[64][2];  // 64 sets of two

  virtual void filterChanged() {}
};

// Saves a dataset's active flag, index, range and current row and puts them
// back when it goes out of scope: the rule for borrowing a shared table.
class TableState {
 public:
  explicit TableState(Dataset& ds);
  ~TableState();
  void restore();
  bool wasActive() const { return wasActive_; }

 private:
  Dataset& ds_;
  bool wasActive_;
  QString index_;
  bool range_ = false;
  QVariantList from_, to_;
  Bookmark mark_;
  bool restored_ = false;
};

}  // namespace db
