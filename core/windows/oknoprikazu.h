#pragma once
// A command of the main window that opens its window: placed from the main
// window as every such window is, and shown modally.

#include "platform/ui/modal.h"

class QWidget;

template <class Okno>
void UkazOknoPrikazu(QWidget* hlavni) {
  Okno okno(hlavni);
  if (hlavni) okno.placeAt(hlavni, 50, 20);
  ui::Modal::run(okno);
}
