/*
 * Turns field values into the types callers ask for and back into the form a field stores, finds
 * fields by name, passes changes on to observers, and puts a table's index, range and position
 * back after temporary use. A FieldRef holds only a dataset and a field index; its readers go
 * through the dataset's value() and its writers through setValue(). Reading is lenient, with null
 * giving an empty, zero or false result, while coerce() and searchValue() raise Error for text
 * that is no number, date or time. Name lookups pass through small address-keyed caches whose hits
 * are checked against the current field definitions before use.
 */
#include "platform/db/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/format.h"

namespace db {

// ---- FieldRef

const FieldDef& FieldRef::def() const { return ds_->fieldDefs()[size_t(index_)]; }
QVariant FieldRef::value() const { return ds_->value(index_); }
bool FieldRef::isNull() const {
  QVariant v = value();
  return !v.isValid() || v.isNull();
}

QString FieldRef::asString() const { return ds_->stringValue(index_); }
QByteArrayView FieldRef::asUtf8(QByteArray& scratch) const { return ds_->utf8Value(index_, scratch); }
double FieldRef::asFloat() const { return ds_->floatValue(index_); }

QString Dataset::stringValue(int field) const {
  const QVariant v = value(field);  // a field not there raises here
  return stringOf(fieldDefs()[size_t(field)], v);
}
double Dataset::floatValue(int field) const { return floatOf(value(field)); }
QDate Dataset::dateValue(int field) const { return dateOf(value(field)); }
// The view returned points into scratch, so it holds only as long as the caller keeps scratch
// alive and unchanged. A null value gives an empty view.
QByteArrayView Dataset::utf8Value(int field, QByteArray& scratch) const {
  scratch = stringValue(field).toUtf8();
  return scratch;
}

// The plain text of a value, as asString() gives it. It differs from FieldRef::format(): Booleans
// are "True" and "False" here but "Ano" and "Ne" there, and a field's displayFormat is not
// applied.
QString Dataset::stringOf(const FieldDef& f, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (f.type) {
    case FieldType::Date: return text::Format::formatDate(v.toDate());
    case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime: return text::Format::formatDateTime(v.toDateTime());
    case FieldType::Float: return text::Format::floatToStr(v.toDouble());
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
  }
}

// Null and text that is no number both read as 0, so a caller who must tell them from a real zero
// has to look at the value itself.
double Dataset::floatOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0.0;
  if (v.typeId() == QMetaType::QString) return text::Format::strToFloatDef(v.toString(), 0.0);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
  return v.toDouble();
}

qint64 FieldRef::asLargeInt() const {
  QVariant v = value();
  if (!v.isValid() || v.isNull()) return 0;
  switch (v.typeId()) {
    // Fractions are cut toward zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    case QMetaType::Double: return qint64(std::trunc(v.toDouble()));
    case QMetaType::QString: return text::Format::strToIntDef(v.toString().trimmed(), 0);
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    default: return v.toLongLong();
  }
}
int FieldRef::asInteger() const { return int(asLargeInt()); }

bool FieldRef::asBoolean() const {
  QVariant v = value();
  if (!v.isValid() || v.isNull()) return false;
  // Text counts as true only for these three words, blanks around them and letter case aside;
  // other text is false and raises nothing. searchValue() accepts the same words for a Boolean
  // field, so the two lists have to stay alike.
  if (v.typeId() == QMetaType::QString) {
    QString s = v.toString().trimmed().toUpper();
    return s == QLatin1String("TRUE") || s == QLatin1String("ANO") || s == QLatin1String("1");
  }
  return v.toBool();
}

QDate FieldRef::asDate() const { return ds_->dateValue(index_); }
QDate Dataset::dateOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QString) return text::Format::parseDate(v.toString());
  return v.toDate();
}
QTime FieldRef::asTime() const {
  QVariant v = value();
  if (!v.isValid() || v.isNull()) return QTime();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
  return v.toTime();
}
QDateTime FieldRef::asDateTime() const {
  QVariant v = value();
  if (!v.isValid() || v.isNull()) return QDateTime();
  // A date without a time of day stands for its midnight, as in searchValue().
  if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
  return v.toDateTime();
}

