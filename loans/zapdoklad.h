#pragma once
// The document windows of a loan (TDokladZapujcka) and of a loan return
// (TDokladZapVratka) over the current header row of the kind's table, which
// stays in edit (or insert) state while the window is open, and over
// Data->DokladObsah, its items. Items are posted one at a time the moment
// they are confirmed; the number of a new document is drawn, and its header
// stored, when its first item is started. The reservation document
// (loans/blokdoklad.h) shares their base.

#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "catalogs/okna.h"
#include "core/pohyby.h"
#include "loans/pujpoledit.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
class THolbekDBDateEdit;
struct TDruhDokladuZap;

// What the documents of a customer site share: the header panel with the
// customer and site codes and their steps, the footer with the number and
// the buttons, the numbering of a new document, closing, printing and the
// notes. The kind adds its second header panel, its lines and their items.
class TDokladPujcZaklad : public TOknoDokladu {
  Q_OBJECT
 public:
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

  virtual void Button1Click() = 0;  // F2: new item
  virtual void Button2Click() = 0;  // F4: correction of the current item
  void Button3Click();  // F8: print and close
  void Button4Click();  // Esc: close
  void Poznamky();      // F9: notes of the document

  // The customer and site steps: the accepted code, empty when none (a code
  // that is not found opens the picker).
  QString OdberateleValid(const QString& kod);
  QString OdbPobValid(const QString& kod);
  void OdberateleShow();  // the customer picker button
  void OdbPobShow();      // the site picker button

  // Prepares the window for a document opened for correction: customer and
  // site locked (and what the kind locks), the labels filled from the kept
  // codes.
  void PripravOpravu();
  // The closing result of Esc and "Ukončení".
  int VysledekZavreni() const;

 protected:
  TDokladPujcZaklad(const TDruhDokladuZap& druh, bool novy, QWidget* prehled);

  // Lays the window out: the header panel beside the kind's panel, the
  // grid over the lines with its columns, the footer; the kind's controls
  // follow the site code in the tab order.
  void sestav(QWidget* panel, db::Dataset& radky, const std::vector<ui::GridColumn>& sloupce,
              const QList<QWidget*>& poradi);
  // What else a document opened for correction locks.
  virtual void zamkniPriOprave() {}
  // After the print of the document, before it closes.
  virtual void poTisku() {}

  bool hlavickaVyplnena() const;
  // Draws the number and stores the header in one transaction; a failure
  // raises db::Error with the reason and leaves the header as typed.
  void prideleniCisla();
  // After an item command: the stored header back in edit state.
  void poPolozce();
  QWidget* prehled() const;

  qint64 cislo_ = 0;   // the number this window drew, 0 when none
  QString citacPred_;  // the counter as it was before it

 private:
  void odberatelValid(QString& text, bool& valid);
  void pobockaValid(QString& text, bool& valid);
  void ukazOdberatele();
  void ukazPobocku();
  void vymazPopisy();
  bool vyberPobocku();

  const TDruhDokladuZap& druh_;
  QWidget* prehled_;
};

// The loan and the loan return over Data->DokladObsah, their items.
class TDokladZap : public TDokladPujcZaklad {
  Q_OBJECT
 public:
  TDBEditLumeta* DBEditLumeta5 = nullptr;  // HLA_SPZ
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // HLA_DRV
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // HLA_DO2
  THolbekDBDateEdit* HolbekDBDateEdit1 = nullptr;  // HLA_DVS

  void Button1Click() override;
  void Button2Click() override;

 protected:
  TDokladZap(const TDruhDokladuZap& druh, bool novy, QWidget* prehled);
  void zamkniPriOprave() override;

  // The kind's item editor over the current row of DokladObsah.
  virtual std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) = 0;
  // The movement code of a new item and of a correction.
  virtual QString kod(bool nova) const = 0;
  // The signed quantity posted for a change of the item by rozdil pieces.
  virtual double pohyb(int rozdil) const = 0;
  // The document's check of an item that held stare pieces, made by its
  // posting inside the transaction against the figures of that moment.
  virtual pohyby::Hlidani hlidani(int stare) const = 0;

 private:
  // Takes the number drawn by this window back (header and counter, in one
  // transaction) while the document has no rows; false when it cannot.
  bool vraceniCisla();
  void novaPolozka();
  void opravaPolozky();
  double cenaPohybu() const;
  // Fills the line total and VAT of the item being edited.
  void soucetPolozky();
  // Posts the movement of the item and stores the header with it in one
  // transaction. On failure nothing of it stays and the header keeps what
  // was typed; a refusal by the figures of that moment is in *odmitnuti (not
  // shown), any other failure has been shown with the store's reason, and
  // *zeSkladu tells whether the store failed.
  bool zapisPolozky(const QString& kav, const QString& kod, double kusy, const pohyby::Hlidani& h,
                    QString* odmitnuti, bool* zeSkladu);
  // "Zapiš" of the item editor: the posting of the change from stare pieces
  // to what the editor holds, with the kind's check.
  TPolozkaPujcEdit::Zapis zapisZEditoru(bool nova, int stare, bool* zeSkladu);
};

class TDokladZapujcka : public TDokladZap {
  Q_OBJECT
 public:
  TDokladZapujcka(bool novy, QWidget* prehled = nullptr);

 protected:
  std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) override;
  QString kod(bool nova) const override;
  double pohyb(int rozdil) const override { return rozdil; }
  pohyby::Hlidani hlidani(int stare) const override {
    return {pohyby::Hlidani::VolneKarty | pohyby::Hlidani::SkladKarty, double(stare)};
  }
};

class TDokladZapVratka : public TDokladZap {
  Q_OBJECT
 public:
  TDokladZapVratka(bool novy, QWidget* prehled = nullptr);

 protected:
  std::unique_ptr<TPolozkaPujcEdit> editor(bool nova, double stare) override;
  QString kod(bool nova) const override;
  double pohyb(int rozdil) const override { return -rozdil; }
  pohyby::Hlidani hlidani(int stare) const override {
    return {pohyby::Hlidani::Stavba, double(stare)};
  }
};
