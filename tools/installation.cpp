#include "tools/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/ffenginemanager.h"
#include "core/password.h"
#include "core/tdata.h"
#include "platform/db/postgres_engine.h"
#include "platform/file/safefile.h"
#include "platform/os/system.h"
#include "rental/tdatapujc.h"
#include "tools/demo.h"
#include "tools/rows.h"

const RightName kRights[] = {
    {"001", "Zakládání variant karet"},
    {"002", "Oprava karet z přehledu skladu"},
    {"003", "Změna práv uživatelů"},
    {"004", "Zakládání a oprava uživatelů"},
    {"006", "Zakládání odběratelů"},
    {"007", "Oprava odběratelů"},
    {"008", "Zakládání dodávek od dodavatele"},
    {"016", "Zakládání dobropisů"},
    {"017", "Oprava dobropisů"},
    {"018", "Změna prodejní ceny na faktuře"},
    {"019", "Změna slevy nebo přirážky na faktuře"},
    {"020", "Zakládání zápůjček"},
    {"021", "Oprava zápůjček"},
    {"022", "Zakládání vratek zápůjček"},
    {"023", "Oprava vratek zápůjček"},
    {"024", "Zakládání faktur za odprodej"},
    {"025", "Oprava faktur za odprodej"},
    {"026", "Zakládání faktur za nájem"},
    {"027", "Oprava faktur za nájem"},
    {"028", "Zakládání interních faktur za nájem"},
    {"029", "Oprava interních faktur za nájem"},
    {"030", "Zakládání příjemek od dodavatele"},
    {"031", "Oprava příjemek od dodavatele"},
    {"032", "Zakládání vratek dodavateli"},
    {"033", "Oprava vratek dodavateli"},
    {"034", "Zakládání výdejek na pobočku"},
    {"035", "Oprava výdejek na pobočku"},
    {"036", "Zakládání příjemek z pobočky"},
    {"037", "Oprava příjemek z pobočky"},
    {"044", "Zakládání rezervací"},
    {"045", "Oprava rezervací"},
};
const int kRightCount = int(sizeof(kRights) / sizeof(kRights[0]));

