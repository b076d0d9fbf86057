#pragma once
// Switching the open store to the data of another local store of ORG0000
// (ORG_LOK). A branch code names a store only when it is letters and
// digits; its data lie in the folder of that name under the program folder
// (embedded store) or in the server database of that name. When the chosen
// store cannot be opened the current one stays open.

#include <QString>
#include <functional>

class TData;
namespace db {
struct ConnectionSpec;
}

// Adds a routine that closes the tables of a data module; the switch runs
// every one before it leaves the current store (the tables of TData it
// closes itself), so that no cursor keeps a row of the store left.
void PridejZavreniTabulek(std::function<void()> zavri);
// The same for a module that lives shorter than the run: its routine is
// dropped again by OdeberZavreniTabulek with the same owner.
void PridejZavreniTabulek(const void* vlastnik, std::function<void()> zavri);
void OdeberZavreniTabulek(const void* vlastnik);

// Where the data of store kod lie: the connection of the current store with
// the folder or database of that name. False with the reason when kod is
// no store name or (embedded) no store lies there.
bool UmisteniSkladu(TData& data, const QString& kod, db::ConnectionSpec& spec, QString* chyba);

// Switches the store of data to kod. False with the reason ("Data skladu
// ... nelze připojit !!") when it cannot; the current store then stays open.
bool PrepniSklad(TData& data, const QString& kod, QString* chyba);
