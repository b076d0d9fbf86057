/*
 * Runs the modal window in which a card and a number of pieces are put into one row that the
 * caller already holds open for writing. The card reaches the row through prevezmiKartu, from the
 * field's check or from the picker button; the pieces are checked on leaving their field and again
 * by "Zapiš". The base class owns this flow and asks its subclasses, through volno, nadLimit,
 * ukazKartu and ukazStav, how much may be taken and which figures to show. "Zapiš" fills the row
 * and runs the caller's Zapsat, whose answer decides whether the window closes. Posting or
 * cancelling the row is left to the caller.
 */
#include "loans/pujpoledit.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "controls/dbeditlumeta.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "invoicing/polozka_dokladu.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"

namespace {
QString cislo(double x) { return text::Format::floatToStr(x); }
}  // namespace

TRadekPolozky TRadekPolozky::Obsah() {
  // The values go in by position, so their order must stay that of the struct's members: dataset,
  // card, name, rent, pieces, total.
  return {&Data->DokladObsah, QStringLiteral("DOK_KAV"), QStringLiteral("DOK_NAZ"),
          QStringLiteral("DOK_PC1"), QStringLiteral("DOK_KUS"), QStringLiteral("DOK_PCC")};
}

// Creates and binds the controls but lays nothing out: the figure labels belong to the subclass,
// which must create them and then call sestav from its own constructor. stare is the number of
// pieces the row held when it was opened, 0 for a new item.
TPolozkaPujcEdit::TPolozkaPujcEdit(bool nova, double stare, const TRadekPolozky& radek,
                                   QWidget* parent)
    : ui::Form(parent), nova_(nova), stare_(stare), radek_(radek) {
  setWindowTitle(QStringLiteral("Položka editace"));
  db::Dataset& o = *radek_.ds;
  DBEditLumeta1 = new TDBEditLumeta;
  DBEditLumeta1->setObjectName(QStringLiteral("DBEditLumeta1"));
  DBEditLumeta1->setDataField(&o, radek_.kav);
  PoleSTlacitkem(
      DBEditLumeta1, this, [this](QString& text, bool& valid) { kartaValid(text, valid); },
      [this] { kartaTlacitko(); });
  LabelNazev = new QLabel;
  ui::FieldLink::bind(LabelNazev, o, radek_.naz);
  LabelCena = new QLabel;
  LabelCena->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::FieldLink::bind(LabelCena, o, radek_.pc1);
  DBEditLumeta3 = new TDBEditLumeta;
  DBEditLumeta3->setObjectName(QStringLiteral("DBEditLumeta3"));
  DBEditLumeta3->setDataField(&o, radek_.kus);
  // Six characters allow at most 999999, which fits the int the pieces are read into.
  DBEditLumeta3->setMaxLength(6);
  DBEditLumeta3->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { kusyValid(text, valid); });
  Button2 = new QPushButton(QStringLiteral("Zapiš"));
  Button1 = new QPushButton(QStringLiteral("Storno"));
  TlacitkaEditoru(this, Button2, Button1, [this] { Button2Click(); }, [this] { Button1Click(); });
}

TPolozkaPujcEdit::~TPolozkaPujcEdit() = default;

void TPolozkaPujcEdit::sestav(const QList<QPair<QString, QLabel*>>& radky,
                              const QString& popisKusu) {
  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  int r = PridejRadky(g, {{QStringLiteral("Karta skladu"), DBEditLumeta1}, {QString(), LabelNazev}});
  g->addWidget(new QLabel(QStringLiteral("Cena pronájmu za den ")), r, 0);
  g->addWidget(LabelCena, r++, 1);
  for (const auto& [popis, label] : radky) {
    g->addWidget(new QLabel(popis), r, 0);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(label, r++, 1);
  }
  g->addWidget(new QLabel(popisKusu), r, 0);
  g->addWidget(DBEditLumeta3, r++, 1);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button2, Button1}));
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
  // The limit of a correction is volno() + stare_, which gives the old pieces back to the same
  // card. Changing the card would credit them to a different one, so the card field is locked.
  if (!nova_) {
    DBEditLumeta1->setEnabled(false);
    DBEditLumeta3->setFocus();
  } else {
    DBEditLumeta1->setFocus();
  }
}

