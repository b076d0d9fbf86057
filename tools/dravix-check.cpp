// dravix-check [FOLDER]
// Checks the store of the installation in FOLDER (by default the folder of
// DRAVIX_HOME, else of the program) for reading only: one line per
// disagreement on the standard output, then a summary; what could not be
// read, and where the check is on a large store, on the error output. Exit
// code 0 when everything agrees, 1 when something disagrees, 2 when the
// store, or a part of it, could not be read. It needs no display.
#include <QCoreApplication>
#include <algorithm>
#include <iostream>

#include "core/config.h"
#include "platform/ui/messages.h"
#include "tools/kontrola.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.size() > 1 || (!args.isEmpty() && args[0].startsWith(QLatin1String("-")))) {
    std::cerr << "použití: dravix-check [SLOŽKA]\n";
    return 2;
  }
  // A console program has no windows: a message one of the program's
  // routines would show goes to the error output, and the check counts as
  // not made whole.
  int hlaseni = 0;
  ui::Messages::startRecording([&](const ui::Messages::Record& r) {
    ++hlaseni;
    std::cerr << r.text.toStdString() << std::endl;
    for (int b : {ui::Messages::Cancel, ui::Messages::No, ui::Messages::Ok})
      if (r.buttons & b) return b;
    return r.buttons;
  });
  KontrolaVystup v;
  v.radek = [](const QString& r) { std::cout << r.toStdString() << std::endl; };
  v.chyba = [](const QString& r) { std::cerr << r.toStdString() << std::endl; };
  v.prubeh = [](const QString& r) { std::cerr << r.toStdString() << std::endl; };
  const int kod = KontrolaSkladu(args.isEmpty() ? programFolder() : args[0], v).kodUkonceni();
  return hlaseni > 0 ? std::max(kod, 2) : kod;
}
