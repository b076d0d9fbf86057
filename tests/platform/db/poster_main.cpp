// Helper process of the posting test:
//   db_poster embedded <folder> <station> <count>
//   db_poster server <host> <port> <user> <database> <station> <count>
// Opens the store, prints "ready", waits for a line on stdin, then posts.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/platform/db/poster.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList a = app.arguments();
  db::ConnectionSpec spec;
  QString station;
  int count = 0;
  if (a.size() == 5 && a[1] == QLatin1String("embedded")) {
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = a[2];
    station = a[3];
    count = a[4].toInt();
  } else if (a.size() == 8 && a[1] == QLatin1String("server")) {
    spec.kind = db::ConnectionSpec::Kind::Server;
    spec.host = a[2];
    spec.port = a[3].toInt();
    spec.user = a[4];
    spec.database = a[5];
    spec.applicationName = QStringLiteral("dravix-poster");
    station = a[6];
    count = a[7].toInt();
  } else {
    std::cerr << "usage: db_poster embedded <folder> <station> <count> | server <host> <port> "
                 "<user> <database> <station> <count>\n";
    return 2;
  }
  db::Database d;
  poster::declare(d);
  if (!d.open(spec)) {
    std::cerr << "open: " << d.lastError().toStdString() << "\n";
    return 1;
  }
  poster::Poster p(d);
  std::cout << "ready" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  for (int i = 0; i < count; ++i) {
    QString err;
    if (!p.post(station, &err)) {
      std::cerr << station.toStdString() << " posting " << i << ": " << err.toStdString() << "\n";
      return 1;
    }
  }
  return 0;
}