QString TPolozkaPujcEdit::karta() const { return (*radek_.ds)[radek_.kav].asString(); }

// Needs Data->ffSortiment on the chosen card and the row open for writing. The rent is copied from
// SOR_PC3 into the row, where it stays as it was at the choice. The line total is not touched
// here; it follows from the pieces.
void TPolozkaPujcEdit::prevezmiKartu() {
  db::Table& sor = Data->ffSortiment;
  db::Dataset& o = *radek_.ds;
  o[radek_.kav] = sor["SOR_KAV"].asString();
  o[radek_.pc1] = sor["SOR_PC3"].asFloat();
  o[radek_.naz] = sor["SOR_NAC"].asString();
}

// The flag passed to ukazKartu tells the two ways in apart: false from the field's check, true
// from the picker button.
void TPolozkaPujcEdit::kartaValid(QString& text, bool& valid) {
  polozka::KontrolaKarty(
      Button1, text, valid, [this] { prevezmiKartu(); }, [this] { ukazKartu(false); });
}

void TPolozkaPujcEdit::kartaTlacitko() {
  polozka::TlacitkoKarty(DBEditLumeta1, [this] { prevezmiKartu(); }, [this] { ukazKartu(true); });
}

// A correction may use its own old pieces again. With 3 free and 5 in the row the limit is 3 + 5 =
// 8, so 8 passes and 9 is refused with 8 as the limit named. An unreadable number is refused
// before the limit is looked at.
QString TPolozkaPujcEdit::odmitnutiKusu(const QString& text, int* kusy) {
  QString proc;
  if (!CeleKusy(text, kusy, &proc)) return proc;
  const double limit = volno() + stare_;
  return *kusy <= limit ? QString() : nadLimit(limit);
}

void TPolozkaPujcEdit::kusyValid(QString& text, bool& valid) {
  int kusy = 0;
  QString proc;
  if (!CeleKusy(text, &kusy, &proc)) {
    controls::refuseExit(proc);
    valid = false;
    return;
  }
  db::Dataset& o = *radek_.ds;
  // The same limit as in odmitnutiKusu, written as a difference: 3 free, 5 before and 9 typed give
  // 3 - (9 - 5) = -1, so the pieces do not fit.
  const bool vejde = volno() - (kusy - stare_) >= 0;
  // Skipped for a row without a line total. "Zapiš" computes the total again from the pieces it
  // accepts, so this value is only a preview.
  if (!radek_.pcc.isEmpty() && (vejde || !nova_))
    o[radek_.pcc] = kusy * o[radek_.pc1].asFloat();
  if (!vejde) {
    controls::refuseExit(nadLimit(volno() + stare_));
    valid = false;
  }
}

// Checks the card, then the pieces, then fills the row and posts. The posting's answer leads four
// ways: stored closes with OK; failed keeps the window; no refusal text closes as cancelled; a
// refusal text refreshes the figures and keeps the window.
void TPolozkaPujcEdit::Button2Click() {
  db::Dataset& o = *radek_.ds;
  if (nova_ && karta().trimmed().isEmpty()) {
    DBEditLumeta1->setFocus();
    return;
  }
  // The quantity as it stands in the edit: a refused text never reached the
  // field, and the field's old value must not pass for it.
  int kusy = 0;
  const QString proc = odmitnutiKusu(DBEditLumeta3->text(), &kusy);
  if (!proc.isEmpty()) {
    DBEditLumeta3->setFocus();
    DBEditLumeta3->tellRefusal(proc);
    return;
  }
  // The row must be filled before Zapsat runs, because the posting reads the pieces from the row
  // and not from the edit.
  o[radek_.kus] = double(kusy);
  if (!radek_.pcc.isEmpty()) o[radek_.pcc] = kusy * o[radek_.pc1].asFloat();
  if (!Zapsat) {
    setModalResult(ui::mrOk);
    return;
  }
  const Zapis z = Zapsat();
  if (z.zapsano) {
    setModalResult(ui::mrOk);
    return;
  }
  if (z.selhalo) {
    // The store's reason has been told; the typed line stays.
    DBEditLumeta3->setFocus();
    DBEditLumeta3->selectAll();
    return;
  }
  // Neither stored, failed nor refused: the item is dropped, as zapisZEditoru does with a new item
  // below one piece. Closing as cancelled makes the caller discard the row.
  if (z.odmitnuti.isEmpty()) {
    setModalResult(ui::mrCancel);
    return;
  }
  // Another station took the pieces meanwhile: the figures as they are now,
  // and the typed line stays for the user to change or leave.
  try {
    db::Table& sor = Data->ffSortiment;
    // ukazStav reads the current row of the table, so that row is read again first. This is
    // skipped when the table is closed, being edited, empty or on another card.
    if (sor.active() && sor.state() == db::Dataset::State::Browse &&
        !(sor.eof() && sor.bof()) && sor["SOR_KAV"].asString() == karta())
      sor.refresh();
    ukazStav();
  } catch (const std::exception&) {
    // The message below says what matters; the labels keep what they showed.
  }
  DBEditLumeta3->setFocus();
  DBEditLumeta3->selectAll();
  ui::Messages::show(z.odmitnuti);
}

