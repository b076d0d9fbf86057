#pragma once
// The four kinds of stock document that change the property stock of the
// rental store (SKL_STP of a variant, SOR_MAJ of its card): the receipt
// from a supplier, the return to a supplier, the issue note to another
// branch and the receipt from another branch. Their overviews, documents,
// line editors and searches are one design; what differs between the kinds
// is the table TDruhSklDokladu below.

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Table;
}

enum class SklDruh { Dodavka, Vratka, Vydejka, Prijemka };

// One option of the search window.
struct TMoznostHledani {
  const char* text;
  const char* index;
  bool presne;  // only an equal key (else the nearest key not below the text)
  bool velka;   // the text is upper-cased first
};

struct TDruhSklDokladu {
  SklDruh druh;
  int typ;                     // the kind of TData::GetDokladPujc
  const char* titulekPrehledu;
  const char* titulekDokladu;
  const char* titulekEditoru;
  const char* popisKusu;       // quantity label of the line editor
  const char* popisCisla;      // label of the number at the document's bottom
  const char* klicHlavicky;    // catalogue key of the header table in TDataPujc
  const char* partner;         // the header's partner field
  const char* datumVzniku;     // set to today when a document is created
  const char* citac;           // counter field of CIS0001
  QByteArray kod;              // movement code in the rental-store journal
  int znamenko;                // +1: the lines raise the property stock; -1 lower it
  const char* pravoNovy;       // create right
  const char* pravoOprava;     // edit right (documents of an earlier day)
  const char* pravoZalozeni;   // a further right that a new document needs, or nullptr
  int sestava;                 // report number of the printed document
  int vyskaPrehledu;           // remembered overview height (kind), 0 none
  int posunX, posunY;          // document window from the overview's corner
  TMoznostHledani hledani[3];
  bool enterHleda;             // Enter in the search text searches at once
  bool zaporneKusy;            // the editor accepts negative quantities
  int maxZnaku;                // longest quantity text (0: no limit)
  bool drzenoPriOprave;        // a correction holds the line's old quantity
  bool kontrolaNaZapis;        // "Zapiš" checks the stock once more
  bool stavSkladu;             // the editor shows "Zásoba na skladě"

  db::Table& hlavicka() const;
  // The signed quantity posted when a line goes from stare to nove pieces
  // (stare 0 for a new line); the stock check takes the same change.
  double pohyb(double stare, double nove) const { return znamenko * (nove - stare); }
  // Whether a new line is checked against the stock (the kinds that take
  // pieces out); corrections are always checked.
  bool kontrolaNove() const { return znamenko < 0; }
  // The quantity that the check's message adds to the stock on a
  // correction: the line's old quantity, which the line holds (SKL_STP +
  // old, for the branch receipt too).
  double drzeno(bool nova, double stare) const {
    return nova || !drzenoPriOprave ? 0 : stare;
  }
  // The stock figure the editor shows: SKL_STP, on a correction with the
  // line's old quantity given back.
  double stavNaSklade(double stp, bool nova, double stare) const {
    return nova ? stp : stp - znamenko * stare;
  }
  // A quantity text the editor accepts: a whole number (not negative unless
  // the kind allows it, within maxZnaku characters).
  // *proc says why a typed text is no number of pieces (nothing for an
  // empty or too long text).
  bool prijmiKusy(const QString& text, int* kusy, QString* proc = nullptr) const;
  // A document dated datum may be opened for correction: of today with the
  // create right, of another day (or undated) with the edit right.
  static bool smiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava);
};

const TDruhSklDokladu& DruhSklDokladu(SklDruh druh);

// Runs fn; an exception is shown as "Osetreni vyjimky" with its reason.
// False when fn failed.
bool SklChranene(const std::function<void()>& fn);