// An Error carries its text as a QString, which is taken as it is; other exceptions offer only the
// bytes of what(), read as UTF-8.
QString reasonOf(const std::exception& e) {
  if (const auto* de = dynamic_cast<const Error*>(&e)) return de->message();
  return QString::fromUtf8(e.what());
}

// The reason goes on a line of its own under the text. A blank reason leaves the text alone, and
// an empty text gives just the reason, so no stray line break appears.
QString withReason(const QString& text, const QString& reason) {
  const QString r = reason.trimmed();
  if (r.isEmpty()) return text;
  return text.isEmpty() ? r : text + QLatin1Char('\n') + r;
}

// Judged by the wording of the message alone, anywhere in it. A lock failure worded in another way
// counts as an ordinary error until its wording is added to the list.
bool isLockError(const QString& message) {
  static const char* const signs[] = {
      "database is locked",       // the embedded store, busy past its timeout
      "database table is locked",
      "zaneprázdněna",            // the server store: a row lock not granted
      "deadlock detected",
      "could not serialize access",
      "could not obtain lock",
  };
  // The signs are decoded as UTF-8 because one of them has letters outside ASCII.
  for (const char* s : signs)
    if (message.contains(QString::fromUtf8(s), Qt::CaseInsensitive)) return true;
  return false;
}

QString FieldRef::displayText() const { return format(def(), value()); }

QString FieldRef::format(const FieldDef& d, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (d.type) {
    case FieldType::Float: {
      double x = v.typeId() == QMetaType::QString ? text::Format::strToFloatDef(v.toString(), 0)
                                                 : v.toDouble();
      if (!d.displayFormat.isEmpty()) return text::Format::formatFloat(x, d.displayFormat);
      return text::Format::floatToStr(x);
    }
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("Ano") : QStringLiteral("Ne");
    case FieldType::Date: return text::Format::formatDate(v.toDate());
    case FieldType::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime: return text::Format::formatDateTime(v.toDateTime());
    default: return v.toString();
  }
}

void FieldRef::clear() { ds_->setValue(index_, QVariant()); }
FieldRef& FieldRef::operator=(const QVariant& v) {
  ds_->setValue(index_, v);
  return *this;
}

// ---- Dataset

Dataset::~Dataset() {
  // The list is copied and emptied first, so an observer that calls removeObserver() from its
  // callback does not disturb the loop. The part of any derived class is already destroyed at this
  // point, so an observer should drop its pointer here rather than read from the dataset.
  auto obs = observers_;
  observers_.clear();
  for (auto* o : obs) o->datasetDestroyed(*this);
}

// The set of slots an address goes to: names written in the code lie next
// to each other, those of other files far apart.
static size_t slotOf(const void* p) {
  const quintptr a = reinterpret_cast<quintptr>(p);
  // The result lies in 0 to 63, so a slot table indexed by it needs 64 sets. Addresses eight bytes
  // apart fall in neighbouring sets: 0x1000 gives 0x200 ^ 2 = 0x202, set 2, and 0x1008 gives
  // 0x203, set 3.
  return size_t((a >> 3) ^ (a >> 11)) & 63;
}

// The same characters (QString's == goes through its general comparison).
static bool sameText(const QString& a, const QString& b) {
  // Lengths are compared first, so memcmp stays within both texts. Copies sharing one buffer are
  // settled by the pointer alone.
  const qsizetype n = a.size();
  return n == b.size() &&
         (a.constData() == b.constData() ||
          std::memcmp(a.constData(), b.constData(), size_t(n) * sizeof(QChar)) == 0);
}

// Gives -1 for an unknown name. The slots are keyed by the address of the name's characters, which
// another string may occupy later, so a hit counts only when the field at the remembered index
// really bears this name.
int Dataset::fieldIndex(const QString& name) const {
  const auto& f = fieldDefs();
  TextSlot* set = nameSlots_[slotOf(name.constData())];
  for (int w = 0; w < 2; ++w) {
    const TextSlot& slot = set[w];
    if (slot.chars == name.constData() && slot.index >= 0 && slot.index < int(f.size()) &&
        sameText(f[size_t(slot.index)].name, name))
      return slot.index;
  }
  const int i = lookUpName(name);
  // Only an exact spelling enters the slots. A name differing in letter case would fail the exact
  // check above on every call and merely push out a useful entry; nameCache_ serves such names
  // instead.
  if (i >= 0 && sameText(f[size_t(i)].name, name)) {
    set[1] = set[0];  // the name found last goes first
    set[0] = {name.constData(), i};
  }
  return i;
}

