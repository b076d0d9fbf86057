#pragma once
// Shows windows modally. Tests install scripts that take the window's place
// of the user: a script receives the shown window, acts on it (keys, text)
// and returns the result, so that no test ever waits for a person.

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QDialog;

namespace ui {

enum ModalResult {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
};

// A window that keeps its own modal result beside its dialog's (the
// system's windows do): the runner reads it when the window has closed and
// sets it when a script settles a window that was never shown.
class ModalResultHolder {
 public:
  virtual ~ModalResultHolder() = default;
  int modalResult() const { return modalResult_; }

 protected:
  int modalResult_ = mrNone;

 private:
  friend class Modal;
};

class Modal {
 public:
  using Script = std::function<int(QDialog&)>;
  // A script returning this leaves the result to the window (what its keys
  // or buttons set while the script acted).
  static constexpr int OwnResult = -1;

  // Shows the window modally and returns its modal result. When it has
  // closed, the window that had the keyboard before gets it back (see
  // FocusReturn).
  static int run(QDialog& dialog);

  // The window the user works in now: the active modal window, else the
  // innermost window run here that is still open, else the active window,
  // else the main window (while it is shown). A message box stands for the
  // window it belongs to. Null when none.
  static QWidget* currentWindow();
  // The main window of the run: where the user is when no other window is.
  static void setMainWindow(QWidget* w);

  // Where a box opened now over owner stands: over the place of the window
  // that closed over owner in the same step (no key pressed and no click
  // since: the user's eye is still there), else over owner itself; null
  // without either.
  static QRect placeFor(QWidget* owner);
  // Moves the window w (not shown yet or being shown, its size final)
  // centred over placeFor(owner), whole on the screen; a box larger than
  // the room left or above that centre starts at the place's own edge.
  static void placeOver(QWidget& w, QWidget* owner);
  // As placeOver, centred over owner's window itself (a window of the
  // program opened over it).
  static void placeCentred(QWidget& w, QWidget* owner);
  // Tells that window w, which stood over the window over, has closed now.
  static void closed(const QWidget& w, QWidget* over);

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
  static void centreOver(QWidget& w, QWidget* owner, const QRect& place);
};

// Gives the keyboard, when it ends, back to the window that had it when it
// began, and to the control that had the focus there: a window that closes
// over another one leaves the user where they were, so that Esc and the
// function keys act at once. When that window has closed meanwhile, the
// window the user works in then gets the keyboard.
class FocusReturn {
 public:
  FocusReturn();
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;
  QWidget* window() const { return window_; }

 private:
  QPointer<QWidget> window_, focus_;
};

}  // namespace ui
