/*
 * Edits one quotation line through fields bound to the current row of Data->ffNabPol, while the
 * row of Data->ffSortiment supplies the card's data. Leaving the card field, or using its button,
 * looks the card up, copies its values into the line and, on leaving, refreshes the stock labels.
 * The editor writes into the row but doesn't post or cancel it; the caller does that according to
 * the modal result.
 */
#include "invoicing/nabidky_polozka.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "catalogs/editor_casti.h"
#include "controls/dbeditlumeta.h"
#include "core/ceniky.h"
#include "core/tdata.h"
#include "invoicing/polozka_dokladu.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"

namespace {
QString cislo(double x) { return text::Format::floatToStr(x); }
}  // namespace

TNabPolEdit::TNabPolEdit(bool nova, const QString& cenik, QWidget* parent)
    : ui::Form(parent), nova_(nova), cenik_(cenik.trimmed()) {
  setWindowTitle(QString::fromUtf8("Položka editace"));
  db::Table& nap = Data->ffNabPol;
  auto pole = [&nap](const char* jmeno, const char* field) { return PoleDat(nap, field, jmeno); };
  DBEditLumeta1 = pole("DBEditLumeta1", "NAP_KAV");
  // The first callback runs when the field is left, the second from its button; both fill the line
  // through prevezmiKartu.
  PoleSTlacitkem(
      DBEditLumeta1, this, [this](QString& text, bool& valid) { kartaValid(text, valid); },
      [this] { kartaTlacitko(); });
  DBEditLumeta2 = pole("DBEditLumeta2", "NAP_PLO");
  DBEditLumeta3 = pole("DBEditLumeta3", "NAP_DNI");
  DBEditLumeta4 = pole("DBEditLumeta4", "NAP_PC1");
  DBEditLumeta5 = pole("DBEditLumeta5", "NAP_KUS");
  DBEditLumeta5->setMaxLength(6);
  // The price, the days and the units make the line's value; an area left
  // empty is none.
  for (TDBEditLumeta* e : {DBEditLumeta3, DBEditLumeta4, DBEditLumeta5})
    e->setEmptyNumber(controls::EmptyNumber::Refused);
  DBEditLumeta2->setEmptyNumber(controls::EmptyNumber::Zero);

  LabelNazev = new QLabel;
  ui::FieldLink::bind(LabelNazev, nap, QStringLiteral("NAP_NAC"));
  LabelCena = new QLabel;
  LabelMaj = new QLabel;
  LabelPuj = new QLabel;
  LabelVol = new QLabel;
  Button2 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button1 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  TlacitkaEditoru(this, Button2, Button1, [this] { Button2Click(); }, [this] { Button1Click(); });

  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // r is the next free grid row, so the two loops below go on under the rows already laid.
  int r = PridejRadky(g, {{QStringLiteral("Karta skladu"), DBEditLumeta1}, {QString(), LabelNazev}});
  const QList<QPair<QString, QLabel*>> udaje = {
      {QString::fromUtf8("Cena pronájmu za den "), LabelCena},
      {QString::fromUtf8("Účetně na skladě"), LabelMaj},
      {QString::fromUtf8("Půjčeno"), LabelPuj},
      {QString::fromUtf8("Volně na skladě"), LabelVol}};
  // These labels aren't bound to a table: they stay blank until ukazKartu fills them.
  for (const auto& [popis, label] : udaje) {
    g->addWidget(new QLabel(popis), r, 0);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(label, r++, 1);
  }
  const QList<QPair<QString, TDBEditLumeta*>> pole2 = {
      {QStringLiteral("Plocha v m2 za mj"), DBEditLumeta2},
      {QString::fromUtf8("Počet dní"), DBEditLumeta3},
      {QString::fromUtf8("Cena pron. za  den/mj."), DBEditLumeta4},
      {QString::fromUtf8("Počet půjčených mj."), DBEditLumeta5}};
  for (const auto& [popis, e] : pole2) {
    g->addWidget(new QLabel(popis), r, 0);
    g->addWidget(e, r++, 1);
  }
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button2, Button1}));
  QWidget* predchozi = DBEditLumeta1;
  for (QWidget* w : {static_cast<QWidget*>(DBEditLumeta2), static_cast<QWidget*>(DBEditLumeta3),
                     static_cast<QWidget*>(DBEditLumeta4), static_cast<QWidget*>(DBEditLumeta5),
                     static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button1)}) {
    // Each widget is chained to the one before, so the list order above is the Tab order, ending
    // with the two buttons.
    setTabOrder(predchozi, w);
    predchozi = w;
  }
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

  if (nova_) {
    DBEditLumeta1->setFocus();
  } else {
    // The window stands the item card table on the line's card.
    DBEditLumeta1->setEnabled(false);
    // The card is only shown here, not taken: prevezmiKartu would overwrite the price and area
    // already on the line with those of the card.
    ukazKartu();
    DBEditLumeta3->setFocus();
  }
}

