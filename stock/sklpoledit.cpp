/*
 * Edits one line of a stock document straight in the current row of Data->DokladObsah. The fields
 * are checked as they are left: a valid card copies its name, price and tax rate into the row, a
 * valid variant adds its purchase price and stock, and an accepted quantity fills the line totals.
 * Zapis then checks a quantity not checked yet, writes it and calls the Zapsat function supplied
 * from outside. Depending on its result the editor closes or stays open for another try. The card
 * must come before the variant, because variants are looked up under the card's code.
 */
#include "stock/sklpoledit.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "core/hlaseni.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/sluzby.h"
#include "invoicing/polozka_dokladu.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "stock/skldruh.h"

namespace {
QString cislo(double x) { return text::Format::floatToStr(x); }
}  // namespace

// druh is kept as a reference, so the description must outlive the editor.
TSklPolEdit::TSklPolEdit(const TDruhSklDokladu& druh, bool nova, double stare, QWidget* parent)
    : ui::Form(parent), druh_(druh), nova_(nova), stare_(stare) {
  setWindowTitle(QString::fromUtf8(druh.titulekEditoru));
  mem::MemTable& o = Data->DokladObsah;
  auto pole = [&o](const char* jmeno, const char* field) { return PoleDat(o, field, jmeno); };
  DBEditLumeta1 = pole("DBEditLumeta1", "DOK_KAV");
  PoleSTlacitkem(
      DBEditLumeta1, this, [this](QString& text, bool& valid) { kartaValid(text, valid); },
      [this] { kartaTlacitko(); });
  DBEditLumeta2 = pole("DBEditLumeta2", "DOK_IND");
  PoleSTlacitkem(
      DBEditLumeta2, this, [this](QString& text, bool& valid) { variantaValid(text, valid); },
      [this] { variantaTlacitko(); });
  DBEditLumeta2->installEventFilter(this);
  DBEditLumeta3 = pole("DBEditLumeta3", "DOK_KUS");
  if (druh.maxZnaku > 0) DBEditLumeta3->setMaxLength(druh.maxZnaku);
  DBEditLumeta3->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { kusyValid(text, valid); });

  auto stitek = [&o](const char* field) {
    // A label given no field stays unbound; the stock figure needs that, as ukazStav computes it.
    auto* l = new QLabel;
    if (field) ui::FieldLink::bind(l, o, QString::fromLatin1(field));
    return l;
  };
  LabelNazev = stitek("DOK_NAZ");
  LabelCena = stitek("DOK_PC1");
  LabelNakup = stitek("DOK_NC1");
  LabelDan = stitek("DOK_DAN");
  for (QLabel* l : {LabelCena, LabelNakup, LabelDan}) l->setAlignment(Qt::AlignRight);
  if (druh.stavSkladu) {
    LabelStav = stitek(nullptr);
    LabelStav->setObjectName(QStringLiteral("LabelStav"));
    LabelStav->setAlignment(Qt::AlignRight);
  }
  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  TlacitkaEditoru(this, Button1, Button2, [this] { Zapis(); }, [this] { Storno(); });

  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // r moves on with the second widget of a row, so an absent stock row leaves no gap: the quantity
  // sits in row 7 with LabelStav and in row 6 without it.
  int r = 0;
  g->addWidget(new QLabel(QStringLiteral("Karta skladu")), r, 0);
  g->addWidget(DBEditLumeta1, r++, 1);
  g->addWidget(new QLabel(QStringLiteral("Varianta")), r, 0);
  g->addWidget(DBEditLumeta2, r++, 1);
  g->addWidget(LabelNazev, r++, 0, 1, 2);
  g->addWidget(new QLabel(QString::fromUtf8("Prodejní cena ")), r, 0);
  g->addWidget(LabelCena, r++, 1);
  g->addWidget(new QLabel(QString::fromUtf8("Nákupní cena")), r, 0);
  g->addWidget(LabelNakup, r++, 1);
  g->addWidget(new QLabel(QStringLiteral("Sazba DPH")), r, 0);
  g->addWidget(LabelDan, r++, 1);
  if (LabelStav) {
    g->addWidget(new QLabel(QString::fromUtf8("Zásoba na skladě")), r, 0);
    g->addWidget(LabelStav, r++, 1);
  }
  g->addWidget(new QLabel(QString::fromUtf8(druh.popisKusu)), r, 0);
  g->addWidget(DBEditLumeta3, r++, 1);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button1, Button2}));
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

  if (nova) {
    DBEditLumeta1->setFocus();
  } else {
    DBEditLumeta1->setEnabled(false);
    DBEditLumeta2->setEnabled(false);
    // The document stands the variant table on the line's variant.
    if (LabelStav && Data->ffSklad.active() && !Data->ffSklad.eof())
      ukazStav(Data->ffSklad["SKL_STP"].asFloat());
    DBEditLumeta3->setFocus();
  }
}

