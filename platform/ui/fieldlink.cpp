/*
 * Keeps one widget and one dataset field in step. The constructor picks the widget's kind and
 * connects its signals. Dataset notifications run load(), which brings the field's value into the
 * widget; the user's changes run userEdited() and store(), which take the widget's value to the
 * edit buffer. Two flags keep these paths from feeding each other: loading_ silences the widget
 * during load(), and writing_ holds back load() during store(). A refused value sets invalid_, and
 * a line edit tries it again, with a message, when editing finishes.
 */
#include "platform/ui/fieldlink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/text/cislo.h"
#include "platform/ui/messages.h"

namespace ui {

// own_ keeps the window's limit apart from the one set here, so that a short field does not narrow
// the control for good. With a window limit of 20, a Text field of size 10 gives 10, and a later
// call without a field gives 20 again.
void LengthLimit::apply(QLineEdit& e, const db::FieldDef* def) {
  const int kapacita = def && def->type == db::FieldType::Text && def->size > 0 ? def->size : 32767;
  // A limit that is not the one given last is the window's own.
  if (applied_ < 0 || e.maxLength() != applied_) own_ = e.maxLength();
  applied_ = std::min(own_, kapacita);
  e.setMaxLength(applied_);
}

FieldLink::FieldLink(QWidget* control, db::Dataset& ds, const QString& field)
    : QObject(control), control_(control), ds_(&ds), fieldName_(field) {
  field_ = ds.fieldIndex(field);
  // Thrown before addObserver(), so the dataset is never left with a pointer to a link that was
  // not built.
  if (field_ < 0) throw db::Error(QStringLiteral("%1: pole '%2' nenalezeno").arg(ds.name(), field));
  setObjectName(QStringLiteral("FieldLink_") + field);
  if (auto* e = qobject_cast<QLineEdit*>(control)) {
    kind_ = Kind::Line;
    // textEdited, like clicked and activated below, is not emitted by the setters load() uses, so
    // these need no check of loading_ in the connection.
    connect(e, &QLineEdit::textEdited, this, &FieldLink::userEdited);
    connect(e, &QLineEdit::editingFinished, this, &FieldLink::finished);
  } else if (auto* c = qobject_cast<QCheckBox*>(control)) {
    kind_ = Kind::Check;
    connect(c, &QCheckBox::clicked, this, &FieldLink::userEdited);
  } else if (auto* b = qobject_cast<QComboBox*>(control)) {
    kind_ = Kind::Combo;
    connect(b, &QComboBox::activated, this, &FieldLink::userEdited);
    if (b->lineEdit()) connect(b->lineEdit(), &QLineEdit::textEdited, this, &FieldLink::userEdited);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
    kind_ = Kind::Plain;
    // textChanged also fires for setPlainText(), so loading_ has to tell a load from typing.
    connect(p, &QPlainTextEdit::textChanged, this, [this] {
      if (!loading_) userEdited();
    });
  } else if (qobject_cast<QLabel*>(control)) {
    kind_ = Kind::Label;
  } else {
    QMetaProperty up = control->metaObject()->userProperty();
    if (up.isValid() && up.hasNotifySignal()) {
      // The slot is found by its text: otherChanged() must stay a slot with exactly this
      // signature. Taking no arguments, it fits a notify signal with any arguments.
      int slot = metaObject()->indexOfMethod("otherChanged()");
      connect(control, up.notifySignal(), this, metaObject()->method(slot));
    }
  }
  ds.addObserver(this);
  load();
}

FieldLink::~FieldLink() {
  // ds_ is null here when the dataset was destroyed first.
  if (ds_) ds_->removeObserver(this);
}

FieldLink* FieldLink::of(QWidget* control) {
  // Direct children only, as the link of a widget nested inside control belongs to that widget.
  return control ? control->findChild<FieldLink*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// No load() here: the control goes on showing its last value, but a text control becomes read-only
// because ds_ is null.
void FieldLink::datasetDestroyed(db::Dataset& ds) {
  if (&ds == ds_) ds_ = nullptr;
  updateReadOnly();
}

void FieldLink::setReadOnly(bool on) {
  readOnly_ = on;
  updateReadOnly();
}

// Check boxes and combo boxes have no read-only state to set; for them userEdited() puts the
// field's value back instead.
void FieldLink::updateReadOnly() {
  bool ro = readOnly_ || !ds_ || !ds_->active();
  if (auto* e = qobject_cast<QLineEdit*>(control_)) e->setReadOnly(ro);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(control_)) p->setReadOnly(ro);
}

void FieldLink::fieldChanged(db::Dataset& ds, int field) {
  if (field == field_ && !writing_) load();
}

void FieldLink::load() {
  if (!control_) return;
  updateReadOnly();
  loading_ = true;
  // The refused text is about to be replaced, so finished() must have nothing left to report.
  invalid_ = false;
  QVariant v;
  QString text;
  bool have = ds_ && ds_->active();
  if (have) {
    try {
      db::FieldRef f(ds_, field_);
      v = f.value();
      text = kind_ == Kind::Label ? f.displayText() : f.asString();
    } catch (const std::exception& e) {
      // Showing a value may not throw (it runs when the row moves); the
      // control shows nothing, and the step that reads the field says why.
      qWarning("FieldLink %s: %s", qPrintable(fieldName_), e.what());
    }
  }
  switch (kind_) {
    case Kind::Line: {
      auto* e = static_cast<QLineEdit*>(control_.data());
      // The limit comes before the text, because setText() cuts to the maxLength() in force.
      limit_.apply(*e, have ? &ds_->fieldDefs()[size_t(field_)] : nullptr);
      // setText() moves the cursor to the end and clears the undo history, so an equal text is
      // left alone.
      if (e->text() != text) e->setText(text);
      break;
    }
    case Kind::Check: {
      bool on = have && ds_ ? db::FieldRef(ds_, field_).asBoolean() : false;
      static_cast<QCheckBox*>(control_.data())->setChecked(on);
      break;
    }
    case Kind::Combo: {
      auto* b = static_cast<QComboBox*>(control_.data());
      // A value missing from the list shows as free text in an editable combo and as no selection
      // in a fixed one, so the previous row's item never remains.
      int i = b->findText(text);
      if (i >= 0) b->setCurrentIndex(i);
      else if (b->isEditable()) b->setEditText(text);
      else b->setCurrentIndex(-1);
      break;
    }
    case Kind::Plain: {
      auto* p = static_cast<QPlainTextEdit*>(control_.data());
      if (p->toPlainText() != text) p->setPlainText(text);
      break;
    }
    case Kind::Label: static_cast<QLabel*>(control_.data())->setText(text); break;
    case Kind::Other: {
      QMetaProperty up = control_->metaObject()->userProperty();
      if (up.isValid()) up.write(control_, v);
      break;
    }
  }
  loading_ = false;
}

QVariant FieldLink::controlValue() const {
  switch (kind_) {
    case Kind::Line: return static_cast<QLineEdit*>(control_.data())->text();
    case Kind::Check: return static_cast<QCheckBox*>(control_.data())->isChecked();
    case Kind::Combo: return static_cast<QComboBox*>(control_.data())->currentText();
    case Kind::Plain: return static_cast<QPlainTextEdit*>(control_.data())->toPlainText();
    case Kind::Label: return {};
    case Kind::Other: {
      QMetaProperty up = control_->metaObject()->userProperty();
      return up.isValid() ? up.read(control_) : QVariant();
    }
  }
  return {};
}

// Returns false with error untouched where the field is simply not writable, and with a reason
// where the value itself is refused; finished() relies on that difference.
bool FieldLink::store(QString* error) {
  if (!control_ || !ds_ || !ds_->active() || readOnly_ || kind_ == Kind::Label) return false;
  const db::FieldDef& def = ds_->fieldDefs()[size_t(field_)];
  if (def.calculated || def.isLookup()) return false;
  QVariant v = controlValue();
  // An empty text is an empty value, also for numbers and dates.
  if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty() &&
      def.type != db::FieldType::Text && def.type != db::FieldType::Memo)
    v = QVariant();
  // A blank entry is no longer a string at this point, so it clears the number instead of being
  // refused as unreadable.
  if (def.type == db::FieldType::Float && v.typeId() == QMetaType::QString) {
    // A typed number is read by the one rule for numbers: no exponent,
    // "inf" or "NaN", nothing beyond the limit.
    double x = 0;
    QString why;
    if (!text::Cislo::cti(v.toString(), text::NumberRule::any(), &x, &why)) {
      invalid_ = true;
      if (error) *error = why;
      return false;
    }
    v = x;
  }
  try {
    QVariant stored = db::Dataset::coerce(def, v);  // refuses before the edit starts
    if (ds_->state() == db::Dataset::State::Browse && !autoEdit_) {
      load();
      return false;
    }
    // A notification during edit() or setValue() would otherwise run load() over the typed text.
    // Every way out, both catches included, has to clear the flag again.
    writing_ = true;  // the control keeps what the user typed
    if (ds_->state() == db::Dataset::State::Browse) ds_->edit();
    ds_->setValue(field_, stored);
    writing_ = false;
    invalid_ = false;
    return true;
  } catch (const db::Error& e) {
    writing_ = false;
    invalid_ = true;
    if (error) *error = e.message();
    return false;
  } catch (const std::exception& e) {
    writing_ = false;
    invalid_ = true;
    if (error) *error = db::reasonOf(e);
    return false;
  }
}

