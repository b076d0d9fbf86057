// Enter through every dialog of the system: each window is opened from the
// main window as a user opens it, then walked with Enter from its first
// field to its last. The focus must visit the fields in their order, no
// default button may act, no other window may open and nothing may be
// stored. Some walks then go on: the line stored by Enter or Space on
// "Zapiš", and the same line refused by the store.
//
// The windows are the rows of kOkna below. A new window gets its row: the
// main-window command that starts the way to it, the windows on the way
// with what the user does in each to go on (klavesa: a key; vypln: text
// into named fields, then keys; stiskni: a button), the class of the walked
// window and its fields in order, each with the text typed into it before
// Enter (the walk ends on the last one; no Enter is pressed there). A field
// whose Enter stays where it is stands twice at the end. Fields are named
// by their object names, unnamed buttons by their text in brackets. A
// module whose commands are new installs them in e2e_fixture.h, as
// app/main.cpp does; the store there has the rows the walks type.

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <functional>
#include <vector>

#include "core/windows/loginform.h"
#include "platform/ui/form.h"
#include "tests/core/failingwrite.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/okna.h"
#include "tests/e2e/vejde_se.h"

namespace {

using namespace e2e;

struct Okno {
  const char* nazev;  // the test's name
  const char* prikaz;  // main-window command id (none: otevri opens the first window)
  std::vector<Krok> cesta;
  const char* trida;
  std::vector<Pole> pole;
  std::function<void(QWidget* hlavni)> otevri = {};
};

void PrintTo(const Okno& o, std::ostream* os) { *os << o.nazev; }

const Okno kOkna[] = {
    // ---- stock documents
    {"PrijemOdDodavatele", "Dodavky", {{"TDodavkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladDodavka",
     {{"DBEditLumeta1", "000001"}, {"HolbekDBDateEdit1", "14"}, {"DBEditLumeta2", "FA-2026/77"},
      {"DBEditLumeta3", "1500"}, {"DBGrid1"}}},
    {"PrijemRadek", "Dodavky",
     {{"TDodavkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladDodavka", vypln({{"DBEditLumeta1", "000001"}}, Qt::Key_F2)}},
     "TDodavPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "4"}, {"[Zapiš]"}}},
    {"PodkladyDodavky", "Dodavky",
     {{"TDodavkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladDodavka", vypln({{"DBEditLumeta1", "000001"}}, Qt::Key_F9)}},
     "TFormPodkladyImport", {{"Edit1", "25"}, {"[Import]"}}},
    {"VratkaDodavateli", "Vratky", {{"TVratkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladVratka",
     {{"DBEditLumeta1", "000001"}, {"HolbekDBDateEdit1"}, {"DBEditLumeta2", "V-12"}, {"DBGrid1"}}},
    {"VratkaRadek", "Vratky",
     {{"TVratkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladVratka", vypln({{"DBEditLumeta1", "000001"}}, Qt::Key_F2)}},
     "TVratkaPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}, {"[Zapiš]"}}},
    {"Vydejka", "Vydejky", {{"TVydejkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladVydejka",
     {{"DBEditLumeta1", "0002"}, {"HolbekDBDateEdit1"}, {"DBEditLumeta2", "OBJ-5"},
      {"DBEditLumeta3", "V10"}, {"DBGrid1"}}},
    {"VydejkaRadek", "Vydejky",
     {{"TVydejkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladVydejka", vypln({{"DBEditLumeta1", "0002"}, {"DBEditLumeta3", "V10"}}, Qt::Key_F2)}},
     "TVydPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}, {"[Zapiš]"}}},
    {"Prijemka", "Prijemky", {{"TPrijemkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladPrijemka",
     {{"DBEditLumeta1", "0003"}, {"HolbekDBDateEdit1"}, {"DBEditLumeta2", "0000000004"},
      {"DBEditLumeta3", "P10"}, {"DBGrid1"}}},
    {"PrijemkaRadek", "Prijemky",
     {{"TPrijemkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladPrijemka", vypln({{"DBEditLumeta1", "0003"}, {"DBEditLumeta3", "P10"}}, Qt::Key_F2)}},
     "TPrijemPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}, {"[Zapiš]"}}},
    {"TiskDokladu", "Dodavky", {{"TDodavkyPrehled", klavesa(Qt::Key_F8)}}, "TVyberTiskuDokladu",
     {{"EditLumeta1", "2"}, {"CheckBox2"}, {"ComboBoxLumeta1"}, {"Button1"}}},

    // ---- stocktaking
    {"Inventura", "Inventury", {{"TPrehledInventur", klavesa(Qt::Key_F2)}}, "TDokladInventura",
     {{"DBEditLumeta1", "Roční inventura"}, {"DBEditLumeta2", "002"}, {"DBGrid1"}}},
    // The card has its line already (from the import of all cards): typing
    // it finds the line and stores nothing.
    {"InventuraRadek", "Inventury",
     {{"TPrehledInventur", klavesa(Qt::Key_F2)},
      {"TDokladInventura", vypln({{"DBEditLumeta2", "002"}}, {Qt::Key_F3, Qt::Key_F2})},
      {"TInveVyberImport", stiskni("ButtonProved")}},
     "TInvePolEdit", {{"EditKarta", "000123"}, {"EditKusy", "3"}, {"[Zapiš]"}}},
    {"InventuraTisk", "Inventury",
     {{"TPrehledInventur", klavesa(Qt::Key_F2)},
      {"TDokladInventura", vypln({{"DBEditLumeta2", "002"}}, {Qt::Key_F3, Qt::Key_F8})},
      {"TInveVyberImport", stiskni("ButtonProved")}},
     "TInveVyberTisku", {{"RadioButton1"}, {"EditLumeta1", "2"}, {"CheckBox1"}, {"ComboBoxLumeta1"},
      {"[Tisk]"}}},
    {"InventuraUzaverka", "Inventury",
     {{"TPrehledInventur", klavesa(Qt::Key_F2)},
      {"TDokladInventura", vypln({{"DBEditLumeta2", "002"}}, {Qt::Key_F3, Qt::Key_F10})},
      {"TInveVyberImport", stiskni("ButtonProved")}},
     "TInveVyberUkon", {{"RadioButton1"}, {"[Storno]"}}},
    {"InventuraImport", "Inventury",
     {{"TPrehledInventur", klavesa(Qt::Key_F2)},
      {"TDokladInventura", vypln({{"DBEditLumeta2", "002"}}, Qt::Key_F3)}},
     "TInveVyberImport", {{"RadioButton1"}, {"ButtonStorno"}}},

    // ---- loans, returns, reservations, rental invoices
    {"Zapujcka", "Zapujcky", {{"TZapujckyPrehled", klavesa(Qt::Key_F2)}}, "TDokladZapujcka",
     {{"DBEditLumeta1", "0000002"}, {"DBEditLumeta4", "002"}, {"DBEditLumeta5", "1AB 2345"},
      {"DBEditLumeta2", "Jan Novák"}, {"DBEditLumeta3", "OBJ-9"}, {"HolbekDBDateEdit1", "15"},
      {"DBGrid1"}}},
    {"ZapujckaPolozka", "Zapujcky",
     {{"TZapujckyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladZapujcka", vypln({{"DBEditLumeta1", "0000001"}}, Qt::Key_F2)}},
     "TPujPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "2"}, {"[Zapiš]"}}},
    {"TiskZapujcky", "Zapujcky", {{"TZapujckyPrehled", klavesa(Qt::Key_F8)}}, "TVyberTiskuDokladu",
     {{"EditLumeta1", "2"}, {"CheckBox2"}, {"ComboBoxLumeta1"}, {"Button1"}}},
    {"TiskZDokladuZapujcky", "Zapujcky",
     {{"TZapujckyPrehled", klavesa(Qt::Key_F4)}, {"TDokladZapujcka", klavesa(Qt::Key_F8)}},
     "TVyberTiskuDokladu", {{"EditLumeta1", "2"}, {"CheckBox2"}, {"ComboBoxLumeta1"}, {"Button1"}}},
    {"ZapujckaDoplnky", "Zapujcky", {{"TZapujckyPrehled", klavesa(Qt::Key_F11)}}, "TPujDoplForm",
     {{"DBEditLumeta1", "Z-77"}, {"[Vyúčtovat manipulační náklady]"}, {"[Zapiš]"}}},
    {"Vraceni", "ZapVratky", {{"TZapVratkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladZapVratka",
     // The customer's only site fills itself in and is passed by.
     {{"DBEditLumeta1", "0000001"}, {"DBEditLumeta5", "1AB 2345"}, {"DBEditLumeta2", "Jan Novák"},
      {"DBEditLumeta3", "OBJ-9"}, {"HolbekDBDateEdit1"}, {"DBGrid1"}}},
    {"VraceniPolozka", "ZapVratky",
     {{"TZapVratkyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladZapVratka", vypln({{"DBEditLumeta1", "0000001"}}, Qt::Key_F2)}},
     "TZapVraPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "1"}, {"[Zapiš]"}}},
    {"Rezervace", "Blokace", {{"TPujcBlokPrehled", klavesa(Qt::Key_F2)}}, "TDokladPujcBlokace",
     {{"DBEditLumeta1", "0000002"}, {"DBEditLumeta4", "001"}, {"DBEditLumeta5", "Dvořák"},
      {"HolbekDBDateEdit1"}, {"DBGrid1"}}},
    {"RezervacePolozka", "Blokace",
     {{"TPujcBlokPrehled", klavesa(Qt::Key_F2)},
      {"TDokladPujcBlokace", vypln({{"DBEditLumeta1", "0000001"}}, Qt::Key_F2)}},
     "TBloPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "2"}, {"[Zapiš]"}}},
    {"FakturaNajem", "FakturyNajem", {{"TFakNajemPrehled", klavesa(Qt::Key_F2)}}, "TFakNajemForm",
     {{"DBEditLumeta1", "0000002"}, {"DBEditLumeta2", "001"}, {"HolbekDBDateEdit1", "1.11"},
      {"HolbekDBDateEdit2", "30.11"}, {"HolbekDBDateEdit3"}, {"HolbekDBDateEdit4"},
      {"HolbekDBDateEdit5"}, {"DBEditLumeta3", "P"}, {"DBEditLumeta4", "C"}, {"DBEditLumeta5", "5"},
      {"DBEditLumeta6", "OBJ-1"}, {"CheckBox1"}, {"[Zapiš]"}}},
    // The only site of the customer fills itself in and is passed by.
    {"ZapujckaJednoMisto", "Zapujcky", {{"TZapujckyPrehled", klavesa(Qt::Key_F2)}},
     "TDokladZapujcka", {{"DBEditLumeta1", "0000001"}, {"DBEditLumeta5", "1AB 2345"}}},
    {"RezervaceJednoMisto", "Blokace", {{"TPujcBlokPrehled", klavesa(Qt::Key_F2)}},
     "TDokladPujcBlokace", {{"DBEditLumeta1", "0000001"}, {"DBEditLumeta5", "Novák"}}},
    {"FakturaNajemJednoMisto", "FakturyNajem", {{"TFakNajemPrehled", klavesa(Qt::Key_F2)}},
     "TFakNajemForm", {{"DBEditLumeta1", "0000001"}, {"HolbekDBDateEdit1", "1.11"}}},
    {"FakturaNajemInterni", "FakturyNajemInterni",
     {{"TFakNajemIntPrehled", klavesa(Qt::Key_F2)}}, "TFakNajemIntForm",
     {{"DBEditLumeta1", "0000002"}, {"DBEditLumeta2", "001"}, {"HolbekDBDateEdit1", "1.11"},
      {"HolbekDBDateEdit2", "30.11"}, {"HolbekDBDateEdit3"}, {"DBEditLumeta3", "P"},
      {"DBEditLumeta4", "C"}, {"DBEditLumeta5", "5"}, {"DBEditLumeta6", "OBJ-1"}, {"CheckBox1"},
      {"[Zapiš]"}}},

    // ---- sale-from-rental invoices, payments, credit notes
    {"FakturaOdprodej", "FakturyOdprodej", {{"TFakOdproPrehled", klavesa(Qt::Key_F2)}},
     "TDokladFakOdpro",
     {{"DBEditLumeta1", "0000001"}, {"DBEditLumeta3", "OBJ-3"}, {"HolbekDBDateEdit1"}, {"HolbekDBDateEdit2"}, {"DBEditLumeta5", "5"}, {"DBEditLumeta6", "P"},
      {"DBEditLumeta7", "O"}, {"DBGrid1"}}},
    {"FakturaOdprodejPolozka", "FakturyOdprodej",
     {{"TFakOdproPrehled", klavesa(Qt::Key_F2)},
      {"TDokladFakOdpro", vypln({{"DBEditLumeta1", "0000001"}, {"DBEditLumeta2", "001"}},
                                Qt::Key_F2)}},
     "TFakOdproPolozkaUpForm",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"EditLumeta1", "10"},
      {"DBEditLumeta2"}, {"DBEditLumeta3", "2"}, {"DBEditLumeta4", "19"}, {"[Zapiš]"}}},
    {"Uhrada", "Zapujcky",
     {{"TZapujckyPrehled", klavesa(Qt::Key_F9)}, {"TPrehledUhrad", klavesa(Qt::Key_F2)}},
     "TUhradaForm",
     {{"DBEditLumeta1", "H"}, {"DBEditLumeta2", "PD-1"}, {"HolbekDBDateEdit1"},
      {"DBEditLumeta3", "100"}, {"[Zapiš]"}}},
    {"Dobropis", "Dobropisy", {{"TDobropisyPrehled", klavesa(Qt::Key_F2)}}, "TDokladDobropis",
     {{"DBEditLumeta1", "0000001"}, {"DBEditLumeta3", "FA-7"}, {"HolbekDBDateEdit1"}, {"HolbekDBDateEdit2"}, {"DBEditLumeta4", "A"}, {"DBEditLumeta5", "5"},
      {"DBEditLumeta6", "P"}, {"DBEditLumeta7", "O"}, {"DBGrid1"}}},
    {"DobropisPolozka", "Dobropisy",
     {{"TDobropisyPrehled", klavesa(Qt::Key_F2)},
      {"TDokladDobropis", vypln({{"DBEditLumeta1", "0000001"}, {"DBEditLumeta2", "001"}},
                                Qt::Key_F2)}},
     "TDobropisPolozkaUpForm",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"DBEditLumeta3", "2"},
      {"EditLumeta1", "10"}, {"DBEditLumeta2"}, {"DBEditLumeta4", "19"}, {"[Zapiš]"}}},

    // ---- quotations
    {"Nabidka", "Nabidky", {{"TPrehledNabidek", klavesa(Qt::Key_F2)}}, "TDokladNabidka",
     {{"DBEditLumeta1", "Lešení fasády"}, {"DBEditLumeta2", "Ing. Horák"},
      {"DBEditLumeta3", "Stavby Horák s.r.o."}, {"DBEditLumeta4", "Polní 3"},
      {"DBEditLumeta5", "Brno"}, {"DBEditLumeta6", "60200"}, {"DBEditLumeta7", "C"},
      {"DBEditLumeta8", "5"}, {"HolbekDBDateEdit1"}, {"HolbekDBDateEdit2"}, {"DBGrid1"}}},
    {"NabidkaPolozka", "Nabidky",
     {{"TPrehledNabidek", klavesa(Qt::Key_F2)},
      {"TDokladNabidka", vypln({{"DBEditLumeta1", "Lešení fasády"}, {"DBEditLumeta7", "C"}},
                               Qt::Key_F2)}},
     "TNabPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "1,5"}, {"DBEditLumeta3", "30"},
      {"DBEditLumeta4"}, {"DBEditLumeta5", "10"}, {"[Zapiš]"}}},

    // ---- rental reports
    {"SesHistorieZapujcky", "SesHistorieZapujcky", {}, "TSesHisZapForm",
     {{"EditLumeta1", "0000001"}, {"CheckBox1"}, {"Button1"}}},
    {"SesStavuZapujcky", "SesStavuZapujcky", {}, "TSesHisZapForm",
     {{"EditLumeta1", "0000002"}, {"EditLumeta2", "002"}, {"CheckBox1"}, {"Button1"}}},
    {"SesAnalyzyZapujcky", "SesAnalyzyZapujcky", {}, "TSesAnaZakForm",
     {{"EditLumeta1", "0000001"}, {"CheckBox1"}, {"Button1"}}},
    {"SesKartaZapujcky", "SesKartaZapujcky", {}, "TSesKartaForm",
     {{"EditKarta", "000123"}, {"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"ButtonStart"}}},

    // ---- document lists, sales and profitability reports
    {"PrehledFaktur", "PrehledFaktur", {}, "TSesPrehFakOdDo",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"RadioVse"}, {"CheckBox2"}, {"CheckBox1"},
      {"ButtonStorno"}}},
    {"SesVydejek", "SesVydejek", {}, "TSesPrehOdDo",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"CheckBox1"}, {"ButtonStorno"}}},
    {"SesPrijemek", "SesPrijemek", {}, "TSesPrehOdDo",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"CheckBox1"}, {"ButtonStorno"}}},
    {"SesMarzi", "SesMarzi", {}, "TSestMarzi",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"RadioButton1"}, {"EditLumeta1", "10"},
      {"CheckBox1"}, {"CheckBox2"}, {"ButtonStorno"}}},
    {"SesProdejeOdberatele", "SesProdejeOdberatele", {}, "TSesZaOdber",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"EditLumeta1", "0000001"}, {"EditLumeta2", "001"},
      {"CheckBox1"}, {"CheckBox2"}, {"ButtonStorno"}}},
    {"SesCeniku", "SesCeniku", {}, "TSestavaCenikForm", {{"EditLumeta1", "A"}, {"CheckBox1"}, {"ButtonStorno"}}},
    {"SesRentability", "SesRentability", {}, "TSesRentab",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"CheckBox1"}, {"CheckBox2"},
      {"ButtonStorno"}}},
    {"SesRentabilityPolozky", "SesRentabilityPolozky", {}, "TSesRentPolForm",
     {{"EditKarta", "000123"}, {"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"ButtonStart"}}},

    // ---- catalogs
    {"NovaKarta", "Sklad", {{"TPrehledSkladu", klavesa(Qt::Key_F2)}}, "TSorEdit",
     {{"EditLumeta1", "000777"}, {"EditLumeta3", "Stojka 250"}, {"EditLumeta2", "ALF"},
      {"EditLumeta5"}, {"EditLumeta6", "ks"}, {"EditLumeta7", "0,05"}, {"EditLumeta20", "1"},
      {"EditLumeta8", "12,5"}, {"EditLumeta4", "1"}, {"EditLumeta9", "100"},
      {"EditLumeta10", "010"}, {"EditLumeta11", "001"}, {"EditLumeta19", "8590000000017"},
      {"RzCheckBox2"}, {"RzCheckBox3"}, {"EditLumeta21"}, {"EditLumeta12", "nová"},
      {"EditLumeta13", "250"}, {"EditLumeta14", "300"}, {"EditLumeta15", "290"},
      {"EditLumeta16", "7,5"}, {"EditLumeta17", "6"}, {"EditLumeta18", "320"}, {"ButtonZapis"}}},
    {"Varianta", "Sklad",
     {{"TPrehledSkladu", klavesa(Qt::Key_F11)}, {"TPrehledVariant", klavesa(Qt::Key_F2)}},
     "TEditaceVarianta", {{"EditCena", "12,5"}, {"EditPoz", "druhá"}, {"ButtonZapis"}}},
    {"Odberatel", "Odberatele", {{"TPrehledOdb", klavesa(Qt::Key_F2)}}, "TOdberateleForm",
     {{"EditIco", "12345678"}, {"EditDic", "CZ12345678"}, {"EditNazev", "Stavby Horák s.r.o."},
      {"EditUlice", "Polní 3"}, {"EditPsc", "60200"}, {"EditMesto", "Brno"}, {"EditAlias", "HORAK"},
      {"EditKontakt", "Petr Horák"}, {"EditTelefon", "541000111"}, {"EditEmail", "horak@example.cz"},
      {"EditFax"}, {"EditUcet", "123456789/0100"}, {"EditBanka", "Komerční banka"}, {"EditWww"},
      {"EditSplatnost", "14"}, {"EditFormaUhrady", "P"}, {"EditFormaDopravy", "O"},
      {"EditTyp1", "001"}, {"EditTyp2", "100"}, {"EditStredisko"}, {"CheckStary"},
      {"RadioCenik"}, {"EditCenik", "A"}, {"EditCenikNajem", "C"}, {"EditSleva", "3"}, {"EditSleva"}}},
    {"PobockaOdberatele", "Odberatele",
     {{"TPrehledOdb", klavesa(Qt::Key_F10)}, {"TPrehledOdbPob", klavesa(Qt::Key_F2)}},
     "TOdbPobForm",
     {{"EditNazev", "Stavba Lipová"}, {"EditUlice", "Lipová 7"}, {"EditPsc", "60200"},
      {"EditMesto", "Brno"}, {"EditKontakt"}, {"EditTelefon"}, {"EditEmail"}, {"EditFax"},
      {"EditSplatnost", "30"}, {"EditFormaUhrady"}, {"EditFormaDopravy"}, {"EditTyp1"},
      {"EditTyp2"}, {"EditStredisko"}, {"EditStavba", "S-12"}, {"EditUcetNajmu"}, {"EditSmlouva"},
      {"CheckStara"}, {"EditCenik", "A"}, {"EditCenikNajem", "C"}, {"EditSleva", "2"},
      {"EditSleva"}}},
    {"Dodavatel", "Dodavatele", {{"TPrehledDodav", klavesa(Qt::Key_F2)}}, "TZakazniciEdit",
     {{"EditIco", "87654321"}, {"EditDic"}, {"EditNazev1", "Gama Lešení a.s."}, {"EditNazev2"},
      {"EditUlice", "Krátká 8"}, {"EditMesto", "Ostrava"}, {"EditPsc", "70030"}, {"EditStat"},
      {"EditTyp"}, {"EditTelefon"}, {"EditFax"}, {"EditEmail"}, {"EditKontakt"}, {"EditMobil"},
      {"[Storno]"}}},
    {"DruhSortimentu", "DruhySortimentu", {{"TPrehledDruhSort", klavesa(Qt::Key_F2)}},
     "TDruhSortiEdit", {{"EditKod", "300"}, {"EditNazev", "Ostatní"}, {"ButtonZapis"}}},
    {"SkupinaSortimentu", "SkupinySortimentu", {{"TPrehledSkupSorti", klavesa(Qt::Key_F2)}},
     "TSortiSkupEdit",
     {{"EditKod", "030"}, {"EditNazev", "Mosty"}, {"EditCena", "1,5"}, {"ButtonZapis"}}},
    {"PodskupinaSortimentu", "PodskupinySortimentu", {{"TPrehledPodSkSort", klavesa(Qt::Key_F2)}},
     "TSortiPskEdit", {{"EditKod", "003"}, {"EditNazev", "Spojky"}, {"ButtonZapis"}}},
    {"Vyrobce", "Vyrobci", {{"TPrehledVyrobci", klavesa(Qt::Key_F2)}}, "TSortiVyrobceEdit",
     {{"EditKod", "DEL"}, {"EditNazev", "Delta"}, {"ButtonZapis"}}},
    {"VnitrniJednotka", "VnitrniJednotky", {{"TPrehledJednotek", klavesa(Qt::Key_F2)}},
     "TPobockaFormEdit",
     {{"EditKod", "0004"}, {"EditNazev", "Plzeň"}, {"EditUlice", "Dlouhá 1"}, {"EditMesto", "Plzeň"},
      {"EditPsc", "30100"}, {"EditCenik", "B"}, {"EditSleva", "2"}, {"EditIp"}, {"EditEmail"},
      {"CheckLokalni"}, {"EditAlias", "PLZEN"}, {"[Storno]"}}},

    // ---- searches: Enter on an option moves to the text (Enter there searches)
    {"HledejOdberatele", "Odberatele", {{"TPrehledOdb", klavesa(Qt::Key_F5)}}, "TOdbHle",
     {{"Volba0"}, {"EditText", "NOV"}}},
    {"HledejDodavatele", "Dodavatele", {{"TPrehledDodav", klavesa(Qt::Key_F5)}}, "TDodHle",
     {{"Volba0"}, {"EditText", "ALFA"}, {"[&Hledej]"}}},
    {"HledejPolozku", "Sklad", {{"TPrehledSkladu", klavesa(Qt::Key_F5)}}, "TSorHle",
     {{"[Hledej název položky sortimentu]"}, {"EditText", "PANEL"}}},
    {"HledejPrijem", "Dodavky", {{"TDodavkyPrehled", klavesa(Qt::Key_F5)}}, "TDodavHle",
     {{"Moznost1"}, {"Edit1", "11"}}},
    {"HledejFakturuNajmu", "FakturyNajem", {{"TFakNajemPrehled", klavesa(Qt::Key_F5)}},
     "TFakNajemHle", {{"[Hledej dle čísla faktury]"}, {"TEditLumeta", "30"}}},
    {"HledejFakturuOdprodej", "FakturyOdprodej", {{"TFakOdproPrehled", klavesa(Qt::Key_F5)}},
     "TFakOdproHle", {{"[Hledej dle čísla faktury]"}, {"TEditLumeta", "41"}}},
    {"HledejDobropis", "Dobropisy", {{"TDobropisyPrehled", klavesa(Qt::Key_F5)}}, "TDobHle",
     {{"[Hledej dle čísla dobropisu]"}, {"TEditLumeta", "1"}}},
    {"HledejNabidku", "Nabidky", {{"TPrehledNabidek", klavesa(Qt::Key_F5)}}, "TNabHlaHle",
     {{"[Hledej dle čísla nabídky]"}, {"Edit1", "1"}}},
    {"HledejPohyb", "PohybyMajetku", {{"TPrehledPohybu", klavesa(Qt::Key_F5)}}, "TPohybyHledej",
     {{"[Hledej dle čísla dokladu]"}, {"EditLumeta1", "11"}}},

    // ---- users and settings
    {"Prihlaseni", nullptr, {}, "TLoginForm",
     {{"EditJmeno", "NOVAK"}, {"EditHeslo", "tajne"}, {"[OK]"}},
     [](QWidget*) {
       TLoginForm f;
       ui::Modal::run(f);
     }},
    {"Uzivatel", "Uzivatele", {{"TPrehledUzivatelu", klavesa(Qt::Key_F2)}}, "TUsrPolEdit",
     {{"EditKod", "002"}, {"EditLogin", "NOVAK"}, {"EditHeslo", "tajne"}, {"EditJmeno", "Jan Novák"},
      {"EditSkupina", "SPR"}, {"EditInicialy", "JN"}, {"[Zapis]"}}},
    {"Firma", "Firma", {}, "TVlastnikForm",
     {{"VLA_FIR", "Bednění Zkušební s.r.o."}, {"VLA_NAC", "Pobočka Praha"}, {"VLA_ULI", "Nádražní 5"},
      {"VLA_MES", "Praha"}, {"VLA_PSC", "11000"}, {"VLA_NAC"}, {"VLA_KRA", "BZ"},
      {"VLA_ICO", "27082440"}, {"VLA_DIC", "CZ27082440"}, {"VLA_UCE", "2600112233/2010"},
      {"VLA_BAN", "Fio banka"}, {"[Zapiš]"}}},
    {"NastaveniZarizeni", "NastaveniZarizeni", {}, "TSystemNastaveni",
     {{"ComboHlavni"}, {"ComboParagon"}, {"[Ulož]"}}},
    {"CiselneRady", "CiselneRady", {}, "TCisRadyEdit",
     {{"CIS_PPD", "12"}, {"CIS_PPU"}, {"CIS_VRP"}, {"CIS_VPU"}, {"CIS_FAN"}, {"CIS_FAO"},
      {"CIS_PUJ"}, {"CIS_VRA"}, {"CIS_INV"}, {"CIS_PRC"}, {"CIS_FIN"}, {"CIS_DOB"}, {"CIS_OBJ"},
      {"CIS_FAI"}, {"CIS_NAB"}, {"CIS_PBL"}, {"[Zapiš]"}}},

    // ---- report dialogs
    {"SesZasobyKDatu", "SesZasobyKDatu", {}, "TSesSkl",
     {{"DateEdit1", "30.11"}, {"[Přehled stavu majetku]"}, {"[Třídit dle čísla karty]"},
      {"[Exportovat data do souboru XLS ( MS Excel )]"}, {"ButtonStorno"}}},
    {"SesAktualniZasoby", "SesAktualniZasoby", {}, "TSesAktStavSkl",
     {{"RadioButton1"}, {"ButtonStorno"}}},
    {"SesKartaMajetek", "SesKartaMajetek", {}, "TSesKartaForm",
     {{"EditKarta", "000123"}, {"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"ButtonStart"}}},
    {"SesDokladova", "SesDokladova", {}, "TSesH",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"ButtonStart"}}},
    {"SesZmenyStavu", "SesZmenyStavu", {}, "TSesPohSklOdDo",
     {{"DateEdit1", "1.11"}, {"DateEdit2", "30.11"}, {"[Export data do souboru XLS ( MS Excel )]"},
      {"ButtonStorno"}}},
};

class OknaFixture : public E2eFixture {
 protected:
  // What the store holds: every row of every table.
  QByteArray otisk() {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const db::TableDef* def : data.database().tables()) {
      db::Table t(data.database(), def->key);
      if (!t.open()) continue;
      h.addData(def->key.toUtf8());
      for (t.first(); !t.eof(); t.next())
        for (const auto& f : t.fieldDefs())
          if (f.isStored()) h.addData(t[f.name].asString().toUtf8() + '\x1f');
    }
    return h.result();
  }

  void projdi(QDialog& d, const std::vector<Pole>& pole) {
    const QByteArray pred = otisk();
    ui::Messages::clearRecorded();
    const qsizetype oken = ui::Modal::shown().size();
    for (size_t i = 0; i < pole.size(); ++i) {
      QWidget* f = QApplication::focusWidget();
      ASSERT_EQ(jmenoPole(f).toStdString(), pole[i].jmeno) << "field " << i;
      if (pole[i].text) {
        auto* e = qobject_cast<QLineEdit*>(f);
        ASSERT_NE(e, nullptr) << pole[i].jmeno;
        e->selectAll();
        typeKeys(e, QString::fromUtf8(pole[i].text));
      }
      if (i + 1 == pole.size()) break;
      press(Qt::Key_Return);
      ASSERT_TRUE(d.isVisible()) << "closed by Enter in " << pole[i].jmeno;
      ASSERT_EQ(ui::Modal::shown().size(), oken)
          << "Enter in " << pole[i].jmeno << " opened " << ui::Modal::shown().last().toStdString();
      ASSERT_EQ(messages().join(QLatin1Char('|')).toStdString(), "")
          << "after Enter in " << pole[i].jmeno;
    }
    EXPECT_EQ(static_cast<ui::Form&>(d).modalResult(), ui::mrNone);
    EXPECT_EQ(otisk().toHex().toStdString(), pred.toHex().toStdString())
        << "the walk stored something";
  }

  // Opens the window of o the way its row says and walks it; then konec
  // acts on it (by default Esc closes it).
  // Runs every main-window command (Konec aside), every window it opens
  // answered with Cancel; po checks what it did (behu: the report runs
  // before it).
  void kazdyPrikaz(const std::function<void(const QString& id, qsizetype behu)>& po) {
    for (const QString& id : TZakladniForm::commandIds()) {
      if (id == QLatin1String("Konec")) continue;
      SCOPED_TRACE(id.toStdString());
      ui::Modal::reset();
      ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });
      ui::Messages::clearRecorded();
      const qsizetype behu = sestavy->Behy.size();
      ASSERT_TRUE(hlavni->runCommand(id));
      po(id, behu);
      if (!hlavni->isActiveWindow()) {
        ASSERT_TRUE(activate(hlavni.get()));
      }
    }
    ui::Modal::reset();
  }

  void spust(const Okno& o, const std::function<void(QDialog&)>& konec = {}) {
    bool prosel = false;
    for (const Krok& k : o.cesta)
      expectWindow(QString::fromLatin1(k.trida), [this, akce = k.akce](QDialog& d) {
        if (naCeste) naCeste(d);
        akce(d);
        if (d.isVisible()) escDropping();
      });
    expectWindow(QString::fromLatin1(o.trida), [&](QDialog& d) {
      projdi(d, o.pole);
      prosel = true;
      ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });  // whatever closing asks
      if (konec && !HasFatalFailure()) konec(d);
      if (d.isVisible()) escDropping();
    });
    if (o.prikaz) ASSERT_TRUE(hlavni->runCommand(QString::fromLatin1(o.prikaz)));
    else o.otevri(hlavni.get());
    EXPECT_TRUE(prosel) << o.trida << " did not open";
    EXPECT_EQ(ui::Modal::pending(), 0);
    ui::Modal::reset();
  }
  // Looks at each window on the way as it opens.
  std::function<void(QDialog&)> naCeste;
};

class EnterWalk : public OknaFixture, public ::testing::WithParamInterface<Okno> {};

TEST_P(EnterWalk, VisitsTheFieldsInOrderAndStoresNothing) { spust(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Okna, EnterWalk, ::testing::ValuesIn(kOkna),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });


// ---- every text fits: the windows of the walk and those on the way to them,
// with what the walk typed, in the program's font and with its marking of
// the focused button

class TextyVejdou : public OknaFixture, public ::testing::WithParamInterface<Okno> {
 protected:
  void SetUp() override {
    OknaFixture::SetUp();
    styl_ = qApp->styleSheet();
    ui::showKeyboardFocus(*qApp);
  }
  void TearDown() override {
    qApp->setStyleSheet(styl_);
    OknaFixture::TearDown();
  }
  QString styl_;
};

TEST_P(TextyVejdou, EveryLabelButtonAndColumnShowsItsWholeText) {
  QStringList nevejde;
  auto zkontroluj = [&](QDialog& d) {
    nevejde << nevejdeSe(d);
    nevejde << nevejdeSeSirokymi(d);
  };
  naCeste = zkontroluj;
  spust(GetParam(), zkontroluj);
  nevejde.removeDuplicates();
  EXPECT_TRUE(nevejde.isEmpty()) << nevejde.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Okna, TextyVejdou, ::testing::ValuesIn(kOkna),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- Enter on a focused button presses it: the window closes

// The windows ending on "Storno", and the editors of payments and of the
// money documents' lines ending on "Zapiš" (which then stores and closes).
std::vector<Okno> sTlacitkemStorno() {
  std::vector<Okno> r;
  for (const Okno& o : kOkna) {
    const QString posledni = QString::fromUtf8(o.pole.back().jmeno);
    const QString nazev = QString::fromLatin1(o.nazev);
    if (posledni == QLatin1String("ButtonStorno") || posledni == QLatin1String("[Storno]") ||
        nazev == QLatin1String("Uhrada") || nazev == QLatin1String("FakturaOdprodejPolozka") ||
        nazev == QLatin1String("DobropisPolozka"))
      r.push_back(o);
  }
  return r;
}

class StornoEnterem : public OknaFixture, public ::testing::WithParamInterface<Okno> {};

TEST_P(StornoEnterem, ClosesTheWindow) {
  bool zavreno = false;
  spust(GetParam(), [&](QDialog& d) {
    press(Qt::Key_Return);
    zavreno = !d.isVisible();
  });
  EXPECT_TRUE(zavreno);
}

INSTANTIATE_TEST_SUITE_P(Okna, StornoEnterem, ::testing::ValuesIn(sTlacitkemStorno()),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- what was typed is not dropped without asking

// The item editors, the new documents (before their first item), the
// catalog editors and the terms of a rental invoice of the walk: Esc and
// the close box close an untouched one at once; with something typed they
// ask, "Ne" keeps the window as it was, "Ano" closes it and nothing is
// stored.
struct Zahozeni {
  const char* okno;  // the row of kOkna
  bool doklad;       // a new document (else an item editor)
  const char* otazka = nullptr;  // the window's own question
};
const char kFaktura[] = "Faktura nebyla zapsána. Zahodit, co bylo zadáno?";
const Zahozeni kZahozeniKatalogu[] = {
    {"NovaKarta", false},      {"Varianta", false},          {"Odberatel", false},
    {"PobockaOdberatele", false}, {"Dodavatel", false},       {"DruhSortimentu", false},
    {"SkupinaSortimentu", false}, {"PodskupinaSortimentu", false}, {"Vyrobce", false},
    {"VnitrniJednotka", false},
    {"FakturaNajem", true, kFaktura}, {"FakturaNajemInterni", true, kFaktura},
};
const Zahozeni kZahozeni[] = {
    {"PrijemRadek", false},      {"VratkaRadek", false},
    {"VydejkaRadek", false},     {"PrijemkaRadek", false},
    {"ZapujckaPolozka", false},  {"VraceniPolozka", false},
    {"FakturaOdprodejPolozka", false}, {"DobropisPolozka", false},
    {"NabidkaPolozka", false},   {"Uhrada", false},
    {"RezervacePolozka", false}, {"InventuraRadek", false},
    {"PrijemOdDodavatele", true}, {"VratkaDodavateli", true},
    {"Vydejka", true},           {"Prijemka", true},
    {"Zapujcka", true},          {"Vraceni", true},
    {"Rezervace", true},
    {"FakturaOdprodej", true},   {"Dobropis", true},
    {"Nabidka", true},           {"Inventura", true},
};
enum class Zavreni { Esc, Krizek };

std::vector<Zahozeni> zahozeni() {
  std::vector<Zahozeni> r(std::begin(kZahozeni), std::end(kZahozeni));
  r.insert(r.end(), std::begin(kZahozeniKatalogu), std::end(kZahozeniKatalogu));
  return r;
}

const Okno& oknoJmenem(const char* nazev) {
  for (const Okno& o : kOkna)
    if (qstrcmp(o.nazev, nazev) == 0) return o;
  ADD_FAILURE() << "no row " << nazev;
  return kOkna[0];
}

class ZahozeniZadani : public OknaFixture,
                       public ::testing::WithParamInterface<std::tuple<Zahozeni, Zavreni>> {
 protected:
  void SetUp() override {
    OknaFixture::SetUp();
    if (HasFatalFailure()) return;
    // The documents on the way are left as the user leaves them: "Ano".
    ui::Messages::startRecording([this](const ui::Messages::Record&) { return odpoved; });
  }
  const Zahozeni& pripad() const { return std::get<0>(GetParam()); }
  void zavri(QDialog& d) {
    if (std::get<1>(GetParam()) == Zavreni::Esc) press(Qt::Key_Escape);
    else d.close();
  }
  QString otazka() const {
    if (pripad().otazka) return QString::fromUtf8(pripad().otazka);
    return QString::fromUtf8(pripad().doklad
                                 ? "Doklad nemá žádnou položku, a proto se neuloží. "
                                   "Zahodit, co bylo zadáno?"
                                 : "Položka nebyla zapsána. Zahodit, co bylo zadáno?");
  }
  static QStringList texty(QDialog& d) {
    QStringList r;
    for (QLineEdit* e : d.findChildren<QLineEdit*>()) r << e->objectName() + '=' + e->text();
    return r;
  }
  int odpoved = ui::Messages::Yes;
};

TEST_P(ZahozeniZadani, UntouchedClosesAtOnce) {
  Okno o = oknoJmenem(pripad().okno);
  o.pole = {{o.pole.front().jmeno}};
  bool zavreno = false;
  spust(o, [&](QDialog& d) {
    ui::Messages::clearRecorded();
    zavri(d);
    zavreno = !d.isVisible();
    EXPECT_EQ(messages().join('|').toStdString(), "");
  });
  EXPECT_TRUE(zavreno);
}

TEST_P(ZahozeniZadani, TypedAsksAndNoKeepsWhatWasTyped) {
  // The store as the overview found it (opening the program's list may
  // note what it does itself).
  QByteArray predOtevrenim;
  naCeste = [&](QDialog&) {
    if (predOtevrenim.isEmpty()) predOtevrenim = otisk();
  };
  bool ptano = false;
  spust(oknoJmenem(pripad().okno), [&](QDialog& d) {
    const QByteArray priOtevreni = otisk();
    QWidget* fokus = QApplication::focusWidget();
    const QStringList napsano = texty(d);
    ui::Messages::clearRecorded();
    odpoved = ui::Messages::No;
    zavri(d);
    EXPECT_EQ(messages(), QStringList{otazka()});
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(static_cast<ui::Form&>(d).modalResult(), ui::mrNone);
    EXPECT_EQ(QApplication::focusWidget(), fokus);
    EXPECT_EQ(texty(d), napsano);
    ui::Messages::clearRecorded();
    odpoved = ui::Messages::Yes;
    zavri(d);
    EXPECT_EQ(messages(), QStringList{otazka()});
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(static_cast<ui::Form&>(d).modalResult(), ui::mrCancel);
    EXPECT_EQ(otisk().toHex().toStdString(), priOtevreni.toHex().toStdString());
    ptano = true;
  });
  EXPECT_TRUE(ptano);
  // A new document dropped leaves no trace.
  if (pripad().doklad) {
    EXPECT_EQ(otisk().toHex().toStdString(), predOtevrenim.toHex().toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Okna, ZahozeniZadani,
    ::testing::Combine(::testing::ValuesIn(zahozeni()),
                       ::testing::Values(Zavreni::Esc, Zavreni::Krizek)),
    [](const ::testing::TestParamInfo<std::tuple<Zahozeni, Zavreni>>& i) {
      return std::string(std::get<0>(i.param).okno) +
             (std::get<1>(i.param) == Zavreni::Esc ? "_Esc" : "_Krizek");
    });

// ---- a number the window needs is one

// The price, amount and count fields whose value a step needs: reached as
// the walk reaches them, each text of kNeCisla typed and the field left by
// Tab. A text the field's character filter takes whole that is no number is
// refused with its reason and keeps the focus; an emptied field says
// "Číslo není zadáno" and keeps it, or, where nothing means 0, shows 0.
// Nothing is stored by any of it.
enum class Prazdne { Odmitnuto, Nula };
struct CislovePole {
  const char* okno;  // the row of kOkna
  const char* pole;
  Prazdne prazdne;
  bool filtr = false;           // a plain typed edit: letters are dropped as typed
  const char* nula = nullptr;   // the field shows 0 and refuses it with this
};
void PrintTo(const CislovePole& c, std::ostream* os) { *os << c.okno << '_' << c.pole; }

const char* const kNeCisla[] = {"", "inf", "nan", "1e5", "abc"};

const CislovePole kCislovaPole[] = {
    // pieces of the lines
    {"PrijemRadek", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"VratkaRadek", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"VydejkaRadek", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"PrijemkaRadek", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"ZapujckaPolozka", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"VraceniPolozka", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"RezervacePolozka", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"InventuraRadek", "EditKusy", Prazdne::Nula, true},
    {"DobropisPolozka", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"FakturaOdprodejPolozka", "DBEditLumeta3", Prazdne::Nula},
    {"NabidkaPolozka", "DBEditLumeta5", Prazdne::Odmitnuto},
    {"NabidkaPolozka", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"NabidkaPolozka", "DBEditLumeta2", Prazdne::Nula},
    // prices and amounts
    {"FakturaOdprodejPolozka", "DBEditLumeta2", Prazdne::Odmitnuto},
    {"DobropisPolozka", "DBEditLumeta2", Prazdne::Odmitnuto},
    {"NabidkaPolozka", "DBEditLumeta4", Prazdne::Odmitnuto},
    {"Uhrada", "DBEditLumeta3", Prazdne::Odmitnuto},
    {"NovaKarta", "EditLumeta13", Prazdne::Odmitnuto, true},
    {"NovaKarta", "EditLumeta14", Prazdne::Odmitnuto, true},
    {"NovaKarta", "EditLumeta18", Prazdne::Odmitnuto, true},
    {"NovaKarta", "EditLumeta5", Prazdne::Odmitnuto, true},
    {"NovaKarta", "EditLumeta8", Prazdne::Nula, true},
    {"Varianta", "EditCena", Prazdne::Nula, false, "Skladová cena varianty musí být větší než 0 !"},
    {"SkupinaSortimentu", "EditCena", Prazdne::Odmitnuto},
    // percentages of the documents: none is 0
    {"FakturaOdprodej", "DBEditLumeta5", Prazdne::Nula},
    {"Dobropis", "DBEditLumeta5", Prazdne::Nula},
    {"Nabidka", "DBEditLumeta8", Prazdne::Nula},
    {"FakturaNajem", "DBEditLumeta5", Prazdne::Nula},
    {"FakturaNajemInterni", "DBEditLumeta5", Prazdne::Nula},
};

class CisloPole : public OknaFixture, public ::testing::WithParamInterface<CislovePole> {
 protected:
  // What of the typed text reaches the field.
  QString dojde(const char* text) const {
    QString t = QString::fromUtf8(text);
    if (GetParam().filtr) t.remove(QRegularExpression(QStringLiteral("[^0-9+,.\\-/:]")));
    return t;
  }
  // The walk of the row up to the field.
  Okno cesta() const {
    Okno o = oknoJmenem(GetParam().okno);
    std::vector<Pole> k;
    for (const Pole& p : o.pole) {
      k.push_back(p);
      if (qstrcmp(p.jmeno, GetParam().pole) == 0) break;
    }
    EXPECT_EQ(qstrcmp(k.back().jmeno, GetParam().pole), 0) << "the walk has no such field";
    k.back().text = nullptr;
    o.pole = k;
    return o;
  }
};

TEST_P(CisloPole, RefusesWhatIsNoNumberAndStoresNothing) {
  const CislovePole& c = GetParam();
  // The texts the field takes (a window each), after those it refuses.
  QStringList vzate;
  spust(cesta(), [&](QDialog& d) {
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(e, nullptr);
    const QByteArray priOtevreni = otisk();
    for (const char* text : kNeCisla) {
      const QString t = dojde(text);
      const bool nula = t.isEmpty() && c.prazdne == Prazdne::Nula;
      if (t == QLatin1String("15") || (nula && !c.nula)) {
        vzate << QString::fromUtf8(text);
        continue;
      }
      SCOPED_TRACE(text);
      ui::Messages::clearRecorded();
      e->selectAll();
      if (*text) typeKeys(e, QString::fromUtf8(text));
      else QTest::keyClick(e, Qt::Key_Delete);
      QTest::keyClick(e, Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), e) << "left";
      const QStringList z = messages();
      ASSERT_EQ(z.size(), 1) << z.join('|').toStdString();
      if (nula) {
        EXPECT_EQ(e->text(), QStringLiteral("0"));
        EXPECT_EQ(z[0], QString::fromUtf8(c.nula));
      } else if (t.isEmpty()) {
        EXPECT_EQ(z[0], QString::fromUtf8("Číslo není zadáno"));
      } else {
        EXPECT_EQ(e->text(), t);
        EXPECT_TRUE(z[0].endsWith(QString::fromUtf8("„%1“ není platné číslo").arg(t)))
            << z[0].toStdString();
      }
      e->setFocus();
    }
    EXPECT_EQ(otisk().toHex().toStdString(), priOtevreni.toHex().toStdString())
        << "a refusal stored something";
  });
  // A text the field takes: 0 for nothing, the digits a filter lets in.
  for (const QString& text : vzate) {
    SCOPED_TRACE(text.toStdString());
    spust(cesta(), [&](QDialog&) {
      auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      ASSERT_NE(e, nullptr);
      ui::Messages::clearRecorded();
      e->selectAll();
      if (!text.isEmpty()) typeKeys(e, text);
      else QTest::keyClick(e, Qt::Key_Delete);
      QTest::keyClick(e, Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), e) << "kept";
      EXPECT_EQ(e->text(), dojde(text.toUtf8().constData()).isEmpty() ? QStringLiteral("0")
                                                                      : QStringLiteral("15"));
      EXPECT_EQ(messages().join('|').toStdString(), "");
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Okna, CisloPole, ::testing::ValuesIn(kCislovaPole),
                         [](const ::testing::TestParamInfo<CislovePole>& i) {
                           return std::string(i.param.okno) + '_' + i.param.pole;
                         });

// ---- the item editors put "Zapiš" before "Storno", in one order

std::vector<Okno> editoryPolozek() {
  std::vector<Okno> r;
  for (const Zahozeni& z : kZahozeni)
    if (!z.doklad) r.push_back(oknoJmenem(z.okno));
  return r;
}

class PoradiTlacitek : public OknaFixture, public ::testing::WithParamInterface<Okno> {};

TEST_P(PoradiTlacitek, ZapisStandsLeftOfStornoAndComesFirst) {
  Okno o = GetParam();
  o.pole = {{o.pole.front().jmeno}};
  bool videno = false;
  spust(o, [&](QDialog& d) {
    QAbstractButton* zapis = nullptr;
    QAbstractButton* storno = nullptr;
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
      if (b->text() == QString::fromUtf8("Zapiš")) zapis = b;
      if (b->text() == QStringLiteral("Storno")) storno = b;
    }
    ASSERT_NE(zapis, nullptr);
    ASSERT_NE(storno, nullptr);
    const QPoint z = zapis->mapTo(&d, QPoint()), s = storno->mapTo(&d, QPoint());
    EXPECT_LT(z.x(), s.x());
    EXPECT_EQ(z.y(), s.y());
    // Tab goes from "Zapiš" to "Storno".
    QWidget* w = zapis->nextInFocusChain();
    while (w && w != storno && !(w->focusPolicy() & Qt::TabFocus && w->isEnabled() && w->isVisible()))
      w = w->nextInFocusChain();
    EXPECT_EQ(w, storno);
    videno = true;
  });
  EXPECT_TRUE(videno);
}

INSTANTIATE_TEST_SUITE_P(Okna, PoradiTlacitek, ::testing::ValuesIn(editoryPolozek()),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- every command of the main window is wired

// Each command (Konec aside) opens a window, shows a message or runs a
// report; none is left with the message that its window is not there yet.
TEST_F(OknaFixture, EveryCommandDoesSomething) {
  ASSERT_GT(TZakladniForm::commandIds().size(), 50);
  kazdyPrikaz([&](const QString& id, qsizetype behu) {
    EXPECT_FALSE(messages().contains(TZakladniForm::TextNehotovo(TZakladniForm::caption(id))))
        << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(!ui::Modal::shown().isEmpty() || !messages().isEmpty() ||
                sestavy->Behy.size() != behu)
        << "nothing happened";
  });
}

// A store that cannot be read (here: gone under the program): no command
// is silent. A command that lists or opens data says why before anything
// else; only the dialogs that ask first (a report's terms, a file) read
// nothing until they are confirmed.
TEST_F(OknaFixture, EveryCommandOnAStoreThatCannotBeReadSaysWhy) {
  const QStringList ptaSe = {"TSesAktStavSkl", "TSesSkl",          "TSesKartaForm",
                             "TSesH",          "TSesPohSklOdDo",   "TSestavaCenikForm",
                             "TSesRentab",     "TSesRentPolForm",  "TSesPrehOdDo",
                             "TSesHisZapForm", "TSesAnaZakForm",   "TSesPrehFakOdDo",
                             "TSesZaOdber",    "TSestMarzi",       "TSystemNastaveni",
                             "QFileDialog",    "TExportUctoForm"};
  data.database().close();
  kazdyPrikaz([&](const QString&, qsizetype) {
    const QStringList okna = ui::Modal::shown();
    if (!okna.isEmpty() && ptaSe.contains(okna.first())) return;
    ASSERT_FALSE(messages().isEmpty()) << "silent; windows: " << okna.join(',').toStdString();
    // A list shown empty names the table it could not open.
    if (!okna.isEmpty()) {
      EXPECT_TRUE(messages().first().contains(QString::fromUtf8("nelze otevřít")))
          << messages().first().toStdString();
    }
  });
}

// ---- Enter or Space on the focused "Zapiš" of a line editor stores the line

struct ZapisKlavesou {
  const char* nazev;
  Okno okno;  // the walk to "Zapiš"
  Qt::Key klavesa;
  // The stored line as the store has it afterwards.
  std::function<QString(TData&)> radek;
  const char* ocekavano;
};

void PrintTo(const ZapisKlavesou& z, std::ostream* os) { *os << z.nazev; }

// Rental-store journal rows of issue notes: card, variant and pieces.
QString radekVydejky(TData& data) {
  db::Table t(data.database(), QStringLiteral("DEP"));
  QStringList r;
  if (!t.open()) return {};
  for (t.first(); !t.eof(); t.next())
    if (t["DEN_OPE"].asString() == QLatin1String("002"))
      r << t["DEN_KAV"].asString() + QLatin1Char('/') + t["DEN_IND"].asString() +
               QLatin1Char(' ') + QString::number(t["DEN_KUS"].asFloat());
  return r.join(QLatin1Char(','));
}

// Stocktaking lines: card and counted pieces.
QString radekInventury(TData& data) {
  db::Table t(data.database(), QStringLiteral("IPL"));
  QStringList r;
  if (!t.open()) return {};
  for (t.first(); !t.eof(); t.next())
    r << t["IPO_KAV"].asString() + QLatin1Char(' ') + QString::number(t["IPO_SKL"].asFloat());
  return r.join(QLatin1Char(','));
}

const Okno kVydejkaRadek = {
    "VydejkaRadek", "Vydejky",
    {{"TVydejkyPrehled", klavesa(Qt::Key_F2)},
     {"TDokladVydejka", vypln({{"DBEditLumeta1", "0002"}, {"DBEditLumeta3", "V10"}}, Qt::Key_F2)}},
    "TVydPolEdit",
    {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "3"}, {"[Zapiš]"}}};
// The lines of all cards imported first; the editor adds the pieces typed.
const Okno kInventuraRadek = {
    "InventuraRadek", "Inventury",
    {{"TPrehledInventur", klavesa(Qt::Key_F2)},
     {"TDokladInventura", vypln({{"DBEditLumeta2", "002"}}, {Qt::Key_F3, Qt::Key_F2})},
     {"TInveVyberImport", stiskni("ButtonProved")}},
    "TInvePolEdit", {{"EditKarta", "000123"}, {"EditKusy", "7"}, {"[Zapiš]"}}};

const ZapisKlavesou kZapisy[] = {
    {"VydejkaEnter", kVydejkaRadek, Qt::Key_Return, radekVydejky, "000123/01 -3"},
    {"VydejkaMezernik", kVydejkaRadek, Qt::Key_Space, radekVydejky, "000123/01 -3"},
    {"InventuraEnter", kInventuraRadek, Qt::Key_Return, radekInventury, "000123 7"},
    {"InventuraMezernik", kInventuraRadek, Qt::Key_Space, radekInventury, "000123 7"},
};

class ZapisTlacitkem : public OknaFixture, public ::testing::WithParamInterface<ZapisKlavesou> {};

TEST_P(ZapisTlacitkem, StoresTheLineAndClosesTheEditor) {
  const ZapisKlavesou& z = GetParam();
  int vysledek = ui::mrNone;
  spust(z.okno, [&](QDialog& d) {
    press(z.klavesa);
    vysledek = static_cast<ui::Form&>(d).modalResult();
  });
  EXPECT_EQ(vysledek, ui::mrOk);
  EXPECT_EQ(z.radek(data).toStdString(), z.ocekavano);
}

INSTANTIATE_TEST_SUITE_P(Editory, ZapisTlacitkem, ::testing::ValuesIn(kZapisy),
                         [](const ::testing::TestParamInfo<ZapisKlavesou>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- every window stands over the window that opened it

// Each window on the way and the walked one: inside the screen, and one
// that its opener did not put at an offset of its own stands centred on the
// window it was opened over (the login alone is centred on the screen).
class UmisteniOken : public OknaFixture, public ::testing::WithParamInterface<Okno> {};

TEST_P(UmisteniOken, EveryWindowStandsOverItsOpenerAndOnTheScreen) {
  std::vector<QPointer<QWidget>> otevrena{hlavni.get()};
  int videno = 0;
  auto zkontroluj = [&](QDialog& d) {
    const QString trida = QString::fromLatin1(d.metaObject()->className());
    SCOPED_TRACE(trida.toStdString());
    QWidget* nad = nullptr;
    for (auto it = otevrena.rbegin(); it != otevrena.rend() && !nad; ++it)
      if (*it && (*it)->isVisible() && *it != &d) nad = *it;
    otevrena.emplace_back(&d);
    ++videno;
    const QRect okno = d.frameGeometry();
    const QRect obrazovka = d.screen()->availableGeometry();
    EXPECT_TRUE(obrazovka.contains(okno)) << "off the screen: " << okno.x() << ',' << okno.y();
    if (d.property("placedByOpener").toBool() || !nad) return;
    QRect stred = trida == QLatin1String("TLoginForm") ? obrazovka : nad->frameGeometry();
    // Centred, unless the screen's edge holds it back.
    const QPoint o = okno.center() - stred.center();
    const bool uHrany = okno.left() == obrazovka.left() || okno.top() == obrazovka.top() ||
                        okno.right() == obrazovka.right() || okno.bottom() == obrazovka.bottom();
    EXPECT_TRUE((std::abs(o.x()) <= 1 && std::abs(o.y()) <= 1) || uHrany)
        << "at " << okno.x() << ',' << okno.y() << ' ' << okno.width() << 'x' << okno.height()
        << ", not centred on " << nad->metaObject()->className() << ' ' << stred.x() << ','
        << stred.y() << ' ' << stred.width() << 'x' << stred.height();
  };
  naCeste = zkontroluj;
  spust(GetParam(), zkontroluj);
  EXPECT_EQ(videno, int(GetParam().cesta.size()) + 1);
}

INSTANTIATE_TEST_SUITE_P(Okna, UmisteniOken, ::testing::ValuesIn(kOkna),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- Shift+Enter on a focused button moves back a field, as on every field

// The windows whose walk ends on a button ("Zapiš", "Storno", "Import",
// a report's start ...) after another field; Shift+Enter goes back to the
// field before the button.
std::vector<Okno> sTlacitkemNaKonci() {
  std::vector<Okno> r;
  for (const Okno& o : kOkna) {
    const size_t n = o.pole.size();
    if (n < 2 || qstrcmp(o.pole[n - 1].jmeno, o.pole[n - 2].jmeno) == 0) continue;
    const QString posledni = QString::fromUtf8(o.pole.back().jmeno);
    if (posledni.startsWith(QLatin1Char('[')) || posledni.startsWith(QLatin1String("Button")))
      r.push_back(o);
  }
  return r;
}

class ZpetZTlacitka : public OknaFixture, public ::testing::WithParamInterface<Okno> {};

TEST_P(ZpetZTlacitka, ShiftEnterMovesBackAndPressesNothing) {
  const Okno& o = GetParam();
  bool videno = false;
  spust(o, [&](QDialog& d) {
    QWidget* b = QApplication::focusWidget();
    ASSERT_TRUE(ui::isPushButton(b)) << jmenoPole(b).toStdString();
    // Back is the field before the button in the window's order (Enter may
    // have skipped it on the way, as from an option to "Storno").
    QWidget* zpet = b->previousInFocusChain();
    while (zpet && zpet != b &&
           !(zpet->window() == &d && (zpet->focusPolicy() & Qt::TabFocus) && zpet->isEnabled() &&
             zpet->isVisible()))
      zpet = zpet->previousInFocusChain();
    ASSERT_NE(zpet, b);
    const QByteArray pred = otisk();
    const qsizetype oken = ui::Modal::shown().size();
    ui::Messages::clearRecorded();
    press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(d.isVisible()) << "closed by Shift+Enter";
    EXPECT_EQ(static_cast<ui::Form&>(d).modalResult(), ui::mrNone);
    EXPECT_EQ(jmenoPole(QApplication::focusWidget()).toStdString(), jmenoPole(zpet).toStdString());
    EXPECT_EQ(ui::Modal::shown().size(), oken);
    EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "");
    EXPECT_EQ(otisk().toHex().toStdString(), pred.toHex().toStdString()) << "stored something";
    videno = true;
  });
  EXPECT_TRUE(videno);
}

INSTANTIATE_TEST_SUITE_P(Okna, ZpetZTlacitka, ::testing::ValuesIn(sTlacitkemNaKonci()),
                         [](const ::testing::TestParamInfo<Okno>& i) {
                           return std::string(i.param.nazev);
                         });

// ---- a line the store refuses reads the same in every document

struct OdmitnutyRadek {
  const char* okno;     // the walk to the line editor's "Zapiš" (a row of kOkna)
  const char* tabulka;  // the physical table whose inserts the store refuses
};

void PrintTo(const OdmitnutyRadek& r, std::ostream* os) { *os << r.okno; }

class OdmitnutyZapis : public OknaFixture, public ::testing::WithParamInterface<OdmitnutyRadek> {};

// A stock document, a loan and a sale invoice: "Nepotvrzen zápis do karty",
// then the store's reason on a line of its own, and nothing of the line
// stored.
TEST_P(OdmitnutyZapis, ShowsTheTextThenTheStoresReasonOnItsOwnLine) {
  const OdmitnutyRadek& r = GetParam();
  const Okno* okno = nullptr;
  for (const Okno& o : kOkna)
    if (qstrcmp(o.nazev, r.okno) == 0) okno = &o;
  ASSERT_NE(okno, nullptr);
  const QString tabulka = data.database().physicalName(QString::fromLatin1(r.tabulka));
  qint64 radku = 0;
  {
    db::Table t(data.database(), QString::fromLatin1(r.tabulka));
    ASSERT_TRUE(t.open());
    radku = t.recordCount();
  }
  QStringList zpravy;
  {
    FailingWrite f(dir.path(), tabulka, "INSERT");
    spust(*okno, [&](QDialog&) { press(Qt::Key_Return); });
    zpravy = messages();
  }
  ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
  // The store's reason by its kind, the engine's own words on the last line.
  const QStringList radky = zpravy[0].split(QLatin1Char('\n'));
  ASSERT_EQ(radky.size(), 3) << zpravy[0].toStdString();
  EXPECT_EQ(radky[0], QString::fromUtf8("Nepotvrzen zápis do karty"));
  EXPECT_EQ(radky[1], QString::fromUtf8("Záznam tabulky %1 nelze uložit: databáze zápis odmítla").arg(tabulka));
  EXPECT_TRUE(radky[2].contains(QStringLiteral("refused"))) << radky[2].toStdString();
  db::Table t(data.database(), QString::fromLatin1(r.tabulka));
  ASSERT_TRUE(t.open());
  EXPECT_EQ(t.recordCount(), radku);
}

INSTANTIATE_TEST_SUITE_P(Doklady, OdmitnutyZapis,
                         ::testing::Values(OdmitnutyRadek{"PrijemRadek", "DEP"},
                                           OdmitnutyRadek{"ZapujckaPolozka", "ZAP"},
                                           OdmitnutyRadek{"FakturaOdprodejPolozka", "DEP"}),
                         [](const ::testing::TestParamInfo<OdmitnutyRadek>& i) {
                           return std::string(i.param.okno);
                         });

}  // namespace
