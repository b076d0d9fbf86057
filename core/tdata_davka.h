#pragma once
// The rows of one document on a cursor of a batch of totals (internal to the
// data module).

#include <QString>

namespace db {
class Table;
}

namespace davka {

// Puts the batch's cursor t (on an index that begins with the document
// number, field pole) on the first row of document doklad, without a range:
// the documents of a list come mostly in the order of their numbers, so the
// cursor goes on through the rows it has read ahead from where the
// previous document ended (one statement for many documents) and searches
// by key only when the document lies elsewhere. The document's rows are
// then those from there on while pole holds its number (DokladuRadek).
void NaDoklad(db::Table& t, int pole, const QString& doklad);
// Whether the cursor stands on a row of document doklad.
bool DokladuRadek(db::Table& t, int pole, const QString& doklad);

}  // namespace davka
