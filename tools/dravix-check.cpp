// dravix-check [FOLDER]
// Checks the store of the installation in FOLDER (by default the folder of
// DRAVIX_HOME, else of the program) for reading only: one line per
// disagreement on the standard output, then a summary; what could not be
// read, and where the check is on a large store, on the error output. Exit
// code 0 when everything agrees, 1 when something disagrees, 2 when the
// store, or a part of it, could not be read. It needs no display.
#include <QCoreApplication>
#include <iostream>

#include "core/config.h"
#include "tools/kontrola.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(QLatin1String("-")))) {
    std::cerr << "použití: dravix-check [SLOŽKA]\n";
    return 2;
  }
  // It links no window library: what cannot be read comes back as a reason
  // and goes to the error output.
  KontrolaVystup v;
  v.radek = [](const QString& r) { std::cout << r.toStdString() << std::endl; };
  v.chyba = [](const QString& r) { std::cerr << r.toStdString() << std::endl; };
  v.prubeh = [](const QString& r) { std::cerr << r.toStdString() << std::endl; };
  return KontrolaSkladu(args.isEmpty() ? programFolder() : args[0], v).kodUkonceni();
}
