#pragma once
// The link of a data-aware control to one field of a dataset: it follows
// the dataset's notifications and writes the control's value into the
// field of the current record. The dataset must outlive the link (or be
// unbound first).

#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/dataset.h"

class QKeyEvent;

namespace controls {

class FieldLink : public db::DatasetObserver {
 public:
  // reload: the control shows the field anew (another record, the field
  // changed, the dataset opened, closed or left edit state).
  explicit FieldLink(std::function<void()> reload);
  ~FieldLink() override;
  FieldLink(const FieldLink&) = delete;
  FieldLink& operator=(const FieldLink&) = delete;

  // Called when only the dataset's state changed to edit (no reload needed).
  void setOnEditState(std::function<void()> f) { onEditState_ = std::move(f); }

  void bind(db::Dataset* ds, const QString& field);  // nullptr unbinds
  db::Dataset* dataset() const { return ds_; }
  QString fieldName() const { return field_; }

  // Bound to an open dataset that has the field.
  bool active() const;
  int fieldIndex() const;
  const db::FieldDef* def() const;  // nullptr when not active
  db::FieldRef field() const;        // only when active
  bool editing() const;              // edit or insert state

  // Typing into a record that is only browsed puts the dataset into edit
  // state first (the data source's auto edit).
  bool autoEdit() const { return autoEdit_; }
  void setAutoEdit(bool on) { autoEdit_ = on; }
  // False, with the reason, when the record cannot be edited.
  bool ensureEditing(QString* error);
  // Writes v (null = empty) into the field; false with the field's error.
  bool write(const QVariant& v, QString* error);

  void datasetChanged(db::Dataset& ds) override;
  void cursorMoved(db::Dataset& ds) override;
  void stateChanged(db::Dataset& ds) override;
  void fieldChanged(db::Dataset& ds, int field) override;

 private:
  std::function<void()> reload_, onEditState_;
  db::Dataset* ds_ = nullptr;
  QString field_;
  bool autoEdit_ = true;
};

// A key that changes the text (modifies) of a control on a browsed record
// puts the record into edit state first. False when it cannot: the key is
// taken, the control beeps and the reason is shown.
bool editsBeforeKey(FieldLink& link, QKeyEvent* e, bool modifies);

}  // namespace controls
