/*
 * Runs the modal editor of one credit-note line, in two forms: one prices by a discount off a list
 * price, the other by a markup on the variant's purchase price. The caller puts the DokladObsah
 * row into insert or edit state, calls NastavNovou or NastavOpravu and then runs the form. Taking
 * a card or variant copies values from the current row of ffSortiment or ffSklad, then calls a
 * virtual hook where the derived form can set ZakladniCena. From that and Procento, cenaZProcenta
 * derives DOK_PC1. Zapis checks the line and ends with mrOk, Storno with mrCancel; posting or
 * cancelling the row stays with the caller.
 */
#include "invoicing/dobropis_polozka.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/ceniky.h"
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

// Stands in LabelZasoba in place of a number when the card's SOR_SKL is false.
const QString kNeskladova = QStringLiteral("Neskl.pol.");

// A whole number of pieces as typed; *proc says why not.
bool celeCislo(const QString& text, double* kusy, QString* proc = nullptr) {
  if (proc) proc->clear();
  // The lower limit is moved down to minus the maximum, so a negative whole number is still read
  // here; odmitnutiKusu then decides about it and words the refusal.
  return text::Cislo::cti(text, text::NumberRule::pieces().withMin(-text::NumberRule::pieces().max),
                          kusy, proc);
}

// The rates are taken from Data at each call, so the message lists those set at that moment.
QString nabidkaSazeb() {
  return QString::fromUtf8("Daň může nabývat pouze hodnot ") +
         soucty::Sazby::Z(*Data).seznam() + QStringLiteral(" %");
}

}  // namespace

// Builds the fields, labels and layout common to both forms; the four texts are all that a derived
// form changes here. The fields are bound to DokladObsah, not to a particular row, so the editor
// may be built before the caller appends or edits one.
TDobropisPolozkaZaklad::TDobropisPolozkaZaklad(db::Table& hlavicka, QWidget* parent,
                                               const QString& popisKusu,
                                               const QString& popisProcenta,
                                               const QString& popisCeny,
                                               const QString& popisZakladu)
    : ui::Form(parent), h_(hlavicka) {
  setWindowTitle(QString::fromUtf8("Editace položky dobropisu"));
  mem::MemTable& o = Data->DokladObsah;
  auto pole = [&o](const char* name, const char* field) { return PoleDat(o, field, name); };
  DBEditLumeta1 = pole("DBEditLumeta1", "DOK_KAV");
  PoleSTlacitkem(
      DBEditLumeta1, this, [this](QString& text, bool& valid) { kartaValid(text, valid); },
      [this] { kartaTlacitko(); });
  DBEditLumeta5 = pole("DBEditLumeta5", "DOK_IND");
  PoleSTlacitkem(
      DBEditLumeta5, this, [this](QString& text, bool& valid) { variantaValid(text, valid); },
      [this] { variantaTlacitko(); });
  DBEditLumeta5->installEventFilter(this);

  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  ui::FieldLink::bind(LabelNazev, o, QStringLiteral("DOK_NAZ"));
  LabelZasoba = new QLabel;
  LabelZasoba->setObjectName(QStringLiteral("LabelZasoba"));
  LabelZasoba->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelZaklad = new QLabel;
  LabelZaklad->setObjectName(QStringLiteral("LabelZaklad"));
  LabelZaklad->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  DBEditLumeta3 = pole("DBEditLumeta3", "DOK_KUS");
  DBEditLumeta3->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { kusyValid(text, valid); });
  DBEditLumeta3->installEventFilter(this);
  polozka::Sipky(this, &KusyNahoru, &KusyDolu, [this](int k) { kusyKrok(k); });

  LabelProcento = new QLabel(popisProcenta);
  LabelProcento->setObjectName(QStringLiteral("LabelProcento"));
  EditLumeta1 = new TEditLumeta;
  EditLumeta1->setObjectName(QStringLiteral("EditLumeta1"));
  EditLumeta1->setEditType(TEditType::ttString);  // the editor says what is wrong
  EditLumeta1->setEnterIsTab(true);
  EditLumeta1->setText(QStringLiteral("0"));
  // This field has no column behind it: its text reaches Procento, and through it the price, when
  // the field is left or stepped.
  EditLumeta1->setOnExitCheck([this] { return procentoOpusteno(); });
  EditLumeta1->installEventFilter(this);
  polozka::Sipky(this, &ProcentoNahoru, &ProcentoDolu, [this](int k) { procentoKrok(k); });

  LabelCena = new QLabel(popisCeny);
  LabelCena->setObjectName(QStringLiteral("LabelCena"));
  DBEditLumeta2 = pole("DBEditLumeta2", "DOK_PC1");
  // A line is never credited at a price nobody typed.
  DBEditLumeta2->setEmptyNumber(controls::EmptyNumber::Refused);
  DBEditLumeta4 = pole("DBEditLumeta4", "DOK_DAN");
  DBEditLumeta4->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { danValid(text, valid); });

  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  TlacitkaEditoru(this, Button1, Button2, [this] { Zapis(); }, [this] { Storno(); });

  auto* g = new QGridLayout;
  int r = 0;
  auto radek = [&](const QString& popis, QWidget* w) {
    g->addWidget(new QLabel(popis), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto* karta = new QWidget;
  auto* kl = new QHBoxLayout(karta);
  kl->setContentsMargins(0, 0, 0, 0);
  kl->addWidget(DBEditLumeta1, 2);
  kl->addWidget(DBEditLumeta5, 1);
  radek(QStringLiteral("Karta sort."), karta);
  g->addWidget(LabelNazev, r++, 0, 1, 2);
  radek(QString::fromUtf8("Zásoba na skladě"), LabelZasoba);
  radek(popisZakladu, LabelZaklad);
  radek(popisKusu, polozka::SeSipkami(DBEditLumeta3, KusyNahoru, KusyDolu));
  g->addWidget(LabelProcento, r, 0);
  g->addWidget(polozka::SeSipkami(EditLumeta1, ProcentoNahoru, ProcentoDolu), r++, 1);
  g->addWidget(LabelCena, r, 0);
  g->addWidget(DBEditLumeta2, r++, 1);
  radek(QStringLiteral("Sazba DPH"), DBEditLumeta4);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button1, Button2}));
  // Enter after the rate reaches "Zapiš" first.
  const QList<QWidget*> poradi{DBEditLumeta1, DBEditLumeta5, DBEditLumeta3, EditLumeta1,
                               DBEditLumeta2, DBEditLumeta4, Button1,       Button2};
  // Each widget is chained to the one before it. This has to follow the layouts, which make the
  // widgets children of this form; Qt orders tabs only within one window.
  for (int i = 1; i < poradi.size(); ++i) setTabOrder(poradi[i - 1], poradi[i]);
  // The size hint comes from the filled layout, so the size is fixed last; it is never narrower
  // than 380.
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
  DBEditLumeta1->setFocus();
}

