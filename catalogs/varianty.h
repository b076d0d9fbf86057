#pragma once
// The variants of an item card (SKL0001, ffSklad of TData): the overview
// of one card's variants, the variant picker with purchase prices, the
// new-variant editor and the numbering of new variants.

#include <functional>

#include "catalogs/okna.h"
#include "platform/ui/form.h"
#include "platform/ui/fwd.h"

class QPushButton;
class TDBEditLumeta;
class TEditLumeta;

// Opens SKL0001 on index "KAV" restricted to the card's variants and shows
// the overview "Přehled variant karty " + card, dx, dy from the opener;
// afterwards removes the range and closes the table.
void ZobrazVarianty(QWidget* opener, const QString& karta, int dx, int dy);

// The code of the next variant of a card: the highest code read as a
// number plus one, filled on the left with "0" to DelkaVarianty. False
// (with the reason in *chyba) when a code is not a whole number or the
// next number does not fit the three characters of a code.
bool DalsiKodVarianty(const QString& karta, QString* kod, QString* chyba);

// "F2 Nový" of the variant windows: a new variant of the card whose
// variants ffSklad shows (its key range), edited in TEditaceVarianta
// placed 80, -15 from the window. True when the variant was stored.
bool NovaVariantaKarty(QWidget* okno);

// The variants of one card over ffSklad as the opener restricted it. F2
// adds a variant (right "001"), F10 shows the variant's rows of the
// rental-store journal, Esc closes.
class TPrehledVariant : public ui::Form {
  Q_OBJECT
 public:
  explicit TPrehledVariant(QWidget* parent = nullptr);
  ~TPrehledVariant() override;

  void NovaVarianta();  // F2
  void KartaVarianty();  // F10

  // The window that lists the variant's rows of the rental-store journal:
  // shown with ffDenikPujc restricted to (card, variant) on index "KAV",
  // dx, dy from the opener. Installed by the module that owns the window;
  // none installed: F10 does nothing.
  static std::function<void(QWidget* opener, int dx, int dy)> OknoKartyPohybu;

  ui::Grid* Grid = nullptr;
  QPushButton* ButtonNovy = nullptr;
  QPushButton* ButtonOprava = nullptr;
  QPushButton* ButtonKarta = nullptr;
};

// The variant picker "Přehl. nák. cen" over ffSklad (or the table given)
// restricted to a card. In select mode Enter and a double click close with
// OK, leaving the table on the chosen variant.
class TPrehlNakCen : public TOknoSeznamu {
  Q_OBJECT
 public:
  explicit TPrehlNakCen(QWidget* parent = nullptr, db::Table* tabulka = nullptr);
  bool Vyber = false;
  void NovaVarianta();  // F2, with right "001"

  QPushButton* ButtonNovy = nullptr;

 private:
  db::Table* tabulka_;
  bool pravo_ = false;
};

// The editor of a new variant, data-aware on the appended row of ffSklad.
// "Zapiš" writes the code and posts the row; a refused or failed store
// says why and keeps the row as typed.
class TEditaceVarianta : public ui::Form {
  Q_OBJECT
 public:
  explicit TEditaceVarianta(QWidget* parent = nullptr);

  bool Zapis();
  // Closing without "Zapiš" drops the appended row at once.
  void done(int result) override;

  TEditLumeta* EditVarianta = nullptr;  // the new code (disabled)
  TDBEditLumeta* EditCena = nullptr;    // SKL_SNC, greater than 0
  TDBEditLumeta* EditMena = nullptr;    // SKL_MEN (disabled)
  TDBEditLumeta* EditKurz = nullptr;    // SKL_KUR (disabled)
  TDBEditLumeta* EditPoc = nullptr;     // SKL_POC (disabled)
  TDBEditLumeta* EditPoz = nullptr;     // SKL_POZ
  QPushButton* ButtonZapis = nullptr;
  QPushButton* ButtonStorno = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};
