#pragma once
// The store check of an installation (dravix-check): opens the store of its
// "Ostrel.ini" on either engine for reading only and compares what the store
// keeps with what it must be:
//   - the engine's own integrity check;
//   - rows that point at a card, customer, site or document that is not
//     there, and document numbers that two headers of one kind hold;
//   - every renumbering of a card that has not ended (its mark): the card's
//     rows under either number and its own row under the mark's hidden
//     number are the renumbering's, not told apart;
//   - every variant's stock (SKL_STA) and property stock (SKL_STP) and
//     every card's totals (SOR_STA, SOR_MAJ) with the stock journal and the
//     rental-store journal, computed by the card rebuild of the program;
//   - every site's rental account (SKL_STA of SKP, ZAP_STA of its newest
//     row) and every card's pieces on loan (SOR_PUJ) with the loan journal;
//   - the totals of every supplier delivery, sale-from-rental invoice and
//     credit note with its lines, computed by the program's own header
//     recomputation (by the rates its lines carry when the configuration
//     does not know one of them, which is told); a document finished by
//     rounding agrees finished (its total rounded, HLA_FHV the difference)
//     or not finished yet (the running total of its postings, HLA_FHV empty
//     or 0).
// Nothing is written and nothing is shown: every disagreement is a line
// (table, key, field, the stored and the computed value), a table missing
// or unreadable switches off only the checks that need it, and a summary
// ends the report. A disagreement found while stations post is read once
// more and told only when it stays.

#include <QString>
#include <functional>

struct KontrolaVysledek {
  int nesouladu = 0;  // disagreements told
  // false: the store, or a part of it, could not be read (the reason was told)
  bool provedena = false;
  // 0 everything agrees, 1 disagreements, 2 the store could not be checked.
  int kodUkonceni() const { return !provedena ? 2 : nesouladu ? 1 : 0; }
};

struct KontrolaVystup {
  // Each disagreement and the summary, one line at a time.
  std::function<void(const QString&)> radek;
  // Why the store, or a part of it, could not be read.
  std::function<void(const QString&)> chyba;
  // Where the check is on a large store, at most once per interval.
  std::function<void(const QString&)> prubeh;
  int intervalPrubehuMs = 1000;
};

// Checks the store of the installation in folder (the folder of its
// "Ostrel.ini", with or without a trailing separator), opened for reading
// only.
KontrolaVysledek KontrolaSkladu(const QString& folder, const KontrolaVystup& vystup);

class TData;
class TDataPujc;
// The same checks on a store open in data (with pujc on it).
KontrolaVysledek KontrolaDatabaze(TData& data, TDataPujc& pujc, const KontrolaVystup& vystup);
