#pragma once
// The item editors of the rental documents over the row being edited:
// TPujPolEdit for a loan (limited by the card's free pieces) and
// TZapVraPolEdit for a return (limited by what the site holds), both over
// Data->DokladObsah; TBloPolEdit for a reservation line of
// DataPujc->ffPujcBlokPol (limited by the card's free pieces).

#include <QString>
#include <functional>

#include "core/pohyby.h"
#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class TDBEditLumeta;
namespace db {
class Dataset;
}

// The row an editor fills: its dataset and the names of the card, name,
// rent per day and pieces fields, and of the line total (empty: none).
struct TRadekPolozky {
  db::Dataset* ds;
  QString kav, naz, pc1, kus, pcc;
  // The loan content: Data->DokladObsah.
  static TRadekPolozky Obsah();
};

class TPolozkaPujcEdit : public ui::Form {
  Q_OBJECT
 public:
  ~TPolozkaPujcEdit() override;

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // DOK_KAV
  QLabel* LabelNazev = nullptr;            // DOK_NAZ
  QLabel* LabelCena = nullptr;             // DOK_PC1
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // DOK_KUS
  QPushButton* Button2 = nullptr;          // "Zapiš"
  QPushButton* Button1 = nullptr;          // "Storno"

  bool Nova() const { return nova_; }
  double StaraKusy() const { return stare_; }
  const TRadekPolozky& Radek() const { return radek_; }

  void Button2Click();  // "Zapiš"
  void Button1Click();  // "Storno"

  // The posting of the item, run by "Zapiš" once the editor's own checks
  // have passed (without it "Zapiš" only closes with OK).
  using Zapis = pohyby::ZapisPolozky;
  std::function<Zapis()> Zapsat;

 protected:
  TPolozkaPujcEdit(bool nova, double stare, const TRadekPolozky& radek, QWidget* parent);
  // Builds the window: the figure rows between the price and the quantity.
  void sestav(const QList<QPair<QString, QLabel*>>& radky, const QString& popisKusu);
  // Pieces that may still be taken by this item (before the quantity).
  virtual double volno() = 0;
  // Why more pieces than volno() allows are refused; limit: what the line
  // may take.
  virtual QString nadLimit(double limit) = 0;
  // Why the typed pieces are refused (empty: taken), *kusy the pieces.
  QString odmitnutiKusu(const QString& text, int* kusy);
  // Shows the figures of the card on which Data->ffSortiment stands.
  virtual void ukazKartu(bool tlacitko) = 0;
  // Shows the figures of the item's card as they are stored now (after a
  // posting refused by them).
  virtual void ukazStav() = 0;
  // The card number in the row.
  QString karta() const;

 private:
  void kartaValid(QString& text, bool& valid);
  void kartaTlacitko();
  void kusyValid(QString& text, bool& valid);
  void prevezmiKartu();

  bool nova_;
  double stare_;
  TRadekPolozky radek_;
};

class TPujPolEdit : public TPolozkaPujcEdit {
  Q_OBJECT
 public:
  TPujPolEdit(bool nova, double stare, QWidget* parent = nullptr);
  QLabel* LabelMaj = nullptr;  // "Účetně na skladě"
  QLabel* LabelPuj = nullptr;  // "Půjčeno"
  QLabel* LabelPbl = nullptr;  // "Blokace"
  QLabel* LabelVol = nullptr;  // "Volně na skladě"

 protected:
  TPujPolEdit(bool nova, double stare, const TRadekPolozky& radek, QWidget* parent);
  double volno() override;
  QString nadLimit(double limit) override;
  void ukazKartu(bool tlacitko) override;
  void ukazStav() override;
  // The figures of the card on which Data->ffSortiment stands, for an item
  // corrected from stare pieces.
  virtual void ukazOpravu();
};

// A reservation line: the figures of the card with the line's own pieces
// left out of "Blokace" when it is corrected.
class TBloPolEdit : public TPujPolEdit {
  Q_OBJECT
 public:
  TBloPolEdit(bool nova, double stare, QWidget* parent = nullptr);

 protected:
  void ukazKartu(bool tlacitko) override;
  void ukazOpravu() override;
};

class TZapVraPolEdit : public TPolozkaPujcEdit {
  Q_OBJECT
 public:
  // ext, pos: the site of the return.
  TZapVraPolEdit(bool nova, double stare, const QString& ext, const QString& pos,
                 QWidget* parent = nullptr);
  QLabel* LabelStav = nullptr;  // "Stav zápůjčky"
  // The site's rental balance of the card (0 without an account).
  static double StavPobocky(const QString& ext, const QString& pos, const QString& kav);

 protected:
  double volno() override;
  QString nadLimit(double limit) override;
  void ukazKartu(bool tlacitko) override;
  void ukazStav() override { ukazKartu(false); }

 private:
  QString ext_, pos_;
};
