/*
 * Builds and runs the two modal editors that fill the current row of Data->DokladObsah with a
 * card, a unit price, a quantity and a VAT rate. The shared base owns the common controls and
 * their checks, and asks the derived editors for the price formula, the quantity limit and what
 * makes a row complete. An accepted card passes from ffSortiment into the row and sets the stock
 * label and the percentage; the percentage and ZakladniCena then give DOK_PC1. After construction
 * either NastavNovou or NastavOpravu has to prepare the editor, and Zapis ends it with mrOk once
 * the row has passed all its tests.
 */
#include "invoicing/fakodpro_polozka.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/ceniky.h"
#include "core/hlaseni.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "invoicing/polozka_dokladu.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "rental/najem_cena.h"

namespace {

// Stands in the stock label instead of a number when the card's SOR_SKL is false, so that it is
// not mistaken for a stock of 0.
const QString kNeskladova = QStringLiteral("Neskl.pol.");


}  // namespace

// Creates the common controls but places none of them: each derived constructor calls sestav once
// its own widgets exist. Only a reference to the header is kept, so the table must outlive the
// editor.
TFakOdproPolozkaZaklad::TFakOdproPolozkaZaklad(db::Table& hlavicka, QWidget* parent)
    : ui::Form(parent), h_(hlavicka) {
  setWindowTitle(QString::fromUtf8("Editace položky faktury"));
  mem::MemTable& o = Data->DokladObsah;
  auto pole = [&o](const char* name, const char* field) { return PoleDat(o, field, name); };
  DBEditLumeta1 = pole("DBEditLumeta1", "DOK_KAV");
  PoleSTlacitkem(
      DBEditLumeta1, this, [this](QString& text, bool& valid) { kartaValid(text, valid); },
      [this] { kartaTlacitko(); });
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  ui::FieldLink::bind(LabelNazev, o, QStringLiteral("DOK_NAZ"));

  LabelProcento = new QLabel;
  LabelProcento->setObjectName(QStringLiteral("LabelProcento"));
  // The percentage is not bound to a field of the row. It lives in Procento and in this text, and
  // the two agree only after procentoOpusteno or a spin button has taken the text over.
  EditLumeta1 = new TEditLumeta;
  EditLumeta1->setObjectName(QStringLiteral("EditLumeta1"));
  EditLumeta1->setEditType(TEditType::ttString);  // the window says what is wrong
  EditLumeta1->setEnterIsTab(true);
  EditLumeta1->setOnExitCheck([this] { return procentoOpusteno(); });
  polozka::Sipky(this, &ProcentoNahoru, &ProcentoDolu, [this](int k) { procentoKrok(k, true); });

  DBEditLumeta2 = pole("DBEditLumeta2", "DOK_PC1");
  // A line is never sold at a price nobody typed.
  DBEditLumeta2->setEmptyNumber(controls::EmptyNumber::Refused);
  DBEditLumeta3 = pole("DBEditLumeta3", "DOK_KUS");
  DBEditLumeta3->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { kusyValid(text, valid); });
  polozka::Sipky(this, &KusyNahoru, &KusyDolu, [this](int k) { kusyKrok(k, true); });
  DBEditLumeta4 = pole("DBEditLumeta4", "DOK_DAN");
  DBEditLumeta4->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { danValid(text, valid); });
  LabelZasoba = new QLabel;
  LabelZasoba->setObjectName(QStringLiteral("LabelZasoba"));
  LabelZasoba->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  // A click leaves the field being typed in once, from Zapis (a field that
  // refuses keeps the focus and says why only once).
  Button1->setFocusPolicy(Qt::TabFocus);
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  TlacitkaEditoru(this, Button1, Button2, [this] { Zapis(); }, [this] { Storno(); });
  // One pair of shortcuts serves both fields, and the focus decides which of them steps. With
  // false as the second argument the price is not recomputed and the upper limit is not tested
  // until the field is left.
  addFieldKey(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] {
    if (QApplication::focusWidget() == EditLumeta1) procentoKrok(+1, false);
    else if (QApplication::focusWidget() == DBEditLumeta3) kusyKrok(+1, false);
  });
  addFieldKey(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] {
    if (QApplication::focusWidget() == EditLumeta1) procentoKrok(-1, false);
    else if (QApplication::focusWidget() == DBEditLumeta3) kusyKrok(-1, false);
  });

  // The rights of the price fields, read once.
  const bool procento = Data->MaPravo(QStringLiteral("019"));
  EditLumeta1->setEnabled(procento);
  ProcentoNahoru->setEnabled(procento);
  ProcentoDolu->setEnabled(procento);
  DBEditLumeta2->setEnabled(Data->MaPravo(QStringLiteral("018")));
}

