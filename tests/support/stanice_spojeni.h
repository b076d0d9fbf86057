#pragma once
// The store a station program of the tests connects to, from its command
// line: "embedded FOLDER" or "server HOST PORT USER DATABASE" from a[i] on;
// and what every station does around it: the start of its main, and the
// lines it says to the test that runs it and waits for from it.

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/tdata.h"
#include "platform/db/database.h"

// False when a[i] names neither or the arguments run out; i is moved past them.
inline bool SpojeniStanice(const QStringList& a, int& i, db::ConnectionSpec& spec) {
  if (a.value(i) == QLatin1String("embedded") && a.size() > i + 1) {
    spec.folder = a[i + 1];
    i += 2;
    return true;
  }
  if (a.value(i) == QLatin1String("server") && a.size() > i + 4) {
    spec.kind = db::ConnectionSpec::Kind::Server;
    spec.host = a[i + 1];
    spec.port = a[i + 2].toInt();
    spec.user = a[i + 3];
    spec.database = a[i + 4];
    i += 5;
    return true;
  }
  return false;
}

// What a station's command line "NAME STORE... OP ARGS..." asks: the store,
// the operation and its arguments.
struct PrikazStanice {
  db::ConnectionSpec spec;
  QString op;
  QStringList arg;
};
// The command line of the station program jmeno; one that does not name the
// store whole ends the program with the usage said (exit code 2).
inline PrikazStanice ZacatekStanice(const char* jmeno) {
  const QStringList a = QCoreApplication::arguments();
  PrikazStanice p;
  int i = 1;
  if (!SpojeniStanice(a, i, p.spec)) {
    std::fprintf(stderr, "usage: %s embedded|server ... OP ARGS...\n", jmeno);
    std::exit(2);
  }
  p.op = a.value(i++);
  p.arg = a.mid(i);
  return p;
}

// The station's store opened for the user "ST"; false, with the store's
// reason said, when it does not open.
inline bool OtevriStanici(TData& data, const db::ConnectionSpec& spec) {
  if (!data.database().open(spec)) {
    std::fprintf(stderr, "%s\n", qPrintable(data.database().lastError()));
    return false;
  }
  data.UzivatelInicialy = QStringLiteral("ST");
  return true;
}

// A line said to the test, at once.
inline void say(const QString& s) {
  std::printf("%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}

// Whether the next line from the test is word.
inline bool waitFor(const char* word) {
  std::string line;
  return std::getline(std::cin, line) && line == word;
}
