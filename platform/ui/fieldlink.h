#pragma once
// Data-aware controls: binds a control to a field of a dataset. The control
// shows the current row's value, follows the cursor, and what the user types
// goes into the edit buffer (starting the edit when the dataset browses).
//
// Line edits (and their subclasses), check boxes, combo boxes, plain text
// edits and labels are known; any other widget is bound by its user property.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/db/dataset.h"
#include "platform/mem/memtable.h"
#include "platform/ui/lengthlimit.h"

namespace ui {

class FieldLink : public QObject, public db::DatasetObserver {
  Q_OBJECT

 public:
  // The link is a child of the control and dies with it. Throws db::Error
  // for an unknown field.
  FieldLink(QWidget* control, db::Dataset& ds, const QString& field);
  ~FieldLink() override;
  static FieldLink* bind(QWidget* control, db::Dataset& ds, const QString& field) {
    return new FieldLink(control, ds, field);
  }
  static FieldLink* of(QWidget* control);

  QWidget* control() const { return control_; }
  db::Dataset* dataset() const { return ds_; }
  QString fieldName() const { return fieldName_; }

  void setReadOnly(bool on);
  bool readOnly() const { return readOnly_; }
  // Typing into the control while the dataset browses starts an edit (on by
  // default); off: the control only shows.
  void setAutoEdit(bool on) { autoEdit_ = on; }

  void load();   // shows the current value
  // Writes the control's value into the edit buffer; false when refused
  // (read-only, not editable, or a value the field cannot take).
  bool store(QString* error = nullptr);

  void datasetChanged(db::Dataset& ds) override {
    if (!writing_) load();
  }
  void cursorMoved(db::Dataset& ds) override {
    if (!writing_) load();
  }
  void stateChanged(db::Dataset& ds) override {
    if (!writing_) load();
  }
  void fieldChanged(db::Dataset& ds, int field) override;
  void datasetDestroyed(db::Dataset& ds) override;

 signals:
  void refused(const QString& message);

 private slots:
  void otherChanged() {
    if (!loading_) userEdited();
  }

 private:
  enum class Kind { Line, Check, Combo, Plain, Label, Other };
  QVariant controlValue() const;
  void userEdited();
  void finished();
  void updateReadOnly();

  QPointer<QWidget> control_;
  db::Dataset* ds_;
  QString fieldName_;
  int field_;
  Kind kind_ = Kind::Other;
  bool readOnly_ = false;
  bool autoEdit_ = true;
  bool loading_ = false;
  bool writing_ = false;
  bool invalid_ = false;
  LengthLimit limit_;
};

// A save refused because another station changed the record since this
// station read it: nothing of the refused edit is stored over it.
bool refusedAsChangedElsewhere(const db::Dataset& ds);
// The message of such a refusal where a window has none of its own.
QString changedElsewhereText();
// The window's answer to a post of ds refused so: the typed change is
// dropped, the row is read again as stored, again (when given; it starts the
// edit anew, as the window's command did) runs, so that the controls bound
// to the row show the stored values, and then the message (text, else
// changedElsewhereText()) is shown. False, with nothing done, for any other
// refusal.
bool answerChangedElsewhere(db::Dataset& ds, const std::function<void()>& again = {},
                            const QString& text = {});

}  // namespace ui