void FieldLink::userEdited() {
  if (loading_) return;
  if (readOnly_ || (ds_ && ds_->state() == db::Dataset::State::Browse && !autoEdit_)) {
    load();  // the control only shows
    return;
  }
  store();  // a half-typed value that the field cannot take yet waits for the end
}

void FieldLink::finished() {
  if (loading_ || !invalid_) return;
  QString err;
  if (store(&err)) return;
  // No reason means that the field was not writable, which calls for no message.
  if (err.isEmpty()) return;
  emit refused(err);
  Messages::warning(err);
}

bool refusedAsChangedElsewhere(const db::Dataset& ds) {
  return ds.lastFault() == db::Fault::Changed;
}

QString changedElsewhereText() {
  return QStringLiteral("Záznam mezitím změnila jiná stanice. Okno ukazuje uložené údaje, "
                        "změnu zadejte znovu.");
}

// The fault is checked before the dataset is touched: after any other refusal the typed values
// must survive for correction, and cancel() would drop them.
bool answerChangedElsewhere(db::Dataset& ds, const std::function<void()>& again, const QString& text) {
  if (!refusedAsChangedElsewhere(ds)) return false;
  // The dataset shows the row as stored already; read once more, as a step
  // rolled back since may have left rows it wrote in the cursor.
  ds.cancel();
  ds.refresh();
  // The message comes last because its default text says that the window already shows the stored
  // values.
  if (again) again();
  Messages::warning(text.isEmpty() ? changedElsewhereText() : text);
  return true;
}

}  // namespace ui
