/*
 * Runs one stocktaking document as a window over tables shared through Data: ffInveHlav holds the
 * header, ffInvePol the lines and ffInveSkl the variants. NovyDoklad and DokladUlozen track
 * whether the document has its number; PrideleniCisla flips both, and adding or importing lines
 * goes through it first. The button handlers test their button, let ZapisPole write the header
 * field being typed in, and do their work inside ui::guarded. Closing passes through done, which
 * decides the final result from DokladUlozen.
 */
#include "stock/inventura_doklad.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "stock/inventura_import.h"
#include "stock/inventura_poledit.h"
#include "stock/inventura_radky.h"
#include "stock/inventura_tisk.h"
#include "stock/inventura_uzaverka.h"

namespace {

// In both states the row holds changes that are not posted yet, so it can be written to or has to
// be cancelled.
bool upravuje(const db::Dataset& ds) {
  return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

// The test for an open table comes first, so isEmpty is not asked of a closed one.
bool maRadek(db::Dataset& ds) { return ds.active() && !ds.isEmpty(); }

}  // namespace

TDokladInventura::TDokladInventura(bool novy, QWidget* prehled)
    : ui::Form(prehled), prehled_(prehled), radky_(NovyDoklad, [this] { ObnovMrizku(); }) {
  setObjectName(QStringLiteral("DokladInventura"));
  setWindowTitle(QString::fromUtf8("Soupis inventurních položek skladu"));
  NovyDoklad = novy;
  // An existing document counts as stored from the start, so closing it by Esc also ends with OK.
  DokladUlozen = !novy;
  db::Table& h = Data->ffInveHlav;
  db::Table& pol = Data->ffInvePol;

  DBEditLumeta1 = new TDBEditLumeta;
  DBEditLumeta1->setObjectName(QStringLiteral("DBEditLumeta1"));
  DBEditLumeta1->setDataField(&h, QStringLiteral("HLA_POP"));
  DBEditLumeta2 = new TDBEditLumeta;
  DBEditLumeta2->setObjectName(QStringLiteral("DBEditLumeta2"));
  DBEditLumeta2->setDataField(&h, QStringLiteral("HLA_TYP"));
  DBEditLumeta2->setButtonVisible(true);
  DBEditLumeta2->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { typValid(text, valid); });
  connect(DBEditLumeta2, &TDBEditLumeta::clickButton, this, [this] { typTlacitko(); });
  // Enter moves on as Tab in the header fields.
  DBEditLumeta1->setEnterIsTab(true);
  DBEditLumeta2->setEnterIsTab(true);

  LabelCislo = new QLabel;
  LabelCislo->setObjectName(QStringLiteral("LabelCislo"));
  ui::FieldLink::bind(LabelCislo, h, QStringLiteral("HLA_DO1"));
  LabelDiference = new QLabel;
  LabelDiference->setObjectName(QStringLiteral("LabelDiference"));
  LabelDiference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::FieldLink::bind(LabelDiference, h, QStringLiteral("HLA_PCA"));

  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // With the line table closed, the grid and the navigator stay without a dataset; ObnovMrizku
  // allows for that.
  if (pol.active())
    DBGrid1->setDataset(pol, {"IPO_KAV", {QStringLiteral("IPO_NAC"), 220, QString::fromUtf8("Název položky")},
                              "IPO_PC1", "IPO_SKL",
                              {QStringLiteral("IPO_STA"), 0, QString::fromUtf8("Výkaz.")},
                              "IPO_DIK", "IPO_DIP"});
  DBGrid1->installEventFilter(this);
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (pol.active()) Navigator->setDataset(&pol);

  Button1 = KlavesoveTlacitko(*this, QString::fromUtf8("F2 Nový"), Qt::Key_F2,
                              [this] { Button1Click(); });
  Button2 = KlavesoveTlacitko(*this, QStringLiteral("F4 Oprava"), Qt::Key_F4,
                              [this] { Button2Click(); });
  Button3 = KlavesoveTlacitko(*this, QStringLiteral("F3 Import"), Qt::Key_F3,
                              [this] { Button3Click(); });
  Button4 = KlavesoveTlacitko(*this, QStringLiteral("F8 Tisk"), Qt::Key_F8,
                              [this] { Button4Click(); });
  Button5 = KlavesoveTlacitko(*this, QString::fromUtf8("F10 Uzavření"), Qt::Key_F10,
                              [this] { Button5Click(); });

