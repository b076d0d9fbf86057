#pragma once
// The item editors of the credit note ("Editace položky dobropisu") over the
// current row of Data->DokladObsah:
//
//   - TDobropisPolozkaForm, the discount editor (customers of calculation
//     type "A"): the unit price is the card's price of the credit note's
//     price list less a discount percentage;
//   - TDobropisPolozkaUpForm, the markup editor (any other type): the unit
//     price is the variant's purchase price plus a markup percentage,
//     always without VAT.
//
// Both take a card and a variant, the pieces that come back (0 for a
// reduction of price, whose amount is then the unit price) and the VAT
// rate, one of the configured rates. They only fill the row: the stock
// check, the postings and the totals are the document's after "Zapiš".
//
// The percentage starts at the header's HLA_SLE and a discount row of the
// customer (card, then group) replaces it; the unit price follows the
// percentage when the percentage field is left or stepped, always from the
// base price, so a percentage is taken off once. The stock limit is the
// card's stock for a new line and the variant's stock without the line's
// pieces for a correction: a quantity that would leave the stock below zero
// is refused. For a correction the card, variant, unit price, rate and
// percentage are locked and the focus is on the quantity; on a reduction of
// price the amount is open instead of the quantity.
//
// Every check runs when its field is left and keeps the focus on refusal;
// none runs while "Storno" has the focus, so the editor can always be
// left. Up and Down in the percentage and quantity fields step them as
// their spin buttons do.

#include <QString>

#include "platform/ui/form.h"

class QLabel;
class QPushButton;
class QToolButton;
class TDBEditLumeta;
class TEditLumeta;
namespace db {
class Table;
}

class TDobropisPolozkaZaklad : public ui::Form {
  Q_OBJECT
 public:
  ~TDobropisPolozkaZaklad() override;

  // Set by the document before the editor is shown.
  bool NovaPolozka = true;
  double StaraKusy = 0;     // the row's quantity for a correction
  double StavSkladu = 0;    // the stock limit
  double Procento = 0;      // discount or markup in percent
  double ZakladniCena = 0;  // the price the percentage applies to

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // DOK_KAV "Karta sort.", with its button
  TDBEditLumeta* DBEditLumeta5 = nullptr;  // DOK_IND, with its button
  QLabel* LabelNazev = nullptr;            // DOK_NAZ
  QLabel* LabelZasoba = nullptr;           // "Zásoba na skladě"
  QLabel* LabelZaklad = nullptr;           // "Ceníková cena" / "Nákupní cena  bez DPH"
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // DOK_KUS
  QToolButton* KusyNahoru = nullptr;
  QToolButton* KusyDolu = nullptr;
  QLabel* LabelProcento = nullptr;         // the percentage's caption
  TEditLumeta* EditLumeta1 = nullptr;      // the percentage
  QToolButton* ProcentoNahoru = nullptr;
  QToolButton* ProcentoDolu = nullptr;
  QLabel* LabelCena = nullptr;             // the unit price's caption
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // DOK_PC1
  TDBEditLumeta* DBEditLumeta4 = nullptr;  // DOK_DAN "Sazba DPH"
  QPushButton* Button1 = nullptr;          // "Zapiš"
  QPushButton* Button2 = nullptr;          // "Storno"

  // Prepares the editor as the document opens it: a new line with the
  // header's percentage, or a correction of the row (kusy its quantity,
  // stav the variant's stock without them; sleva: a reduction of price).
  void NastavNovou();
  virtual void NastavOpravu(double kusy, double stav, bool sleva);

  void Zapis();   // "Zapiš"
  void Storno();  // "Storno", Esc

 protected:
  TDobropisPolozkaZaklad(db::Table& hlavicka, QWidget* parent, const QString& popisKusu,
                         const QString& popisProcenta, const QString& popisCeny,
                         const QString& popisZakladu);
  db::Table& hlavicka() const { return h_; }

  // The card on which ffSortiment stands was accepted.
  virtual void kartaPrijata() = 0;
  // The variant on which ffSklad stands was accepted.
  virtual void variantaPrijata() {}
  // The unit price from the base price and the percentage.
  virtual double cenaZProcenta() const = 0;

  void prepocti();  // DOK_PC1 from the percentage
  void ukazProcento();
  // The customer's discount row for the card on which ffSortiment stands:
  // the percentage and its caption; false when there is none.
  bool slevaOdberatele();
  static QString Cislo(double x);

  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void kartaValid(QString& text, bool& valid);
  void kartaTlacitko();
  void prevezmiKartu();
  void variantaValid(QString& text, bool& valid);
  void variantaTlacitko();
  void prevezmiVariantu();
  bool procentoOpusteno();
  void procentoKrok(int krok);
  void kusyValid(QString& text, bool& valid);
  // Why the typed pieces are refused (empty: taken), *kusy the pieces.
  QString odmitnutiKusu(const QString& text, double* kusy) const;
  void kusyKrok(int krok);
  void danValid(QString& text, bool& valid);

  db::Table& h_;
};

class TDobropisPolozkaForm : public TDobropisPolozkaZaklad {
  Q_OBJECT
 public:
  explicit TDobropisPolozkaForm(db::Table& hlavicka, QWidget* parent = nullptr);

 protected:
  void kartaPrijata() override;
  double cenaZProcenta() const override;
};

class TDobropisPolozkaUpForm : public TDobropisPolozkaZaklad {
  Q_OBJECT
 public:
  explicit TDobropisPolozkaUpForm(db::Table& hlavicka, QWidget* parent = nullptr);

  void NastavOpravu(double kusy, double stav, bool sleva) override;

 protected:
  void kartaPrijata() override;
  void variantaPrijata() override;
  double cenaZProcenta() const override;
};