void TPolozkaPujcEdit::Button1Click() { setModalResult(ui::mrCancel); }

// -------------------------------------------------------------------- loan

TPujPolEdit::TPujPolEdit(bool nova, double stare, QWidget* parent)
    : TPujPolEdit(nova, stare, TRadekPolozky::Obsah(), parent) {
  // The document stands the item card table on the item's card.
  if (!nova) ukazOpravu();
}

// Shows the card as if this item did not exist yet. With 12 lent, 3 free and 5 in the item it
// shows 7 lent and 8 free, and 8 is also the limit the pieces are checked against.
void TPujPolEdit::ukazOpravu() {
  db::Table& sor = Data->ffSortiment;
  LabelMaj->setText(cislo(sor["SOR_MAJ"].asFloat()));
  LabelPuj->setText(cislo(sor["SOR_PUJ"].asFloat() - StaraKusy()));
  LabelVol->setText(cislo(sor["SOR_VOL"].asFloat() + StaraKusy()));
}

// Both calls are virtual, so a reservation line refreshes through its own versions.
void TPujPolEdit::ukazStav() {
  if (Nova()) ukazKartu(false);
  else ukazOpravu();
}

// Builds the window without filling figures. A virtual call made here would still reach this
// class's ukazOpravu and not the subclass's, so each public constructor calls its own afterwards.
TPujPolEdit::TPujPolEdit(bool nova, double stare, const TRadekPolozky& radek, QWidget* parent)
    : TPolozkaPujcEdit(nova, stare, radek, parent) {
  LabelMaj = new QLabel;
  LabelPuj = new QLabel;
  LabelPbl = new QLabel;
  LabelVol = new QLabel;
  sestav({{QStringLiteral("Účetně na skladě"), LabelMaj},
          {QStringLiteral("Půjčeno"), LabelPuj},
          {QStringLiteral("Blokace"), LabelPbl},
          {QStringLiteral("Volně na skladě"), LabelVol}},
         QStringLiteral("Počet vydaných kusů"));
}

// Answers 0 unless Data->ffSortiment stands on the row's card, so the free pieces of another card
// are not lent to this item. A correction can then still keep its old pieces, since the caller
// adds stare_.
double TPujPolEdit::volno() {
  db::Table& sor = Data->ffSortiment;
  const QString kav = karta().trimmed();
  if (kav.isEmpty() || !sor.active() || sor.isEmpty() || sor["SOR_KAV"].asString().trimmed() != kav)
    return 0;
  return sor["SOR_VOL"].asFloat();
}

QString TPujPolEdit::nadLimit(double limit) { return hlaseni::VolnychPouze(karta(), limit); }

// The picker button fills just "Blokace"; the other three figures are written when the field's
// check calls again with false.
void TPujPolEdit::ukazKartu(bool tlacitko) {
  db::Table& sor = Data->ffSortiment;
  LabelPbl->setText(cislo(sor["SOR_PBL"].asFloat()));
  if (tlacitko) return;
  LabelMaj->setText(cislo(sor["SOR_MAJ"].asFloat()));
  LabelPuj->setText(cislo(sor["SOR_PUJ"].asFloat()));
  LabelVol->setText(cislo(sor["SOR_VOL"].asFloat()));
}

