#pragma once
// What the numbering and the postings of the rental store's documents and
// invoices share: the edit buffer of a header put back after a rolled-back
// store and the counter row of CIS0001 a number is drawn from. For the
// rental module's own sources only.

#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>

#include "platform/db/dataset.h"
#include "platform/db/table.h"

namespace pujc {

// The edit buffer of a header, put back after a rolled-back store.
class ZalohaHlavicky {
 public:
  explicit ZalohaHlavicky(db::Table& h);
  // The header in its former state (a new header in insert state again, a
  // changed one re-read and in edit state) with the kept values of its
  // stored fields; empty, or why that failed on the way (what was typed is
  // then not all in the header).
  QString obnov();

 private:
  db::Table& h_;
  bool novy_;
  QVariantList hodnoty_;
};

// The only row of CIS (appended when there is none) in edit state, read
// once (a cursor opened here stands on it already); throws db::Error when
// the table cannot be opened.
void otevriCitac(db::Table& cis);

// The first number from cislo up that no header holds under the text tvar
// gives it: a number brought in from elsewhere is passed over. do1: an open
// cursor of the headers' table on the index "DO1".
qint64 volneCislo(db::Table& do1, qint64 cislo, const std::function<QString(qint64)>& tvar);

// Whether the store refuses a second header of h's table with a number one
// holds already (the index "DO1" is a unique key of the number alone).
bool cisloJeKlic(const db::Table& h);

}  // namespace pujc
