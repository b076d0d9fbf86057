// One station of the tests of the pause between a long step's parts, on an
// embedded store in FOLDER (its table KRK made by the first to open it):
//
//   mezera_stanice FOLDER krok N HOLDMS  a step of N parts of one row
//                                       each, every part holding the lock
//                                       HOLDMS longer; says "part 1" once
//                                       its first part has committed, then
//                                       "ok P M" (P parts, M pauses)
//   mezera_stanice FOLDER smycka N      N short transactions of a row
//                                       each, one right after another (as
//                                       a document's lines are posted);
//                                       "part 1" once the first has
//                                       committed (the second holds the
//                                       lock until a writer waits), then
//                                       "ok N"
//   mezera_stanice FOLDER zapis WAITMS  one write through the program's
//                                       engine, waiting for the lock up to
//                                       WAITMS; inside its transaction it
//                                       counts the step's rows: "ok K"
//   mezera_stanice FOLDER surovy WAITMS the same by plain statements of the
//                                       store's library, whose wait leaves
//                                       no mark
// Each says "ready", waits for "go", works, and ends; a failure says
// "failed" and the reason after a tab.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/dlouhe_kroky.h"
#include "tests/core/mezera_krok.h"
#include "tests/support/kroky_zkouska.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/db/writerwait.h"

namespace {

void say(const QString& s) {
  std::printf("%s\n", s.toUtf8().constData());
  std::fflush(stdout);
}
bool waitFor(const char* word) {
  std::string line;
  return std::getline(std::cin, line) && line == word;
}

void declare(db::Database& d) {
  d.declare(db::TableBuilder(QStringLiteral("KRK"))
                .perFirm(QStringLiteral("Krk"))
                .text(QStringLiteral("KRK_KDO"), 5)
                .integer(QStringLiteral("KRK_CIS"))
                .index(QStringLiteral("KDO"), {QStringLiteral("KRK_KDO"), QStringLiteral("KRK_CIS")}));
}

db::ConnectionSpec store(const QString& folder, int waitMs) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Embedded;
  s.folder = folder;
  s.schema = db::ConnectionSpec::Schema::Create;
  s.busyTimeoutMs = waitMs;
  return s;
}

// The step's rows, as a write inside its transaction counts them.
int radkuKroku(db::Table& t) {
  t.setRange({QStringLiteral("krok")}, {QStringLiteral("krok")});
  return int(t.recordCount());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != (a.value(2) == QLatin1String("krok") ? 5 : 4)) {
    std::fprintf(stderr, "usage: mezera_stanice FOLDER krok N HOLDMS | smycka N | zapis|surovy WAITMS\n");
    return 2;
  }
  const QString folder = a[1], op = a[2];
  db::Database d;
  declare(d);
  if (op == QLatin1String("surovy")) {
    const QString name = d.physicalName(QStringLiteral("KRK"));
    sqlite3* s = nullptr;
    if (sqlite3_open_v2(QDir(folder).filePath(QStringLiteral("dravix.db")).toUtf8().constData(), &s,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      return 3;
    // Sleeps as the program's waits make them, no mark.
    const int waitMs = a[3].toInt();
    sqlite3_busy_handler(
        s,
        [](void* p, int n) {
          static const int kSleeps[] = {1, 2, 5, 10, 15, 20};
          sqlite3_sleep(n < 6 ? kSleeps[n] : 25);
          return int(n * 25 < *static_cast<int*>(p));
        },
        const_cast<int*>(&waitMs));
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    const QByteArray q = ("SELECT count(*) FROM \"" + name + "\" WHERE KRK_KDO = 'krok'").toUtf8();
    sqlite3_stmt* st = nullptr;
    int k = -1;
    if (sqlite3_exec(s, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(s, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      k = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    const QByteArray w = ("INSERT INTO \"" + name + "\" (KRK_KDO, KRK_CIS) VALUES ('zapis', 0)").toUtf8();
    const bool ok = k >= 0 && sqlite3_exec(s, w.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_exec(s, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    say(ok ? QStringLiteral("ok %1").arg(k) : QStringLiteral("failed\t") + QString::fromUtf8(sqlite3_errmsg(s)));
    sqlite3_close(s);
    return 0;
  }
  const bool krok = op == QLatin1String("krok");
  if (!d.open(store(folder, krok || op == QLatin1String("smycka") ? 10000 : a[3].toInt()))) {
    std::fprintf(stderr, "%s\n", qPrintable(d.lastError()));
    return 3;
  }
  db::Table t(d, QStringLiteral("KRK"));
  if (!t.open()) return 3;
  t.setIndex(QStringLiteral("KDO"));
  say(QStringLiteral("ready"));
  if (!waitFor("go")) return 4;
  if (op == QLatin1String("smycka")) {
    const int n = a[3].toInt();
    for (int i = 1; i <= n; ++i) {
      db::Transaction tx(d);
      t.append();
      t[QStringLiteral("KRK_KDO")] = QStringLiteral("krok");
      t[QStringLiteral("KRK_CIS")] = i;
      const bool posted = tx.ok() && t.post();
      // The second holds the lock until the writer waits (its mark
      // stands): the writer can come in only between the rest.
      QElapsedTimer w;
      w.start();
      while (posted && i == 2 && db::waitingWriters(folder) != db::WaitingWriters::Some && w.elapsed() < 20000)
        QThread::msleep(1);
      if (!posted || !tx.commit()) {
        say(QStringLiteral("failed\t") + d.lastError());
        return 0;
      }
      if (i == 1) say(QStringLiteral("part 1"));
    }
    say(QStringLiteral("ok %1").arg(n));
    return 0;
  }
  if (krok) {
    const int n = a[3].toInt();
    kroky::NastavMiruCasti(1, 0);
    kroky::NastavZdrzeni(a[4].toInt());
    kroky::NastavPoCasti([](long c) {
      if (c == 1) say(QStringLiteral("part 1"));
    });
    int i = 0;
    const kroky::Plneni p = RadkyKroku(t, i, n);
    try {
      const long casti = kroky::DoKonce(d, p);
      say(QStringLiteral("ok %1 %2").arg(casti).arg(kroky::PocetMezer()));
    } catch (const db::Error& e) {
      say(QStringLiteral("failed\t") + e.message());
    }
    return 0;
  }
  db::Transaction tx(d);
  int k = -1;
  if (tx.ok()) {
    k = radkuKroku(t);
    t.append();
    t[QStringLiteral("KRK_KDO")] = QStringLiteral("zapis");
    t[QStringLiteral("KRK_CIS")] = 0;
  }
  const bool ok = tx.ok() && t.post() && tx.commit();
  say(ok ? QStringLiteral("ok %1").arg(k) : QStringLiteral("failed\t") + d.lastError());
  return 0;
}
