#pragma once
// The sample firm of a demo installation: every code list the windows pick
// from, item cards with variants and stock, customers with their sites,
// suppliers, and a few loans and returns of the past weeks posted through
// the program's own posting routine, so that journals, rental accounts and
// cards agree. Runs inside the caller's transaction on a store that has its
// first rows (number series, owner, price lists, rights, first user).

class QString;
class TData;
class TDataPujc;

bool DemoRows(TData& d, TDataPujc& pujc, QString* error);