  auto* hlava = new QGridLayout;
  hlava->addWidget(new QLabel(QString::fromUtf8("Komentář")), 0, 0);
  hlava->addWidget(DBEditLumeta1, 0, 1);
  hlava->addWidget(new QLabel(QStringLiteral("Typ inventury")), 1, 0);
  hlava->addWidget(DBEditLumeta2, 1, 1);
  hlava->addWidget(new QLabel(QStringLiteral("Doklad")), 0, 2);
  hlava->addWidget(LabelCislo, 0, 3);
  hlava->addWidget(new QLabel(QStringLiteral("Diference v PC")), 1, 2);
  hlava->addWidget(LabelDiference, 1, 3);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addWidget(Navigator);
  tlacitka->addStretch();
  for (QPushButton* b : {Button1, Button2, Button3, Button4, Button5}) tlacitka->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(hlava);
  lay->addLayout(tlacitka);
  lay->addWidget(DBGrid1);
  setTabOrder(DBEditLumeta1, DBEditLumeta2);
  setTabOrder(DBEditLumeta2, DBGrid1);

  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  // A new stocktaking closed before its first line leaves nothing: what was
  // typed into its header is asked for first.
  HlidejDoklad(this, [this] { return !DokladUlozen; });
  setFixedSize(sizeHint().expandedTo(QSize(760, 460)));
  PovolTlacitka(true);
  if (novy) DBEditLumeta1->setFocus();
  else DBGrid1->setFocus();
}

// The destructor body runs while radky_ and the other members still exist. Child widgets left to
// Qt would go only in the base destructor, after those members.
TDokladInventura::~TDokladInventura() { ui::deleteViews(DBGrid1, Navigator); }

QString TDokladInventura::Cislo() const { return radky_.Cislo(); }

// A header table that is not open counts as not closed, so it does not lock the buttons.
bool TDokladInventura::uzavreno() const {
  db::Table& h = Data->ffInveHlav;
  return h.active() && h["HLA_EDT"].asBoolean();
}

void TDokladInventura::PovolTlacitka(bool zapnout) {
  const bool otevreny = zapnout && !uzavreno();
  for (QPushButton* b : {Button1, Button2, Button3, Button5}) b->setEnabled(otevreny);
  Button4->setEnabled(zapnout);
}

// The grid has no model if the line table was closed when the window was built; there is nothing
// to reload then.
void TDokladInventura::ObnovMrizku() {
  if (DBGrid1 && DBGrid1->datasetModel()) DBGrid1->datasetModel()->reload();
}

bool TDokladInventura::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    // The position is taken when the window becomes active; a move on its own does not update it.
    Data->AktualniTop = y();
    Data->AktualniLeft = x();
  }
  return ui::Form::event(e);
}

bool TDokladInventura::eventFilter(QObject* obj, QEvent* e) {
  // Space shows the variants of the line only from the line grid.
  if (obj == DBGrid1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Space from the keypad is let through, but Space with Shift, Ctrl, Alt or Meta goes on to the
    // grid. Returning true keeps the grid from acting on the key as well.
    if (k->key() == Qt::Key_Space && !(k->modifiers() & ~Qt::KeypadModifier)) {
      Varianty();
      return true;
    }
  }
  return ui::Form::eventFilter(obj, e);
}

bool TDokladInventura::ZapisPole() {
  QWidget* f = QApplication::focusWidget();
  // With the focus outside the two header fields there is no typing to finish, so the command may
  // go on.
  if (f != DBEditLumeta1 && f != DBEditLumeta2) return true;
  DBGrid1->setFocus(Qt::OtherFocusReason);
  // Leaving the field triggers its check. If the check refuses the text, the focus is back on the
  // field, and the comparison gives false.
  return QApplication::focusWidget() != f;
}

void TDokladInventura::done(int result) {
  // What was typed into the header field being left is written first.
  if (!zavira_) ZapisPole();
  // Set after ZapisPole on purpose: the field being left still gets its check, while typValid
  // stays silent for focus changes during the closing itself. It also keeps a second call of done
  // from writing the field again.
  zavira_ = true;
  // A stored document keeps what was typed into its header, however the
  // window is closed.
  if (result != ui::mrOk && DokladUlozen) result = ui::mrOk;
  ui::Form::done(result);
}

// ------------------------------------------------------------- the number

