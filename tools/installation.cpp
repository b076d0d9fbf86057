#include "tools/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <vector>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/ffenginemanager.h"
#include "core/password.h"
#include "core/tdata.h"
#include "platform/db/server_admin.h"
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
// that was killed is cleaned up by the next one (UklidPrerusene). The list
// names the folders and files by their place in the installation folder
// (the folder itself is "."), the embedded store's mark (freshStoreMark),
// and a store on the server by its address,
// its name, the name it is made under and the mark it carries, written
// before it is made.
class Made {
 public:
  explicit Made(const QString& root = QString()) : root_(QDir::cleanPath(QDir(root).absolutePath())) {}
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  ~Made() {
    if (kept_) {
      if (!marker_.isEmpty()) QFile::remove(marker_);
      if (!record_.isEmpty()) QFile::remove(record_);
      return;
    }
    // Only what this run made: the store under its own name, or under the
    // name it was given once it carried it.
    if (server_ && renamed_) db::dropServerStore(*server_, nullptr);
    else if (server_ && serverMade_) db::dropServerStore(serverUnder(), nullptr);
    // A restore's record goes once the server says its store is gone:
    // else the next restore finds it by the record.
    bool there = true;
    if (!record_.isEmpty() && server_ && db::serverStoreExists(serverUnder(), there, nullptr) && !there)
      QFile::remove(record_);
    // Files first, the list, then the folders, each only when empty: a
    // folder is never removed with what it holds.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (!it->folder) QFile::remove(it->path);
    if (!marker_.isEmpty()) QFile::remove(marker_);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (it->folder) QDir().rmdir(it->path);
  }
  // Makes the folder and those above it that are missing; each one made is
  // the owner's alone.
  bool folder(const QString& path) {
    QStringList missing;
    for (QString p = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(p) && !QFileInfo(p).isSymLink();) {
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
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) items_.push_back({path, false});
    return note();
  }
  // The store on the server (spec), made under the name under with the
  // mark: written into the list before it is made.
  bool serverStore(const db::ConnectionSpec& spec, const QString& under, const QString& mark) {
    server_ = spec;
    under_ = under;
    mark_ = mark;
    return note();
  }
  // The mark of the embedded store (freshStoreMark): written into the
  // list before its file is made.
  bool storeMark(const QString& mark) {
    storeMark_ = mark;
    return note();
  }
  // The record of a restore (writeRestoreRecord), written before its store
  // is made: it goes once nothing is left under the name it names (the
  // store dropped, or given its name).
  void restoreRecord(const QString& path) { record_ = path; }
  void serverMade() { serverMade_ = true; }
  void serverRenamed() { renamed_ = true; }
  db::ConnectionSpec serverUnder() const {
    db::ConnectionSpec s = *server_;
    s.database = under_;
    return s;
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
    // The folder as the links of its path lead to it: a list found in
    // another folder (a copy, a move) is not this run's.
    QByteArray text = "slozka-instalace\t" + QFileInfo(root_).canonicalFilePath().toUtf8() + '\n';
    if (server_)
      text += "server\t" + server_->host.toUtf8() + '\t' + QByteArray::number(server_->port) + '\t' +
              server_->database.toUtf8() + '\t' + under_.toUtf8() + '\t' + mark_.toUtf8() + '\n';
    if (!storeMark_.isEmpty()) text += "znacka-databaze\t" + storeMark_.toLatin1() + '\n';
    const QDir root(root_);
    for (const Item& i : items_) {
      QString rel = root.relativeFilePath(i.path);
      if (rel.isEmpty()) rel = QStringLiteral(".");
      if (rel.startsWith(QLatin1String(".."))) continue;  // a folder above the installation's
      text += (i.folder ? "slozka\t" : "soubor\t") + rel.toUtf8() + '\n';
    }
    file::SafeFile f(marker_);
    f.setOwnerOnly();
    return f.open() && f.write(text) && f.commit();
  }
  struct Item {
    QString path;
    bool folder;
  };
  QString root_;
  std::vector<Item> items_;
  std::optional<db::ConnectionSpec> server_;
  QString under_, mark_, storeMark_;
  bool serverMade_ = false, renamed_ = false;
  QString marker_;
  QString record_;
  bool kept_ = false;
};

// The list of what an installation being made has made, in its folder.
const char* const kRozpracovano = "dravix-init.rozpracovano";

// A fresh mark of a store and the name it is made under, which no other
// run and no store of the program can hold.
QString freshToken() {
  QString t;
  for (int i = 0; i < 4; ++i) t += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  return t;
}

// The mark of an embedded store this tool makes: 64 random bits, as 16
// hex digits, kept in the two fields of the store file's header that the
// program neither reads nor changes (application_id and user_version;
// every write and VACUUM keep them). Written into the list before the file
// is made, and into the file at its first write, under a name of the run's
// own, so that the store is never without it under its own name.
QString freshStoreMark() {
  return QStringLiteral("%1%2")
      .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
      .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}