namespace {

QString iniText(const InstallOptions& o) {
  QStringList l;
  l << QStringLiteral("[Ostrel]") << QStringLiteral("Ostrel=") + o.branch;
  if (o.server) {
    l << QStringLiteral("SingleExe=0") << QStringLiteral("AliasName=") + o.database
      << QStringLiteral("Host=") + (o.host.isEmpty() ? QStringLiteral("127.0.0.1") : o.host)
      << QStringLiteral("Port=%1").arg(o.port)
      << QStringLiteral("Protocol=") + (o.host.isEmpty() || o.host.startsWith(QLatin1Char('/'))
                                            ? QStringLiteral("LOCAL")
                                            : QStringLiteral("TCPIP"))
      << QStringLiteral("StationName=") + (o.station.isEmpty() ? DefaultStationName() : o.station);
  } else {
    l << QStringLiteral("SingleExe=1") << QStringLiteral("AliasName=") + o.branch;
  }
  l << QStringLiteral("LoginForm=%1").arg(o.loginDialog ? 1 : 0)
    << QStringLiteral("Dan22=21") << QStringLiteral("Dan05=12") << QStringLiteral("Dan00=0")
    << QStringLiteral("DanOld22=21") << QStringLiteral("DanOld05=15")
    << QStringLiteral("DanOld00=0") << QStringLiteral("ZakladniCenySDPH=Ne");
  return l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool firstRows(TData& d, const InstallOptions& o, QString* e) {
  // The single row of the number series: every counter at zero.
  db::Table& cis = d.ffCiselnik;
  if (!cis.open()) {
    *e = cis.lastError();
    return false;
  }
  cis.append();
  for (const auto& f : cis.fieldDefs()) {
    if (!f.isStored()) continue;
    if (f.type == db::FieldType::Text) cis[f.name] = QStringLiteral("0");
    else if (f.type == db::FieldType::Float || f.type == db::FieldType::Integer ||
             f.type == db::FieldType::SmallInt)
      cis[f.name] = 0;
  }
  if (!cis.post()) {
    *e = cis.lastError();
    return false;
  }
  if (!AddRow(d.ffVlastnik,
              {{"VLA_KOD", QStringLiteral("000001")},
               {"VLA_JED", o.branch},  // the own branch, printed beside its name
               {"VLA_FIR", QStringLiteral("Půjčovna bednění s.r.o.")},
               {"VLA_NAC", QStringLiteral("Pobočka Praha")},
               {"VLA_ULI", QStringLiteral("Skladová 12")},
               {"VLA_MES", QStringLiteral("Praha 9")},
               {"VLA_PSC", QStringLiteral("19000")},
               {"VLA_VER", QStringLiteral("4.24")}},
              e))
    return false;
  const char* priceLists[][2] = {{"A", "Základní"}, {"B", "Dealer 1"}, {"C", "Dealer 2"},
                                 {"D", "Dealer 3"}, {"E", "Maloobchod"}};
  for (const auto& p : priceLists)
    if (!AddRow(d.ffCeniky,
                {{"CEN_KOD", QString::fromLatin1(p[0])},
                 {"CEN_NAC", QString::fromUtf8(p[1])},
                 {"CEN_DPH", false},
                 {"CEN_FAK", true},
                 {"CEN_NAJ", true}},
                e))
      return false;
  for (int i = 0; i < kRightCount; ++i)
    if (!AddRow(d.ffUziPopPrav,
                {{"URT_KOD", QString::fromLatin1(kRights[i].code)},
                 {"URT_NAC", QString::fromUtf8(kRights[i].name)}},
                e))
      return false;
  // The group's code is not the first user's: rights rows of users and of
  // groups share one code column, and only distinct codes tell them apart.
  const QString group = QString::fromLatin1(kPrvniSkupina);
  if (!AddRow(d.ffUzivSkup, {{"UGR_KOD", group}, {"UGR_NAC", QStringLiteral("Správci")}}, e))
    return false;
  for (int i = 0; i < kRightCount; ++i)
    if (!AddRow(d.ffUziPrava,
                {{"URS_KOD", group}, {"URS_URT", QString::fromLatin1(kRights[i].code)}, {"URS_URS", 1}},
                e))
      return false;
  QString login = o.userName.trimmed().toUpper().left(10);
  QString full = o.fullName.isEmpty() ? login : o.fullName;
  QString psw;
  if (o.loginDialog) {
    psw = HashPassword(o.password);
    if (psw.isEmpty()) {
      *e = QStringLiteral("Heslo nelze zašifrovat");
      return false;
    }
  }
  return AddRow(d.ffUzivatele,
                {{"USR_KOD", QString::fromLatin1(kPrvniUzivatel)},
                 {"USR_LNA", login},
                 {"USR_PSW", psw},
                 {"USR_INI", login.left(2)},
                 {"USR_GRP", group},
                 {"USR_NAC", full}},
                e);
}

// Everything the installation creates is the owner's alone: a file or
// folder made while this guard lives gets no rights for the group or others
// (the store's side files too, which the engine makes beside it).
class OwnerOnly {
 public:
#ifdef Q_OS_UNIX
  OwnerOnly() : old_(::umask(077)) {}
  ~OwnerOnly() { ::umask(old_); }

 private:
  mode_t old_;
#endif
};

const QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

// Puts the rights of what was made right, whatever the guard could do.
bool ownerOnly(const QString& path, bool folder) {
  return QFile::setPermissions(path, folder ? kOwnerFolder : kOwnerFile);
}

// A store on the server is named in Ostrel.ini and on the server: letters,
// digits, "_" and "-", checked over the whole text. So is a station.
bool validServerName(const QString& name, int longest = 63) {
  static const QRegularExpression re(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
  return name.size() <= longest && re.match(name).hasMatch();
}
constexpr int kLongestStation = 30;

// What an installation being made has made so far, taken away again when
// it fails. From the moment its folder exists the list is kept in a file
// there too (kRozpracovano), written whole at each change, so that a run
// that was killed is cleaned up by the next one (UklidPrerusene).
class Made {
 public:
  Made() = default;
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  ~Made() {
    if (kept_) {
      if (!marker_.isEmpty()) QFile::remove(marker_);
      return;
    }
    if (server_) db::dropServerStore(*server_, nullptr);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (it->folder) QDir(it->path).removeRecursively();
      else QFile::remove(it->path);
    }
    if (!marker_.isEmpty()) QFile::remove(marker_);
  }
  // Makes the folder and those above it that are missing; each one made is
  // the owner's alone.
  bool folder(const QString& path) {
    QStringList missing;
    for (QString p = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(p);) {
      missing.prepend(p);
      const QString up = QFileInfo(p).absolutePath();
      if (up == p) break;
      p = up;
    }
    for (const QString& m : missing) {
      if (!QDir().mkdir(m)) return false;
      items_.push_back({m, true});
      ownerOnly(m, true);
      if (!note()) return false;
    }
    return QFileInfo(path).isDir();
  }
  // A file that may be made (the store file and its side files).
  bool file(const QString& path) {
    if (!QFileInfo::exists(path)) items_.push_back({path, false});
    return note();
  }
  bool serverStore(const db::ConnectionSpec& spec) {
    server_ = spec;
    return note();
  }
  // From now on the list is kept in the file marker as well.
  bool keepListIn(const QString& marker) {
    marker_ = marker;
    return note();
  }
  void keep() { kept_ = true; }

 private:
  bool note() {
    if (marker_.isEmpty()) return true;
    QByteArray text;
    if (server_)
      text += "server\t" + server_->host.toUtf8() + '\t' + QByteArray::number(server_->port) + '\t' +
              server_->database.toUtf8() + '\n';
    for (const Item& i : items_) text += (i.folder ? "slozka\t" : "soubor\t") + i.path.toUtf8() + '\n';
    file::SafeFile f(marker_);
    f.setOwnerOnly();
    return f.open() && f.write(text) && f.commit();
  }
  struct Item {
    QString path;
    bool folder;
  };
  std::vector<Item> items_;
  std::optional<db::ConnectionSpec> server_;
  QString marker_;
  bool kept_ = false;
};

// The list of what an installation being made has made, in its folder.
const char* const kRozpracovano = "dravix-init.rozpracovano";

// A run of CreateInstallation killed before it ended left its list in the
// folder: what it made is taken away (only inside the folder, and the store
// it made on the server), unless it had written the configuration, which
// is written last: then the installation is whole and only the list goes.
bool UklidPrerusene(const QString& folder, QString* error) {
  const QDir dir(folder);
  const QString marker = dir.filePath(QLatin1String(kRozpracovano));
  if (!QFileInfo::exists(marker)) return true;
  if (QFileInfo::exists(dir.filePath(QStringLiteral("Ostrel.ini")))) return QFile::remove(marker);
  QFile f(marker);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Nedokončenou instalaci v %1 nelze uklidit: %2").arg(folder, f.errorString());
    return false;
  }
  const QString root = QDir::cleanPath(dir.absolutePath());
  auto inside = [&](const QString& p) {
    const QString c = QDir::cleanPath(QDir(p).absolutePath());
    return c == root || c.startsWith(root + QLatin1Char('/'));
  };
  std::vector<std::pair<QString, bool>> items;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QList<QByteArray> part = line.split('\t');
    if (part.value(0) == "server" && part.size() == 4) {
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Server;
      spec.host = QString::fromUtf8(part[1]);
      spec.port = part[2].toInt();
      spec.database = QString::fromUtf8(part[3]);
      spec.applicationName = QStringLiteral("dravix-init");
      bool exists = false;
      QString err;
      if (!db::serverStoreExists(spec, exists, &err) || (exists && !db::dropServerStore(spec, &err))) {
        *error = QStringLiteral("Databázi %1 nedokončené instalace v %2 nelze odstranit: %3")
                     .arg(spec.database, folder, err);
        return false;
      }
    } else if ((part.value(0) == "slozka" || part.value(0) == "soubor") && part.size() == 2) {
      const QString path = QString::fromUtf8(part[1]);
      if (inside(path)) items.push_back({path, part[0] == "slozka"});
    }
  }
  f.close();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->second) QDir(it->first).removeRecursively();
    else QFile::remove(it->first);
  }
  QFile::remove(marker);
  return true;
}

