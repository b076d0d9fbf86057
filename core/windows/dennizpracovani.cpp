#include "core/windows/dennizpracovani.h"

#include <QApplication>
#include <QTimer>

#include "platform/desktop/desktop.h"
#include "platform/ui/messages.h"

void TDenniZpracovani::setStornoBlokace(StornoFn fn) { denni::setStornoBlokace(std::move(fn)); }
bool TDenniZpracovani::maStornoBlokace() { return denni::maStornoBlokace(); }

TDenniZpracovani::TDenniZpracovani(TData& data, QObject* parent)
    : QObject(parent), data_(data) {}

TDenniZpracovani::~TDenniZpracovani() = default;

void TDenniZpracovani::Spustit() {
  if (naplanovano_) return;
  naplanovano_ = true;
  QTimer::singleShot(0, this, [this] {
    naplanovano_ = false;
    Provest();
  });
}

TDenniZpracovani::Vysledek TDenniZpracovani::Provest() {
  if (bezi_) return Vysledek::Odlozeno;  // a cancellation's message box pumps events
  bezi_ = true;
  QStringList zrusene, hlaseni;
  // Work of the user that is in progress comes first.
  const Vysledek v = QApplication::activeModalWidget() ? Vysledek::Odlozeno
                                                       : denni::Beh(data_, zrusene, hlaseni);
  posledni_ = v;
  zrusene_ = zrusene;
  // One beep per cancelled reservation, once they are committed.
  for (int i = 0; i < zrusene.size(); ++i) desktop::beep();
  // Still running while the messages are shown: a box lets the main window
  // be activated again.
  for (const QString& text : hlaseni) ui::Messages::warning(text);
  bezi_ = false;
  emit dokonceno(v);
  return v;
}
