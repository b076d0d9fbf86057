/*
 * Runs the modal editor of an item card, for a new card as well as for the current row of
 * Data->ffSortiment. The two functions at the end build the form, put it into one of two modes
 * with PripravNovou or NactiKartu, and run it. The flag NovaKarta holds the mode and decides which
 * fields are open and which store Zapis calls. A new card is written through separate cursors
 * inside a transaction, after which the shared tables are refreshed; a change is posted on the
 * shared table's own row. User mistakes are reported on the spot and return false, while database
 * failures travel as exceptions to Zapis.
 */
#include "catalogs/soredit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "catalogs/ciselniky.h"
#include "catalogs/editor_casti.h"
#include "catalogs/varianty.h"
#include "controls/editlumeta.h"
#include "core/ceniky.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

// A refusal of the store: its reason is an exception of this file.
struct Odmitnuti {
  // Zapis shows this text after "Kartu nelze uložit: ", kontrolaCisla shows it alone, so it has to
  // read well both ways.
  QString text;
};

// Searches on a cursor of its own, so the position and index of the shared item table stay as they
// are. A table that cannot be opened throws, because returning false would pass for a free number.
bool existujeKarta(const QString& kav) {
  db::Table t(Data->database(), QStringLiteral("SOR"));
  if (!t.open()) throw Odmitnuti{QStringLiteral("tabulku karet nelze otevřít: ") + t.lastError()};
  t.setIndex(QStringLiteral("KAV"));
  return t.findKey({kav});
}

// The code-list fields of the editor with their pickers and placement.
struct KodovePole {
  // A pointer to member lets one constant table serve every editor instance; this->*pole gives the
  // actual field.
  TEditLumeta* TSorEdit::*pole;
  Ciselnik ciselnik;
  int dx, dy;
  bool jakNapsano;  // the unit is looked up as typed, the others trimmed
};
const KodovePole kKodovaPole[] = {
    {&TSorEdit::EditLumeta2, Ciselnik::Vyrobci, 160, 120, false},
    {&TSorEdit::EditLumeta6, Ciselnik::Mje, 160, 150, true},
    {&TSorEdit::EditLumeta9, Ciselnik::DruhSort, 160, 80, false},
    {&TSorEdit::EditLumeta10, Ciselnik::SkupSorti, 160, 100, false},
    {&TSorEdit::EditLumeta11, Ciselnik::PodSkSort, 160, 120, false},
};

}  // namespace