// A test of an interrupted installation names the step to be killed at
// (DRAVIX_INIT_PRERUSIT): the run ends there at once, as a killed one does.
void Bod(int bod) {
#ifdef Q_OS_UNIX
  static const int prerusit = qEnvironmentVariableIntValue("DRAVIX_INIT_PRERUSIT");
  if (prerusit == bod) ::kill(::getpid(), SIGKILL);
#else
  (void)bod;
#endif
}

// The role a connection logs in as: the one its connection settings name,
// else the client library's variable, else the account's own name.
QString loginRole(const db::ConnectionSpec& spec) {
  if (!spec.user.isEmpty()) return spec.user;
  const QString env = qEnvironmentVariable("PGUSER");
  return env.isEmpty() ? os::logonName() : env;
}

// Why the server refused what was asked, in Czech by its kind (the store's
// kind of the failure when it is known, else the kind its text names, so
// that a server answering in any language is understood), the reason on
// the next lines.
QString serverFailure(const db::ConnectionSpec& spec, const QString& err, db::Fault fault = db::Fault::None) {
  if (fault == db::Fault::None || fault == db::Fault::Other)
    for (db::Fault f : {db::Fault::Unreachable, db::Fault::NoRole, db::Fault::NoLogin, db::Fault::Password,
                        db::Fault::Login, db::Fault::NoRight})
      if (err.contains(db::faultText(f))) {
        fault = f;
        break;
      }
  const QString words = QLatin1Char('\n') + err;
  if (fault == db::Fault::Unreachable || !db::serverReachable(spec))
    return QStringLiteral("Server není dostupný") + words;
  // The server names the role in its words (in English); else it is the login's.
  auto named = [&](const char* pattern) {
    const QRegularExpression re(QString::fromLatin1(pattern));
    const auto m = re.match(err);
    return m.hasMatch() ? m.captured(1) : loginRole(spec);
  };
  if (fault == db::Fault::NoRole)
    return QStringLiteral("Role \"%1\" na serveru neexistuje").arg(named("role \"([^\"]+)\" does not exist")) +
           words;
  if (fault == db::Fault::NoLogin)
    return QStringLiteral("Role \"%1\" se na server nesmí přihlásit (NOLOGIN); stanice se přihlašuje rolí "
                          "úředníka, která je členem role stanic")
               .arg(named("role \"([^\"]+)\" is not permitted to log in")) +
           words;
  if (fault == db::Fault::Password)
    return QStringLiteral("Server odmítl heslo role \"%1\" (soubor hesel ~/.pgpass)").arg(loginRole(spec)) + words;
  if (fault == db::Fault::Login)
    return QStringLiteral("Server odmítl přihlášení role \"%1\"").arg(loginRole(spec)) + words;
  if (fault == db::Fault::NoRight)
    return QStringLiteral("Role \"%1\" nemá právo k databázi %2; práva stanice přidělí její vlastník "
                          "(dravix-init --grant-station)")
               .arg(loginRole(spec), spec.database) + words;
  return QStringLiteral("Na server se nelze přihlásit") + words;
}

