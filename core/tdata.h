#pragma once
// The central data module: the store, every shared table, the settings read
// from the configuration file, the logged-in user and the shared routines.
// One instance lives for the whole run and is reached through Data.

#include <QImage>
#include <QObject>
#include <QString>

#include "core/config.h"
#include "core/tdata_tables.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

class TFFEngineManager;

class TData : public QObject, public Config {
  Q_OBJECT
 public:
  explicit TData(QObject* parent = nullptr);
  ~TData() override;

  // Start-up: defaults, configuration, connection, table names, logo.
  // Returns false when the program must end (the message has been shown).
  bool DataCreate(TFFEngineManager* engine);
  void DataModuleDestroy();
  void Index() {}

  db::Database& database() { return db_; }
  bool connected() const { return db_.isOpen(); }
  // Opens the store of the current settings (embedded folder or server).
  bool ConnectStore(TFFEngineManager* engine, QString* error);
  db::ConnectionSpec connectionSpec(TFFEngineManager* engine) const;

  // Settings set before the configuration is read.
  QString VerzeDatabaze = QStringLiteral("4.24");
  QString UzivatelJmeno = QStringLiteral("Uživatel");
  QString UzivatelInicialy, UzivatelKod, UzivatelSkupina, UzivatelLogin;
  int DelkaVarianty = 2;
  QString LokalniAdresa;
  QImage Logo;
  bool LogoNacteno = false;
  bool KonecProgramu = false;  // start-up asked to end the program

 private:
  db::Database db_;
  bool declared_;

 public:
#define TDATA_MEMBER(name, key) db::Table name{db_, QStringLiteral(key)};
  TDATA_TABLES(TDATA_MEMBER)
#undef TDATA_MEMBER

#define TDATA_OPEN_DECL(open, close, table) \
  bool open(int = 0, const QString& index = QString()) { return OpenTable(table, index); } \
  void close() { CloseTable(table); }
  TDATA_OPENCLOSE(TDATA_OPEN_DECL)
#undef TDATA_OPEN_DECL

  // The supplier table also remembers its current row as the last chosen
  // supplier when it had to be opened.
  bool OpenffDodav(int = 0, const QString& index = QString());
  void CloseffDodav() { CloseTable(ffDodavatele); }
  void SetLastDod();
  QString LastDod;  // code of the last chosen supplier

  // Opens a closed table and selects the index when the name is not blank.
  // False without a message when the table cannot be opened.
  static bool OpenTable(db::Table& t, const QString& index);
  static void CloseTable(db::Table& t);
};

// The single instance of the run.
extern TData* Data;
