#pragma once
// The status bar of the lists: a text pane, the key states (CAPS, NUM, INS)
// as text and a clock.

#include <QStatusBar>
#include <functional>

class QLabel;
class QTimer;

namespace ui {

class StatusBar : public QStatusBar {
  Q_OBJECT

 public:
  enum Pane { Text = 1, Caps = 2, Num = 4, Ins = 8, Clock = 16, All = Text | Caps | Num | Ins | Clock };
  enum LockKey { CapsLock, NumLock, InsertMode };

  explicit StatusBar(QWidget* parent = nullptr, int panes = Text | Caps | Num | Clock);
  ~StatusBar() override;

  void setText(const QString& text);
  QString text() const;
  QLabel* pane(Pane p) const;
  // The clock shows the run's clock (so tests can fix it); refresh() reads
  // it and the key states at once, the timer every second.
  void refresh();

  // Lock-key states. Qt does not report them, so the system tracks the lock
  // keys pressed in its windows (from off; insert mode from on); a platform
  // reader can take over.
  static bool keyState(LockKey k);
  static void setKeyState(LockKey k, bool on);
  static void setKeyStateReader(std::function<bool(LockKey)> reader);

  // The bar of the main window, where any part of the program may tell the
  // user something for a few seconds (the main window registers its own).
  static void setMainBar(StatusBar* bar);
  static StatusBar* mainBar();
  // Shows the text over the panes of the main window's bar for ms
  // milliseconds (a text too long for the bar shortened in the middle);
  // false when there is no main bar. currentMessage() reads it.
  static bool tell(const QString& text, int ms = 8000);
  // The same for a file: before + name + between + folder. A text too long
  // for the bar gives way in the folder (shortened in its middle, then left
  // out); the name stays whole, or shows its end when it alone is too long.
  static bool tellFile(const QString& before, const QString& name, const QString& between,
                       const QString& folder, int ms = 8000);

 private:
  QLabel* add(Pane p, const QString& name, int minWidth);
  QLabel *text_ = nullptr, *caps_ = nullptr, *num_ = nullptr, *ins_ = nullptr, *clock_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace ui
