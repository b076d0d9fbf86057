#pragma once
// Services of the desktop the program runs on: the installed printers and
// the beep.

#include <QString>
#include <QStringList>

namespace desktop {

// Names of the installed printers in the system's order.
QStringList printerNames();
QString defaultPrinterName();
// The printer of an index into printerNames(); -1 is the default printer.
// Empty for an index outside the list.
QString printerName(int index);

void beep();

}  // namespace desktop
