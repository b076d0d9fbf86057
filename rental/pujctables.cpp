// The twelve tables of the rental data module.

#include "rental/pujctables.h"

#include "core/tables.h"

using db::cz;
using db::TableBuilder;
using db::TableDef;

namespace {

// Formats handed to the flt fields that NabHlav and PujcBlokPol declare themselves; the HLA_
// headers get their fields from AddHlaFields.
const char* const M = TableFormat::Money;
const char* const Q = TableFormat::Quantity;

// Codes without their prefix: an index column such as HLA_ORG needs ORG in its table's list. PPU
// and VPU share this one, so a change here reaches both.
const char* const kBranchFields = "DAT DO1 TYP DO2 DO3 DVY ORG NAC NCA PCA EDT";
// Shared by loans and returns. OpravaHlavicky repairs the customer, the site and HLA_DVS of either
// kind, so ODB, ODP and DVS have to stay.
const char* const kLoanFields =
    "DAT DO1 DO2 ODB ODP NAC SPZ DRV DVS EDT PRN REF TSK CEN SLE DO3 MAN";
// FakturaNajem reads HLA_MAN, HLA_DAT and HLA_FUH and writes HLA_PCA, HLA_Z22, HLA_D22, HLA_FHV
// and HLA_CUH, so their codes have to stay in the list.
const char* const kRentalInvoiceFields =
    "DAT DO1 DO2 DO3 ODB ODP NAC CUH FHV PCA NCA DVS DZP DSP ODD DOD FUH FDO Z00 Z05 Z22 D05 "
    "D22 PLA EDT PRN REF CEN SLE TSK HAL MAN";

// The numbering searches the index named DO1 for a number that a header already holds, so a
// numbered header table has to keep that name.
TableBuilder& unique(TableBuilder& b) { return b.index("DO1", {"HLA_DO1"}, true); }
TableBuilder& byName(TableBuilder& b) { return b.index("NAC", {cz("HLA_NAC")}); }
// By issue date: the document lists of the report module.
TableBuilder& byDate(TableBuilder& b) { return b.index("DAT", {"HLA_DAT", "HLA_DO1"}); }
// By the day of issue: the accounting batch of a period.
TableBuilder& byIssue(TableBuilder& b) { return b.index("DVS", {"HLA_DVS", "HLA_DO1"}); }
// The documents of one customer site in number order.
TableBuilder& byPartner(TableBuilder& b) {
  // Customer and site come first, so a range on both gives one site's documents. Numbers filled
  // with zeros keep number order as text: 0000000009 stands before 0000000010.
  return b.index("ODB", {"HLA_ODB", "HLA_ODP", "HLA_DO1"});
}

// Headers of receipts from another branch.
TableDef PrijemkyPujc() {
  TableBuilder b("PPU");
  // The stored name follows the branch code, as in NAH0001, while code reaches the table by its
  // key, here PPU.
  b.perFirm("Ppu");
  AddHlaFields(b, kBranchFields, {},
               {{"DAT", "Vystaveno"},
                {"DO1", "Příjemka"},
                {"DO2", "Výdejka"},
                {"DO3", "Objednávka"},
                {"DVY", "Přijato dne"}});
  // The helpers add to b itself and hand it back, so the result can be dropped here; build() has
  // to come after the last index.
  unique(b);
  byName(b).index("DO2", {"HLA_DO2"});
  return byDate(b).build();
}

// Headers of issue notes to another branch.
TableDef VydejkyPujc() {
  TableBuilder b("VPU");
  b.perFirm("Vpu");
  AddHlaFields(b, kBranchFields, {},
               {{"DO2", "Výdejka"}, {"DO3", "Objednávka"}, {"DVY", "Vydej dne"}});
  unique(b);
  // Same fields as PPU, but searched by ORG where the receipts are searched by DO2.
  byName(b).index("ORG", {"HLA_ORG"});
  return byDate(b).build();
}

// Headers of receipts from a supplier (deliveries).
TableDef DodavkyPujc() {
  TableBuilder b("PPD");
  b.perFirm("Ppd");
  HlaVariant v;
  // VratkyPujc sets the same size; keep the two equal, so that a supplier's code fits both the
  // delivery and the return.
  v.odbSize = 6;
  AddHlaFields(b, "DAT DO1 TYP DO2 DO3 DDO ODB NAC NCA PCA EDT FAC", v,
               {{"DO1", "Příjemka"},
                {"DO2", "Cizí doklad"},
                {"DO3", "Pom. Doklad"},
                {"DDO", "Dodáno dne"}});
  unique(b);
  byName(b).index("DO2", {"HLA_DO2"});
  return byDate(b).build();
}

// The two loan tables differ in the label of DO3, which each passes in.
std::vector<HlaLabel> loanLabels(const char* do3) {
  return {{"DO2", "Objednávka"}, {"DO3", do3}, {"DVS", "Sk.dat.výd."}};
}

// Loan headers.
TableDef Pujcky() {
  TableBuilder b("PUJ");
  b.perFirm("PUJ");
  AddHlaFields(b, kLoanFields, {}, loanLabels("Zakázka"));
  unique(b);
  // Loans and returns have the indexes DO1 and ODB, with none by name or date.
  return byPartner(b).build();
}

// Loan-return headers.
TableDef ZapVratky() {
  TableBuilder b("VRA");
  b.perFirm("VRA");
  AddHlaFields(b, kLoanFields, {}, loanLabels("Zakázky"));
  unique(b);
  return byPartner(b).build();
}

// Quotation headers (own field prefix).
TableDef NabHlav() {
  // The index helpers above name HLA_ columns, so the indexes are spelled out here. DO1 keeps its
  // name over NAH_DO1, whose 10 characters hold the zero-filled number of PridelCisloDokladu.
  // NAH_CUH is the sum of the quotation's lines, stored with each line by ZapisRadkuNabidky.
  return TableBuilder("NAH")
      .perFirm("Nah")
      .date("NAH_DAT", "Datum")
      .text("NAH_DO1", 10, "Doklad")
      .text("NAH_POP", 40, "Popis")
      .flt("NAH_CUH", "Částka", M)
      .text("NAH_ODB", 7, "Kód. odb.")
      .text("NAH_AD1", 25, "Název")
      .text("NAH_AD2", 25, "Pobočka")
      .text("NAH_AD3", 25, "Ulice")
      .text("NAH_AD4", 25, "Město")
      .text("NAH_PSC", 6, "PSČ")
      .text("NAH_KDO", 40, "Komu")
      .date("NAH_DVS", "Vystaveno")
      .date("NAH_DPL", "Platno do")
      .text("NAH_CEN", 1, "Ceník")
      .flt("NAH_SLE", "Sleva")
      .index("DO1", {"NAH_DO1"}, true)
      .index("POP", {cz("NAH_POP")});
}

// Headers of rental invoices (to customers, or internal).
TableDef FakNajem(const char* key, const char* prefix) {
  // FAN and FAI get one structure, because the same computation fills either header.
  TableBuilder b(key);
  b.perFirm(prefix);
  AddHlaFields(b, kRentalInvoiceFields, {},
               HlaInvoiceLabels({{"DO2", "Objednávka"}, {"DO3", "Proforma"}}));
  // These numbers are plain decimal text without leading zeros, so 12 sorts before 9 in this index
  // and its last row need not hold the highest number.
  unique(b);
  byName(b).index("DO2", {"HLA_DO2"});
  byIssue(b);
  return byDate(b).build();
}

// Headers of returns to a supplier.
TableDef VratkyPujc() {
  TableBuilder b("VRP");
  b.perFirm("Vrp");
  HlaVariant v;
  v.odbSize = 6;
  AddHlaFields(b, "DAT DO1 TYP DO2 DO3 DDO ODB NAC NCA PCA EDT", v,
               {{"DO1", "Vratka"},
                {"DO2", "Dodávka"},
                {"DO3", "Pom. Doklad"},
                {"DDO", "Vráceno dne"}});
  unique(b);
  return byName(b).index("DO2", {"HLA_DO2"}).build();
}

// Headers of sale-from-rental invoices.
TableDef FakOdpro() {
  TableBuilder b("FAO");
  b.perFirm("FAO");
  // The list of the rental invoices without ODD, DOD and MAN.
  AddHlaFields(b,
               "DAT DO1 DO2 DO3 ODB ODP NAC CUH FHV PCA NCA DVS DZP DSP FUH FDO Z00 Z05 Z22 D05 "
               "D22 PLA EDT PRN REF CEN SLE TSK HAL",
               {},
               HlaInvoiceLabels({{"DO2", "Objednávka"},
                                 {"DO3", "Proforma"},
                                 {"Z22", "Základ 22"},
                                 {"D05", ""},
                                 {"D22", "Daň 22%"}}));
  unique(b);
  byPartner(b);
  byName(b).index("DO2", {"HLA_DO2"}).index("DO3", {"HLA_DO3"});
  return byDate(b).build();
}

// Reservation headers. HLA_PRN: the reservation is active.
TableDef PujcBloHlav() {
  TableBuilder b("PBL");
  b.perFirm("PBL");
  HlaVariant v;
  // TSK takes another type here than in the loan and invoice headers, which leave this switch
  // alone.
  v.tskSmallInt = true;
  AddHlaFields(b, "DAT DO1 DO2 ODB ODP NAC KDO EXP EDT PRN REF TSK CEN SLE", v,
               {{"DO1", "Rezervace"},
                {"DO2", "Zakázka"},
                {"NAC", "Název."},
                {"PRN", "Tsk."},
                {"TSK", "Tsk."}});
  return unique(b).build();
}

// Reservation lines: one row per reserved card of a reservation.
TableDef PujcBlokPol() {
  // BLO_KUS over a card's lines adds up to its SOR_PBL, and the index KAV brings those lines
  // together across reservations. Lines of a cancelled reservation stay in it with 0 pieces.
  return TableBuilder("PBP")
      .perFirm("PBP")
      .autoinc("BLO_RAD")
      .text("BLO_DOK", 10, "Doklad")
      .text("BLO_KAV", 6, "Karta")
      .text("BLO_NAC", 30, "Název")
      .text("BLO_ODB", 30, "Odběratel")
      .flt("BLO_KUS", "Kusy", Q)
      .flt("BLO_PC1", "Nájem/den", M)
      // Lines of a reservation in the order they were made.
      .index("DO1", {"BLO_DOK", "BLO_RAD"})
      .index("KAV", {"BLO_KAV", "BLO_DOK"});
}

}  // namespace

// DeklarujTabulkyPujc declares what this returns, and the members of TDataPujc are built on the
// same keys. A new table goes in here, in PujcTableKeys at the same place and in TDATAPUJC_TABLES.
std::vector<db::TableDef> PujcTables() {
  return {PrijemkyPujc(), VydejkyPujc(), DodavkyPujc(),        Pujcky(),
          ZapVratky(),    NabHlav(),     FakNajem("FAN", "FAN"), FakNajem("FAI", "FAI"),
          VratkyPujc(),   FakOdpro(),    PujcBloHlav(),        PujcBlokPol()};
}
