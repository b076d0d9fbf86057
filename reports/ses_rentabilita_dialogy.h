#pragma once
// The parameter dialogs of the profitability and price-list reports: the
// rent of one card (45), the price list (46) and the profitability of the
// store (47). Each closes with OK on "Start" and with Cancel on "Storno" and
// Esc; Enter moves on like Tab and presses a focused button.

#include <QDate>
#include <QString>

#include "platform/ui/form.h"
#include "reports/ses_sklad_dialogy.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDataSestavy;
class TEditLumeta;

// "Rentabilita položky skladu": the card, checked as the stock-card dialog
// checks it (the item picker on a card not found; "Start" checks a card
// typed and never left), "Za období" "od data" today - 30 "do data " today.
class TSesRentPolForm : public TSesKartaForm {
  Q_OBJECT
 public:
  explicit TSesRentPolForm(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);
};

// "Ceník sortimentu": the price-list letter with its picker button and the
// workbook box; no border icons. The letter must be one of the price lists:
// one not found opens the price-list picker from the first list. A letter
// found or picked sets the price mode TypCenDph of the central module (2
// when the list's prices include VAT, else 1).
class TSestavaCenikForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TSestavaCenikForm(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  TEditLumeta* EditLumeta1 = nullptr;  // "Vytisknout ceny v ceníku"
  QCheckBox* CheckBox1 = nullptr;      // "Export do MS Excel"
  QPushButton* ButtonStart = nullptr;
  QPushButton* ButtonStorno = nullptr;

  QString Cenik() const;
  // The check when the edit is left (poOpusteni) or from the button; true
  // when the edit holds a price list.
  bool KontrolaCeniku(bool poOpusteni);
  void Start();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void enter();
  TDataSestavy* ses_;
};

// "Sestava rentability skladu": the period (both today), "Pouze za skupinu
// sortimentu" with the item-group edit (usable while the box is checked)
// and the workbook box. "Start" sets FiltrZapnut, FiltrKod (the group must
// be one of the item groups) and ExportXls.
class TSesRentab : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesRentab(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QLabel* RxLabel1 = nullptr;          // the label of the start date
  QCheckBox* CheckBox1 = nullptr;      // "Pouze za skupinu sortimentu"
  TEditLumeta* EditLumeta1 = nullptr;  // the item group
  QCheckBox* CheckBox2 = nullptr;      // "Export do MS  Excel"

  // The group check when the edit is left (poOpusteni) or from its button.
  bool KontrolaSkupiny(bool poOpusteni);
  void Start() override;

 protected:
  void enter() override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
