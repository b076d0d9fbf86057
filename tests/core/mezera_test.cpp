// The pause between a long step's parts on the embedded store: a step
// alone pauses nowhere; a writer that waits leaves a mark and the step lets
// it in between two parts; a mark of a waiter that was killed is gone with
// it, and one that outlasts a few pauses (a waiter stopped, not dead) is
// not waited for after each part; a writer whose wait left no mark still
// gets in between the parts; after the last part only a marked waiter is
// waited for. Counted by the part mechanism and by what the
// writer finds in its own transaction, never by a clock.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/dlouhe_kroky.h"
#include "tests/core/mezera_krok.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/table.h"
#include "platform/db/writerwait.h"

namespace {

class MezeraKroku : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    d.declare(db::TableBuilder(QStringLiteral("KRK"))
                  .perFirm(QStringLiteral("Krk"))
                  .text(QStringLiteral("KRK_KDO"), 5)
                  .integer(QStringLiteral("KRK_CIS"))
                  .index(QStringLiteral("KDO"), {QStringLiteral("KRK_KDO"), QStringLiteral("KRK_CIS")}));
    db::ConnectionSpec s;
    s.kind = db::ConnectionSpec::Kind::Embedded;
    s.folder = dir.path();
    s.schema = db::ConnectionSpec::Schema::Create;
    ASSERT_TRUE(d.open(s)) << d.lastError().toStdString();
    kroky::VynulujMereni();
    kroky::NastavMiruCasti(1, 0);  // a part a row
  }
  void TearDown() override {
    kroky::NastavMiruCasti(0);
    kroky::VynulujMereni();
  }

  // A step of n parts of a row each, in this process; the parts it ran.
  long krok(int n) {
    db::Table t(d, QStringLiteral("KRK"));
    EXPECT_TRUE(t.open());
    int i = 0;
    const kroky::Plneni p = RadkyKroku(t, i, n);
    return kroky::DoKonce(d, p);
  }

  QTemporaryDir dir;
  db::Database d;
};

TEST_F(MezeraKroku, AStepAloneMakesNoPause) {
  EXPECT_EQ(krok(20), 20);
  EXPECT_EQ(kroky::PocetCasti(), 20);
  EXPECT_EQ(kroky::PocetMezer(), 0);
  EXPECT_EQ(db::waitingWriters(dir.path()), db::WaitingWriters::None);
}