// The mark in the header of the store file at path, read as bytes: the
// file is not opened as a store, so nothing in it or beside it changes.
// Empty when it is no store file or carries none.
QString storeFileMark(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QByteArray h = f.read(100);
  if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return QString();
  auto field = [&](int at) {
    return (quint32(quint8(h[at])) << 24) | (quint32(quint8(h[at + 1])) << 16) | (quint32(quint8(h[at + 2])) << 8) |
           quint32(quint8(h[at + 3]));
  };
  const quint32 app = field(68), user = field(60);
  if (app == 0 && user == 0) return QString();
  return QStringLiteral("%1%2").arg(app, 8, 16, QLatin1Char('0')).arg(user, 8, 16, QLatin1Char('0'));
}
// Makes the store file at path carrying mark (freshStoreMark), closed and
// whole; false with the reason in *err.
bool makeMarkedStoreFile(const QString& path, const QString& mark, QString* err) {
  bool okApp = false, okUser = false;
  const qint32 app = qint32(mark.left(8).toUInt(&okApp, 16)), user = qint32(mark.mid(8).toUInt(&okUser, 16));
  if (mark.size() != 16 || !okApp || !okUser) {
    *err = QStringLiteral("neplatná značka databáze");
    return false;
  }
  sqlite3* c = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc == SQLITE_OK) {
    const QByteArray sql =
        QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;").arg(app).arg(user).toLatin1();
    rc = sqlite3_exec(c, sql.constData(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) *err = QString::fromUtf8(c ? sqlite3_errmsg(c) : sqlite3_errstr(rc));
  if (sqlite3_close(c) != SQLITE_OK && rc == SQLITE_OK) {
    *err = QStringLiteral("soubor %1 nelze zavřít").arg(path);
    return false;
  }
  if (rc != SQLITE_OK) return false;
  if (storeFileMark(path) != mark) {
    *err = QStringLiteral("do souboru %1 nelze zapsat značku databáze").arg(path);
    return false;
  }
  return true;
}

// The step a test of a killed installation ends at: a test build installs
// the hook (InstallationStepHook); the program has none.
void (*gKrok)(int) = nullptr;
void Bod(int bod) {
  if (gKrok) gKrok(bod);
}

}  // namespace

void InstallationStepHook(void (*hook)(int step)) { gKrok = hook; }

