/*
 * Checks that printerName() gives the default printer for -1, the listed name for each valid index
 * and an empty string outside them.
 */
#include "platform/desktop/desktop.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopPrinters, IndexMinusOneIsTheDefault) {
  EXPECT_EQ(desktop::printerName(-1), desktop::defaultPrinterName());
  const QStringList names = desktop::printerNames();
  EXPECT_EQ(desktop::printerName(names.size()), QString());
  EXPECT_EQ(desktop::printerName(-2), QString());
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(desktop::printerName(i), names.at(i));
}

}  // namespace
