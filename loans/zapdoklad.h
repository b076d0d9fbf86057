#pragma once
// The document windows of a loan (TDokladZapujcka) and of a loan return
// (TDokladZapVratka) over the current header row of the kind's table, which
// stays in edit (or insert) state while the window is open, and over
// Data->DokladObsah, its items. Items are posted one at a time the moment
// they are confirmed; the number of a new document is drawn, and its header
// stored, when its first item is started.

#include <QString>
#include <memory>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;
class TPolozkaPujcEdit;
struct TDruhDokladuZap;
namespace ui {
class Grid;
class Navigator;
}  // namespace ui

class TDokladZap : public ui::Form {
  Q_OBJECT
 public:
  ~TDokladZap() override;

  const TDruhDokladuZap& druh() const { return druh_; }

  // True for a new document until its number is drawn.
  bool NovyDoklad = true;
  // True once the header is stored with its number.
  bool DokladUlozen = false;

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // HLA_ODB
  TDBEditLumeta* DBEditLumeta4 = nullptr;  // HLA_ODP
  QLabel* LabelNazev = nullptr;
  QLabel* LabelUlice = nullptr;
  QLabel* LabelMesto = nullptr;
  QLabel* LabelPsc = nullptr;
  TDBEditLumeta* DBEditLumeta5 = nullptr;  // HLA_SPZ
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // HLA_DRV
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // HLA_DO2
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // HLA_DVS
  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
  QLabel* LabelCislo = nullptr;            // HLA_DO1
  QPushButton* Button1 = nullptr;          // "F2 Nová"
  QPushButton* Button2 = nullptr;          // "F4 Oprava"
  QPushButton* Button3 = nullptr;          // "F8 Tisk"
  QPushButton* Button4 = nullptr;          // "Ukončení"

  void Button1Click();  // F2: new item
  void Button2Click();  // F4: correction of the current item
  void Button3Click();  // F8: print and close
  void Button4Click();  // Esc: close
  void Poznamky();      // F9: notes of the document

  // The customer and site steps: the accepted code, empty when none (a code
  // that is not found opens the picker).
  QString OdberateleValid(const QString& kod);
  QString OdbPobValid(const QString& kod);
  void OdberateleShow();  // the customer picker button
  void OdbPobShow();      // the site picker button

  // Prepares the window for a document opened for correction: customer,
  // site and actual date locked, the labels filled from the kept codes.
  void PripravOpravu();
  // The closing result of Esc and "Ukončení".
  int VysledekZavreni() const;

 protected:
  TDokladZap(const TDruhDokladuZap& druh, bool novy, QWidget* prehled);

  // The kind's item editor over the current row of DokladObsah.
  virtual std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) = 0;
  // Whether the item may change from stare to nove pieces of the card; a
  // refusal has told the user when it had anything to say.
  virtual bool kontrola(const QString& kav, int nove, int stare) = 0;
  // The movement code of a new item and of a correction.
  virtual QString kod(bool nova) const = 0;
  // The signed quantity posted for a change of the item by rozdil pieces.
  virtual double pohyb(int rozdil) const = 0;

 private:
  void odberatelValid(QString& text, bool& valid);
  void pobockaValid(QString& text, bool& valid);
  void ukazOdberatele();
  void ukazPobocku();
  void vymazPopisy();
  bool vyberPobocku();
  bool hlavickaVyplnena() const;
  // Draws the number and stores the header in one transaction.
  void prideleniCisla();
  // Takes the number drawn by this window back (header and counter, in one
  // transaction) while the document has no rows; false when it cannot.
  bool vraceniCisla();
  void novaPolozka();
  void opravaPolozky();
  double cenaPohybu() const;
  // Fills the line total and VAT of the item being edited.
  void soucetPolozky();
  // Posts the movement of the item and stores the header with it in one
  // transaction. On failure nothing of it stays, the header keeps what was
  // typed, the message with the store's reason has been shown, and *zeSkladu
  // tells whether the store failed (rather than the posting refused).
  bool zapisPolozky(const QString& kav, const QString& kod, double kusy, bool* zeSkladu);
  QWidget* prehled() const;

  const TDruhDokladuZap& druh_;
  QWidget* prehled_;
  qint64 cislo_ = 0;   // the number this window drew, 0 when none
  QString citacPred_;  // the counter as it was before
};

class TDokladZapujcka : public TDokladZap {
  Q_OBJECT
 public:
  TDokladZapujcka(bool novy, QWidget* prehled = nullptr);

 protected:
  std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) override;
  bool kontrola(const QString& kav, int nove, int stare) override;
  QString kod(bool nova) const override;
  double pohyb(int rozdil) const override { return rozdil; }
};

class TDokladZapVratka : public TDokladZap {
  Q_OBJECT
 public:
  TDokladZapVratka(bool novy, QWidget* prehled = nullptr);

 protected:
  std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) override;
  bool kontrola(const QString& kav, int nove, int stare) override;
  QString kod(bool nova) const override;
  double pohyb(int rozdil) const override { return -rozdil; }
};
