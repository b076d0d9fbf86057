#pragma once
// TComboBoxLumeta: the system's combo box, with Enter as Tab, the tab-exit
// event and the Space event. It checks no content.

#include <QComboBox>

class TComboBoxLumeta : public QComboBox {
  Q_OBJECT
  // Read by window-level key routing: Enter is this control's own key.
  Q_PROPERTY(bool enterIsTab READ enterIsTab WRITE setEnterIsTab)
 public:
  explicit TComboBoxLumeta(QWidget* parent = nullptr);

  bool enterIsTab() const { return enterIsTab_; }
  void setEnterIsTab(bool on) { enterIsTab_ = on; }
  bool leftByTab() const { return leftByTab_; }
  Qt::KeyboardModifiers shiftState() const { return shift_; }

 signals:
  void clickSpace();  // Space went down; while connected Space enters nothing
  void tabExit(Qt::KeyboardModifiers shift);
  void exited();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  bool spaceConnected() const;

  bool enterIsTab_ = true;
  bool leftByTab_ = false;
  Qt::KeyboardModifiers shift_;
};
