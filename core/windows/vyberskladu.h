#pragma once
// Store choice: the main window's switch of the open store to the data of a
// local store of ORG0000 (ORG_LOK). A branch code names a store only when it
// is letters and digits; its data lie in the folder of that name under the
// program folder (embedded store) or in the server database of that name.
// When the chosen store cannot be opened the current one stays open.

#include <QString>
#include <functional>

#include "platform/ui/form.h"

class TData;
namespace db {
class Table;
struct ConnectionSpec;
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

// Adds a routine that closes the tables of a data module; the store choice
// runs every one before it leaves the current store (the tables of TData it
// closes itself), so that no cursor keeps a row of the store left.
void PridejZavreniTabulek(std::function<void()> zavri);
// The same for a module that lives shorter than the run: its routine is
// dropped again by OdeberZavreniTabulek with the same owner.
void PridejZavreniTabulek(const void* vlastnik, std::function<void()> zavri);
void OdeberZavreniTabulek(const void* vlastnik);

// Where the data of store kod lie: the connection of the current store with
// the folder or database of that name. False with the message when kod is
// no store name or (embedded) no store lies there.
bool UmisteniSkladu(TData& data, const QString& kod, db::ConnectionSpec& spec, QString* chyba);

// Switches the store of data to kod. False when it cannot (the message has
// been shown); the current store then stays open.
bool PrepniSklad(TData& data, const QString& kod);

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
