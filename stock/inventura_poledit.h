#pragma once
// The small windows of the stocktaking document: the line editor
// (TInvePolEdit), the states of a line's variants (TDokladInvePolSkl) and
// the picker of stocktaking types (TInvePrehTypu).

#include <QString>

#include "catalogs/picker.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QLabel;
class QPushButton;
class TRadkyInventury;
class TEditLumeta;

// "Inventura položka": the card of the line and the pieces. Adding pieces
// (F2) the card is typed in; leaving the card field finds the document's
// line of the card or creates it. Setting the count (F4) works on the
// current line. "Zapiš" closes with OK once the quantity is a whole number
// and the count would not fall below 0; the document stores the change.
class TInvePolEdit : public ui::Form {
  Q_OBJECT
 public:
  TInvePolEdit(bool oprava, TRadkyInventury& doklad, QWidget* parent);
  ~TInvePolEdit() override;

  TEditLumeta* EditKarta = nullptr;  // "Karta sortimentu"
  QLabel* LabelNazev = nullptr;
  QLabel* LabelCena = nullptr;       // "Prodejní cena "
  QLabel* LabelEvidence = nullptr;   // "Zásoba evidenční "
  QLabel* LabelFyzicky = nullptr;    // "Zásoba fyzická"
  QLabel* LabelKusy = nullptr;       // "Přidat kusů" / "Stav skladu"
  TEditLumeta* EditKusy = nullptr;
  QPushButton* ButtonZapis = nullptr;   // "Zapiš"
  QPushButton* ButtonStorno = nullptr;  // "Storno"

  // The line's difference at sale prices before the change.
  double PuvodniDifPC = 0;
  // The pieces confirmed by "Zapiš": added (F2) or the new count (F4).
  int Kusy() const { return kusy_; }

  void Zapis();

 private:
  bool kartaKontrola();
  void kartaTlacitko();
  void ukazRadek();
  // The card field's steps after the card check: find or create the line.
  bool radekKarty();

  TRadkyInventury& doklad_;
  bool oprava_;
  int kusy_ = 0;
};

// "Varianty položky inventury": the per-variant states of one line, over
// ffInveSkl as the document restricted it. Esc closes.
class TDokladInvePolSkl : public ui::Form {
  Q_OBJECT
 public:
  explicit TDokladInvePolSkl(QWidget* parent = nullptr);
  ~TDokladInvePolSkl() override;
  ui::Grid* DBGrid1 = nullptr;
  ui::Navigator* Navigator = nullptr;
};

// "Přehled typů inventury" over ffInveTyp: Enter or a double click picks.
class TInvePrehTypu : public TPicker {
  Q_OBJECT
 public:
  explicit TInvePrehTypu(QWidget* parent = nullptr);
};

// A number as "%10.2f" with the run's decimal separator.
QString CenaInventury(double x);