// Read whole: the card window's controls laid out in their tab order.
TSorEdit::TSorEdit(QWidget* parent) : ui::Form(parent) {
  // Builds the controls, then the three pages, then the focus rules, and ends in the state for a
  // new card. NactiKartu may switch the form to an existing card afterwards.
  setObjectName(QStringLiteral("SorEdit"));
  setWindowTitle(QStringLiteral("Editace položky sortimentu"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto edit = [](const char* jmeno, TEditType typ = TEditType::ttString, int delka = 0) {
    auto* e = new TEditLumeta;
    e->setObjectName(QString::fromLatin1(jmeno));
    e->setEditType(typ);
    if (delka > 0) e->setMaxLength(delka);
    return e;
  };
  // The card number is checked when the field is left; a refusal keeps the focus.
  EditLumeta1 = edit("EditLumeta1", TEditType::ttString, 6);
  // Returning false from kontrolaCisla is the refusal here.
  EditLumeta1->setOnExitCheck([this] { return kontrolaCisla(); });
  EditLumeta3 = edit("EditLumeta3", TEditType::ttString, 30);
  EditLumeta2 = edit("EditLumeta2", TEditType::ttString, 3);
  EditLumeta5 = edit("EditLumeta5", TEditType::ttInteger);
  EditLumeta6 = edit("EditLumeta6", TEditType::ttString, 2);
  EditLumeta7 = edit("EditLumeta7", TEditType::ttFloat);
  EditLumeta20 = edit("EditLumeta20");
  EditLumeta8 = edit("EditLumeta8", TEditType::ttFloat);
  EditLumeta4 = edit("EditLumeta4", TEditType::ttInteger);
  EditLumeta9 = edit("EditLumeta9", TEditType::ttString, 3);
  EditLumeta10 = edit("EditLumeta10", TEditType::ttString, 3);
  EditLumeta11 = edit("EditLumeta11", TEditType::ttString, 3);
  EditLumeta19 = edit("EditLumeta19", TEditType::ttString, 13);
  RzCheckBox1 = new QCheckBox(QStringLiteral("Skladová položka"));
  RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
  // The user cannot change this flag: PripravNovou ticks it, NactiKartu takes it from the row, and
  // zapisKartu stores it as shown.
  RzCheckBox1->setEnabled(false);
  RzCheckBox2 = new QCheckBox(QStringLiteral("Vyřazeno z prodeje"));
  RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
  RzCheckBox3 = new QCheckBox(QStringLiteral("Komisní zboží"));
  RzCheckBox3->setObjectName(QStringLiteral("RzCheckBox3"));
  EditLumeta21 = edit("EditLumeta21", TEditType::ttFloat);
  EditLumeta21->setConvertDecimalSymbol(true);
  EditLumeta12 = edit("EditLumeta12", TEditType::ttString, 30);
  EditLumeta13 = edit("EditLumeta13", TEditType::ttFloat);
  EditLumeta14 = edit("EditLumeta14", TEditType::ttFloat);
  EditLumeta15 = edit("EditLumeta15", TEditType::ttFloat);
  EditLumeta16 = edit("EditLumeta16", TEditType::ttFloat);
  EditLumeta17 = edit("EditLumeta17", TEditType::ttFloat);
  EditLumeta18 = edit("EditLumeta18", TEditType::ttFloat);
  // The prices and the VAT rate of a new card are typed; volume, weight,
  // package count and the statistics code are 0 when left empty.
  for (TEditLumeta* e : {EditLumeta5, EditLumeta13, EditLumeta14, EditLumeta15, EditLumeta16,
                         EditLumeta17, EditLumeta18})
    e->setEmptyNumber(controls::EmptyNumber::Refused);
  // This setting is what precti consults when it meets an empty text.
  for (TEditLumeta* e : {EditLumeta7, EditLumeta8, EditLumeta4, EditLumeta21})
    e->setEmptyNumber(controls::EmptyNumber::Zero);
  Button1 = new QPushButton(QStringLiteral("Varianty NC "));
  Button1->setObjectName(QStringLiteral("Button1"));
  // In a dialog, Qt may otherwise let Enter press this button instead of the intended one.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { VariantyKarty(); });

  PageControl1 = new QTabWidget;
  // Adds one page with a row per pair, the label left and the control right; a null label leaves
  // the left cell empty. Pages are numbered by the order of these calls, 0 basic, 1 other, 2
  // prices, and the page numbers used further down depend on that order.
  auto stranka = [this](const QString& nazev,
                        std::initializer_list<std::pair<const char*, QWidget*>> radky) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    int r = 0;
    for (const auto& [popis, pole] : radky) {
      if (popis) {
        auto* l = new QLabel(QString::fromUtf8(popis));
        l->setBuddy(pole);
        g->addWidget(l, r, 0);
        g->addWidget(pole, r, 1);
      } else {
        g->addWidget(pole, r, 1);
      }
      ++r;
    }
    // The empty row below the last control takes the spare height, which keeps the controls
    // together at the top.
    g->setRowStretch(r, 1);
    PageControl1->addTab(w, nazev);
    return g;
  };
  stranka(QStringLiteral("Základní údaje"),
          {{"Císlo položky skladu ( 6 čísel ) ", EditLumeta1},
           {"Název", EditLumeta3},
           {"Výrobce", EditLumeta2},
           {"Sazba DPH", EditLumeta5},
           {"Měrná jednotka", EditLumeta6},
           {"Objem v m3", EditLumeta7},
           {"Plocha v m2", EditLumeta20},
           {"Hmotnost v kg", EditLumeta8},
           {"Počet kusů v základním balení", EditLumeta4}});
  stranka(QStringLiteral("Ostatní údaje"),
          {{"Druh sortimentu", EditLumeta9},
           {"Skupina sortimentu", EditLumeta10},
           {"Podskupina", EditLumeta11},
           {"EAN", EditLumeta19},
           {nullptr, RzCheckBox1},
           {nullptr, RzCheckBox2},
           {nullptr, RzCheckBox3},
           {"PLO statistiký kódy", EditLumeta21},
           {"Pozn.", EditLumeta12}});
  // The grid is kept because the button has to go into row 0, column 1, the cell that EditLumeta13
  // already occupies. Only one of the two may be visible at a time, which PripravNovou and
  // NactiKartu see to.
  QGridLayout* ceny = stranka(QStringLiteral("Ceny"),
                              {{"Nákupní cena", EditLumeta13},
                               {"Cena prodejní 1", EditLumeta14},
                               {"Cena prodejní 2", EditLumeta15},
                               {"Cena nájem / den 1", EditLumeta16},
                               {"Cena nájem / den  2", EditLumeta17},
                               {"Cena reprodukční - odprodej", EditLumeta18}});
  // The variants button stands where the purchase price of a new card is.
  ceny->addWidget(Button1, 0, 1);

  // Sets both button pointers, so it must come before ZapisStorno, the layout and the focus order,
  // which use them.
  TlacitkaPolozky(&ButtonZapis, &ButtonStorno);
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PageControl1);
  lay->addLayout(RadaTlacitek({ButtonZapis, ButtonStorno}));
  setFixedSize(460, 400);

  // RzCheckBox1 is left out of the chain; being disabled, it could not take the focus anyway.
  PoradiFokusu({EditLumeta1,  EditLumeta3,  EditLumeta2,  EditLumeta5,  EditLumeta6,
                EditLumeta7,  EditLumeta20, EditLumeta8,  EditLumeta4,  EditLumeta9,
                EditLumeta10, EditLumeta11, EditLumeta19, RzCheckBox2,  RzCheckBox3,
                EditLumeta21, EditLumeta12, EditLumeta13, Button1,      EditLumeta14,
                EditLumeta15, EditLumeta16, EditLumeta17, EditLumeta18, ButtonZapis,
                ButtonStorno});

  // The handlers capture the row number by value, since vyberKodu finds the field, picker and
  // placement from it. The flag tells it whether the button was clicked or the field was left with
  // Tab.
  for (int i = 0; i < int(std::size(kKodovaPole)); ++i) {
    TEditLumeta* e = this->*kKodovaPole[i].pole;
    e->setButtonVisible(true);
    e->setButtonWidth(21);
    connect(e, &TEditLumeta::clickButton, this, [this, i] { vyberKodu(i, false); });
    connect(e, &TEditLumeta::tabExit, this, [this, i] { vyberKodu(i, true); });
  }
  // EditLumeta4 is the last field of the first page, so Tab continues on the second one. With
  // Shift the user is going back and the page stays.
  connect(EditLumeta4, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (shift & Qt::ShiftModifier) return;
    PageControl1->setCurrentIndex(1);
    EditLumeta9->setFocus();
  });
  // Tab goes on to the prices for a new card only; on an existing card the price fields are
  // locked. The button is hidden before the focus moves, as it shares its cell with EditLumeta13.
  connect(EditLumeta12, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!NovaKarta || (shift & Qt::ShiftModifier)) return;
    PageControl1->setCurrentIndex(2);
    Button1->hide();
    Button1->setEnabled(false);
    EditLumeta13->setFocus();
  });
  PripravNovou();
}

