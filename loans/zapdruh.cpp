/*
 * Keeps one constant description for each kind of document and maps it to the matching table of
 * DataPujc, with its opening and closing. Windows hold a reference to a description and reach
 * their header through it, so DataPujc must exist before these methods are called. The price list
 * functions at the end are separate: they look up a code and leave the result in the shared
 * Data->TypCenDph.
 */
#include "loans/zapdruh.h"

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace {

// The values are positional, so their order must follow the members of the struct, in all three
// descriptions.
const TDruhDokladuZap kZapujcka{1,
                                "Přehled dokladů o zápůjčce",
                                "Doklad o zápůjčce",
                                "Zápůjčka číslo",
                                "Skut. vydáno",
                                "CIS_PUJ",
                                "020",
                                "021",
                                "Doplňkové údaje zápůjčky",
                                "Není zadáno datum skutečného vydání !",
                                29,
                                true,
                                false};
const TDruhDokladuZap kVratka{2,
                              "Přehled dokladů  o vrácení zápůjček",
                              "Doklad o vrácení zápůjčky",
                              "Vratka číslo",
                              "Skut. vráceno",
                              "CIS_VRA",
                              "022",
                              "023",
                              "Doplňkové údaje vratky zápůjčky",
                              "Není zadáno datum skutečného vrácení !",
                              30,
                              true,
                              false};
// The texts for the actual date and the supplementary data are null here; code shared by the kinds
// must allow for that.
const TDruhDokladuZap kBlokace{3,
                               "Přehled rezervací v půjčovně",
                               "Doklad o rezervaci v půjčovně",
                               "Blokace číslo",
                               nullptr,
                               "CIS_PBL",
                               "044",
                               "045",
                               nullptr,
                               nullptr,
                               49,
                               false,
                               true};

}  // namespace

const TDruhDokladuZap& DruhZapujcky() { return kZapujcka; }
const TDruhDokladuZap& DruhVratky() { return kVratka; }
const TDruhDokladuZap& DruhBlokace() { return kBlokace; }

// Type 3 falls under default, here and in the two methods below; a new type needs its own case in
// all three, or it would work on the reservation table.
db::Table& TDruhDokladuZap::hlavicka() const {
  switch (typ) {
    case 1: return DataPujc->ffPujcky;
    case 2: return DataPujc->ffZapVratky;
    default: return DataPujc->ffPujcBloHlav;
  }
}

bool TDruhDokladuZap::otevri() const {
  switch (typ) {
    case 1: return DataPujc->OpenffPuj(0, QStringLiteral("DO1"));
    case 2: return DataPujc->OpenffZapVra(0, QStringLiteral("DO1"));
    default: return DataPujc->OpenffPujBloHlav(0, QStringLiteral("DO1"));
  }
}

void TDruhDokladuZap::zavri() const {
  switch (typ) {
    case 1: DataPujc->CloseffPuj(); break;
    case 2: DataPujc->CloseffZapVratky(); break;
    default: DataPujc->CloseffPujBloHlav(); break;
  }
}

// With today 5 March, a document of 5 March needs pravoNovy; one of 4 or 6 March, or without a
// valid date, needs pravoOprava.
bool TDruhDokladuZap::smiOpravit(const QDate& datum, bool pravoNovy, bool pravoOprava) const {
  return datum == text::Clock::today() ? pravoNovy : pravoOprava;
}

// A blank code shows the caller's text; every other failure, a table that did not open included,
// shows the not found message with the trimmed code.
bool NastavTypCenZap(const QString& kod, const QString& bezCeniku) {
  if (NastavTypCenZap(kod)) return true;
  const QString k = kod.trimmed();
  ui::Messages::warning(k.isEmpty() ? bezCeniku
                                    : QString::fromUtf8("Ceník „%1“ nebyl nalezen !").arg(k));
  return false;
}

// Only a code of exactly one character after trimming is looked up: " A " searches for "A", while
// "AB" fails before the table is opened. On failure TypCenDph keeps its previous value.
bool NastavTypCenZap(const QString& kod) {
  const QString k = kod.trimmed();
  if (k.size() != 1) return false;
  db::Table cen(Data->database(), QStringLiteral("CEN"));
  if (!hlaseni::Otevri(cen, QStringLiteral("KOD"))) return false;
  if (!cen.findKey({k})) return false;
  Data->TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
  return true;
}
