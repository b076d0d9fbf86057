// Stores that cannot be opened or are damaged, and a store busy with another
// station's write.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "tests/platform/db/dbfixture.h"

using db::Table;

namespace {

db::ConnectionSpec existing(const QString& folder) {
  db::ConnectionSpec s;
  s.kind = db::ConnectionSpec::Kind::Embedded;
  s.folder = folder;
  s.mustExist = true;
  return s;
}

// What opening the store in folder says (empty when it opens).
QString openError(const QString& folder) {
  db::Database d;
  d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).index("KAV", {"ITM_KAV"}, true));
  if (d.open(existing(folder))) return QString();
  return d.lastError();
}

// Runs fn in a child process under an account that owns none of the files
// (root is not bound by file permissions), and returns what fn returned.
QString asOtherAccount(const std::function<QString()>& fn) {
  int fd[2];
  if (pipe(fd) != 0) return QStringLiteral("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    QByteArray r = fn().toUtf8();
    ssize_t w = write(fd[1], r.constData(), size_t(r.size()));
    _exit(w == r.size() ? 0 : 4);
  }
  close(fd[1]);
  QByteArray out;
  char buf[512];
  ssize_t n;
  while ((n = read(fd[0], buf, sizeof buf)) > 0) out.append(buf, qsizetype(n));
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return QStringLiteral("child failed: %1").arg(status);
  return QString::fromUtf8(out);
}

// A store with one item table of some size, closed.
void makeStore(const QString& folder, int rows) {
  db::Database d;
  d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).text("ITM_NAC", 40)
                .index("KAV", {"ITM_KAV"}, true));
  db::ConnectionSpec s = existing(folder);
  s.mustExist = false;
  s.schema = db::ConnectionSpec::Schema::Create;
  ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();
  db::Table t(d, "ITM");
  ASSERT_TRUE(t.open());
  db::Transaction tx(d);
  for (int i = 0; i < rows; ++i) {
    t.append();
    t["ITM_KAV"] = QString::number(i).rightJustified(6, QLatin1Char('0'));
    t["ITM_NAC"] = QStringLiteral("Položka %1 s dlouhým názvem").arg(i);
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  ASSERT_TRUE(tx.commit());
}

}  // namespace

// A store file that is there but cannot serve as a store is refused with
// its reason and left as it was: never turned into a new empty store.
TEST(EmbeddedStore, FileThatCannotBeAStoreIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::function<void(const QString& folder, const QString& file)> damage;
    QString reason;  // %1: the store file
    bool otherAccount = false;  // permissions: checked under an account that is not root
  };
  const std::vector<Case> cases = {
      {"missing", [](const QString&, const QString& f) { ASSERT_TRUE(QFile::remove(f)); },
       "Databáze %1 neexistuje"},
      {"empty",
       [](const QString&, const QString& f) { ASSERT_TRUE(QFile(f).resize(0)); },
       "Soubor databáze %1 je prázdný (0 bajtů)"},
      {"folder",
       [](const QString&, const QString& f) { ASSERT_TRUE(QFile::remove(f) && QDir().mkdir(f)); },
       "Databáze %1 není soubor, ale složka"},
      {"overwritten",
       [](const QString&, const QString& f) {
         QFile x(f);
         ASSERT_TRUE(x.open(QIODevice::WriteOnly | QIODevice::Truncate));
         x.write(QByteArray(8192, '\x5a'));
       },
       "Nelze otevřít databázi %1: databáze je poškozená\nfile is not a database"},
      {"cut short", [](const QString&, const QString& f) { ASSERT_TRUE(QFile(f).resize(QFileInfo(f).size() / 2)); },
       "Nelze otevřít databázi %1: databáze je poškozená\ndatabase disk image is malformed"},
      {"unreadable",
       [](const QString&, const QString& f) { ASSERT_TRUE(QFile::setPermissions(f, {})); },
       "Soubor databáze %1 nelze číst: chybí oprávnění ke čtení", true},
      {"read-only",
       [](const QString&, const QString& f) {
         ASSERT_TRUE(QFile::setPermissions(f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
       },
       "Do databáze %1 nelze zapisovat: soubor je jen pro čtení", true},
      {"read-only folder",
       [](const QString& d, const QString&) {
         ASSERT_TRUE(QFile::setPermissions(d, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
       },
       "Do složky databáze %1 nelze zapisovat", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString folder = dir.filePath("0001");
    makeStore(folder, 2000);
    const QString file = QDir(folder).filePath("dravix.db");
    if (c.otherAccount) {
      // The other account may use the folder and the file, until damage() takes a right away.
      QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
      QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
      QFile::setPermissions(file, QFileDevice::Permissions(0x6666));
    }
    c.damage(folder, file);
    const QFileInfo before(file);
    const QString reason = c.otherAccount ? asOtherAccount([&] { return openError(folder); })
                                          : openError(folder);
    EXPECT_EQ(reason, c.reason.arg(file));
    const QFileInfo after(file);
    EXPECT_EQ(after.exists(), before.exists());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_FALSE(QFile::exists(file + "-wal") && QFileInfo(file + "-wal").size() > 0);
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
  }
}

// A page damaged after the store opened fine is reported as damage, with
// the engine's words, wherever it is met.
TEST(EmbeddedStore, DamagedPageMetLaterIsReportedAsDamage) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("0001");
  makeStore(folder, 3000);
  const QString file = QDir(folder).filePath("dravix.db");
  int root = 0, pageSize = 0;
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                      "FROM sqlite_master WHERE name = 'Itm0001'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    root = sqlite3_column_int(st, 0);
    pageSize = sqlite3_column_int(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(raw);
  }
  ASSERT_GT(root, 1);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(root - 1) * pageSize));
    f.write(QByteArray(pageSize, '\x5a'));
  }
  db::Database d;
  d.declare(db::TableBuilder("ITM").perFirm("Itm").text("ITM_KAV", 6).text("ITM_NAC", 40)
                .index("KAV", {"ITM_KAV"}, true));
  ASSERT_TRUE(d.open(existing(folder))) << d.lastError().toStdString();
  db::Table t(d, "ITM");
  QString error;
  try {
    if (t.open())
      for (t.first(); !t.eof(); t.next()) {
      }
    else error = t.lastError();
  } catch (const db::Error& e) {
    error = e.message();
  }
  EXPECT_EQ(error, "databáze je poškozená\ndatabase disk image is malformed");
}