db::ConnectionSpec serverSpec(const InstallOptions& o) {
  db::ConnectionSpec spec;
  spec.kind = db::ConnectionSpec::Kind::Server;
  spec.host = o.host;  // a socket folder or a host name
  spec.port = o.port;
  spec.database = o.database;
  spec.applicationName = QStringLiteral("dravix-init");
  return spec;
}

// The store of o is on the server; else why not (what adds a hint).
bool storeOnServer(const db::ConnectionSpec& spec, const QString& hint, QString* error) {
  bool exists = false;
  QString err;
  if (!db::serverStoreExists(spec, exists, &err)) {
    *error = serverFailure(spec, err);
    return false;
  }
  if (!exists) *error = QStringLiteral("Databáze %1 na serveru neexistuje").arg(spec.database) + hint;
  return exists;
}

// The store of a joining station is there, opens for this account and holds
// the branch's tables, which the account may read. Only the store itself is
// asked: a station's role may reach no other database of the server (its
// line in pg_hba.conf and in ~/.pgpass names the store alone).
bool checkJoinedStore(const InstallOptions& o, QString* error) {
  db::ConnectionSpec spec = serverSpec(o);
  spec.readOnly = true;  // nothing is made or changed on the server
  {
    // A store of no declared table: whether the database is there at all.
    db::Database probe;
    if (!probe.open(spec)) {
      *error = probe.lastFault() == db::Fault::Missing
                   ? QStringLiteral("Databáze %1 na serveru neexistuje; nová se zakládá bez --join")
                         .arg(o.database)
                   : serverFailure(spec, probe.lastError(), probe.lastFault());
      return false;
    }
  }
  TData d;
  d.database().setBranchCode(o.branch);
  if (!d.database().open(spec)) {
    *error = d.database().lastFault() == db::Fault::Missing
                 ? QStringLiteral("Databáze %1 není databází programu pro pobočku %2\n%3")
                       .arg(o.database, o.branch, d.database().lastError())
                 : serverFailure(spec, d.database().lastError(), d.database().lastFault());
    return false;
  }
  for (db::Table* t : {&d.ffVlastnik, &d.ffCiselnik, &d.ffUzivatele}) {
    try {
      if (t->open() && (t->first(), t->lastError().isEmpty())) continue;
      *error = serverFailure(spec, t->lastError(), t->lastFault());
    } catch (const db::Error& e) {
      *error = serverFailure(spec, e.message(), e.fault());
    }
    return false;
  }
  return true;
}

}  // namespace

