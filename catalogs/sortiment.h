#pragma once
// The item picker "Přehled položek sortimentu", the item search "Hledej
// položku databáze" and the removal of a card.

#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QPushButton;
class QRadioButton;
class TEditLumeta;

// The item cards of ffSortiment of TData (or of another item table, such
// as the report module's). In select mode (Vyber) Enter and a double click
// close with OK, leaving the table on the chosen card; F5 searches. Opened
// for browsing (Vyber false) Ctrl+Del removes a card that nothing refers to.
class TPrehledSortimentu : public TOknoSeznamu {
  Q_OBJECT
 public:
  explicit TPrehledSortimentu(QWidget* parent = nullptr, db::Table* tabulka = nullptr);
  bool Vyber = false;
  void Hledej();  // F5

  db::Table& tabulka() const { return *tabulka_; }
  QPushButton* ButtonHledej = nullptr;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool jeDataSorti() const;
  void vybrano();
  db::Table* tabulka_;
};

// The search over the item table: the chosen index (name "NAC", card
// number "KAV", sale price "PC1") is set on the table and the table moves
// to the nearest key of the text. The index stays on the table.
class TSorHle : public ui::Form {
  Q_OBJECT
 public:
  explicit TSorHle(QWidget* parent = nullptr, db::Table* tabulka = nullptr);

  // The search works on another item table than ffSortiment of TData.
  bool TabulkaSestav = false;
  // Searches by the chosen option; true when the table moved.
  bool Hledej();

  QRadioButton* RadioNazev = nullptr;
  QRadioButton* RadioKarta = nullptr;
  QRadioButton* RadioCena = nullptr;
  TEditLumeta* EditText = nullptr;
  QPushButton* ButtonHledej = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void nastavTyp();
  db::Table* tabulka_;
};

// Removes the card and its empty stock rows (the caller has asked).
// Refused, with the reason shown, while the card has journal rows, stock,
// a rental account, a reservation or document line, or a customer discount.
bool SmazKartu(const QString& karta);
// The check alone: true when nothing refers to the card (else the reason
// is shown).
bool LzeSmazatKartu(const QString& karta);
