/*
 * Ties a control to one field of a dataset in both directions. Notifications from the dataset end
 * in the reload callback, except a change to edit state, which has a callback of its own. Writing
 * goes through ensureEditing(), so the record is in edit or insert state before setValue() runs,
 * and exceptions from the store come back as false with a reason.
 */
#include "controls/fieldlink.h"

#include <QKeyEvent>
#include <exception>

#include "controls/flowlineedit.h"
#include "platform/ui/messages.h"

namespace controls {

namespace {
// Runs fn; when the store refuses, false and its reason in *error.
template <class Fn>
bool guardedStore(Fn&& fn, QString* error) {
  try {
    fn();
  } catch (const db::Error& e) {
    if (error) *error = e.message();
    return false;
  } catch (const std::exception& e) {
    if (error) *error = db::reasonOf(e);
    return false;
  }
  return true;
}
}  // namespace

FieldLink::FieldLink(std::function<void()> reload) : reload_(std::move(reload)) {}

FieldLink::~FieldLink() {
  if (ds_) ds_->removeObserver(this);
}

void FieldLink::bind(db::Dataset* ds, const QString& field) {
  // Leaving the old dataset first means that binding to the same one again does not register this
  // link twice.
  if (ds_) ds_->removeObserver(this);
  ds_ = ds;
  field_ = field;
  if (ds_) ds_->addObserver(this);
  if (reload_) reload_();
}

// The index is looked up by name on each call, so it need not be refreshed when the dataset's
// fields change.
int FieldLink::fieldIndex() const { return ds_ ? ds_->fieldIndex(field_) : -1; }

bool FieldLink::active() const { return ds_ && ds_->active() && fieldIndex() >= 0; }

const db::FieldDef* FieldLink::def() const {
  const int i = fieldIndex();
  return i >= 0 ? &ds_->fieldDefs()[size_t(i)] : nullptr;
}

db::FieldRef FieldLink::field() const { return db::FieldRef(ds_, fieldIndex()); }

bool FieldLink::editing() const {
  return ds_ && (ds_->state() == db::Dataset::State::Edit ||
                 ds_->state() == db::Dataset::State::Insert);
}

bool FieldLink::ensureEditing(QString* error) {
  if (!active()) return false;
  if (editing()) return true;
  // This refusal, like the one for an inactive link, leaves *error untouched, so editsBeforeKey()
  // then beeps without a message.
  if (!autoEdit_) return false;
  if (!guardedStore([this] { ds_->edit(); }, error)) return false;
  // The state is asked again, because edit() returning without an exception is not taken as proof
  // of success.
  return editing();
}

bool FieldLink::write(const QVariant& v, QString* error) {
  if (!ensureEditing(error)) return false;
  return guardedStore([&] { ds_->setValue(fieldIndex(), v); }, error);
}

void FieldLink::datasetChanged(db::Dataset&) {
  if (reload_) reload_();
}
void FieldLink::cursorMoved(db::Dataset&) {
  if (reload_) reload_();
}
void FieldLink::stateChanged(db::Dataset& ds) {
  // Entering edit state keeps the values; every other change may not.
  if (ds.state() != db::Dataset::State::Edit) {
    if (reload_) reload_();
  } else if (onEditState_) {
    onEditState_();
  }
}
void FieldLink::fieldChanged(db::Dataset&, int field) {
  if (field == fieldIndex() && reload_) reload_();
}

bool editsBeforeKey(FieldLink& link, QKeyEvent* e, bool modifies) {
  // An inactive link also answers true: there is no record to prepare, and the key is left to the
  // caller.
  if (!modifies || !link.active() || link.editing()) return true;
  QString err;
  if (link.ensureEditing(&err)) return true;
  e->accept();
  beep();
  if (!err.isEmpty()) ui::Messages::error(err);
  return false;
}

}  // namespace controls
