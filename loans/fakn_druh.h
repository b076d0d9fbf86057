#pragma once
// The two kinds of rental invoices: to customers and internal to the firm's
// own units. The overviews and their header dialog both read them.

class QWidget;
namespace db {
class Table;
}

// What tells the two kinds apart.
struct TDruhFakturyNajem {
  bool interni;
  const char* titulek;      // overview caption
  const char* titulekDialogu;
  const char* pravoNovy;    // right to create
  const char* pravoOprava;  // right to change an invoice of an earlier day
  const char* citac;        // counter field of CIS0001
  int sestava;              // report of the print
  // The open overview of the kind, while one is open: the header dialog
  // places its price-list picker by it.
  mutable QWidget* otevreny = nullptr;

  db::Table& hlavicka() const;  // ffFakNajem / ffFakNajemInt of TDataPujc
  bool otevri() const;          // on the index "DO1"
  void zavri() const;
};
const TDruhFakturyNajem& DruhFakturyNajem();
const TDruhFakturyNajem& DruhFakturyNajemInt();
