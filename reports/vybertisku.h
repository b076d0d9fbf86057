#pragma once
// The print-selection dialogs: how many copies of each document, which
// printer, preview or not. TVyberTiskuDokladu ("Nastavení tisku dokladu",
// reports/vybertiskudokladu.h) serves one document; TVyberTiskuForm the
// sale invoice (31) and its delivery note (32); TVyberTiskuDobForm the
// credit note (10) and the confirmation of its receipt (9).
//
// "Tisk" (F8) makes the chosen printer the main printer of the run (none
// chosen: the default printer), turns blank counts into "0", sets the
// preview flag and the engine's destination of the report module and
// closes with OK; a count that is not a whole number keeps the dialog open
// with the input control's message. "Storno" and Esc close with Cancel and
// change nothing; F12 toggles the preview box; Enter in the preview box
// moves to the printer list. Every count field takes whole numbers only.
// The caller (TDataSestavy::TiskDokladu) then prints each document whose
// count is above 0.

#include <QList>
#include <utility>

#include "platform/ui/form.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class TComboBoxLumeta;
class TEditLumeta;
class VolbyTiskuDokladu;  // reports/volbytiskudokladu.h

class TVyberTiskuZaklad : public ui::Form {
  Q_OBJECT
 public:
  QCheckBox* CheckBox2 = nullptr;              // "Náhled před tiskem"
  QLabel* Label2 = nullptr;                    // "Vybraná tiskárna"
  TComboBoxLumeta* ComboBoxLumeta1 = nullptr;  // the system's printers
  QPushButton* Button1 = nullptr;              // "Storno"
  QPushButton* Button2 = nullptr;              // "Tisk"

  // The documents of the dialog in print order: report number and copies
  // (0 for a blank field).
  QList<std::pair<int, int>> Dokumenty() const;
  bool NahledPredTiskem() const;
  VolbyTiskuDokladu* sestavy() const { return ses_; }

  // "Tisk": checks the counts, applies the choice and closes with OK.
  void Tisk();

 protected:
  TVyberTiskuZaklad(QWidget* parent, VolbyTiskuDokladu* sestavy, const QString& caption);
  // A count field with its label; cislo the report it counts (0: none).
  TEditLumeta* pridejPocet(const QString& popis, const QString& vychozi, int cislo,
                           QLabel** label = nullptr);
  void setSestava(TEditLumeta* pocet, int cislo);
  // Lays out the controls; called by the constructors after the counts.
  void dokonci();
  void nastavCil();
  static int pocet(const TEditLumeta* e);

  void showEvent(QShowEvent* e) override;

 private:
  void enter();
  struct Pocet {
    TEditLumeta* edit;
    QLabel* label;
    int cislo;
  };
  QList<Pocet> pocty_;
  VolbyTiskuDokladu* ses_;
};

// The sale-from-rental invoice and its delivery note.
class TVyberTiskuForm : public TVyberTiskuZaklad {
  Q_OBJECT
 public:
  TVyberTiskuForm(QWidget* parent, VolbyTiskuDokladu* sestavy);
  TEditLumeta* EditLumeta1 = nullptr;  // "Počet tisků faktury", "3" (31)
  TEditLumeta* EditLumeta2 = nullptr;  // "Počet tisků dodacího listu", "1" (32)
};

// The credit note and the confirmation of its receipt.
class TVyberTiskuDobForm : public TVyberTiskuZaklad {
  Q_OBJECT
 public:
  TVyberTiskuDobForm(QWidget* parent, VolbyTiskuDokladu* sestavy);
  TEditLumeta* EditLumeta1 = nullptr;  // "Počet tisků dobropisu", "3" (10)
  TEditLumeta* EditLumeta2 = nullptr;  // "Počet tisků příjemky na sklad", "0" (nothing)
  TEditLumeta* EditLumeta3 = nullptr;  // "Počet tisků potvrzení příjmu", "1" (9)
};
