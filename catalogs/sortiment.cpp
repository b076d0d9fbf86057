/*
 * Runs the card list, its search window and the removal of a card over one item table, ffSortiment
 * unless another is passed in. The list hands its own table pointer to the search, so an index or
 * position set there is what the grid shows afterwards. A removal passes the full check before
 * Data deletes the card, and the check works on tables it opens itself, so the list keeps its row
 * meanwhile. With ffSortiment, the list calls GetLastSor as it appears and SetLastSor as it
 * closes.
 */
#include "catalogs/sortiment.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/waitcursor.h"

using ui::GridColumn;

// ------------------------------------------------------------ item picker

TPrehledSortimentu::TPrehledSortimentu(QWidget* parent, db::Table* tabulka)
    : TOknoSeznamu(parent), tabulka_(tabulka ? tabulka : &Data->ffSortiment) {
  setObjectName(QStringLiteral("PrehledSortimentu"));
  setWindowTitle(QStringLiteral("Přehled položek sortimentu"));
  sestavSeznam(*tabulka_, {GridColumn(QStringLiteral("SOR_KAV"), 55),
                           GridColumn(QStringLiteral("SOR_NAC"), 200),
                           GridColumn(QStringLiteral("SOR_PC1"), 70),
                           GridColumn(QStringLiteral("SOR_MAJ"), 65),
                           GridColumn(QStringLiteral("SOR_PBL"), 65),
                           GridColumn(QStringLiteral("SOR_PUJ"), 65),
                           GridColumn(QStringLiteral("SOR_VOL"), 65, QStringLiteral("Volné")),
                           GridColumn(QStringLiteral("SOR_SKL"), 45),
                           GridColumn(QStringLiteral("SOR_OLD"), 50),
                           GridColumn(QStringLiteral("SOR_SKU"), 45)});
  ButtonHledej = new QPushButton(QStringLiteral("F5 Hledej"));
  ButtonHledej->setFocusPolicy(Qt::NoFocus);
  ButtonHledej->setAutoDefault(false);
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });

  auto* lay = new QVBoxLayout(this);
  auto* horni = new QHBoxLayout;
  horni->addWidget(Navigator);
  horni->addWidget(ButtonHledej);
  horni->addStretch();
  lay->addLayout(horni);
  lay->addWidget(Grid);
  resize(720, 380);

  connect(Grid, &ui::Grid::chosen, this, [this] { vybrano(); });
  Grid->setDeleteHandler([this] {
    // A picker opened to choose a card never deletes.
    db::Table& t = *tabulka_;
    if (Vyber || !t.active() || t.isEmpty() || t.state() != db::Dataset::State::Browse) return;
    if (ui::Messages::ask(QStringLiteral("Delete record?"), ui::Messages::Ok | ui::Messages::Cancel,
                          ui::Messages::Kind::Question) != ui::Messages::Ok)
      return;
    ui::guarded(
        [&] {
          // The list is read again only after a real removal; a refused one leaves it as it is.
          if (SmazKartu(t["SOR_KAV"].asString())) t.refresh();
        },
        ui::ErrorText::List);
  });
  addKey(Qt::Key_F5, [this] { Hledej(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

// Compares addresses, not contents: a second table object over the same cards counts as another
// table and gets no last-card calls.
bool TPrehledSortimentu::jeDataSorti() const { return tabulka_ == &Data->ffSortiment; }

void TPrehledSortimentu::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous event comes from the window system, for instance when a minimised window is
  // restored; acting on it would run GetLastSor again in the middle of the work.
  if (e->spontaneous()) return;
  ui::guarded(
      [&] {
        if (jeDataSorti() && tabulka_->active() && !tabulka_->isEmpty()) Data->GetLastSor();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledSortimentu::vybrano() {
  if (!Vyber || !tabulka_->active() || tabulka_->isEmpty()) return;
  if (jeDataSorti() && !tabulka_->eof()) Data->SetLastSor();
  setModalResult(ui::mrOk);
}

// Runs for every result, so a cancelled window calls SetLastSor as well. At eof the table stands
// on no row, hence the test.
void TPrehledSortimentu::done(int result) {
  if (jeDataSorti() && tabulka_->active() && !tabulka_->eof()) Data->SetLastSor();
  ui::Form::done(result);
}

void TPrehledSortimentu::Hledej() {
  if (!tabulka_->active()) return;
  TSorHle hle(this, tabulka_);
  hle.TabulkaSestav = !jeDataSorti();
  ui::Modal::run(hle);
  Grid->setFocus();
}

// ------------------------------------------------------------ item search

TSorHle::TSorHle(QWidget* parent, db::Table* tabulka)
    : ui::Form(parent), tabulka_(tabulka ? tabulka : &Data->ffSortiment) {
  setObjectName(QStringLiteral("SorHle"));
  setWindowTitle(QStringLiteral("Hledej položku databáze"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  RadioNazev = new QRadioButton(QStringLiteral("Hledej název položky sortimentu"));
  RadioKarta = new QRadioButton(QStringLiteral("Hledej dle čísla karty sortimentu"));
  RadioCena = new QRadioButton(QStringLiteral("Hledej částku prodejní cenu "));
  EditText = new TEditLumeta;
  EditText->setObjectName(QStringLiteral("EditText"));
  EditText->setEnterIsTab(false);  // Enter starts the search
  ButtonHledej = new QPushButton(QStringLiteral("&Hledej"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonHledej->setAutoDefault(false);
  ButtonStorno->setAutoDefault(false);

  auto* lay = new QVBoxLayout(this);
  for (QRadioButton* r : {RadioNazev, RadioKarta, RadioCena}) {
    lay->addWidget(r);
    r->installEventFilter(this);
    connect(r, &QRadioButton::toggled, this, [this] { nastavTyp(); });
  }
  auto* popis = new QLabel(QStringLiteral("Hledej tento text"));
  popis->setBuddy(EditText);
  lay->addWidget(popis);
  lay->addWidget(EditText);
  EditText->installEventFilter(this);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(ButtonHledej);
  tlacitka->addWidget(ButtonStorno);
  lay->addLayout(tlacitka);
  setFixedSize(300, 200);

  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

void TSorHle::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  // Each opening starts afresh: empty text, search by name, and the search button disabled until a
  // key is pressed in the field.
  EditText->clear();
  ButtonHledej->setEnabled(false);
  RadioNazev->setChecked(true);
  EditText->setEditType(TEditType::ttString);
  RadioNazev->setFocus();
}

void TSorHle::nastavTyp() {
  EditText->setEditType(RadioCena->isChecked() ? TEditType::ttFloat : TEditType::ttString);
}

// Returning true swallows the key, false lets the watched control have it. Enter on an option
// moves to the text field and Enter there searches, so two presses lead from the choice to the
// result.
bool TSorHle::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return ui::Form::eventFilter(o, e);
  auto* k = static_cast<QKeyEvent*>(e);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  if (o == EditText) {
    if (k->key() == Qt::Key_Escape) return false;
    ButtonHledej->setEnabled(true);
    if (enter) {
      Hledej();
      return true;
    }
    return false;
  }
  if (qobject_cast<QRadioButton*>(o)) {
    nastavTyp();
    if (enter) {
      EditText->setFocus();
      return true;
    }
  }
  return ui::Form::eventFilter(o, e);
}

// Turns the text into a key of the chosen index and moves the table to the nearest one. True means
// that the search ran, not that an equal key exists: "ŠRO" may stop at "ŠROUB".
bool TSorHle::Hledej() {
  db::Table& t = *tabulka_;
  if (!t.active()) return false;
  bool nalezeno = false;
  ui::guarded(
      [&] {
        const QString text = EditText->text().trimmed();
        QString index;
        QVariant klic;
        if (RadioCena->isChecked()) {
          double cena = 0;
          QString proc;
          if (!text::Cislo::cti(text, text::NumberRule::any(), &cena, &proc)) {
            // The return below leaves just the lambda; nalezeno stays false, so the window remains
            // open with the text to be corrected.
            ui::Messages::error(TEditLumeta::errorText(proc));
            EditText->setFocus();
            return;
          }
          index = QStringLiteral("PC1");
          klic = cena;
        } else if (RadioKarta->isChecked()) {
          index = QStringLiteral("KAV");
          klic = text;
        } else {
          index = QStringLiteral("NAC");
          // Names are looked up in capitals, so " matka " searches for "MATKA"; a card number is
          // taken as typed, apart from outer spaces.
          klic = text.toUpper();
        }
        // A row in the middle of a change is dropped, not stored, before the index changes and the
        // table moves.
        if (t.state() != db::Dataset::State::Browse) t.cancel();
        t.setIndex(index);
        t.findNearest({klic});
        // Comes after the move, so an exception thrown there leaves both the remembered index and
        // the result untouched.
        Data->PosledniIndex = index;
        nalezeno = true;
      },
      ui::ErrorText::List);
  if (nalezeno) setModalResult(ui::mrOk);
  return nalezeno;
}

// ----------------------------------------------------------- card removal

namespace {

// The result is false in every case, so a check can show its reason and refuse in one return
// statement.
bool nelze(const QString& karta, const QString& duvod) {
  ui::Messages::warning(QStringLiteral("Kartu ") + karta + QStringLiteral(" nelze odstranit, ") +
                        duvod);
  return false;
}

// Works on the absolute value: -2 pieces count as stock just as 2 do, while a rounding remainder
// such as 0.1 + 0.2 - 0.3, about 5.6e-17, counts as none.
bool nenulove(double x) { return std::fabs(x) > 1e-9; }

// A table the check cannot read refuses the removal, saying so.
bool otevri(db::Table& t, const QString& karta) {
  if (t.open()) return true;
  ui::Messages::error(QStringLiteral("Kartu ") + karta + QStringLiteral(" nelze odstranit: tabulku ") +
                      t.tableName() + QStringLiteral(" nelze otevřít (") + t.lastError() +
                      QStringLiteral(")"));
  return false;
}

}  // namespace

// Goes through the tables in turn and stops at the first obstacle, so the user sees one reason
// even when several apply. The tables are local objects, which leaves the shared datasets of Data
// where they stand.
bool LzeSmazatKartu(const QString& kartaIn) {
  const QString karta = kartaIn.trimmed();
  db::Database& dbs = Data->database();
  db::Table sor(dbs, QStringLiteral("SOR"));
  if (!otevri(sor, karta)) return false;
  sor.setIndex(QStringLiteral("KAV"));
  // A successful search leaves sor standing on the card, and the stock test further down reads its
  // fields from that row; sor must not be moved in between.
  if (karta.isEmpty() || !sor.findKey({karta})) return false;

  // The names do not follow the table key: DEP rows are read through DEN_DOK, and ZAP is searched
  // by index KAO instead of KAV.
  struct Denik {
    const char* klic;
    const char* index;
    const char* doklad;
  };
  for (const Denik& d : {Denik{"DEN", "KAV", "DEN_DOK"}, Denik{"DEP", "KAV", "DEN_DOK"},
                         Denik{"ZAP", "KAO", "ZAP_DOK"}}) {
    db::Table t(dbs, QString::fromLatin1(d.klic));
    if (!otevri(t, karta)) return false;
    t.setIndex(QString::fromLatin1(d.index));
    if (t.findKey({karta}))
      return nelze(karta, QStringLiteral("protože má pohyb na dokladu ") +
                              t[d.doklad].asString().trimmed());
  }

  // Quantities are tested one by one, not added up: 5 pieces in one variant and -5 in another sum
  // to 0, yet still refuse the removal.
  bool zasoba = false;
  for (const char* f : {"SOR_STA", "SOR_MAJ", "SOR_PUJ", "SOR_PBL"})
    zasoba = zasoba || nenulove(sor[f].asFloat());
  db::Table skl(dbs, QStringLiteral("SKL"));
  if (!otevri(skl, karta)) return false;
  skl.setIndex(QStringLiteral("KAV"));
  skl.setRange({karta}, {karta});
  // Stock found on the card itself makes this scan needless, and the first row with a quantity
  // ends it.
  for (skl.first(); !zasoba && !skl.eof(); skl.next())
    for (const char* f : {"SKL_STA", "SKL_STP", "SKL_POC", "SKL_POP"})
      zasoba = zasoba || nenulove(skl[f].asFloat());
  if (zasoba) return nelze(karta, QStringLiteral("protože má zásobu na skladě"));

  db::Table skp(dbs, QStringLiteral("SKP"));
  if (!otevri(skp, karta)) return false;
  skp.setIndex(QStringLiteral("PUJ"));
  if (skp.findKey({karta}))
    return nelze(karta, QStringLiteral("protože má účet zápůjčky odběratele ") +
                            skp["SKL_EXT"].asString().trimmed() + QStringLiteral(" pobočky ") +
                            skp["SKL_POS"].asString().trimmed());

  // Lines of reservations, orders, quotations, stocktaking and repricing.
  struct Radky {
    // The prefixes differ here too: OBP uses the BLO_ fields and IPL the IPO_ ones. The card is
    // found with locate on the named field, so the loop sets no index.
    const char* klic;
    const char* karta;
    const char* doklad;
  };
  for (const Radky& r : {Radky{"BLO", "BLO_KAV", "BLO_DOK"}, Radky{"OBP", "BLO_KAV", "BLO_DOK"},
                         Radky{"NAP", "NAP_KAV", "NAP_DOK"}, Radky{"IPL", "IPO_KAV", "IPO_DO1"},
                         Radky{"IPS", "IPS_KAV", "IPS_DO1"}, Radky{"PRP", "PRP_KAV", "PRP_DO1"}}) {
    db::Table t(dbs, QString::fromLatin1(r.klic));
    if (!otevri(t, karta)) return false;
    if (t.locate(QString::fromLatin1(r.karta), karta))
      return nelze(karta, QStringLiteral("protože je na dokladu ") +
                              t[r.doklad].asString().trimmed());
  }
  db::Table slk(dbs, QStringLiteral("SLK"));
  if (!otevri(slk, karta)) return false;
  if (slk.locate(QStringLiteral("SLK_KAV"), karta))
    return nelze(karta, QStringLiteral("protože má slevu odběratele ") +
                            slk["SLK_ODB"].asString().trimmed());
  return true;
}

// Messages gathered in zpravy go to Ukaz whether or not the deletion succeeded; the result is what
// KartaDelete reports.
bool SmazKartu(const QString& karta) {
  if (!LzeSmazatKartu(karta)) return false;
  Zpravy zpravy;
  bool smazana = false;
  {
    // The inner block ends the wait cursor before Ukaz is called.
    ui::WaitCursor cekani;
    smazana = Data->KartaDelete(karta.trimmed(), &zpravy);
  }
  Ukaz(zpravy);
  return smazana;
}