TNabPolEdit::~TNabPolEdit() = default;

// The inner PoleCeny(2) names the fallback field, used when the letter matches no price list: "B"
// reads SOR_PC2, while "X" or an empty letter reads SOR_PC3.
double TNabPolEdit::CenaKarty(db::Table& sor, const QString& cenik) {
  return sor[ceniky::PoleCeny(cenik.trimmed(), ceniky::PoleCeny(2))].asFloat();
}

void TNabPolEdit::prevezmiKartu() {
  db::Table& sor = Data->ffSortiment;
  db::Table& nap = Data->ffNabPol;
  nap["NAP_KAV"] = sor["SOR_KAV"].asString();
  nap["NAP_NAC"] = sor["SOR_NAC"].asString();
  nap["NAP_PLO"] = sor["SOR_PLO"].asFloat();
  nap["NAP_HMO"] = sor["SOR_HMO"].asFloat();
  // NAP_PC1 holds the line's price whichever list it came from: with list "D" it receives SOR_PC4.
  // Taking a card again replaces a price typed by hand.
  nap["NAP_PC1"] = CenaKarty(sor, cenik_);
}

// Reads the row on which ffSortiment stands, so it must run after the lookup has moved the table.
// The price shown is the card's, which may differ from the NAP_PC1 agreed on the line.
void TNabPolEdit::ukazKartu() {
  db::Table& sor = Data->ffSortiment;
  LabelCena->setText(text::Format::money(CenaKarty(sor, cenik_)));
  LabelMaj->setText(cislo(sor["SOR_MAJ"].asFloat()));
  LabelPuj->setText(cislo(sor["SOR_PUJ"].asFloat()));
  LabelVol->setText(cislo(sor["SOR_VOL"].asFloat()));
}

void TNabPolEdit::kartaValid(QString& text, bool& valid) {
  // Button1 is passed as the way out: moving to "Storno" skips the check, so an unknown card can't
  // hold the user in the window.
  polozka::KontrolaKarty(
      Button1, text, valid, [this] { prevezmiKartu(); }, [this] { ukazKartu(); });
}

void TNabPolEdit::kartaTlacitko() {
  // The figures follow when the field is left.
  polozka::TlacitkoKarty(DBEditLumeta1, [this] { prevezmiKartu(); });
}

void TNabPolEdit::Button2Click() {
  // A field that refused its text kept the focus: it is corrected first.
  QWidget* f = QApplication::focusWidget();
  // Focus on any widget of this window other than Button2 stops the store. An inactive window, or
  // no focus at all, lets it go on.
  if (isActiveWindow() && f && f != Button2 && f->window() == this) return;
  // Only a new line can lack a card; in a correction the card field is disabled and keeps its
  // value.
  if (nova_ && Data->ffNabPol["NAP_KAV"].asString().trimmed().isEmpty()) {
    DBEditLumeta1->setFocus();
    return;
  }
  setModalResult(ui::mrOk);
}

void TNabPolEdit::Button1Click() { setModalResult(ui::mrCancel); }