TFakOdproPolozkaZaklad::~TFakOdproPolozkaZaklad() = default;

// Has to be called once, at the end of a derived constructor, because it takes finished widgets in
// both lists and fixes the window's size from them.
void TFakOdproPolozkaZaklad::sestav(const QList<QPair<QString, QWidget*>>& radkyKarty,
                                    const QList<QPair<QString, QWidget*>>& radkyCen) {
  auto* g = new QGridLayout;
  int r = 0;
  auto radek = [&](const QString& popis, QWidget* w) {
    g->addWidget(popis.isEmpty() ? static_cast<QWidget*>(new QLabel) : new QLabel(popis), r, 0);
    g->addWidget(w, r++, 1);
  };
  for (const auto& [popis, w] : radkyKarty) radek(popis, w);
  g->addWidget(LabelNazev, r++, 0, 1, 2);
  g->addWidget(LabelProcento, r, 0);
  g->addWidget(polozka::SeSipkami(EditLumeta1, ProcentoNahoru, ProcentoDolu), r++, 1);
  radek(QString::fromUtf8("Prodejní cena kus"), DBEditLumeta2);
  g->addWidget(new QLabel(QString::fromUtf8("Počet kusů")), r, 0);
  g->addWidget(polozka::SeSipkami(DBEditLumeta3, KusyNahoru, KusyDolu), r++, 1);
  radek(QStringLiteral("Sazba DPH"), DBEditLumeta4);
  radek(QString::fromUtf8("Zásoba na skladě"), LabelZasoba);
  for (const auto& [popis, w] : radkyCen) radek(popis, w);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button1, Button2}));
  // Of the card rows only the edit fields join the tab order, which adds the variant in the markup
  // editor. Neighbours are linked in pairs, so the list must already be in the wanted order.
  QList<QWidget*> poradi;
  for (const auto& p : radkyKarty)
    if (qobject_cast<TDBEditLumeta*>(p.second)) poradi << p.second;
  poradi << EditLumeta1 << DBEditLumeta2 << DBEditLumeta3 << DBEditLumeta4 << Button1 << Button2;
  for (int i = 1; i < poradi.size(); ++i) setTabOrder(poradi[i - 1], poradi[i]);
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
  DBEditLumeta1->setFocus();
}

QString TFakOdproPolozkaZaklad::Cislo(double x) { return text::Format::floatToStr(x); }

// Adds SKL_STP over the rows whose key is kav: variants holding 3 and 5 pieces give 8, and a card
// without rows gives 0. The table is opened anew at each call.
double TFakOdproPolozkaZaklad::StavKartyPujc(const QString& kav) {
  db::Table skl(Data->database(), QStringLiteral("SKL"));
  hlaseni::Otevrena(skl, QStringLiteral("KAV"));  // a stock not read is no stock of 0
  skl.setRange({kav}, {kav});
  double s = 0;
  for (skl.first(); !skl.eof(); skl.next()) s += skl["SKL_STP"].asFloat();
  return s;
}

void TFakOdproPolozkaZaklad::ukazProcento() { EditLumeta1->setText(Cislo(Procento)); }

// StaraKusy has to be 0 here, because the discount editor adds it to what the site holds and a new
// item has no earlier quantity to give back.
void TFakOdproPolozkaZaklad::NastavNovou() {
  NovaPolozka = true;
  StaraKusy = 0;
  Procento = h_["HLA_SLE"].asFloat();
  ukazProcento();
}

