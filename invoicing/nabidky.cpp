/*
 * Lists the rental quotations and edits one of them, over two shared tables: the headers in
 * DataPujc->ffNabHlav and the lines in Data->ffNabPol. The overview puts a header into insert or
 * edit state, runs the document window modally and stores the header on mrOk; its cleanup cancels
 * a header still being edited and closes the lines. A new quotation gets its number just before
 * its first line, and from then on its price list and discount are locked. Each line is typed in a
 * modal editor over the line table and then passed with the header to ZapisRadkuNabidky.
 */
#include "invoicing/nabidky.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogs/ciselniky.h"
#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/config.h"
#include "core/tdata.h"
#include "core/windows/poznamky.h"
#include "core/windows/ukaz.h"
#include "invoicing/nabidky_hle.h"
#include "invoicing/nabidky_polozka.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

constexpr int kFakHeight = 1;  // the remembered height shared with the invoice overview
constexpr int kTiskNabidky = 42;

db::Table& radky() { return Data->ffNabPol; }

// The price mode of the run from the price list (a letter not found
// leaves it).
void nastavTypCen(const QString& kod) {
  const QString k = kod.trimmed();
  // A code with spaces around one letter still passes after the trim; an empty or longer one
  // leaves TypCenDph as it was.
  if (k.size() != 1) return;
  db::Table cen(Data->database(), QStringLiteral("CEN"));
  if (!hlaseni::Otevri(cen, QStringLiteral("KOD"))) return;
  // CEN_DPH true gives mode 2, false gives mode 1. The mode lives in Data, so it stays set after
  // this routine ends.
  if (cen.findKey({k})) Data->TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
}

bool prazdne(db::Table& h, const char* pole) { return h[pole].asString().trimmed().isEmpty(); }

// The print of the current quotation through the document print dialog
// over opener; the engine prints to the printer again afterwards. False
// when the print went wrong (it has said why).
bool tiskNabidky(QWidget* opener) {
  // With no report module nothing is printed and the result is true, so the document window closes
  // as after a good print.
  if (!DataSestavy) return true;
  TDataSestavy& ses = *DataSestavy;
  // Set before the dialog too, so that a destination left by another print does not carry over.
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
  // Only Selhal counts as a failure; any other result of the dialog passes as done.
  const bool selhal = ses.TiskDokladu(kTiskNabidky, opener) == VysledekTisku::Selhal;
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
  return !selhal;
}

}  // namespace

// ------------------------------------------------------------- overview

TPrehledNabidek* TPrehledNabidek::Otevreny = nullptr;

TPrehledNabidek::TPrehledNabidek(QWidget* parent) : TPrehledDokladu(parent) {
  setObjectName(QStringLiteral("PrehledNabidek"));
  setWindowTitle(QString::fromUtf8("Přehled nabídek pronájmu"));
  Otevreny = this;
  db::Table& h = DataPujc->ffNabHlav;
  try {
    // A false from OpenffNah skips the move, so last() runs only on a table that was opened.
    if (DataPujc->OpenffNah(0, QStringLiteral("DO1"))) h.last();
  } catch (const std::exception&) {
    // The overview opens without a word on the table as it is; its
    // commands say why when they cannot read it.
  }
  // The handlers stand in the order of Button1 to Button4. The last argument is the function that
  // closes the header table opened above.
  postav(h,
         {"NAH_DO1", {QStringLiteral("NAH_POP"), 229}, "NAH_AD1", "NAH_DPL", "NAH_CUH", "NAH_ODB",
          "NAH_AD2", "NAH_AD3", "NAH_AD4", "NAH_PSC", "NAH_KDO", "NAH_DVS", "NAH_CEN", "NAH_SLE",
          "NAH_DAT"},
         {[this] { Button1Click(); }, [this] { Button2Click(); }, [this] { Button3Click(); },
          [this] { Button4Click(); }},
         kFakHeight, [] { DataPujc->CloseffNah(); });
  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(); });
  addKey(Qt::Key_Escape, [this] { Konec(); });
  usad(winHighDefault(kFakHeight));
}

TPrehledNabidek::~TPrehledNabidek() {
  // Another overview may have set the pointer to itself meanwhile; destroying this one must not
  // clear that.
  if (Otevreny == this) Otevreny = nullptr;
}

