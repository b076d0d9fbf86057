// The file operation: copy, move, rename and delete with their options and
// confirmations, in a temporary folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/fileoperation.h"
#include "platform/ui/messages.h"

namespace {
using ui::Messages;

// Each test starts with its own folder holding a.xml, b.xml and c.txt, whose contents "A", "B" and
// "C" tell which source a copy came from, and two empty folders.
class FileOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The lambda reads answer when a question comes, so a test can change it between two
    // operations. It holds this, which is why TearDown must stop the recording before the fixture
    // goes.
    Messages::startRecording([this](const Messages::Record&) { return answer; });
    write("a.xml", "A");
    write("b.xml", "B");
    write("c.txt", "C");
    // A folder whose name matches *.xml, so that a wildcard copy with fofFilesOnly can be told
    // from one without it.
    QDir(dir.path()).mkpath(QStringLiteral("sub.xml"));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
  }
  void TearDown() override { Messages::stopRecording(); }
  QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  void write(const QString& name, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path(name)).absolutePath());
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  // Prepares the operation without running it. fofSilent is added to whatever flags the test
  // gives, so 0 still means silent.
  std::unique_ptr<TFileOperation> op(TFileOp kind, const QString& from, const QString& to,
                                     TFileOpFlags flags) {
    auto o = std::make_unique<TFileOperation>();
    o->setOperation(kind);
    o->setFilesFrom(from);
    o->setFilesTo(to);
    o->setFlags(flags | fofSilent);
    return o;
  }

  QTemporaryDir dir;
  int answer = Messages::Yes;
};

TEST_F(FileOperationTest, SettingActiveRunsTheOperationAtOnce) {
  TFileOperation o;
  o.setOperation(TFileOp::foCopy);
  o.setFilesFrom(path("a.xml"));
  o.setFilesTo(path("out"));
  o.setFlags(fofSilent);
  // Comes last because the run happens inside this call and needs the paths and flags already set;
  // active is false again on return.
  o.setActive(true);
  EXPECT_FALSE(o.active());
  EXPECT_EQ(read("out/a.xml"), "A");
  EXPECT_EQ(read("a.xml"), "A");
}

TEST_F(FileOperationTest, WildcardsCopyMatchingFilesAndFoldersUnlessFilesOnly) {
  auto all = op(TFileOp::foCopy, path("*.xml"), path("out"), 0);
  ASSERT_TRUE(all->execute());
  EXPECT_EQ(read("out/a.xml"), "A");
  EXPECT_EQ(read("out/b.xml"), "B");
  EXPECT_TRUE(QFileInfo(path("out/sub.xml")).isDir());
  EXPECT_FALSE(exists("out/c.txt"));

  // out2 does not exist yet: fofNoConfirmMkDir lets it be created without a question, which would
  // otherwise break the check for an empty record below.
  auto files = op(TFileOp::foCopy, path("*.xml"), path("out2/"), fofFilesOnly | fofNoConfirmMkDir);
  ASSERT_TRUE(files->execute());
  EXPECT_EQ(read("out2/a.xml"), "A");
  EXPECT_FALSE(exists("out2/sub.xml"));
  EXPECT_TRUE(Messages::recorded().isEmpty());
}

TEST_F(FileOperationTest, ReplacingAskUnlessNoConfirmation) {
  write("out/a.xml", "old");
  answer = Messages::No;
  auto keep = op(TFileOp::foCopy, path("a.xml"), path("out"), 0);
  EXPECT_TRUE(keep->execute());
  // A "No" is not a failure: execute still returns true, and the refusal shows in
  // operationAborted.
  EXPECT_TRUE(keep->operationAborted());
  EXPECT_EQ(read("out/a.xml"), "old");
  ASSERT_EQ(Messages::recorded().size(), 1);
  EXPECT_TRUE(Messages::recorded().at(0).text.contains(QStringLiteral("a.xml")));

  answer = Messages::Yes;
  auto replace = op(TFileOp::foCopy, path("a.xml"), path("out"), 0);
  EXPECT_TRUE(replace->execute());
  EXPECT_FALSE(replace->operationAborted());
  EXPECT_EQ(read("out/a.xml"), "A");

  write("out/a.xml", "old");
  // Drops what the first two runs recorded, so the last check speaks of the fofNoConfirmation run
  // alone.
  Messages::clearRecorded();
  auto silent = op(TFileOp::foCopy, path("a.xml"), path("out"), fofNoConfirmation);
  EXPECT_TRUE(silent->execute());
  EXPECT_EQ(read("out/a.xml"), "A");
  EXPECT_TRUE(Messages::recorded().isEmpty());
}