// The slower path, ignoring letter case. A remembered index is checked against the present
// definitions, and a stale one falls through to the scan, where the first matching field wins.
int Dataset::lookUpName(const QString& name) const {
  const auto& f = fieldDefs();
  auto it = nameCache_.constFind(name);
  if (it != nameCache_.constEnd() && it.value() < int(f.size()) &&
      (sameText(f[size_t(it.value())].name, name) ||
       f[size_t(it.value())].name.compare(name, Qt::CaseInsensitive) == 0))
    return it.value();
  for (size_t i = 0; i < f.size(); ++i)
    if (f[i].name.compare(name, Qt::CaseInsensitive) == 0) {
      // Each spelling asked for takes an entry of its own, so the cache is emptied once it has
      // passed 512 and cannot grow without bound.
      if (nameCache_.size() > 512) nameCache_.clear();
      nameCache_.insert(name, int(i));
      return int(i);
    }
  return -1;
}

// Whether a field's name is the Latin-1 text name, letter case aside.
static bool sameName(const QString& field, const char* name) {
  const QChar* f = field.constData();
  const qsizetype n = field.size();
  for (qsizetype i = 0; i < n; ++i) {
    const uchar c = uchar(name[i]);
    // The text name ended while the field's name goes on: field "IDX" against "ID" stops here.
    if (!c) return false;
    const ushort u = f[i].unicode();
    // Setting bit 0x20 folds ASCII capitals to small letters: 'K' (0x4B) becomes 'k' (0x6B). The
    // test for a to z is needed because '@' and '`' also differ only in that bit and must not
    // match. Letters beyond ASCII have to be identical.
    if (u != c && !(u < 128 && c < 128 && (u | 0x20) == (c | 0x20) && (c | 0x20) >= 'a' &&
                    (c | 0x20) <= 'z'))
      return false;
  }
  // The reverse case: for field "ID" against "IDX", name[2] is 'X', not the end, so they differ.
  return name[n] == 0;
}

// Like fieldIndex(), but keyed by the address of the C string itself, so a hit builds no QString.
// An unknown name raises Error instead of giving -1.
int Dataset::literalIndex(const char* name) const {
  LiteralSlot* set = literals_[slotOf(name)];
  const auto& defs = fieldDefs();
  for (int w = 0; w < 2; ++w) {
    const LiteralSlot& slot = set[w];
    if (slot.name == name && slot.index < int(defs.size()) && sameName(defs[size_t(slot.index)].name, name))
      return slot.index;
  }
  const QString n = QString::fromLatin1(name);
  const int i = fieldIndex(n);
  if (i < 0) throw Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(this->name(), n));
  set[1] = set[0];  // the name found last goes first
  set[0] = {name, i};
  return i;
}

// The reference keeps no value: each read asks the dataset again, and it must not outlive the
// dataset.
FieldRef Dataset::field(const QString& name) {
  int i = fieldIndex(name);
  if (i < 0) throw Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(this->name(), name));
  return FieldRef(this, i);
}

void Dataset::setActive(bool on) {
  if (on && !active()) open();
  else if (!on && active()) close();
}

void Dataset::setFilter(Filter f) {
  filter_ = std::move(f);
  filterChanged();
}

void Dataset::addObserver(DatasetObserver* o) {
  // An observer is listed once however often it is added, so it gets each notice once and a single
  // removeObserver() takes it off.
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
    observers_.push_back(o);
}
void Dataset::removeObserver(DatasetObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}
void Dataset::enableControls() {
  // controlsDisabled_ is a count. From 2, the first call leaves 1 and stays silent, the second
  // reaches 0 and notifies, and a further call does nothing. Notices dropped meanwhile are not
  // queued; this one datasetChanged stands for them all.
  if (controlsDisabled_ > 0 && --controlsDisabled_ == 0) {
    notifyChanged();
  }
}
void Dataset::setState(State s) {
  if (state_ == s) return;
  // The state changes even while controls are disabled; only the notice is left out.
  state_ = s;
  if (controlsDisabled_) return;
  // Looping over a copy lets a callback add or remove observers; the change takes effect from the
  // next notice. The notify methods below do the same.
  auto obs = observers_;
  for (auto* o : obs) o->stateChanged(*this);
}
void Dataset::notifyChanged() {
  if (controlsDisabled_) return;
  auto obs = observers_;
  for (auto* o : obs) o->datasetChanged(*this);
}
void Dataset::notifyMoved() {
  if (controlsDisabled_) return;
  auto obs = observers_;
  for (auto* o : obs) o->cursorMoved(*this);
}
void Dataset::notifyField(int field) {
  if (controlsDisabled_) return;
  auto obs = observers_;
  for (auto* o : obs) o->fieldChanged(*this, field);
}

