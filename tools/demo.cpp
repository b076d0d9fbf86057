/*
 * Fills a rental program's tables with a small, coherent demonstration firm: owner data, code
 * lists, cards, partners, stock receipts, and past loans and returns. Steps run in one fixed
 * sequence joined by &&, so the first failure ends the run and leaves its message in the shared
 * error string. Master data goes in first because later steps look it up by code: receipts find
 * their suppliers, and loans read the rent from the cards. Receipts and loans go through the
 * program's own posting routines while its clock is set back to the day of each document. The
 * constant tables refer to each other by text codes, so a code changed in one must be changed in
 * the others.
 */
#include "tools/demo.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/text/rounding.h"
#include "rental/tdatapujc.h"
#include "tools/rows.h"

namespace {

// The literals hold Czech letters in UTF-8, so they are decoded as such wherever text goes into a
// field or is compared with one.
QString u(const char* s) { return QString::fromUtf8(s); }

// Two-column code lists: code and name.
bool codeList(db::Table& t, const char* codeField, const char* nameField,
              std::initializer_list<std::pair<const char*, const char*>> rows, QString* e) {
  // The first row that AddRow refuses ends the list with false, and the rows after it are not
  // tried. AddRow gets the error pointer, so the message comes from there.
  for (const auto& [code, name] : rows)
    if (!AddRow(t, {{codeField, u(code)}, {nameField, u(name)}}, e)) return false;
  return true;
}

// The branches of the demo firm.
struct Unit {
  // Compared as text with the owner row's VLA_JED, so the leading zeros count: "0001" matches, "1"
  // would not.
  const char* code;
  const char* name;
  const char* street;
  const char* town;
  const char* postcode;
};
// The first entry has a second role: its address is lent to an own branch whose code is not in
// this list. Putting another branch first changes that address.
const Unit kUnits[] = {{"0001", "Pobočka Praha", "Skladová 12", "Praha 9", "19000"},
                       {"0002", "Pobočka Brno", "Vídeňská 88", "Brno", "61900"},
                       {"0003", "Pobočka Ostrava", "Místecká 210", "Ostrava", "70300"},
                       {"0090", "Montážní četa", "Skladová 12", "Praha 9", "19000"}};

// Gives a pointer into the constant array, valid for the whole run, or nullptr for a code that is
// not listed, the empty one included. Callers must test it before use.
const Unit* unitOf(const QString& code) {
  for (const Unit& o : kUnits)
    if (code == u(o.code)) return &o;
  return nullptr;
}

// The branch the installation is: the owner row's own branch code.
QString ownBranch(TData& d) {
  // Opens the table when needed and leaves it open, standing on its first row. A table that cannot
  // be opened and a table without rows both give an empty string with no error message, which
  // codeLists takes as "no own branch".
  db::Table& vla = d.ffVlastnik;
  if (!vla.active() && !vla.open()) return QString();
  vla.first();
  return vla.eof() ? QString() : vla["VLA_JED"].asString().trimmed();
}

// The name of a branch by its code: the demo firm's own, else "Pobočka"
// and the code.
QString branchName(const QString& code) {
  // "0002" gives "Pobočka Brno"; a code outside the list, say "0007", gives "Pobočka 0007".
  if (const Unit* o = unitOf(code)) return u(o->name);
  return u("Pobočka ") + code;
}

// Read whole: the demonstration code lists as data, one list after another.
bool codeLists(TData& d, QString* e) {
  // The cards written later name their unit, kind, group, subgroup and maker by these codes: card
  // 100001 uses "ks", "001", "100", "010" and "001". A code renamed here has to be renamed in
  // cardList too.
  if (!codeList(d.ffMjeJed, "MJE_TYP", "MJE_NAC",
                {{"ks", "Kus"}, {"m", "Metr"}, {"m2", "Metr čtvereční"}, {"kg", "Kilogram"},
                 {"bm", "Běžný metr"}},
                e))
    return false;
  // "000" is what a new card starts with in its kind, group and subgroup.
  if (!codeList(d.ffSortiDruh, "SDR_SKU", "SDR_NAC",
                {{"000", "Nezařazeno"}, {"001", "Bednění stěn"}, {"002", "Bednění stropů"},
                 {"003", "Lešení"}, {"004", "Mostní systémy"}, {"005", "Příslušenství"}},
                e))
    return false;
  // Groups carry a third, numeric value for SSK_CMN, which the two text columns of codeList cannot
  // hold, so they have a loop of their own.
  const struct {
    const char* code;
    const char* name;
    double handling;
  } groups[] = {{"000", "Nezařazeno", 0.0},        {"100", "Rámové panely", 1.20},
                {"200", "Stropní stojky", 0.90},   {"300", "Rámové lešení", 0.80},
                {"400", "Spojovací materiál", 1.50}, {"500", "Mostní nosníky", 0.60}};
  for (const auto& g : groups)
    if (!AddRow(d.ffSortiSkup,
                {{"SSK_SKU", u(g.code)}, {"SSK_NAC", u(g.name)}, {"SSK_CMN", g.handling}}, e))
      return false;
  if (!codeList(d.ffSortiPodSkp, "SPK_SKU", "SPK_NAC",
                {{"000", "Nezařazeno"}, {"010", "Ocelové"}, {"020", "Hliníkové"},
                 {"030", "Dřevěné"}},
                e))
    return false;
  if (!codeList(d.ffSortiVyrobce, "SVR_CIS", "SVR_NAC",
                {{"001", "Strojírny Hranice a.s."}, {"002", "Kovovýroba Polička s.r.o."},
                 {"003", "Dřevozpracující družstvo Lipník"}},
                e))
    return false;
  // "2", the form a new rental invoice starts with, is a transfer; "1" is
  // cash, which rounds an invoice to whole crowns.
  if (!codeList(d.ffFormaUhrady, "FUH_FUH", "FUH_NAC",
                {{"1", "Hotově"}, {"2", "Převodním příkazem"}, {"3", "Platební kartou"},
                 {"4", "Dobírkou"}},
                e))
    return false;
  if (!codeList(d.ffFormaDopravy, "FDO_FDO", "FDO_NAC",
                {{"V", "Vlastní odvoz"}, {"D", "Dovoz půjčovnou"}, {"S", "Spedice"}}, e))
    return false;
  // The stocktaking types its import writes.
  db::Table inventury(d.database(), QStringLiteral("INT"));
  if (!codeList(inventury, "INT_CIS", "INT_NAC",
                {{"001", "Dle výrobce nebo druhu"}, {"002", "Celý sklad"}}, e))
    return false;
  const struct {
    const char* code;
    const char* name;
  } types[] = {{"STA", "Stavební firma"},
               {"MOS", "Mostní stavby"},
               {"OBC", "Obec a státní správa"},
               {"FYZ", "Fyzická osoba"}};
  // Raised before use, so the rows are numbered from 1 in the order of the array: "STA" gets 1 and
  // "FYZ" gets 4.
  int order = 0;
  for (const auto& t : types)
    if (!AddRow(d.ffTypOdberatele,
                {{"ESK_SKU", u(t.code)}, {"ESK_NAC", u(t.name)}, {"ESK_POR", ++order}}, e))
      return false;
  const struct {
    const char* code;
    const char* name;
  } discounts[] = {
      {"ZAK", "Základní"}, {"STA", "Stálý zákazník"}, {"VOL", "Velkoodběratel"}};
  // Back to zero, so that the discount types are numbered from 1 again instead of going on from 5.
  order = 0;
  for (const auto& t : discounts)
    if (!AddRow(d.ffTypSlevOdb,
                {{"ESL_TYP", u(t.code)}, {"ESL_NAC", u(t.name)}, {"ESL_POR", ++order}}, e))
      return false;
  // Issue types ("0") and receipt types ("1") of the branch documents.
  const struct {
    const char* code;
    const char* name;
    const char* sel;
  } moves[] = {{"PRE", "Převod na pobočku", "0"},
               {"OPR", "Výdej do opravy", "0"},
               {"PRI", "Příjem z pobočky", "1"},
               {"VOP", "Vrácení z opravy", "1"}};
  for (const auto& m : moves)
    if (!AddRow(d.ffTypVydeje,
                {{"TYP_TYP", u(m.code)}, {"TYP_NAC", u(m.name)}, {"TYP_SEL", u(m.sel)}}, e))
      return false;
  // The branches of the firm; only the own one is a store of this computer.
  auto unit = [&](const QString& code, const QString& name, const Unit& at, bool local) {
    // Code and name come apart from the address, which lets the own branch be written under its
    // own code with another branch's address.
    return AddRow(d.ffProdejny,
                  {{"ORG_KOD", code},
                   {"ORG_NAC", name},
                   {"ORG_ULI", u(at.street)},
                   {"ORG_MES", u(at.town)},
                   {"ORG_PSC", u(at.postcode)},
                   {"ORG_CEN", u("A")},
                   {"ORG_LOK", local}},
                  e);
  };
  // Read from the owner row, so that row must already hold its branch code when the lists are
  // written.
  const QString own = ownBranch(d);
  bool ownListed = false;
  // With own "0002" the Brno row is marked local, the other three are not, and no further row
  // follows. With own "0007" all four are written as not local and a fifth row, the local one, is
  // added after the loop. With an empty own code no row is local.
  for (const Unit& o : kUnits) {
    const bool local = own == u(o.code);
    ownListed = ownListed || local;
    if (!unit(u(o.code), u(o.name), o, local)) return false;
  }
  // A branch the demo firm has none of stands at the first one's address.
  if (!ownListed && !own.isEmpty() && !unit(own, branchName(own), kUnits[0], true)) return false;
  // The terms a new customer starts with.
  if (!AddRow(d.ffMaska,
              {{"EXT_TY1", u("STA")},
               {"EXT_TY2", u("ZAK")},
               {"EXT_SPL", 14},
               {"EXT_CEN", u("A")},
               {"EXT_FUH", u("2")},
               {"EXT_FDO", u("V")},
               {"EXT_OLD", u("N")},
               {"EXT_UVM", 50000.0},
               {"EXT_CEP", u("C")}},
              e))
    return false;
  // Retail prices include VAT; the others are without it.
  db::Table& cen = d.ffCeniky;
  if (!cen.active() && !cen.open()) {
    *e = cen.lastError();
    return false;
  }
  // findKey searches by the index in force, so the index on the price list's code has to be set
  // before "E" is looked up.
  cen.setIndex(QStringLiteral("KOD"));
  // The price list row is changed, not created: where "E" is not in the table, the step is passed
  // over and still counts as success.
  if (cen.findKey({u("E")})) {
    cen.edit();
    cen["CEN_DPH"] = true;
    if (!cen.post()) {
      *e = cen.lastError();
      return false;
    }
  }
  return true;
}

// The cards and their variants; their stock comes from the receipts below.
struct Card {
  const char* kav;
  const char* name;
  const char* kind;
  const char* group;
  const char* subgroup;
  const char* maker;
  // The price is without VAT and is the base of the sale lists and of the purchase price; the rent
  // is the daily rate of list "C", and list "D" is derived from it.
  double rent, price, weight;
  // Pieces over all variants together. Receipts divide this in whole numbers, so it has to be a
  // multiple of the variant count, as 240 is for 2; with 5 pieces and 2 variants one piece would
  // be lost.
  int owned;
  int variants;  // "01", "02", ...
};

const std::initializer_list<Card>& cardList() {
  static const std::initializer_list<Card> l = {
      {"100001", "Panel rámový 270x120", "001", "100", "010", "001", 4.50, 5200, 62.0, 240, 2},
      {"100002", "Panel rámový 270x90", "001", "100", "010", "001", 3.80, 4300, 48.5, 160, 1},
      {"100003", "Panel rámový 270x60 hliník", "001", "100", "020", "002", 3.20, 3900, 21.0, 80, 1},
      {"200001", "Stojka stropní 300", "002", "200", "010", "002", 1.20, 950, 14.2, 800, 2},
      {"200002", "Stojka stropní 400", "002", "200", "010", "002", 1.50, 1190, 18.9, 400, 1},
      {"200003", "Nosník dřevěný H20 290", "002", "200", "030", "003", 0.70, 620, 15.1, 600, 1},
      {"300001", "Rám lešení 200x73", "003", "300", "010", "001", 0.90, 1650, 19.0, 1200, 1},
      {"300002", "Podlaha lešení 300", "003", "300", "030", "003", 0.80, 1400, 17.5, 900, 1},
      {"300003", "Zábradlí lešení 300", "003", "300", "010", "001", 0.35, 480, 4.8, 600, 1},
      {"400001", "Spojka pevná", "005", "400", "010", "002", 0.10, 85, 1.1, 5000, 1},
      {"400002", "Spojka otočná", "005", "400", "010", "002", 0.12, 95, 1.3, 3000, 1},
      {"500001", "Nosník mostní 6 m", "004", "500", "010", "001", 18.00, 48000, 520.0, 24, 2},
  };
  return l;
}

// What the firm pays for a piece: well below each of its sale prices.
double purchasePrice(const Card& c) { return c.price * 0.6; }

bool cards(TData& d, QString* e) {
  // For card 200002 with price 1190 and rent 1.50, list "A" is 1190, "B" 1130.50, "C" 1.50, "D"
  // 1.35 and "E" 1190 x 1.21 = 1439.90, rounded to 1440.
  for (const Card& c : cardList()) {
    // Sale prices "A" (list price) and "B" (5 % off) without VAT, "E" the
    // retail price with VAT in whole crowns; "C" and "D" are the daily rent.
    if (!AddRow(d.ffSortiment,
                {{"SOR_KAV", u(c.kav)},
                 {"SOR_NAC", u(c.name)},
                 {"SOR_MJE", u("ks")},
                 {"SOR_DRU", u(c.kind)},
                 {"SOR_SKU", u(c.group)},
                 {"SOR_PSK", u(c.subgroup)},
                 {"SOR_VYR", u(c.maker)},
                 {"SOR_PC1", c.price},
                 {"SOR_PC2", c.price * 0.95},
                 {"SOR_PC3", c.rent},
                 {"SOR_PC4", c.rent * 0.9},
                 {"SOR_PC5", text::roundHalfAway(c.price * 1.21, 0)},
                 {"SOR_DAN", 21.0},
                 {"SOR_SKL", true},
                 {"SOR_OLD", false},
                 {"SOR_HMO", c.weight},
                 {"SOR_MAJ", 0.0},
                 {"SOR_PUJ", 0.0},
                 {"SOR_PBL", 0.0},
                 {"SOR_STA", 0.0}},
                e))
      return false;
    // Variants are numbered from 1 and padded to two characters, the same form receipts builds to
    // post stock to them. Card 100001 gets "01" and "02", both with the purchase price 5200 x 0.6
    // = 3120 and no stock yet.
    for (int v = 1; v <= c.variants; ++v)
      if (!AddRow(d.ffSklad,
                  {{"SKL_KAV", u(c.kav)},
                   {"SKL_IND", text::fillLeft(v, 2)},
                   {"SKL_SNC", purchasePrice(c)},
                   {"SKL_POC", 0.0},
                   {"SKL_STA", 0.0},
                   {"SKL_POP", 0.0},
                   {"SKL_STP", 0.0}},
                  e))
        return false;
  }
  return true;
}

// The program's clock stands on a past day while the demo posts on it.
class PastDay {
 public:
  // Remembers the state of the clock without changing it; the clock moves with the first call of
  // set.
  PastDay() : wasFixed_(text::Clock::isFixed()), was_(text::Clock::now()) {}
  // Runs on every return from the function that holds the object, failures included, so the rest
  // of the program does not stay on a past day. A clock that was fixed before goes back to that
  // very moment, one that was running is set running again.
  ~PastDay() {
    if (wasFixed_) text::Clock::setFixed(was_);
    else text::Clock::reset();
  }
  // May be called repeatedly: each call replaces the day before it, while the state to restore
  // stays the one taken in the constructor.
  void set(const QDate& day) { text::Clock::setFixed(QDateTime(day, QTime(8, 30))); }

