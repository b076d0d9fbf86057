#pragma once
// The store a station program of the tests connects to, from its command
// line: "embedded FOLDER" or "server HOST PORT USER DATABASE" from a[i] on;
// and what every station does around it: the start of its main, and the
// lines it says to the test that runs it and waits for from it.

#include <QStringList>
#include <cstdio>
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

// "NAME STORE... OP ARGS...": the store, the operation and its arguments.
// False, with the usage said, when the store is not named whole.
inline bool ZacatekStanice(const QStringList& a, const char* jmeno, db::ConnectionSpec& spec, QString& op,
                           QStringList& arg) {
  int i = 1;
  if (!SpojeniStanice(a, i, spec)) {
    std::fprintf(stderr, "usage: %s embedded|server ... OP ARGS...\n", jmeno);
    return false;
  }
  op = a.value(i++);
  arg = a.mid(i);
  return true;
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
