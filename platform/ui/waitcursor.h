#pragma once
// The hourglass while a step works: set when the guard is made, the
// normal cursor back when it goes. Guards nest. Nothing is shown without
// an application of windows (a program without a screen).

namespace ui {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool on_ = false;
};

}  // namespace ui
