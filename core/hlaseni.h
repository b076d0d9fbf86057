#pragma once
// The texts of the failures every window shows in one form: a posting the
// store refused and a table that cannot be opened.

#include <QString>

namespace db {
class Dataset;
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

// Why a field refuses what was typed into it, with the figures.
// "Stavba odběratele má z karty K zapůjčeno pouze N kusů !": more pieces
// than the customer's site holds of the card (N what the line may take).
QString NaStavbePouze(const QString& kav, double kusy);
// "Volně na skladě je u karty K pouze N kusů !": more than the card's free
// pieces.
QString VolnychPouze(const QString& kav, double kusy);
// A code that is not in its catalog, and none was picked instead:
// "Karta sortimentu 000999 neexistuje !" ("Karta sortimentu není zadána !"
// for a blank text), and so for the variant of a card, a customer, a
// customer's site and a supplier.
QString NeniKarta(const QString& kod);
QString NeniVarianta(const QString& kav, const QString& ind);
QString NeniOdberatel(const QString& kod);
QString NeniStavba(const QString& odberatel, const QString& kod);
QString NeniDodavatel(const QString& kod);

// Opens the table (when it is closed) and selects the index when the name
// is not blank. A table that cannot be opened or read gives false with
// NelzeOtevrit and the store's reason in *duvod (a window shows it:
// core/windows/ukaz.h). An unknown index of a table already open is the
// caller's error and is raised, as TData::OpenTable.
bool Otevri(db::Table& t, const QString& index, QString* duvod);
// The same for a step that passes its failure up: a table that cannot be
// opened raises db::Error with the text of NelzeOtevrit.
void Otevrena(db::Table& t, const QString& index);

}  // namespace hlaseni

// The message of a store that failed: text, then the reason when there is one.
QString ChybaZapisu(const QString& text, const QString& duvod);

// True in edit or insert state.
bool Upravuje(const db::Dataset& ds);
