#include "core/tdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/ffenginemanager.h"
#include "core/soucty_dokladu.h"
#include "core/tables.h"
#include "core/titulky.h"
#include "core/zpravy.h"
#include "platform/db/log.h"
#include "platform/db/postgres_engine.h"
#include "platform/os/system.h"
#include "platform/text/ridici.h"

TData* Data = nullptr;

namespace {
bool declareAll(db::Database& db) {
  for (const auto& def : CoreTables()) db.declare(def);
  return true;
}

QString nedostupny(const TData& d) {
  return QStringLiteral("Aplikační server ") + d.ServerName + QLatin1Char('@') + d.Host +
         QStringLiteral(" není dostupný ");
}

// The start ends: the server could not be started or reached.
bool serverNedostupny(TData& d, Zpravy* zpravy) {
  Ohlas(zpravy, Zpravy::Druh::Chyba, QStringLiteral("Nelze spustit Server"));
  Ohlas(zpravy, Zpravy::Druh::Chyba, nedostupny(d));
  d.KonecProgramu = true;
  return false;
}
}  // namespace

TData::TData(QObject* parent) : QObject(parent), declared_(declareAll(db_)) {
  if (!Data) Data = this;
  // The grids over these tables name every column in Czech, the VAT
  // columns by the rates of the run's module.
  NastavTitulkyPoli([](const QString& zacatek, const QString& g) {
    if (!Data) return QString();
    const SkupinaDph skupina = g == QLatin1String("22")   ? SkupinaDph::Zakladni
                               : g == QLatin1String("05") ? SkupinaDph::Snizena
                                                          : SkupinaDph::Nulova;
    return Data->PopisSazby(zacatek, skupina);
  });
}

TData::~TData() {
  DataModuleDestroy();
  if (Data == this) Data = nullptr;
}

void TData::DataModuleDestroy() {
  if (ffUziPrava.active()) ffUziPrava.close();
  Logo.clear();
  LogoNacteno = false;
}

bool TData::OpenTable(db::Table& t, const QString& index) {
  if (t.active()) {
    // An unknown index of an open table is the caller's error: it is raised.
    if (!index.trimmed().isEmpty()) t.setIndex(index);
    return true;
  }
  try {
    if (!t.open()) return false;
    if (!index.trimmed().isEmpty()) t.setIndex(index);
    return true;
  } catch (const db::Error&) {
    // The open routines answer with their success; a window that must say
    // why opens through hlaseni::Otevri, which keeps the store's reason.
    if (t.active()) t.close();
    return false;
  }
}

void TData::CloseTable(db::Table& t) {
  if (t.active()) t.close();
}

void TData::ZavriTabulky() {
#define TDATA_CLOSE(name, key) CloseTable(name);
  TDATA_TABLES(TDATA_CLOSE)
#undef TDATA_CLOSE
  postCursors_.reset();  // made again at the next posting
}

db::ConnectionSpec TData::connectionSpec(TFFEngineManager* engine) const {
  db::ConnectionSpec spec;
  if (SingleExe) {
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = engine ? engine->aliasFolder(AliasName) : QString();
    spec.mustExist = true;  // a mistyped alias must not start on an empty store
  } else {
    spec.kind = db::ConnectionSpec::Kind::Server;
    // TCP/IP to Host:Port, else the server on this computer by its socket.
    // (a Host that is a folder names the server's socket folder).
    spec.host = tcpip || Host.startsWith(QLatin1Char('/')) ? Host : QString();
    spec.port = Port;
    spec.database = AliasName;
    spec.applicationName = ServerName + QLatin1Char('@') + StationName;
  }
  return spec;
}

bool TData::ConnectStore(TFFEngineManager* engine, QString* error) {
  db::ConnectionSpec spec = connectionSpec(engine);
  if (spec.kind == db::ConnectionSpec::Kind::Embedded && spec.folder.isEmpty()) {
    if (error) *error = QStringLiteral("Alias %1 není registrován").arg(text::escapeControls(AliasName));
    return false;
  }
  if (!db_.open(spec)) {
    if (error) *error = db_.lastError();
    return false;
  }
  return true;
}

bool TData::DataCreate(TFFEngineManager* engine, Zpravy* zpravy) {
  LokalniAdresa = os::localIPv4();
  // The store's failures in their technical detail, for the administrator.
  db::setLogFile(QDir(programFolder()).filePath(QStringLiteral("dravix.log")));
  // A file that is missing or cannot point at a store ends the start:
  // started on defaults it would look for a store it was never told of.
  // The engine manager read the file first; what it said is not said again.
  QString proc;
  if (!IniPrepare(*this, programFolder(), &proc)) {
    if (!(engine && !engine->IniChyba.isEmpty()))
      Ohlas(zpravy, IniPoskozen ? Zpravy::Druh::Chyba : Zpravy::Druh::Informace, proc);
    KonecProgramu = true;
    return false;
  }
  if (!db_.setBranchCode(KodVlastniPobocky)) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, db_.lastError());
    KonecProgramu = true;
    return false;
  }
  if (SingleExe && (!engine || !engine->started())) return serverNedostupny(*this, zpravy);
  QString err;
  if (!ConnectStore(engine, &err)) {
    if (!SingleExe && !db::serverReachable(connectionSpec(engine)))
      return serverNedostupny(*this, zpravy);
    // The store's reason on a line of its own, so that an administrator can act.
    Ohlas(zpravy, Zpravy::Druh::Chyba, QStringLiteral("Nelze spustit Server [session]\n") + err);
    KonecProgramu = true;
    return false;
  }
  if (!LogoFile.isEmpty() && QFileInfo::exists(LogoFile)) {
    QFile f(LogoFile);
    if (f.open(QIODevice::ReadOnly)) Logo = f.readAll();
    LogoNacteno = !Logo.isEmpty();
  }
  if (!connected()) {
    Ohlas(zpravy, Zpravy::Druh::Chyba, nedostupny(*this));
    KonecProgramu = true;
    return false;
  }
  return true;
}

// ---- VAT groups

bool TData::JeZakladniSazba(int sazba) const {
  return sazba == SazbaDphZakladni || sazba == SazbaDphZakladniStara;
}

bool TData::JeSnizenaSazba(int sazba) const {
  return sazba == SazbaDphSnizena || sazba == SazbaDphSnizenaStara;
}

bool TData::JeNulovaSazba(int sazba) const {
  return sazba == SazbaDphNulova || sazba == SazbaDphNulovaStara;
}

int TData::CelaSazba(double sazba) { return soucty::CelaSazba(sazba); }

int TData::SazbaDph(SkupinaDph skupina, bool predchozi) const {
  switch (skupina) {
    case SkupinaDph::Zakladni: return predchozi ? SazbaDphZakladniStara : SazbaDphZakladni;
    case SkupinaDph::Snizena: return predchozi ? SazbaDphSnizenaStara : SazbaDphSnizena;
    case SkupinaDph::Nulova: return predchozi ? SazbaDphNulovaStara : SazbaDphNulova;
  }
  return 0;
}

bool TData::PredchoziSazby(const QDate& datum) { return datum <= QDate(2004, 4, 30); }

QString TData::PopisSazby(const QString& text, SkupinaDph skupina, bool predchozi) const {
  return text + QString::number(SazbaDph(skupina, predchozi)) + QLatin1Char('%');
}
