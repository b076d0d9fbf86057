#pragma once
// The length a line edit bound to a field of a dataset takes.

class QLineEdit;
namespace db {
struct FieldDef;
}

namespace ui {

// Keeps a line edit bound to a text field from taking more characters than
// the field holds (a longer text would be cut when it is stored). A limit
// the window gave the edit itself stays when it is tighter.
class LengthLimit {
 public:
  // def: the bound field (none: no limit of a field).
  void apply(QLineEdit& e, const db::FieldDef* def);

 private:
  int applied_ = -1;  // the limit last given, -1 before any
  int own_ = 32767;   // the window's own limit
};

}  // namespace ui