TDobropisPolozkaZaklad::~TDobropisPolozkaZaklad() = default;

QString TDobropisPolozkaZaklad::Cislo(double x) { return text::Format::floatToStr(x); }

void TDobropisPolozkaZaklad::ukazProcento() { EditLumeta1->setText(Cislo(Procento)); }

// Writes over the price in the row, one typed by hand included. The formula is the derived form's
// cenaZProcenta.
void TDobropisPolozkaZaklad::prepocti() { Data->DokladObsah["DOK_PC1"] = cenaZProcenta(); }

// Prepares a line that holds no pieces yet. Call it after the row is appended; the header's
// percentage is the starting value until a card brings a customer's discount or the user types
// another.
void TDobropisPolozkaZaklad::NastavNovou() {
  NovaPolozka = true;
  StaraKusy = 0;
  Procento = h_["HLA_SLE"].asFloat();
  ukazProcento();
}

// Prepares the correction of a stored line. The parameter stav is the stock without the line's own
// pieces: with 8 in stock and 5 on the line the caller passes 3. ZakladniCena has to be set before
// the call, as it is shown from here. The price is not recalculated, so the line keeps the one it
// was posted with.
void TDobropisPolozkaZaklad::NastavOpravu(double kusy, double stav, bool sleva) {
  NovaPolozka = false;
  StaraKusy = kusy;
  StavSkladu = stav;
  Procento = h_["HLA_SLE"].asFloat();
  ukazProcento();
  LabelZasoba->setText(Cislo(stav));
  if (ZakladniCena != 0) LabelZaklad->setText(text::Format::money(ZakladniCena));
  // The line keeps its card, variant, price and rate.
  for (QWidget* w : {static_cast<QWidget*>(DBEditLumeta1), static_cast<QWidget*>(DBEditLumeta5),
                     static_cast<QWidget*>(DBEditLumeta2), static_cast<QWidget*>(DBEditLumeta4),
                     static_cast<QWidget*>(EditLumeta1), static_cast<QWidget*>(ProcentoNahoru),
                     static_cast<QWidget*>(ProcentoDolu)})
    w->setEnabled(false);
  if (sleva) {
    // A reduction of price changes its amount, never its pieces.
    for (QWidget* w : {static_cast<QWidget*>(DBEditLumeta3), static_cast<QWidget*>(KusyNahoru),
                       static_cast<QWidget*>(KusyDolu)})
      w->setEnabled(false);
    // The loop above has just disabled the price field; for a reduction of price it holds the
    // amount, the one value to be corrected, so it has to be enabled after that loop.
    DBEditLumeta2->setEnabled(true);
    DBEditLumeta2->setFocus();
  } else {
    DBEditLumeta3->setFocus();
  }
}

