#pragma once
// The texts of the failures every window shows in one form: a posting the
// store refused and a table that cannot be opened.

#include <QString>

namespace db {
class Table;
}

namespace hlaseni {

// "Nepotvrzen zápis do karty"
QString NepotvrzenZapis();

// A refused posting: the window's own text ("Nepotvrzen zápis do karty",
// or the same naming the card), then the store's reason on a line of its
// own; the text alone when the routine refused without one (a card or
// variant that is not there).
QString OdmitnutyZapis(const QString& text, const QString& duvod);
// The same with the text "Nepotvrzen zápis do karty".
QString OdmitnutyZapis(const QString& duvod);

// "Tabulku X nelze otevřít: " and the store's reason (the text alone when
// the store gave none).
QString NelzeOtevrit(const QString& tabulka, const QString& duvod);

// Opens the table (when it is closed) and selects the index when the name
// is not blank. A table that cannot be opened or read shows NelzeOtevrit
// with the store's reason and gives false. An unknown index of a table
// already open is the caller's error and is raised, as TData::OpenTable.
bool Otevri(db::Table& t, const QString& index);
// The same for a step run under a window's handler: a table that cannot be
// opened raises db::Error with the text of NelzeOtevrit.
void Otevrena(db::Table& t, const QString& index);

}  // namespace hlaseni
