/*
 * Looks up cards, variants and discounts for the line editors, which pass in callbacks that copy
 * the found row into their own line. A lookup leaves Data->ffSortiment or Data->ffSklad on the row
 * found; then prevezmi reads it, the field gets the code as stored, and potom, where given, comes
 * last. The variant functions also need the card already in DOK_KAV or passed as kav.
 */
#include "invoicing/polozka_dokladu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/dbeditlumeta.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "core/windows/sluzby.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "rental/najem_cena.h"

namespace polozka {

QToolButton* Sipka(Qt::ArrowType smer) {
  auto* b = new QToolButton;
  b->setArrowType(smer);
  // Without focus of its own, a clicked arrow leaves the cursor in the field and doesn't set off
  // its exit check.
  b->setFocusPolicy(Qt::NoFocus);
  // Holding the arrow down repeats the click, and so the step.
  b->setAutoRepeat(true);
  return b;
}

void Sipky(QObject* okno, QToolButton** nahoru, QToolButton** dolu,
           std::function<void(int)> krok) {
  *nahoru = Sipka(Qt::UpArrow);
  *dolu = Sipka(Qt::DownArrow);
  // With okno as context the connection ends when okno is destroyed, so krok can't be called after
  // that.
  QObject::connect(*nahoru, &QToolButton::clicked, okno, [krok] { krok(+1); });
  QObject::connect(*dolu, &QToolButton::clicked, okno, [krok] { krok(-1); });
}

QWidget* SeSipkami(QWidget* pole, QToolButton* nahoru, QToolButton* dolu) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(1);
  // The stretch of 1 gives spare width to the field; the arrows keep their own.
  l->addWidget(pole, 1);
  auto* s = new QVBoxLayout;
  s->setSpacing(0);
  s->addWidget(nahoru);
  s->addWidget(dolu);
  l->addLayout(s);
  return w;
}

void KontrolaKarty(QWidget* odchod, QString& text, bool& valid,
                   const std::function<void()>& prevezmi, const std::function<void()>& potom) {
  if (QApplication::focusWidget() == odchod) return;  // leaving the editor
  // The field is refused in two cases: no card was found, or guarded reports that a step inside
  // failed.
  if (!ui::guarded([&] {
        if (!SorValid(*Data, text)) {
          controls::refuseExit(hlaseni::NeniKarta(text));
          valid = false;
          return;
        }
        prevezmi();
        text = Data->ffSortiment["SOR_KAV"].asString();
        if (potom) potom();
      }))
    valid = false;
}

void TlacitkoKarty(TDBEditLumeta* pole, const std::function<void()>& prevezmi,
                   const std::function<void()>& potom) {
  ui::guarded([&] {
    // A miss ends quietly here, with the field and the line unchanged; only the exit check gives a
    // message.
    if (!SorValid(*Data, pole->text())) return;
    prevezmi();
    pole->setText(Data->ffSortiment["SOR_KAV"].asString());
    if (potom) potom();
  });
}

void KontrolaVarianty(QWidget* odchod, QWidget* poleKarty, QString& text, bool& valid,
                      const std::function<void()>& prevezmi) {
  if (QApplication::focusWidget() == odchod) return;
  const QString kav = Data->DokladObsah["DOK_KAV"].asString();
  // A variant can't be looked up without its card, so the exit is refused and the focus sent to
  // the card field.
  if (kav.trimmed().isEmpty()) {
    valid = false;
    poleKarty->setFocus();
    return;
  }
  PrevezmiVariantu(kav, text, valid, prevezmi);
}

void PrevezmiVariantu(const QString& kav, QString& text, bool& valid,
                      const std::function<void()>& prevezmi) {
  if (!ui::guarded([&] {
        // Only the lookup uses the trimmed text; the message shows it as typed.
        if (!SklValid(*Data, kav, text.trimmed())) {
          controls::refuseExit(hlaseni::NeniVarianta(kav, text));
          valid = false;
          return;
        }
        prevezmi();
        text = Data->ffSklad["SKL_IND"].asString();
      }))
    valid = false;
}

bool TlacitkoVarianty(TDBEditLumeta* pole, QWidget* poleKarty,
                      const std::function<void()>& prevezmi) {
  const QString kav = Data->DokladObsah["DOK_KAV"].asString();
  if (kav.trimmed().isEmpty()) {
    ui::Messages::show(QString::fromUtf8("Nejprve je třeba vybrat sortiment !"));
    poleKarty->setFocus();
    return false;
  }
  ui::guarded([&] {
    if (!SklValid(*Data, kav, pole->text().trimmed())) return;
    prevezmi();
    pole->setText(Data->ffSklad["SKL_IND"].asString());
  });
  // True means only that the line had a card; it is returned even when no variant was taken.
  return true;
}

// ffSortiment must already stand on the line's card, since its number and group enter the search.
SlevaKarty SlevaOdberatele(db::Table& h) {
  db::Table& sor = Data->ffSortiment;
  const sleva::TNalez n = sleva::NajdiSlevuSkupiny(
      *Data, h["HLA_ODB"].asString(), h["HLA_ODP"].asString(), sor["SOR_KAV"].asString(),
      sor["SOR_SKU"].asString(), h["HLA_CEN"].asString());
  SlevaKarty s;
  // With no discount the defaults go back: nalezena false, 0 percent and an empty caption.
  if (!n.nalezena()) return s;
  s.nalezena = true;
  s.procento = n.procento;
  // The two card levels give "Karta"; any other level found counts as a group discount.
  const bool karta =
      n.uroven == sleva::TUroven::KartaPobocky || n.uroven == sleva::TUroven::KartaOdberatele;
  s.popis = karta ? QStringLiteral("Sleva % - Karta") : QStringLiteral("Sleva % - Skupina");
  return s;
}

}  // namespace polozka