// Sets every field and every lock again, so it also works on a form that NactiKartu has used
// before. The constructor calls it too, and there Data may still be null, in which case the rate
// is 0.
void TSorEdit::PripravNovou() {
  NovaKarta = true;
  for (TEditLumeta* e : {EditLumeta1, EditLumeta2, EditLumeta3, EditLumeta19, EditLumeta12})
    e->setText(QString());
  // A new card takes the standard rate of the settings.
  EditLumeta5->setText(QString::number(Data ? Data->SazbaDphZakladni : 0));
  EditLumeta6->setText(QStringLiteral("ks"));
  for (TEditLumeta* e : {EditLumeta7, EditLumeta20, EditLumeta8, EditLumeta21, EditLumeta13,
                         EditLumeta14, EditLumeta15, EditLumeta16, EditLumeta17, EditLumeta18})
    e->setText(QStringLiteral("0"));
  EditLumeta4->setText(QStringLiteral("1"));
  for (TEditLumeta* e : {EditLumeta9, EditLumeta10, EditLumeta11})
    e->setText(QStringLiteral("000"));
  RzCheckBox1->setChecked(true);
  RzCheckBox2->setChecked(false);
  RzCheckBox3->setChecked(false);
  // These are the fields NactiKartu locks, so the two lists have to be kept in step.
  for (TEditLumeta* e : {EditLumeta1, EditLumeta5, EditLumeta13, EditLumeta14, EditLumeta15,
                         EditLumeta16, EditLumeta17, EditLumeta18})
    e->setEnabled(true);
  EditLumeta13->show();
  Button1->hide();
  Button1->setEnabled(false);
  PageControl1->setCurrentIndex(0);
}