TEST_F(MezeraKroku, AMarkThatStaysIsWaitedForAFewPartsOnlyAndAKilledWaitersMarkIsGone) {
  {
    // Another connection's wait that never ends (its own open file, as a
    // second connection of this process would hold it).
    db::WriterWaitMark mark(dir.path());
    ASSERT_TRUE(mark.made());
    EXPECT_EQ(db::waitingWriters(dir.path()), db::WaitingWriters::Some);
    EXPECT_EQ(krok(8), 8);
    EXPECT_EQ(kroky::PocetMezer(), 3);  // then it is not waited for after each part
  }
  EXPECT_EQ(db::waitingWriters(dir.path()), db::WaitingWriters::None);

  // A waiter process killed while it waits.
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    db::WriterWaitMark mark(dir.path());
    const char c = mark.made() ? 'y' : 'n';
    if (::write(p[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(p[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(db::waitingWriters(dir.path()), db::WaitingWriters::Some);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(p[0]);
  ::close(p[1]);
  EXPECT_EQ(db::waitingWriters(dir.path()), db::WaitingWriters::None);
  kroky::VynulujMereni();
  EXPECT_EQ(krok(5), 5);
  EXPECT_EQ(kroky::PocetMezer(), 0);
}

// After a step's last part no part follows for a waiter to pass before:
// the pause for a waiter that could leave no mark (after a second of the
// lock held) is made between parts only; a waiter with its mark is let in
// after the last part too (another step may follow at once).
TEST_F(MezeraKroku, AfterTheLastPartOnlyAMarkedWaiterIsWaitedFor) {
  kroky::Mezera(d, 1500, false);
  EXPECT_EQ(kroky::PocetMezer(), 1);
  kroky::Mezera(d, 1500, true);
  EXPECT_EQ(kroky::PocetMezer(), 1);
  db::WriterWaitMark mark(dir.path());
  ASSERT_TRUE(mark.made());
  kroky::Mezera(d, 5, true);
  EXPECT_EQ(kroky::PocetMezer(), 2);
}

// The first station (a step or a loop) and a writer on the store in
// folder, each a process: the first goes, and once its first part has
// committed the writer goes; their last lines in z (the writer's) and k.
void prvniAZapis(const QString& slozka, const QStringList& prvni, const QString& zapisOp, QString& z,
                 QString& k) {
  QProcess krok, zapis;
  auto line = [](QProcess& p) {
    while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(1000);
    return QString::fromUtf8(p.readLine()).trimmed();
  };
  krok.start(QStringLiteral(DRAVIX_MEZERA_STANICE), QStringList{slozka} + prvni);
  ASSERT_TRUE(krok.waitForStarted(10000));
  ASSERT_EQ(line(krok), QStringLiteral("ready")) << krok.readAllStandardError().toStdString();
  zapis.start(QStringLiteral(DRAVIX_MEZERA_STANICE), {slozka, zapisOp, QStringLiteral("20000")});
  ASSERT_TRUE(zapis.waitForStarted(10000));
  ASSERT_EQ(line(zapis), QStringLiteral("ready")) << zapis.readAllStandardError().toStdString();
  krok.write("go\n");
  ASSERT_TRUE(krok.waitForBytesWritten(10000));
  ASSERT_EQ(line(krok), QStringLiteral("part 1"));
  zapis.write("go\n");
  ASSERT_TRUE(zapis.waitForBytesWritten(10000));
  z = line(zapis);
  k = line(krok);
  EXPECT_TRUE(zapis.waitForFinished(60000));
  EXPECT_TRUE(krok.waitForFinished(60000));
}

// The step in one process, a writer in another once the step's first part
// has committed: the writer gets in before the step's last part (its own
// transaction counts fewer of the step's rows than the step writes).
TEST_F(MezeraKroku, AWaitingWriterIsLetInBetweenTheParts) {
  d.close();
  struct Case {
    const char* op;
    int parts;  // the unmarked waiter is let in after a second of the lock held
  };
  for (const Case c : {Case{"zapis", 40}, Case{"surovy", 100}}) {
    SCOPED_TRACE(c.op);
    const QString slozka = dir.filePath(QString::fromLatin1(c.op));  // a store of its own
    QString z, k;
    prvniAZapis(slozka, {QStringLiteral("krok"), QString::number(c.parts), QStringLiteral("20")},
                QString::fromLatin1(c.op), z, k);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(z.startsWith(QStringLiteral("ok "))) << z.toStdString();
    const QStringList kk = k.split(QLatin1Char(' '));
    ASSERT_EQ(kk.size(), 3) << k.toStdString();
    EXPECT_EQ(kk[0], QStringLiteral("ok"));
    EXPECT_EQ(kk[1].toInt(), c.parts);
    const int videl = z.mid(3).toInt();
    EXPECT_GE(videl, 1);
    EXPECT_LT(videl, c.parts);  // in between, not after the step
    // The step's pauses are not counted here: on a busy machine the writer
    // may pass between two parts while the step's process waits for a
    // processor, with no pause made for it.
  }
}

// Short transactions one right after another in one process (a
// document's lines, each posted whole), a writer in another once the first
// has committed: the writer gets in before the last of them, not after.
TEST_F(MezeraKroku, AWaitingWriterIsLetInBetweenShortTransactionsOneAfterAnother) {
  d.close();
  const int n = 100;
  QString z, s;
  prvniAZapis(dir.filePath(QStringLiteral("smycka")), {QStringLiteral("smycka"), QString::number(n)},
              QStringLiteral("zapis"), z, s);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(z.startsWith(QStringLiteral("ok "))) << z.toStdString();
  EXPECT_EQ(s, QStringLiteral("ok %1").arg(n));
  const int videl = z.mid(3).toInt();
  EXPECT_GE(videl, 1);
  EXPECT_LT(videl, n);  // in between, not after the last
}

}  // namespace
