/*
 * Answers printer queries through two replaceable functions, falling back to the desktop platform
 * separately for each one that is empty.
 */
#include "reports/tiskarny.h"

#include "platform/desktop/desktop.h"

namespace tiskarny {
namespace {
// Returned by reference so that NastavZdroj can assign it; constructed on first call.
std::function<QStringList()>& seznamFn() {
  static std::function<QStringList()> f;
  return f;
}
std::function<QString()>& vychoziFn() {
  static std::function<QString()> f;
  return f;
}
}  // namespace

QStringList Seznam() { return seznamFn() ? seznamFn()() : desktop::printerNames(); }

QString Vychozi() { return vychoziFn() ? vychoziFn()() : desktop::defaultPrinterName(); }

int IndexVychozi() {
  const QString v = Vychozi();
  return v.isEmpty() ? -1 : int(Seznam().indexOf(v));
}

QString Jmeno(int index) {
  if (index == -1) return Vychozi();
  const QStringList s = Seznam();
  return index >= 0 && index < s.size() ? s.at(index) : QString();
}

int IndexVolby(int index) {
  // With three printers, 0 to 2 pass unchanged, while 3 or -1 gives the default's position.
  if (index >= 0 && index < Seznam().size()) return index;
  return IndexVychozi();
}

void NastavZdroj(std::function<QStringList()> seznam, std::function<QString()> vychozi) {
  seznamFn() = std::move(seznam);
  vychoziFn() = std::move(vychozi);
}

}  // namespace tiskarny
