/*
 * Edits one stocktaking line, lists the states of its variants and offers the stocktaking types to
 * pick from. The line editor works on the current row of the shared Data->ffInvePol: the card
 * field has TRadkyInventury find or create that row, and ukazRadek copies it into the window.
 * Zapis then checks the entry and keeps it in kusy_ without writing to the table, so the caller
 * has to read Kusy() after OK and store the change. The other two windows only bind views to
 * tables held by Data.
 */
#include "stock/inventura_poledit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/sluzby.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/navigator.h"
#include "stock/inventura_radek.h"

namespace {

QString cislo(double x) { return text::Format::floatToStr(x); }

}  // namespace

// asprintf writes a point whatever the locale, hence the replacement. With a comma as separator
// 1234.5 becomes "1234,50" behind three blanks; a text longer than ten characters is not cut.
QString CenaInventury(double x) {
  QString t = QString::asprintf("%10.2f", x);
  return t.replace(QLatin1Char('.'), text::Format::decimalSeparator());
}

// Keeps a reference to doklad, which must outlive the window. With oprava set, ffInvePol must
// already stand on the line to change, because its values are read here.
TInvePolEdit::TInvePolEdit(bool oprava, TRadkyInventury& doklad, QWidget* parent)
    : ui::Form(parent), doklad_(doklad), oprava_(oprava) {
  setObjectName(QStringLiteral("InvePolEdit"));
  setWindowTitle(QString::fromUtf8("Inventura položka"));
  // The card is looked up (or picked) when the field is left.
  EditKarta = new TEditLumeta;
  EditKarta->setObjectName(QStringLiteral("EditKarta"));
  EditKarta->setMaxLength(6);
  EditKarta->setButtonVisible(true);
  EditKarta->setOnExitCheck([this] { return kartaKontrola(); });
  connect(EditKarta, &TEditLumeta::clickButton, this, [this] { kartaTlacitko(); });
  LabelNazev = new QLabel;
  LabelCena = new QLabel;
  LabelEvidence = new QLabel;
  LabelFyzicky = new QLabel;
  for (QLabel* l : {LabelCena, LabelEvidence, LabelFyzicky})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelKusy = new QLabel(oprava ? QStringLiteral("Stav skladu") : QString::fromUtf8("Přidat kusů"));
  EditKusy = new TEditLumeta;
  EditKusy->setObjectName(QStringLiteral("EditKusy"));
  EditKusy->setEditType(TEditType::ttInteger);
  // Nine digits give at most 999999999, which fits an int, so the conversion in Zapis cannot
  // overflow on typed digits.
  EditKusy->setMaxLength(9);
  // An empty count adds (or sets) 0 pieces.
  EditKusy->setEmptyNumber(controls::EmptyNumber::Zero);
  ButtonZapis = new QPushButton(QString::fromUtf8("Zapiš"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis->setAutoDefault(false);
  ButtonStorno->setAutoDefault(false);
  connect(ButtonZapis, &QPushButton::clicked, this, [this] { Zapis(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  ui::markCancelButton(ButtonStorno);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  HlidejPolozku(this);

  auto* g = new QGridLayout;
  int r = 0;
  g->addWidget(new QLabel(QStringLiteral("Karta sortimentu")), r, 0);
  g->addWidget(EditKarta, r++, 1);
  g->addWidget(LabelNazev, r++, 0, 1, 2);
  g->addWidget(new QLabel(QString::fromUtf8("Prodejní cena ")), r, 0);
  g->addWidget(LabelCena, r++, 1);
  g->addWidget(new QLabel(QString::fromUtf8("Zásoba evidenční ")), r, 0);
  g->addWidget(LabelEvidence, r++, 1);
  g->addWidget(new QLabel(QString::fromUtf8("Zásoba fyzická")), r, 0);
  g->addWidget(LabelFyzicky, r++, 1);
  g->addWidget(LabelKusy, r, 0);
  g->addWidget(EditKusy, r++, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({ButtonZapis, ButtonStorno}));
  PoradiFokusu({EditKarta, EditKusy, ButtonZapis, ButtonStorno});
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

  // A correction starts from the physical count already recorded, as the number entered replaces
  // it. Adding starts with an empty field, and the line is not known until the card has been
  // entered.
  if (oprava) {
    EditKarta->setEnabled(false);
    ukazRadek();
    EditKusy->setText(cislo(Data->ffInvePol["IPO_SKL"].asFloat()));
    EditKusy->setFocus();
  } else {
    EditKarta->setFocus();
  }
}

TInvePolEdit::~TInvePolEdit() = default;

// Expects ffInvePol to stand on the wanted line. It has to run before the caller stores a new
// count, or PuvodniDifPC would no longer be the old difference.
void TInvePolEdit::ukazRadek() {
  db::Table& pol = Data->ffInvePol;
  EditKarta->setText(pol["IPO_KAV"].asString());
  LabelNazev->setText(pol["IPO_NAC"].asString());
  LabelCena->setText(CenaInventury(pol["IPO_PC1"].asFloat()));
  LabelEvidence->setText(cislo(pol["IPO_STA"].asFloat()));
  LabelFyzicky->setText(cislo(pol["IPO_SKL"].asFloat()));
  PuvodniDifPC = pol["IPO_DIP"].asFloat();
}

// ffSortiment must stand on the card, which a successful SorValid provides. ZalozRadek runs only
// when the search fails, so a card never gets a second line here. A missing line is created at
// this point, before the pieces are confirmed.
bool TInvePolEdit::radekKarty() {
  const QString kav = Data->ffSortiment["SOR_KAV"].asString();
  EditKarta->setText(kav);
  if (!doklad_.NajdiRadek(kav) && !doklad_.ZalozRadek()) return false;
  ukazRadek();
  return true;
}

bool TInvePolEdit::kartaKontrola() {
  // The focus has already moved when this check runs. Without this exception a wrong code would
  // hold the user in the field and Storno could not be reached.
  if (QApplication::focusWidget() == ButtonStorno) return true;
  // Set to true only on success, so each early return below keeps the focus in the card field.
  bool ok = false;
  ui::guarded([&] {
    // The card's variants are read from the stock table.
    db::Table sklad(Data->database(), QStringLiteral("SKL"));
    if (!hlaseni::Otevri(sklad, QString())) return;
    const QString text = EditKarta->text().trimmed();
    // A full six-character code whose line exists needs no catalogue lookup. A shorter text, or a
    // card without a line, goes on to SorValid.
    if (text.size() == 6 && doklad_.NajdiRadek(text)) {
      ukazRadek();
      ok = true;
      return;
    }
    if (!SorValid(*Data, text)) {  // the text stays as typed
      controls::refuseExit(hlaseni::NeniKarta(text));
      return;
    }
    ok = radekKarty();
  });
  return ok;
}

// The result of radekKarty is not needed: the focus returns to the card field, and leaving it runs
// kartaKontrola again, which finds the line just shown or created.
void TInvePolEdit::kartaTlacitko() {
  ui::guarded([&] {
    if (SorValid(*Data, EditKarta->text())) radekKarty();
  });
  EditKarta->setFocus();
}

void TInvePolEdit::Zapis() {
  // The field being typed in runs its check first; a refusal keeps the focus.
  if (!PotvrdVstup(this, ButtonZapis)) return;
  db::Table& pol = Data->ffInvePol;
  const QString kav = EditKarta->text().trimmed();
  // ffInvePol is shared, so the current row is checked against both the card shown and this
  // document. On a mismatch nothing is confirmed, since the pieces would go to another line.
  if (kav.isEmpty() || !pol.active() || pol.isEmpty() ||
      pol["IPO_KAV"].asString().trimmed() != kav || pol["IPO_DO1"].asString() != doklad_.Cislo()) {
    if (EditKarta->isEnabled()) EditKarta->setFocus();
    return;
  }
  const QString t = EditKusy->text().trimmed();
  bool platne = true;
  const int kusy = t.isEmpty() ? 0 : t.toInt(&platne);
  if (!platne) {
    ui::Messages::show(TEditLumeta::errorText());
    EditKusy->setFocus();
    return;
  }
  // A correction takes the number as the new count, while adding starts from the recorded one.
  // With 5 pieces recorded, adding -3 gives 2 and passes; adding -6 gives -1 and is refused.
  const double pocet = oprava_ ? kusy : pol["IPO_SKL"].asFloat() + kusy;
  if (pocet < 0) {
    ui::Messages::show(QString::fromUtf8("Fyzický stav nemůže být záporný !"));
    EditKusy->setFocus();
    EditKusy->selectAll();
    return;
  }
  // Keeps the number as entered, not the resulting count, so the caller must know in which mode
  // the window was opened.
  kusy_ = kusy;
  setModalResult(ui::mrOk);
}

// ----------------------------------------------------------------- variants

TDokladInvePolSkl::TDokladInvePolSkl(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("DokladInvePolSkl"));
  setWindowTitle(QString::fromUtf8("Varianty položky inventury"));
  db::Table& ips = Data->ffInveSkl;
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // With the table closed the grid and the navigator stay unbound, and the window opens empty.
  if (ips.active())
    DBGrid1->setDataset(ips, {"IPS_KAV", "IPS_IND", "IPS_DO1", "IPS_SKL", "IPS_NC1", "IPS_EDT",
                              "IPS_PRD"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (ips.active()) Navigator->setDataset(&ips);
  auto* lay = new QVBoxLayout(this);
  auto* horni = new QHBoxLayout;
  horni->addWidget(Navigator);
  horni->addStretch();
  lay->addLayout(horni);
  lay->addWidget(DBGrid1);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  resize(560, 260);
  DBGrid1->setFocus();
}

// The table belongs to Data and outlives the window, so the views bound to it are taken down
// explicitly.
TDokladInvePolSkl::~TDokladInvePolSkl() { ui::deleteViews(DBGrid1, Navigator); }

// -------------------------------------------------------------------- types

TInvePrehTypu::TInvePrehTypu(QWidget* parent)
    : TPicker(Data->ffInveTyp, {"INT_CIS", {QStringLiteral("INT_NAC"), 240}}, parent) {
  setObjectName(QStringLiteral("InvePrehTypu"));
  setWindowTitle(QString::fromUtf8("Přehled typů inventury"));
  setVzdyVybira(true);
}
