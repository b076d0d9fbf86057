// One station reserving pieces on a store that another station uses at the
// same time: it connects, says "ready", waits for "go", then stores a new
// reservation line of the card with its reserved pieces and says "ok" or
// "refused" and the refusal after a tab.
//
//   rezervace_stanice embedded FOLDER CARD PIECES DOCUMENT
//   rezervace_stanice server HOST PORT USER DATABASE CARD PIECES DOCUMENT

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "rental/tdatapujc.h"
#include "tests/support/stanice_spojeni.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  db::ConnectionSpec spec;
  int i = 1;
  if (!SpojeniStanice(a, i, spec) || a.size() != i + 3) {
    std::fprintf(stderr, "usage: rezervace_stanice embedded|server ... CARD PIECES DOCUMENT\n");
    return 2;
  }
  const QString kav = a[i++];
  const double kusy = a[i++].toDouble();
  const QString dok = a[i++];

  TData data;
  if (!data.database().open(spec)) {
    std::fprintf(stderr, "%s\n", qPrintable(data.database().lastError()));
    return 3;
  }
  TDataPujc pujc(data);
  db::Table radky(data.database(), QStringLiteral("PBP"));
  if (!radky.open()) return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  if (!std::getline(std::cin, line) || line != "go") return 4;

  radky.append();
  radky["BLO_DOK"] = dok;
  radky["BLO_KAV"] = kav;
  radky["BLO_KUS"] = kusy;
  QString chyba, odmitnuti;
  const bool ok = pujc.ZapisRadkuBlokace(radky, &chyba, &odmitnuti);
  if (!ok && !chyba.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(chyba));
    return 5;
  }
  std::printf("%s\n", ok ? "ok" : ("refused\t" + odmitnuti).toUtf8().constData());
  std::fflush(stdout);
  return 0;
}