void TPrehledNabidek::Button1Click() {
  db::Table& h = DataPujc->ffNabHlav;
  if (h.active() && !Upravuje(h))
    ui::guarded(
        [&] {
          // Declared before the document window, so it runs after that window is destroyed: no
          // bound field is alive when the header is cancelled and the lines are closed. It runs on
          // an exception and on an early return as well.
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
            Data->CloseffNap();
          });
          h.append();
          const QDate dnes = text::Clock::today();
          h["NAH_DVS"] = dnes;
          // Valid for 30 days from the issue date: issued on 10 March, valid until 9 April. Both
          // dates are only defaults and can be changed in the document.
          h["NAH_DPL"] = dnes.addDays(30);
          TDokladNabidka doklad(true, this);
          doklad.placeAt(this, 35, 35);
          // The document's closing buttons give mrOk only for a numbered quotation. An unnumbered
          // one ends with another result and its appended header is cancelled by uklid.
          if (ui::Modal::run(doklad) == ui::mrOk) UlozHlavickuDokladu(h);
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

void TPrehledNabidek::Button2Click() {
  db::Table& h = DataPujc->ffNabHlav;
  if (maRadek())
    ui::guarded(
        [&] {
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
            Data->CloseffNap();
          });
          // The lines are opened before h.edit(), so a table that will not open leaves the header
          // in browse state.
          if (!hlaseni::Otevri(Data->ffNabPol, QStringLiteral("DO1"))) return;
          h.edit();
          TDokladNabidka doklad(false, this);
          doklad.placeAt(this, 35, 35);
          if (ui::Modal::run(doklad) == ui::mrOk) UlozHlavickuDokladu(h);
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

void TPrehledNabidek::Button3Click() {
  db::Table& h = DataPujc->ffNabHlav;
  if (h.active() && !Upravuje(h)) {
    TNabHlaHle hle(this, &h);
    // The result is not needed: the search moves h itself, and the grid shows that same table.
    ui::Modal::run(hle);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

void TPrehledNabidek::Button4Click() {
  db::Table& h = DataPujc->ffNabHlav;
  if (maRadek())
    ui::guarded(
        [&] {
          // The print writes nothing: the header stays as it is stored.
          NaKonci uklid([] { Data->CloseffNap(); });
          if (!hlaseni::Otevri(Data->ffNabPol, QStringLiteral("DO1"))) return;
          const QString cislo = h["NAH_DO1"].asString();
          // The same number as both bounds leaves just the lines of this quotation in the shared
          // table before the print starts.
          radky().setRange({cislo}, {cislo});
          radky().first();
          // The result is ignored because the overview stays open either way.
          tiskNabidky(this);
        },
        ui::ErrorText::List);
  DBGrid1->setFocus();
}

void TPrehledNabidek::Konec() { setModalResult(ui::mrCancel); }

// ------------------------------------------------------------- document

TDokladNabidka::TDokladNabidka(bool novy, QWidget* prehled)
    : TOknoDokladu(prehled), prehled_(prehled) {
  setObjectName(QStringLiteral("DokladNabidka"));
  setWindowTitle(QString::fromUtf8("Doklad nabídky pronájmu"));
  // The two flags start as opposites, and prideleniCisla flips both together once a number is
  // stored.
  NovyDoklad = novy;
  Ocislovano = !novy;
  db::Table& h = hlavicka();
  // The fields are made without a parent; they get one when the finished layouts are installed on
  // the window, which then owns them.
  auto pole = [&h](const char* jmeno, const char* field) {
    auto* e = new TDBEditLumeta;
    e->setObjectName(QString::fromLatin1(jmeno));
    e->setDataField(&h, QString::fromLatin1(field));
    return e;
  };
  DBEditLumeta1 = pole("DBEditLumeta1", "NAH_POP");
  DBEditLumeta2 = pole("DBEditLumeta2", "NAH_KDO");
  DBEditLumeta3 = pole("DBEditLumeta3", "NAH_AD1");
  DBEditLumeta4 = pole("DBEditLumeta4", "NAH_AD2");
  DBEditLumeta5 = pole("DBEditLumeta5", "NAH_AD3");
  DBEditLumeta6 = pole("DBEditLumeta6", "NAH_PSC");
  DBEditLumeta7 = pole("DBEditLumeta7", "NAH_CEN");
  DBEditLumeta7->setButtonVisible(true);
  DBEditLumeta7->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { cenikValid(text, valid); });
  connect(DBEditLumeta7, &TDBEditLumeta::clickButton, this, [this] { cenikTlacitko(); });
  DBEditLumeta8 = pole("DBEditLumeta8", "NAH_SLE");
  DBEditLumeta8->setEmptyNumber(controls::EmptyNumber::Zero);  // no discount
  HolbekDBDateEdit1 = PoleDatumu(h, "NAH_DVS", "HolbekDBDateEdit1");
  HolbekDBDateEdit2 = PoleDatumu(h, "NAH_DPL", "HolbekDBDateEdit2");
  LabelCislo = new QLabel;
  LabelCislo->setObjectName(QStringLiteral("LabelCislo"));
  ui::FieldLink::bind(LabelCislo, h, QStringLiteral("NAH_DO1"));
  LabelCelkem = new QLabel;
  LabelCelkem->setObjectName(QStringLiteral("LabelCelkem"));
  LabelCelkem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::FieldLink::bind(LabelCelkem, h, QStringLiteral("NAH_CUH"));

  PridejTlacitkaDokladu(*this);
  // The condition is read when it is asked for, not here, so it turns false as soon as the
  // quotation gets its number.
  HlidejDoklad(this, [this] { return !Ocislovano; });
  Button1->setText(QString::fromUtf8("F2 Nový"));
  addKey(Qt::Key_F9, [this] { Poznamky(); });

  // The range is set before the grid is attached, so the grid does not start on lines of other
  // quotations. For a new header it is set again in prideleniCisla.
  omezRadky();
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  db::Table& nap = radky();
  // omezRadky may have failed to open the lines; the window then still opens, with a grid and
  // navigator bound to nothing.
  if (nap.active())
    DBGrid1->setDataset(nap, {"NAP_KAV", {QStringLiteral("NAP_NAC"), 200}, "NAP_DNI", "NAP_KUS",
                              "NAP_PC1", "NAP_PCC", "NAP_DPH", "NAP_DOK", "NAP_PLO", "NAP_PLC",
                              "NAP_HMO", "NAP_HMC"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (nap.active()) Navigator->setDataset(&nap);

  // Layout: the description and addressee on top, the lines, the footer.
  auto* horni = new QGroupBox;
  auto* g1 = new QGridLayout(horni);
  g1->addWidget(new QLabel(QString::fromUtf8("Popis nabídky pro přehled")), 0, 0);
  g1->addWidget(DBEditLumeta1, 0, 1);
  g1->addWidget(new QLabel(QString::fromUtf8("Nabídka pro  (Jméno)")), 1, 0);
  g1->addWidget(DBEditLumeta2, 1, 1);
  auto* odb = new QGroupBox(QString::fromUtf8("Odběratel "));
  auto* g2 = new QGridLayout(odb);
  const QList<QPair<const char*, QWidget*>> vlevo = {{"Název", DBEditLumeta3},
                                                     {"Ulice", DBEditLumeta4},
                                                     {"Město", DBEditLumeta5},
                                                     {"PSČ", DBEditLumeta6}};
  const QList<QPair<const char*, QWidget*>> vpravo = {{"Ceník ", DBEditLumeta7},
                                                      {"Sleva v % ", DBEditLumeta8},
                                                      {"Vystaveno", HolbekDBDateEdit1},
                                                      {"Platno do", HolbekDBDateEdit2}};
  // Row i takes one pair from each list, so both lists must keep at least four entries.
  for (int i = 0; i < 4; ++i) {
    g2->addWidget(new QLabel(QString::fromUtf8(vlevo[i].first)), i, 0);
    g2->addWidget(vlevo[i].second, i, 1);
    g2->addWidget(new QLabel(QString::fromUtf8(vpravo[i].first)), i, 2);
    g2->addWidget(vpravo[i].second, i, 3);
  }
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(horni);
  lay->addWidget(odb);
  sestavTelo(lay, {new QLabel(QString::fromUtf8("Nabídka")), LabelCislo,
                   new QLabel(QString::fromUtf8("Celkem součet")), LabelCelkem});

  PoradiFokusu({DBEditLumeta1, DBEditLumeta2, DBEditLumeta3, DBEditLumeta4, DBEditLumeta5,
                DBEditLumeta6, DBEditLumeta7, DBEditLumeta8, HolbekDBDateEdit1, HolbekDBDateEdit2,
                DBGrid1, Button4});
  setFixedSize(sizeHint().expandedTo(QSize(760, 480)));

  if (novy) {
    DBEditLumeta1->setFocus();
  } else {
    // The lines were entered under this price list and discount, so an existing quotation starts
    // with both locked, as prideleniCisla locks them for a new one.
    DBEditLumeta7->setEnabled(false);
    DBEditLumeta8->setEnabled(false);
    DBGrid1->setFocus();
  }
}

db::Table& TDokladNabidka::hlavicka() const { return DataPujc->ffNabHlav; }

QWidget* TDokladNabidka::prehled() const {
  // The open overview comes first, then the widget given to the constructor, then this window, so
  // the result is never null. The const_cast is there only because the method is const.
  if (TPrehledNabidek::Otevreny) return TPrehledNabidek::Otevreny;
  return prehled_ ? prehled_ : const_cast<TDokladNabidka*>(this);
}

void TDokladNabidka::omezRadky() {
  db::Table& nap = radky();
  if (!hlaseni::Otevri(Data->ffNabPol, QStringLiteral("DO1"))) return;
  // A line still being typed is dropped first, so that the range changes on a table in browse
  // state.
  if (Upravuje(nap)) nap.cancel();
  const QString cislo = hlavicka()["NAH_DO1"].asString();
  nap.setRange({cislo}, {cislo});
  nap.first();
}

bool TDokladNabidka::opustPole() {
  // Moving the focus to the grid makes the current field finish its input. If the field keeps the
  // focus, the result is false and the caller must stop. When this window is inactive, the focus
  // is outside it or already in the grid, there is no field to leave and the result is true.
  QWidget* f = QApplication::focusWidget();
  if (!f || f->window() != this || f == DBGrid1 || !isActiveWindow()) return true;
  DBGrid1->setFocus(Qt::OtherFocusReason);
  return QApplication::focusWidget() == DBGrid1;
}

bool TDokladNabidka::hlavickaVyplnena() const {
  db::Table& h = hlavicka();
  // Spaces alone count as empty. The customer's name and address are not required.
  return !prazdne(h, "NAH_POP") && !prazdne(h, "NAH_CEN");
}

void TDokladNabidka::cenikValid(QString& text, bool& valid) {
  KontrolaKodu(Ciselnik::Ceniky, prehled(), 230, 145, Button4, text, valid);
}

void TDokladNabidka::cenikTlacitko() {
  QString kod;
  // The field changes only when a code was picked.
  if (TlacitkoKodu(Ciselnik::Ceniky, prehled(), 230, 145, &kod)) DBEditLumeta7->setText(kod);
}

// ------------------------------------------------------------------ lines

bool TDokladNabidka::prideleniCisla() {
  db::Table& h = hlavicka();
  QString chyba;
  if (!DataPujc->PridelCisloDokladu(h, QStringLiteral("CIS_NAB"), &chyba)) {
    // Nothing was stored: the header stays as typed, without a number.
    ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Číslo dokladu nelze přidělit"), chyba));
    return false;
  }
  // Reached only when the number was assigned. From here VysledekZavreni gives mrOk, and a further
  // line no longer asks for a number.
  NovyDoklad = false;
  Ocislovano = true;
  // Must come before the first line's editor is opened, which happens right after the return to
  // novaPolozka.
  nastavTypCen(h["NAH_CEN"].asString());
  DBEditLumeta7->setEnabled(false);
  DBEditLumeta8->setEnabled(false);
  // The earlier range was set for a header without this number, so it would not show the new
  // lines.
  omezRadky();
  return true;
}

bool TDokladNabidka::zapisRadku() {
  QString chyba;
  if (DataPujc->ZapisRadkuNabidky(hlavicka(), radky(), &chyba)) return true;
  // The refused line is not cancelled here; Button1Click and Button2Click do that after the
  // message.
  ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Položku nabídky nelze uložit"), chyba));
  return false;
}

void TDokladNabidka::novaPolozka() {
  db::Table& h = hlavicka();
  db::Table& nap = radky();
  // The order matters: the field being typed is finished first, because the check of the header
  // and the assignment of the number both read the header's values.
  if (!opustPole()) return;
  if (!hlavickaVyplnena()) {
    DBEditLumeta1->setFocus();
    return;
  }
  if (NovyDoklad && !prideleniCisla()) return;
  if (!nap.active()) return;
  db::TableState karty(Data->ffSortiment);  // closed again when it was closed
  if (!hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV"))) return;
  nap.append();
  // Ties the line to its header; it holds the number omezRadky uses for the range.
  nap["NAP_DOK"] = h["NAH_DO1"].asString();
  TNabPolEdit ed(true, h["NAH_CEN"].asString(), this);
  ed.placeAt(this, 250, 35);
  const int vysledek = ui::Modal::run(ed);
  DBGrid1->setFocus();
  // The number stays spent when the line is cancelled.
  if (vysledek != ui::mrOk || !(nap["NAP_KUS"].asFloat() > 0)) {
    // The row appended above must not stay in insert state. After OK a quantity of 0 is dropped
    // here, while 0.5 is kept.
    nap.cancel();
    return;
  }
  zapisRadku();
}

void TDokladNabidka::opravaPolozky() {
  db::Table& h = hlavicka();
  db::Table& nap = radky();
  if (!opustPole()) return;
  // An empty range is at its beginning and its end at once, so there is no line to correct.
  const bool radek = nap.active() && !(nap.eof() && nap.bof());
  if (!hlavickaVyplnena() || !radek || prazdne(nap, "NAP_KAV")) {
    DBEditLumeta1->setFocus();
    return;
  }
  db::TableState karty(Data->ffSortiment);
  if (!hlaseni::Otevri(Data->ffSortiment, QStringLiteral("KAV"))) return;
  // The editor shows the figures of the line's card; without it none opens.
  if (!Data->ffSortiment.findKey({nap["NAP_KAV"].asString()})) return;
  // Edit state starts only after the checks above, so their early returns leave the line
  // untouched.
  nap.edit();
  TNabPolEdit ed(false, h["NAH_CEN"].asString(), this);
  ed.placeAt(this, 250, 35);
  const int vysledek = ui::Modal::run(ed);
  DBGrid1->setFocus();
  // A line corrected to less than one unit keeps what it was.
  if (vysledek != ui::mrOk || nap["NAP_KUS"].asFloat() < 1) {
    // With 3 stored, typing 0.5 and confirming leaves 3; a quantity of 1 is accepted.
    nap.cancel();
    return;
  }
  zapisRadku();
}

void TDokladNabidka::poPolozce() {
  db::Table& h = hlavicka();
  // A header left in browse state after a line was stored goes back to edit, so that its fields
  // can be typed into again. A header without a number is left alone.
  if (Ocislovano && h.state() == db::Dataset::State::Browse) ui::guarded([&] { h.edit(); });
}

void TDokladNabidka::Button1Click() {
  // The error is caught here and not around the whole handler, so the cleanup and poPolozce below
  // run after a failure too.
  ui::guarded([this] { novaPolozka(); });
  // After an error the line being typed is dropped; what was stored stays.
  if (Upravuje(radky())) radky().cancel();
  poPolozce();
}

void TDokladNabidka::Button2Click() {
  ui::guarded([this] { opravaPolozky(); });
  if (Upravuje(radky())) radky().cancel();
  poPolozce();
}

// ------------------------------------------------------- close and print

int TDokladNabidka::VysledekZavreni() const { return Ocislovano ? ui::mrOk : ui::mrCancel; }

void TDokladNabidka::Button4Click() {
  // Without a number the result is mrCancel: nothing is stored here and the overview drops the
  // header.
  const int vysledek = VysledekZavreni();
  // A store that refused has said why: the window stays open as typed.
  if (vysledek == ui::mrOk && !UlozPredZavrenim(*this, hlavicka())) return;
  setModalResult(vysledek);
}

void TDokladNabidka::Button3Click() {
  if (!opustPole()) return;
  // Without a description or price list nothing is printed; the window
  // closes as "Ukončení" does, so what was typed is kept.
  // What is printed is what is stored.
  if (VysledekZavreni() == ui::mrOk && !UlozPredZavrenim(*this, hlavicka())) return;
  // Stays true when the header is incomplete, so the window closes without printing. Both an
  // exception and a failure reported by tiskNabidky turn it false.
  bool vytisteno = true;
  if (hlavickaVyplnena() && !ui::guarded([&] { vytisteno = tiskNabidky(this); }))
    vytisteno = false;
  // A print that went wrong has said why; the quotation stays open.
  if (!vytisteno) return;
  setModalResult(VysledekZavreni());
}

void TDokladNabidka::Poznamky() {
  // Notes are looked up by the quotation's number, which a new one does not have yet.
  if (NovyDoklad) return;
  ui::guarded([&] { GetPoznamky(*Data, hlavicka()["NAH_DO1"].asString()); });
}
