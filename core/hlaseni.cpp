/*
 * Builds the Czech texts of refused postings, unknown codes and tables that will not open, and
 * opens tables so that a failure comes out as such a text. Reasons and codes are trimmed before
 * they are judged, and a blank one selects the shorter wording. Both public openers go through one
 * private routine and differ in how a failure leaves them: as false with the text, or as a thrown
 * db::Error. No state is kept between calls.
 */
#include "core/hlaseni.h"

#include "platform/db/table.h"
#include "platform/text/format.h"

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

QString NaStavbePouze(const QString& kav, double kusy) {
  // Both values go in with one arg call, so a marker inside the card code is not filled by the
  // count.
  return QString::fromUtf8("Stavba odběratele má z karty %1 zapůjčeno pouze %2 kusů !")
      .arg(kav.trimmed(), text::Format::floatToStr(kusy));
}

QString VolnychPouze(const QString& kav, double kusy) {
  return QString::fromUtf8("Volně na skladě je u karty %1 pouze %2 kusů !")
      .arg(kav.trimmed(), text::Format::floatToStr(kusy));
}

namespace {
// The text of a code that is not there: zadny for a blank code, else
// chybi with the code in place of %1.
QString neni(const QString& kod, const char* zadny, const char* chybi) {
  const QString k = kod.trimmed();
  return k.isEmpty() ? QString::fromUtf8(zadny) : QString::fromUtf8(chybi).arg(k);
}
}  // namespace

QString NeniKarta(const QString& kod) {
  return neni(kod, "Karta sortimentu není zadána !", "Karta sortimentu %1 neexistuje !");
}

QString NeniVarianta(const QString& kav, const QString& ind) {
  // The calls of arg fill the lowest marker still left. Variant 05 of card 000123: neni puts 05
  // for %1, then the card goes to %2. With a blank variant neni fills nothing, and the card takes
  // %1.
  return neni(ind, "Varianta karty %1 není zadána !", "Karta %2 nemá variantu %1 !")
      .arg(kav.trimmed());
}

QString NeniOdberatel(const QString& kod) {
  return neni(kod, "Odběratel není zadán !", "Odběratel %1 neexistuje !");
}

QString NeniStavba(const QString& odberatel, const QString& kod) {
  // A missing customer is reported first, since a site can only be named together with its
  // customer.
  if (odberatel.trimmed().isEmpty()) return NeniOdberatel(odberatel);
  return neni(kod, "Stavba odběratele %1 není zadána !", "Odběratel %2 nemá stavbu %1 !")
      .arg(odberatel.trimmed());
}

QString NeniDodavatel(const QString& kod) {
  return neni(kod, "Dodavatel není zadán !", "Dodavatel %1 neexistuje !");
}

namespace {

// Opens the table on the index; false with the store's reason.
bool otevri(db::Table& t, const QString& index, QString* duvod) {
  // A table already open is not opened again. Its index is set outside the try block, so an
  // unknown index reaches the caller as an exception and not as a reason.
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
    // The open may have succeeded and the index failed. Closing leaves the table as it was found;
    // left open, the next call would take the branch above.
    if (t.active()) t.close();
  }
  return false;
}

}  // namespace

bool Otevri(db::Table& t, const QString& index, QString* duvod) {
  QString proc;
  if (otevri(t, index, &proc)) return true;
  // A caller that needs only the result may pass a null duvod.
  if (duvod) *duvod = NelzeOtevrit(t.tableName(), proc);
  return false;
}

void Otevrena(db::Table& t, const QString& index) {
  QString duvod;
  if (!otevri(t, index, &duvod)) throw db::Error(NelzeOtevrit(t.tableName(), duvod));
}

}  // namespace hlaseni

QString ChybaZapisu(const QString& text, const QString& duvod) {
  // Trimming only decides whether there is a reason; the reason itself is appended as it came.
  return duvod.trimmed().isEmpty() ? text : text + QStringLiteral(": ") + duvod;
}

bool Upravuje(const db::Dataset& ds) {
  return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}