// ---------------------------------------------------------------- card

void TDobropisPolozkaZaklad::prevezmiKartu() {
  // Works from the current row of ffSortiment, so the table must already stand on the card. Typed
  // and picked cards both come through here.
  db::Table& sor = Data->ffSortiment;
  mem::MemTable& o = Data->DokladObsah;
  const QString kav = sor["SOR_KAV"].asString();
  // A variant chosen for another card is not this card's.
  if (o["DOK_KAV"].asString() != kav) o["DOK_IND"] = QString();
  // Written after the comparison above, which needs the card the row held until now.
  o["DOK_KAV"] = kav;
  o["DOK_NAZ"] = sor["SOR_NAC"].asString();
  // Taking a card sets the rate anew, replacing one typed earlier for this line.
  o["DOK_DAN"] = sor["SOR_DAN"].asFloat();
  o["DOK_SKU"] = sor["SOR_SKU"].asString();
  // The stock of the whole card limits the line until a variant is chosen.
  if (sor["SOR_SKL"].asBoolean()) {
    StavSkladu = Data->KartaZasoba(kav);
    LabelZasoba->setText(Cislo(StavSkladu - StaraKusy));
  } else {
    StavSkladu = 0;
    LabelZasoba->setText(kNeskladova);
  }
  kartaPrijata();
  slevaOdberatele();
}

void TDobropisPolozkaZaklad::kartaValid(QString& text, bool& valid) {
  polozka::KontrolaKarty(Button2, text, valid, [this] { prevezmiKartu(); });
}

void TDobropisPolozkaZaklad::kartaTlacitko() {
  polozka::TlacitkoKarty(DBEditLumeta1, [this] { prevezmiKartu(); });
  DBEditLumeta1->setFocus();
}

// Looks for a discount that applies to this customer. When one is found it replaces Procento and
// its description becomes the label of the percentage; otherwise both stay as they are and the
// result is false.
bool TDobropisPolozkaZaklad::slevaOdberatele() {
  const polozka::SlevaKarty s = polozka::SlevaOdberatele(h_);
  if (!s.nalezena) return false;
  Procento = s.procento;
  ukazProcento();
  LabelProcento->setText(s.popis);
  return true;
}

// ---------------------------------------------------------------- variant

void TDobropisPolozkaZaklad::prevezmiVariantu() {
  // Like the card, the variant is read from the row on which its table stands, here ffSklad.
  db::Table& skl = Data->ffSklad;
  mem::MemTable& o = Data->DokladObsah;
  o["DOK_IND"] = skl["SKL_IND"].asString();
  // The purchase price is kept on the line itself, where the markup form's NastavOpravu reads it
  // back for display.
  o["DOK_NC1"] = skl["SKL_SNC"].asFloat();
  LabelZasoba->setText(Cislo(skl["SKL_STA"].asFloat()));
  variantaPrijata();
}

void TDobropisPolozkaZaklad::variantaValid(QString& text, bool& valid) {
  polozka::KontrolaVarianty(Button2, DBEditLumeta1, text, valid, [this] { prevezmiVariantu(); });
}

void TDobropisPolozkaZaklad::variantaTlacitko() {
  if (polozka::TlacitkoVarianty(DBEditLumeta5, DBEditLumeta1, [this] { prevezmiVariantu(); }))
    DBEditLumeta5->setFocus();
}

// ---------------------------------------------------------------- percentage

bool TDobropisPolozkaZaklad::procentoOpusteno() {
  // Focus has already moved to "Storno" by now, so a bad value must not raise a message about a
  // line being dropped.
  if (QApplication::focusWidget() == Button2) return true;  // leaving the editor
  double x = 0;
  if (!text::Cislo::cti(EditLumeta1->text(), text::NumberRule::any(), &x)) {
    ui::Messages::show(QString::fromUtf8("Nesprávný formát dat slevy"));
    Procento = h_["HLA_SLE"].asFloat();
    ukazProcento();
    return true;
  }
  Procento = x;
  // Runs even when the percentage was left unchanged, so a price typed by hand lasts only if it is
  // entered after this field, as the tab order has it.
  ui::guarded([this] { prepocti(); });
  return true;
}