// A store busy with another station's write beyond the wait time says so
// in Czech, through the reason the layer gives; reading and opening tables
// do not wait for the writer.
TEST_P(DbTest, StoreBusyWithAnotherWriterGivesTheReasonAndOpeningDoesNotWait) {
  {
    Table t(*db, "ITM");
    ASSERT_TRUE(t.open());
    addItems(t, {{"000001", "Rám", 1}, {"000002", "Panel", 2}});
  }
  db::Database writer;
  writer.declare(*db->table("ITM"));
  writer.declare(*db->table("JRN"));
  ASSERT_TRUE(writer.open(spec())) << writer.lastError().toStdString();
  Table w(writer, "ITM");
  ASSERT_TRUE(w.open());
  w.setIndex("KAV");
  ASSERT_TRUE(writer.startTransaction()) << writer.lastError().toStdString();
  ASSERT_TRUE(w.findKey({"000001"}));
  w.edit();
  w["ITM_MAJ"] = 5.0;
  ASSERT_TRUE(w.post()) << w.lastError().toStdString();
  ASSERT_TRUE(w.findKey({"000002"}));  // the write has reached the store

  // Another station opens the store while the writer holds it.
  db::ConnectionSpec s = spec();
  s.busyTimeoutMs = 300;
  db::Database other;
  other.declare(*db->table("ITM"));
  other.declare(*db->table("JRN"));
  ASSERT_TRUE(other.open(s)) << other.lastError().toStdString();
  Table t(other, "ITM");
  ASSERT_TRUE(t.open()) << t.lastError().toStdString();
  t.setIndex("KAV");
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 1.0);  // what was committed

  // Its write waits for the writer and gives up with the reason.
  t.edit();
  t["ITM_MAJ"] = 7.0;
  EXPECT_FALSE(t.post());
  EXPECT_EQ(t.lastError(), "Záznam tabulky Itm0001 nelze uložit: " + db::storeBusyText());
  EXPECT_EQ(t.state(), db::Dataset::State::Edit);  // what was typed stays
  t.cancel();
  EXPECT_FALSE(other.startTransaction());
  EXPECT_EQ(other.lastError(), db::storeBusyText());
  EXPECT_FALSE(other.inTransaction());

  // Once the writer is done, the same work goes through.
  ASSERT_TRUE(writer.commit()) << writer.lastError().toStdString();
  ASSERT_TRUE(other.startTransaction()) << other.lastError().toStdString();
  ASSERT_TRUE(t.findKey({"000001"}));
  EXPECT_EQ(t["ITM_MAJ"].asFloat(), 5.0);
  t.edit();
  t["ITM_MAJ"] = 7.0;
  ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  ASSERT_TRUE(other.commit()) << other.lastError().toStdString();
}