TSklPolEdit::~TSklPolEdit() = default;

bool TSklPolEdit::eventFilter(QObject* obj, QEvent* e) {
  // The enabled test keeps a double click from changing the variant of a line under correction.
  if (obj == DBEditLumeta2 && e->type() == QEvent::MouseButtonDblClick &&
      DBEditLumeta2->isEnabled()) {
    variantaTlacitko();
    return true;
  }
  return ui::Form::eventFilter(obj, e);
}

void TSklPolEdit::ukazStav(double stp) {
  if (LabelStav) LabelStav->setText(cislo(druh_.stavNaSklade(stp, nova_, stare_)));
}

void TSklPolEdit::prevezmiKartu() {
  db::Table& sor = Data->ffSortiment;
  mem::MemTable& o = Data->DokladObsah;
  const QString kav = sor["SOR_KAV"].asString();
  // The comparison has to run before DOK_KAV is overwritten below. Confirming card A again keeps
  // the variant chosen for it, while going from A to B clears the variant, its purchase price and
  // the stock shown.
  if (o["DOK_KAV"].asString() != kav) {
    // Another card: the variant of the old one no longer belongs to the line.
    o["DOK_IND"] = QString();
    o["DOK_NC1"] = 0.0;
    if (LabelStav) LabelStav->clear();
  }
  o["DOK_KAV"] = kav;
  o["DOK_PC1"] = sor["SOR_PC1"].asFloat();
  o["DOK_NAZ"] = sor["SOR_NAC"].asString();
  o["DOK_DAN"] = sor["SOR_DAN"].asFloat();
}

void TSklPolEdit::prevezmiVariantu() {
  // The purchase price belongs to the variant, the selling price to the card. ffSklad must already
  // stand on the wanted row.
  db::Table& skl = Data->ffSklad;
  mem::MemTable& o = Data->DokladObsah;
  o["DOK_IND"] = skl["SKL_IND"].asString();
  o["DOK_NC1"] = skl["SKL_SNC"].asFloat();
  ukazStav(skl["SKL_STP"].asFloat());
}

void TSklPolEdit::kartaValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button2) return;  // leaving the editor
  if (!ui::guarded([&] {
        if (!SorValid(*Data, text)) {
          controls::refuseExit(hlaseni::NeniKarta(text));
          valid = false;
          return;
        }
        prevezmiKartu();
        // The field takes the code as the table stores it, which may be written differently from
        // what was typed.
        text = Data->ffSortiment["SOR_KAV"].asString();
      }))
    valid = false;
}

void TSklPolEdit::kartaTlacitko() {
  polozka::TlacitkoKarty(DBEditLumeta1, [this] { prevezmiKartu(); });
}