// False is no error, it only sends the value through searchValue(). The variant's type must match
// exactly, so an int for a Float field is converted, and SmallInt, Time, DateTime and Blob values
// always go that way. A Text size of 0 or less means no limit.
bool Dataset::inOwnForm(const FieldDef& f, const QVariant& v) {
  const int id = v.data_ptr().typeId();
  switch (f.type) {
    case FieldType::Text:
      return id == QMetaType::QString &&
             (f.size <= 0 || static_cast<const QString*>(v.constData())->size() <= f.size);
    case FieldType::Memo: return id == QMetaType::QString;
    case FieldType::Float: return id == QMetaType::Double;
    case FieldType::Integer:
    case FieldType::AutoInc: return id == QMetaType::Int;
    case FieldType::Boolean: return id == QMetaType::Bool;
    case FieldType::Date: return id == QMetaType::QDate;
    default: return false;
  }
}

// Reads the number in place without converting the variant. Only double and float variants are
// looked at; text spelling such a number is not.
bool Dataset::nonFinite(const QVariant& v) {
  const QVariant::Private& d = v.data_ptr();
  const int id = d.typeId();
  return (id == QMetaType::Double && !std::isfinite(*static_cast<const double*>(d.storage()))) ||
         (id == QMetaType::Float && !std::isfinite(*static_cast<const float*>(d.storage())));
}

// The conversion of searchValue() plus the field's length limit: with size 5, "abcdefgh" becomes
// "abcde". searchValue() itself leaves long text whole.
QVariant Dataset::coerce(const FieldDef& f, const QVariant& v) {
  // A value already of the field's own form stays as it is.
  if (inOwnForm(f, v)) return v;
  QVariant r = searchValue(f, v);
  if (f.type == FieldType::Text && f.size > 0) {
    QString s = r.toString();
    if (s.size() > f.size) {
      s.truncate(f.size);
      return s;
    }
  }
  return r;
}

// Gives the index of the first offending field, or -1. vals must follow the order of defs; when it
// is shorter, the fields without a value are not checked.
int Dataset::nonFiniteField(const std::vector<FieldDef>& defs, const QVariantList& vals) {
  const qsizetype n = std::min(vals.size(), qsizetype(defs.size()));
  for (qsizetype i = 0; i < n; ++i) {
    const FieldDef& f = defs[size_t(i)];
    if (f.type != FieldType::Float || !f.isStored()) continue;
    if (nonFinite(vals[i])) return int(i);
  }
  return -1;
}

QString Dataset::nonFiniteReason(const QString& table, const FieldDef& field) {
  QString name = field.name;
  if (!field.label.trimmed().isEmpty()) name += QStringLiteral(" (") + field.label.trimmed() + u')';
  // Both texts go into one arg() call, so a "%2" inside the table name is not taken for a
  // placeholder.
  return QString::fromUtf8("Záznam tabulky %1 nelze uložit: pole %2 nemá platné číslo")
      .arg(table, name);
}

