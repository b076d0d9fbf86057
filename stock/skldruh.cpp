/*
 * Holds the constant table that sets the four kinds of stock document apart, and the rules that
 * read it. A caller gets its row from DruhSklDokladu and passes it on by reference; the row then
 * leads to the live header table, checks typed quantities and, through the inline methods of the
 * header, gives the sign of a stock change. SklChranene stands apart: it turns an exception into a
 * message and a false result.
 */
#include "stock/skldruh.h"

#include <exception>

#include "catalogs/odb_kod.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace {

// The values are matched to the fields of TDruhSklDokladu by position, so a new field needs a
// value at the same place in each row. The sign drives the stock arithmetic: a return line
// corrected from 5 to 8 pieces posts -1 * (8 - 5) = -3.
const TDruhSklDokladu kDruhy[] = {
    {SklDruh::Dodavka, 3, "Přehled příjmů od dodavatelů ",
     "Doklad příjemky od dodavate - příjem do majetku firmy", "Příjem editace",
     "Počet přijatých kusů", "Příjemka číslo", "PPD", "HLA_ODB", "HLA_DDO", "CIS_PPD", pohyby::OpeDodavka.toLatin1(), +1,
     "030", "031", "008", 2, 3, 30, 40,
     {{"Hledej dle čísla příjemky ( dodávky )", "DO1", false, false},
      {"Hledej název dodavatele", "NAC", true, false},
      {"Hledej dle čísla výdejky dodavatele ", "DO2", true, false}},
     true, false, 0, false, false, false},
    {SklDruh::Vratka, 4, "Přehled vratek dodavatelům", "Doklad vratky dodavateli",
     "Vratka - položka editace", "Počet vrácených kusů", "Příjemka číslo", "VRP", "HLA_ODB",
     "HLA_DDO", "CIS_VRP", pohyby::OpeVratkaDodavateli.toLatin1(), -1, "032", "033", nullptr, 13, 0, 30, 40,
     {{"Hledej dle čísla vratky ", "DO1", false, false},
      {"Hledej název dodavatele", "NAC", false, false},
      {"Hledej dle čísla výdejky dodavatele ", "DO2", false, false}},
     false, true, 0, true, false, false},
    {SklDruh::Vydejka, 2, "Přehled výdejek na jiný sklad - odtížení skladu",
     "Doklad výdeje na jinou pobočku", "Položka editace", "Počet vydaných kusů", "Výdejka číslo",
     "VPU", "HLA_ORG", "HLA_DVY", "CIS_VPU", pohyby::OpeVydej.toLatin1(), -1, "034", "035", nullptr, 1, 5, 35, 40,
     {{"Hledej dle čísla výdejky", "DO1", false, false},
      {"Hledej název cílové pobočky", "NAC", false, true},
      {"Hledej dle čísla cílové pobočky", "ORG", false, false}},
     false, false, 6, true, true, true},
    {SklDruh::Prijemka, 1, "Přehled příjemek z jiného skladu", "Doklad příjemky z jiné pobočky",
     "Položka editace", "Počet přijatých kusů", "Příjemka číslo", "PPU", "HLA_ORG", "HLA_DVY",
     "CIS_PPU", pohyby::OpePrijem.toLatin1(), +1, "036", "037", nullptr, 14, 4, 35, 40,
     {{"Hledej dle čísla příjemky", "DO1", false, false},
      {"Hledej dle čísla výdejky", "DO2", false, false},
      {"Hledej dle názvu výdejce", "NAC", false, true}},
     false, false, 6, true, true, true},
};

}  // namespace

// The row is found by its druh, not by its position. The reference stays valid while the program
// runs, which TSklDoklad relies on by keeping it as a member.
const TDruhSklDokladu& DruhSklDokladu(SklDruh druh) {
  for (const TDruhSklDokladu& d : kDruhy)
    if (d.druh == druh) return d;
  return kDruhy[0];
}

// DataPujc must already exist, as it is dereferenced unchecked; the table is its own, not a copy,
// so moving the current row is seen by its other users.
db::Table& TDruhSklDokladu::hlavicka() const {
  switch (druh) {
    case SklDruh::Dodavka: return DataPujc->ffDodavkyPujc;
    case SklDruh::Vratka: return DataPujc->ffVratkyPujc;
    case SklDruh::Vydejka: return DataPujc->ffVydejkyPujc;
    case SklDruh::Prijemka: break;
  }
  return DataPujc->ffPrijemkyPujc;
}

// kusy must not be null and is written only on success; proc may be null.
bool TDruhSklDokladu::prijmiKusy(const QString& text, int* kusy, QString* proc) const {
  const QString t = text.trimmed();
  // A minus sign counts too: with a limit of 6, "-12345" passes and "-123456" is refused.
  if (maxZnaku > 0 && t.size() > maxZnaku) {
    if (proc) *proc = QString::fromUtf8("Počet kusů smí mít nejvýše %1 znaků").arg(maxZnaku);
    return false;
  }
  double x = 0;
  const text::NumberRule pravidlo = text::NumberRule::pieces();
  // Where negatives are allowed, the range becomes symmetric, from -max to max.
  if (!text::Cislo::cti(t, zaporneKusy ? pravidlo.withMin(-pravidlo.max) : pravidlo, &x, proc)) return false;
  *kusy = int(x);
  return true;
}

bool TDruhSklDokladu::smiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava) {
  return datum.isValid() && datum == text::Clock::today() ? pravoNovy : pravoOprava;
}

bool SklChranene(const std::function<void()>& fn) {
  QString duvod;
  try {
    fn();
    return true;
  } catch (const db::Error& e) {
    duvod = e.message();
  } catch (const std::exception& e) {
    duvod = QString::fromLocal8Bit(e.what());
  } catch (...) {
  }
  // Reached only after a failure; an exception of an unknown type leaves the reason empty.
  ui::Messages::show(ChybaZapisu(QStringLiteral("Osetreni vyjimky"), duvod));
  return false;
}
