#pragma once
// The run of a benchmark that compares one case on both engines: the case on
// an embedded store in a folder of its own and, with --server, on a server
// store made anew under the given name (dropped afterwards); --server-only
// leaves out the embedded store. --quick measures once instead of five times. Messages are recorded: any shown is printed, as
// it means a case went another way.

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "platform/db/database.h"
#include "platform/db/postgres_engine.h"
#include "platform/ui/messages.h"

namespace bench {

// One engine: its name for the output, the store to open, the baseline's
// connection to that store (made after the store is) and the repetitions.
using EngineCase = std::function<bool(const char* engine, const db::ConnectionSpec& spec,
                                      const std::function<std::unique_ptr<Raw>()>& baseline,
                                      int repetitions)>;

// The exit code of the run: 0 when every case agreed, 1 otherwise or on an error.
inline int runOnBothEngines(int argc, char** argv, const QString& serverStore,
                            const EngineCase& engineCase) {
  bool quick = false, server = false, embedded = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick")) quick = true;
    if (!std::strcmp(argv[i], "--server")) server = true;
    if (!std::strcmp(argv[i], "--server-only")) server = true, embedded = false;
  }
  const int repetitions = quick ? 1 : 5;
  try {
    ui::Messages::startRecording();  // a message would be a case gone another way
    bool ok = true;
    if (embedded) {
      QTemporaryDir folder;
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Embedded;
      spec.folder = folder.path();
      spec.schema = db::ConnectionSpec::Schema::Create;  // the benchmark makes its stores
      RawDb rawdb;
      ok &= engineCase("SQLite", spec,
                       [&] {
                         rawdb.open(QDir(folder.path()).filePath("dravix.db").toStdString());
                         return sqliteBaseline(rawdb);
                       },
                       repetitions);
    }
    if (server) {
      db::ConnectionSpec spec;
      if (!serverFromEnvironment(spec)) {
        std::printf("server: skipped (DRAVIX_PG_HOST is not set; run under scripts/pgtest)\n");
      } else {
        spec.database = serverStore;
        QString err;
        bool exists = false;
        if (!db::serverStoreExists(spec, exists, &err)) throw std::runtime_error(err.toStdString());
        if (exists && !db::dropServerStore(spec, &err)) throw std::runtime_error(err.toStdString());
        if (!db::createServerStore(spec, &err)) throw std::runtime_error(err.toStdString());
        ok &= engineCase(
            "server", spec, [&] { return std::make_unique<PgRaw>(spec); }, repetitions);
        db::dropServerStore(spec, &err);
      }
    }
    if (!ui::Messages::texts().isEmpty())
      std::printf("messages: %s\n", qPrintable(ui::Messages::texts().join(QLatin1Char('|'))));
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace bench
