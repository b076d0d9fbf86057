#pragma once
// The store a station program of the tests connects to, from its command
// line: "embedded FOLDER" or "server HOST PORT USER DATABASE" from a[i] on.

#include <QStringList>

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