void TDobropisPolozkaZaklad::procentoKrok(int krok) {
  if (!EditLumeta1->isEnabled() || !ProcentoNahoru->isEnabled()) return;
  // The step starts from the text in the field, not from Procento, so a value typed but not yet
  // left counts: 12 typed and one step up give 13. Unreadable text counts as 0.
  const double x = text::Cislo::ctiDef(EditLumeta1->text(), text::NumberRule::any(), 0);
  if (krok < 0 && !(Procento > 0)) return;
  if (krok > 0 && !(x < 100)) return;
  Procento = x + krok;
  ukazProcento();
  ui::guarded([this] { prepocti(); });
}

// ---------------------------------------------------------------- quantity

QString TDobropisPolozkaZaklad::odmitnutiKusu(const QString& text, double* kusy) const {
  QString proc;
  if (!celeCislo(text, kusy, &proc)) return proc;
  // A negative number is named by the rule of whole pieces.
  if (*kusy < 0 && !text::Cislo::cti(text, text::NumberRule::pieces(), kusy, &proc)) return proc;
  // Pieces coming back never fail; fewer pieces must leave the stock whole.
  if (*kusy < StaraKusy && *kusy + StavSkladu < 0)
    return QString::fromUtf8("Na skladě je pouze ") + Cislo(StavSkladu + StaraKusy) +
           QString::fromUtf8(" kusů");
  return {};
}

void TDobropisPolozkaZaklad::kusyValid(QString& text, bool& valid) {
  // Without this exit a wrong quantity would hold the focus and keep the user from cancelling.
  if (QApplication::focusWidget() == Button2) return;  // leaving the editor
  double k = 0;
  // A refused text stays as typed, and the field says why.
  const QString proc = odmitnutiKusu(text, &k);
  if (proc.isEmpty()) return;
  controls::refuseExit(proc);
  valid = false;
}

void TDobropisPolozkaZaklad::kusyKrok(int krok) {
  if (!DBEditLumeta3->isEnabled() || !KusyNahoru->isEnabled()) return;
  // Unreadable text counts as 0, so a step up from it gives 1 if the limit below allows it.
  const double x = text::Cislo::ctiDef(DBEditLumeta3->text(), text::NumberRule::pieces(), 0);
  if (krok < 0 && !(x > 0)) return;
  if (krok > 0 && !(x < StavSkladu)) return;
  // The new number goes into the edit's text, which is also what Zapis checks, so a stepped
  // quantity passes the same test as a typed one.
  DBEditLumeta3->setText(Cislo(x + krok));
}

// ---------------------------------------------------------------- VAT

void TDobropisPolozkaZaklad::danValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button2) return;
  double x = 0;
  // Being a number from 0 to 100 is not enough: the rate must also be one of those set in Data,
  // since the header totals are kept by rate.
  const bool ok = text::Cislo::cti(text, text::NumberRule::percent(0, 100), &x);
  if (ok && soucty::Sazby::Z(*Data).nastavena(x)) return;
  ui::Messages::show(nabidkaSazeb());
  valid = false;
}

// ---------------------------------------------------------------- keys, buttons

bool TDobropisPolozkaZaklad::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool nahoru = k->key() == Qt::Key_Up, dolu = k->key() == Qt::Key_Down;
    // Only the plain arrows step; with Shift, Ctrl or Alt the key goes on to the field. Returning
    // true keeps a handled arrow from reaching the edit as well.
    if ((nahoru || dolu) && k->modifiers() == Qt::NoModifier) {
      if (obj == DBEditLumeta3) {
        kusyKrok(nahoru ? +1 : -1);
        return true;
      }
      if (obj == EditLumeta1) {
        procentoKrok(nahoru ? +1 : -1);
        return true;
      }
    }
  }
  if (obj == DBEditLumeta5 && e->type() == QEvent::MouseButtonDblClick &&
      DBEditLumeta5->isEnabled()) {
    // Same picker as the field's button. The check above keeps it shut in a correction, where the
    // variant is fixed.
    variantaTlacitko();
    return true;
  }
  return ui::Form::eventFilter(obj, e);
}

