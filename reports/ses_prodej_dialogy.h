#pragma once
// The parameter dialogs of the sales reports: the margin check (22) and the
// item sales of one customer site (24). Both ask for a period (both dates
// today), close with OK on "Start" and with Cancel on "Storno" and Esc;
// Enter moves on like Tab and presses a focused button.

#include <QDate>
#include <QString>

#include "reports/ses_sklad_dialogy.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class TDataSestavy;
class TEditLumeta;

// "Sestava kontroly marží": the period and the margin limits. Choosing an
// option (a click, an arrow key, Enter on it, the focus entering it while
// it is chosen) enables only its own edits; Enter on an option chooses it
// and moves to its first edit. "Start" sets the module's ExportXls, the
// detail of the print (DetailniRozpis: each customer's rows under it) and
// the limits: "S marží vyšší než" x gives x .. 9999, "v rozsahu od" x "do" y
// gives x .. y, "nižší než" y gives -9999 .. y.
class TSestMarzi : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSestMarzi(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // "S marží vyšší než"
  QRadioButton* RadioButton2 = nullptr;  // "S marží v rozsahu od"
  QRadioButton* RadioButton3 = nullptr;  // "S marží nižší než"
  TEditLumeta* EditLumeta1 = nullptr;    // the lower limit of option 1, "0"
  TEditLumeta* EditLumeta2 = nullptr;    // the lower limit of option 2, "0"
  TEditLumeta* EditLumeta4 = nullptr;    // the upper limit of option 2, "999"
  TEditLumeta* EditLumeta3 = nullptr;    // the upper limit of option 3, "0"
  QCheckBox* CheckBox1 = nullptr;        // "Detailní rozpis položek"
  QCheckBox* CheckBox2 = nullptr;        // "Export dat do MS Excelu"

  void Start() override;

 protected:
  void enter() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void nastavPole();
};

// "Položková sestava prodeje odběratele": the period, the customer code and
// its site's code, each with its picker button, and whether the credit
// notes are deducted. A customer code that is not found when its edit is
// left opens the customer picker, a site code not found (or "000") the
// list of the customer's sites. "Start" checks both codes once more (a code
// typed and never left is checked then) and closes only when the customer
// and its site exist; it sets ExportXls, DetailniRozpis and VybranyKod.
class TSesZaOdber : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesZaOdber(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  TEditLumeta* EditLumeta1 = nullptr;  // customer code
  TEditLumeta* EditLumeta2 = nullptr;  // site code
  QCheckBox* CheckBox1 = nullptr;      // "Zahrnout i dobropisy vystavené v tomto období", on
  QCheckBox* CheckBox2 = nullptr;      // "Export dat do MS Excelu"

  QString Odberatel() const;
  QString Pobocka() const;
  // The checks of the two codes when their edit is left (poOpusteni) or
  // from their button; true when the code is one of an existing customer
  // (site of that customer).
  bool KontrolaOdberatele(bool poOpusteni);
  bool KontrolaPobocky(bool poOpusteni);
  void Start() override;

 protected:
  void enter() override;

 private:
  bool vyberOdberatele();
  bool vyberPobocky(const QString& ext);
};