namespace {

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

// Whether the store spec names is on the server; false when the server
// cannot tell, and why.
bool storeThere(const db::ConnectionSpec& spec, bool& exists, QString* error) {
  QString err;
  if (db::serverStoreExists(spec, exists, &err)) return true;
  *error = serverFailure(spec, err);
  return false;
}

// The store of o is on the server; else why not (what adds a hint).
bool storeOnServer(const db::ConnectionSpec& spec, const QString& hint, QString* error) {
  bool exists = false;
  if (!storeThere(spec, exists, error)) return false;
  if (!exists) *error = QStringLiteral("Databáze %1 na serveru neexistuje").arg(spec.database) + hint;
  return exists;
}

// Makes the store under the name made holds (Made::serverStore), marks it
// with mark and closes it to the other roles. madeStep, markedStep: the
// steps a killed run's test ends at once it is made and marked (0: none).
bool makeClosedStore(Made& made, const QString& mark, int madeStep, int markedStep, QString* error) {
  const db::ConnectionSpec under = made.serverUnder();
  QString err;
  if (!db::createServerStore(under, &err)) {
    *error = err.contains(db::faultText(db::Fault::NoRight))
                 ? QStringLiteral("Role \"%1\" nemá právo zakládat databáze (CREATEDB)\n%2").arg(loginRole(under), err)
                 : QStringLiteral("Databázi na serveru nelze vytvořit: ") + err;
    return false;
  }
  made.serverMade();
  if (madeStep) Bod(madeStep);
  if (!db::markServerStore(under, mark, &err)) {
    *error = QStringLiteral("Databázi na serveru nelze vytvořit: ") + err;
    return false;
  }
  if (markedStep) Bod(markedStep);
  if (!db::closeServerStore(under, &err)) {
    *error = QStringLiteral("Databázi na serveru nelze uzavřít ostatním rolím: ") + err;
    return false;
  }
  return true;
}

// A run of CreateInstallation killed before it ended left its list in the
// folder: what it made is taken away, unless it had written the
// configuration, which is written last: then the installation is whole and
// only the list goes. Only what the list can prove the killed run made
// goes: the names this tool makes inside the folder, reached through no
// link (a link found in their place is refused, never followed); a folder
// only when it is empty; the embedded store's file (and its side files)
// only when it carries the run's mark, and the file it was made under by
// that mark in its name; the store on the server under the name the run
// made it under, or under its own name when it carries the run's mark, is
// the login's, is granted to no role, has no session on it, and the new run
// makes that very store. Anything else the list names is refused, with the
// list and the way out named, and nothing is taken away.
// What the list of a killed run names.
struct KilledRun {
  struct Entry {
    QString path;
    bool folder;
  };
  std::vector<Entry> items;
  std::optional<db::ConnectionSpec> server;
  QString under, mark;  // the store's name while it was made, its mark
  QString storeMark;    // the mark of the embedded store the killed run made
};

// Whether rel (a path inside the installation folder) is a name this tool
// makes there, the embedded store made under storeMark included.
bool madeByInit(const QString& rel, const QString& storeMark) {
  static const QStringList top{QStringLiteral("."), QStringLiteral("Import"), QStringLiteral("Export"),
                               QStringLiteral("data"), QStringLiteral("Ostrel.ini")};
  if (top.contains(rel)) return true;
  const QString branch = rel.section(QLatin1Char('/'), 0, 0);
  if (!db::Database::validBranchCode(branch)) return false;
  const QString rest = rel.section(QLatin1Char('/'), 1);
  const QString fresh = QStringLiteral("dravix-init-%1.db").arg(storeMark);
  return rest.isEmpty() || rest == QLatin1String("dravix.db") || rest == QLatin1String("dravix.db-wal") ||
         rest == QLatin1String("dravix.db-shm") || rest == QLatin1String("dravix.db-journal") ||
         (!storeMark.isEmpty() && (rest == fresh || rest == fresh + QLatin1String("-journal")));
}

// Reads the list of a killed run in folder into run; else the refusal.
QString readKilledRun(QFile& f, const QString& folder, const QString& deleteIt, KilledRun& run) {
  const QDir dir(folder);
  bool rootSeen = false;
  for (const QByteArray& line : f.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> part = line.split('\t');
    const QByteArray kind = part.value(0);
    if (kind == "slozka-instalace" && part.size() == 2) {
      // The list belongs to this folder, as the links of its path lead to it.
      if (QString::fromUtf8(part[1]) != QFileInfo(folder).canonicalFilePath())
        return QStringLiteral("seznam patří složce %1; %2").arg(QString::fromUtf8(part[1]), deleteIt);
      rootSeen = true;
    } else if (kind == "server" && part.size() == 6) {
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Server;
      spec.host = QString::fromUtf8(part[1]);
      spec.port = part[2].toInt();
      spec.database = QString::fromUtf8(part[3]);
      spec.applicationName = QStringLiteral("dravix-init");
      run.server = spec;
      run.under = QString::fromUtf8(part[4]);
      run.mark = QString::fromUtf8(part[5]);
      // Only the names this tool makes: dravix_init_ and the run's token,
      // the mark the same token (a list written by hand names nothing else).
      static const QRegularExpression own(QStringLiteral("^dravix_init_([0-9a-f]{32})$"));
      const QRegularExpressionMatch m = own.match(run.under);
      if (!m.hasMatch() || run.mark != QStringLiteral("dravix-init ") + m.captured(1))
        return QStringLiteral("databáze %1 není jméno, které dravix-init dává; %2").arg(run.under, deleteIt);
    } else if (kind == "znacka-databaze" && part.size() == 2 && part[1].size() == 16 && run.storeMark.isEmpty()) {
      run.storeMark = QString::fromLatin1(part[1]);
    } else if ((kind == "slozka" || kind == "soubor") && part.size() == 2) {
      const QString rel = QDir::cleanPath(QString::fromUtf8(part[1]));
      if (!madeByInit(rel, run.storeMark)) return QStringLiteral("neznámá položka %1; %2").arg(rel, deleteIt);
      // Every step from the folder down is no link: a link is never followed.
      QString at = QDir::cleanPath(dir.absolutePath());
      if (rel != QLatin1String("."))
        for (const QString& step : rel.split(QLatin1Char('/'))) {
          at += QLatin1Char('/') + step;
          if (QFileInfo(at).isSymLink())
            return QStringLiteral("%1 je odkaz, který dravix-init nevytvořil; odkaz ani to, kam vede, "
                                  "se neodstraňuje. Odstraňte odkaz a spusťte dravix-init znovu")
                .arg(at);
        }
      else if (QFileInfo(at).isSymLink())
        return QStringLiteral("složka %1 je nyní odkaz; %2").arg(at, deleteIt);
      run.items.push_back({at, kind == "slozka"});
    } else {
      return QStringLiteral("seznam nelze přečíst (řádek \"%1\"); %2").arg(QString::fromUtf8(line), deleteIt);
    }
  }
  if (!rootSeen && !run.items.empty()) return QStringLiteral("seznam nenese svou složku; ") + deleteIt;
  return QString();
}

// A store file and its side files go only when the store carries the
// killed run's mark: one put in its place (a copy, another store) stays,
// and so does a side file without its store. Else the refusal.
QString storeFilesRefused(const KilledRun& run, const QString& deleteIt) {
  for (const KilledRun::Entry& e : run.items) {
    const QFileInfo fi(e.path);
    if (e.folder || !fi.fileName().startsWith(QLatin1String("dravix.db")) || !fi.exists()) continue;
    const QString store = fi.absolutePath() + QStringLiteral("/dravix.db");
    if (!QFileInfo(store).isFile())
      return QStringLiteral("soubor %1 zůstal bez databáze %2; %3").arg(e.path, store, deleteIt);
    if (run.storeMark.isEmpty() || storeFileMark(store) != run.storeMark)
      return QStringLiteral("databáze %1 není ta, kterou přerušená instalace založila (nenese její "
                            "značku), a zůstává, jak je; %2")
          .arg(store, deleteIt);
  }
  return QString();
}

// Drops the store the killed run made on the server, under the name it
// was made under and under its own; else the refusal.
QString dropKilledRunStore(const InstallOptions& o, const KilledRun& run, const QString& deleteIt) {
  const db::ConnectionSpec& s = *run.server;
  const QString kde = QStringLiteral("databáze %1 na serveru %2, port %3")
                          .arg(s.database, s.host.isEmpty() ? QStringLiteral("(místní)") : s.host)
                          .arg(s.port);
  const QString same = QStringLiteral("dravix-init --server%1 --port %2 --database %3 %4")
                           .arg(s.host.isEmpty() ? QString() : QStringLiteral(" --host ") + s.host)
                           .arg(s.port)
                           .arg(s.database, o.folder);
  QString err;
  db::ServerStoreMark made, named;
  db::ConnectionSpec madeSpec = s;
  madeSpec.database = run.under;
  const bool underOk = !run.under.isEmpty() && db::serverStoreMark(madeSpec, made, &err);
  if ((!run.under.isEmpty() && !underOk) || !db::serverStoreMark(s, named, &err))
    return QStringLiteral("nelze zjistit, co zbylo na serveru (%1): %2").arg(kde, err);
  const bool sameStore = o.server && !o.join && o.host == s.host && o.port == s.port && o.database == s.database;
  if (named.exists && (run.mark.isEmpty() || named.mark != run.mark))
    return QStringLiteral("%1 není ta, kterou přerušená instalace založila (nenese její značku), a zůstává, "
                          "jak je; %2")
        .arg(kde, deleteIt);
  if (named.exists && !sameStore)
    return QStringLiteral("přerušená instalace založila %1. Dokončete ji stejným příkazem (%2, databáze "
                          "se založí znovu), nebo databázi odstraňte (dropdb %3) a seznam smažte")
        .arg(kde, same, s.database);
  if (made.exists && !made.ownedByLogin)
    return QStringLiteral("databáze %1 na serveru nepatří přihlášené roli; %2").arg(run.under, deleteIt);
  if (made.exists && !made.mark.isEmpty() && made.mark != run.mark)
    return QStringLiteral("databáze %1 nenese značku přerušené instalace; %2").arg(run.under, deleteIt);
  // The name it was made under is the killed run's alone; a session on
  // it is no run's that the list knows: then it stays.
  if (made.exists && !db::dropIdleServerStore(madeSpec, &err))
    return QStringLiteral("databázi %1 nelze odstranit: %2").arg(run.under, err);
  bool refused = false;
  if (named.exists && !db::dropMarkedServerStore(s, run.mark, &refused, &err))
    return QStringLiteral("%1 nebyla odstraněna: %2").arg(kde, err);
  return QString();
}

bool UklidPrerusene(const InstallOptions& o, QString* error) {
  const QDir dir(o.folder);
  const QString marker = dir.filePath(QLatin1String(kRozpracovano));
  const QFileInfo markerInfo(marker);
  if (!markerInfo.exists() && !markerInfo.isSymLink()) return true;
  const QString seznam = QDir::cleanPath(QDir(o.folder).absoluteFilePath(QLatin1String(kRozpracovano)));
  auto refuse = [&](const QString& why) {
    *error = QStringLiteral("Ve složce %1 zůstal seznam nedokončené instalace %2: %3\nNic nebylo odstraněno.")
                 .arg(o.folder, seznam, why);
    return false;
  };
  if (markerInfo.isSymLink() || !markerInfo.isFile())
    return refuse(QStringLiteral("seznam není soubor, který dravix-init zapsal; odstraňte jej sami"));
#ifdef Q_OS_UNIX
  // A list another account wrote names nothing this run's account made.
  if (markerInfo.ownerId() != uint(::geteuid()))
    return refuse(QStringLiteral("seznam nepatří tomuto účtu; odstraňte jej sami"));
#endif
  if (QFileInfo::exists(dir.filePath(QStringLiteral("Ostrel.ini")))) return QFile::remove(marker);
  QFile f(marker);
  if (!f.open(QIODevice::ReadOnly)) return refuse(f.errorString());
  const QString deleteIt = QStringLiteral("je-li instalace opuštěná, odstraňte seznam (a co po ní zbylo) sami");
  KilledRun run;
  QString why = readKilledRun(f, o.folder, deleteIt, run);
  f.close();
  if (why.isEmpty()) why = storeFilesRefused(run, deleteIt);
  if (why.isEmpty() && run.server) why = dropKilledRunStore(o, run, deleteIt);
  if (!why.isEmpty()) return refuse(why);
  // Files, the list, then the folders that are empty.
  for (auto it = run.items.rbegin(); it != run.items.rend(); ++it)
    if (!it->folder && QFileInfo(it->path).isFile() && !QFile::remove(it->path))
      return refuse(QStringLiteral("soubor %1 nelze odstranit").arg(it->path));
  if (!QFile::remove(marker)) return refuse(QStringLiteral("seznam nelze odstranit"));
  for (auto it = run.items.rbegin(); it != run.items.rend(); ++it)
    if (it->folder) QDir().rmdir(it->path);
  return true;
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

namespace {

// What o asks is sound and in nobody's way, the server asked before
// anything is made.
bool checkNewInstallation(const InstallOptions& o, const QString& ini, const QString& storeFolder,
                          QString* error) {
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
  if (o.join && !checkJoinedStore(o, error)) return false;
  if (o.server && !o.join) {
    bool exists = false;
    if (!storeThere(serverSpec(o), exists, error)) return false;
    if (exists) {
      *error = QStringLiteral("Databáze %1 na serveru již existuje, nic nebylo přepsáno").arg(o.database);
      return false;
    }
  }
  return true;
}

// The installation's folder and its subfolders, the list of what is made
// kept in it from now on.
bool makeFolders(Made& made, const QDir& dir, const QString& folder, QString* error) {
  // A folder that was there already keeps its rights; what is made here is
  // the owner's.
  if (!made.folder(folder) || !made.keepListIn(dir.filePath(QLatin1String(kRozpracovano)))) {
    *error = QStringLiteral("Složku %1 nelze vytvořit").arg(folder);
    return false;
  }
  for (const char* sub : {"Import", "Export", "data"})
    if (!made.folder(dir.filePath(QLatin1String(sub)))) {
      *error = QStringLiteral("Složku %1 nelze vytvořit").arg(dir.filePath(QLatin1String(sub)));
      return false;
    }
  return true;
}

// The store on the server, without tables: made, marked and closed under a
// name of this run's own, then given its name (spec.database).
bool makeServerStore(Made& made, const db::ConnectionSpec& spec, const QString& folder, QString* error) {
  // The store is made under a name of this run's own and given its
  // name only when it carries the run's mark, both written into the
  // list before it is made: a killed run leaves nothing its list
  // cannot prove it made, and no name in the way of the next run.
  const QString token = freshToken();
  if (!made.serverStore(spec, QStringLiteral("dravix_init_") + token, QStringLiteral("dravix-init ") + token)) {
    *error = QStringLiteral("Složku %1 nelze zapsat").arg(folder);
    return false;
  }
  Bod(2);
  if (!makeClosedStore(made, QStringLiteral("dravix-init ") + token, 3, 4, error)) return false;
  QString err;
  if (!db::renameServerStore(made.serverUnder(), spec.database, &err)) {
    *error = QStringLiteral("Databázi %1 na serveru nelze vytvořit: ").arg(spec.database) + err;
    return false;
  }
  made.serverRenamed();
  Bod(5);
  return true;
}

// The embedded store's file in spec.folder, without tables.
bool makeStoreFile(Made& made, const db::ConnectionSpec& spec, const QString& folder, QString* error) {
  // The store's folder exists before the engine makes the file in it.
  if (!made.folder(spec.folder) || !ownerOnly(spec.folder, true)) {
    *error = QStringLiteral("Složku %1 nelze vytvořit").arg(spec.folder);
    return false;
  }
  // The store file is made carrying the run's mark under a name of the
  // run's own, both in the list before it is made, and given its name
  // when whole: a killed run leaves no store under that name that its
  // list cannot prove it made.
  const QString mark = freshStoreMark();
  const QDir store(spec.folder);
  const QString fresh = store.filePath(QStringLiteral("dravix-init-%1.db").arg(mark));
  bool listed = made.storeMark(mark);
  for (const QString& name : {QStringLiteral("dravix.db"), QStringLiteral("dravix.db-wal"),
                              QStringLiteral("dravix.db-shm"), QStringLiteral("dravix.db-journal"),
                              QFileInfo(fresh).fileName(), QFileInfo(fresh).fileName() + "-journal"})
    listed = listed && made.file(store.filePath(name));
  if (!listed) {
    *error = QStringLiteral("Složku %1 nelze zapsat").arg(folder);
    return false;
  }
  Bod(2);
  QString err;
  if (!makeMarkedStoreFile(fresh, mark, &err)) {
    *error = QStringLiteral("Databázi nelze vytvořit: ") + err;
    return false;
  }
  Bod(3);
  if (!QFile::rename(fresh, store.filePath(QStringLiteral("dravix.db")))) {
    *error = QStringLiteral("Databázi %1 nelze vytvořit").arg(store.filePath(QStringLiteral("dravix.db")));
    return false;
  }
  Bod(4);
  return true;
}

// The new store (on the server or in storeFolder) with its tables and
// first rows, closed again.
bool makeStore(Made& made, const InstallOptions& o, const QString& storeFolder, QString* error) {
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
    if (!makeServerStore(made, spec, o.folder, error)) return false;
  } else {
    spec.folder = storeFolder;
    spec.mustExist = false;  // this is where a store is made
    if (!makeStoreFile(made, spec, o.folder, error)) return false;
  }
  if (!d.database().open(spec)) {
    *error = QStringLiteral("Databázi nelze vytvořit: ") + d.database().lastError();
    return false;
  }
  Bod(6);
  db::Transaction tx(d.database());
  QString err;
  if (!firstRows(d, o, &err) || (o.demo && !DemoRows(d, pujc, &err))) {
    *error = QStringLiteral("První záznamy nelze zapsat: ") + err;
    return false;
  }
  Bod(7);
  if (!tx.commit()) {
    *error = d.database().lastError();
    return false;
  }
  Bod(8);
  d.database().close();
  if (!o.server) {
    const QDir store(spec.folder);
    for (const char* name : {"dravix.db", "dravix.db-wal", "dravix.db-shm"}) {
      const QString path = store.filePath(QLatin1String(name));
      if (QFileInfo::exists(path)) ownerOnly(path, false);
    }
  }
  return true;
}

}  // namespace

bool CreateInstallation(const InstallOptions& o, QString* error) {
  QDir dir(o.folder);
  QString ini = dir.filePath(QStringLiteral("Ostrel.ini"));
  // What a run killed before it ended made is taken away first.
  if (!UklidPrerusene(o, error)) return false;
  const QString storeFolder = dir.absoluteFilePath(o.branch);
  if (!checkNewInstallation(o, ini, storeFolder, error)) return false;
  OwnerOnly owner;
  Made made(o.folder);  // destroyed after the store below is closed
  if (!makeFolders(made, dir, o.folder, error)) return false;
  Bod(1);
  if (!o.join && !makeStore(made, o, storeFolder, error)) return false;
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
  Bod(9);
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

namespace {
// A restore makes its store under a name of its own (the prefix and a
// fresh token) and marks it, at once, with the store it restores and that
// token: what a killed restore left is known by the three together and by
// its owner (the login), and no finished restore's store bears such a
// name and mark (its name is the store's). Before it makes the store it
// writes its record (writeRestoreRecord), so that one killed between the
// store's making and its mark is known too.
const QLatin1String kObnova("dravix_obnova_");
QString restoreMark(const QString& database, const QString& token) {
  return QStringLiteral("dravix-init --restore %1 %2").arg(database, token);
}
const QRegularExpression& restoreToken() {
  static const QRegularExpression token(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
  return token;
}

// The records of the restores this account began and has not finished:
// <data folder of the account>/dravix-init/obnovy, one file a restore,
// named as the database the restore makes its store under. The folder and each file are the
// account's alone. The data folder is taken as its links lead; the two
// folders of the tool's own are never a link (one is refused, not
// followed). Made when missing; false with the refusal in *error.
bool restoreRecordsFolder(QString& folder, QString* error) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  auto refuse = [&](const QString& why) {
    *error = QStringLiteral("Složku záznamů obnovy nelze použít: %1; nic nebylo změněno").arg(why);
    return false;
  };
  if (data.isEmpty()) return refuse(QStringLiteral("složka dat účtu není známa (XDG_DATA_HOME, HOME)"));
  OwnerOnly owner;
  if (!QDir().mkpath(data)) return refuse(QStringLiteral("složku %1 nelze vytvořit").arg(data));
  folder = QFileInfo(data).canonicalFilePath();
  for (const char* step : {"dravix-init", "obnovy"}) {
    folder += QLatin1Char('/') + QLatin1String(step);
    if (QFileInfo(folder).isSymLink())
      return refuse(QStringLiteral("%1 je odkaz; dravix-init odkaz nenásleduje, odstraňte jej").arg(folder));
    if (!QFileInfo::exists(folder) && !QDir().mkdir(folder))
      return refuse(QStringLiteral("složku %1 nelze vytvořit").arg(folder));
    const QFileInfo fi(folder);
    if (fi.isSymLink() || !fi.isDir()) return refuse(QStringLiteral("%1 není složka").arg(folder));
#ifdef Q_OS_UNIX
    if (fi.ownerId() != uint(::geteuid()))
      return refuse(QStringLiteral("složka %1 nepatří tomuto účtu").arg(folder));
#endif
    if (!ownerOnly(folder, true)) return refuse(QStringLiteral("složce %1 nelze nastavit práva").arg(folder));
  }
  return true;
}

// What a restore's record names: the server (as the command named it), the
// store restored, the token of the name it is made under, and the login.
struct RestoreRecord {
  QString path;
  QString host;
  int port = 0;
  QString database, token, login;
};
QByteArray restoreRecordText(const RestoreRecord& r) {
  auto v = [](const QString& t) { return t.toUtf8().toPercentEncoding(); };
  return "obnova-databaze\nserver\t" + v(r.host) + '\t' + QByteArray::number(r.port) + "\ndatabaze\t" +
         v(r.database) + "\ntoken\t" + r.token.toLatin1() + "\nlogin\t" + v(r.login) + '\n';
}
// The record at path, read only when it is a file of the account's (never
// a link, never followed) named by its own token; else none.
std::optional<RestoreRecord> readRestoreRecord(const QString& path) {
  const QFileInfo fi(path);
  if (fi.isSymLink() || !fi.isFile()) return std::nullopt;
#ifdef Q_OS_UNIX
  if (fi.ownerId() != uint(::geteuid())) return std::nullopt;
#endif
  QByteArray bytes;
  bool tooLarge = false;
  qint64 seen = 0;
  if (!file::readWhole(path, 4096, &bytes, &tooLarge, &seen)) return std::nullopt;
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.value(0) != "obnova-databaze") return std::nullopt;
  RestoreRecord r;
  r.path = path;
  int fields = 0;  // one bit a field, each once
  for (const QByteArray& line : lines.mid(1)) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> part = line.split('\t');
    auto v = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part.value(i))); };
    int field = 0;
    if (part[0] == "server" && part.size() == 3) {
      r.host = v(1);
      r.port = part[2].toInt();
      field = 1;
    } else if (part[0] == "databaze" && part.size() == 2) {
      r.database = v(1);
      field = 2;
    } else if (part[0] == "token" && part.size() == 2) {
      r.token = QString::fromLatin1(part[1]);
      field = 4;
    } else if (part[0] == "login" && part.size() == 2) {
      r.login = v(1);
      field = 8;
    }
    if (!field || (fields & field)) return std::nullopt;
    fields |= field;
  }
  if (fields != 15 || !restoreToken().match(r.token).hasMatch() || fi.fileName() != kObnova + r.token)
    return std::nullopt;
  return r;
}
// Writes the record of a restore before its store is made, whole, the
// account's alone; false with the refusal in *error (nothing is made then).
bool writeRestoreRecord(const QString& folder, const RestoreRecord& r, QString& path, QString* error) {
  path = QDir(folder).filePath(kObnova + r.token);
  // A fresh name: nothing is there, a link least of all (the writer would follow it).
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    *error = QStringLiteral("Záznam obnovy %1 již existuje; nic nebylo změněno").arg(path);
    return false;
  }
  file::SafeFile f(path);
  f.setOwnerOnly();
  if (!f.open() || !f.write(restoreRecordText(r)) || !f.commit()) {
    *error = QStringLiteral("Záznam obnovy nelze zapsat, nic nebylo změněno: ") + f.errorString();
    return false;
  }
  return true;
}

