/*
 * Binds the shared invoice search to the header table of the chosen rental invoice kind, or to no
 * table when DataPujc is missing, and hides the proforma choice.
 */
#include "loans/fakn_hle.h"

#include <QRadioButton>

#include "rental/tdatapujc.h"

TFakNajemHle::TFakNajemHle(QWidget* parent)
    : TFakNajemHle(parent, DataPujc ? &DataPujc->ffFakNajem : nullptr) {}

TFakNajemHle::TFakNajemHle(QWidget* parent, db::Table* tabulka) : TFakHle(parent, tabulka) {
  // Rental invoices have no proforma.
  RadioButton4->hide();
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

TFakNajemIntHle::TFakNajemIntHle(QWidget* parent)
    : TFakNajemHle(parent, DataPujc ? &DataPujc->ffFakNajemInt : nullptr) {}