// ------------------------------------------------------------- reservation

namespace {
TRadekPolozky radekBlokace() {
  // The last name is empty: a reservation line has no total, and the base skips computing one. The
  // order is again that of the struct's members.
  return {&DataPujc->ffPujcBlokPol, QStringLiteral("BLO_KAV"), QStringLiteral("BLO_NAC"),
          QStringLiteral("BLO_PC1"), QStringLiteral("BLO_KUS"), QString()};
}
}  // namespace

TBloPolEdit::TBloPolEdit(bool nova, double stare, QWidget* parent)
    : TPujPolEdit(nova, stare, radekBlokace(), parent) {
  setObjectName(QStringLiteral("BloPolEdit"));
  // The document stands the item card table on the line's card.
  if (!nova) ukazOpravu();
}

// A reservation's own pieces sit in "Blokace", so only that figure is reduced: 9 blocked with 4 in
// this line shows 5. Lent and free pieces stay as stored, unlike in a loan's correction.
void TBloPolEdit::ukazOpravu() {
  db::Table& sor = Data->ffSortiment;
  LabelMaj->setText(cislo(sor["SOR_MAJ"].asFloat()));
  LabelPuj->setText(cislo(sor["SOR_PUJ"].asFloat()));
  LabelPbl->setText(cislo(sor["SOR_PBL"].asFloat() - StaraKusy()));
  LabelVol->setText(cislo(sor["SOR_VOL"].asFloat()));
}

void TBloPolEdit::ukazKartu(bool tlacitko) {
  // The picker button takes the card; its figures follow the field's check.
  if (tlacitko) return;
  db::Table& sor = Data->ffSortiment;
  LabelMaj->setText(cislo(sor["SOR_MAJ"].asFloat()));
  LabelPuj->setText(cislo(sor["SOR_PUJ"].asFloat()));
  LabelPbl->setText(cislo(sor["SOR_PBL"].asFloat()));
  LabelVol->setText(cislo(sor["SOR_VOL"].asFloat()));
}

// ------------------------------------------------------------------ return

TZapVraPolEdit::TZapVraPolEdit(bool nova, double stare, const QString& ext, const QString& pos,
                               QWidget* parent)
    : TPolozkaPujcEdit(nova, stare, TRadekPolozky::Obsah(), parent), ext_(ext), pos_(pos) {
  LabelStav = new QLabel;
  sestav({{QStringLiteral("Stav zápůjčky"), LabelStav}}, QStringLiteral("Počet vrácených kusů"));
  // A new return has no card yet, so its balance appears only once a card is taken and ukazKartu
  // runs.
  if (!nova)
    LabelStav->setText(cislo(StavPobocky(ext_, pos_, Data->DokladObsah["DOK_KAV"].asString())));
}

double TZapVraPolEdit::StavPobocky(const QString& ext, const QString& pos, const QString& kav) {
  // A cursor of its own: the shared account table is not moved.
  db::Table skp(Data->database(), QStringLiteral("SKP"));
  hlaseni::Otevrena(skp, QStringLiteral("KAV"));  // a balance not read is no balance of 0
  // The key parts follow the index "KAV": customer, site, card.
  if (!skp.findKey({ext, pos, kav})) return 0;
  return skp["SKL_STA"].asFloat();
}

// The balance is read afresh at each check. For a correction the base adds the pieces already
// returned: 6 still on the site and 4 in the row allow up to 10.
double TZapVraPolEdit::volno() {
  const QString kav = Data->DokladObsah["DOK_KAV"].asString();
  if (kav.trimmed().isEmpty()) return 0;
  return StavPobocky(ext_, pos_, kav);
}

QString TZapVraPolEdit::nadLimit(double limit) { return hlaseni::NaStavbePouze(karta(), limit); }

// The flag makes no difference here. The balance is looked up by the card in the row, so the row
// must have taken the card before this runs.
void TZapVraPolEdit::ukazKartu(bool) {
  LabelStav->setText(cislo(StavPobocky(ext_, pos_, Data->DokladObsah["DOK_KAV"].asString())));
}
