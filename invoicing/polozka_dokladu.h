#pragma once
// What the line editors of the money documents (the sale-from-rental
// invoice, the credit note, the quotation) share: the card and variant
// fields' checks and buttons, the customer's discount of a card, and the
// step arrows beside a field.

#include <QString>
#include <functional>

class QObject;
class QToolButton;
class QWidget;
class TDBEditLumeta;
namespace db {
class Table;
}

namespace polozka {

// A step arrow beside a field; the keyboard steps in the field itself.
QToolButton* Sipka(Qt::ArrowType smer);
// The two step arrows of a field: a click steps by +1 or -1 through krok.
void Sipky(QObject* okno, QToolButton** nahoru, QToolButton** dolu,
           std::function<void(int)> krok);
// The field with its two arrows on the right, one above the other.
QWidget* SeSipkami(QWidget* pole, QToolButton* nahoru, QToolButton* dolu);

// The check of the card field: a card found (SorValid) is taken by
// prevezmi and its number goes into text; nothing is checked while the
// editor is being left (the focus on odchod). potom follows once the
// number is in text.
void KontrolaKarty(QWidget* odchod, QString& text, bool& valid,
                   const std::function<void()>& prevezmi,
                   const std::function<void()>& potom = {});
// The button of the card field: the card of the field's text (or the one
// picked) is taken by prevezmi, its number put into the field, then potom.
void TlacitkoKarty(TDBEditLumeta* pole, const std::function<void()>& prevezmi,
                   const std::function<void()>& potom = {});

// The check of the variant field of the line's card DOK_KAV: a variant
// found (SklValid) is taken by prevezmi and its code goes into text.
// Without a card the focus goes to poleKarty.
void KontrolaVarianty(QWidget* odchod, QWidget* poleKarty, QString& text, bool& valid,
                      const std::function<void()>& prevezmi);
// The variant typed (text) of the card kav: a variant found (SklValid) is
// taken by prevezmi and its code goes into text; else the field refuses
// its exit and says why.
void PrevezmiVariantu(const QString& kav, QString& text, bool& valid,
                      const std::function<void()>& prevezmi);
// The button of the variant field, the same way; without a card the user
// is told to choose one first and false is returned.
bool TlacitkoVarianty(TDBEditLumeta* pole, QWidget* poleKarty,
                      const std::function<void()>& prevezmi);

// The customer's discount on the current card of Data->ffSortiment for the
// header's customer, site and price list: its percentage and the caption
// of the percentage field ("Sleva % - Karta" or "Sleva % - Skupina").
struct SlevaKarty {
  bool nalezena = false;
  double procento = 0;
  QString popis;
};
SlevaKarty SlevaOdberatele(db::Table& hlavicka);

}  // namespace polozka
