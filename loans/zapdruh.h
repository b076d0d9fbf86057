#pragma once
// The kinds of the rental store's documents of a customer site: loans,
// loan returns and reservations. Their overviews and their document windows
// both read them, so they stand here, below either.

#include <QDate>
#include <QString>

class QWidget;
namespace db {
class Table;
}

// What tells the kinds apart in their windows.
struct TDruhDokladuZap {
  int typ;                      // 1 loan, 2 return (the kinds of GetDokladZap), 3 reservation
  const char* titulekPrehledu;  // overview caption
  const char* titulekDokladu;   // document caption
  const char* popisCisla;       // footer label before the number
  const char* popisDatumu;      // label of the actual date
  const char* citac;            // counter field of CIS0001
  const char* pravoNovy;        // right to create
  const char* pravoOprava;      // right to edit a document of an earlier day
  const char* titulekDoplnku;   // supplementary data caption
  const char* chybiDatum;       // message when the actual date is empty
  int sestava;                  // report of the document
  bool doplnky;                 // F9 payments, F11 supplementary data, menu "Sestavy"
  // A price list that is not found and errors while a document is opened
  // or printed from the overview are reported (else the command just ends).
  bool hlasitChyby;
  // The open overview of the kind, while one is open: its documents place
  // their pickers by it.
  mutable QWidget* otevreny = nullptr;

  db::Table& hlavicka() const;  // the header table of TDataPujc
  bool otevri() const;          // opens it on the index "DO1"
  void zavri() const;
  // A document dated datum may be opened for correction (and its
  // supplementary data edited): of today with the create right, of an
  // earlier day with the edit right.
  bool smiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava) const;
};
const TDruhDokladuZap& DruhZapujcky();
const TDruhDokladuZap& DruhVratky();
const TDruhDokladuZap& DruhBlokace();

// Sets TypCenDph of the central data module from the price list kod
// (CEN_DPH true: 2, else 1). False, leaving it as it was, when kod is not
// one letter listed in CEN0000.
bool NastavTypCenZap(const QString& kod);
// The same, telling the user which price list is missing (bezCeniku when
// kod is empty).
bool NastavTypCenZap(const QString& kod, const QString& bezCeniku);