TEST_F(FileOperationTest, RenameOnCollisionKeepsBoth) {
  write("out/a.xml", "old");
  auto o = op(TFileOp::foCopy, path("a.xml"), path("out"), fofRenameOnCollision);
  EXPECT_TRUE(o->execute());
  EXPECT_EQ(read("out/a.xml"), "old");
  EXPECT_EQ(read("out/Kopie - a.xml"), "A");
  // Both "a.xml" and "Kopie - a.xml" are now taken in out, so the next copy gets a number,
  // starting at 2.
  auto again = op(TFileOp::foCopy, path("a.xml"), path("out"), fofRenameOnCollision);
  EXPECT_TRUE(again->execute());
  EXPECT_EQ(read("out/Kopie (2) - a.xml"), "A");
}

TEST_F(FileOperationTest, MissingTargetFolderIsCreatedOnlyWhenAgreed) {
  answer = Messages::No;
  auto refused = op(TFileOp::foCopy, path("a.xml"), path("nova/a.xml"), 0);
  EXPECT_TRUE(refused->execute());
  EXPECT_TRUE(refused->operationAborted());
  // The refusal leaves not even an empty folder behind.
  EXPECT_FALSE(exists("nova"));
  answer = Messages::Yes;
  auto agreed = op(TFileOp::foCopy, path("a.xml"), path("nova/a.xml"), 0);
  EXPECT_TRUE(agreed->execute());
  EXPECT_EQ(read("nova/a.xml"), "A");
}

TEST_F(FileOperationTest, MoveRenameAndDelete) {
  auto move = op(TFileOp::foMove, path("a.xml"), path("out"), 0);
  ASSERT_TRUE(move->execute());
  EXPECT_FALSE(exists("a.xml"));
  EXPECT_EQ(read("out/a.xml"), "A");

  auto rename = op(TFileOp::foRename, path("b.xml"), path("bb.xml"), 0);
  ASSERT_TRUE(rename->execute());
  EXPECT_EQ(read("bb.xml"), "B");
  EXPECT_FALSE(exists("b.xml"));
  // The answer is still Yes here, so renaming onto an existing file fails outright and is not a
  // matter of agreement; c.txt keeps its "C".
  auto clash = op(TFileOp::foRename, path("bb.xml"), path("c.txt"), 0);
  EXPECT_FALSE(clash->execute());
  EXPECT_EQ(read("c.txt"), "C");

  Messages::clearRecorded();
  answer = Messages::No;
  auto keep = op(TFileOp::foDelete, path("c.txt"), QString(), 0);
  EXPECT_TRUE(keep->execute());
  EXPECT_TRUE(keep->operationAborted());
  EXPECT_TRUE(exists("c.txt"));
  EXPECT_EQ(Messages::recorded().size(), 1);
  // Names are separated by a null character and the list ends with two of them. The folder out
  // still holds the a.xml moved there above, so deleting it has to take its contents too.
  auto del = op(TFileOp::foDelete, path("c.txt") + QChar(u'\0') + path("out") +
                                                 QChar(u'\0') + QChar(u'\0'),
                          QString(), fofNoConfirmation);
  EXPECT_TRUE(del->execute());
  EXPECT_FALSE(exists("c.txt"));
  EXPECT_FALSE(exists("out"));
}

TEST_F(FileOperationTest, MultipleTargetsPairWithTheirSources) {
  const QChar z(u'\0');
  auto o = op(TFileOp::foCopy, path("a.xml") + z + path("c.txt"),
                        path("out/x1") + z + path("out/x2"), fofMultiDestFiles);
  ASSERT_TRUE(o->execute());
  EXPECT_EQ(read("out/x1"), "A");
  EXPECT_EQ(read("out/x2"), "C");
  // Two sources against one target cannot be paired, so the operation fails without copying even
  // the first one, a.xml, to out/x3.
  auto uneven = op(TFileOp::foCopy, path("a.xml") + z + path("c.txt"), path("out/x3"),
                             fofMultiDestFiles);
  EXPECT_FALSE(uneven->execute());
  EXPECT_FALSE(exists("out/x3"));
}

TEST_F(FileOperationTest, AMissingSourceFailsWithAMessage) {
  // fofNoConfirmation silences questions, not failures: the message naming the missing file is
  // still recorded.
  auto o = op(TFileOp::foCopy, path("zadny.xml"), path("out"), fofNoConfirmation);
  EXPECT_FALSE(o->execute());
  ASSERT_EQ(Messages::recorded().size(), 1);
  EXPECT_TRUE(Messages::recorded().at(0).text.contains(QStringLiteral("zadny.xml")));
}

}  // namespace