// Fills the form from the current row of the shared item table and locks what a change may not
// touch. ulozZmenu also calls it indirectly, to reload a row that another station has changed.
// With no current row the fields keep their contents but are locked all the same, and ulozZmenu
// then refuses the store.
void TSorEdit::NactiKartu() {
  NovaKarta = false;
  db::Table& sor = Data->ffSortiment;
  // The purchase price is kept with the variants in SKL, not on the card, so the variants button
  // takes the place of the field.
  EditLumeta13->hide();
  EditLumeta13->setEnabled(false);
  Button1->show();
  Button1->setEnabled(true);
  if (sor.active() && !sor.isEmpty()) {
    const std::pair<TEditLumeta*, const char*> pole[] = {
        {EditLumeta1, "SOR_KAV"},  {EditLumeta3, "SOR_NAC"},  {EditLumeta2, "SOR_VYR"},
        {EditLumeta6, "SOR_MJE"},  {EditLumeta7, "SOR_OBJ"},  {EditLumeta20, "SOR_PLO"},
        {EditLumeta8, "SOR_HMO"},  {EditLumeta4, "SOR_BAL"},  {EditLumeta9, "SOR_DRU"},
        {EditLumeta10, "SOR_SKU"}, {EditLumeta11, "SOR_PSK"}, {EditLumeta19, "SOR_EAN"},
        {EditLumeta12, "SOR_POZ"}, {EditLumeta14, "SOR_PC1"}, {EditLumeta15, "SOR_PC2"},
        {EditLumeta16, "SOR_PC3"}, {EditLumeta17, "SOR_PC4"}, {EditLumeta18, "SOR_PC5"},
    };
    for (const auto& [e, f] : pole) e->setText(sor[f].asString());
    EditLumeta5->setText(QString::number(TData::CelaSazba(sor["SOR_DAN"].asFloat())));
    EditLumeta21->setAsFloat(sor["SOR_OTV"].asFloat());
    RzCheckBox1->setChecked(sor["SOR_SKL"].asBoolean());
    RzCheckBox2->setChecked(sor["SOR_OLD"].asBoolean());
    RzCheckBox3->setChecked(sor["SOR_KOM"].asBoolean());
  }
  // ulozZmenu does not write the number, the rate or the sale prices, so leaving these open would
  // let the user type values that get lost.
  for (TEditLumeta* e : {EditLumeta1, EditLumeta5, EditLumeta14, EditLumeta15, EditLumeta16,
                         EditLumeta17, EditLumeta18})
    e->setEnabled(false);
  PageControl1->setCurrentIndex(0);
}

void TSorEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous event comes from the window system, for example when a minimized window is
  // restored; the focus then stays where the user left it.
  if (e->spontaneous()) return;
  // The number field is disabled for an existing card, so the focus starts on the name instead.
  if (NovaKarta) EditLumeta1->setFocus();
  else if (PageControl1->currentIndex() == 0) EditLumeta3->setFocus();
}

// Returns true when the focus may leave the number field. The trimmed text must have six
// characters and not be in SOR yet: "12345" is refused for its length before any table is opened.
bool TSorEdit::kontrolaCisla() {
  // The focus has already reached the cancel button when this runs, so an unfinished number must
  // not stop the user from leaving the editor.
  if (!NovaKarta || QApplication::focusWidget() == ButtonStorno) return true;
  const QString kav = EditLumeta1->text().trimmed();
  bool ok = true;
  ui::guarded(
      [&] {
        // Odmitnuti is local to this file and has no base class, so it is turned into a message
        // here and not left to ui::guarded.
        try {
          if (kav.size() == 6) {
            if (existujeKarta(kav)) {
              ui::Messages::show(QStringLiteral("Toto číslo již existuje !"));
              ok = false;
            }
          } else {
            ui::Messages::error(QStringLiteral("Číslo není šestimístné !"));
            ok = false;
          }
        } catch (const Odmitnuti& o) {
          ui::Messages::error(o.text);
          ok = false;
        }
      },
      ui::ErrorText::List);
  return ok;
}

