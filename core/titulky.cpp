/*
 * Gives fields their Czech list titles by name and rewrites the titles of VAT columns so that they
 * show the configured rate. A title is looked up by the upper-cased field name and then passes
 * through the VAT rule. Both functions are also handed to the db layer, one as its title lookup
 * and one as its label filter. The rule depends on one file-wide function pointer; until that is
 * set, titles come out as they are stored.
 */
#include "core/titulky.h"

#include <QHash>
#include <QRegularExpression>

#include "platform/db/schema.h"

namespace {

// Short list titles of the fields that carry no display label. Field names
// are the same in every table that has the field (the document headers
// share HLA_), so one name has one title.
const QHash<QString, QString>& titulky() {
  // The table is built once, at the first call, and lives to the end of the run, so the returned
  // reference stays valid. Keys must be entered in upper case, because TitulekPole upper-cases the
  // name before it looks it up.
  static const QHash<QString, QString> t = [] {
    const char* const dvojice[][2] = {
        // rows of the journals and lines
        {"ZAP_RAD", "Řádek"}, {"DEN_RAD", "Řádek"}, {"BLO_RAD", "Řádek"},
        // item cards
        {"SOR_ALI", "Alias"}, {"SOR_OTV", "Otevřeno"}, {"SOR_VOL", "Volné"},
        {"SOR_VYR", "Výrobce"},
        // customers, the default row and sites
        {"EXT_KO1", "Kontakt"}, {"EXT_KO2", "Kontakt 2"}, {"EXT_OLD", "Starý"},
        {"EXT_SLE", "Sleva %"}, {"EXT_STR", "Středisko"}, {"EXT_TY1", "Typ odb."},
        {"EXT_TY2", "Typ slev"}, {"EXT_FUH", "Úhrada"}, {"EXT_FDO", "Doprava"},
        {"EXT_UVM", "Úvěr. limit"}, {"EXT_DLU", "Dluh"}, {"EXT_CEN", "Ceník"},
        {"EXT_CEP", "Ceník pron."}, {"EXT_SPL", "Splatnost"},
        {"POS_DLU", "Dluh"}, {"POS_STR", "Středisko"},
        // code lists
        {"ESK_POR", "Pořadí"}, {"ESL_POR", "Pořadí"}, {"SSK_POR", "Pořadí"},
        {"TYP_SEL", "Výběr"}, {"ORG_DNS", "Adresa sítě"}, {"ORG_EML", "E-mail"},
        {"ORG_LOK", "Místní"},
        // rights, texts, notes, payments
        {"URS_KOD", "Kód"}, {"URS_URT", "Právo"}, {"URS_URS", "Povoleno"},
        {"MSG_CIS", "Číslo"}, {"MSG_FNT", "Písmo"}, {"MSG_TXT", "Text"},
        {"POZ_DOK", "Doklad"}, {"POZ_TEX", "Text"}, {"FUS_NAC", "Forma úhrady"},
        {"FIN_HOT", "Hotově"}, {"FIN_KRE", "Kredit"}, {"FIN_SPL", "Splátky"},
        // document headers and lines
        {"HLA_DO2", "Objednávka"}, {"HLA_DO3", "Proforma"}, {"HLA_DO4", "Zakázka"},
        {"HLA_ODD", "Od data"}, {"HLA_DOD", "Do data"}, {"HLA_HAL", "Haléř. vyr."},
        {"HLA_ORG", "Pobočka"}, {"HLA_PCA", "Celk.bez slev"}, {"HLA_D05", "Daň 5%"},
        {"HLA_D22", "Daň 22%"}, {"IPO_NAC", "Název"}, {"NAP_SKL", "Sklad"},
        {"DOK_PRV", "Příznak"},
        {"PRH_DO1", "Doklad"}, {"PRH_EDT", "Oprava"}, {"PRH_KDY", "Čas"},
        {"PRH_PRN", "Tisk"}, {"PRH_REF", "Ref."},
        // the loan history
        {"HIS_DAT", "Datum"}, {"HIS_KAV", "Karta"}, {"HIS_DOK", "Doklad"},
        {"HIS_OPE", "Pohyb"}, {"HIS_KUS", "Kusy"}, {"HIS_ODB", "Odběratel"},
        {"HIS_POB", "Pobočka"}, {"HIS_NAC", "Název"}, {"HIS_CEN", "Ceník"},
        {"HIS_SSK", "Skupina"}, {"HIS_HMO", "Hmotnost"}, {"HIS_CMN", "Cena manip."},
        // number series
        {"CIS_PUJ", "Zápůjčky"}, {"CIS_VRA", "Vratky zápůjček"}, {"CIS_PBL", "Rezervace"},
        {"CIS_PPD", "Příjem od dod."}, {"CIS_PPU", "Příjemky mezisklad."},
        {"CIS_VPU", "Výdejky mezisklad."}, {"CIS_VRP", "Vratky dodavateli"},
        {"CIS_DOB", "Dobropisy"}, {"CIS_FAK", "Faktury"}, {"CIS_FIN", "Finance"},
        {"CIS_PRF", "Proformy"}, {"CIS_SML", "Smlouvy"}, {"CIS_VRD", "Vratky"},
        {"CIS_DEP", "Sklad"}, {"CIS_ZPD", "Zápůjčky den"}, {"CIS_DRH", "Druhy"},
        {"CIS_SKU", "Skupiny"}, {"CIS_PSK", "Podskupiny"}, {"CIS_VYR", "Výrobci"},
        {"CIS_ODT", "Typy odběr."}, {"CIS_USR", "Uživatelé"}, {"CIS_KAL", "Kalkulace"},
        // owner firm and the change log
        {"VLA_BAN", "Banka"}, {"VLA_JED", "Pobočka"}, {"VLA_KOS", "Konst. symbol"},
        {"VLA_KRA", "Zkratka"}, {"VLA_POC", "Počátek"}, {"VLA_PR1", "Tiskárna"},
        {"VLA_PR2", "Tiskárna 2"}, {"VLA_UCE", "Účet"}, {"VLA_UNA", "Účetní"},
        {"VLA_UUL", "Účetní ulice"}, {"VLA_UME", "Účetní město"}, {"VLA_UPS", "Účetní PSČ"},
        {"VLA_UMP", "Účetní tisk"}, {"VLA_VER", "Verze"}, {"VLA_ZAP", "Obch. rejstřík"},
        {"SYS_KOD", "Kód"}, {"SYS_TAB", "Tabulka"}, {"SYS_DAT", "Datum"},
        {"SYS_USR", "Uživatel"}, {"SYS_IDU", "Záznam"}, {"SYS_KLI", "Stanice"},
    };
    QHash<QString, QString> h;
    // The titles hold Czech letters and need the UTF-8 conversion; the field names are plain
    // ASCII. Should a name be listed twice, insert() keeps the later title.
    for (const auto& d : dvojice) h.insert(QString::fromLatin1(d[0]), QString::fromUtf8(d[1]));
    return h;
  }();
  return t;
}

// Null until NastavTitulkyPoli sets it, so TitulekSazby tests it before the call.
PopisSazbySkupiny popisSazby = nullptr;

}  // namespace