// The two numbers serve different editors: kusy becomes StaraKusy, which raises the discount
// editor's limit, and stav becomes StavSkladu, which is the markup editor's limit. The overrides
// call this first and then fill their own labels.
void TFakOdproPolozkaZaklad::NastavOpravu(double kusy, double stav) {
  NovaPolozka = false;
  StaraKusy = kusy;
  StavSkladu = stav;
  Procento = h_["HLA_SLE"].asFloat();
  ukazProcento();
  LabelZasoba->setText(Cislo(stav));
  // The item keeps its card, price and rate; its base price is not at
  // hand, so the percentage cannot reprice it either.
  for (QWidget* w : {static_cast<QWidget*>(DBEditLumeta1), static_cast<QWidget*>(DBEditLumeta2),
                     static_cast<QWidget*>(DBEditLumeta4), static_cast<QWidget*>(EditLumeta1),
                     static_cast<QWidget*>(ProcentoNahoru), static_cast<QWidget*>(ProcentoDolu)})
    w->setEnabled(false);
  DBEditLumeta3->setFocus();
}

// ---------------------------------------------------------------- card

void TFakOdproPolozkaZaklad::prevezmiKartu() {
  // The card's VAT rate goes into the row without passing danValid, which is why Zapis tests it
  // again. No price is set here, because its source differs between the two editors.
  db::Table& sor = Data->ffSortiment;
  mem::MemTable& o = Data->DokladObsah;
  o["DOK_KAV"] = sor["SOR_KAV"].asString();
  o["DOK_NAZ"] = sor["SOR_NAC"].asString();
  o["DOK_DAN"] = sor["SOR_DAN"].asFloat();
  o["DOK_SKU"] = sor["SOR_SKU"].asString();
}

// Hands over two steps: prevezmiKartu copies the card into the row, and kartaPrijata does what
// differs between the editors. Both read ffSortiment, so it must stand on the accepted card when
// they run.
void TFakOdproPolozkaZaklad::kartaValid(QString& text, bool& valid) {
  polozka::KontrolaKarty(
      Button2, text, valid, [this] { prevezmiKartu(); }, [this] { kartaPrijata(false); });
}

void TFakOdproPolozkaZaklad::kartaTlacitko() {
  polozka::TlacitkoKarty(
      DBEditLumeta1, [this] { prevezmiKartu(); }, [this] { kartaPrijata(true); });
}

bool TFakOdproPolozkaZaklad::slevaOdberatele() {
  const polozka::SlevaKarty s = polozka::SlevaOdberatele(h_);
  if (!s.nalezena) return false;
  Procento = s.procento;
  ukazProcento();
  LabelProcento->setText(s.popis);
  return true;
}

// ---------------------------------------------------------------- percentage

void TFakOdproPolozkaZaklad::prepocti() { Data->DokladObsah["DOK_PC1"] = cenaZProcenta(); }

// The result tells the field whether it may be left. A text that is no number is replaced by the
// header's percentage and the focus may go on, while a number refused by procentoPlati keeps it.
// In the discount editor 120 brings the message about the range, then the header's percentage, say
// 10, and a price lowered by 10 %. Procento is set before prepocti, which reads it.
bool TFakOdproPolozkaZaklad::procentoOpusteno() {
  if (QApplication::focusWidget() == Button2) return true;  // leaving the editor
  double x = 0;
  if (!text::Cislo::cti(EditLumeta1->text(), text::NumberRule::any(), &x)) {
    ui::Messages::show(QString::fromUtf8("Nesprávný formát dat slevy"));
    Procento = h_["HLA_SLE"].asFloat();
    ukazProcento();
    return true;
  }
  if (!procentoPlati(x)) {
    // Back to the header's percentage, and the focus stays.
    Procento = h_["HLA_SLE"].asFloat();
    ukazProcento();
    ui::guarded([this] { prepocti(); });
    return false;
  }
  Procento = x;
  ui::guarded([this] { prepocti(); });
  return true;
}