 private:
  bool wasFixed_;
  QDateTime was_;
};

struct Site {
  const char* name;
  const char* street;
  const char* town;
  const char* postcode;
};

struct Customer {
  // Seven characters with leading zeros; the demo documents name their customer by exactly this
  // text.
  const char* kod;
  const char* name;
  // Also gives the tax number, which is "CZ" followed by these digits.
  const char* ico;
  const char* street;
  const char* town;
  const char* postcode;
  const char* contact;
  const char* phone;
  // Has to be one of the codes codeLists writes to ffTypOdberatele, as the next field has to be
  // one of those in ffTypSlevOdb.
  const char* type;
  const char* discountType;
  const char* saleList;
  const char* rentList;
  double discount;
  // The order matters: the first site becomes "001", the second "002", and the documents pick a
  // site by that number. A new site belongs at the end, or existing documents move to another one.
  std::initializer_list<Site> sites;
};

// Rent is charged by the rental price lists "C" and "D"; sales go by "A",
// by "B" for the large customer and by "E" (with VAT) for the tradesman.
const std::initializer_list<Customer>& customerList() {
  // Static, so the pointers that customerOf hands out stay valid after the call.
  static const std::initializer_list<Customer> l = {
      {"0000001", "Stavby Novák a syn s.r.o.", "25874136", "Cejl 42", "Brno", "60200",
       "Ing. Petr Novák", "545 213 874", "STA", "STA", "A", "C", 5,
       {{"Bytový dům Lesná", "Okružní 10", "Brno", "63800"},
        {"Most přes Svitavu", "Svitavské nábřeží", "Brno", "61400"}}},
      {"0000002", "Čermák stavební a.s.", "46312587", "Holická 31", "Olomouc", "77900",
       "Jana Čermáková", "585 412 630", "STA", "VOL", "B", "C", 8,
       {{"Hala Holice", "Holická 120", "Olomouc", "77900"}}},
      {"0000003", "Mostní konstrukce Dvořák", "60715243", "Nádražní 5", "Ostrava", "70200",
       "Tomáš Dvořák", "596 127 340", "MOS", "STA", "A", "D", 3,
       {{"Estakáda D1", "Dálnice D1 km 352", "Ostrava", "72500"},
        {"Lávka Odra", "Sokolská třída", "Ostrava", "70200"}}},
      {"0000004", "Horák - zednictví", "71843269", "Školní 7", "Kolín", "28002",
       "Martin Horák", "603 458 112", "FYZ", "ZAK", "E", "C", 0,
       {{"Rodinný dům Kolín", "Polní 15", "Kolín", "28002"}}},
      {"0000005", "Obec Zdiby", "00240931", "Průběžná 80", "Zdiby", "25066",
       "Marie Šťastná", "284 890 451", "OBC", "ZAK", "A", "D", 0,
       {{"Mateřská škola Zdiby", "Školská 2", "Zdiby", "25066"},
        {"Hasičská zbrojnice", "Pražská 14", "Zdiby", "25066"},
        {"Chodník Veltěž", "Hlavní", "Zdiby", "25066"}}},
  };
  return l;
}

bool partners(TData& d, QString* e) {
  // The partners date from 60 days back, before the oldest receipt at 45 days and the oldest loan
  // at 27, so no document is older than its partner.
  const QDate today = text::Clock::today();
  const QDateTime created(today.addDays(-60), QTime(9, 0));
  for (const Customer& c : customerList()) {
    // Stored in EXT_CIS and equal to the number of the customer's last site: two sites give 2, and
    // their codes are "001" and "002".
    const int sites = int(c.sites.size());
    if (!AddRow(d.ffOdberatele,
                {{"EXT_KOD", u(c.kod)},
                 {"EXT_CIS", sites},
                 {"EXT_POB", u("0001")},
                 {"EXT_ICO", u(c.ico)},
                 {"EXT_DIC", u("CZ") + u(c.ico)},
                 {"EXT_NAC", u(c.name)},
                 {"EXT_ALI", u(c.name).toUpper()},
                 {"EXT_ULI", u(c.street)},
                 {"EXT_MES", u(c.town)},
                 {"EXT_PSC", u(c.postcode)},
                 {"EXT_TEL", u(c.phone)},
                 {"EXT_KO1", u(c.contact)},
                 {"EXT_POR", created.date()},
                 {"EXT_SPL", 14.0},
                 {"EXT_CEN", u(c.saleList)},
                 {"EXT_CEP", u(c.rentList)},
                 {"EXT_SLE", c.discount},
                 {"EXT_TY1", u(c.type)},
                 {"EXT_TY2", u(c.discountType)},
                 {"EXT_FUH", u("2")},
                 {"EXT_FDO", u("D")},
                 {"EXT_OLD", u("N")},
                 {"EXT_KAL", u("A")},
                 {"EXT_UVM", 50000.0}},
                e))
      return false;
    // Starts again for each customer, since site codes are counted within the customer. Each site
    // also gets its own copy of the customer's price lists, discount, types and terms.
    int n = 0;
    for (const Site& s : c.sites)
      if (!AddRow(d.ffOdbPob,
                  {{"POS_HLA", u(c.kod)},
                   {"POS_KOD", text::fillLeft(++n, 3)},
                   {"POS_FIR", u(s.name)},
                   {"POS_ULI", u(s.street)},
                   {"POS_MES", u(s.town)},
                   {"POS_PSC", u(s.postcode)},
                   {"POS_KO1", u(c.contact)},
                   {"POS_TE1", u(c.phone)},
                   {"POS_POC", created},
                   {"POS_POB", u("0001")},
                   {"POS_OLD", u("N")},
                   {"POS_SPL", 14.0},
                   {"POS_CEN", u(c.saleList)},
                   {"POS_CEP", u(c.rentList)},
                   {"POS_SLE", c.discount},
                   {"POS_TY1", u(c.type)},
                   {"POS_TY2", u(c.discountType)},
                   {"POS_FUH", u("2")},
                   {"POS_FDO", u("D")}},
                  e))
        return false;
  }
  // Customers and suppliers draw their codes from one counter.
  const struct {
    // Six characters where the customers have seven, yet the numbers run on: customers take 1 to
    // 5, suppliers 6 and 7. The value 7 written to the counter in documents depends on this.
    const char* kod;
    // Goes to DOD_FIR, which receipts copies into the header of each delivery; the shorter name
    // beside it goes to DOD_NAC.
    const char* firm;
    const char* name;
    const char* street;
    const char* town;
    const char* postcode;
  } suppliers[] = {
      {"000006", "Strojírny Hranice a.s.", "Strojírny Hranice", "Tovární 3", "Hranice", "75301"},
      {"000007", "Kovovýroba Polička s.r.o.", "Kovovýroba Polička", "Družstevní 9", "Polička",
       "57201"},
  };
  for (const auto& s : suppliers)
    if (!AddRow(d.ffDodavatele,
                {{"DOD_KOD", u(s.kod)},
                 {"DOD_FIR", u(s.firm)},
                 {"DOD_NAC", u(s.name)},
                 {"DOD_ULI", u(s.street)},
                 {"DOD_MES", u(s.town)},
                 {"DOD_PSC", u(s.postcode)},
                 {"DOD_STA", u("Česká republika")},
                 {"DOD_JED", u("0001")}},
                e))
      return false;
  return true;
}

// The stock of the rental store: two receipts from the suppliers some weeks
// back, entered as the receipt document enters them (the number drawn with
// the first line, each line posted to the rental-store journal with the
// header's totals), each card wholly in one of them, its pieces split evenly
// over its variants.
bool receipts(TData& d, TDataPujc& pujc, QString* e) {
  // The makers decide which cards a receipt brings: "001" comes with the first, "002" and "003"
  // with the second. A maker used in cardList has to stand in exactly one of the two, otherwise
  // its cards get no stock or get it twice.
  const struct {
    int daysAgo;
    const char* supplier;
    const char* deliveryNote;
    std::initializer_list<const char*> makers;
  } list[] = {{45, "000006", "DL-26-0412", {"001"}}, {40, "000007", "FV-2611/08", {"002", "003"}}};
  db::Table& h = pujc.ffDodavkyPujc;
  if (!h.active() && !h.open()) {
    *e = h.lastError();
    return false;
  }
  // Opened by the code index, because the suppliers are looked up by code in the loop below.
  if (!d.OpenffDodav(0, QStringLiteral("KOD"))) {
    *e = d.ffDodavatele.lastError();
    return false;
  }
  // Taken before the clock is moved. Read inside the loop, it would give the day of the receipt
  // before, and the second receipt would land 45 + 40 = 85 days back instead of 40.
  const QDate today = text::Clock::today();
  PastDay clock;
  for (const auto& r : list) {
    const QDate day = today.addDays(-r.daysAgo);
    clock.set(day);
    // Looked up before the header is appended, so an unknown supplier ends the run without an open
    // header row. The row found also supplies the firm name.
    if (!d.ffDodavatele.findKey({u(r.supplier)})) {
      *e = QStringLiteral("demo: neznámý dodavatel %1").arg(u(r.supplier));
      return false;
    }
    h.append();
    h["HLA_ODB"] = u(r.supplier);
    h["HLA_NAC"] = d.ffDodavatele["DOD_FIR"].asString();
    h["HLA_DDO"] = day;
    h["HLA_DO2"] = u(r.deliveryNote);
    // Set anew for each receipt, so both draw a number of their own. It is the first line that
    // draws it, so a receipt has to match at least one card.
    bool first = true;
    for (const Card& c : cardList()) {
      bool fromHere = false;
      // qstrcmp compares the text; comparing the pointers would depend on whether equal literals
      // share one address.
      for (const char* m : r.makers) fromHere = fromHere || qstrcmp(m, c.maker) == 0;
      if (!fromHere) continue;
      // Divided as whole numbers and converted afterwards, so no variant gets a fraction of a
      // piece: 240 / 2 gives 120.0.
      const double each = double(c.owned / c.variants);
      for (int v = 1; v <= c.variants; ++v) {
        // The stock documents take price list "A", which is without VAT.
        const QString kav = u(c.kav), ind = text::fillLeft(v, 2);
        QString why;
        // For variant "01" of card 100001 the line has 120 pieces at 5200, 624000 in all, with the
        // same 21 % VAT as the card.
        const TDataPujc::RadekSkladu radek{
            kav, ind, pohyby::OpeDodavka, c.price, 21.0, each, each * c.price, each, {}};
        const auto z = first ? pujc.ZapisRadkuNovehoDokladu(h, QStringLiteral("CIS_PPD"), radek,
                                                            &why)
                             : pujc.ZapisRadkuDokladu(h, radek, &why);
        if (z != TDataPujc::ZapisRadku::Ok) {
          *e = QStringLiteral("demo: příjem karty %1/%2 nelze zapsat: %3").arg(kav, ind, why);
          return false;
        }
        // Cleared after the line has been written, so the remaining lines join the document just
        // begun.
        first = false;
      }
    }
    if (!h.post()) {
      *e = h.lastError();
      return false;
    }
  }
  return true;
}

// One loan or return of the past weeks and its items.
struct Item {
  const char* kav;
  // Positive for loans and returns alike; the sign is put on when the movement is posted.
  int pieces;
};
struct Document {
  // Picks the table of the header, the series of numbers, the kind of movement and the sign of the
  // pieces.
  bool loan;
  int daysAgo;
  const char* customer;
  // The three-character code of one of the customer's sites, counted from "001".
  const char* site;
  const char* vehicle;
  const char* driver;
  std::initializer_list<Item> items;
};

// Gives nullptr for an unknown code, which documents reports as an error instead of posting.
const Customer* customerOf(const char* kod) {
  for (const Customer& c : customerList())
    if (qstrcmp(c.kod, kod) == 0) return &c;
  return nullptr;
}

// Posts the documents day by day, with the clock of the program standing on
// the day of each, as if they had been entered then.
bool documents(TData& d, TDataPujc& pujc, QString* e) {
  // Kept from the oldest to the newest, so that numbers rise with the dates and a return comes
  // after its loan. A return must not exceed what the same site holds: site "001" of customer
  // 0000001 borrows 120 pieces of 200001 and returns 50, which leaves 70 there.
  const Document docs[] = {
      {true, 27, "0000001", "001", "2B4 1785", "Josef Malý",
       {{"100001", 40}, {"200001", 120}, {"400001", 300}}},
      {true, 22, "0000002", "001", "7M2 4410", "Karel Veselý",
       {{"300001", 150}, {"300002", 100}, {"300003", 60}, {"400002", 200}}},
      {true, 16, "0000003", "001", "8T1 0932", "Pavel Krejčí",
       {{"500001", 8}, {"200003", 120}, {"200002", 80}}},
      {true, 12, "0000001", "002", "2B4 1785", "Josef Malý", {{"100001", 20}, {"200001", 60}}},
      {false, 9, "0000001", "001", "2B4 1785", "Josef Malý", {{"200001", 50}, {"400001", 100}}},
      {true, 6, "0000004", "001", "", "Martin Horák", {{"300001", 40}, {"300002", 24}}},
      {true, 4, "0000005", "001", "1AZ 5521", "Jiří Sýkora", {{"100002", 16}, {"200001", 30}}},
      {false, 2, "0000002", "001", "7M2 4410", "Karel Veselý",
       {{"300002", 100}, {"400002", 50}}},
      {false, 1, "0000003", "001", "8T1 0932", "Pavel Krejčí", {{"200003", 40}}},
  };
  db::Table& loans = pujc.ffPujcky;
  db::Table& returns = pujc.ffZapVratky;
  for (db::Table* t : {&loans, &returns})
    if (!t->active() && !t->open()) {
      *e = t->lastError();
      return false;
    }
  // Opened by card number, the key by which the rent of each item is looked up.
  if (!d.OpenffSor(0, QStringLiteral("KAV"))) {
    *e = d.ffSortiment.lastError();
    return false;
  }
  const QDate today = text::Clock::today();
  // Loans and returns have separate series, so the first loan and the first return both bear
  // "0000000001", each in its own table.
  int loanNo = 0, returnNo = 0;
  bool ok = true;
  PastDay clock;
  for (const Document& doc : docs) {
    const Customer* c = customerOf(doc.customer);
    // "001" becomes 0 and "002" becomes 1. Text that is not a number converts to 0 and so ends as
    // -1, which the range test below refuses together with numbers past the last site.
    const int siteIndex = QString::fromLatin1(doc.site).toInt() - 1;
    if (!c || siteIndex < 0 || siteIndex >= int(c->sites.size())) {
      *e = QStringLiteral("demo: neznámá pobočka %1/%2").arg(doc.customer, doc.site);
      ok = false;
      break;
    }
    // An initializer_list has no index operator, so the site is reached through its begin pointer;
    // the test above keeps the index within the list.
    const Site& site = c->sites.begin()[siteIndex];
    const QDate day = today.addDays(-doc.daysAgo);
    // Set before the header and its movements are written, so whatever reads the program's clock
    // during posting sees the day of the document.
    clock.set(day);
    // Just the chosen counter is raised. The number is padded to ten characters and ties the
    // movements to their header.
    const QString number = text::fillLeft(doc.loan ? ++loanNo : ++returnNo, 10);
    db::Table& h = doc.loan ? loans : returns;
    if (!AddRow(h,
                {{"HLA_DO1", number},
                 {"HLA_DAT", day},
                 {"HLA_DVS", day},
                 {"HLA_ODB", u(c->kod)},
                 {"HLA_ODP", u(doc.site)},
                 {"HLA_NAC", u(site.name)},
                 {"HLA_CEN", u(c->rentList)},
                 {"HLA_SLE", c->discount},
                 {"HLA_MAN", true},
                 {"HLA_SPZ", u(doc.vehicle)},
                 {"HLA_DRV", u(doc.driver)}},
                e)) {
      ok = false;
      break;
    }
    for (const Item& i : doc.items) {
      const QString kav = u(i.kav);
      // A card that is not in the table gives a rent of 0.0 and does not stop the run here.
      const double rent =
          d.ffSortiment.findKey({kav}) ? d.ffSortiment["SOR_PC3"].asFloat() : 0.0;
      // The sign tells the direction: a loan of 40 pieces is posted as 40, a return of 50 as -50.
      // The day is passed explicitly as well.
      if (!d.ZapisPohybuZap(u(c->kod), u(doc.site), u(site.name), kav, number,
                            doc.loan ? pohyby::OpeZapujcka : pohyby::OpeVratka, rent, 0,
                            doc.loan ? i.pieces : -i.pieces, day)) {
        *e = QStringLiteral("demo: pohyb karty %1 dokladu %2 nelze zapsat").arg(kav, number);
        ok = false;
        break;
      }
    }
    // The break in the item loop leaves that loop alone; this one ends the run over the documents,
    // so none is posted after a failure.
    if (!ok) break;
  }
  if (!ok) return false;
  // The counters stand on the last numbers given.
  db::Table& cis = d.ffCiselnik;
  // The program's clock still stands on the day of the last document here; it is put back when the
  // function returns.
  if (!cis.active() && !cis.open()) {
    *e = cis.lastError();
    return false;
  }
  cis.first();
  cis.edit();
  // The documents above took their numbers from local variables, so the stored counters are
  // brought level here: 6 loans and 3 returns. The receipts need no such step, as they draw their
  // number through CIS_PPD.
  cis["CIS_PUJ"] = QString::number(loanNo);
  cis["CIS_VRA"] = QString::number(returnNo);
  // Has to be raised along with the lists when a customer or supplier is added.
  cis["CIS_ODB"] = 7.0;  // five customers, then two suppliers
  if (!cis.post()) {
    *e = cis.lastError();
    return false;
  }
  return true;
}

}  // namespace

