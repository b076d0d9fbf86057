#pragma once
// The item editors of the sale-from-rental invoice ("Editace položky
// faktury") over the current row of Data->DokladObsah:
//
//   - TFakOdproPolozkaForm, the discount editor (customers of calculation
//     type "A"): the unit price is the card's price of the invoice's price
//     list less a discount percentage; the quantity is limited by what the
//     invoice's site holds of the card;
//   - TFakOdproPolozkaUpForm, the markup editor (any other type): the unit
//     price is the purchase price of a chosen variant plus a markup
//     percentage; the quantity is limited by the card's property stock.
//
// They only fill the row: the stock check, the postings and the totals are
// the document's after "Zapiš". The percentage starts at the header's
// HLA_SLE and a discount row of the customer (card, then group) replaces
// it; the unit price follows the percentage when the percentage field is
// left or a spin button is pressed. The VAT rate must be one of the
// configured rates. Right "019" enables the percentage, "018" the unit
// price. For a correction the card, variant, unit price, VAT rate and
// percentage are locked and the focus is on the quantity.
//
// Every check runs when its field is left and keeps the focus on refusal;
// the card, variant and quantity checks are skipped while "Storno" has the
// focus. Ctrl+Up / Ctrl+Down in the percentage and quantity fields step
// them as the spin buttons do.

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

class TFakOdproPolozkaZaklad : public ui::Form {
  Q_OBJECT
 public:
  ~TFakOdproPolozkaZaklad() override;

  // Set by the document before the editor is shown.
  bool NovaPolozka = true;
  double StaraKusy = 0;  // the row's quantity for a correction
  double StavSkladu = 0;  // the stock shown (the markup editor's limit)
  double Procento = 0;    // discount or markup in percent
  double ZakladniCena = 0;  // the price the percentage applies to

  TDBEditLumeta* DBEditLumeta1 = nullptr;  // DOK_KAV, with its button
  QLabel* LabelNazev = nullptr;            // DOK_NAZ
  QLabel* LabelProcento = nullptr;         // the percentage's caption
  TEditLumeta* EditLumeta1 = nullptr;      // the percentage
  QToolButton* ProcentoNahoru = nullptr;
  QToolButton* ProcentoDolu = nullptr;
  TDBEditLumeta* DBEditLumeta2 = nullptr;  // DOK_PC1 "Prodejní cena kus"
  TDBEditLumeta* DBEditLumeta3 = nullptr;  // DOK_KUS "Počet kusů"
  QToolButton* KusyNahoru = nullptr;
  QToolButton* KusyDolu = nullptr;
  TDBEditLumeta* DBEditLumeta4 = nullptr;  // DOK_DAN "Sazba DPH"
  QLabel* LabelZasoba = nullptr;           // "Zásoba na skladě"
  QPushButton* Button1 = nullptr;          // "Zapiš"
  QPushButton* Button2 = nullptr;          // "Storno"

  // Prepares the editor as the document opens it: a new item with the
  // header's percentage, or a correction of the row (kusy its quantity,
  // stav the stock shown and allowed beside it).
  void NastavNovou();
  virtual void NastavOpravu(double kusy, double stav);

  void Zapis();   // "Zapiš"
  void Storno();  // "Storno", Esc

 protected:
  TFakOdproPolozkaZaklad(db::Table& hlavicka, QWidget* parent);
  // Lays out the controls; the kind's rows are placed after the card.
  void sestav(const QList<QPair<QString, QWidget*>>& radkyKarty,
              const QList<QPair<QString, QWidget*>>& radkyCen);
  db::Table& hlavicka() const { return h_; }

  // The card on which ffSortiment stands was accepted (from the field or
  // its button).
  virtual void kartaPrijata(bool zTlacitka) = 0;
  // The unit price from the base price and the percentage.
  virtual double cenaZProcenta() const = 0;
  // The highest quantity that may be typed and that the up spin button
  // reaches.
  virtual double horniMezKusu() const = 0;
  // Why more pieces than horniMezKusu are refused, with the limit.
  virtual QString nadMezKusu() const = 0;
  // Why the typed pieces are refused (empty: taken), *kusy the pieces.
  QString odmitnutiKusu(const QString& text, int* kusy) const;
  // The percentage typed may be taken (a refusal has told why).
  virtual bool procentoPlati(double x) { return true; }
  // The row is complete for "Zapiš" (else the focus goes where it lacks).
  virtual bool radekUplny();

  // The customer's discount row for the card on which ffSortiment stands:
  // the percentage and its caption; false when there is none.
  bool slevaOdberatele();
  void ukazProcento();
  void prepocti();  // DOK_PC1 from the percentage
  double kusy() const;
  // The rental-store stock of the card's variants (SKL_STP summed).
  static double StavKartyPujc(const QString& kav);
  static QString Cislo(double x);

 private:
  void kartaValid(QString& text, bool& valid);
  void kartaTlacitko();
  void prevezmiKartu();
  bool procentoOpusteno();
  void procentoKrok(int krok, bool prepocitat);
  void kusyValid(QString& text, bool& valid);
  void kusyKrok(int krok, bool sMezi);
  void danValid(QString& text, bool& valid);

  db::Table& h_;
};

class TFakOdproPolozkaForm : public TFakOdproPolozkaZaklad {
  Q_OBJECT
 public:
  explicit TFakOdproPolozkaForm(db::Table& hlavicka, QWidget* parent = nullptr);

  QLabel* LabelCenikova = nullptr;   // "Ceníková cena"
  QLabel* LabelZapujceno = nullptr;  // "Zapůjčeno kusů"

  void NastavOpravu(double kusy, double stav) override;
  // What the invoice's site holds of the card (0 without an account).
  double Zapujceno() const;

 protected:
  void kartaPrijata(bool zTlacitka) override;
  double cenaZProcenta() const override;
  double horniMezKusu() const override;
  QString nadMezKusu() const override;
  bool procentoPlati(double x) override;
};

class TFakOdproPolozkaUpForm : public TFakOdproPolozkaZaklad {
  Q_OBJECT
 public:
  explicit TFakOdproPolozkaUpForm(db::Table& hlavicka, QWidget* parent = nullptr);

  TDBEditLumeta* DBEditLumeta5 = nullptr;  // DOK_IND, with its button
  QLabel* LabelNakupni = nullptr;          // "Nákupní cena  bez DPH"

  void NastavOpravu(double kusy, double stav) override;

 protected:
  void kartaPrijata(bool zTlacitka) override;
  double cenaZProcenta() const override;
  double horniMezKusu() const override;
  QString nadMezKusu() const override;
  bool radekUplny() override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void variantaValid(QString& text, bool& valid);
  void variantaTlacitko();
  void prevezmiVariantu();
};
