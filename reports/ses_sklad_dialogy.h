#pragma once
// The parameter dialogs of the stock reports. Each is modal, made for one
// run; "Start" closes it with OK, "Storno" with Cancel. The caller reads
// the choice after OK.

#include <QDate>
#include <QString>
#include <initializer_list>

#include "platform/ui/form.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TDataSestavy;
class TEditLumeta;
class THolbekDateEdit;

// A report dialog with "Start" and "Storno" (made by the constructor, laid
// out by the dialog): "Start" runs Start, which sets the choice in the
// report module ses_ (the run's module when none is given); "Storno"
// closes with Cancel.
class TSesForm : public ui::Form {
  Q_OBJECT
 protected:
  explicit TSesForm(QWidget* parent, TDataSestavy* sestavy = nullptr);

  TDataSestavy* ses_;

 public:
  QPushButton* ButtonStart = nullptr;
  QPushButton* ButtonStorno = nullptr;
  virtual void Start() = 0;
};

// "Sestava S - skladové zásoby": the stock at a date (report 16). Esc
// closes it as "Storno"; "Start" sets the workbook switch of the report
// module from its box.
class TSesSkl : public TSesForm {
  Q_OBJECT
 public:
  explicit TSesSkl(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  THolbekDateEdit* DateEdit1 = nullptr;  // "Sestava skladu k datu", today
  QRadioButton* RadioMajetek = nullptr;  // "Přehled stavu majetku" (type 0)
  QRadioButton* RadioZasoba = nullptr;   // "Přehled  disponibilní zásoby" (type 1)
  QRadioButton* RadioKarta = nullptr;    // "Třídit dle čísla karty" (sort 0)
  QRadioButton* RadioNazev = nullptr;    // "Třídit dle názvu položky " (sort 1)
  QCheckBox* CheckBox1 = nullptr;        // "Exportovat data do souboru XLS ( MS Excel )"

  int Typ() const;      // 0 property stock, 1 available quantity
  int Trideni() const;  // 0 by card, 1 by name
  QDate Datum() const;
  void Start() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void enter();
};

// "Aktuální sestava skladu": the current stock (report 50): all cards,
// cards with stock, cards of one kind, cards of one group. Only "Storno"
// closes it without a choice (no close icon, Esc does nothing).
class TSesAktStavSkl : public TSesForm {
  Q_OBJECT
 public:
  explicit TSesAktStavSkl(QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // "Přehled veškerého materiálu"
  QRadioButton* RadioButton2 = nullptr;  // "Přehled pouze se zásobou"
  QRadioButton* RadioButton3 = nullptr;  // "Přehled za druh sortimentu"
  QRadioButton* RadioButton4 = nullptr;  // "Přehled za skupinu sorimentu"
  TEditLumeta* EditDruh = nullptr;       // kind, with its picker button
  TEditLumeta* EditSkupina = nullptr;    // group, with its picker button

  // 1 to 4 by the chosen option.
  int TypSestavy() const;
  // The kind or group of options 3 and 4 ("" otherwise).
  QString FiltrKod() const;
  // "Start": with option 3 or 4 the code must be a known kind or group.
  void Start() override;

 private:
  void nastavPole();
  void enter();
  // The picker of the kind (skupina false) or group list over the edit:
  // from the button (poOpusteni false) or when the edit is left.
  bool kontrolaKodu(TEditLumeta* pole, bool poOpusteni);
};

// A dialog over a period: the dates DateEdit1 ("od") and DateEdit2 ("do"),
// "Start" and "Storno". Esc closes it as "Storno"; Enter moves on like Tab
// (on a button it presses it); the focus starts in DateEdit1.
class TSesObdobi : public TSesForm {
  Q_OBJECT
 public:
  THolbekDateEdit* DateEdit1 = nullptr;
  THolbekDateEdit* DateEdit2 = nullptr;

  QDate Od() const;
  QDate Do() const;

 protected:
  // DateEdit1 starts at od, DateEdit2 today.
  TSesObdobi(QWidget* parent, const QDate& od, TDataSestavy* sestavy = nullptr);

  void showEvent(QShowEvent* e) override;
  virtual void enter();
  // The labels popisOd and popisDo with their dates in rows radek and
  // radek + 1 of g.
  void radkyObdobi(QGridLayout* g, int radek, const QString& popisOd, const QString& popisDo);
  // "Start" and "Storno" at the end of lay, in the tab order after the
  // controls of poradi; the dialog then takes its fixed size, at least sirka
  // wide.
  void dokonci(QVBoxLayout* lay, std::initializer_list<QWidget*> poradi, int sirka);
  // Both dates before "Start": an empty or wrong one keeps the dialog open
  // with the focus in it.
  bool DatumyPlatne();
};

// "Sestava H - obrat skladu": the turnover by document (report 17), from
// "Sestava obratu  od  data" to "do data", both today.
class TSesH : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesH(QWidget* parent = nullptr);

  void Start() override;
};

// "Sestava skladové karty": the movements of one card (report 18) "od
// data" (today - 30) "do data " (today). The card is checked when its edit
// is left or its button pressed (SorValid on the report module's item
// table): a valid card shows its number and name, an unknown one opens the
// item picker.
class TSesKartaForm : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesKartaForm(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  TEditLumeta* EditKarta = nullptr;  // "Číslo karty sortimentu"
  QLabel* LabelNazev = nullptr;      // the card's name

  QString Karta() const;
  // The check of the typed card; true when it is valid.
  bool KontrolaKarty();
  void Start() override;

 protected:
  void showEvent(QShowEvent* e) override;
};

// "Sestava změny skladu za období": pieces lent and returned per site
// (report 41), "Přehled dokl. vyst. od data" "do data", both today.
// "Start" sets the workbook switch from its box.
class TSesPohSklOdDo : public TSesObdobi {
  Q_OBJECT
 public:
  explicit TSesPohSklOdDo(QWidget* parent = nullptr, TDataSestavy* sestavy = nullptr);

  QCheckBox* CheckBox1 = nullptr;  // "Export data do souboru XLS ( MS Excel )"

  void Start() override;

 protected:
  void enter() override;
};
