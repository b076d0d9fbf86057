// Test entry: one QApplication for the whole program, offscreen. A window
// shown without a script that answers it fails the test that showed it.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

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
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModalGuard);
  return RUN_ALL_TESTS();
}
