#pragma once
// Another station posting between an item editor's own check and the
// posting its "Zapiš" runs, and what the editor shows after a refusal.

#include <QLineEdit>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/pohyby.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "tests/support/keys.h"

// The editor's posting (its Zapsat) is preceded by jinde, the first time
// only: the other station acts once "Zapiš" has passed the editor's check.
template <class Editor>
void BeforeItsPosting(Editor& e, std::function<void()> jinde) {
  auto zapsat = e.Zapsat;
  auto jednou = std::make_shared<bool>(true);
  e.Zapsat = [zapsat, jinde = std::move(jinde), jednou]() -> pohyby::ZapisPolozky {
    if (*jednou) {
      *jednou = false;
      jinde();
    }
    return zapsat();
  };
}

// "Zapiš" is clicked: what the quantity field holds when the editor stayed
// open, what was told, what ukaz reads off the editor then; the user types
// potom and clicks "Zapiš" again (the editor left with Esc when it stays).
struct PoOdmitnuti {
  QString napsano;  // empty when the editor closed
  QStringList zpravy;
  bool prijato = false;  // what was typed then was posted
};
inline PoOdmitnuti ZapisAZnovu(ui::Form& e, QLineEdit* kusy, QAbstractButton* zapis,
                               const QString& potom, const std::function<void()>& ukaz = {}) {
  PoOdmitnuti r;
  click(zapis);
  if (e.modalResult() == ui::mrNone) r.napsano = kusy->text();
  if (ukaz) ukaz();
  r.zpravy = ui::Messages::texts();
  typeInto(kusy, potom, Qt::Key_unknown);
  click(zapis);
  r.prijato = e.modalResult() == ui::mrOk;
  if (!r.prijato) press(Qt::Key_Escape);
  return r;
}
