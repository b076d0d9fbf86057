#pragma once
// The sample firm of a demo installation: every code list the windows pick
// from, item cards with variants, customers with their sites, suppliers,
// two receipts from the suppliers that bring the cards' stock, and a few
// loans and returns of the past weeks, all posted through the program's own
// posting routines, so that journals, rental accounts, headers and cards
// agree. Runs inside the caller's transaction on a store that has its
// first rows (number series, owner, price lists, rights, first user).

class QString;
class TData;
class TDataPujc;

bool DemoRows(TData& d, TDataPujc& pujc, QString* error);
