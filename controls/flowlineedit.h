#pragma once
// Common keyboard flow of the system's line edits: Enter acting as Tab, the
// "left by Tab or Enter" flag with the shift state of that key, the Space
// event, the check on leaving that keeps the focus on refusal, selection of
// the whole text on entry, right or centred display while unfocused, and the
// optional button at the right edge.

#include <QLineEdit>
#include <QPixmap>
#include <QKeyEvent>
#include <functional>

#include "platform/ui/form.h"
#include "platform/ui/messages.h"

class QToolButton;

namespace controls {

// Beep of a refused key. Tests replace it to count the beeps.
void beep();
void setBeepHook(std::function<void()> hook);  // empty = the system beep

class FlowLineEdit : public QLineEdit, public ui::PendingInput {
  Q_OBJECT
  // Read by window-level key routing: Enter is this control's own key.
  Q_PROPERTY(bool enterIsTab READ enterIsTab WRITE setEnterIsTab)
 public:
  explicit FlowLineEdit(QWidget* parent = nullptr);
  ~FlowLineEdit() override;

  bool enterIsTab() const { return enterIsTab_; }
  void setEnterIsTab(bool on) { enterIsTab_ = on; }

  // How the text stands while the control has no focus (left while focused).
  Qt::Alignment displayAlignment() const { return displayAlignment_; }
  void setDisplayAlignment(Qt::Alignment a);

  // Set by the key-down of Tab (or Enter turned into Tab), cleared after a
  // valid exit.
  bool leftByTab() const { return leftByTab_; }
  // Shift, Alt and Ctrl at the last key-down.
  Qt::KeyboardModifiers shiftState() const { return shift_; }

  // The user typed since the field was last left (or took its text).
  virtual bool hasPendingInput() const { return pending_; }
  // Runs the check of leaving the field, the focus staying in it, when
  // something was typed: a step of the window then works with the text.
  bool takeInput() override;

  // The window filled the field in itself (a customer's only site): when
  // the focus next comes to it by Tab or Enter from the field before it, it
  // moves on at once, the field's check running as after Enter. Typing
  // into it, or reaching it another way, forgets this.
  void passOnWhenReached(bool on = true) { passOn_ = on; }

  // A check that refuses the field's text says why through here: once the
  // focus is back in the field, it shows the reason in a message box. The
  // same reason for the same text is told once: not again when the field
  // is left once more without a key of the user in between (a click on a
  // button that leaves the field first).
  void refuse(const QString& why, ui::Messages::Kind kind = ui::Messages::Kind::Information);
  // The same told now, for a window's own check of the field outside its
  // exit ("Zapiš" checking the field once more): not again when the exit
  // has just told it.
  void tellRefusal(const QString& why,
                   ui::Messages::Kind kind = ui::Messages::Kind::Information);

 signals:
  void clickButton();
  // Space went down (only while something is connected).
  void clickSpace();
  // The focus left through Tab or Enter; shift as at that key.
  void tabExit(Qt::KeyboardModifiers shift);
  // The focus left and the check passed.
  void exited();

 protected:
  // Features the subclasses switch off.
  void setTabExitFlag(bool on) { tabExitFlag_ = on; }
  void setSpaceEvent(bool on, bool dropCharacter) {
    spaceEvent_ = on;
    dropSpace_ = dropCharacter;
  }
  bool spaceConnected() const;

  // The button (created hidden; shown by setButtonVisible).
  bool buttonVisible() const { return buttonVisible_; }
  void setButtonVisible(bool on);
  int buttonWidth() const { return buttonWidth_; }
  void setButtonWidth(int w);  // at least 15, at most the control's width
  QPixmap glyph() const { return glyph_; }
  void setGlyph(const QPixmap& p);  // a null pixmap puts the standard glyph back
  int numGlyphs() const { return numGlyphs_; }
  void setNumGlyphs(int n);
  QToolButton* button() const { return button_; }

  // Check when the focus leaves; false refuses the exit (the focus comes back).
  virtual bool exitCheck() { return true; }
  // After a valid exit, before exited() is emitted.
  virtual void acceptedExit() {}
  // After a refused exit, once the focus has been given back.
  virtual void refusedExit() {}

  // The character stage of a key that went through the key-down stage
  // (a Space dropped for the Space event never gets here).
  virtual void characterStage(QKeyEvent* e);
  // Passes a key with another text to the platform's handling.
  void passWithText(QKeyEvent* e, const QString& text);

  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void layoutButton();
  void applyAlignment();
  // The check of leaving; left: the focus has gone (else it stays).
  bool runExit(bool left);

  bool enterIsTab_ = true;
  bool tabExitFlag_ = true;
  bool spaceEvent_ = true;
  bool dropSpace_ = true;
  bool leftByTab_ = false;
  bool inExit_ = false;
  bool pending_ = false;
  bool taken_ = false;  // the check ran by takeInput, nothing typed since
  bool passOn_ = false;
  Qt::KeyboardModifiers shift_;
  Qt::Alignment displayAlignment_ = Qt::AlignLeft;
  QString refusal_;                   // why the exit being decided is refused
  QString toldText_, toldReason_;     // the refusal told last
  ui::Messages::Kind refusalKind_ = ui::Messages::Kind::Information;
  bool told_ = false;

  QToolButton* button_ = nullptr;
  bool buttonVisible_ = false;
  int buttonWidth_ = 15;
  QPixmap glyph_;
  int numGlyphs_ = 1;
};

// True while a control that refused its exit is taking the focus back: the
// control that had just received it must not run its own exit then.
bool focusBouncing();
void setFocusBouncing(bool on);

// Refuses the exit of the field whose check runs now with the reason, which
// the field tells once it has the focus back (FlowLineEdit::refuse); the
// check still answers false itself. Outside a check the reason is shown at
// once.
void refuseExit(const QString& why, ui::Messages::Kind kind = ui::Messages::Kind::Information);

// Whether w may take the focus back (enabled and shown in its window).
bool canTakeFocus(const QWidget* w);

bool isEnterKey(int key);
// The Tab press (or release) that an Enter press (release) stands for:
// Shift+Enter moves back like Shift+Tab.
QKeyEvent tabFromEnter(const QKeyEvent& enter);
// The Enter of a control that moves on like Tab, apart from its press: the
// shortcut override is taken (no shortcut of the window gets Enter) and the
// release goes to the control through base as the release of a Tab. True
// when e was such an Enter and is taken.
bool takeEnterBesidePress(QEvent* e, const std::function<bool(QEvent*)>& base);

// An edit whose window sets up the button at its right edge itself: the
// button's settings are public.
template <class Edit>
class WithEdgeButton : public Edit {
 public:
  using Edit::Edit;
  using Edit::button;
  using Edit::buttonVisible;
  using Edit::buttonWidth;
  using Edit::glyph;
  using Edit::numGlyphs;
  using Edit::setButtonVisible;
  using Edit::setButtonWidth;
  using Edit::setGlyph;
  using Edit::setNumGlyphs;
};

}  // namespace controls
