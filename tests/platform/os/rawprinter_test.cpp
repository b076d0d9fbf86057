// The raw printer: the job it hands to the print queue, and its states.
#include <gtest/gtest.h>

#include "platform/os/rawprinter.h"

namespace {

struct Call {
  QString program;
  QStringList args;
  QByteArray input;
};

// Puts a recording runner in place of the real process, so no test here reaches a print queue.
class RawPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runner reads exitCode and errorText when it is called, not when it is set, so a test can
    // choose the outcome after SetUp has run.
    p.setRunner([this](const QString& program, const QStringList& args, const QByteArray& input,
                       QString* err) {
      calls.push_back({program, args, input});
      if (err) *err = errorText;
      return exitCode;
    });
  }
  TRAWPrinter p;
  std::vector<Call> calls;
  int exitCode = 0;
  QString errorText;
};

TEST_F(RawPrinterTest, SendsTheBytesAsOneRawJobToTheNamedQueue) {
  p.setPrinterName(QStringLiteral("Star_SP342"));
  p.setDocumentTitle(QString::fromUtf8("Účtenka"));
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.startDoc());
  // The states seen here are 0 closed, 1 open with no document, and 2 inside a document.
  EXPECT_EQ(p.state(), 2);
  const QByteArray esc("\x1b@", 2);
  EXPECT_TRUE(p.write(esc));
  // The length counts the two control characters at the end: 11 characters of text, a line feed
  // and a form feed make 13.
  EXPECT_TRUE(p.write(QByteArray("Suma 120,50\n\x0c", 13)));
  EXPECT_TRUE(calls.empty());  // nothing goes out before the end of the document
  ASSERT_TRUE(p.endDoc());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, QStringLiteral("lp"));
  EXPECT_EQ(calls[0].args, (QStringList{"-d", "Star_SP342", "-o", "raw", "-t",
                                        QString::fromUtf8("Účtenka")}));
  // Both writes arrive joined in the order they were made, control bytes unchanged.
  EXPECT_EQ(calls[0].input, esc + QByteArray("Suma 120,50\n\x0c", 13));
  EXPECT_EQ(p.state(), 1);
  EXPECT_TRUE(p.close());
  EXPECT_EQ(p.state(), 0);
}

TEST_F(RawPrinterTest, NamesAndTitlesStaySingleArguments) {
  // The title is one element of the list, so its spaces and shell characters neither split it nor
  // start anything.
  EXPECT_EQ(TRAWPrinter::jobArguments(QStringLiteral("q1"), QStringLiteral("a; rm -rf ~ $(x)")),
            (QStringList{"-d", "q1", "-o", "raw", "-t", "a; rm -rf ~ $(x)"}));
  // An empty title drops the option together with its value; a lone -t would leave lp without its
  // argument.
  EXPECT_EQ(TRAWPrinter::jobArguments(QStringLiteral("q1"), QString()),
            (QStringList{"-d", "q1", "-o", "raw"}));
  // open() itself must refuse these names: empty, starting with a dash like an option, or holding
  // white space, a slash or a hash.
  for (const char* bad : {"", "-o", "Star SP342", "a/b", "a#b", "a\tb", "a;\nb"}) {
    p.setPrinterName(QString::fromUtf8(bad));
    EXPECT_FALSE(p.open()) << bad;
    EXPECT_EQ(p.state(), 0) << bad;
    EXPECT_FALSE(p.lastError().isEmpty()) << bad;
  }
  EXPECT_TRUE(calls.empty());
}

TEST_F(RawPrinterTest, FailedJobIsReportedWithTheQueuesError) {
  exitCode = 1;
  errorText = QStringLiteral("lp: The printer or class does not exist.\n");
  p.setPrinterName(QStringLiteral("nikde"));
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.startDoc());
  p.write("x");
  EXPECT_FALSE(p.endDoc());
  // The runner's text ends with a line feed, which lastError() has to strip.
  EXPECT_EQ(p.lastError(), QStringLiteral("lp: The printer or class does not exist."));
  // A failed job still ends the document: the printer is back in the open state, not stuck in
  // state 2.
  EXPECT_EQ(p.state(), 1);
}

TEST_F(RawPrinterTest, CloseAbandonsAStartedDocument) {
  p.setPrinterName(QStringLiteral("q1"));
  EXPECT_FALSE(p.startDoc());  // not open
  EXPECT_FALSE(p.write("x"));
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.startDoc());
  p.write("never");
  EXPECT_TRUE(p.close());
  EXPECT_EQ(p.state(), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(p.endDoc());
}

// The counter outlives both printers, since the runner holds it by reference and the inner blocks
// destroy them before it is checked.
TEST(RawPrinter, DestroyingSendsNothing) {
  int runs = 0;
  auto runner = [&](const QString&, const QStringList&, const QByteArray&, QString*) {
    ++runs;
    return 0;
  };
  {
    TRAWPrinter never;  // never opened
    never.setRunner(runner);
    EXPECT_EQ(never.state(), 0);
  }
  {
    TRAWPrinter started;
    started.setRunner(runner);
    started.setPrinterName(QStringLiteral("q1"));
    ASSERT_TRUE(started.open());
    ASSERT_TRUE(started.startDoc());
    started.write("x");
  }
  EXPECT_EQ(runs, 0);
}

TEST(RawPrinter, TheProcessRunnerPassesStdinAndExitCode) {
  // A harmless program stands in for the print queue.
  QString err;
  // With -x the whole line must match and -q prints nothing, so the exit code alone tells what
  // came through stdin: 0 for abc, 1 for abd.
  const QStringList args{QStringLiteral("-qx"), QStringLiteral("abc")};
  EXPECT_EQ(TRAWPrinter::runProcess(QStringLiteral("grep"), args, "abc\n", &err), 0);
  EXPECT_EQ(TRAWPrinter::runProcess(QStringLiteral("grep"), args, "abd\n", &err), 1);
  // A program that cannot be started gives -1, which no exit code of a finished process can be
  // mistaken for.
  EXPECT_EQ(TRAWPrinter::runProcess(QStringLiteral("/nonexistent/lp"), {}, "x", &err), -1);
}

}  // namespace
