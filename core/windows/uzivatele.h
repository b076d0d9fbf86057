#pragma once
// Users and groups: the group list (also the group picker of the user
// editor), the users list and the user editor.

#include "platform/ui/form.h"

class QPushButton;
class TDBEditLumeta;
class TEditLumeta;
namespace ui {
class Grid;
class Navigator;
}

// The groups of UGR0000. The list adds, edits and deletes no group.
class TPrehledSkupUziv : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledSkupUziv(QWidget* parent = nullptr);
  ~TPrehledSkupUziv() override;

  // Picker mode: Enter or a double click closes with OK, leaving UGR0000 on
  // the chosen group.
  bool Vyber = false;

  // F10: the rights window of the current group.
  void PravaSkupiny();

  ui::Grid* Grid = nullptr;
  ui::Navigator* Navigator = nullptr;
  QPushButton* ButtonPrava = nullptr;

 private:
  bool otevrel_ = false;  // the list opened UGR0000 and closes it again
};

// The users of USR0000 (the opener has the table open). Right 004 creates
// and edits users.
class TPrehledUzivatelu : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledUzivatelu(QWidget* parent = nullptr);
  ~TPrehledUzivatelu() override;

  void NovyUzivatel();   // F2
  void OpravaUzivatele();  // F4
  void PravaUzivatele();   // F10

  ui::Grid* Grid = nullptr;
  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;
  QPushButton* ButtonPrava = nullptr;

 private:
  void editor();
  void dropPending();
  bool pravo_ = false;
  bool otevrel_ = false;
};

// The editor of the current row of USR0000, which the opener has put into
// insert or edit state. "Zapis" stores the row, "Storno" and Esc leave it
// to the opener to cancel. The password is never shown: the field starts
// empty and, left empty, keeps the stored hash.
class TUsrPolEdit : public ui::Form {
  Q_OBJECT
 public:
  explicit TUsrPolEdit(QWidget* parent = nullptr);

  // Checks the row, hashes a new password and posts; false (with its
  // message shown) when the row cannot be stored.
  bool Zapis();
  // The group list as a picker; true when a group was chosen (its code in
  // *kod).
  bool VyberSkupinu(QString* kod);

  TDBEditLumeta* EditKod = nullptr;
  TDBEditLumeta* EditLogin = nullptr;
  TEditLumeta* EditHeslo = nullptr;
  TDBEditLumeta* EditJmeno = nullptr;
  TDBEditLumeta* EditSkupina = nullptr;
  TDBEditLumeta* EditInicialy = nullptr;
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};