bool TDokladInventura::PrideleniCisla() {
  db::Table& h = Data->ffInveHlav;
  TDataPujc::PrideleneCislo pridelene;
  QString chyba;
  // The callback puts the user's initials into HLA_REF of the header table it is handed.
  if (!DataPujc->PridelCisloDokladu(h, QStringLiteral("CIS_INV"), pridelene, &chyba,
                                    [](db::Table& t) { t["HLA_REF"] = Data->UzivatelInicialy; })) {
    // Nothing was stored: the header stays as typed, without a number.
    ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Číslo dokladu nelze přidělit"), chyba));
    return false;
  }
  // Both flags change before the lines are read. If reading fails, the document still counts as
  // numbered and the next F2 or F3 does not draw a second number.
  DokladUlozen = true;
  NovyDoklad = false;
  const QString cislo = Cislo();
  try {
    db::Table& pol = Data->ffInvePol;
    pol.setIndex(QStringLiteral("KAV"));
    // A refusal here is shown but does not stop the step: the number exists, so the method still
    // returns true.
    if (QString duvod; !Data->GetDokladInventura(cislo, &duvod)) ui::Messages::error(duvod);
    db::Table& ips = Data->ffInveSkl;
    // The range on the number alone covers all variants of the document; Varianty narrows it to
    // one card.
    if (ips.active()) ips.setRange({cislo}, {cislo});
  } catch (const std::exception&) {
    // The number is drawn and stored; the lines that cannot be read are
    // no empty document: the step stops with the reason.
    ObnovMrizku();
    throw;
  }
  ObnovMrizku();
  return true;
}

// ------------------------------------------------------------------ lines

bool TDokladInventura::NajdiRadek(const QString& karta) { return radky_.NajdiRadek(karta); }

void TDokladInventura::zmenaPoctu(bool oprava) {
  db::Table& h = Data->ffInveHlav;
  db::Table& pol = Data->ffInvePol;
  // A correction needs a numbered document and a current line, and never draws a number. Adding
  // draws one before the editor opens, so cancelling the editor afterwards leaves a numbered
  // document without a new line.
  if (oprava) {
    if (NovyDoklad || !maRadek(pol)) return;
  } else if (NovyDoklad && !PrideleniCisla()) {
    return;
  }
  TInvePolEdit ed(oprava, radky_, this);
  ed.placeAt(this, 250, 45);
  if (ui::Modal::run(ed) != ui::mrOk) {
    // A cancelled editor may leave the line table in edit or insert state; the pending row is
    // dropped.
    if (upravuje(pol)) pol.cancel();
    return;
  }
  // The editor leaves the line table on the line of its card.
  const double pocet = oprava ? ed.Kusy() : pol["IPO_SKL"].asFloat() + ed.Kusy();
  // Has to be created before ZmenPocet, so that the place to return to after a database error is
  // the line just edited.
  inventura::PoziceRadku pozice(pol);
  try {
    inventura::ZmenPocet(h, pol, pocet, ed.PuvodniDifPC);
  } catch (const db::Error& e) {
    // Database errors are handled here, so the grid is still reloaded below; other exceptions go
    // up to ui::guarded in the button handler.
    pozice.obnov();
    ui::Messages::warning(
        ChybaZapisu(QString::fromUtf8("Počet kusů nelze uložit"), e.message()));
  }
  ObnovMrizku();
}

void TDokladInventura::Button1Click() {
  // The handlers are public and can be called without the button, so they test its state
  // themselves. Disabling the buttons thus blocks the commands too.
  if (!Button1->isEnabled() || !ZapisPole()) return;
  ui::guarded([this] { zmenaPoctu(false); });
  DBGrid1->setFocus();
}

void TDokladInventura::Button2Click() {
  if (!Button2->isEnabled() || !ZapisPole()) return;
  ui::guarded([this] { zmenaPoctu(true); });
  DBGrid1->setFocus();
}

void TDokladInventura::Button3Click() {
  if (!Button3->isEnabled() || !ZapisPole()) return;
  // The buttons stay off while the import runs, so no second command starts in between. The
  // returns below leave only the lambda, so the code that switches the buttons on again is still
  // reached.
  PovolTlacitka(false);
  ui::guarded([this] {
    TInveVyberImport volba(this);
    if (ui::Modal::run(volba) != ui::mrOk) return;
    // The number is drawn after the choice is confirmed, so a cancelled import uses up none.
    if (NovyDoklad && !PrideleniCisla()) return;
    inventura::ImportPolozek(*this, Cislo(), volba.Volba(), volba.Kod());
  });
  ObnovMrizku();
  PovolTlacitka(true);
  DBGrid1->setFocus();
}

void TDokladInventura::Button4Click() {
  if (!Button4->isEnabled() || !ZapisPole()) return;
  PovolTlacitka(false);
  bool selhal = false;
  // Two kinds of failure end in the same flag: a print that reports Selhal, and an error that
  // ui::guarded caught.
  if (!ui::guarded([&] { selhal = inventura::TiskInventury(this) == VysledekTisku::Selhal; }))
    selhal = true;
  PovolTlacitka(true);
  // A print that went wrong has said why; the document stays open.
  if (selhal) return;
  // A document printed without a number has nothing stored, so the window ends with Cancel.
  setModalResult(DokladUlozen ? ui::mrOk : ui::mrCancel);
}