void TDobropisPolozkaZaklad::Zapis() {
  // The field being typed in is checked and written first.
  if (!OpustPole(Button1)) return;
  mem::MemTable& o = Data->DokladObsah;
  // Checked for new lines only, because a correction has these fields disabled. A missing card or
  // variant just gets the focus; the rate is tested again here as its field may never have been
  // visited.
  if (NovaPolozka) {
    if (o["DOK_KAV"].asString().trimmed().isEmpty()) {
      DBEditLumeta1->setFocus();
      return;
    }
    if (o["DOK_IND"].asString().trimmed().isEmpty()) {
      DBEditLumeta5->setFocus();
      return;
    }
    if (!soucty::Sazby::Z(*Data).nastavena(o["DOK_DAN"].asFloat())) {
      ui::Messages::show(nabidkaSazeb());
      DBEditLumeta4->setFocus();
      return;
    }
  }
  // The quantity as it stands in the edit: a refused text never reached
  // the row, and the row's old value must not pass for it.
  double k = 0;
  const QString proc = odmitnutiKusu(DBEditLumeta3->text(), &k);
  if (!proc.isEmpty()) {
    if (DBEditLumeta3->isEnabled()) DBEditLumeta3->setFocus();
    DBEditLumeta3->tellRefusal(proc);
    return;
  }
  // Only now does the checked number enter the row, right before mrOk lets the caller read it from
  // there.
  o["DOK_KUS"] = k;
  setModalResult(ui::mrOk);
}

// Values already written to the row need no undoing here: the caller cancels it on any result but
// mrOk.
void TDobropisPolozkaZaklad::Storno() { setModalResult(ui::mrCancel); }

// ---------------------------------------------------------------- discounts

TDobropisPolozkaForm::TDobropisPolozkaForm(db::Table& hlavicka, QWidget* parent)
    : TDobropisPolozkaZaklad(hlavicka, parent, QString::fromUtf8("Počet kusů"),
                             QStringLiteral("Sleva v %"), QString::fromUtf8("Prodejní cena kus"),
                             QString::fromUtf8("Ceníková cena")) {
  setObjectName(QStringLiteral("DobropisPolozkaForm"));
}

void TDobropisPolozkaForm::kartaPrijata() {
  db::Table& sor = Data->ffSortiment;
  mem::MemTable& o = Data->DokladObsah;
  // The card's price of the credit note's price list; a letter outside
  // "A".."E" takes the first price list's.
  ZakladniCena =
      sor[ceniky::PoleCeny(hlavicka()["HLA_CEN"].asString().trimmed(), ceniky::PoleCeny(0))]
          .asFloat();
  // A correction keeps the price of its line, so only a new line gets one worked out.
  if (!NovaPolozka) return;
  // The percentage comes off the list price once.
  LabelZaklad->setText(text::Format::money(ZakladniCena));
  o["DOK_PC1"] = cenaZProcenta();
}

double TDobropisPolozkaForm::cenaZProcenta() const {
  // A list price of 200 with 15 % gives 200 - 30 = 170.
  return ZakladniCena - ZakladniCena * Procento / 100;
}

// ---------------------------------------------------------------- markups

TDobropisPolozkaUpForm::TDobropisPolozkaUpForm(db::Table& hlavicka, QWidget* parent)
    : TDobropisPolozkaZaklad(hlavicka, parent, QStringLiteral("Počet mj."),
                             QStringLiteral("Přirážka v  % k NC"),
                             QStringLiteral("Dobrop. cena za mj."),
                             QString::fromUtf8("Nákupní cena  bez DPH")) {
  setObjectName(QStringLiteral("DobropisPolozkaUpForm"));
}

// The base form shows ZakladniCena, the variant's present purchase price; this replaces it with
// the one stored on the line, so the order of the two steps matters.
void TDobropisPolozkaUpForm::NastavOpravu(double kusy, double stav, bool sleva) {
  TDobropisPolozkaZaklad::NastavOpravu(kusy, stav, sleva);
  LabelZaklad->setText(text::Format::money(Data->DokladObsah["DOK_NC1"].asFloat()));
}

// Empty because the base price here belongs to the variant and is known only in variantaPrijata.
void TDobropisPolozkaUpForm::kartaPrijata() {}

void TDobropisPolozkaUpForm::variantaPrijata() {
  ZakladniCena = Data->ffSklad["SKL_SNC"].asFloat();
  LabelZaklad->setText(text::Format::money(ZakladniCena));
  if (NovaPolozka) prepocti();
}

double TDobropisPolozkaUpForm::cenaZProcenta() const {
  // A purchase price of 200 with 15 % gives 200 + 30 = 230.
  return ZakladniCena + ZakladniCena * Procento / 100;
}