QString DefaultStationName() {
  QString name;
  for (QChar c : os::hostName().section(QLatin1Char('.'), 0, 0))
    if (c.isLetterOrNumber() && c.unicode() < 0x80) name += c;
    else if (c == QLatin1Char('-') || c == QLatin1Char('_')) name += c;
  name = name.left(kLongestStation);
  return name.isEmpty() ? QStringLiteral("USER") : name;
}

bool CreateInstallation(const InstallOptions& o, QString* error) {
  QString err;
  QDir dir(o.folder);
  QString ini = dir.filePath(QStringLiteral("Ostrel.ini"));
  // What a run killed before it ended made is taken away first.
  if (!UklidPrerusene(o.folder, error)) return false;
  if (QFileInfo::exists(ini)) {
    *error = QStringLiteral("Instalace v %1 již existuje, nic nebylo přepsáno").arg(o.folder);
    return false;
  }
  if (!db::Database::validBranchCode(o.branch)) {
    *error = QStringLiteral("Neplatný kód pobočky \"%1\": povolena jsou 1 až 4 písmena nebo číslice")
                 .arg(o.branch);
    return false;
  }
  if (o.join && !o.server) {
    *error = QStringLiteral("Další stanice se připojuje jen k databázi na serveru (--server)");
    return false;
  }
  if (o.server && !validServerName(o.database)) {
    *error = QStringLiteral("Neplatný název databáze \"%1\": povolena jsou písmena, číslice, "
                            "\"_\" a \"-\"")
                 .arg(o.database);
    return false;
  }
  if (!o.station.isEmpty() && !validServerName(o.station, kLongestStation)) {
    *error = QStringLiteral("Neplatné jméno stanice \"%1\": povoleno je 1 až %2 písmen, číslic, "
                            "\"_\" a \"-\"")
                 .arg(o.station)
                 .arg(kLongestStation);
    return false;
  }
  const QString storeFolder = dir.absoluteFilePath(o.branch);
  if (!o.server && QFileInfo::exists(QDir(storeFolder).filePath(QStringLiteral("dravix.db")))) {
    *error = QStringLiteral("Databáze v %1 již existuje, nic nebylo přepsáno").arg(o.folder);
    return false;
  }
  if (!o.join && o.userName.trimmed().isEmpty()) {
    *error = QStringLiteral("Chybí přihlašovací jméno prvního uživatele");
    return false;
  }
  if (!o.join && o.loginDialog && o.password.trimmed().isEmpty()) {
    *error = QStringLiteral("Chybí heslo prvního uživatele");
    return false;
  }
  // The server is asked before anything is made.
  if (o.join && !checkJoinedStore(o, error)) return false;
  db::ConnectionSpec server = serverSpec(o);
  if (o.server && !o.join) {
    bool exists = false;
    if (!db::serverStoreExists(server, exists, &err)) {
      *error = serverFailure(server, err);
      return false;
    }
    if (exists) {
      *error = QStringLiteral("Databáze %1 na serveru již existuje, nic nebylo přepsáno").arg(o.database);
      return false;
    }
  }
  OwnerOnly owner;
  Made made;  // destroyed after the store below is closed
  // A folder that was there already keeps its rights; what is made here is
  // the owner's.
  if (!made.folder(o.folder) || !made.keepListIn(dir.filePath(QLatin1String(kRozpracovano)))) {
    *error = QStringLiteral("Složku %1 nelze vytvořit").arg(o.folder);
    return false;
  }
  for (const char* sub : {"Import", "Export", "data"})
    if (!made.folder(dir.filePath(QLatin1String(sub)))) {
      *error = QStringLiteral("Složku %1 nelze vytvořit").arg(dir.filePath(QLatin1String(sub)));
      return false;
    }
  Bod(1);
  if (!o.join) {
    TData d;
    TDataPujc pujc(d);
    d.SingleExe = !o.server;
    d.AliasName = o.server ? o.database : o.branch;
    d.Host = o.host;
    d.Port = o.port;
    d.tcpip = o.server && !o.host.isEmpty() && !o.host.startsWith(QLatin1Char('/'));
    d.KodVlastniPobocky = o.branch;
    d.database().setBranchCode(o.branch);
    TFFEngineManager engine(QDir(o.folder).absolutePath() + QLatin1Char('/'));
    db::ConnectionSpec spec = d.connectionSpec(nullptr);
    spec.schema = db::ConnectionSpec::Schema::Create;  // the one place that makes a store's tables
    if (o.server) {
      spec.host = o.host;  // a socket folder or a host name
      if (!db::createServerStore(spec, &err)) {
        *error = err.contains(db::faultText(db::Fault::NoRight))
                     ? QStringLiteral("Role \"%1\" nemá právo zakládat databáze (CREATEDB)\n%2")
                           .arg(loginRole(spec), err)
                     : QStringLiteral("Databázi na serveru nelze vytvořit: ") + err;
        return false;
      }
      if (!made.serverStore(spec)) {
        *error = QStringLiteral("Složku %1 nelze zapsat").arg(o.folder);
        return false;
      }
      Bod(2);
      if (!db::closeServerStore(spec, &err)) {
        *error = QStringLiteral("Databázi na serveru nelze uzavřít ostatním rolím: ") + err;
        return false;
      }
    } else {
      spec.folder = storeFolder;
      spec.mustExist = false;  // this is where a store is made
      // The store's folder exists before the engine makes the file in it.
      if (!made.folder(spec.folder) || !ownerOnly(spec.folder, true)) {
        *error = QStringLiteral("Složku %1 nelze vytvořit").arg(spec.folder);
        return false;
      }
      for (const char* name : {"dravix.db", "dravix.db-wal", "dravix.db-shm", "dravix.db-journal"})
        if (!made.file(QDir(spec.folder).filePath(QLatin1String(name)))) {
          *error = QStringLiteral("Složku %1 nelze zapsat").arg(o.folder);
          return false;
        }
      Bod(2);
    }
    if (!d.database().open(spec)) {
      *error = QStringLiteral("Databázi nelze vytvořit: ") + d.database().lastError();
      return false;
    }
    Bod(3);
    db::Transaction tx(d.database());
    if (!firstRows(d, o, &err) || (o.demo && !DemoRows(d, pujc, &err))) {
      *error = QStringLiteral("První záznamy nelze zapsat: ") + err;
      return false;
    }
    Bod(4);
    if (!tx.commit()) {
      *error = d.database().lastError();
      return false;
    }
    Bod(5);
    d.database().close();
    if (!o.server) {
      const QDir store(spec.folder);
      for (const char* name : {"dravix.db", "dravix.db-wal", "dravix.db-shm"}) {
        const QString path = store.filePath(QLatin1String(name));
        if (QFileInfo::exists(path)) ownerOnly(path, false);
      }
    }
  }
  if (!made.file(ini)) {
    *error = QStringLiteral("Složku %1 nelze zapsat").arg(o.folder);
    return false;
  }
  // The configuration is written last: with it the installation is whole.
  file::SafeFile f(ini);
  f.setOwnerOnly();
  if (!f.open() || !f.write(iniText(o).toUtf8()) || !f.commit()) {
    *error = f.errorString();
    return false;
  }
  Bod(6);
  made.keep();
  return true;
}