// Under the restore's lock (no other restore of spec.database runs):
// drops, without a word, what a killed restore of spec.database by login
// left, a database of the restore's name owned by the login with no
// session on it that carries its mark, or carries no mark and has a
// record of this account naming this server, store and login; a record
// whose database is gone is forgotten. Anything else, or what cannot be
// dropped, stays.
void dropKilledRestores(const db::ConnectionSpec& spec, const QString& login, const QString& records) {
  std::vector<db::OwnedServerStore> left;
  if (db::ownedServerStores(spec, kObnova, left, nullptr))
    for (const db::OwnedServerStore& l : left) {
      const QString t = l.name.mid(kObnova.size());
      if (!restoreToken().match(t).hasMatch() || l.mark != restoreMark(spec.database, t)) continue;
      db::ConnectionSpec s = spec;
      s.database = l.name;
      bool refused = false;
      db::dropIdleMarkedServerStore(s, l.mark, &refused, nullptr);
    }
  const QDir folder(records);
  const QStringList names =
      folder.entryList({kObnova + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    const std::optional<RestoreRecord> r = readRestoreRecord(folder.filePath(name));
    if (!r || r->host != spec.host || r->port != spec.port || r->database != spec.database || r->login != login)
      continue;
    db::ConnectionSpec s = spec;
    s.database = kObnova + r->token;
    db::ServerStoreMark m;
    if (!db::serverStoreMark(s, m, nullptr)) continue;
    const QString mark = restoreMark(spec.database, r->token);
    bool gone = !m.exists;
    if (!gone && m.ownedByLogin && (m.mark.isEmpty() || m.mark == mark)) {
      bool refused = true;
      gone = db::dropIdleRecordedServerStore(s, mark, &refused, nullptr) && !refused;
    }
    if (gone) QFile::remove(r->path);
  }
}

// The owner of the store a dump holds: the owner of its table of shapes,
// as pg_restore lists it; empty when the dump holds no store of this program.
QString dumpOwner(const QString& restore, const QString& dumpFile, QString* error) {
  QProcess p;
  p.start(restore, {QStringLiteral("--list"), dumpFile});
  if (!p.waitForStarted(30000) || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit ||
      p.exitCode() != 0) {
    *error = QStringLiteral("Zálohu %1 nelze přečíst\n%2")
                 .arg(dumpFile, QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    return QString();
  }
  static const QRegularExpression re(QStringLiteral("^\\d+; \\d+ \\d+ TABLE public _dravix_schema (.+)$"),
                                     QRegularExpression::MultilineOption);
  const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
  if (!m.hasMatch()) {
    *error = QStringLiteral("Záloha %1 není zálohou databáze programu (pg_dump -Fc)").arg(dumpFile);
    return QString();
  }
  return m.captured(1).trimmed();
}


// Who will own the restored store: the owner the dump names, a role of
// the server already (a new server: the roles are made before the
// restore), restored by that owner or by a superuser (login: the one who
// restores).
bool restoreOwner(const db::ConnectionSpec& spec, const QString& restore, const QString& dumpFile,
                  const QString& login, bool superuser, QString& owner, QString* error) {
  owner = dumpOwner(restore, dumpFile, error);
  if (owner.isEmpty()) return false;
  QString err;
  bool ownerThere = false;
  if (!db::serverRoleExists(spec, owner, ownerThere, &err)) {
    *error = serverFailure(spec, err);
    return false;
  }
  if (!ownerThere) {
    *error = QStringLiteral("Vlastník zálohované databáze, role \"%1\", na serveru neexistuje; na novém serveru se "
                            "role (vlastník, role stanic a správců, úředníci) zakládají před obnovou")
                 .arg(owner);
    return false;
  }
  if (!superuser && login != owner) {
    *error = QStringLiteral("Zálohu obnoví jen vlastník databáze, role \"%1\", nebo superuživatel serveru; "
                            "přihlášena je role \"%2\"")
                 .arg(owner, login);
    return false;
  }
  return true;
}

// The tables, rows, functions and their grants as the dump keeps them,
// into the store under, in one transaction, stopped at the first error.
bool runRestore(const QString& restore, const InstallOptions& o, const db::ConnectionSpec& under,
                const QString& dumpFile, QString* error) {
  QStringList args{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                   QStringLiteral("--no-password"), QStringLiteral("--dbname"), under.database};
  if (!o.host.isEmpty()) args << QStringLiteral("--host") << o.host;
  if (o.port > 0) args << QStringLiteral("--port") << QString::number(o.port);
  args << dumpFile;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(restore, args);
  if (p.waitForStarted(30000) && p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit &&
      p.exitCode() == 0)
    return true;
  const QString words = QString::fromLocal8Bit(p.readAll()).trimmed();
  static const QRegularExpression noRole(QStringLiteral("role \"([^\"]+)\" does not exist"));
  const auto m = noRole.match(words);
  *error = (m.hasMatch() ? QStringLiteral("Zálohu %1 nelze obnovit: role \"%2\" na serveru neexistuje (role "
                                          "stanic, správců a úředníků se zakládají před obnovou)\n%3")
                               .arg(dumpFile, m.captured(1), words)
                         : QStringLiteral("Zálohu %1 nelze obnovit\n%2").arg(dumpFile, words));
  return false;
}
}  // namespace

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
  // One restore of a store at a time, whoever runs it and from wherever:
  // the lock is held until the end, so that nothing of a run is taken by
  // another's clean-up; a second run changes nothing.
  db::ServerLock lock;
  bool got = false;
  QString err;
  if (!lock.tryLock(spec, db::kRestoreLock, o.database, got, &err)) {
    *error = serverFailure(spec, err);
    return false;
  }
  if (!got) {
    *error = QStringLiteral("Obnova databáze %1 již probíhá z jiného spuštění; nic nebylo změněno").arg(o.database);
    return false;
  }
  QString records;
  if (!restoreRecordsFolder(records, error)) return false;
  QString login;
  bool superuser = false;
  if (!db::serverLogin(spec, login, superuser, &err)) {
    *error = serverFailure(spec, err);
    return false;
  }
  bool exists = false;
  if (!storeThere(spec, exists, error)) return false;
  dropKilledRestores(spec, login, records);
  // A store that is there is never overwritten.
  if (exists) {
    *error = QStringLiteral("Databáze %1 na serveru již existuje, obnova nic nepřepsala").arg(o.database);
    return false;
  }
  // The store is the owner's again, whoever restores it: the owner, or a
  // superuser, who gives it to the owner.
  QString owner;
  if (!restoreOwner(spec, restore, dumpFile, login, superuser, owner, error)) return false;
  // Made under a name of its own, given its name when whole: a restore that
  // fails or is killed leaves the name free.
  Made made;
  const QString token = freshToken();
  made.serverStore(spec, kObnova + token, restoreMark(o.database, token));
  const db::ConnectionSpec under = made.serverUnder();
  QString record;
  if (!writeRestoreRecord(records, {QString(), spec.host, spec.port, o.database, token, login}, record, error))
    return false;
  made.restoreRecord(record);
  if (!makeClosedStore(made, restoreMark(o.database, token), 10, 11, error)) return false;
  if (!runRestore(restore, o, under, dumpFile, error)) return false;
  Bod(12);
  if (owner != login && !db::giveServerStore(under, owner, &err)) {
    *error = QStringLiteral("Obnovenou databázi nelze předat vlastníkovi %1: ").arg(owner) + err;
    return false;
  }
  // The database's own grants are not in the dump of its contents: the
  // roles the store was granted to may connect again, no other.
  if (!db::reopenServerStore(under, &err)) {
    *error = QStringLiteral("Obnovené databázi nelze vrátit práva rolí: ") + err;
    return false;
  }
  Bod(13);
  if (!db::renameServerStore(under, o.database, &err)) {
    *error = QStringLiteral("Obnovenou databázi nelze pojmenovat %1: ").arg(o.database) + err;
    return false;
  }
  made.keep();
  return true;
}