// The spin buttons pass prepocitat as true, the keys as false. From 12.7 the up button goes to
// 13.7 and writes the new price at once; Ctrl+Up first cuts to 12 and shows 13, leaving Procento
// and the price to procentoOpusteno. A step down needs a value above 0, and an unreadable text
// counts as 0.
void TFakOdproPolozkaZaklad::procentoKrok(int krok, bool prepocitat) {
  if (!EditLumeta1->isEnabled()) return;
  double x = text::Cislo::ctiDef(EditLumeta1->text(), text::NumberRule::any(), 0);
  if (!prepocitat) x = double(qint64(x));  // the keys step the whole number
  if (krok < 0 && !(x > 0)) return;
  // A key step past 100 is left to procentoPlati: the discount editor refuses it, the markup
  // editor takes it.
  if (krok > 0 && prepocitat && x >= 100) return;
  x += krok;
  EditLumeta1->setText(Cislo(x));
  if (!prepocitat) return;
  Procento = x;
  ui::guarded([this] { prepocti(); });
}

// ---------------------------------------------------------------- quantity

double TFakOdproPolozkaZaklad::kusy() const {
  // Reads the field's text and not DOK_KUS, so that a step continues from what was just typed. An
  // unreadable text counts as 0.
  return text::Cislo::ctiDef(DBEditLumeta3->text(), text::NumberRule::pieces(), 0);
}

// The limit is compared only after CeleKusy has accepted the text, so *kusy may be used only when
// the returned reason is empty. The limit itself is allowed: with a limit of 8, 8 passes and 9
// returns the text of nadMezKusu.
QString TFakOdproPolozkaZaklad::odmitnutiKusu(const QString& text, int* kusy) const {
  QString proc;
  if (!CeleKusy(text, kusy, &proc)) return proc;
  return *kusy <= horniMezKusu() ? QString() : nadMezKusu();
}

void TFakOdproPolozkaZaklad::kusyValid(QString& text, bool& valid) {
  const bool markup = qobject_cast<const TFakOdproPolozkaUpForm*>(this) != nullptr;
  // The markup editor checks a correction's quantity also when it is left.
  if (QApplication::focusWidget() == Button2 && (NovaPolozka || !markup)) return;
  // An emptied field means 0 pieces in the markup editor; in the discount editor the empty text
  // goes on to odmitnutiKusu as it is.
  if (markup && text.trimmed().isEmpty()) text = QStringLiteral("0");
  int k = 0;
  // A refused text stays as typed, and the field says why.
  const QString proc = odmitnutiKusu(text, &k);
  if (!proc.isEmpty()) {
    controls::refuseExit(proc);
    valid = false;
    return;
  }
  // The line's total follows the accepted quantity at the unit price now in the row: 3 pieces at
  // 150 give 450. The markup editor does not touch DOK_PCC here.
  if (!markup) Data->DokladObsah["DOK_PCC"] = k * Data->DokladObsah["DOK_PC1"].asFloat();
}

// The spin buttons pass sMezi as true, the keys as false. With a limit of 5 and 5 in the field the
// up button does nothing, whereas Ctrl+Up shows 6 and leaves the refusal to kusyValid. Downwards
// the buttons need more than 0 and the keys at least 1.
void TFakOdproPolozkaZaklad::kusyKrok(int krok, bool sMezi) {
  const double x = kusy();
  if (krok < 0) {
    if (sMezi ? !(x > 0) : x < 1) return;
  } else if (sMezi && !(x + 1 <= horniMezKusu())) {
    return;
  }
  DBEditLumeta3->setText(Cislo(x + krok));
}

// ---------------------------------------------------------------- VAT

void TFakOdproPolozkaZaklad::danValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button2) return;
  double x = 0;
  const bool ok = text::Cislo::cti(text, text::NumberRule::percent(0, 100), &x);
  const soucty::Sazby sazby = soucty::Sazby::Z(*Data);
  // A number from 0 to 100 is not enough: it must also be one of the configured rates, which the
  // message below lists.
  if (ok && sazby.nastavena(x)) return;
  ui::Messages::show(QString::fromUtf8("Daň může nabývat pouze hodnot ") + sazby.seznam() +
                     QStringLiteral(" %"));
  valid = false;
}

