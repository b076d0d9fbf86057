#include "core/windows/ukaz.h"

#include <QLabel>
#include <QProgressBar>

#include "core/tdata.h"
#include "core/windows/progreswin.h"
#include "platform/db/table.h"
#include "platform/text/rounding.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"

void Ukaz(const Zpravy& zpravy) {
  for (const Zpravy::Zprava& z : zpravy.vse()) {
    switch (z.druh) {
      case Zpravy::Druh::Informace: ui::Messages::show(z.text); break;
      case Zpravy::Druh::Varovani: ui::Messages::warning(z.text); break;
      case Zpravy::Druh::Chyba: ui::Messages::error(z.text); break;
    }
  }
}

namespace hlaseni {
bool Otevri(db::Table& t, const QString& index) {
  QString duvod;
  if (Otevri(t, index, &duvod)) return true;
  ui::Messages::error(duvod);
  return false;
}

bool Pravo(const QString& kod) {
  bool ma = false;
  ui::guarded([&] { ma = Data->MaPravo(kod); }, ui::ErrorText::List);
  return ma;
}
}  // namespace hlaseni

namespace {
class OknoPrubehu : public prubeh::Ukazatel {
 public:
  OknoPrubehu(const QString& titulek, const QString& popis, const QString& text) {
    okno_.setWindowTitle(titulek);
    okno_.RxLabel1->setText(popis);
    okno_.Label1->setText(text);
    okno_.show();
  }
  void krok(qint64 hotovo, qint64 celkem) override {
    if (celkem <= 0) return;
    const int pct = int(text::roundHalfEven(double(hotovo) * 100.0 / double(celkem), 0));
    if (pct == posledni_) return;  // the gauge shows whole percent
    posledni_ = pct;
    okno_.Gauge1->setValue(qBound(0, pct, 100));
    okno_.Gauge1->repaint();
  }

 private:
  ui::WaitCursor cekani_;
  TProgresWin okno_{nullptr};
  int posledni_ = -1;
};
}  // namespace

prubeh::Tovarna OknoRekonstrukce() {
  return [](const QString& titulek, const QString& popis, const QString& text) {
    return std::make_unique<OknoPrubehu>(titulek, popis, text);
  };
}
