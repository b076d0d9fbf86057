/*
 * Lists the variants of one card in the shared ffSklad and adds new ones. The key range on ffSklad
 * carries the card: ZobrazVarianty sets it before it builds the window, and NovaVariantaKarty
 * reads the card number back from it. A new variant gets its code from DalsiKodVarianty, then a
 * row is appended, the editor works directly on that row and its Zapis posts it; a row left
 * unposted is cancelled. The code is not reserved in the meantime, so a clash with another station
 * shows only at the post.
 */
#include "catalogs/varianty.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/fill.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

using ui::GridColumn;

std::function<void(QWidget*, int, int)> TPrehledVariant::OknoKartyPohybu;

namespace {

// The card whose variants the table shows: the first value of its range.
QString kartaRozsahu(db::Table& t) {
  // An empty result means that no card is known, which NovaVariantaKarty takes as a refusal.
  if (!t.active() || !t.rangeActive() || t.rangeFrom().isEmpty()) return QString();
  return t.rangeFrom().first().toString().trimmed();
}

}  // namespace

void ZobrazVarianty(QWidget* opener, const QString& kartaIn, int dx, int dy) {
  const QString karta = kartaIn.trimmed();
  db::Table& skl = Data->ffSklad;
  if (!hlaseni::Otevri(skl, QStringLiteral("KAV"))) return;
  ui::guarded(
      [&] {
        skl.setRange({karta, QStringLiteral("000")}, {karta, QStringLiteral("999")});
        skl.first();
        // The window lives inside the lambda, so it and its grid are gone before the range is
        // removed and the table closed below.
        TPrehledVariant okno(opener);
        okno.setWindowTitle(QStringLiteral("Přehled variant karty ") + karta);
        okno.placeAt(opener, dx, dy);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
  if (Upravuje(skl)) skl.cancel();
  skl.cancelRange();
  Data->CloseffSkl();
}

// Reads the variants through a table of its own, so ffSklad keeps its range and position. Codes
// "01", "02" and "05" give the highest number 5 and, with DelkaVarianty 2, the new code "06": gaps
// are not filled. A card with no variants gets "01". *kod is written on success and *chyba on
// failure, so the caller must pass both.
bool DalsiKodVarianty(const QString& kartaIn, QString* kod, QString* chyba) {
  const QString karta = kartaIn.trimmed();
  db::Table t(Data->database(), QStringLiteral("SKL"));
  if (!t.open()) {
    *chyba = t.lastError();
    return false;
  }
  t.setIndex(QStringLiteral("KAV"));
  t.setRange({karta, QStringLiteral("000")}, {karta, QStringLiteral("999")});
  // Codes are compared as numbers: in text order "100" lies between "10"
  // and "11".
  qint64 nejvyssi = 0;
  for (t.first(); !t.eof(); t.next()) {
    const QString k = t["SKL_IND"].asString().trimmed();
    if (k.isEmpty()) continue;
    bool ok = false;
    const qint64 n = k.toLongLong(&ok);
    // A code that is not a number stops the numbering instead of being skipped: with "1A" among
    // the codes read, no next one is offered.
    if (!ok || n < 0) {
      *chyba = QStringLiteral("kód varianty ") + k + QStringLiteral(" není číslo");
      return false;
    }
    nejvyssi = std::max(nejvyssi, n);
  }
  // A DelkaVarianty below 1 counts as 1. The width is a minimum: after 99 comes "100" even with
  // width 2, and after 999 the four characters of "1000" are refused.
  const QString novy = text::fillLeft(nejvyssi + 1, std::max(1, Data->DelkaVarianty));
  if (novy.size() > 3) {
    *chyba = QStringLiteral("karta již má variantu ") + QString::number(nejvyssi);
    return false;
  }
  *kod = novy;
  return true;
}

// Returns false without a message when ffSklad has no range to name the card, or when a row is
// already being edited there.
bool NovaVariantaKarty(QWidget* okno) {
  db::Table& skl = Data->ffSklad;
  const QString karta = kartaRozsahu(skl);
  if (karta.isEmpty() || Upravuje(skl)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        QString kod, chyba;
        if (!DalsiKodVarianty(karta, &kod, &chyba)) {
          ui::Messages::warning(QStringLiteral("Novou variantu nelze založit: ") + chyba);
          return;
        }
        skl.append();
        skl["SKL_KAV"] = karta;
        // The editor shows quantity, currency and rate as disabled fields, so what is set here is
        // what gets stored. The code is not set yet; the editor writes it into the row just before
        // the post.
        skl["SKL_POC"] = 0.0;
        skl["SKL_MEN"] = QStringLiteral("CZK");
        skl["SKL_KUR"] = 1.0;
        TEditaceVarianta ed(okno);
        ed.EditVarianta->setText(kod);
        ed.placeAt(okno, 80, -15);
        ulozeno = ui::Modal::run(ed) == ui::mrOk;
      },
      ui::ErrorText::List);
  // "Zapiš" has posted the row; anything else drops it.
  if (Upravuje(skl)) skl.cancel();
  return ulozeno;
}

// ---------------------------------------------------------------- overview

TPrehledVariant::TPrehledVariant(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledVariant"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  db::Table& skl = Data->ffSklad;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  // Without an open table the grid stays unbound; the opener has to open ffSklad and set its range
  // first.
  if (skl.active())
    Grid->setDataset(skl, {GridColumn(QStringLiteral("SKL_KAV"), 55),
                           GridColumn(QStringLiteral("SKL_IND"), 40),
                           GridColumn(QStringLiteral("SKL_SNC"), 75, QStringLiteral("NC")),
                           GridColumn(QStringLiteral("SKL_POP"), 70),
                           GridColumn(QStringLiteral("SKL_STP"), 70),
                           GridColumn(QStringLiteral("SKL_MEN"), 40),
                           GridColumn(QStringLiteral("SKL_POZ"), 170)});
  ButtonNovy = KlavesoveTlacitko(QStringLiteral("F2 Nový"));
  ButtonOprava = KlavesoveTlacitko(QStringLiteral("F4 Oprava"));
  ButtonOprava->setEnabled(false);
  ButtonKarta = KlavesoveTlacitko(QStringLiteral("F10 Karta"));
  connect(ButtonNovy, &QPushButton::clicked, this, [this] { NovaVarianta(); });
  connect(ButtonKarta, &QPushButton::clicked, this, [this] { KartaVarianty(); });

  auto* lay = new QVBoxLayout(this);
  auto* horni = new QHBoxLayout;
  horni->addWidget(ButtonNovy);
  horni->addWidget(ButtonOprava);
  horni->addWidget(ButtonKarta);
  horni->addStretch();
  lay->addLayout(horni);
  lay->addWidget(Grid);
  setFixedSize(560, 300);

  addKey(Qt::Key_F2, [this] { NovaVarianta(); });
  addKey(Qt::Key_F10, [this] { KartaVarianty(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

// The grid goes here, before the base destructor removes the other children. A deleted child
// leaves its parent's list, so it is not deleted a second time.
TPrehledVariant::~TPrehledVariant() {
  delete Grid;
  Grid = nullptr;
}

void TPrehledVariant::NovaVarianta() {
  // Without the right the command does nothing.
  if (hlaseni::Pravo(QStringLiteral("001"))) NovaVariantaKarty(this);
  Grid->setFocus();
}

void TPrehledVariant::KartaVarianty() {
  db::Table& skl = Data->ffSklad;
  if (!skl.active() || skl.isEmpty()) return;
  const QString karta = skl["SKL_KAV"].asString();
  const QString varianta = skl["SKL_IND"].asString();
  db::Table& dep = Data->ffDenikPujc;
  {
    // The inner block puts the journal back when it ends, after the range below has been cancelled
    // and before the focus returns to the grid. The early return on a failed opening passes
    // through the same restore.
    db::TableState stav(dep);  // index, range and position as they were
    if (!hlaseni::Otevri(dep, QStringLiteral("STA"))) return;
    ui::guarded(
        [&] {
          dep.setIndex(QStringLiteral("KAV"));
          // Both ends are the same pair, so the range holds this single variant: card "100" with
          // "02" leaves out "01" and "03".
          dep.setRange({karta, varianta}, {karta, varianta});
          dep.first();
          if (OknoKartyPohybu) OknoKartyPohybu(this, 40, -50);
        },
        ui::ErrorText::List);
    dep.cancelRange();
  }
  Grid->setFocus();
}

// ------------------------------------------------------------------ picker

TPrehlNakCen::TPrehlNakCen(QWidget* parent, db::Table* tabulka)
    : TOknoSeznamu(parent), tabulka_(tabulka ? tabulka : &Data->ffSklad) {
  setObjectName(QStringLiteral("PrehlNakCen"));
  setWindowTitle(QStringLiteral("Přehl. nák. cen"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  sestavSeznam(*tabulka_, {GridColumn(QStringLiteral("SKL_KAV"), 55),
                           GridColumn(QStringLiteral("SKL_IND"), 40),
                           GridColumn(QStringLiteral("SKL_SNC"), 75, QStringLiteral("Sklad.cena")),
                           GridColumn(QStringLiteral("SKL_STP"), 70),
                           GridColumn(QStringLiteral("SKL_MEN"), 40),
                           GridColumn(QStringLiteral("SKL_KUR"), 50),
                           GridColumn(QStringLiteral("SKL_POZ"), 150),
                           GridColumn(QStringLiteral("SKL_POC"), 70)});
  ButtonNovy = KlavesoveTlacitko(QStringLiteral("F2 Nový"));
  // The right is read once, when the window is built. Hiding the button does not switch off F2, so
  // NovaVarianta tests the same flag.
  pravo_ = Data->MaPravo(QStringLiteral("001"));
  ButtonNovy->setVisible(pravo_);
  connect(ButtonNovy, &QPushButton::clicked, this, [this] { NovaVarianta(); });

  auto* lay = new QVBoxLayout(this);
  auto* horni = new QHBoxLayout;
  horni->addWidget(Navigator);
  horni->addWidget(ButtonNovy);
  horni->addStretch();
  lay->addLayout(horni);
  lay->addWidget(Grid);
  setFixedSize(600, 300);

  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (Vyber && tabulka_->active() && !tabulka_->isEmpty()) setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_F2, [this] { NovaVarianta(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

void TPrehlNakCen::NovaVarianta() {
  // The new variant goes into ffSklad, the table the variant windows edit.
  if (pravo_ && tabulka_ == &Data->ffSklad) NovaVariantaKarty(this);
  Grid->setFocus();
}

// ------------------------------------------------------------------ editor

TEditaceVarianta::TEditaceVarianta(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("EditaceVarianta"));
  setWindowTitle(QStringLiteral("EditaceVarianta"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  db::Table* skl = &Data->ffSklad;
  EditVarianta = new TEditLumeta;
  EditVarianta->setObjectName(QStringLiteral("EditVarianta"));
  EditVarianta->setEnabled(false);
  // Binds a control to a field of the current row of ffSklad, so the new row has to be appended
  // before the editor is built.
  auto vazane = [skl](const char* pole, const char* jmeno, bool povoleno) {
    TDBEditLumeta* e = PoleDat(*skl, pole, jmeno);
    e->setEnabled(povoleno);
    return e;
  };
  EditCena = vazane("SKL_SNC", "EditCena", true);
  EditCena->setEditType(TZqEditType::zetFloat);
  EditMena = vazane("SKL_MEN", "EditMena", false);
  EditKurz = vazane("SKL_KUR", "EditKurz", false);
  EditPoc = vazane("SKL_POC", "EditPoc", false);
  EditPoz = vazane("SKL_POZ", "EditPoz", true);
  // The purchase price: empty means 0, and it must be above 0.
  EditCena->setNumberRule(text::NumberRule::notNegative());
  EditCena->setOnValid([](TDBEditLumeta*, QString& text, bool& valid) {
    if (text.trimmed().isEmpty()) text = QStringLiteral("0");
    double v = 0;
    QString proc;
    if (!text::Cislo::cti(text, text::NumberRule::any(), &v, &proc)) {
      ui::Messages::show(proc);
      valid = false;
    } else if (v <= 0) {
      controls::refuseExit(QString::fromUtf8("Skladová cena varianty musí být větší než 0 !"));
      valid = false;
    }
  });

  // Fills in both button pointers, which are null until then, so it has to come before the call
  // that takes them.
  TlacitkaPolozky(&ButtonZapis, &ButtonStorno);
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });

  auto* g = new QGridLayout(this);
  const int r = PridejRadky(g, {{QStringLiteral("Varianta skladové ceny "), EditVarianta},
                                {QStringLiteral("Skladová cena varianty"), EditCena},
                                {QStringLiteral("Pořizovací měna karty"), EditMena},
                                {QStringLiteral("Kurz měny "), EditKurz},
                                {QStringLiteral("Počáteční skladová zásoba"), EditPoc},
                                {QStringLiteral("Pozn."), EditPoz}});
  g->addLayout(RadaTlacitek({ButtonZapis, ButtonStorno}), r, 0, 1, 2);
  setFixedSize(380, 230);
}

// After mrOk the row has been posted and nothing is left to cancel; any other result drops the
// appended row before the window closes.
void TEditaceVarianta::done(int result) {
  if (result != ui::mrOk && Upravuje(Data->ffSklad)) Data->ffSklad.cancel();
  ui::Form::done(result);
}

void TEditaceVarianta::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) EditCena->setFocus();
}

// Stores the row in a fixed order: finish the typed field, test the price, write the code, post. A
// refused price or a failed post returns false with the editor still open on the row, so the user
// can try again.
bool TEditaceVarianta::Zapis() {
  db::Table& skl = Data->ffSklad;
  // The field being typed in writes its text when the focus leaves it.
  if (!PotvrdVstup(this, ButtonZapis)) return false;
  // Posts new rows and nothing else: in browse or edit state the store is refused without a
  // message.
  if (skl.state() != db::Dataset::State::Insert) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        // Tests the value in the row, not the text in the field, since the row is what gets
        // stored.
        if (skl["SKL_SNC"].asFloat() <= 0) {
          ui::Messages::warning(QStringLiteral("Skladová cena varianty musí být větší než 0 !"));
          EditCena->setFocus();
          return;
        }
        const QString kod = EditVarianta->text();
        // The code is taken from the control at each attempt, so after a clash the next one uses
        // the replacement shown there.
        skl["SKL_IND"] = kod;
        if (!skl.post()) {
          // Another station gave the card this variant meanwhile: the
          // editor offers the next code, with what was typed.
          QString dalsi, chyba;
          const QString karta = skl["SKL_KAV"].asString();
          // The next code is looked up only after a duplicate. The table is read again, so if
          // another station has just taken "03" as the highest code, the answer is "04". When no
          // code can be given, the general message below appears instead.
          if (skl.lastFault() == db::Fault::Duplicate && DalsiKodVarianty(karta, &dalsi, &chyba)) {
            EditVarianta->setText(dalsi);
            ui::Messages::warning(QStringLiteral("Variantu %1 karty %2 mezitím založila jiná stanice. "
                                                 "Nová varianta dostane kód %3, zapište ji znovu.")
                                      .arg(kod, karta.trimmed(), dalsi));
            return;
          }
          ui::Messages::error(QStringLiteral("Variantu nelze uložit: ") + skl.lastError());
          return;
        }
        ulozeno = true;
      },
      ui::ErrorText::List);
  return ulozeno;
}
