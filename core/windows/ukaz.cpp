/*
 * Puts the messages, questions and progress of engine routines on the screen. Collected messages
 * (Ukaz) and those told during a run (OknaOhlasovna) both pass through ukazZpravu, so a kind gets
 * the same box either way. Progress goes to a prubeh::Ukazatel whose krok turns done and total
 * into a percentage and skips values already drawn. Its window stands as long as that object
 * lives.
 */
#include "core/windows/ukaz.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "core/tdata.h"
#include "core/windows/progreswin.h"
#include "platform/db/table.h"
#include "platform/text/rounding.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/waitcursor.h"

namespace {
void ukazZpravu(Zpravy::Druh druh, const QString& text) {
  switch (druh) {
    case Zpravy::Druh::Informace: ui::Messages::show(text); break;
    case Zpravy::Druh::Varovani: ui::Messages::warning(text); break;
    case Zpravy::Druh::Chyba: ui::Messages::error(text); break;
  }
}
}  // namespace

void Ukaz(const Zpravy& zpravy) {
  for (const Zpravy::Zprava& z : zpravy.vse()) ukazZpravu(z.druh, z.text);
}

namespace hlaseni {
bool Otevri(db::Table& t, const QString& index) {
  QString duvod;
  // The overload with three arguments does the opening and fills duvod; this one only shows the
  // reason.
  if (Otevri(t, index, &duvod)) return true;
  ui::Messages::error(duvod);
  return false;
}

bool Pravo(const QString& kod) {
  bool ma = false;
  // An error caught by guarded leaves ma false, so a right that cannot be read counts as not held.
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
    // Without a total there is no percentage to divide out, and the gauge stays where it is.
    if (celkem <= 0) return;
    // Halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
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

namespace {
class OknoPrubehuBehu : public prubeh::Ukazatel {
 public:
  explicit OknoPrubehuBehu(const QString& text) {
    okno_.Label1->setText(text);
    okno_.show();
  }
  ~OknoPrubehuBehu() override { okno_.close(); }
  void krok(qint64 hotovo, qint64 celkem) override {
    // Halves go up here: 1 of 8 gives (100 + 4) / 8 = 13. A run with nothing to do counts as
    // finished, 100.
    const int pct = celkem > 0 ? int((hotovo * 100 + celkem / 2) / celkem) : 100;
    if (pct == posledni_) return;
    // A repaint costs more than many rows: the gauge moves at most every
    // 40 ms, and always to its end.
    if (pct < 100 && posledni_ >= 0 && hodiny_.elapsed() < 40) return;
    posledni_ = pct;
    hodiny_.restart();
    okno_.step(double(pct));
  }

 private:
  TProSesWin okno_;
  // Nothing drawn yet: -1 lets the first step past the 40 ms test, and that step starts hodiny_
  // before its time is ever read.
  int posledni_ = -1;
  QElapsedTimer hodiny_;
};
}  // namespace

void OknaOhlasovna::zprava(Zpravy::Druh druh, const QString& text) { ukazZpravu(druh, text); }

bool OknaOhlasovna::otazka(const QString& text) {
  return ui::Messages::askDefault(text, ui::Messages::Yes | ui::Messages::No, ui::Messages::No) ==
         ui::Messages::Yes;
}

std::unique_ptr<prubeh::Ukazatel> OknaOhlasovna::prubeh(const QString& text) {
  return std::make_unique<OknoPrubehuBehu>(text);
}

// The shared_ptr<void> still destroys a WaitCursor, so the hourglass ends when the last copy is
// released.
std::shared_ptr<void> OknaOhlasovna::cekani() { return std::make_shared<ui::WaitCursor>(); }

prubeh::Tovarna OknoRekonstrukce() {
  return [](const QString& titulek, const QString& popis, const QString& text) {
    return std::make_unique<OknoPrubehu>(titulek, popis, text);
  };
}