// Passes the field's current text to the picker, which works on the field itself. The call stands
// first in the condition, so it runs for every code list; only the unit then moves the focus on,
// to the volume.
void TSorEdit::vyberKodu(int i, bool poOpusteni) {
  const KodovePole& k = kKodovaPole[i];
  TEditLumeta* e = this->*k.pole;
  if (VyberKoduDoPole(k.ciselnik, e, k.jakNapsano ? e->text() : e->text().trimmed(), poOpusteni,
                      this, k.dx, k.dy) &&
      k.ciselnik == Ciselnik::Mje)
    EditLumeta7->setFocus();
}

void TSorEdit::VariantyKarty() {
  // A new card has no stored variants yet; they are created together with the card in ulozNovou.
  if (NovaKarta) return;
  ZobrazVarianty(this, EditLumeta1->text().trimmed(), 20, 80);
}

// Returns true only after a successful store. Both exception types end here as messages, so none
// of them reaches the button handler.
bool TSorEdit::Zapis() {
  // The field being typed in runs its check when the focus leaves it; a
  // refusal keeps the focus there and nothing is stored.
  if (!PotvrdVstup(this, ButtonZapis)) return false;
  try {
    // An exception from ulozNovou destroys its transaction object while leaving that function, so
    // no transaction is held open while the message waits for the user.
    return NovaKarta ? ulozNovou() : ulozZmenu();
  } catch (const Odmitnuti& o) {
    ui::Messages::error(QStringLiteral("Kartu nelze uložit: ") + o.text);
  } catch (const db::Error& e) {
    ui::Messages::error(QStringLiteral("Kartu nelze uložit: ") + e.message());
  }
  return false;
}

namespace {

// A number field of the editor; a text that is not a number refuses the
// store with the field focused on its page.
struct Cislo {
  TEditLumeta* pole;
  // The tab index of the page that holds the field, 0 to 2.
  int stranka;
  bool cele;
};

// Reads one field into *hodnota, or shows the reason and returns false. The caller must stop at
// the first false, because the value cannot be relied on then.
bool precti(QTabWidget* stranky, const Cislo& c, double* hodnota) {
  const QString t = c.pole->text().trimmed();
  QString proc;
  // Prices, weights, areas and counts of a card are not negative.
  const text::NumberRule pravidlo =
      c.cele ? text::NumberRule::notNegative().withMax(2147483647.0).withDecimals(0)
             : text::NumberRule::notNegative();
  // Text made only of spaces counts as empty here, since it was trimmed. An empty field marked
  // Refused goes on to the parser.
  if (t.isEmpty() && c.pole->emptyNumber() != controls::EmptyNumber::Refused) {
    *hodnota = 0;
    return true;
  }
  if (text::Cislo::cti(t, pravidlo, hodnota, &proc)) return true;
  // The page comes to the front first, because a field on a hidden page cannot take the focus.
  stranky->setCurrentIndex(c.stranka);
  c.pole->setFocus();
  ui::Messages::error(TEditLumeta::errorText(proc));
  return false;
}

}  // namespace