// ---------------------------------------------------------------- buttons

bool TFakOdproPolozkaZaklad::radekUplny() {
  // A correction keeps its stored card in a locked field, so there is nothing to complete.
  if (!NovaPolozka) return true;
  if (!Data->DokladObsah["DOK_KAV"].asString().trimmed().isEmpty()) return true;
  DBEditLumeta1->setFocus();
  return false;
}

// Each refusal returns before setModalResult and so leaves the window open. The tests run one
// after another, from the field being typed in through a missing card or variant and the VAT rate
// to the quantity, and the first failure ends them.
void TFakOdproPolozkaZaklad::Zapis() {
  // The field being typed in is checked and written first.
  if (!OpustPole(Button1)) return;
  mem::MemTable& o = Data->DokladObsah;
  if (!radekUplny()) return;
  const soucty::Sazby sazby = soucty::Sazby::Z(*Data);
  // Tested here although the field has its own check, because the rate may have come from the card
  // without the user ever entering the field.
  if (!sazby.nastavena(o["DOK_DAN"].asFloat())) {
    ui::Messages::show(QString::fromUtf8("Daň může nabývat pouze hodnot ") + sazby.seznam() +
                       QStringLiteral(" %"));
    // In a correction this field is locked and cannot take the focus, so only the message is
    // shown.
    if (DBEditLumeta4->isEnabled()) DBEditLumeta4->setFocus();
    return;
  }
  // The quantity as it stands in the edit: a refused text never reached
  // the row, and the row's old value must not pass for it.
  int k = 0;
  const QString proc = odmitnutiKusu(DBEditLumeta3->text(), &k);
  if (!proc.isEmpty()) {
    DBEditLumeta3->setFocus();
    DBEditLumeta3->tellRefusal(proc);
    return;
  }
  o["DOK_KUS"] = double(k);
  setModalResult(ui::mrOk);
}

