#pragma once
// The dialog of the reports on one customer site: the customer and its site
// with their pickers, and the workbook switch. "Zapiš" closes it with OK
// only when the customer and the site exist; "Storno", Esc and the close
// box close it with Cancel.

#include <QString>

#include "platform/ui/form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TDataSestavy;
class TEditLumeta;

// "Sestava historie zápůjčky" (the loan history 34; the loan state 36 runs
// it captioned "Sestava stavu zápůjčky").
class TSesHisZapForm : public ui::Form {
  Q_OBJECT
 public:
  explicit TSesHisZapForm(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QLabel* RxLabel1 = nullptr;          // "Číslo odběratele"
  TEditLumeta* EditLumeta1 = nullptr;  // customer, with its picker button
  TEditLumeta* EditLumeta2 = nullptr;  // site, with its picker button
  QLabel* Label1 = nullptr;            // the customer or site last confirmed
  QCheckBox* CheckBox1 = nullptr;      // "Export do MS Excel"
  QPushButton* Button2 = nullptr;      // "Zapiš"
  QPushButton* Button1 = nullptr;      // "Storno"

  QString Odberatel() const;
  QString Pobocka() const;

  // Leaving the customer edit forward: a customer found is taken, any other
  // text opens the customer picker (on the customer last chosen); a cancel
  // empties the edit and the label. True when a customer was taken.
  bool OdberatelValid();
  // The customer button: the picker on the typed customer.
  void OdberatelShow();
  // Leaving the site edit forward: a site of the customer found is taken,
  // any other opens the customer's site list; a cancel empties the edit and
  // the label. True when a site was taken.
  bool PobockaValid();
  // The site button: the customer's site list, for a customer of seven
  // characters.
  void PobockaShow();
  // "Zapiš": the workbook switch from the box; a customer or site that is
  // not in the catalog gets the check of its edit (its picker), and when it
  // is still not there the dialog says so and stays open on it.
  void Zapis();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void enter();
  bool vyberPobocky(const QString& nazev, int dx, int dy);
  // The customer's only site into the site edit (a customer with several
  // sites, or none, leaves it as it is).
  void jedinaPobocka();
  TDataSestavy* ses_;
};

// "Sestava analýzy zápůjčky" (the loan analysis 44): the same dialog.
class TSesAnaZakForm : public TSesHisZapForm {
  Q_OBJECT
 public:
  explicit TSesAnaZakForm(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);
};