QVariant Dataset::searchValue(const FieldDef& f, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    // Null becomes an empty string for Text and Memo fields, and an invalid QVariant for the other
    // types.
    if (f.type == FieldType::Text || f.type == FieldType::Memo) return QString();
    return QVariant();
  }
  switch (f.type) {
    case FieldType::Text: {
      // Dates and doubles get the same wording as stringOf() gives Date and Float fields, so that
      // text made from either route agrees.
      QString s = v.typeId() == QMetaType::QDate ? text::Format::formatDate(v.toDate())
                  : v.typeId() == QMetaType::Double ? text::Format::floatToStr(v.toDouble())
                                                    : v.toString();
      return s;
    }
    case FieldType::Memo: return v.toString();
    case FieldType::Blob: return v.toByteArray();
    case FieldType::Float:
      if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        double d = text::Format::strToFloat(v.toString(), &ok);
        if (!ok) throw Error(QStringLiteral("'%1' není platné číslo").arg(v.toString()));
        return d;
      }
      return v.toDouble();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
      // Text must be a whole number as written: "12.5" raises, while the double 12.5 is cut to 12
      // below.
      if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) throw Error(QStringLiteral("'%1' není platné celé číslo").arg(v.toString()));
        return f.type == FieldType::SmallInt ? QVariant(int(qint16(n))) : QVariant(int(n));
      }
      if (v.typeId() == QMetaType::Double) {
        // Cutting comes before the range test, so 2147483647.9 passes as 2147483647. The test
        // negates "within range" because NaN fails every comparison and is thereby refused too.
        const double d = std::trunc(v.toDouble());
        // No whole number stands for NaN, an infinity or a value past 32 bits.
        if (!(d >= -2147483648.0 && d <= 2147483647.0))
          throw Error(QString::fromUtf8("Pole %1: hodnota není platné celé číslo").arg(f.name));
        return f.type == FieldType::SmallInt ? QVariant(int(qint16(int(d)))) : QVariant(int(d));
      }
      return f.type == FieldType::SmallInt ? QVariant(int(qint16(v.toInt()))) : QVariant(v.toInt());
    case FieldType::Boolean:
      if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("ANO") || s == QLatin1String("1");
      }
      return v.toBool();
    case FieldType::Date:
      if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
      if (v.typeId() == QMetaType::QString) {
        QDate d = text::Format::parseDate(v.toString());
        if (!d.isValid()) throw Error(QStringLiteral("'%1' není platné datum").arg(v.toString()));
        return d;
      }
      return v.toDate();
    case FieldType::Time:
      if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
      if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        QTime t;
        // Each format has to fit the whole text, so they are tried in turn: "7:05" fails the first
        // and fits the second. Inside this loop f is the format and hides the field definition.
        for (const char* f : {"H:mm:ss", "H:mm", "H:mm:ss.zzz"}) {
          t = QTime::fromString(s, QString::fromLatin1(f));
          if (t.isValid()) break;
        }
        if (!t.isValid()) throw Error(QStringLiteral("'%1' není platný čas").arg(s));
        return t;
      }
      return v.toTime();
    case FieldType::DateTime:
      if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
      return v.toDateTime();
  }
  return v;
}

// ---- TableState

TableState::TableState(Dataset& ds) : ds_(ds), wasActive_(ds.active()) {
  // For a closed table nothing more is recorded, since restoring it means only closing it again.
  if (wasActive_) {
    index_ = ds.indexName();
    range_ = ds.rangeActive();
    from_ = ds.rangeFrom();
    to_ = ds.rangeTo();
    mark_ = ds.bookmark();
  }
}
TableState::~TableState() {
  try {
    restore();
  } catch (...) {
    // A destructor cannot throw (it also runs while a failure unwinds); a
    // table that cannot be put back is set up afresh by its next user.
  }
}
// Does its work once. Called directly, it lets a failure reach the caller, whereas the destructor
// swallows it.
void TableState::restore() {
  if (restored_) return;
  // Set before the work starts, so that after a failure here the destructor does not try a second
  // time.
  restored_ = true;
  if (!wasActive_) {
    if (ds_.active()) ds_.close();
    return;
  }
  if (!ds_.active()) ds_.open();
  // An edit or insert still open is dropped, not posted, before the index and range are touched.
  if (ds_.state() != Dataset::State::Browse) ds_.cancel();
  // The order matters: the range bounds were recorded under this index, so it comes back first,
  // and the bookmark goes last because a change of index or range may move the cursor.
  if (ds_.indexName() != index_) ds_.setIndex(index_);
  if (range_) ds_.setRange(from_, to_);
  else if (ds_.rangeActive()) ds_.cancelRange();
  if (mark_.valid()) ds_.gotoBookmark(mark_);
}

}  // namespace db