void TSklPolEdit::variantaValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button2) return;
  mem::MemTable& o = Data->DokladObsah;
  const QString kav = o["DOK_KAV"].asString();
  if (kav.trimmed().isEmpty()) {
    // Leaving the field is still in progress here, so the focus is moved only once control is back
    // in the event loop. With DBEditLumeta1 as context the call is dropped if the field is gone by
    // then.
    QTimer::singleShot(0, DBEditLumeta1, [e = DBEditLumeta1] { e->setFocus(); });
    return;
  }
  polozka::PrevezmiVariantu(kav, text, valid, [this] { prevezmiVariantu(); });
}

void TSklPolEdit::variantaTlacitko() {
  mem::MemTable& o = Data->DokladObsah;
  const QString kav = o["DOK_KAV"].asString();
  if (kav.trimmed().isEmpty()) {
    ui::Messages::show(QString::fromUtf8("Nejprve je třeba vybrat sortiment !"));
    DBEditLumeta1->setFocus();
    return;
  }
  ui::guarded([&] {
    if (!SklValid(*Data, kav, DBEditLumeta2->text().trimmed())) return;
    prevezmiVariantu();
    DBEditLumeta2->setText(Data->ffSklad["SKL_IND"].asString());
  });
}

bool TSklPolEdit::kontrolaKusu(const QString& text, bool) {
  // The text is remembered as refused first and marked good only at the very end, so every early
  // return and every exception leaves it refused.
  zkouseno_ = text;
  zkousenoOk_ = false;
  int n = 0;
  QString proc;
  if (!druh_.prijmiKusy(text, &n, &proc)) {
    if (!proc.isEmpty()) ui::Messages::show(proc);
    return false;
  }
  mem::MemTable& o = Data->DokladObsah;
  // A correction always has its stock checked, a new line only where the kind asks for it.
  if (nova_ ? druh_.kontrolaNove() : true) {
    QString duvod;
    if (!Data->KontrolaStavuPujc(o["DOK_KAV"].asString(), o["DOK_IND"].asString(),
                                 druh_.pohyb(stare_, n), druh_.drzeno(nova_, stare_), &duvod)) {
      if (!duvod.isEmpty()) ui::Messages::show(duvod);
      return false;
    }
  }
  // With 3 pieces, a selling price of 100 and a purchase price of 60, DOK_PCC and DOK_PCS become
  // 300 and DOK_NCC 180; a delivery takes its VAT from the 180.
  const double pc1 = o["DOK_PC1"].asFloat(), nc1 = o["DOK_NC1"].asFloat();
  o["DOK_PCC"] = n * pc1;
  o["DOK_NCC"] = n * nc1;
  o["DOK_PCS"] = n * pc1;
  // The VAT of a delivery is on its purchase value.
  if (druh_.druh == SklDruh::Dodavka) o["DOK_DPH"] = soucty::Dph(n * nc1, o["DOK_DAN"].asFloat());
  zkousenoOk_ = true;
  return true;
}

void TSklPolEdit::kusyValid(QString& text, bool& valid) {
  if (!ui::guarded([&] {
        if (!kontrolaKusu(text, true)) valid = false;
      }))
    valid = false;
}

