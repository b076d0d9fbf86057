// Item cards, stock, the three journals, number series, repricing and
// stocktaking lines.

#include <QVariant>

#include "core/tables.h"
#include "platform/db/dataset.h"

using db::cz;
using db::desc;
using db::FieldType;
using db::TableBuilder;
using db::TableDef;

namespace {

// Builds the schema definitions for item cards, stock, journals, document counters, repricing and
// stocktaking, and hands them out as one vector. Each table function chains field and index
// declarations on a TableBuilder and returns the built definition; no row is read or written while
// that happens. The two stock journals pass their builder through shared helpers so that their
// common fields and indexes stay alike. Item cards and stocktaking lines also attach a callback
// that derives quantities from stored fields of the same row. Tables refer to one another only by
// text names of tables, indexes and fields, so a rename in one definition has to be followed in
// the others.
const char* const M = TableFormat::Money;
// Passed as the format after the caption; fields declared without M or Q, such as the VAT rate
// SOR_DAN, get no format from here.
const char* const Q = TableFormat::Quantity;

double num(db::Dataset& ds, int field) { return ds.value(field).toDouble(); }

// Item cards: prices, stock figures, classification.
TableDef Sortiment() {
  // The builder is a named local because it is used in two rounds: fields first, then the callback
  // that needs their positions. The index name "KAV" and the field SOR_NAC are also used by the
  // name lookups in PrecPol and InvePol, so renaming either here breaks those.
  TableBuilder b("SOR");
  b.perFirm("Sor")
      .text("SOR_KAV", 6, "Karta")
      .text("SOR_NAC", 30, "Název")
      .flt("SOR_PC1", "PC zákl", M)
      .flt("SOR_PC2", "PC d1", M)
      .flt("SOR_PC3", "PC D2", M)
      .flt("SOR_PC4", "PC D3", M)
      .flt("SOR_PC5", "PC MO", M)
      .flt("SOR_STA", "Zásoba", Q)
      .flt("SOR_DAN", "Sazba DPH")
      .boolean("SOR_SKL", "Skl.pol.")
      .boolean("SOR_OLD", "Vyřazeno")
      .text("SOR_SKU", 3, "Skupina")
      .flt("SOR_BLO", "Blokace", Q)
      .flt("SOR_REQ", "Objednano", Q)
      .text("SOR_VYR", 3)
      .text("SOR_MJE", 2, "Měr.jed.")
      .flt("SOR_HMO", "Hmotn.")
      .flt("SOR_OBJ", "Objednano", Q)
      .smallint("SOR_BAL", "Baleni")
      .text("SOR_DRU", 3, "Druh")
      .text("SOR_PSK", 3, "Podsk.")
      .text("SOR_EAN", 13, "EAN")
      .text("SOR_POZ", 30, "Poznámka")
      .flt("SOR_MAJ", "Majetek", Q)
      .flt("SOR_PUJ", "Půjčeno", Q)
      .boolean("SOR_KOM", "Komise")
      .flt("SOR_PLO", "Plocha v m2")
      .date("SOR_PPO", "Posl.pohyb")
      .flt("SOR_MIN", "Min.zas.", Q)
      .flt("SOR_SLE", "Max.sl.%")
      .text("SOR_KDO", 10, "Kód dodav.")
      .text("SOR_KVY", 10, "Kód vyrobce")
      .flt("SOR_OTV")
      .boolean("SOR_INP", "Dod. sor.")
      .boolean("SOR_OUT", "Odb. sort.")
      .boolean("SOR_UPV", "Vyr.sor.")
      .text("SOR_ALI", 15)
      .flt("SOR_PBL", "Rezervace", Q)
      .flt("SOR_MJK", "Měr.jed. koe.")
      .text("SOR_MJ2", 2, "Měr.jed.")
      .flt("SOR_PC6", "PC D6", M)
      .flt("SOR_PC7", "PC D7", M)
      .calculated("SOR_DIS", FieldType::Float, "Volne", Q)
      .calculated("SOR_VOL", FieldType::Float, {}, Q)
      .calculated("SOR_ST2", FieldType::Float, "Zás.* Mjk.", Q)
      .index("KAV", {"SOR_KAV"}, true)
      .index("NAC", {cz("SOR_NAC")})
      .index("PC1", {"SOR_PC1"});
  // This first build serves only to learn the field positions. Every field the callback uses has
  // to be declared before this line.
  const TableDef d = b.build();
  // Positions are looked up by name once, so reordering the field list above does no harm and the
  // callback does no name search per row. The callback copies these integers, which lets it go on
  // working after this function's locals are gone.
  const int sta = d.fieldIndex("SOR_STA"), blo = d.fieldIndex("SOR_BLO"),
            maj = d.fieldIndex("SOR_MAJ"), puj = d.fieldIndex("SOR_PUJ"),
            pbl = d.fieldIndex("SOR_PBL"), mjk = d.fieldIndex("SOR_MJK"),
            dis = d.fieldIndex("SOR_DIS"), vol = d.fieldIndex("SOR_VOL"),
            st2 = d.fieldIndex("SOR_ST2");
  // The free quantity is not clamped: over-reservation shows as a negative figure.
  b.calc([=](db::Dataset& ds) {
    // Stock minus blocked quantity: 10 in stock with 12 blocked gives -2.
    ds.setValue(dis, num(ds, sta) - num(ds, blo));
    // The same idea for the property stock, less what is lent out and what is reserved: 20 owned,
    // 5 lent and 18 reserved gives -3.
    ds.setValue(vol, num(ds, maj) - num(ds, puj) - num(ds, pbl));
    // Stock converted by the unit coefficient: 10 pieces at 0.5 give 5. An empty coefficient
    // counts as 0, not 1, so the result is then 0.
    ds.setValue(st2, num(ds, sta) * num(ds, mjk));
  });
  // Built again because d was made before the callback was attached.
  return b.build();
}

// Stock per card and variant: sale stock, rental-store stock, purchase price.
TableDef Sklad() {
  // Stock is kept per card and variant together, so the total of a card is the sum over its
  // variants. SkladPujc uses the same SKL_ field prefix for a different table; SKL_KAV, SKL_IND,
  // SKL_POC and SKL_STA exist in both, and a field name alone does not tell which one is meant.
  return TableBuilder("SKL")
      .perFirm("Skl")
      .text("SKL_KAV", 6, "Karta")
      .text("SKL_IND", 3, "Var.")
      .flt("SKL_SNC", "Nák.cena", M)
      .flt("SKL_POC", "Poč.roku", Q)
      .flt("SKL_STA", "Zásoba", Q)
      .text("SKL_MEN", 3, "Měna")
      .flt("SKL_KUR", "Kurz")
      .text("SKL_POZ", 30, "Poznámka")
      .flt("SKL_POP", "Poč. roku", Q)
      .flt("SKL_STP", "Účetní stav", Q)
      .index("KAV", {"SKL_KAV", "SKL_IND"}, true);
}

// Journal indexes shared by the stock journal and the rental-store journal.
// The row number keeps rows of one key in posting order; "STA" puts the row
// posted last first, so a key search on card and variant lands on it.
TableBuilder& journalIndexes(TableBuilder& b) {
  // "KAV" follows the movement date and uses the row number only within a day, while "STA" ignores
  // the date. If row 12 is entered late with a date before rows 7 and 9, "KAV" reads 12, 7, 9 but
  // "STA" still puts 12 first. The last row in date order is therefore not always the row posted
  // last.
  return b.index("DOK", {"DEN_DOK", "DEN_RAD"})
      .index("KAV", {"DEN_KAV", "DEN_IND", "DEN_DAT", "DEN_RAD"})
      .index("DAT", {"DEN_DAT", "DEN_RAD"})
      .index("STA", {"DEN_KAV", "DEN_IND", desc("DEN_RAD")});
}

// The movement's fields, declared alike in both journals after the row
// number, in their order.
TableBuilder& journalMovement(TableBuilder& b) {
  // A field added here appears in both journals and moves every field the callers declare after
  // it. The builder is returned by reference so that each caller can go on with its own fields in
  // the same chain.
  return b.date("DEN_DAT", "Datum")
      .text("DEN_DOK", 10, "Doklad")
      .text("DEN_KAV", 6, "Karta")
      .text("DEN_IND", 3, "Var.")
      .text("DEN_OPE", 3, "Ope.")
      .flt("DEN_KUS", "Kusy", Q)
      .flt("DEN_HPC", "Hod. PC", M)
      .flt("DEN_HNC", "Hod. NC", M)
      .flt("DEN_DAN", "DPH");
}

// Stock journal: one row per movement of the sale stock.
TableDef Denik() {
  // A named builder is needed because the helpers take a non-const reference, which cannot bind to
  // a temporary.
  TableBuilder b("DEN");
  // DEN_RAD must be declared by the caller, since journalMovement leaves it out while all four
  // shared indexes depend on it.
  b.perFirm("Den").autoinc("DEN_RAD", "ID Kod");
  // The chain changes b itself, so its result can be dropped here.
  journalMovement(b)
      .flt("DEN_ZAS", "Zásoba", Q)
      .text("DEN_REF", 2, "Ref.")
      .flt("DEN_POZ", "Pozn.")
      .text("DEN_PRN", 10, "Přen.dav.")
      .time("DEN_KDY", "Čas.");
  // The shared indexes name fields from both the line with DEN_RAD and journalMovement, so they
  // are added once all of those are declared.
  return journalIndexes(b).build();
}

// Rental-store journal: one row per movement of the property stock.
TableDef DenikPujc() {
  // The table code is DEP but the fields keep the DEN_ prefix, which is what lets journalIndexes
  // and journalMovement serve this journal too.
  TableBuilder b("DEP");
  b.perFirm("Dep").autoinc("DEN_RAD");
  // Fields with the same name need not match Denik: DEN_PRN is 1 character here and 10 there, so a
  // value taken from the stock journal may not fit. DEN_EXT and DEN_POS have the widths of the
  // customer and site codes in the loan tables.
  journalMovement(b)
      .flt("DEN_ZAS", "Zás. účetní", Q)
      .text("DEN_REF", 2, "Ref.")
      .flt("DEN_POZ", "Pozn.")
      .text("DEN_PRN", 1, "Přen.")
      .time("DEN_KDY", "Čas")
      .text("DEN_EXT", 7, "Odběr.")
      .text("DEN_POS", 3, "Pob.");
  return journalIndexes(b).build();
}

// Loan journal: one row per loan movement of a customer site and card.
TableDef ZapujDen() {
  // Each index ends in the row number, so rows with otherwise equal keys keep a fixed order. With
  // rows 3, 9 and 14 for one site and card, "KAV" reads them upwards and "STA" starts at 14. The
  // variant ZAP_IND is in no index, so the variants of a card run together in one sequence per
  // site.
  return TableBuilder("ZAP")
      .perFirm("ZAP")
      .autoinc("ZAP_RAD")
      .date("ZAP_DAT", "Datum")
      .text("ZAP_OPE", 3, "Op.")
      .text("ZAP_DOK", 10, "Doklad")
      .date("ZAP_SKU", "Skut.dat.")
      .text("ZAP_EXT", 7, "Zákazník")
      .text("ZAP_POS", 3, "Pob.")
      .text("ZAP_KAV", 6, "Karta")
      .flt("ZAP_KUS", "Pohyb", Q)
      .flt("ZAP_STA", "Půjčeno", Q)
      .text("ZAP_IND", 3, "Var.")
      .index("KAV", {"ZAP_EXT", "ZAP_POS", "ZAP_KAV", "ZAP_RAD"})
      .index("KAO", {"ZAP_KAV", "ZAP_EXT", "ZAP_POS", "ZAP_RAD"})
      .index("KAH", {"ZAP_KAV", "ZAP_DAT", "ZAP_RAD"})
      .index("DOK", {"ZAP_DOK", "ZAP_RAD"})
      .index("DAT", {"ZAP_DAT", "ZAP_RAD"})
      // The newest row of a rental account first.
      .index("STA", {"ZAP_EXT", "ZAP_POS", "ZAP_KAV", desc("ZAP_RAD")}, true);
}

// Rental accounts: quantity of a card held by a customer site.
TableDef SkladPujc() {
  // The key is customer, site and card; the variant is stored but does not separate accounts.
  // "PUJ" turns the key round to start from the card, which finds every site holding it. SKL_NAC
  // and SKL_FIR are stored texts, not lookups like PRP_NAC, so they do not follow a later change
  // of the name by themselves.
  return TableBuilder("SKP")
      .perFirm("Skp")
      .text("SKL_EXT", 7, "Odběr.")
      .text("SKL_POS", 3, "Pob.")
      .text("SKL_KAV", 6, "Karta")
      .text("SKL_NAC", 30, "Název")
      .flt("SKL_POC", "Poč.", Q)
      .flt("SKL_STA", "Stav.", Q)
      .text("SKL_FIR", 30, "Firma.")
      .text("SKL_IND", 3, "Var.")
      .index("KAV", {"SKL_EXT", "SKL_POS", "SKL_KAV"}, true)
      .index("PUJ", {"SKL_KAV", "SKL_EXT", "SKL_POS"});
}

// Number series: one row of counters and the date of the last reservation expiry.
TableDef Ciselnik() {
  // No index is declared, as there is a single row to read. The counters differ in type: the first
  // four are numbers, the others mostly text. Text document numbers are 10 wide like DEN_DOK,
  // PRH_DO1 and IPO_DO1, and CIS_SOR is 6 wide like the card code SOR_KAV; widening a counter
  // means widening the fields that receive its value.
  return TableBuilder("CIS")
      .perFirm("Cis")
      .flt("CIS_DEN", "Deník")
      .flt("CIS_DEP")
      .flt("CIS_ZPD")
      .flt("CIS_ODB", "Odběratelé")
      .text("CIS_SOR", 6, "Sorftiment")
      .text("CIS_PRD", 10, "Dodávky")
      .text("CIS_VRD", 10)
      .text("CIS_VYD", 10, "Výdejky")
      .text("CIS_PRI", 10, "Příjemky")
      .text("CIS_FAK", 10)
      .text("CIS_SML", 10)
      .text("CIS_FIN", 10)
      .text("CIS_UCE", 10, "Učtenky")
      .text("CIS_VCT", 10, "Výčetky")
      .text("CIS_PRF", 10)
      .text("CIS_DOB", 10)
      .text("CIS_PRC", 10, "Přecenění")
      .text("CIS_INV", 10, "Inventury")
      .text("CIS_OBJ", 10, "Objednávky")
      .text("CIS_PPD", 10)
      .text("CIS_VPU", 10)
      .text("CIS_PPU", 10)
      .text("CIS_VRP", 10)
      .text("CIS_PUJ", 10)
      .text("CIS_VRA", 10)
      .text("CIS_FAO", 10, "Odprodej")
      .text("CIS_FAN", 10, "Nájem")
      .text("CIS_POD", 10, "Podklady")
      .text("CIS_FAI", 10, "Fakt inter.")
      .text("CIS_ZVY", 10, "Zakázky  výdejky")
      .text("CIS_ZFA", 10, "Zakázky faktury")
      .text("CIS_ZFI", 10, "Zakázky fak. int.")
      .text("CIS_PIN", 10, "Kestrin inv.")
      .text("CIS_PPR", 10, "Kestrin přec.")
      .text("CIS_FAL", 10, "Faktury volné")
      .text("CIS_NAB", 10, "Nabídky")
      .text("CIS_OBD", 10, "Obj.dodav.")
      .integer("CIS_KAL")
      .smallint("CIS_USR")
      .smallint("CIS_DRH")
      .smallint("CIS_SKU")
      .smallint("CIS_PSK")
      .smallint("CIS_VYR")
      .smallint("CIS_ODT")
      .text("CIS_PBL", 10)
      .date("CIS_EXP", "Expirace");
}

// Repricing document headers.
TableDef PrecHlav() {
  // PRH_DO1 ties the header to its lines through PRP_DO1, and both are 10 characters wide.
  return TableBuilder("PRH")
      .perFirm("Prh")
      .date("PRH_DAT", "Datum")
      .text("PRH_KDY", 5)
      .text("PRH_DO1", 10)
      .text("PRH_DO2", 10, "Cislo zdroje")
      .text("PRH_POB", 4, "Zdroj")
      .text("PRH_POP", 40, "Popis")
      .flt("PRH_ZNC", "Změna NC", M)
      .flt("PRH_ZPC", "Změna PC", M)
      .text("PRH_EDT", 1)
      .text("PRH_PRN", 1)
      .text("PRH_REF", 2)
      .index("DO1", {"PRH_DO1"}, true);
}

// Repricing lines: old and new prices per card and variant.
TableDef PrecPol() {
  // Old and new prices are held for levels 1 to 5 only; SOR_PC6 and SOR_PC7 of the item card have
  // no pair here. PRP_NAC is not stored but found in SOR through its "KAV" index by PRP_KAV. "DO1"
  // starts with the document number, so the lines of one document lie together, sorted by card and
  // variant. PRN_EDT has a different prefix from its neighbours and must be addressed by exactly
  // that name.
  return TableBuilder("PRP")
      .perFirm("Prp")
      .text("PRP_DO1", 10, "Doklad")
      .text("PRP_KAV", 6, "Karta")
      .text("PRP_IND", 3, "Var.")
      .text("PRP_OPE", 3, "Ope")
      .flt("PRP_RAD", "Řad.den.")
      .flt("PRP_KUS", "Zasoba", Q)
      .flt("PRP_ZNC", "Změna NC", M)
      .flt("PRP_ZPC", "Změna PC", M)
      .flt("PRP_DPH", "DPH %")
      .flt("PRP_PS1", "Stará PC1", M)
      .flt("PRP_PS2", "Stará PC2", M)
      .flt("PRP_PS3", "Stará PC3", M)
      .flt("PRP_PS4", "Stará PC4", M)
      .flt("PRP_PS5", "Stará PC5", M)
      .flt("PRP_PC1", "Nová PC1", M)
      .flt("PRP_PC2", "Nová PC2", M)
      .flt("PRP_PC3", "Nová PC3", M)
      .flt("PRP_PC4", "Nová PC4", M)
      .flt("PRP_PC5", "Nová PC5", M)
      .text("PRP_REF", 2, "Ref.")
      .date("PRP_DAT", "Datum")
      .text("PRP_KDY", 5, "Čas")
      .text("PRP_PRN", 1, "Přenos")
      .text("PRN_EDT", 1, "Editace")
      .lookup("PRP_NAC", FieldType::Text, 40, "Název položky", {"PRP_KAV"}, "SOR", "KAV",
              "SOR_NAC")
      .index("DO1", {"PRP_DO1", "PRP_KAV", "PRP_IND"});
}

// Stocktaking lines per card.
TableDef InvePol() {
  // The table code is IPL while its fields start with IPO_. As in Sortiment, the builder is kept
  // to attach the callback after a first build.
  TableBuilder b("IPL");
  b.perFirm("IPl")
      .text("IPO_KAV", 6, "Karta")
      .text("IPO_DO1", 10, "Doklad")
      .flt("IPO_PC1", "PC Kus", M)
      .flt("IPO_SKL", "Fyzicky", Q)
      .flt("IPO_STA", "Výkazově", Q)
      .boolean("IPO_EDT", "Edt.")
      .text("IPO_PRD", 5, "Pr.dav.")
      .flt("IPO_DAN", "Daň")
      .lookup("IPO_NAC", FieldType::Text, 30, {}, {"IPO_KAV"}, "SOR", "KAV", "SOR_NAC")
      .calculated("IPO_DIK", FieldType::Float, "Dif. kusy", Q)
      .calculated("IPO_DIP", FieldType::Float, "Dif.PC", M)
      .index("DO1", {"IPO_DO1", "IPO_KAV"})
      .index("KAV", {"IPO_DO1", "IPO_KAV"});
  // Needed only for the positions below; the definition returned is the later one.
  const TableDef d = b.build();
  // Both inputs and results are addressed by position, and these must be known before the callback
  // is created.
  const int skl = d.fieldIndex("IPO_SKL"), sta = d.fieldIndex("IPO_STA"),
            pc1 = d.fieldIndex("IPO_PC1"), dik = d.fieldIndex("IPO_DIK"),
            dip = d.fieldIndex("IPO_DIP");
  // Captured by value, because the callback outlives this function's local variables.
  b.calc([=](db::Dataset& ds) {
    // Counted minus recorded, so a shortage is negative: 8 counted against 10 recorded gives -2.
    const double diff = num(ds, skl) - num(ds, sta);
    ds.setValue(dik, diff);
    // The difference valued at the line's own price IPO_PC1, not the current card price: -2 pieces
    // at 50 give -100.
    ds.setValue(dip, diff * num(ds, pc1));
  });
  // This build includes the callback set just above.
  return b.build();
}

// Stocktaking lines per card and variant.
TableDef InveSkl() {
  // Holds only the counted quantity and the stock price; unlike InvePol there is no recorded
  // quantity and no difference field. IPS_DO1 and IPS_KAV match IPO_DO1 and IPO_KAV in width, with
  // IPS_IND as the finer split.
  return TableBuilder("IPS")
      .perFirm("Ips")
      .text("IPS_KAV", 6, "Karta")
      .text("IPS_IND", 3, "Var.")
      .text("IPS_DO1", 10, "Doklad")
      .flt("IPS_SKL", "Stav", Q)
      .flt("IPS_NC1", "Sklad.cena", M)
      .boolean("IPS_EDT", "Edt.")
      .text("IPS_PRD", 5, "Dávka")
      .index("DO1", {"IPS_DO1", "IPS_KAV", "IPS_IND"})
      .index("KAV", {"IPS_DO1", "IPS_KAV", "IPS_IND"});
}

// Stocktaking types.
TableDef InveTyp() {
  // The one table here not kept per firm: shared() receives a complete table name, where perFirm()
  // above receives just a prefix.
  return TableBuilder("INT")
      .shared("Int0000")
      .text("INT_CIS", 3, "Kod")
      .text("INT_NAC", 30, "Popis typu")
      .index("KOD", {"INT_CIS"});
}

}  // namespace

// The only function here visible outside, since the others sit in the unnamed namespace; a new
// table takes effect only once it is added to this list. Every call builds all definitions anew
// and returns them by value.
std::vector<db::TableDef> CoreItemTables() {
  return {Sortiment(), Sklad(),    Denik(),   DenikPujc(), ZapujDen(), SkladPujc(),
          Ciselnik(),  PrecHlav(), PrecPol(), InvePol(),   InveSkl(),  InveTyp()};
}
