// Test entry: one application object for the whole program, offscreen, the
// program's own (an exception that reaches the event loop is told as a
// message there too). A window shown without a script that answers it
// fails the test that showed it.
// The program's home is a folder of its own, so that a report or a history
// saved by a test lands there and never among the user's documents.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "tests/support/fixturehooks.h"
#include "tests/support/testhome.h"

namespace {
class ModalGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ui::Modal::reset(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    QStringList left = ui::Modal::unanswered();
    ui::Modal::reset();
    ui::Messages::stopRecording();
    ui::Form::answerDropping(0);
    if (!left.isEmpty())
      ADD_FAILURE() << "windows shown without a script: "
                    << left.join(QStringLiteral(", ")).toStdString();
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dravix-test-home-XXXXXX"));
  DomovTestu(home);
  if (home.isValid()) {
    // The offscreen screen as large as the stations' screens (the windows
    // keep themselves on the screen, and stand where they are placed on one
    // of that size).
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
      QFile f(home.filePath(QStringLiteral("obrazovka.json")));
      if (f.open(QIODevice::WriteOnly)) {
        f.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1280, "height": 1024,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(f.fileName()));
      }
    }
  }
  ui::Application app(argc, argv);
  // The shared fixtures record the message boxes of their tests.
  testsupport::priZacatkuFixture() = [] { ui::Messages::startRecording(); };
  testsupport::priKonciFixture() = [] { ui::Messages::stopRecording(); };
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModalGuard);
  return RUN_ALL_TESTS();
}
