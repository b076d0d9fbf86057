#pragma once
// Shows windows modally. Tests install scripts that take the window's place
// of the user: a script receives the shown window, acts on it (keys, text)
// and returns the result, so that no test ever waits for a person.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace ui {

class Modal {
 public:
  using Script = std::function<int(QDialog&)>;
  // A script returning this leaves the result to the window (what its keys
  // or buttons set while the script acted).
  static constexpr int OwnResult = -1;

  // Shows the window modally and returns its modal result.
  static int run(QDialog& dialog);

  // Test hooks. Queued scripts answer one window each, in order; a class
  // name (with or without its namespace) or object name makes the script
  // check that the right window came. The standing script answers every
  // window when the queue is empty.
  static void expect(const QString& windowClass, Script script);
  static void expect(Script script) { expect(QString(), std::move(script)); }
  static void setScript(Script script);
  static int pending();  // queued scripts not used yet
  // True when the next queued script names this window (windows that a
  // tool opens on its own, as the report preview, are shown in test mode
  // only then).
  static bool expects(const QDialog& dialog);
  // Drops scripts and records.
  static void reset();

  // In test mode (set, or the offscreen platform) a window with no script
  // is not shown: run() returns mrCancel and records it as unanswered.
  static void setTestMode(bool on);
  static bool testMode();
  static QStringList shown();       // class names of the windows run, in order
  static QStringList unanswered();  // windows run without a fitting script

 private:
  static void settle(QDialog& d, int result);
};

}  // namespace ui
