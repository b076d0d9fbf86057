#pragma once
// Shared fixture of the control tests: messages recorded, the clock fixed at
// 14.12.2026 14:05:33, "," as the decimal separator, beeps counted; and a
// shown window that records the keys reaching it.

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/flowlineedit.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"

// The messages' first lines: a field's refusal text, without the reason
// that follows it on the next line.
inline QStringList refusals() {
  QStringList r;
  for (const QString& m : ui::Messages::texts()) r << m.section(QLatin1Char('\n'), 0, 0);
  return r;
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Messages::startRecording();
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(14, 5, 33)));
    text::Format::setDecimalSeparator(QLatin1Char(','));
    controls::setBeepHook([this] { ++beeps; });
  }
  void TearDown() override {
    ui::Messages::stopRecording();
    text::Clock::reset();
    text::Format::resetToLocale();
    controls::setBeepHook({});
  }
  static QStringList messages() { return ui::Messages::texts(); }


  int beeps = 0;
};

// A window whose own key handler records the keys that reach it.
class KeyWindow : public QWidget {
 public:
  KeyWindow() { new QVBoxLayout(this); }
  template <class W>
  W* add() {
    auto* w = new W(this);
    layout()->addWidget(w);
    return w;
  }
  // Shows the window, makes it active and puts the focus on first.
  void showWith(QWidget* first) {
    show();
    activateWindow();
    (void)QTest::qWaitForWindowActive(this);
    first->setFocus(Qt::OtherFocusReason);
  }
  QList<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    keys << e->key();
    QWidget::keyPressEvent(e);
  }
};
