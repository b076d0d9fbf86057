// Customers, sites, suppliers, branches, discounts, salesmen and the code
// lists.

#include <QVariant>

#include "core/tables.h"
#include "platform/db/dataset.h"

using db::cz;
using db::FieldType;
using db::TableBuilder;
using db::TableDef;

namespace {

// Builds the schema definitions for customers, their sites, suppliers, branches, discounts,
// salesmen and the small code lists, and returns them as one vector. Each table function is a
// single TableBuilder chain, except the price lists, which also attach a callback to derive a
// caption. Customers, sites, suppliers and salesmen are kept per firm, while the code lists are
// shared. The tables are tied together by short text codes, so a code's width here has to agree
// with the fields that hold it, including those of the item tables.
const char* const M = TableFormat::Money;

// Customers.
TableDef Odberatele() {
  // EXT_KOD is 7 characters wide and is repeated at that width in POS_HLA, SLS_ODB and SLK_ODB, so
  // it cannot be widened alone. Where a field has a format but no caption, as in EXT_UVM, the
  // empty braces hold the caption's place; without them M would be taken as the caption.
  return TableBuilder("EXT")
      .perFirm("Ext")
      .text("EXT_KOD", 7, "ID Odb.")
      .smallint("EXT_CIS", "Čis.")
      .text("EXT_POB", 4, "Pob.")
      .text("EXT_ICO", 8, "IČO")
      .text("EXT_ALI", 40, "Alias")
      .text("EXT_DIC", 15, "DIČ")
      .text("EXT_NAC", 40, "Název odběratele")
      .text("EXT_ULI", 40, "Ulice")
      .text("EXT_MES", 40, "Město")
      .text("EXT_PSC", 6, "PSČ")
      .text("EXT_UCE", 40, "Účet")
      .text("EXT_BAN", 40, "Banka")
      .text("EXT_TEL", 40, "Telefon")
      .text("EXT_FAX", 40, "Fax")
      .text("EXT_EML", 40, "E Mail")
      .text("EXT_MOB", 40, "Mob.telef.")
      .text("EXT_WWW", 40, "stránka www")
      .date("EXT_POR", "Pořízeno")
      .date("EXT_AKT", "Aktualizace")
      .text("EXT_VLA", 2, "Ref.")
      .text("EXT_POZ", 255, "Poznámka")
      .text("EXT_TYP", 3, "Typ")
      .flt("EXT_SPL", "Splatnost")
      .text("EXT_CEN", 1, "Ceník")
      .text("EXT_TY1", 3)
      .text("EXT_TY2", 3)
      .text("EXT_FUH", 1)
      .text("EXT_FDO", 1)
      .text("EXT_OLD", 1)
      .text("EXT_KO1", 30)
      .text("EXT_KO2", 30)
      .flt("EXT_UVM", {}, M)
      .flt("EXT_DLU", {}, M)
      .flt("EXT_SLE")
      .text("EXT_KAL", 1, "Typ.Kal.")
      .text("EXT_STR", 4)
      .text("EXT_CEP", 1, "Ceník pron.")
      .index("KOD", {"EXT_KOD"}, true)
      .index("NAC", {cz("EXT_NAC")})
      .index("ICO", {"EXT_ICO"})
      .index("ALI", {cz("EXT_ALI")});
}

// Customer sites.
TableDef OdbPob() {
  // A site is identified by customer code and site code together; POS_KOD alone repeats between
  // customers. With the customer first in the key, all sites of one customer lie next to each
  // other. The site has its own credit limit, due days, price list, discount, payment and
  // transport form beside the customer's, so code reading such terms has to choose deliberately
  // between the POS_ and EXT_ field.
  return TableBuilder("EXP")
      .perFirm("Exp")
      .text("POS_HLA", 7, "ID Odb.")
      .text("POS_KOD", 3, "ID Pob.")
      .text("POS_FIR", 30, "Název distr. místa")
      .text("POS_ULI", 30, "Ulice")
      .text("POS_MES", 30, "Město")
      .text("POS_PSC", 6, "PSČ")
      .text("POS_KO1", 30, "Kontaktní osoba")
      .text("POS_TE1", 30, "Telefon")
      .text("POS_FA1", 30, "Fax")
      .text("POS_EM1", 40, "E Mail")
      .text("POS_REF", 2, "Ref.")
      .date("POS_POC", "Zadano")
      .date("POS_ZME", "Posl. změna")
      .flt("POS_UVM", "Úvěr rámec", M)
      .flt("POS_SPL", "Spl.fak.")
      .text("POS_CEN", 1, "Cen.")
      .text("POS_TY1", 3, "Skup.")
      .text("POS_TY2", 3, "Skup.")
      .text("POS_FUH", 1, "For.Úhr.")
      .text("POS_FDO", 1, "For.Dop.")
      .text("POS_OLD", 1, "Skryto")
      .text("POS_POB", 4, "Pobočka")
      .flt("POS_DLU", {}, M)
      .text("POS_STR", 4)
      .text("POS_CEP", 1, "Ceník pron.")
      .text("POS_ZAK", 15, "Zakázka")
      .text("POS_PO1", 15, "Účet pronájmu")
      .text("POS_SML", 15, "Smlouva")
      .flt("POS_SLE", "Sleva")
      .index("KOD", {"POS_HLA", "POS_KOD"}, true);
}

// Default values for new customers (one row).
TableDef Maska() {
  // The fields carry the same EXT_ names as in Odberatele, so defaults can be matched to a new
  // customer by name. The types are not all equal: EXT_SPL is a smallint here and a float there. A
  // default added here needs a field of the same name in the customer table. No index is declared
  // because there is just one row.
  return TableBuilder("MAS")
      .shared("Mas0000")
      .text("EXT_TY1", 3)
      .text("EXT_TY2", 3)
      .smallint("EXT_SPL")
      .text("EXT_CEN", 1)
      .flt("EXT_SLE")
      .text("EXT_FUH", 1)
      .text("EXT_FDO", 1)
      .text("EXT_OLD", 1)
      .flt("EXT_UVM", {}, M)
      .text("EXT_CEP", 1);
}

// Suppliers.
TableDef Dodavatele() {
  // DOD_STA is the supplier's country as text, whereas fields ending in _STA in the stock tables
  // are quantities. The code DOD_KOD is 6 wide, not 7 like a customer code, so the two are not
  // interchangeable.
  return TableBuilder("DOD")
      .perFirm("Dod")
      .text("DOD_KOD", 6, "Uni.kód")
      .text("DOD_ICO", 8, "IČO")
      .text("DOD_DIC", 15, "DIČ")
      .text("DOD_JED", 4, "Prod.")
      .text("DOD_FIR", 30, "Název firmy")
      .text("DOD_NAC", 30, "Název oddělení")
      .text("DOD_ULI", 30, "Ulice")
      .text("DOD_MES", 30, "Město")
      .text("DOD_PSC", 6, "Psč")
      .text("DOD_STA", 30, "Stát")
      .text("DOD_TEL", 30, "Telefon")
      .text("DOD_FAX", 30, "Fax")
      .text("DOD_EML", 30, "E Mail")
      .text("DOD_JME", 30, "Kontaktní jméno")
      .text("DOD_MOB", 30, "Mobilní telefon")
      .text("DOD_SKU", 3, "Skup.")
      .index("KOD", {"DOD_KOD"}, true)
      // The supplier's name is the firm name; the second line is a department.
      .index("NAC", {cz("DOD_FIR")})
      .index("ICO", {"DOD_ICO"});
}

// Branches and internal units; a branch code also names that branch's data.
TableDef Prodejny() {
  // ORG_KOD is 4 characters wide, the same as the branch fields EXT_POB and POS_POB of customers
  // and sites and PRH_POB of repricing documents. ORG_LOK is the only field without a caption
  // besides the mail and DNS ones.
  return TableBuilder("ORG")
      .shared("Org0000")
      .text("ORG_KOD", 4, "Kód ")
      .text("ORG_NAC", 30, "Název prodejny")
      .text("ORG_ULI", 30, "Ulice")
      .text("ORG_MES", 30, "Město")
      .text("ORG_PSC", 6, "Psč")
      .text("ORG_CEN", 1, "Cen.")
      .flt("ORG_SLE", "Skonto")
      .text("ORG_EML", 30)
      .text("ORG_DNS", 15)
      .text("ORG_ALI", 20, "Alias jména")
      .boolean("ORG_LOK")
      .index("KOD", {"ORG_KOD"}, true);
}

// Discounts per customer site and item group; site "000" for every site.
TableDef SlevaSkupina() {
  // The site comes before the group in the key, so the rows for one site and the rows for "000"
  // form separate ranges. Finding what applies to site "002" takes two searches, one with "002"
  // and one with "000". The start date SLS_ODD is not in the key, so rows that differ only in date
  // come in no promised order and the date has to be checked on the row itself.
  return TableBuilder("SLS")
      .shared("SLS0000")
      .text("SLS_ODB", 7, "Odběratel")
      .text("SLS_SKU", 3, "Skup.")
      .text("SLS_CEN", 1, "Ceník")
      .text("SLS_NAC", 30, "Název skupiny")
      .flt("SLS_SLE", "Sleva %")
      .date("SLS_ODD", "Platno od")
      .text("SLS_ODP", 3, "Pob.")
      .index("KOD", {"SLS_ODB", "SLS_ODP", "SLS_SKU", "SLS_CEN"});
}

// Discounts per customer site and item card; site "000" for every site.
TableDef SlevaKarta() {
  // Built like SlevaSkupina with the card in place of the group, so the same two searches by site
  // and the same check of SLK_ODD apply. SLK_KAV has the 6 characters of SOR_KAV. SLK_NAC is a
  // stored copy of the item name, not a lookup.
  return TableBuilder("SLK")
      .shared("SLK0000")
      .text("SLK_ODB", 7, "Odběratel")
      .text("SLK_KAV", 6, "Karta")
      .text("SLK_NAC", 30, "Název položky")
      .flt("SLK_SLE", "Sleva %")
      .text("SLK_CEN", 1, "Ceník")
      .date("SLK_ODD", "Platno od.")
      .text("SLK_ODP", 3, "Pob.")
      .index("KOD", {"SLK_ODB", "SLK_ODP", "SLK_KAV", "SLK_CEN"});
}

// Customer types.
TableDef TypOdberatele() {
  // The type code sits in ESK_SKU, although the same suffix means an item group in SLS_SKU and
  // SSK_SKU. The index follows the code, so a list in ESK_POR order has to be sorted separately.
  return TableBuilder("ESK")
      .shared("Esk0000")
      .text("ESK_SKU", 3, "Typ")
      .text("ESK_NAC", 30, "Popis typu")
      .smallint("ESK_POR")
      .index("KOD", {"ESK_SKU"});
}

// Customer discount types (quantity discounts).
TableDef TypSlevOdb() {
  // Same shape as the customer types, but the code field is ESL_TYP, so code written for one list
  // does not fit the other by swapping the prefix.
  return TableBuilder("ESL")
      .shared("ESL0000")
      .text("ESL_TYP", 3, "Typ")
      .text("ESL_NAC", 30, "Popis typu")
      .smallint("ESL_POR")
      .index("KOD", {"ESL_TYP"});
}

// Salesmen.
TableDef Obchodnici() {
  // DelProv finds the salesman's name through the index "KOD" and the field OBC_NAC, so neither
  // can be renamed without changing that lookup.
  return TableBuilder("OBC")
      .perFirm("OBC")
      .text("OBC_KOD", 3, "Kód")
      .text("OBC_NAC", 30, "Název obchodníka")
      .flt("OBC_LIM", "Lim.sl. %")
      .flt("OBC_KRA", "Koe.kr.pr.")
      .flt("OBC_SPL", "Lim.spl.")
      .index("KOD", {"OBC_KOD"});
}

// Salesmen's commission per invoice.
TableDef DelProv() {
  // The table has a fixed name and no index of its own. It stores the rate and the turnover but
  // not the commission amount: 2 % on 10000 gives 200, which the reader of the row has to work
  // out. DPR_OBN is fetched from OBC by the salesman code and is 25 wide, while the source field
  // OBC_NAC is 30.
  return TableBuilder("DPR")
      .fixed("DPR0001")
      .text("DPR_FAK", 10, "Faktura")
      .text("DPR_OBC", 3, "Obch.")
      .flt("DPR_PRO", "Prov.%")
      .flt("DPR_OBR", "Obrat", M)
      .lookup("DPR_OBN", FieldType::Text, 25, "Jméno obch.", {"DPR_OBC"}, "OBC", "KOD",
              "OBC_NAC");
}

// Item groups.
TableDef SortiSkup() {
  // SSK_SKU has the width of SOR_SKU on the item card and SLS_SKU in the group discounts. Besides
  // naming the group, a row carries its commission rate and a money amount, so editing it can
  // affect more than a displayed name.
  return TableBuilder("SSK")
      .shared("SSK0000")
      .text("SSK_SKU", 3, "Skup.")
      .text("SSK_NAC", 30, "Název skupiny")
      .smallint("SSK_POR")
      .flt("SSK_PRO", "Provize  %")
      .flt("SSK_CMN", "Cena man.", M)
      .index("KOD", {"SSK_SKU"});
}

// Item kinds.
TableDef SortiDruh() {
  // SDR_SKU holds the kind and is as wide as SOR_DRU, not to be confused with the item group in
  // SOR_SKU.
  return TableBuilder("SDR")
      .shared("SDR0000")
      .text("SDR_SKU", 3, "Druh")
      .text("SDR_NAC", 30, "Název druhu")
      .smallint("SDR_POR", "Řaz.")
      .index("KOD", {"SDR_SKU"});
}

// Item subgroups.
TableDef SortiPodSkp() {
  // SPK_SKU is as wide as SOR_PSK. Nothing here links a subgroup to a group, so the list itself
  // does not limit which pairs a card may have.
  return TableBuilder("SPK")
      .shared("SPK0000")
      .text("SPK_SKU", 3, "Pod.Skp.")
      .text("SPK_NAC", 30, "Název  podskupiny")
      .smallint("SPK_POR", "Řaz.")
      .index("KOD", {"SPK_SKU"});
}

// Manufacturers.
TableDef SortiVyrobce() {
  // The code is in SVR_CIS, 3 characters like SOR_VYR; SOR_KVY on the card is a separate
  // 10-character field.
  return TableBuilder("SVR")
      .shared("Svr0000")
      .text("SVR_CIS", 3, "Kód")
      .text("SVR_NAC", 30, "Název výrobce")
      .smallint("SVR_POR", "Poř.")
      .index("KOD", {"SVR_CIS"});
}

// Units of measure.
TableDef MjeJed() {
  // MJE_TYP is 2 characters wide, as are both unit fields of the item card, SOR_MJE and SOR_MJ2.
  return TableBuilder("MJE")
      .shared("Mje0000")
      .text("MJE_TYP", 2, "Zrk.")
      .text("MJE_NAC", 25, "Název měrné jednotky")
      .index("KOD", {"MJE_TYP"});
}

// Price lists "A" to "E" and whether their prices include VAT.
TableDef Ceniky() {
  // The calculated field is named typCeniku without the CEN_ prefix, so a search by prefix misses
  // it. The builder is a named local because the callback is attached only after a first build.
  TableBuilder b("CEN");
  b.shared("CEN0000")
      .text("CEN_KOD", 1, "Cen.")
      .text("CEN_NAC", 25, "Název ceníku")
      .boolean("CEN_DPH", "Je DPH")
      .smallint("CEN_REF", "Ref.")
      .boolean("CEN_FAK", "Pro fakturaci")
      .boolean("CEN_UCE", "Pro uctenky")
      .boolean("CEN_NAJ", "Pro Pronajem")
      .calculated("typCeniku", FieldType::Text, "Typ ceníku")
      .index("KOD", {"CEN_KOD"});
  // Built once to find the positions of the flag and the caption; this copy is not returned.
  const TableDef d = b.build();
  const int dph = d.fieldIndex("CEN_DPH"), typ = d.fieldIndex("typCeniku");
  // The caption is derived from CEN_DPH and never stored, so the two cannot disagree. A null flag
  // reads as false through QVariant::toBool and gives "Ceny bez DPH".
  b.calc([=](db::Dataset& ds) {
    ds.setValue(typ, ds.value(dph).toBool() ? QStringLiteral("Ceny s DPH")
                                            : QStringLiteral("Ceny bez DPH"));
  });
  // The second build carries the callback.
  return b.build();
}

// Payment forms.
TableDef FormaUhrady() {
  // FUH_FUH is the one-character code held in EXT_FUH and POS_FUH. FUH_UCT and FUH_FAK are
  // one-character texts while FUH_UVK is a real boolean, so they cannot be tested the same way.
  return TableBuilder("FUH")
      .shared("Fuh0000")
      .text("FUH_FUH", 1, "Kod")
      .text("FUH_NAC", 30, "Název položky")
      .text("FUH_UCT", 1, "Z.Uct.")
      .text("FUH_FAK", 1, "Zobr.Fakt")
      .boolean("FUH_UVK", "Kontrola UVR")
      .index("KOD", {"FUH_FUH"});
}

// Transport forms.
TableDef FormaDopravy() {
  // FDO_FDO has the single character of EXT_FDO and POS_FDO, which limits the list to
  // one-character codes.
  return TableBuilder("FDO")
      .shared("FDO0000")
      .text("FDO_FDO", 1, "Kod")
      .text("FDO_NAC", 30, "Název položky")
      .index("KOD", {"FDO_FDO"});
}

// Issue and receipt types ("0" issues, "1" receipts).
TableDef TypVydeje() {
  // Issues and receipts share one list and TYP_SEL is not in the index, so reading by "KOD" mixes
  // both kinds and the caller has to filter on TYP_SEL.
  return TableBuilder("TYP")
      .shared("Typ0000")
      .text("TYP_TYP", 3, "Typ")
      .text("TYP_NAC", 25, "Popis výdeje")
      .text("TYP_SEL", 1)
      .index("KOD", {"TYP_TYP"});
}

// Cash-book operation types.
TableDef FinOperace() {
  // FIN_KOE is a smallint, so it can hold 1 or -1 but not a fraction such as 0.5. The three fields
  // after it are one-character texts, not booleans.
  return TableBuilder("FIN")
      .shared("Fin0000")
      .text("FIN_TYP", 3, "Typ")
      .text("FIN_NAC", 25, "Popis fin. operace")
      .smallint("FIN_KOE", "Koef.")
      .text("FIN_HOT", 1)
      .text("FIN_SPL", 1)
      .text("FIN_KRE", 1)
      .index("KOD", {"FIN_TYP"});
}

// Invoice discount types.
TableDef TypySlevFaktura() {
  // FTS_NFG and FTS_ROZ have the same caption, but the first is a text of 30 characters and the
  // second a boolean, so a grid column has to be told apart by field name. FTS_DPH is likewise a
  // flag, while the VAT rate itself is in FTS_SAZ.
  return TableBuilder("FTS")
      .shared("FTS0000")
      .text("FTS_KOD", 3, "Kod")
      .text("FTS_OPE", 3, "Ope.")
      .text("FTS_AKO", 30, "Pro operace")
      .text("FTS_NFG", 30, "Sl.ne.pro sk.")
      .text("FTS_NAC", 30, "Popis")
      .flt("FTS_PRO", "%")
      .text("FTS_TEX", 40, "Text na dokl")
      .boolean("FTS_DPH", "DPH %")
      .flt("FTS_SAZ", "Saz.DPH")
      .boolean("FTS_ROZ", "Sl.ne.pro sk.")
      .index("KOD", {"FTS_KOD"});
}

// Payment types.
TableDef TypPlatby() {
  // A plain code and description; only the code is indexed, so a list by description needs its own
  // sort.
  return TableBuilder("BPT")
      .shared("Bpt0000")
      .text("BPT_KOD", 3, "Kód")
      .text("BPT_NAC", 30, "Popis")
      .index("KOD", {"BPT_KOD"});
}

}  // namespace

// Like CoreItemTables, the only way out of the unnamed namespace, so a table missing from this
// list is never defined for the callers. The order differs from the order of the functions above,
// so look a table up by its code, not by its place in the vector.
std::vector<db::TableDef> CorePartnerTables() {
  return {Odberatele(),      OdbPob(),       Dodavatele(),  Maska(),       Prodejny(),
          SlevaSkupina(),    SlevaKarta(),   TypOdberatele(), TypSlevOdb(), Obchodnici(),
          DelProv(),         SortiSkup(),    SortiDruh(),   SortiPodSkp(), SortiVyrobce(),
          MjeJed(),          Ceniky(),       FormaUhrady(), FormaDopravy(), TypVydeje(),
          FinOperace(),      TypySlevFaktura(), TypPlatby()};
}
