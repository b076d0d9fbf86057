#pragma once
// Driving windows by the keyboard as a user does.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

// Makes the window the one that has the keyboard (a window shown over
// another one is not always activated by the offscreen platform).
inline bool activate(QWidget* w) {
  w->activateWindow();
  return QTest::qWaitFor([w] { return QGuiApplication::focusWindow() == w->windowHandle(); });
}

// Types text as key presses into w (letters outside ASCII included).
inline void typeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const int key = c.toUpper().unicode();
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), QString(c), Qt::NoModifier);
  }
}

// Focuses the edit, replaces its text by typing and leaves it with the key
// (Qt::Key_unknown: stays).
inline void typeInto(QLineEdit* e, const QString& text, Qt::Key leave = Qt::Key_Tab) {
  e->setFocus();
  e->selectAll();
  if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
  else typeKeys(e, text);
  if (leave != Qt::Key_unknown) QTest::keyClick(e, leave);
}

// A key pressed where the keyboard is: the focused control, else the
// active window.
inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* w = QApplication::focusWidget();
  if (!w) w = QApplication::activeWindow();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w, Qt::Key(key), mods);
}

// A click on the button, as with the mouse.
inline void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// While it lives, a window asked to drop what was typed into it (Esc, the
// close box) is answered "Ano": for tests that only leave a window.
struct DroppingTyped {
  DroppingTyped() { ui::Form::answerDropping(ui::Messages::Yes); }
  ~DroppingTyped() { ui::Form::answerDropping(0); }
  DroppingTyped(const DroppingTyped&) = delete;
  DroppingTyped& operator=(const DroppingTyped&) = delete;
};
// Esc where the keyboard is, dropping what was typed.
inline void escDropping() {
  DroppingTyped ano;
  press(Qt::Key_Escape);
}
