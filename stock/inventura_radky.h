#pragma once
// The stored steps of a stocktaking document: a new line with the states of
// its variants, a change of a line's count, the import of lines, each in one
// transaction with the header it changes. The header (ffInveHlav) stands in
// edit state while its document window is open; "Dif. PC" (HLA_PCA) follows
// the sum of the lines' "Dif.PC" (IPO_DIP) with every step.

#include <QString>
#include <QVariantList>
#include <functional>

#include "core/dlouhe_kroky.h"

namespace db {
class Database;
class Dataset;
class Table;
}  // namespace db

namespace inventura {

// Runs zapis and stores the header at its end, in one transaction; the
// header is then in edit state again. When anything fails nothing is
// stored, the header is back in edit state with the values it had before
// the step (what the user typed among them), and a db::Error with the
// reason is thrown.
void ZapisSHlavickou(db::Table& hlavicka, const std::function<void()>& zapis);

// A long step of the document in parts (kroky::DoKonce), each stored with
// the header at its end (after krok.konec) in its transaction; the header
// is in edit state again after each part (before krok.poCasti). A failed
// part puts the header back as it stood after the last stored part (then
// krok.poChybe) and throws db::Error; the parts stored before stay.
// Returns the parts stored.
long PoCastechSHlavickou(db::Table& hlavicka, kroky::Plneni krok);

// How a new line takes the recorded figures.
struct ZpusobRadku {
  bool celyStav = false;      // the card's stock rounded to whole pieces
  bool celeVarianty = false;  // the variants' stock rounded to whole pieces
  bool nulovyPocet = true;    // the counted quantity 0 (false: left empty)
};

// Appends the document's line of the card on which sor stands to the line
// table radky and one state row per variant of the card (read through
// sklad on its index "KAV") to stavy, and adds the line's difference to the
// header's HLA_PCA. Inside the caller's transaction; radky is left on the
// new line. A db::Error when a row cannot be stored.
void PridejRadek(db::Table& hlavicka, db::Table& radky, db::Table& stavy, db::Table& sklad,
                 db::Dataset& sor, const ZpusobRadku& zpusob);

// Stores the line on which radky stands with the new counted quantity and
// moves HLA_PCA from the line's difference before the change (puvodniDif)
// to its new one, in one transaction with the header (ZapisSHlavickou). A
// line that a closing has posted (IPO_EDT) is refused.
void ZmenPocet(db::Table& hlavicka, db::Table& radky, double novyPocet, double puvodniDif);

// The line table's current row, kept so that a rolled-back step can put the
// cursor back on a row that still exists.
class PoziceRadku {
 public:
  explicit PoziceRadku(db::Dataset& ds);
  void obnov();  // on the kept row, else the first one

 private:
  db::Dataset& ds_;
  qint64 id_ = -1;
  QVariantList klic_;
};

}  // namespace inventura
