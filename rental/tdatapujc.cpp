#include "rental/tdatapujc.h"

#include "core/denni.h"
#include "core/sklady.h"
#include "rental/pujctables.h"

TDataPujc* DataPujc = nullptr;

bool DeklarujTabulkyPujc(db::Database& db) {
  for (const auto& def : PujcTables()) db.declare(def);
  return true;
}

TDataPujc::TDataPujc(TData& data, QObject* parent)
    : QObject(parent), data_(data), declared_(DeklarujTabulkyPujc(data.database())) {
  if (!DataPujc) DataPujc = this;
  DataModuleCreate();
  // A store choice closes these tables with those of the central module,
  // so that no cursor stays on a row of the store it left.
  PridejZavreniTabulek(this, [this] {
#define TDATAPUJC_CLOSE(name, key) TData::CloseTable(name);
    TDATAPUJC_TABLES(TDATAPUJC_CLOSE)
#undef TDATAPUJC_CLOSE
  });
  // The daily expiry's cancellation, unless another one is installed.
  if (DataPujc == this && !denni::maStornoBlokace()) InstallStornoBlokace();
}

TDataPujc::~TDataPujc() {
  OdeberZavreniTabulek(this);
  if (DataPujc == this) DataPujc = nullptr;
}
