#pragma once
// Store choice: the main window's command that switches the open store to
// the data of a local store of ORG0000 (ORG_LOK), core/sklady.h.

#include <QString>
#include <functional>

#include "core/sklady.h"
#include "platform/ui/form.h"

class TData;
namespace db {
class Table;
}
namespace ui {
class Grid;
}

// The list of local stores: ORG0000 opened and filtered to the local
// stores (ORG_LOK), the list placed 60, 40 from the opener, ORG0000 closed
// and unfiltered again; true on OK with the chosen store's code and name.
// The catalogue module installs its list; without one the built-in
// VyberLokalnihoSkladu serves.
using SeznamSkladuFn = std::function<bool(QWidget* opener, QString* kod, QString* nazev)>;
void SetSeznamSkladu(SeznamSkladuFn fn);
bool VyberLokalnihoSkladu(TData& data, QWidget* opener, QString* kod, QString* nazev);

// The whole command "Výběr skladu" from the main window okno: the list, the
// switch, the caption (its first 10 characters, " - ", code, " ", name).
// True when another store was opened.
bool ZmenaSkladu(TData& data, QWidget* okno);

// The built-in list of local stores over prodejny: ORG_KOD and ORG_NAC;
// Enter or a double click chooses, Esc cancels.
class TSeznamLokalnichSkladu : public ui::Form {
  Q_OBJECT
 public:
  TSeznamLokalnichSkladu(db::Table& prodejny, QWidget* parent = nullptr);
  ~TSeznamLokalnichSkladu() override;
  ui::Grid* Grid = nullptr;

 private:
  db::Table& prodejny_;
};
