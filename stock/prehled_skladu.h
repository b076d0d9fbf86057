#pragma once
// "Přehled skladu půjčovny": the item cards of the rental store with what is
// owned, on loan, reserved and free, over the shared card table
// (Data->ffSortiment) in the index and at the row its opener left it. From
// it: F2 a new card, F4 a change of the card (right "002"), F5 the search,
// F11 the card's variants, F12 the sites that hold the card, F9 the recount
// of the card's reserved quantity from its reservation lines with the lines
// shown, and the three stock reports of the menu "Sestavy". The windows of
// F12 and F9 are the loan module's (TDataPujc::RozpisZapujceni and
// RozpisBlokace); while none is installed the key does nothing (F9 still
// recounts).

#include <QString>

#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QMenu;
class QMenuBar;
class QPushButton;

class TPrehledSkladu : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledSkladu(QWidget* parent = nullptr);
  ~TPrehledSkladu() override;

  void Button1Click();  // F2: new card
  void Button2Click();  // F4: change the current card (right "002")
  void Button3Click();  // F5: search
  void Button5Click();  // F11: variants of the current card
  void Button4Click();  // F12: the sites that hold the current card
  void Button6Click();  // F9: reserved quantity recount and the reservation lines
  void Konec3Click();   // "Konec"
  // The reports of the menu "Sestavy".
  void Sestavazsobynasklad1Click();  // stock at a date
  void Pehleddoklad1Click();         // turnover by document
  void Sestavaskladovkarty1Click();  // stock card of the current card

  // The recount of F9 alone: SOR_PBL of the card becomes the sum of the
  // pieces of its reservation lines. False (the reason shown) when the
  // lines cannot be read or the card cannot be stored.
  static bool PrepocetBlokace(const QString& karta);

  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  ui::StatusBar* StatusBar = nullptr;
  QMenuBar* Menu = nullptr;
  QMenu* MenuSestavy = nullptr;
  QPushButton* Button1 = nullptr;  // "F2 Nový"
  QPushButton* Button2 = nullptr;  // "F4 Oprava"
  QPushButton* Button3 = nullptr;  // "F5 Hledej"
  QPushButton* Button5 = nullptr;  // "F11 Varianty"
  QPushButton* Button4 = nullptr;  // "F12 Rozpis"
  QPushButton* Button6 = nullptr;  // "F9 Blokace"

  void done(int result) override;

 protected:
  bool event(QEvent* e) override;

 private:
  // The card number of the current row, trimmed; "" without one.
  QString aktualniKarta() const;
  void poPrikazu();
};

// The main window's "Přehled skladu" and the toolbar's "Sklad": the card
// table opened on "NAC" (nothing more when that fails), put back on the
// remembered card, the overview at 0, 20 from the main window, the current
// card remembered, the table given back as it was.
void SkladShow(QWidget* mainWindow);