namespace {
// What a station's steps do with each table (StationPlan).
struct TableRights {
  const char* key;
  int rights;
};
constexpr int R = db::StationGrant::Read, A = db::StationGrant::Add, C = db::StationGrant::Change,
              D = db::StationGrant::Remove;
const TableRights kStationRights[] = {
    // Users, groups and rights: read; changed only by the administrator.
    {"USR", R}, {"UGR", R}, {"URS", R}, {"URT", R},
    // The card removed with its stock rows, quotation lines, order and
    // reservation lines and stocktaking rows (the card's removal).
    {"SOR", R | A | C | D}, {"SKL", R | A | C | D}, {"SKP", R | A | C | D}, {"NAP", R | A | C | D},
    {"OBP", R | A | C | D}, {"BLO", R | A | C | D}, {"IPL", R | A | C | D}, {"IPS", R | A | C | D},
    {"PRP", R | A | C | D},
    // Code lists, a customer's sites, suppliers and payments removed from their lists.
    {"CEN", R | A | C | D}, {"FUH", R | A | C | D}, {"FDO", R | A | C | D}, {"ESK", R | A | C | D},
    {"ESL", R | A | C | D}, {"TYP", R | A | C | D}, {"ORG", R | A | C | D}, {"SSK", R | A | C | D},
    {"SDR", R | A | C | D}, {"SPK", R | A | C | D}, {"SVR", R | A | C | D}, {"MJE", R | A | C | D},
    {"EXP", R | A | C | D}, {"DOD", R | A | C | D}, {"VYP", R | A | C | D},
    // A loan, a return or a reservation closed with nothing posted to it
    // gives its number back: its header is removed.
    {"PUJ", R | A | C | D}, {"VRA", R | A | C | D}, {"PBL", R | A | C | D},
    // A long step's record of what it has done: its row added by its first
    // part and moved on by each part after; a finished step's row stays, so
    // that the same file chosen again is known.
    {"KRK", R | A | C},
    // A card's renumbering marks the card in the record locks while it
    // runs and removes the mark at its end.
    {"SYS", R | A | C | D},
    // A customer's discounts are removed in their editor.
    {"SLK", R | A | C | D}, {"SLS", R | A | C | D},
    // The journals are appended, never rewritten: a card's renumbering
    // changes only their card number (kJournalColumns).
    {"ZAP", R | A}, {"DEN", R | A}, {"DEP", R | A},
};
// The only columns of a table without Change that a station changes.
const struct {
  const char* key;
  const char* field;
} kJournalColumns[] = {{"ZAP", "ZAP_KAV"}, {"DEN", "DEN_KAV"}, {"DEP", "DEN_KAV"}};
// Tables the administrator's role changes beside a station's steps.
const char* const kAdminTables[] = {"USR", "UGR", "URS", "URT"};
}  // namespace