void TSklPolEdit::Zapis() {
  mem::MemTable& o = Data->DokladObsah;
  // Only a new line can still be given a missing card or variant; a correction has both fields
  // disabled, so sending the focus there would lead nowhere.
  if (nova_ && o["DOK_KAV"].asString().trimmed().isEmpty()) {
    DBEditLumeta1->setFocus();
    return;
  }
  if (nova_ && o["DOK_IND"].asString().trimmed().isEmpty()) {
    DBEditLumeta2->setFocus();
    return;
  }
  // ok is set only after the last check, so a refusal and an exception both end at the quantity
  // field.
  bool ok = false;
  ui::guarded([&] {
    // The quantity as it stands in the edit: a refused text never reached
    // the field, and the field's old value must not pass for it.
    const QString text = DBEditLumeta3->text();
    if (text != zkouseno_) kontrolaKusu(text, true);
    if (!zkousenoOk_) return;
    int n = 0;
    druh_.prijmiKusy(text, &n);
    o["DOK_KUS"] = double(n);
    QString duvod;
    // Stock may have changed since the field was left, so kinds with kontrolaNaZapis check it
    // again even when the text itself was not rechecked.
    if (druh_.kontrolaNaZapis &&
        !Data->KontrolaStavuPujc(o["DOK_KAV"].asString(), o["DOK_IND"].asString(),
                                 druh_.pohyb(stare_, n), druh_.drzeno(nova_, stare_), &duvod)) {
      if (!duvod.isEmpty()) ui::Messages::show(duvod);
      return;
    }
    ok = true;
  });
  if (!ok) {
    DBEditLumeta3->setFocus();
    return;
  }
  // Calling an empty std::function would throw.
  if (!Zapsat) {
    setModalResult(ui::mrOk);
    return;
  }
  const pohyby::ZapisPolozky z = Zapsat();
  if (z.selhalo) {
    // The store's reason has been told; the typed line stays.
    DBEditLumeta3->setFocus();
    DBEditLumeta3->selectAll();
    return;
  }
  // A written line closes with OK; one not written and without a reason closes as cancelled; a
  // refusal with a reason goes on below.
  if (z.zapsano || z.odmitnuti.isEmpty()) {
    setModalResult(z.zapsano ? ui::mrOk : ui::mrCancel);
    return;
  }
  // Another station took the pieces meanwhile: the stock as it is now, and
  // the typed line stays; the quantity is checked anew at the next try.
  zkouseno_.clear();
  zkousenoOk_ = false;
  if (LabelStav) {
    ui::guarded([&] {
      // A cursor of its own reads the current stock and leaves Data->ffSklad where it stands. An
      // error here only leaves the old figure in the label; the refusal is still shown.
      db::Table skl(Data->database(), QStringLiteral("SKL"));
      if (!skl.open()) throw db::Error(skl.lastError());
      skl.setIndex(QStringLiteral("KAV"));
      if (skl.findKey({o["DOK_KAV"].asString(), o["DOK_IND"].asString()}))
        ukazStav(skl["SKL_STP"].asFloat());
    });
  }
  DBEditLumeta3->setFocus();
  DBEditLumeta3->selectAll();
  ui::Messages::show(z.odmitnuti);
}

// Nothing is undone here: values already copied into the DokladObsah row are the caller's to drop.
void TSklPolEdit::Storno() { setModalResult(ui::mrCancel); }

TDodavPolEdit::TDodavPolEdit(bool nova, double stare, QWidget* parent)
    : TSklPolEdit(DruhSklDokladu(SklDruh::Dodavka), nova, stare, parent) {}
TVratkaPolEdit::TVratkaPolEdit(bool nova, double stare, QWidget* parent)
    : TSklPolEdit(DruhSklDokladu(SklDruh::Vratka), nova, stare, parent) {}
TVydPolEdit::TVydPolEdit(bool nova, double stare, QWidget* parent)
    : TSklPolEdit(DruhSklDokladu(SklDruh::Vydejka), nova, stare, parent) {}
TPrijemPolEdit::TPrijemPolEdit(bool nova, double stare, QWidget* parent)
    : TSklPolEdit(DruhSklDokladu(SklDruh::Prijemka), nova, stare, parent) {}

TSklPolEdit* NovyEditorRadku(const TDruhSklDokladu& druh, bool nova, double stare,
                             QWidget* parent) {
  switch (druh.druh) {
    case SklDruh::Dodavka: return new TDodavPolEdit(nova, stare, parent);
    case SklDruh::Vratka: return new TVratkaPolEdit(nova, stare, parent);
    case SklDruh::Vydejka: return new TVydPolEdit(nova, stare, parent);
    case SklDruh::Prijemka: break;
  }
  return new TPrijemPolEdit(nova, stare, parent);
}