// Checks the texts, then the numbers, and opens the transaction only when all of them have passed,
// so no message about a field appears while it is open. False means the user has been told; a
// database failure is thrown for Zapis to report.
bool TSorEdit::ulozNovou() {
  const QString kav = EditLumeta1->text().trimmed();
  // Returns false in every case, so that a check can show its message and leave the function in
  // one statement.
  auto odmitni = [this](const QString& text, QWidget* pole, int stranka, bool chyba) {
    PageControl1->setCurrentIndex(stranka);
    pole->setFocus();
    if (chyba) ui::Messages::error(text);
    else ui::Messages::warning(text);
    return false;
  };
  if (kav.size() != 6) return odmitni(QStringLiteral("Číslo není šestimístné !"), EditLumeta1, 0, true);
  // Asked again because kontrolaCisla can be passed without a test, and another station may have
  // stored the same number since.
  if (existujeKarta(kav)) return odmitni(QStringLiteral("Toto číslo již existuje !"), EditLumeta1, 0, false);
  if (EditLumeta3->text().trimmed().isEmpty())
    return odmitni(QStringLiteral("Název položky není vyplněn !"), EditLumeta3, 0, false);

  // None of these has a starting value; they may be used only after the loop below has filled them
  // all.
  double dan, obj, plo, hmo, bal, otv, nc, pc[5];
  // The order of the rows decides which of several wrong fields is reported first.
  const std::pair<Cislo, double*> cisla[] = {
      {{EditLumeta5, 0, true}, &dan},   {{EditLumeta7, 0, false}, &obj},
      {{EditLumeta20, 0, false}, &plo}, {{EditLumeta8, 0, false}, &hmo},
      {{EditLumeta4, 0, true}, &bal},   {{EditLumeta21, 1, false}, &otv},
      {{EditLumeta13, 2, false}, &nc},  {{EditLumeta14, 2, false}, &pc[0]},
      {{EditLumeta15, 2, false}, &pc[1]}, {{EditLumeta16, 2, false}, &pc[2]},
      {{EditLumeta17, 2, false}, &pc[3]}, {{EditLumeta18, 2, false}, &pc[4]},
  };
  for (const auto& [c, h] : cisla)
    if (!precti(PageControl1, c, h)) return false;

  db::Database& dbs = Data->database();
  {
    // The card and its first variant are stored together or not at all.
    db::Transaction tx(dbs);
    // From here on a failure throws, which skips the commit below.
    if (!tx.ok()) throw Odmitnuti{dbs.lastError()};
    db::Table sor(dbs, QStringLiteral("SOR"));
    if (!sor.open()) throw Odmitnuti{sor.lastError()};
    sor.append();
    sor["SOR_KAV"] = kav;
    sor["SOR_DAN"] = dan;
    zapisKartu(sor, obj, hmo, bal, plo, otv);
    // pc has five places, so ceniky::kPocet must not be more than 5, and PoleCeny must number the
    // prices in the order in which they were read above.
    for (int i = 0; i < ceniky::kPocet; ++i) sor[ceniky::PoleCeny(i)] = pc[i];
    if (!sor.post()) throw Odmitnuti{sor.lastError()};

    db::Table skl(dbs, QStringLiteral("SKL"));
    if (!skl.open()) throw Odmitnuti{skl.lastError()};
    skl.setIndex(QStringLiteral("KAV"));
    // A variant "01" already stored under this number is kept unchanged, and the typed purchase
    // price is then not written.
    if (!skl.findKey({kav, QStringLiteral("01")})) {
      skl.append();
      skl["SKL_KAV"] = kav;
      skl["SKL_IND"] = QStringLiteral("01");
      skl["SKL_POC"] = 0.0;
      skl["SKL_STA"] = 0.0;
      skl["SKL_MEN"] = QStringLiteral("CZK");
      skl["SKL_KUR"] = 1.0;
      skl["SKL_POZ"] = QStringLiteral("Založeno ") + text::Format::formatDate(text::Clock::today());
      skl["SKL_SNC"] = nc;
      if (!skl.post()) throw Odmitnuti{skl.lastError()};
    }
    if (!tx.commit()) throw Odmitnuti{dbs.lastError()};
  }

  // The item table stands on the new card, in its own order.
  db::Table& t = Data->ffSortiment;
  // A table in insert or edit state is left alone, so that a row somebody is working on is not
  // disturbed.
  if (t.active() && t.state() == db::Dataset::State::Browse) {
    // With a range set, the table is refreshed without a change of index or a search for the new
    // card.
    if (t.rangeActive()) {
      t.refresh();
    } else {
      // findKey searches by the current index, so the table is switched to KAV for the search and
      // then gets its former index back.
      const QString index = t.indexName();
      t.setIndex(QStringLiteral("KAV"));
      t.findKey({kav});
      t.setIndex(index);
    }
  }
  if (Data->ffSklad.active() && Data->ffSklad.state() == db::Dataset::State::Browse)
    Data->ffSklad.refresh();
  return true;
}