std::vector<db::StationGrant> StationPlan(const db::Database& d, bool admin) {
  std::vector<db::StationGrant> plan;
  for (const db::TableDef* def : d.tables()) {
    db::StationGrant g;
    g.table = def->physicalName(d.branchCode());
    g.rights = R | A | C;
    for (const TableRights& t : kStationRights)
      if (def->key == QLatin1String(t.key)) g.rights = t.rights;
    const bool adminTable = std::any_of(std::begin(kAdminTables), std::end(kAdminTables),
                                        [&](const char* k) { return def->key == QLatin1String(k); });
    if (admin && adminTable) {
      g.rights = R | A | C | D;
      g.secretsReadable = true;
    }
    for (const auto& j : kJournalColumns)
      if (def->key == QLatin1String(j.key)) g.changeColumns << QString::fromLatin1(j.field);
    // The password checks are run by every role, an administrator's too.
    for (const db::FieldDef& f : def->fields)
      if (f.secret && f.isStored()) {
        g.secrets << f.name;
        g.secretKey = f.secretKey;
        g.secretForm = PasswordHashForm();
      }
    plan.push_back(g);
  }
  return plan;
}

bool GrantStationRole(const InstallOptions& o, const QString& role, QString* error, bool admin) {
  if (!validServerName(o.database)) {
    *error = QStringLiteral("Neplatný název databáze \"%1\"").arg(o.database);
    return false;
  }
  db::ConnectionSpec spec = serverSpec(o);
  if (!storeOnServer(spec, QString(), error)) return false;
  const QString nelze =
      admin ? QStringLiteral("Práva správce nelze přidělit: ") : QStringLiteral("Práva stanice nelze přidělit: ");
  TData d;  // the store's tables, as this program declares them
  TDataPujc pujc(d);
  d.database().setBranchCode(o.branch);
  // Opened by its owner, a store made by an earlier version of the program
  // gets the tables of the program's own bookkeeping it lacks, so that they
  // are granted with the rest; a table the login could not make is left out.
  if (!d.database().open(spec)) {
    *error = nelze + d.database().lastError();
    return false;
  }
  // No password is left in the clear for the server to compare.
  int zahesovano = 0;
  if (!d.database().hashClearSecrets(QStringLiteral("USR"), QStringLiteral("USR_PSW"), HashPassword, zahesovano)) {
    *error = nelze + QStringLiteral("hesla uživatelů nelze zašifrovat: ") + d.database().lastError();
    return false;
  }
  std::vector<db::StationGrant> plan;
  const std::vector<const db::TableDef*> tables = d.database().tables();
  for (const db::StationGrant& g : StationPlan(d.database(), admin)) {
    const bool unmade = std::any_of(tables.begin(), tables.end(), [&](const db::TableDef* t) {
      return t->physicalName(o.branch) == g.table && !d.database().unmade(t->key).isEmpty();
    });
    if (!unmade) plan.push_back(g);
  }
  d.database().close();
  QString err;
  if (!db::grantStationRights(spec, role, plan, &err, admin)) {
    *error = nelze + err;
    return false;
  }
  return true;
}

