#pragma once
// The search of the rental invoice overviews ("Hledej položku databáze"):
// by invoice number (a shorter number completed from the current one), by
// customer name or by the customer's order number, on the overview's own
// header table, which keeps the index of the search. TFakNajemHle searches
// the invoices to customers, TFakNajemIntHle the internal ones.

#include "invoicing/fakhle.h"

class TFakNajemHle : public TFakHle {
  Q_OBJECT
 public:
  explicit TFakNajemHle(QWidget* parent = nullptr);

 protected:
  TFakNajemHle(QWidget* parent, db::Table* tabulka);
};

class TFakNajemIntHle : public TFakNajemHle {
  Q_OBJECT
 public:
  explicit TFakNajemIntHle(QWidget* parent = nullptr);
};
