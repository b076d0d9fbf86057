#pragma once
// The program's application object. A step that lets an exception through
// to the event loop (a handler without its own catch) does not end the
// program: the exception is caught where the event was delivered, its
// reason is shown to the user and written to the administrator's log
// (platform/db/log.h), and the program goes on with the next event. The
// windows catch what their steps raise themselves ("Osetreni vyjimky",
// ui::guarded); this is the last guard behind them.

#include <QApplication>
#include <QString>

namespace ui {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // The message shown for an exception that reached the event loop: the
  // program's text, then the reason on a line of its own.
  static QString failureText(const QString& reason);
};

}  // namespace ui
