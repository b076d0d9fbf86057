#pragma once
// "Export do účetnictví": the dialog of the accounting batch (the batch
// itself: transfer/ucto.h) and the command that writes it.

#include <QDate>

#include "reports/ses_sklad_dialogy.h"
#include "transfer/ucto.h"

class TDataImport;
class TEditLumeta;
class QWidget;

// "Export do účetnictví": the period of the invoices and the batch number.
// "Generuj" closes it with OK when both dates are dates and the batch
// number a whole number from 0 to 9999; "Storno" and Esc with Cancel.
class TExportUctoForm : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TExportUctoForm(QWidget* parent = nullptr);

  TEditLumeta* EditDavka = nullptr;  // "Číslo dávky ", "1"

  int CisloDavky() const;
  void Start() override;
};

// Asks for the file ("UNIX.DAV" in the folder chosen last) and writes the
// records of the invoices issued from od to do_ under the batch number
// (TDataImport::ZapisDavky). Settings that do not fit their columns, or a
// batch number outside 0 to 9999, refuse it before the file is asked for;
// what the batch says is shown. True when the file was written.
bool ExportUcto(TDataImport& import, int davka, const QDate& od, const QDate& do_,
                QWidget* opener = nullptr);
