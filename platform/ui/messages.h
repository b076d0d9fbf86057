#pragma once
// Every message box of the system goes through this service, so that tests
// can record the messages and answer the questions.

#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>


namespace ui {

class Messages {
 public:
  enum Button { Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
  enum class Kind { Information, Warning, Error, Question };

  struct Record {
    Kind kind;
    QString text;
    QString title;
    int buttons;
    int answer;
    QPoint pos;  // top-left corner on the screen; null when centred
    // The window the box belongs to: the window being worked in
    // (Modal::currentWindow), else the window set by setParentWindow.
    QPointer<QWidget> owner;
    int defaultButton = 0;  // the button Enter presses; 0: the box's own choice
    // The place on the screen the box is centred over (Modal::placeFor):
    // the owner's frame, or that of the window that closed over the owner
    // just before; null when pos is given or there is no owner.
    QRect place = {};
  };
  // A test script: receives each message and returns the button pressed.
  using Script = std::function<int(const Record&)>;

  // Shows a message with an OK button.
  static void show(const QString& text, Kind kind = Kind::Information,
                   const QString& title = {});
  static void warning(const QString& text) { show(text, Kind::Warning); }
  static void error(const QString& text) { show(text, Kind::Error); }
  // Asks; returns the button pressed (one of buttons).
  static int ask(const QString& text, int buttons = Yes | No, Kind kind = Kind::Question,
                 const QString& title = {});
  static bool confirm(const QString& text) { return ask(text, Yes | No) == Yes; }
  // Asks with the given button as the default (Enter presses it; a recorder
  // without a script answers it).
  static int askDefault(const QString& text, int buttons, int defaultButton,
                        Kind kind = Kind::Question, const QString& title = {});
  // Asks with the box's top-left corner at the given point of the screen.
  static int askAt(const QPoint& topLeft, const QString& text, int buttons = Yes | No,
                   Kind kind = Kind::Question, const QString& title = {});

  // Test hooks. With a recorder installed no box is ever shown: show() is
  // recorded, ask() is answered by the script (or by its first button).
  static void startRecording(Script script = {});
  static void stopRecording();
  static bool recording();
  static const QList<Record>& recorded();
  static QStringList texts();  // texts of the recorded messages, in order
  static void clearRecorded();

  // Owner of the boxes shown while no window of the program is active: the
  // main window, which is also Modal::setMainWindow.
  static void setParentWindow(QWidget* w);
  // The window a message shown now belongs to.
  static QWidget* ownerWindow();
  static QString applicationTitle();         // "Dravix 1.0"
};

}  // namespace ui
