#pragma once
// Base of every window of the system: a dialog built in code with its key
// table, its modal result and its placement relative to the opener.

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/ui/modal.h"

class QAbstractButton;
class QApplication;

namespace ui {

// A control that keeps what the user typed until it is left (the system's
// line edits write their record, or check their text, on leaving). Before a
// step of a window starts, the window has the focused control take it, so
// that the step works with what the field shows.
class PendingInput {
 public:
  // Takes the typed text as leaving the control does, the focus staying in
  // it; false when the text is refused (the reason is told).
  virtual bool takeInput() = 0;

 protected:
  ~PendingInput() = default;
};

class Form : public QDialog, public ModalResultHolder {
  Q_OBJECT

 public:
  // Preview: the window sees the key before the focused control, wherever
  // the focus is (the system's windows work so). Fallback: the key reaches
  // the window only when the focused control leaves it unused.
  enum class KeyMode { Preview, Fallback };

  explicit Form(QWidget* parent = nullptr);
  ~Form() override;

  // Registers the handler of a key of the window: F2, Shift+F8, Ctrl+F12,
  // Esc, Enter (also the keypad Enter) ... A later registration replaces an
  // earlier one of the same key.
  // Before the handler runs, the focused control takes what was typed into
  // it (PendingInput); a refused text stops the key. Esc closes without it.
  void addKey(const QKeySequence& key, std::function<void()> handler,
              KeyMode mode = KeyMode::Preview);
  // A key that works on the focused field itself (a step of its value): the
  // field's typed text is not taken first.
  void addFieldKey(const QKeySequence& key, std::function<void()> handler);
  void removeKey(const QKeySequence& key);
  bool hasKey(const QKeySequence& key) const;

  // Setting a result other than mrNone closes the window with it.
  void setModalResult(int result);

  // Puts the window's top-left corner dx, dy pixels from the opener's
  // window corner (before it is shown). A window not put anywhere (by this
  // or a move) opens centred on the window of its parent, whole on the
  // screen.
  void placeAt(QWidget* opener, int dx, int dy);
  void setVisible(bool visible) override;

  void accept() override { setModalResult(mrOk); }
  void reject() override { setModalResult(mrCancel); }
  // Before the window closes, whatever way, the control that has the focus
  // is left, so that it writes what was typed into its record.
  void done(int result) override;

  // True while the window (of w) closes: a control left then writes its
  // text without the window's checks, opens nothing and shows nothing.
  bool closing() const { return closing_; }
  static bool isClosing(const QWidget* w);
  // Leaves the focused control of the window as closing does; the window
  // stays open.
  void takeFocusedInput();
  // The focused control of the window takes what was typed into it, as
  // before a key of the window; false when it refused the text.
  bool commitFocusedInput();

  // Esc and the close box ask the question (Ano / Ne, Ne the default)
  // before the window drops what the user typed: when a field of the window
  // differs from what it showed when the window opened and applies (when
  // given) says that closing now loses it. Ne keeps the window open as it
  // was, the focus where it was.
  void askBeforeDropping(const QString& question, std::function<bool()> applies = {});
  // A field of the window differs from what it showed when it opened.
  bool typedSinceOpened() const;
  // What the fields show now counts as untouched.
  void keepAsOpened();
  // Test hook: while not 0, the question is answered so without a box
  // (tests that only leave a window and do not look at the question).
  static void answerDropping(int answer);

  // Handles a key press for a control of this window; true when a handler ran.
  bool handleKey(QKeyEvent* e, KeyMode mode);
  bool wantsKey(QKeyEvent* e, KeyMode mode) const;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // The close box does what Esc does in the window (its "Ukončení" or
  // "Storno"); a window without Esc closes with Cancel.
  void closeEvent(QCloseEvent* e) override;

 private:
  static int combination(int key, Qt::KeyboardModifiers mods);
  // False when the user chose to keep what was typed (see askBeforeDropping).
  bool mayDrop();
  struct Handler {
    std::function<void()> fn;
    KeyMode mode;
    bool takesInput = true;  // the focused control's typed text first
  };
  QHash<int, Handler> keys_;
  bool closing_ = false;
  bool inCloseBox_ = false;
  bool placedWithFrame_ = false;  // kept on the screen with its real frame
  struct Opened {
    QPointer<QWidget> field;
    QVariant value;
  };
  QString dropQuestion_;
  std::function<bool()> dropApplies_;
  std::vector<Opened> opened_;
};

// The button that leaves the window dropping what was typed ("Storno" of an
// editor whose fields let the user go): a click on it works even when the
// field being left refuses its text (which it still says).
void markCancelButton(QAbstractButton* b);

// Moves the top-level window w so that it stands whole, its frame with it,
// in the free area of its screen (one taller than the screen and resizable
// gets the screen's height; one wider keeps its left edge on it).
void keepOnScreen(QWidget* w);

// A button that a key presses (not a check box or radio button, which are
// fields Enter moves on from).
bool isPushButton(const QWidget* w);

enum class ErrorText {
  Document,  // "Osetreni vyjimky": document windows and their item commands
  List,      // "Ošetření vyjímky": lists and reports
};
// The window-level catch-all: runs fn; any exception is shown as the
// system's handler message. Returns false when fn failed.
bool guarded(const std::function<void()>& fn, ErrorText text = ErrorText::Document);

// Marks the button, check box and radio button that has the keyboard focus
// in every window of the program: the windows move the focus by Enter,
// after which the style draws no focus frame of its own.
void showKeyboardFocus(QApplication& app);
QString errorText(ErrorText text);

}  // namespace ui