bool RestoreServerStore(const InstallOptions& o, const QString& dumpFile, QString* error) {
  if (!validServerName(o.database)) {
    *error = QStringLiteral("Neplatný název databáze \"%1\"").arg(o.database);
    return false;
  }
  if (!QFileInfo(dumpFile).isFile()) {
    *error = QStringLiteral("Záloha %1 neexistuje").arg(dumpFile);
    return false;
  }
  const QString restore = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
  if (restore.isEmpty()) {
    *error = QStringLiteral("Program pg_restore nebyl nalezen (balíček postgresql-client)");
    return false;
  }
  db::ConnectionSpec spec = serverSpec(o);
  QString err;
  bool exists = false;
  if (!db::serverStoreExists(spec, exists, &err)) {
    *error = serverFailure(spec, err);
    return false;
  }
  // A store that is there is never overwritten.
  if (exists) {
    *error = QStringLiteral("Databáze %1 na serveru již existuje, obnova nic nepřepsala").arg(o.database);
    return false;
  }
  Made made;
  if (!db::createServerStore(spec, &err)) {
    *error = err.contains(db::faultText(db::Fault::NoRight))
                 ? QStringLiteral("Role \"%1\" nemá právo zakládat databáze (CREATEDB)\n%2").arg(loginRole(spec), err)
                 : QStringLiteral("Databázi na serveru nelze vytvořit: ") + err;
    return false;
  }
  made.serverStore(spec);
  if (!db::closeServerStore(spec, &err)) {
    *error = QStringLiteral("Databázi na serveru nelze uzavřít ostatním rolím: ") + err;
    return false;
  }
  // The tables, rows, functions and their grants as the dump keeps them,
  // in one transaction, stopped at the first error.
  QStringList args{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                   QStringLiteral("--no-password"), QStringLiteral("--dbname"), o.database};
  if (!o.host.isEmpty()) args << QStringLiteral("--host") << o.host;
  if (o.port > 0) args << QStringLiteral("--port") << QString::number(o.port);
  args << dumpFile;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(restore, args);
  if (!p.waitForStarted(30000) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    *error = QStringLiteral("Zálohu %1 nelze obnovit\n%2")
                 .arg(dumpFile, QString::fromLocal8Bit(p.readAll()).trimmed());
    return false;
  }
  // The database's own grants are not in the dump of its contents: the
  // roles the store was granted to may connect again, no other.
  if (!db::reopenServerStore(spec, &err)) {
    *error = QStringLiteral("Obnovené databázi nelze vrátit práva rolí: ") + err;
    return false;
  }
  made.keep();
  return true;
}

