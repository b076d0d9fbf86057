/*
 * Passes printer and beep requests on to Qt. The printer list is fetched anew on each call, so an
 * index may mean another printer after the list changes.
 */
#include "platform/desktop/desktop.h"

#include <QApplication>
#include <QPrinterInfo>

namespace desktop {

QStringList printerNames() { return QPrinterInfo::availablePrinterNames(); }

QString defaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

QString printerName(int index) {
  if (index == -1) return defaultPrinterName();
  const QStringList names = printerNames();
  if (index < 0 || index >= names.size()) return {};
  return names.at(index);
}

void beep() { QApplication::beep(); }

}  // namespace desktop
