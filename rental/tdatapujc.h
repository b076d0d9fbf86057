#pragma once
// The rental data module: the headers of the rental and stock documents and
// the reservation lines, with their open and close routines. One instance
// lives for the whole run and is reached through DataPujc.

#include <QObject>

#include "core/tdata.h"
#include "platform/db/table.h"

#define TDATAPUJC_TABLES(X)       \
  X(ffPrijemkyPujc, "PPU")        \
  X(ffVydejkyPujc, "VPU")         \
  X(ffDodavkyPujc, "PPD")         \
  X(ffPujcky, "PUJ")              \
  X(ffZapVratky, "VRA")           \
  X(ffNabHlav, "NAH")             \
  X(ffFakNajem, "FAN")            \
  X(ffFakNajemInt, "FAI")         \
  X(ffVratkyPujc, "VRP")          \
  X(ffFakOdpro, "FAO")            \
  X(ffPujcBloHlav, "PBL")         \
  X(ffPujcBlokPol, "PBP")

#define TDATAPUJC_OPENCLOSE(X)                                \
  X(OpenffPujcBlokPol, CloseffPujcBlokPol, ffPujcBlokPol)     \
  X(OpenffPujBloHlav, CloseffPujBloHlav, ffPujcBloHlav)       \
  X(OpenffPuj, CloseffPuj, ffPujcky)                          \
  X(OpenffZapVra, CloseffZapVratky, ffZapVratky)              \
  X(OpenffFakOdpro, CloseffFakOdpro, ffFakOdpro)              \
  X(OpenffFakNajem, CloseffFakNajem, ffFakNajem)              \
  X(OpenffFakNajemInt, CloseffFakNajemInt, ffFakNajemInt)     \
  X(OpenffNah, CloseffNah, ffNabHlav)                         \
  X(OpenffDodPujc, CloseffDodPujc, ffDodavkyPujc)

class TDataPujc : public QObject {
  Q_OBJECT
 public:
  explicit TDataPujc(TData& data, QObject* parent = nullptr);
  ~TDataPujc() override;

  // Creation: the tables take the branch code of the central module (their
  // names follow it); nothing is opened.
  void DataModuleCreate() {}
  TData& data() { return data_; }

 private:
  TData& data_;
  bool declared_;

 public:
#define TDATAPUJC_MEMBER(name, key) db::Table name{data_.database(), QStringLiteral(key)};
  TDATAPUJC_TABLES(TDATAPUJC_MEMBER)
#undef TDATAPUJC_MEMBER

#define TDATAPUJC_OPEN_DECL(open, close, table)                                             \
  bool open(int = 0, const QString& index = QString()) { return TData::OpenTable(table, index); } \
  void close() { TData::CloseTable(table); }
  TDATAPUJC_OPENCLOSE(TDATAPUJC_OPEN_DECL)
#undef TDATAPUJC_OPEN_DECL
};

extern TDataPujc* DataPujc;
