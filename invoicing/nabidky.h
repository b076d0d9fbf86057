#pragma once
// Quotations of rent: the overview of the quotation headers
// (TPrehledNabidek over DataPujc->ffNabHlav) and the quotation document
// (TDokladNabidka over the current header row, in insert or edit state
// while the window is open, and over its lines in Data->ffNabPol). A
// quotation posts nothing: its lines say how many units of a card for how
// many days at which price, and its total NAH_CUH is always the sum of its
// lines. The number is drawn (from CIS_NAB) when the first line is
// started; each line is stored with the header and its total in one
// transaction.

#include <QString>

#include "catalogs/prehled_dokladu.h"
#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;

class TPrehledNabidek : public TPrehledDokladu {
  Q_OBJECT
 public:
  explicit TPrehledNabidek(QWidget* parent = nullptr);
  ~TPrehledNabidek() override;
  // The open overview (the document places its price-list picker by it).
  static TPrehledNabidek* Otevreny;

  void Button1Click();  // F2: new quotation
  void Button2Click();  // F4: correction
  void Button3Click();  // F5: search
  void Button4Click();  // F8 and Shift+F8: print
  void Konec();         // Esc

 protected:
  bool smiOpravit() const override { return true; }  // no rights in these windows
};

class TDokladNabidka : public TOknoDokladu {
  Q_OBJECT
 public:
  // novy: a quotation the overview has just started (no number yet);
  // otherwise one opened for correction, its price list and discount
  // locked and the focus in its lines.
  explicit TDokladNabidka(bool novy, QWidget* prehled = nullptr);

  // True for a new quotation until its number is drawn.
  bool NovyDoklad = true;
  // True once the header is stored with its number: closing keeps it.
  bool Ocislovano = false;

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // NAH_POP "Popis nabídky pro přehled"
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // NAH_KDO "Nabídka pro  (Jméno)"
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // NAH_AD1 "Název"
  TDBEditLumeta* DBEditLumeta4 = nullptr;  // NAH_AD2 "Ulice"
  TDBEditLumeta* DBEditLumeta5 = nullptr;  // NAH_AD3 "Město"
  TDBEditLumeta* DBEditLumeta6 = nullptr;  // NAH_PSC "PSČ"
  TDBEditLumeta* DBEditLumeta7 = nullptr;  // NAH_CEN "Ceník "
  TDBEditLumeta* DBEditLumeta8 = nullptr;  // NAH_SLE "Sleva v % "
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // NAH_DVS "Vystaveno"
  THolbekDBDateEdit* HolbekDBDateEdit2 = nullptr;  // NAH_DPL "Platno do"
  QLabel* LabelCelkem = nullptr;                   // NAH_CUH "Celkem součet"

  void Button1Click();  // F2: new line (the number on the first)
  void Button2Click();  // F4: correction of the current line
  void Button3Click();  // F8: print and close
  void Button4Click();  // "Ukončení", Esc, the close box
  void Poznamky();      // F9: the notes of a numbered quotation

  // The closing result: OK once the quotation has its number (the overview
  // then stores the header as typed), else Cancel.
  int VysledekZavreni() const;

 private:
  db::Table& hlavicka() const;
  // The lines shown: those of the quotation's number.
  void omezRadky();
  // The field being typed in is left (its check runs); false when it kept
  // the focus.
  bool opustPole();
  bool hlavickaVyplnena() const;
  void cenikValid(QString& text, bool& valid);
  void cenikTlacitko();
  // Draws the number and stores the header with it; false after a message.
  bool prideleniCisla();
  void novaPolozka();
  void opravaPolozky();
  // Stores the line being edited with the header and its total; a failure
  // is told with its reason and drops the line's change.
  bool zapisRadku();
  // After a line command: the stored header back in edit state.
  void poPolozce();
  QWidget* prehled() const;

  QWidget* prehled_;
};
