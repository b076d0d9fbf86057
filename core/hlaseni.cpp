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
  const QString text = QString::fromUtf8("Tabulku %1 nelze otevřít").arg(tabulka);
  const QString d = duvod.trimmed();
  return d.isEmpty() ? text : text + QStringLiteral(": ") + d;
}

namespace {

// Opens the table on the index; false with the store's reason.
bool otevri(db::Table& t, const QString& index, QString* duvod) {
  if (t.active()) {
    if (!index.trimmed().isEmpty()) t.setIndex(index);
    return true;
  }
  try {
    if (t.open()) {
      if (!index.trimmed().isEmpty()) t.setIndex(index);
      return true;
    }
    *duvod = t.lastError();
  } catch (const db::Error& e) {
    *duvod = e.message();
    if (t.active()) t.close();
  }
  return false;
}

}  // namespace

bool Otevri(db::Table& t, const QString& index) {
  QString duvod;
  if (otevri(t, index, &duvod)) return true;
  ui::Messages::error(NelzeOtevrit(t.tableName(), duvod));
  return false;
}

void Otevrena(db::Table& t, const QString& index) {
  QString duvod;
  if (!otevri(t, index, &duvod)) throw db::Error(NelzeOtevrit(t.tableName(), duvod));
}

}  // namespace hlaseni
