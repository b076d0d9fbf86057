/*
 * Forwards a control's field binding to its FieldLink and tells the control when auto edit is
 * switched.
 */
#include "controls/boundcontrol.h"

#include "controls/fieldlink.h"

namespace controls {

BoundControl::BoundControl(std::function<void()> reload)
    : link_(std::make_unique<FieldLink>(std::move(reload))) {}

// Defined here because unique_ptr needs the complete FieldLink to delete it; the header only
// declares it.
BoundControl::~BoundControl() = default;

void BoundControl::setDataField(db::Dataset* ds, const QString& field) { link_->bind(ds, field); }
db::Dataset* BoundControl::dataset() const { return link_->dataset(); }
QString BoundControl::dataField() const { return link_->fieldName(); }
bool BoundControl::autoEdit() const { return link_->autoEdit(); }
void BoundControl::setAutoEdit(bool on) {
  link_->setAutoEdit(on);
  autoEditChanged();
}

}  // namespace controls
