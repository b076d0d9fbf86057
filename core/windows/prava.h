#pragma once
// The rights window: every right of the catalogue URT0000 with its state
// for one user (own row or inherited from the group) or for one group.

#include "platform/mem/memtable.h"
#include "platform/ui/form.h"

class QPushButton;
namespace ui {
class Grid;
}

class TPrehledPravUzi : public ui::Form {
  Q_OBJECT
 public:
  // User mode: the user's code and group. Group mode: the group code
  // serves as both.
  TPrehledPravUzi(const QString& kod, const QString& skupina, bool rezimSkupiny,
                  QWidget* parent = nullptr);
  ~TPrehledPravUzi() override;

  // True when URS0000 has a row for the pair with URS_URS above 0. Opens
  // URS0000 when it is closed and leaves it open.
  static bool UsrRights(const QString& pravo, const QString& kod);

  // Builds Prava anew from the catalogue; the current right stays current.
  void NactiPrava();
  // F4: grants a refused right or refuses a granted one for the window's
  // code (right 003).
  void ZmenaPrava();
  // Delete, user mode: drops the user's own row, so that the group decides
  // again (right 003).
  void OdvoditPravo();

  QString Kod() const { return kod_; }
  QString Skupina() const { return skupina_; }
  bool RezimSkupiny() const { return rezimSkupiny_; }

  mem::MemTable Prava;  // KodUlohy, NazevUlohy, Zdroj, Stav
  ui::Grid* Grid = nullptr;
  QPushButton* ButtonZmena = nullptr;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QString kod_, skupina_;
  bool rezimSkupiny_;
  bool pravoZmeny_ = false;
  bool zastarale_ = true;  // Prava must be built at the next activation
};

// Users, groups and rights are changed only from a station whose account
// the store lets change them (the owner's, or a role granted by
// dravix-init --grant-admin); on any other station a change is refused
// with the message below. True when this station may change table key.
bool SmiMenitUzivatele(const QString& key);
// "Uživatele a práva může měnit jen správce databáze ..."
QString JenSpravceMeniUzivatele();