// Writes the fields that both stores have in common. The caller must have put the row into insert
// or edit state and posts it afterwards; the number, the rate and the prices are added by
// ulozNovou alone.
void TSorEdit::zapisKartu(db::Table& sor, double obj, double hmo, double bal, double plo,
                          double otv) const {
  sor["SOR_NAC"] = EditLumeta3->text();
  sor["SOR_VYR"] = EditLumeta2->text();
  sor["SOR_MJE"] = EditLumeta6->text();
  sor["SOR_OBJ"] = obj;
  sor["SOR_HMO"] = hmo;
  // The conversion loses nothing: precti accepted only a whole number from 0 to 2147483647.
  sor["SOR_BAL"] = int(bal);
  sor["SOR_DRU"] = EditLumeta9->text();
  sor["SOR_SKU"] = EditLumeta10->text();
  sor["SOR_PSK"] = EditLumeta11->text();
  sor["SOR_EAN"] = EditLumeta19->text();
  sor["SOR_POZ"] = EditLumeta12->text();
  sor["SOR_SKL"] = RzCheckBox1->isChecked();
  sor["SOR_OLD"] = RzCheckBox2->isChecked();
  sor["SOR_KOM"] = RzCheckBox3->isChecked();
  sor["SOR_PLO"] = plo;
  sor["SOR_OTV"] = otv;
}

// Changes the row on which the shared table stands, so that table must not have moved since
// NactiKartu filled the form.
bool TSorEdit::ulozZmenu() {
  db::Table& sor = Data->ffSortiment;
  if (!sor.active() || sor.isEmpty()) throw Odmitnuti{QStringLiteral("karta není vybrána")};
  if (EditLumeta3->text().trimmed().isEmpty()) {
    PageControl1->setCurrentIndex(0);
    EditLumeta3->setFocus();
    ui::Messages::warning(QStringLiteral("Název položky není vyplněn !"));
    return false;
  }
  double obj, plo, hmo, bal, otv;
  // The rate and the prices are missing because they are locked for an existing card.
  const std::pair<Cislo, double*> cisla[] = {
      {{EditLumeta7, 0, false}, &obj}, {{EditLumeta20, 0, false}, &plo},
      {{EditLumeta8, 0, false}, &hmo}, {{EditLumeta4, 0, true}, &bal},
      {{EditLumeta21, 1, false}, &otv},
  };
  for (const auto& [c, h] : cisla)
    if (!precti(PageControl1, c, h)) return false;
  // Edit state begins only after every check, so a refused field leaves the table in browse state
  // with nothing to cancel.
  sor.edit();
  zapisKartu(sor, obj, hmo, bal, plo, otv);
  if (!sor.post()) {
    // The editor shows the card as the other station stored it.
    if (ui::answerChangedElsewhere(sor, [this] { NactiKartu(); })) return false;
    // The reason is copied before cancel, which is another operation on the same table and might
    // replace it.
    const QString duvod = sor.lastError();
    sor.cancel();
    throw Odmitnuti{duvod};
  }
  return true;
}

// Returns true only when the editor closed with mrOk. After cancelling, or after an exception
// caught by ui::guarded, the result keeps its starting value false.
bool NovaKartaSortimentu(QWidget* opener, int dx, int dy) {
  bool ulozeno = false;
  ui::guarded(
      [&] {
        TSorEdit ed(opener);
        ed.PripravNovou();
        ed.placeAt(opener, dx, dy);
        ulozeno = ui::Modal::run(ed) == ui::mrOk;
      },
      ui::ErrorText::List);
  return ulozeno;
}

bool ZmenaKartySortimentu(QWidget* opener, int dx, int dy) {
  db::Table& sor = Data->ffSortiment;
  // The right "002" is asked for last, so without a current row the function returns before that
  // question.
  if (!sor.active() || sor.isEmpty() || !hlaseni::Pravo(QStringLiteral("002"))) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        TSorEdit ed(opener);
        // Must run before the modal loop: the constructor leaves the form set for a new card, and
        // Zapis would then add a card instead of changing this one.
        ed.NactiKartu();
        ed.placeAt(opener, dx, dy);
        ulozeno = ui::Modal::run(ed) == ui::mrOk;
      },
      ui::ErrorText::List);
  return ulozeno;
}
