#include "core/hlaseni.h"

#include "platform/db/table.h"
#include "platform/ui/messages.h"

namespace hlaseni {

QString NepotvrzenZapis() { return QString::fromUtf8("Nepotvrzen zápis do karty"); }

QString OdmitnutyZapis(const QString& text, const QString& duvod) {
  const QString d = duvod.trimmed();
  return d.isEmpty() ? text : text + QLatin1Char('\n') + d;
}

QString OdmitnutyZapis(const QString& duvod) { return OdmitnutyZapis(NepotvrzenZapis(), duvod); }

QString NelzeOtevrit(const QString& tabulka, const QString& duvod) {
  return QString::fromUtf8("Tabulku %1 nelze otevřít: %2").arg(tabulka, duvod.trimmed());
}

bool Otevri(db::Table& t, const QString& index) {
  const bool otevrena = t.active();
  if (otevrena) {
    if (!index.trimmed().isEmpty()) t.setIndex(index);
    return true;
  }
  QString duvod;
  try {
    if (t.open()) {
      if (!index.trimmed().isEmpty()) t.setIndex(index);
      return true;
    }
    duvod = t.lastError();
  } catch (const db::Error& e) {
    duvod = e.message();
    if (t.active()) t.close();
  }
  ui::Messages::error(NelzeOtevrit(t.tableName(), duvod));
  return false;
}

}  // namespace hlaseni
