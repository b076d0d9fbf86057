#pragma once
// The login dialog: login name and password of a user of the system. The
// caller reads both texts after OK.

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class TEditLumeta;

class TLoginForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TLoginForm(QWidget* parent = nullptr);

  QString LoginName() const;
  QString Password() const;

  TEditLumeta* EditJmeno = nullptr;   // login name, focused first
  TEditLumeta* EditHeslo = nullptr;   // password, masked with "*"
  QLabel* LabelWindows = nullptr;     // the logon name was not found
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

class QLineEdit;
// Masks the typed characters of a password field with "*".
void MaskWithStars(QLineEdit* edit);