// The owner firm as its printed documents show it.
bool ownerFirm(TData& d, QString* e) {
  // Defined outside the unnamed namespace, so unlike the helpers above it has external linkage.
  db::Table& vla = d.ffVlastnik;
  if (!vla.active() && !vla.open()) {
    *e = vla.lastError();
    return false;
  }
  vla.first();
  // Without an owner row there is nothing to fill in; this counts as success, and the demo goes on
  // with no own branch.
  if (vla.eof()) return true;
  vla.edit();
  const std::pair<const char*, const char*> pole[] = {
      {"VLA_ICO", "27154271"},
      {"VLA_DIC", "CZ27154271"},
      {"VLA_KRA", "Bednění Praha"},  // the short name: 15 characters at most
      {"VLA_BAN", "Moravská banka"},
      {"VLA_UCE", "1234567899/0800"},
      {"VLA_KOS", "0308"},
      {"VLA_ZAP", "Zapsáno v obchodním rejstříku, oddíl C, vložka 112233"},
      {"VLA_JME", "Ing. Karel Dvořák"},
      {"VLA_TEL", "283 880 111"},
      {"VLA_FAX", "283 880 112"},
      {"VLA_EML", "praha@pujcovna-bedneni.cz"},
  };
  for (const auto& [f, v] : pole) vla[f] = u(v);
  // The branch is named by its code: the caption of the main window and the
  // documents tell one branch from another.
  const QString own = vla["VLA_JED"].asString().trimmed();
  vla["VLA_NAC"] = branchName(own);
  // For a listed branch such as "0002" the address becomes that of Brno. For any other code the
  // name is still set, but street, town and postcode keep what the row already held.
  if (const Unit* o = unitOf(own)) {
    vla["VLA_ULI"] = u(o->street);
    vla["VLA_MES"] = u(o->town);
    vla["VLA_PSC"] = u(o->postcode);
  }
  if (!vla.post()) {
    *e = vla.lastError();
    return false;
  }
  return true;
}

// The error pointer must not be null, since failing steps write through it. The order is binding:
// codeLists reads the owner row, receipts needs the cards and suppliers, and documents needs the
// customers with their sites, the rents on the cards and the stock received.
bool DemoRows(TData& d, TDataPujc& pujc, QString* error) {
  return ownerFirm(d, error) && codeLists(d, error) && cards(d, error) && partners(d, error) &&
         receipts(d, pujc, error) && documents(d, pujc, error);
}