void TDokladInventura::Button5Click() {
  // A document without a number has nothing to close.
  if (!Button5->isEnabled() || NovyDoklad || !ZapisPole()) return;
  PovolTlacitka(false);
  bool zavrit = false;
  ui::guarded([&] {
    TInveVyberUkon volba(this);
    if (ui::Modal::run(volba) != ui::mrOk) return;
    // UkonceniInventury runs in either mode, but mode 1 keeps the window open even when it
    // succeeds, because the second condition is then false.
    zavrit = inventura::UkonceniInventury(*this, Cislo(), volba.Rezim()) && volba.Rezim() != 1;
  });
  ObnovMrizku();
  // Reads HLA_EDT again: if the stocktaking has just been closed and the window stays open,
  // printing is the one command left enabled.
  PovolTlacitka(true);
  DBGrid1->setFocus();
  if (zavrit) setModalResult(ui::mrOk);
}

void TDokladInventura::Varianty() {
  db::Table& pol = Data->ffInvePol;
  db::Table& ips = Data->ffInveSkl;
  // The variants need a numbered document and a current line. A variant row still being edited
  // also stops the step, since the range and position are about to change.
  if (NovyDoklad || !maRadek(pol) || upravuje(ips)) return;
  ui::guarded(
      [&] {
        const QString karta = pol["IPO_KAV"].asString();
        // Declared before okno and so destroyed after it: the dialog is gone by the time the saved
        // state of the variant table is released.
        db::TableState puvodni(ips);
        if (!hlaseni::Otevri(ips, QString())) return;
        ips.setIndex(QStringLiteral("KAV"));
        // Number and card are fixed and the last key part runs from three blanks to "999". Blanks
        // sort ahead of digits, so a code such as "001" lies inside.
        ips.setRange({Cislo(), karta, QStringLiteral("   ")}, {Cislo(), karta, QStringLiteral("999")});
        ips.first();
        TDokladInvePolSkl okno(this);
        okno.placeAt(this, 150, 80);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
  DBGrid1->setFocus();
}

// ------------------------------------------------------------------- type

bool TDokladInventura::vyberTypu(QString* kod) {
  db::Table& typ = Data->ffInveTyp;
  // Remembers who opened the table. Zavri closes it on every way out, exceptions included, but
  // leaves it open if it was open before.
  const bool otevrel = !typ.active();
  if (otevrel && !hlaseni::Otevri(typ, QStringLiteral("KOD"))) return false;
  struct Zavri {
    db::Table& t;
    bool on;
    ~Zavri() {
      if (on) TData::CloseTable(t);
    }
  } zavri{typ, otevrel};
  const QString text = DBEditLumeta2->text().trimmed();
  // The picker starts on the typed code if it exists, otherwise on the first type.
  if (text.isEmpty() || !typ.findKey({text})) typ.first();
  TInvePrehTypu vyber(this);
  vyber.placeAt(this, 285, 50);
  // With an empty table even OK gives false, since there is no row to read; *kod is written only
  // when the result is true.
  if (ui::Modal::run(vyber) != ui::mrOk || typ.isEmpty()) return false;
  *kod = typ["INT_CIS"].asString();
  return true;
}

void TDokladInventura::typValid(QString& text, bool& valid) {
  if (zavira_) return;
  // No type yet is allowed: the import gives one.
  const QString kod = text.trimmed();
  if (kod.isEmpty()) return;
  // An error during the check makes ui::guarded return false, and the text is then refused like an
  // unknown code.
  if (!ui::guarded([&] {
        // A table object of its own does the lookup, so the cursor of the shared ffInveTyp is not
        // moved by a mere check.
        db::Table typ(Data->database(), QStringLiteral("INT"));
        if (!typ.open()) throw db::Error(typ.lastError());
        typ.setIndex(QStringLiteral("KOD"));
        if (typ.findKey({kod})) return;
        QString vybrany;
        // An unknown code offers the list first. A picked type replaces the typed text and valid
        // stays as it came; leaving the list without a choice refuses the field.
        if (vyberTypu(&vybrany)) {
          text = vybrany;
        } else {
          controls::refuseExit(QString::fromUtf8("Typ inventury %1 neexistuje !").arg(kod));
          valid = false;
        }
      }))
    valid = false;
}

void TDokladInventura::typTlacitko() {
  ui::guarded([&] {
    db::Table& h = Data->ffInveHlav;
    QString kod;
    if (!vyberTypu(&kod)) return;
    // A new header is already in insert state and must stay there until its number is drawn;
    // edit() is for a header that is merely being browsed.
    if (!upravuje(h)) h.edit();
    h["HLA_TYP"] = kod;
  });
  DBEditLumeta2->setFocus();
}
