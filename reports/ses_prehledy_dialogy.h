#pragma once
// The dialogs of the document lists, all captioned "Sestava přehledu
// dokladů": the period ("Přehled dokl. vyst. od data", "do data", both
// today, the focus in the first), the choices of the list, "Export data do
// souboru XLS ( MS Excel )", "Start" and "Storno". Esc and "Storno" close
// with Cancel; "Start" checks the dates, writes the workbook switch (and
// the customer filter) of the report module and closes with OK. Enter moves
// to the next field; in the export box it goes to "Storno", on a button it
// presses it. Made for one run; the caller reads the choice after OK.

#include "reports/ses_sklad_dialogy.h"

class QButtonGroup;
class QGroupBox;

// Lists 7, 8 and 15: the period and the export box.
class TSesPrehOdDo : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesPrehOdDo(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QCheckBox* CheckBox1 = nullptr;  // "Export data do souboru XLS ( MS Excel )"

  void Start() override;

 protected:
  // The common part: the dates and the export box, without a layout.
  TSesPrehOdDo(QWidget* parent, TDataSestavy* sestavy, bool bezRozvrzeni);
  void enter() override;
};

// Lists 11 and 12: the sort "Setřízení sestavy" by number (selected) or by
// partner (supplier or customer) with its group totals.
class TSesPrehTridOdDo : public TSesPrehOdDo {
  Q_OBJECT
 public:
  QGroupBox* Trizeni = nullptr;
  QRadioButton* RadioDoklad = nullptr;   // "Setřízeno dle císla dokladu"
  QRadioButton* RadioPartner = nullptr;  // "Setřízeno dle dodavatele" / "... odběratele"

  int Trideni() const;  // 0 by number, 1 by partner

 protected:
  TSesPrehTridOdDo(QWidget* parent, TDataSestavy* sestavy, const QString& partner);
  void enter() override;
};

class TSesPrehDodOdDo : public TSesPrehTridOdDo {
  Q_OBJECT
 public:
  explicit TSesPrehDodOdDo(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);
};

class TSesPrehDobOdDo : public TSesPrehTridOdDo {
  Q_OBJECT
 public:
  explicit TSesPrehDobOdDo(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);
};

// List 6: which invoices ("Zařadit všechny vystavené faktury" (selected),
// "... pouze zaplacené faktury", "... pouze nezaplacené faktury") and the
// customer filter: "Filtr na odběratele" enables the code edit, whose
// code is checked when it is left (an unknown one opens the customer
// picker; the edit's button opens it always). "Start" sets FiltrZapnut and
// FiltrKod of the report module: the filter is on when checked with a
// code.
class TSesPrehFakOdDo : public TSesPrehOdDo {
  Q_OBJECT
 public:
  explicit TSesPrehFakOdDo(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QButtonGroup* RadioGroup1 = nullptr;
  QRadioButton* RadioVse = nullptr;
  QRadioButton* RadioZaplacene = nullptr;
  QRadioButton* RadioNezaplacene = nullptr;
  QCheckBox* CheckBox2 = nullptr;      // "Filtr na odběratele"
  TEditLumeta* EditLumeta1 = nullptr;  // the customer code, with its picker button

  int TypSestavy() const;  // 0 all, 1 paid, 2 unpaid
  bool FiltrZapnut() const;
  QString FiltrKod() const;  // the trimmed code
  void Start() override;

  // The check of the code when the edit is left (tlacitko: its button,
  // which opens the picker also for a known code). True when the edit
  // holds a customer's code (or is empty, when left).
  bool KontrolaOdberatele(bool tlacitko);

 protected:
  void enter() override;

 private:
  void filtr();  // the edit follows the filter box
};