// Only ends the window. Values the fields have already put into the row are not taken back here;
// that is left to the caller.
void TFakOdproPolozkaZaklad::Storno() { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- discounts

TFakOdproPolozkaForm::TFakOdproPolozkaForm(db::Table& hlavicka, QWidget* parent)
    : TFakOdproPolozkaZaklad(hlavicka, parent) {
  setObjectName(QStringLiteral("FakOdproPolozkaForm"));
  LabelProcento->setText(QStringLiteral("Sleva v %"));
  LabelCenikova = new QLabel;
  LabelCenikova->setObjectName(QStringLiteral("LabelCenikova"));
  LabelCenikova->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelZapujceno = new QLabel;
  LabelZapujceno->setObjectName(QStringLiteral("LabelZapujceno"));
  LabelZapujceno->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sestav({{QStringLiteral("Karta sortimentu"), DBEditLumeta1}},
         {{QString::fromUtf8("Ceníková cena"), LabelCenikova},
          {QString::fromUtf8("Zapůjčeno kusů"), LabelZapujceno}});
}

// The account is looked up by the header's customer and site and the row's card, so DOK_KAV must
// be filled first. The table is opened at each call, so every check of the quantity reads the
// balance afresh.
double TFakOdproPolozkaForm::Zapujceno() const {
  db::Table skp(Data->database(), QStringLiteral("SKP"));
  hlaseni::Otevrena(skp, QStringLiteral("KAV"));  // a balance not read is no balance of 0
  if (!skp.findKey({hlavicka()["HLA_ODB"].asString(), hlavicka()["HLA_ODP"].asString(),
                    Data->DokladObsah["DOK_KAV"].asString()}))
    return 0;
  return skp["SKL_STA"].asFloat();
}

// ffSortiment must already stand on the item's card, because the list price shown is read from its
// current row.
void TFakOdproPolozkaForm::NastavOpravu(double kusy, double stav) {
  TFakOdproPolozkaZaklad::NastavOpravu(kusy, stav);
  LabelZapujceno->setText(Cislo(Zapujceno()));
  // The card's price of the invoice's price list.
  db::Table& sor = Data->ffSortiment;
  const QString pole = ceniky::PoleCeny(hlavicka()["HLA_CEN"].asString().trimmed());
  // Without a price field for the header's price list the label stays blank. The price is only
  // shown here and does not enter the corrected line.
  if (!pole.isEmpty()) LabelCenikova->setText(text::Format::money(sor[pole].asFloat()));
}

// Takes the base price from the accepted card, in the field of the header's price list, with the
// field of PoleCeny(0) handed over as the substitute. The stock shown is for information: the
// quantity is limited by what the site holds.
void TFakOdproPolozkaForm::kartaPrijata(bool zTlacitka) {
  db::Table& sor = Data->ffSortiment;
  mem::MemTable& o = Data->DokladObsah;
  if (!zTlacitka) LabelZapujceno->setText(Cislo(Zapujceno()));
  // The list price of the invoice's price list; the percentage takes the
  // discount off it once (below and when the percentage is left).
  ZakladniCena = sor[ceniky::PoleCeny(hlavicka()["HLA_CEN"].asString().trimmed(),
                                       ceniky::PoleCeny(0))]
                     .asFloat();
  o["DOK_PC1"] = ZakladniCena;
  LabelZasoba->setText(sor["SOR_SKL"].asBoolean() ? Cislo(StavKartyPujc(sor["SOR_KAV"].asString()))
                                                  : kNeskladova);
  if (NovaPolozka) {
    LabelCenikova->setText(text::Format::money(ZakladniCena));
    // A list price of 200 at 10 % gives 200 - 2 * 10 = 180. The reckoning starts from ZakladniCena
    // and not from DOK_PC1, so that a discount is not taken off an already lowered price.
    o["DOK_PC1"] = ZakladniCena - ZakladniCena / 100 * Procento;
  }
  slevaOdberatele();
}

// A negative percentage raises the price: 250 becomes 200 at 20 % and 275 at -10 %.
double TFakOdproPolozkaForm::cenaZProcenta() const {
  return ZakladniCena - ZakladniCena / 100 * Procento;
}

// The stored line has already lowered the site's account, so its own pieces are added back. If the
// site held 12 and the line took 5, the account shows 7 and the correction may go up to 7 + 5 =
// 12.
double TFakOdproPolozkaForm::horniMezKusu() const { return Zapujceno() + StaraKusy; }

QString TFakOdproPolozkaForm::nadMezKusu() const {
  return hlaseni::NaStavbePouze(Data->DokladObsah["DOK_KAV"].asString(), horniMezKusu());
}

// Both ends are allowed: 100 brings the price to 0 and -100 doubles it. The markup editor keeps
// the base version, which takes any number.
bool TFakOdproPolozkaForm::procentoPlati(double x) {
  if (x <= 100 && x >= -100) return true;
  ui::Messages::show(QStringLiteral("Rozsah -100 až 100"));
  return false;
}

// ---------------------------------------------------------------- markups

TFakOdproPolozkaUpForm::TFakOdproPolozkaUpForm(db::Table& hlavicka, QWidget* parent)
    : TFakOdproPolozkaZaklad(hlavicka, parent) {
  setObjectName(QStringLiteral("FakOdproPolozkaUpForm"));
  LabelProcento->setText(QString::fromUtf8("Marže v %"));
  DBEditLumeta5 = PoleDat(Data->DokladObsah, "DOK_IND", "DBEditLumeta5");
  DBEditLumeta5->setButtonVisible(true);
  DBEditLumeta5->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { variantaValid(text, valid); });
  connect(DBEditLumeta5, &TDBEditLumeta::clickButton, this, [this] { variantaTlacitko(); });
  DBEditLumeta5->installEventFilter(this);
  LabelNakupni = new QLabel;
  LabelNakupni->setObjectName(QStringLiteral("LabelNakupni"));
  LabelNakupni->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sestav({{QStringLiteral("Karta sort."), DBEditLumeta1}, {QStringLiteral("Varianta"), DBEditLumeta5}},
         {{QString::fromUtf8("Nákupní cena  bez DPH"), LabelNakupni}});
}

