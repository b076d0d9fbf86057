// Document headers and lines, payments, cash book, notes, users and rights,
// owner firm, standard texts, record locks, and the memory tables of the
// central data module. Also the document header record shared with the
// rental data module.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/tables.h"
#include "platform/db/dataset.h"

using db::cz;
using db::FieldType;
using db::TableBuilder;
using db::TableDef;

namespace {

// Each table is a function that fills a db::TableBuilder and returns a db::TableDef;
// CoreDocumentTables and CoreMemTables collect the results, and CoreTables appends the stored ones
// to the item and partner groups. Header tables draw their fields from the one list kHla through
// AddHlaFields, which applies the table's own labels and type variants code by code. A table with
// computed fields is built twice: the first definition only tells the field numbers, the calc
// function captures them, and the second build is the one returned. The order of the fields must
// therefore not change between the two builds. The calc functions read stored fields and write
// calculated fields of the same row.
const char* const M = TableFormat::Money;
const char* const Q = TableFormat::Quantity;

double num(db::Dataset& ds, int field) { return ds.value(field).toDouble(); }

// The header record: type, capacity, the record's own label, display format.
struct HlaField {
  // The part of the field name after "HLA_", and the key hlaField searches by. The comparison is
  // exact, so case counts.
  const char* code;
  // The list itself uses Text, Float, Date and Boolean; SmallInt and DateTime come in only through
  // an HlaVariant.
  FieldType type;
  // Counts for Text fields only, the other types carry 0. The 7 given for ODB is replaced by
  // HlaVariant::odbSize in every case, so a different width has to be set there.
  int size;
  // UTF-8 text. An empty label is allowed, and such a field stays without a caption unless the
  // table passes one of its own.
  const char* label;
  // Passed on for Float fields only. A null pointer means no format, as for SLE, the one Float
  // without a money format.
  const char* format;
};

// Where the record names no label for a field, the label is the one the
// system shows for it in its header grids.
const HlaField kHla[] = {
    {"DAT", FieldType::Date, 0, "Datum", nullptr},
    {"DO1", FieldType::Text, 10, "Doklad", nullptr},
    {"DO2", FieldType::Text, 10, "", nullptr},
    {"DO3", FieldType::Text, 10, "", nullptr},
    {"DO4", FieldType::Text, 10, "", nullptr},
    {"DO5", FieldType::Text, 10, "Prov. dok.", nullptr},
    {"TYP", FieldType::Text, 3, "Typ", nullptr},
    {"ODB", FieldType::Text, 7, "Odběr.", nullptr},
    {"ODP", FieldType::Text, 3, "Pob.", nullptr},
    {"ORG", FieldType::Text, 4, "", nullptr},
    {"NAC", FieldType::Text, 30, "Název", nullptr},
    {"OBC", FieldType::Text, 3, "Obch.", nullptr},
    {"KDO", FieldType::Text, 30, "Rezervoval", nullptr},
    {"SPZ", FieldType::Text, 20, "SPZ auta", nullptr},
    {"DRV", FieldType::Text, 20, "Jméno řidiče", nullptr},
    {"DVS", FieldType::Date, 0, "Vystaveno", nullptr},
    {"DVY", FieldType::Date, 0, "", nullptr},
    {"DDO", FieldType::Date, 0, "", nullptr},
    {"DZP", FieldType::Date, 0, "Dat.zd.plň.", nullptr},
    {"DSP", FieldType::Date, 0, "Dat.splat.", nullptr},
    {"ODD", FieldType::Date, 0, "", nullptr},
    {"DOD", FieldType::Date, 0, "", nullptr},
    {"EXP", FieldType::Date, 0, "Expirace", nullptr},
    {"BDP", FieldType::Date, 0, "Zapl. dne", nullptr},
    {"PCA", FieldType::Float, 0, "", M},
    {"NCA", FieldType::Float, 0, "Celkem NC", M},
    {"CUH", FieldType::Float, 0, "Celkem PC", M},
    {"FHV", FieldType::Float, 0, "Hal.vyr.", M},
    {"Z00", FieldType::Float, 0, "Základ 0%", M},
    {"Z05", FieldType::Float, 0, "Zaklad 5%", M},
    {"Z22", FieldType::Float, 0, "Základ 19%", M},
    {"D05", FieldType::Float, 0, "Daň 5%", M},
    {"D22", FieldType::Float, 0, "Daň 19%", M},
    {"SBD", FieldType::Float, 0, "Fin.slevy", M},
    {"FAC", FieldType::Float, 0, "Cel.Hod.", M},
    {"PRV", FieldType::Float, 0, "Prov. Kč", M},
    {"BPL", FieldType::Float, 0, "Zapl. Kč", M},
    {"VLO", FieldType::Float, 0, "Do pokl.vl.", M},
    {"HOT", FieldType::Float, 0, "Plac.hotově", M},
    {"KAR", FieldType::Float, 0, "Plac.kartou", M},
    {"HAL", FieldType::Float, 0, "", M},
    {"FUH", FieldType::Text, 1, "For.uhr.", nullptr},
    {"FDO", FieldType::Text, 1, "For.dop.", nullptr},
    {"CEN", FieldType::Text, 1, "Cen.", nullptr},
    {"SLE", FieldType::Float, 0, "Sleva", nullptr},
    {"PLA", FieldType::Boolean, 0, "Plac.", nullptr},
    {"MAN", FieldType::Boolean, 0, "Účt.man.", nullptr},
    {"PRN", FieldType::Boolean, 0, "Přenos", nullptr},
    {"EDT", FieldType::Boolean, 0, "Edt.", nullptr},
    {"TSK", FieldType::Boolean, 0, "Tisk.", nullptr},
    {"REF", FieldType::Text, 2, "Ref.", nullptr},
    {"PRD", FieldType::Text, 5, "Pr.dav.", nullptr},
    {"POP", FieldType::Text, 40, "Komentář", nullptr},
};

// Searches the list from the top and returns a pointer into it, which stays valid for the whole
// run, or nullptr for an unknown code. Callers must test for nullptr before they use the entry.
const HlaField* hlaField(const QString& code) {
  for (const auto& f : kHla)
    if (code == QLatin1String(f.code)) return &f;
  return nullptr;
}

// Unique document number, and the indexes that every general invoice table has.
TableBuilder& invoiceIndexes(TableBuilder& b) {
  // The caller must have added DO1, NAC, DO2 and DO3 before. Only DO1 is unique: many invoices may
  // share a customer name, an order or a pro-forma number. The same builder is returned, so a
  // caller can chain a further index, as Dobropisy does with its DAT index.
  return b.index("DO1", {"HLA_DO1"}, true)
      .index("NAC", {cz("HLA_NAC")})
      .index("DO2", {"HLA_DO2"})
      .index("DO3", {"HLA_DO3"});
}

// Stocktaking headers.
TableDef InveHlav() {
  // The table differs from the invoices in having a computed state text, which is why it takes the
  // two-build path described above.
  TableBuilder b("IHL");
  b.perFirm("Ihl");
  // These labels stand alone, without HlaInvoiceLabels: PCA and NCA are captioned as differences
  // here, not as totals.
  AddHlaFields(b, "DAT DO1 TYP DO2 DO3 PCA NCA DVS Z00 Z05 Z22 D05 D22 EDT PRN REF PRD POP", {},
               {{"PCA", "Dif. PC"},
                {"NCA", "Dif. NC"},
                {"Z00", "Zákl. 0%"},
                {"Z05", "Zákl. 5%"},
                {"Z22", "Zákl. 19%"},
                {"PRN", "Tisk."}});
  // The calculated field has to be declared before the first build, otherwise fieldIndex could not
  // find it for the calc function.
  b.calculated("HLA_UZA", FieldType::Text, "Stav").index("DO1", {"HLA_DO1"}, true);
  // A throwaway definition, used only to look up the positions of HLA_EDT and HLA_UZA.
  const TableDef d = b.build();
  const int edt = d.fieldIndex("HLA_EDT"), uza = d.fieldIndex("HLA_UZA");
  // The numbers are captured by value, so the function stays usable after this one has returned
  // and its locals are gone.
  b.calc([=](db::Dataset& ds) {
    // An empty HLA_EDT reads as false, so a header whose flag was never set shows as "Neuzavřeno".
    ds.setValue(uza, ds.value(edt).toBool() ? QStringLiteral("Uzavřeno")
                                            : QStringLiteral("Neuzavřeno"));
  });
  // The definition that counts: only this build contains the calc function registered above.
  TableDef out = b.build();
  // Must follow the last build, since a size set on the earlier definition would be lost. The
  // longer of the two texts, "Neuzavřeno", has 10 characters and fits into 12.
  SetFieldSize(out, "HLA_UZA", 12);
  return out;
}

// Invoice headers.
TableDef Faktury() {
  TableBuilder b("FAK");
  b.perFirm("Fak");
  HlaVariant v;
  // HLA_TSK is a small integer in this table, while the credit notes and the job invoices keep it
  // as a Boolean. Code shared by these headers must not assume one type.
  v.tskSmallInt = true;
  // Fields are created in the order of the codes. The three labels given here come after the
  // common invoice labels; DO2, DO3 and DO4 have none among those, so they replace the labels of
  // the record.
  AddHlaFields(b,
               "DAT DO1 DO2 DO3 DO4 ODB ODP OBC NAC CUH FHV SBD PCA NCA DVS DZP DSP FUH FDO "
               "Z00 Z05 Z22 D05 D22 PLA EDT PRN REF CEN SLE TSK HAL PRV DO5 BDP BPL",
               v, HlaInvoiceLabels({{"DO2", "Objednávka"}, {"DO3", "Proforma"}, {"DO4", "Zakázka"}}));
  return invoiceIndexes(b).build();
}

// Credit-note headers.
TableDef Dobropisy() {
  TableBuilder b("DOB");
  b.perFirm("Dob");
  // DO1 shows how labels are overridden: HlaInvoiceLabels first gives "Faktura", then the entry
  // here gives "Dobropis", and the later one wins. The invoice number of a credit note is in DO2.
  AddHlaFields(b,
               "DAT DO1 DO2 DO3 ODB ODP NAC CUH FHV PCA NCA DVS DZP DSP FUH FDO Z00 Z05 Z22 "
               "D05 D22 PLA EDT PRN REF CEN SLE TSK HAL PRV DO5 BDP BPL SBD OBC DO4",
               {},
               HlaInvoiceLabels({{"DO1", "Dobropis"},
                                 {"DO2", "Faktura"},
                                 {"DO3", "Proforma"},
                                 {"DO4", "Zakázka"},
                                 {"DO5", "Prov.dok."},
                                 {"BDP", "Zapl. dat."}}));
  // By issue date for the credit-note list.
  return invoiceIndexes(b).index("DAT", {"HLA_DAT", "HLA_DO1"}).build();
}

// Headers of returns to suppliers (sale stock).
TableDef Vratky() {
  TableBuilder b("VRD");
  b.perFirm("Vrd");
  HlaVariant v;
  v.odbSize = 6;
  // There are no VAT buckets in this header, only the two totals NCA and PCA, so the routines that
  // write the buckets have no fields for them here.
  AddHlaFields(b, "DAT DO1 TYP DO2 DO3 DDO ODB NAC NCA PCA EDT", v,
               {{"DO2", "Dodávka"}, {"DO3", "Pom. Doklad"}, {"DDO", "Vráceno dne"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// Cash-receipt headers.
TableDef Uctenky() {
  TableBuilder b("UCE");
  b.perFirm("Uce");
  HlaVariant v;
  // Only HLA_DAT gains a time of day; DVS, DZP and DSP remain plain dates.
  v.datDateTime = true;
  // No customer fields are among these codes, so the table cannot use invoiceIndexes, which needs
  // HLA_NAC, and declares its DO1 index itself.
  AddHlaFields(b,
               "DAT DO1 DO2 DO3 CUH FHV PCA NCA DVS DZP DSP FUH FDO Z00 Z05 Z22 D05 D22 PLA "
               "EDT PRN REF CEN SLE TSK VLO",
               v, {{"DO2", "Výčetka"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// Cash-summary headers.
TableDef Vycetky() {
  TableBuilder b("VCT");
  b.perFirm("Vct");
  // By their labels, DO2 and DO3 hold the first and the last receipt a summary covers. HOT and KAR
  // keep the cash and the card part apart.
  AddHlaFields(b,
               "DAT DO1 DO2 DO3 CUH FHV PCA NCA DVS DZP DSP FUH FDO Z00 Z05 Z22 D05 D22 PLA "
               "EDT PRN REF CEN SLE TSK HOT KAR",
               {}, {{"DO2", "Od účtenky"}, {"DO3", "Do účtenky"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// Shared by the order and the pro-forma headers, which differ only in key, prefix and the labels
// of DO2 and DO3. A code added or removed here changes both tables.
const char* const kObjFields =
    "DAT DO1 DO2 DO3 ODB ODP NAC CUH FHV PCA NCA DVS DZP DSP FUH FDO Z00 Z05 Z22 D05 D22 PLA "
    "EDT PRN REF CEN SLE TSK HAL";

// Order headers.
TableDef ObjHlav() {
  TableBuilder b("OBJ");
  b.perFirm("OBJ");
  AddHlaFields(b, kObjFields, {}, {{"DO2", "Cizí číslo"}, {"DO3", "Násl. doklad"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// Pro-forma invoice headers.
TableDef Proformy() {
  TableBuilder b("PRF");
  b.perFirm("Prf");
  AddHlaFields(b, kObjFields, {}, {{"DO2", "Objednávka"}, {"DO3", "Faktura"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// Job issue-note headers.
TableDef ZakVydejky() {
  TableBuilder b("VMA");
  b.perFirm("VMA");
  // An issue note has neither a VAT split nor a finished total: of the money totals it carries
  // only NCA and PCA.
  AddHlaFields(b, "DAT DO1 DO2 DO3 DO4 ODB ODP NAC NCA PCA SPZ DRV DVS EDT PRN REF TSK CEN SLE",
               {}, {{"DO2", "Zakázka"}});
  return b.index("DO1", {"HLA_DO1"}, true).build();
}

// The field list of Faktury with ODD and DOD put in after DAT. Both tables made by FakZakazky use
// it, so a change reaches the two of them.
const char* const kFmaFields =
    "DAT ODD DOD DO1 DO2 DO3 DO4 ODB ODP OBC NAC CUH FHV SBD PCA NCA DVS DZP DSP FUH FDO Z00 "
    "Z05 Z22 D05 D22 PLA EDT PRN REF CEN SLE TSK HAL PRV DO5 BDP BPL";

// Job invoice headers (key, prefix).
TableDef FakZakazky(const char* key, const char* prefix) {
  // Called once for each job invoice table. Key and prefix are the only differences, so fields,
  // labels and indexes stay alike in both.
  TableBuilder b(key);
  b.perFirm(prefix);
  // The default variant applies, so HLA_TSK is a Boolean here, unlike in Faktury.
  AddHlaFields(b, kFmaFields, {},
               HlaInvoiceLabels({{"DO2", "Objednávka"}, {"DO3", "Proforma"}, {"DO4", "Zakázka"}}));
  // By the day of issue: the accounting batch of a period.
  return b.index("DO1", {"HLA_DO1"}, true).index("DVS", {"HLA_DVS", "HLA_DO1"}).build();
}

// Order lines and reservation lines of the sale stock share their layout.
TableDef BlokLines(const char* key, const char* prefix, const char* vydLabel) {
  // The caller supplies the label of BLO_VYD, the one thing besides key and prefix in which the
  // two tables differ.
  TableBuilder b(key);
  b.perFirm(prefix)
      .text("BLO_DOK", 10, "Doklad")
      .text("BLO_KAV", 6, "Karta")
      .text("BLO_IND", 3, "Var.")
      .flt("BLO_PC1", "Cena / ks", M)
      .flt("BLO_DAN", "Daň %")
      .flt("BLO_KUS", "Objednáno", Q)
      .flt("BLO_VYD", vydLabel, Q)
      .text("BLO_SKL", 1, "Sklad")
      .text("BLO_ODB", 30, "Název odběratele")
      .text("BLO_NAC", 30, "Název položky")
      .calculated("BLO_PCC", FieldType::Float, "Celkem PC", M)
      .index("DO1", {"BLO_DOK"});
  const TableDef d = b.build();
  const int kus = d.fieldIndex("BLO_KUS"), pc1 = d.fieldIndex("BLO_PC1"),
            pcc = d.fieldIndex("BLO_PCC");
  // The total rests on the ordered quantity BLO_KUS, not on BLO_VYD, so a partly issued line keeps
  // its full value. The rate BLO_DAN is not applied: 3 pieces at 120.50 give 361.50 at any rate.
  b.calc([=](db::Dataset& ds) { ds.setValue(pcc, num(ds, kus) * num(ds, pc1)); });
  return b.build();
}

// Quotation lines.
TableDef NabPol() {
  // Three of the fields are computed from the stored ones for each row; nothing writes them to the
  // table by hand here.
  TableBuilder b("NAP");
  b.perFirm("Nap")
      .text("NAP_DOK", 10, "Doklad")
      .text("NAP_KAV", 6, "Karta")
      .text("NAP_IND", 3, "Var.")
      .flt("NAP_PC1", "PC/mj", M)
      .flt("NAP_DPH", "DPH %")
      .flt("NAP_KUS", "Počet mj.", Q)
      .flt("NAP_DNI", "Počet dní")
      .text("NAP_SKL", 1)
      .text("NAP_NAC", 30, "Název položky")
      .flt("NAP_PLO", "Plocha")
      .flt("NAP_HMO", "Váha/mj")
      .flt("NAP_SLE", "Sleva")
      .calculated("NAP_HMC", FieldType::Float, "Hmotn. celk.")
      .calculated("NAP_PLC", FieldType::Float, "Plocha cel.")
      .calculated("NAP_PCC", FieldType::Float, "Celkem PC", M)
      .index("DO1", {"NAP_DOK"});
  const TableDef d = b.build();
  const int kus = d.fieldIndex("NAP_KUS"), pc1 = d.fieldIndex("NAP_PC1"),
            dni = d.fieldIndex("NAP_DNI"), plo = d.fieldIndex("NAP_PLO"),
            hmo = d.fieldIndex("NAP_HMO"), hmc = d.fieldIndex("NAP_HMC"),
            plc = d.fieldIndex("NAP_PLC"), pcc = d.fieldIndex("NAP_PCC");
  b.calc([=](db::Dataset& ds) {
    // Read once, because all three results depend on the quantity.
    const double q = num(ds, kus);
    // Weight, and the area below, are quantity times the figure for one unit; the number of days
    // plays no part. 10 units of 2.5 give 25 whether they are quoted for one day or thirty.
    ds.setValue(hmc, q * num(ds, hmo));
    ds.setValue(plc, q * num(ds, plo));
    // Price times quantity times days: 4.50 for 10 units over 30 days is 1350. A line with NAP_DNI
    // empty or 0 comes out as 0, so a line without a daily price needs 1 there. Neither the
    // discount NAP_SLE nor the rate NAP_DPH enters the figure.
    ds.setValue(pcc, num(ds, pc1) * q * num(ds, dni));
  });
  return b.build();
}

// Lines of delivery documents imported from a price calculation.
TableDef PodklPol() {
  TableBuilder b("POP");
  b.perFirm("POP")
      .text("POP_DOK", 10, "Doklad")
      .text("POP_KAV", 10, "Karta")
      .text("POP_NAC", 30, "Název položky")
      .flt("POP_CKU", "Dodano DJ", Q)
      .flt("POP_CNC", "Cena za DJ v CM", M)
      .flt("POP_PRI", "Dodáno OB", Q)
      .flt("POP_BAL", "Počet DJ v OB", Q)
      .flt("POP_KUS", "Dodáno OB", Q)
      .flt("POP_NCS", "Sklad cena (SC)", M)
      .calculated("POP_CCC", FieldType::Float, "Celkem CM", M)
      .calculated("POP_NCC", FieldType::Float, "Celkem KČ", M)
      .index("DO1", {"POP_DOK"});
  const TableDef d = b.build();
  const int cku = d.fieldIndex("POP_CKU"), cnc = d.fieldIndex("POP_CNC"),
            kus = d.fieldIndex("POP_KUS"), ncs = d.fieldIndex("POP_NCS"),
            ccc = d.fieldIndex("POP_CCC"), ncc = d.fieldIndex("POP_NCC");
  b.calc([=](db::Dataset& ds) {
    // The two totals are independent and use different quantities: this one takes POP_CKU with
    // POP_CNC, the next POP_KUS with POP_NCS. With 20 at 5 and 4 at 150 they are 100 and 600; no
    // exchange rate is applied between them.
    ds.setValue(ccc, num(ds, cku) * num(ds, cnc));
    ds.setValue(ncc, num(ds, kus) * num(ds, ncs));
  });
  return b.build();
}

// Discounts of an invoice.
TableDef FaktSlevy() {
  // FAS_NAZ, FAS_SLE, FAS_DAN, FAS_DPH and FAS_ROZ are the values soucty::Sleva carries, and the
  // two flags decide how a row comes off the totals. The index on FAS_FAK is not unique, so one
  // invoice can have several discounts.
  return TableBuilder("FAS")
      .perFirm("FAS")
      .text("FAS_FAK", 10, "Faktura")
      .text("FAS_TYP", 3, "Typ")
      .text("FAS_NAZ", 40, "Text")
      .flt("FAS_HOD", "Vých. částka", M)
      .flt("FAS_PRO", "Sl.v %")
      .flt("FAS_SLE", "Sleva v Kč", M)
      .flt("FAS_DAN", "Saz. DPH")
      .boolean("FAS_DPH", "Jde do DPH")
      .boolean("FAS_ROZ", "Rozpis do pol.")
      .index("DO1", {"FAS_FAK"});
}

// Payments of invoices.
TableDef Vypisy() {
  // Neither index is unique: an invoice may be paid in several parts, each part a row with its own
  // date and amount.
  return TableBuilder("VYP")
      .perFirm("Vyp")
      .text("VYP_DO1", 10, "Doklad")
      .date("VYP_DAT", "Zápis")
      .text("VYP_DO2", 10, "Bav.Vyp.")
      .date("VYP_DVS", "Vystaven")
      .text("VYP_TYP", 3, "Typ")
      .flt("VYP_HOD", "Hodnota", M)
      .boolean("VYP_PRN", "Prn.")
      .index("Do1", {"VYP_DO1"})
      .index("DAT", {"VYP_DAT"});
}

// Cash book: positive amounts are income, negative ones expenses.
TableDef Pokladna() {
  // Income and expense are not stored, only shown; the signed PLA_HOD is the value to change.
  // PLA_STA is an ordinary stored field, so the calc function does not keep the balance up to
  // date.
  TableBuilder b("PLA");
  b.perFirm("Pla")
      .date("PLA_DAT", "Datum")
      .text("PLA_DO1", 10, "Doklad")
      .text("PLA_TYP", 3, "Typ")
      .text("PLA_KOM", 30, "Popis operace")
      .text("PLA_KDO", 30, "Příjato od, Vydáno komu")
      .text("PLA_BYT", 30, "Adresa příjemce, výdejce")
      .text("PLA_SML", 10, "Pár.doklad")
      .flt("PLA_HOD", "Částka", M)
      .flt("PLA_STA", "Zůstatek", M)
      .text("PLA_ROC", 10, "Rodné číslo")
      .calculated("PLA_PRI", FieldType::Float, "Příjmy", M)
      .calculated("PLA_VYD", FieldType::Float, "Výdeje", M);
  const TableDef d = b.build();
  const int hod = d.fieldIndex("PLA_HOD"), pri = d.fieldIndex("PLA_PRI"),
            vyd = d.fieldIndex("PLA_VYD");
  b.calc([=](db::Dataset& ds) {
    // Exactly one of the two columns can be nonzero. An amount of -250 gives 0 as income and 250
    // as expense, with the sign turned; 500 gives 500 and 0; an amount of 0 or an empty one gives
    // 0 in both.
    const double h = num(ds, hod);
    ds.setValue(pri, h >= 0 ? h : 0.0);
    ds.setValue(vyd, h < 0 ? -h : 0.0);
  });
  return b.build();
}

// Notes of documents, one row per text line (read in index order).
TableDef Poznamky() {
  // A line of a note holds at most 75 characters, and the index is not unique, so a longer note
  // takes several rows under the same POZ_DOK.
  return TableBuilder("POZ")
      .perFirm("Poz")
      .text("POZ_DOK", 10)
      .text("POZ_TEX", 75)
      .index("DO1", {"POZ_DOK"});
}

// Users. The password field holds a password hash, never the password; it
// is never read with the row, only checked for a login name.
TableDef Uzivatele() {
  // hidden() and secret() are chained directly after USR_PSW because they are meant for that
  // field; a new field belongs before it or after both calls. The argument of secret() names the
  // login field the password is checked against.
  return TableBuilder("USR")
      .shared("Usr0000")
      .text("USR_KOD", 3, "Kód")
      .text("USR_LNA", 10, "Přihl.jméno")
      .text("USR_PSW", 128, "Heslo")
      .hidden()
      .secret("USR_LNA")
      .text("USR_INI", 2, "Inic.")
      .text("USR_GRP", 3, "Skup.")
      .text("USR_NAC", 20, "Příjmení, jméno,tit.")
      .text("USR_TEL", 40, "Telefon")
      .text("USR_EML", 40, "E mail")
      .index("KOD", {"USR_KOD"})
      .index("LNA", {"USR_LNA"});
}

// Granted and refused rights of users and groups.
TableDef UziPrava() {
  // The index leads with the right and only then takes the holder's code, so it serves the
  // question of who has a given right rather than the listing of one holder's rights.
  return TableBuilder("URS")
      .shared("Urs0000")
      .text("URS_KOD", 3)
      .text("URS_URT", 3)
      .smallint("URS_URS")
      .index("URT", {"URS_URT", "URS_KOD"});
}

// User groups.
TableDef UzivSkup() {
  return TableBuilder("UGR")
      .shared("Ugr0000")
      .text("UGR_KOD", 3, "Kód")
      .text("UGR_NAC", 30, "Název uživ. skup.")
      .index("KOD", {"UGR_KOD"});
}

// Catalogue of rights with their names.
TableDef UziPopPrav() {
  return TableBuilder("URT")
      .shared("Urt0000")
      .text("URT_KOD", 3, "Kód")
      .text("URT_NAC", 40, "Popis oprávnění")
      .text("URT_GRP", 3, "Skp.")
      .index("KOD", {"URT_KOD"});
}

// The owner firm: one row.
TableDef Vlastnik() {
  // No index is declared, as a single row needs neither an order nor a search.
  return TableBuilder("VLA")
      .shared("Vla0000")
      .text("VLA_KOD", 6, "kód")
      .text("VLA_ICO", 8, "IČO")
      .text("VLA_DIC", 15, "DIČ")
      .text("VLA_JED", 4)
      .text("VLA_FIR", 35, "Firma")
      .text("VLA_KRA", 15)
      .text("VLA_NAC", 30, "Oddělení")
      .text("VLA_ULI", 30, "Ulice")
      .text("VLA_MES", 30, "Město")
      .text("VLA_PSC", 6, "PSČ")
      .text("VLA_STA", 30, "Stát")
      .text("VLA_TEL", 30, "Telefon")
      .text("VLA_FAX", 30, "Fax")
      .text("VLA_EML", 30, "E Mail")
      .text("VLA_JME", 30, "Kontaktní jméno")
      .text("VLA_MOB", 30, "Mobilní telefon")
      .text("VLA_UCE", 20)
      .text("VLA_BAN", 20)
      .text("VLA_ZAP", 60)
      .date("VLA_POC")
      .text("VLA_UNA", 30)
      .text("VLA_UUL", 30)
      .text("VLA_UME", 30)
      .text("VLA_UPS", 6)
      .boolean("VLA_UMP")
      .smallint("VLA_PR1")
      .smallint("VLA_PR2")
      .text("VLA_KOS", 4)
      .text("VLA_IBA", 35, "IBAN")
      .text("VLA_VER", 4)
      .text("VLA_PRO", 35, "Provozovna")
      .text("VLA_OGP", 10, "Org.prvek");
}

// Standard texts printed on documents, one row per line (read in index order).
TableDef Hlasky() {
  return TableBuilder("MSG")
      .shared("Msg0000")
      .text("MSG_CIS", 3)
      .smallint("MSG_FNT")
      .text("MSG_TXT", 160)
      .index("CIS", {"MSG_CIS"});
}

// Record locks.
TableDef Semafor() {
  // The index starts with SYS_TAB and SYS_KLI, so the rows for one key of one table lie together
  // whatever their SYS_IDU is.
  return TableBuilder("SYS")
      .fixed("SYS0001")
      .autoinc("SYS_KOD")
      .text("SYS_TAB", 3)
      .text("SYS_KLI", 15)
      .text("SYS_USR", 15)
      .datetime("SYS_DAT")
      .text("SYS_IDU", 15)
      .index("KOD", {"SYS_TAB", "SYS_KLI", "SYS_IDU"});
}

// What a long step has done, one row a step and its subject: the step's
// kind ("Zap" the import of open loans, "Vyd" and "Dod" a receipt of a
// note or a delivery, "Exp" a day's reservation expiry), what it works
// on (a transfer file by the hash of its bytes, a receipt by its number,
// a day), the items of it done and in all, and
// when its last part committed. Each part of the step writes its row in
// its own transaction, so a step run again passes by what is done. A
// store made before the table was declared gets it when it is opened.
TableDef KrokyPrubeh() {
  // The unique index over kind and subject enforces the single row: a later part of a step has to
  // update the row it finds, since a second insert with the same pair is refused. The same subject
  // under another kind is a separate row.
  return TableBuilder("KRK")
      .perFirm("Krk")
      .madeWhenMissing()
      .text("KRK_DRU", 3, "Krok")
      .text("KRK_KLI", 64, "Předmět")
      .text("KRK_POP", 60, "Popis")
      .integer("KRK_HOT", "Hotovo")
      .integer("KRK_CEL", "Celkem")
      .datetime("KRK_DAT", "Naposledy")
      .index("KLI", {"KRK_DRU", "KRK_KLI"}, true);
}

// Content of the document being edited or printed: one row per line of a card
// and variant (a card at two VAT rates or two prices is two lines).
TableDef DokladObsah() {
  // The totals such as DOK_PCC and DOK_NCC are plain fields, not calculated ones, so whoever
  // changes a quantity or a price must write them too, as soucty::ZapisHodnotyRadku does. The SORT
  // index is not unique, which lets a card and variant appear on more than one line.
  TableDef d = TableBuilder("DOKLADOBSAH")
                   .fixed("DokladObsah")
                   .flt("DOK_PC1", "PC / kus", M)
                   .flt("DOK_NC1", "SC / kus", M)
                   .flt("DOK_KUS", "Kusy", Q)
                   .flt("DOK_PCC", "PC Celkem", M)
                   .flt("DOK_PCS", "Cen. cena", M)
                   .flt("DOK_RAB", "Sle.Obch.", M)
                   .flt("DOK_SLP", "Sleva Mn.", M)
                   .flt("DOK_DAN", "DPH")
                   .flt("DOK_DPH", "Hod. DPH", M)
                   .flt("DOK_NCC", "SC Celkem", M)
                   .text("DOK_SKU", 3, "Skup.")
                   .flt("DOK_POM", "Sleva Spc.", M)
                   .text("DOK_KAV", 6, "Karta")
                   .text("DOK_IND", 3, "Var.")
                   .text("DOK_NAZ", 40, "Název položky")
                   .text("DOK_VAP", 1, "V.P.")
                   // Declared calculated; nothing computes it.
                   .calculated("DOK_PRV", FieldType::Text)
                   .text("DOK_CIS", 10, "Číslo dokladu")
                   .flt("DOK_RAP", "Sl.obch.%")
                   .text("DOK_ODB", 7, "Kod odb.")
                   .text("DOK_ODP", 3, "Pob.")
                   .text("DOK_ODN", 40, "Název odběratele")
                   .index("SORT", {"DOK_KAV", "DOK_IND"});
  // A calculated field is declared without a capacity, so the single character of DOK_PRV can be
  // set only on the built definition.
  SetFieldSize(d, "DOK_PRV", 1);
  return d;
}

// Payment sums per payment form.
TableDef SumUhrada() {
  // FUS_NAC holds no data of its own: the name comes from FUH_NAC of the FUH table, found by
  // FUS_KOD. Only the code and the sum have to be filled in.
  return TableBuilder("SUMUHRADA")
      .fixed("SumUhrada")
      .text("FUS_KOD", 1, "Kod")
      .flt("FUS_HOD", "Částka v Kč", M)
      .lookup("FUS_NAC", FieldType::Text, 30, {}, {"FUS_KOD"}, "FUH", "KOD", "FUH_NAC")
      .index("SORT", {"FUS_KOD"});
}

// Loan history rows of a customer site or of a card.
TableDef HistoriePujcky() {
  // The indexes serve the two uses: HIS and DOK begin with the card and go on by date or by
  // document, ODB begins with the customer and its site. In HIS and ODB the operation follows the
  // date, so rows of one day are ordered by it.
  return TableBuilder("HISTORIEPUJCKY")
      .fixed("HistoriePujcky")
      .date("HIS_DAT")
      .text("HIS_KAV", 20)
      .text("HIS_DOK", 10)
      .text("HIS_OPE", 3)
      .flt("HIS_KUS", {}, Q)
      .text("HIS_ODB", 7)
      .text("HIS_POB", 3)
      .text("HIS_NAC", 40)
      .text("HIS_CEN", 1)
      .text("HIS_SSK", 3)
      .flt("HIS_HMO")
      .flt("HIS_CMN", {}, M)
      .boolean("HIS_MAN", "Man.Nákl.")
      .index("HIS", {"HIS_KAV", "HIS_DAT", "HIS_OPE", "HIS_DOK"})
      .index("DOK", {"HIS_KAV", "HIS_DOK"})
      .index("ODB", {"HIS_ODB", "HIS_POB", "HIS_DAT", "HIS_OPE", "HIS_DOK"});
}

}  // namespace

// Works through the codes in one pass and adds a field for each known one. A bad code does not
// stop the rest: "DAT XXX DO1" adds HLA_DAT and HLA_DO1 and returns false. A caller that depends
// on every field must therefore test the result.
bool AddHlaFields(db::TableBuilder& b, const char* codes, const HlaVariant& variant,
                  const std::vector<HlaLabel>& labels) {
  bool ok = true;
  // Empty parts are dropped, so a doubled space, easily made where string literals are joined over
  // several lines, does not count as an unknown code.
  const QStringList list = QString::fromLatin1(codes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& code : list) {
    const HlaField* f = hlaField(code);
    if (!f) {
      ok = false;
      continue;
    }
    QString label = QString::fromUtf8(f->label);
    // The loop has no break on purpose of the rule that the last entry wins; stopping at the first
    // match would give the common invoice labels precedence over a table's own.
    for (const HlaLabel& l : labels)
      if (code == QLatin1String(l.code)) label = QString::fromUtf8(l.label);
    const QString name = QStringLiteral("HLA_") + code;
    // Type and size are copied, so the variant of one table leaves the shared record untouched for
    // the next.
    FieldType type = f->type;
    int size = f->size;
    if (code == QLatin1String("TSK") && variant.tskSmallInt) type = FieldType::SmallInt;
    if (code == QLatin1String("DAT") && variant.datDateTime) type = FieldType::DateTime;
    // Applied without a condition, unlike the two lines above: with a default variant this sets 7
    // again, with that of Vratky it sets 6.
    if (code == QLatin1String("ODB")) size = variant.odbSize;
    // Decides by the type after the variant was applied, so HLA_DAT of the cash receipts takes the
    // DateTime branch. Capacity goes only to text fields and the format only to floats.
    switch (type) {
      case FieldType::Text: b.text(name, size, label); break;
      // fromLatin1 turns a null format into a null QString, so HLA_SLE passes here without a test.
      case FieldType::Float: b.flt(name, label, QString::fromLatin1(f->format)); break;
      case FieldType::SmallInt: b.smallint(name, label); break;
      case FieldType::Date: b.date(name, label); break;
      case FieldType::DateTime: b.datetime(name, label); break;
      case FieldType::Boolean: b.boolean(name, label); break;
      // A type with no builder call above adds no field and makes the result false. A new type in
      // kHla needs its own case.
      default: ok = false; break;
    }
  }
  return ok;
}

// The entries hold bare pointers, not copies of the texts, so labels passed in must outlive the
// vector; the string literals used here do.
std::vector<HlaLabel> HlaInvoiceLabels(std::initializer_list<HlaLabel> own) {
  std::vector<HlaLabel> l = {{"DAT", "Vystaveno"},
                             {"DO1", "Faktura"},
                             {"ODB", "ID Odběr."},
                             {"NAC", "Název odběratele"},
                             {"PCA", "Celk.bez slev"},
                             {"DVS", "Dat.vyst."},
                             {"PRN", "Přen."}};
  // The table's own labels have to go at the end, because AddHlaFields lets the last entry for a
  // code win.
  l.insert(l.end(), own.begin(), own.end());
  return l;
}

void SetFieldSize(db::TableDef& def, const char* field, int size) {
  // A name that is not in the definition gives a negative index and the call changes nothing,
  // without any report. A misspelt field name therefore shows only in the unchanged capacity.
  const int i = def.fieldIndex(QString::fromLatin1(field));
  if (i >= 0) def.fields[size_t(i)].size = size;
}

// A new document table has to be entered here as well; writing its function alone does not make it
// part of CoreTables. FakZakazky and BlokLines appear twice because each call yields a separate
// table.
std::vector<db::TableDef> CoreDocumentTables() {
  return {InveHlav(),
          Faktury(),
          Dobropisy(),
          Vratky(),
          Uctenky(),
          Vycetky(),
          ObjHlav(),
          Proformy(),
          ZakVydejky(),
          FakZakazky("FMA", "Fma"),
          FakZakazky("FMI", "Fmi"),
          BlokLines("OBP", "OBP", "Realizováno"),
          BlokLines("BLO", "Blo", "Vydáno"),
          NabPol(),
          PodklPol(),
          FaktSlevy(),
          Vypisy(),
          Pokladna(),
          Poznamky(),
          Uzivatele(),
          UziPrava(),
          UzivSkup(),
          UziPopPrav(),
          Vlastnik(),
          Hlasky(),
          Semafor(),
          KrokyPrubeh()};
}

std::vector<db::TableDef> CoreTables() {
  std::vector<db::TableDef> all = CoreItemTables();
  // The loop runs over function pointers, so each group is built only when its turn comes. The
  // order here, after the item tables, is the order of the result.
  for (auto* part : {CorePartnerTables, CoreDocumentTables}) {
    // The group needs a named vector, since both move iterators must refer to the same living
    // object. Its definitions are moved out, not copied, and it is not used again.
    std::vector<db::TableDef> more = part();
    all.insert(all.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
  }
  return all;
}

// Kept apart from CoreTables, so that a caller who goes through the stored tables does not meet
// these among them.
std::vector<db::TableDef> CoreMemTables() {
  return {DokladObsah(), SumUhrada(), HistoriePujcky()};
}
