#pragma once
// What the data-aware controls share: the link to their field and the
// binding calls that a window makes on them.

#include <QString>
#include <functional>
#include <memory>

namespace db {
class Dataset;
}

namespace controls {

class FieldLink;

class BoundControl {
 public:
  // Binds the control to a field (nullptr unbinds). The dataset must outlive
  // the binding.
  void setDataField(db::Dataset* ds, const QString& field);
  db::Dataset* dataset() const;
  QString dataField() const;
  // Typing into a browsed record puts the dataset into edit state (default on).
  bool autoEdit() const;
  void setAutoEdit(bool on);

 protected:
  // reload: the control shows its field anew (FieldLink).
  explicit BoundControl(std::function<void()> reload);
  virtual ~BoundControl();
  // Auto edit was switched: the control shows whether it may be typed into.
  virtual void autoEditChanged() = 0;

  std::unique_ptr<FieldLink> link_;
  QString writeError_;  // why the field refused the last value written
};

}  // namespace controls
