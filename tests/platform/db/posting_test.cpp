/*
 * Starts two poster processes on one store and checks from the test's own connection what they
 * left there. The tables and the seed rows are made first, since the helpers only look them up.
 * Each helper reports ready and then blocks on its stdin until both are released with a line. Once
 * both have exited, the headers, the counter and the balance must all agree on 2 * n postings.
 */
#include <QProcess>
#include <QSet>

#include "tests/platform/db/dbfixture.h"
#include "tests/platform/db/poster.h"

namespace {

// The order and number of arguments must match what the helper's main() accepts: four for an
// embedded store, seven for a server.
QStringList posterArgs(const db::ConnectionSpec& s, const QString& station, int count) {
  if (s.kind == db::ConnectionSpec::Kind::Embedded)
    return {QStringLiteral("embedded"), s.folder, station, QString::number(count)};
  return {QStringLiteral("server"), s.host, QString::number(s.port), s.user, s.database, station,
          QString::number(count)};
}

}  // namespace

// Two stations post documents on one store at the same moment: every number
// is given once, the number series ends at the total, no balance update is lost.
TEST_P(DbTest, TwoProcessesPostingAtOnceKeepNumbersUniqueAndTheBalanceRight) {
  const int n = 100;
  poster::declare(*db);
  QString err;
  ASSERT_TRUE(db->ensureAll()) << db->lastError().toStdString();
  ASSERT_TRUE(poster::seed(*db, &err)) << err.toStdString();

  QProcess procs[2];
  const QString stations[2] = {QStringLiteral("STANICE1"), QStringLiteral("STANICE2")};
  for (int i = 0; i < 2; ++i) {
    procs[i].start(QStringLiteral(DRAVIX_DB_POSTER), posterArgs(spec(), stations[i], n));
    ASSERT_TRUE(procs[i].waitForStarted(10000)) << procs[i].errorString().toStdString();
  }
  // Both are connected before either posts, so that their postings overlap.
  for (auto& p : procs) {
    while (!p.canReadLine() && p.state() == QProcess::Running) p.waitForReadyRead(1000);
    // The wait also ends when the helper exits early; the line read is then empty and the check
    // fails with the helper's stderr.
    ASSERT_EQ(p.readLine().trimmed(), "ready") << p.readAllStandardError().toStdString();
  }
  // The helper reads a whole line, so the newline is what releases it; the word itself is not
  // looked at.
  for (auto& p : procs) p.write("go\n");
  for (auto& p : procs) ASSERT_TRUE(p.waitForBytesWritten(10000));  // else sent only once waited for
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(procs[i].waitForFinished(180000)) << stations[i].toStdString();
    EXPECT_EQ(procs[i].exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(procs[i].exitCode(), 0) << procs[i].readAllStandardError().toStdString();
  }

  db::Table hdr(*db, "HDR"), num(*db, "NUM"), acc(*db, "ACC");
  ASSERT_TRUE(hdr.open() && num.open() && acc.open());
  EXPECT_EQ(hdr.recordCount(), 2 * n);
  QSet<int> numbers;
  for (hdr.first(); !hdr.eof(); hdr.next()) numbers.insert(hdr["HDR_CIS"].asInteger());
  QSet<int> expected;
  for (int i = 1; i <= 2 * n; ++i) expected.insert(i);
  // The set hides duplicates, but together with the count above it shows them: 200 headers with
  // one number repeated would give only 199 numbers.
  EXPECT_EQ(numbers, expected);
  hdr.setIndex("STA");
  for (const auto& st : stations) {
    // The range names only the first field of the index, so it takes in every number of that
    // station.
    hdr.setRange({st}, {st});
    EXPECT_EQ(hdr.recordCount(), n) << st.toStdString();
  }
  num.setIndex("KOD");
  ASSERT_TRUE(num.findKey({"ZAP"}));
  EXPECT_EQ(num["NUM_CIS"].asInteger(), 2 * n);
  acc.setIndex("KAV");
  ASSERT_TRUE(acc.findKey({"A00001"}));
  // Each posting adds 1.0, so one lost update would leave 199 instead of 200.
  EXPECT_DOUBLE_EQ(acc["ACC_KUS"].asFloat(), 2.0 * n);
}
