#pragma once
// The settings of a report run that the engine's setup dialog
// (platform/report/setupdialog.h) shows and changes: the destination, the
// printer, the copies and the output file. The report system
// (platform/report/reportsystem.h) keeps them between runs.

#include <QString>

namespace report {

struct RunSetup {
  enum Destination { rdPreview = 0, rdPrinter = 1, rdFile = 2 };

  int DefaultDest = rdPreview;  // the destination of the next run
  int ReportDest = rdPreview;   // of the current or last run
  int Copies = 1;
  QString Printer;              // printer of the runs; "" the system's default
  QString OutputFileName = QStringLiteral("Sestava");  // rdFile
};

}  // namespace report