// The purchase price shown is the one kept in the line, DOK_NC1, and not the variant's present
// SKL_SNC, which may differ by now.
void TFakOdproPolozkaUpForm::NastavOpravu(double kusy, double stav) {
  TFakOdproPolozkaZaklad::NastavOpravu(kusy, stav);
  DBEditLumeta5->setEnabled(false);
  LabelNakupni->setText(text::Format::money(Data->DokladObsah["DOK_NC1"].asFloat()));
}

// A double click in the variant field does the same as its button. Returning true ends the event
// there, so the field does not handle it as well; while the field is locked the event goes on to
// the base class.
bool TFakOdproPolozkaUpForm::eventFilter(QObject* obj, QEvent* e) {
  if (obj == DBEditLumeta5 && e->type() == QEvent::MouseButtonDblClick &&
      DBEditLumeta5->isEnabled()) {
    variantaTlacitko();
    return true;
  }
  return TFakOdproPolozkaZaklad::eventFilter(obj, e);
}

// The limit is known from the card alone, as the sum over its variants, while the price has to
// wait for prevezmiVariantu. A card not kept in stock gets the limit 0, so no quantity above 0
// passes. The customer's percentage is fetched now, so that it is ready when the variant's price
// is computed.
void TFakOdproPolozkaUpForm::kartaPrijata(bool) {
  db::Table& sor = Data->ffSortiment;
  // What the rental store holds of the card limits the sale.
  const bool skladova = sor["SOR_SKL"].asBoolean();
  StavSkladu = skladova ? StavKartyPujc(sor["SOR_KAV"].asString()) : 0;
  LabelZasoba->setText(skladova ? Cislo(StavSkladu) : kNeskladova);
  slevaOdberatele();
}

// Expects ffSklad to stand on the chosen variant, whose purchase price becomes both DOK_NC1 and
// the base of the markup.
void TFakOdproPolozkaUpForm::prevezmiVariantu() {
  db::Table& skl = Data->ffSklad;
  mem::MemTable& o = Data->DokladObsah;
  o["DOK_IND"] = skl["SKL_IND"].asString();
  o["DOK_NC1"] = skl["SKL_SNC"].asFloat();
  // The label changes from the card's stock to the variant's, but StavSkladu keeps the card's sum
  // as the limit of the quantity.
  LabelZasoba->setText(Cislo(skl["SKL_STP"].asFloat()));
  LabelNakupni->setText(text::Format::money(skl["SKL_SNC"].asFloat()));
  ZakladniCena = skl["SKL_SNC"].asFloat();
  // ZakladniCena must be set before this, because cenaZProcenta reads the member.
  if (NovaPolozka) o["DOK_PC1"] = cenaZProcenta();
}

void TFakOdproPolozkaUpForm::variantaValid(QString& text, bool& valid) {
  polozka::KontrolaVarianty(Button2, DBEditLumeta1, text, valid, [this] { prevezmiVariantu(); });
}

void TFakOdproPolozkaUpForm::variantaTlacitko() {
  polozka::TlacitkoVarianty(DBEditLumeta5, DBEditLumeta1, [this] { prevezmiVariantu(); });
}

// The markup is reckoned from the purchase price and not from the selling price: 25 % on 80 is 20,
// which gives 100.
double TFakOdproPolozkaUpForm::cenaZProcenta() const {
  return ZakladniCena + ZakladniCena / 100 * Procento;
}

double TFakOdproPolozkaUpForm::horniMezKusu() const { return StavSkladu; }

QString TFakOdproPolozkaUpForm::nadMezKusu() const {
  return QString::fromUtf8("Na skladě je pouze ") + Cislo(StavSkladu) + QString::fromUtf8(" kusů");
}

// The base version looks at the card first, so the focus goes to the first of the two fields that
// is empty. A correction passes without a test, as its variant is locked.
bool TFakOdproPolozkaUpForm::radekUplny() {
  if (!TFakOdproPolozkaZaklad::radekUplny()) return false;
  if (!NovaPolozka || !Data->DokladObsah["DOK_IND"].asString().trimmed().isEmpty()) return true;
  DBEditLumeta5->setFocus();
  return false;
}
