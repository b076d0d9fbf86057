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
#include <QStringList>

namespace ui {

class Application : public QApplication {
 public:
  // The windows' face is a proportional sans-serif one (windowFamilies).
  Application(int& argc, char** argv);
  // The families asked for the windows, in order: DejaVu Sans (the
  // package's font, with every letter and sign the windows draw), then
  // faces like it. Never left to what fontconfig takes for "sans-serif":
  // on a machine with the Liberation fonts alone that is Liberation Mono.
  // The printed layouts name their own fonts (platform/report/fonts.h).
  static QStringList windowFamilies();
  bool notify(QObject* receiver, QEvent* event) override;

  // The message shown for an exception that reached the event loop: the
  // program's text, then the reason on a line of its own.
  static QString failureText(const QString& reason);
};

}  // namespace ui