QString TitulekSazby(const QString& pole, const QString& titulek) {
  // The VAT columns of the documents: the base and the tax of a group.
  static const QRegularExpression sloupec(QStringLiteral("_[ZD](22|05|00)$"));
  // The \D before the digits keeps the whole number out of the captured beginning: "Daň 22%"
  // yields "Daň " with its space. Without it the greedy .* would swallow the first 2. A title made
  // of digits alone does not match.
  static const QRegularExpression sazbaTitulku(QStringLiteral("^(.*\\D)\\d+\\s*%?$"));
  const QRegularExpressionMatch s = sloupec.match(pole.toUpper());
  const QRegularExpressionMatch t = sazbaTitulku.match(titulek);
  // The field name picks the VAT group and the title only supplies the wording, so both must
  // match. An empty title fails the second pattern and is returned empty.
  if (!popisSazby || !s.hasMatch() || !t.hasMatch()) return titulek;
  const QString popis = popisSazby(t.captured(1), s.captured(1));
  // Only a null text keeps the old title; a text that is empty but not null would replace it.
  return popis.isNull() ? titulek : popis;
}

QString TitulekPole(const QString& pole) {
  // For "hla_d22" the table gives "Daň 22%", and the rate function is then asked with "Daň " and
  // "22". An unlisted field yields an empty title.
  return TitulekSazby(pole, titulky().value(pole.toUpper()));
}

void NastavTitulkyPoli(PopisSazbySkupiny popis) {
  // Set before the two functions are registered, so that a title asked for from then on already
  // finds the rates.
  popisSazby = popis;
  db::setTitleLookup(&TitulekPole);
  db::setLabelFilter(&TitulekSazby);
}
