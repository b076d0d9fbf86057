#include "rental/tdatapujc.h"

#include "core/dennizpracovani.h"
#include "rental/pujctables.h"

TDataPujc* DataPujc = nullptr;

namespace {
bool declareAll(db::Database& db) {
  for (const auto& def : PujcTables()) db.declare(def);
  return true;
}
}  // namespace

TDataPujc::TDataPujc(TData& data, QObject* parent)
    : QObject(parent), data_(data), declared_(declareAll(data.database())) {
  if (!DataPujc) DataPujc = this;
  DataModuleCreate();
  // The daily expiry's cancellation, unless another one is installed.
  if (DataPujc == this && !TDenniZpracovani::maStornoBlokace()) InstallStornoBlokace();
}

TDataPujc::~TDataPujc() {
  if (DataPujc == this) DataPujc = nullptr;
}
