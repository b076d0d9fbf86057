/*
 * Lets the user choose which stock cards enter a stocktaking, then adds a line for each chosen
 * card that the document lacks. The dialog yields only a choice and a trimmed code; ImportPolozek
 * takes both, puts up the progress window and calls Importuj, which does the database work.
 * Importuj first builds a list of cards and then hands a set of callbacks to PoCastechSHlavickou,
 * which runs them part by part. The callbacks share the list position, the line counter and the
 * result by reference, so they are valid only while Importuj runs. A db::Error comes back as text
 * in the result, and ImportPolozek shows it.
 */
#include "stock/inventura_import.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QSet>
#include <exception>
#include <vector>

#include "catalogs/ciselniky.h"
#include "catalogs/odb_kod.h"
#include "controls/editlumeta.h"
#include "core/windows/progreswin.h"
#include "core/tdata.h"
#include "core/dlouhe_kroky.h"
#include "core/hlaseni.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/rounding.h"
#include "platform/ui/messages.h"
#include "stock/inventura_radky.h"

namespace {

const char* const kVyrobce = "Do inventury importovat všechny položky od výrobce ";

Ciselnik ciselnikPole(bool vyrobce) { return vyrobce ? Ciselnik::Vyrobci : Ciselnik::DruhSort; }

}  // namespace

TInveVyberImport::TInveVyberImport(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("InveVyberImport"));
  setWindowTitle(QString::fromUtf8("Výběr importu položek inventury"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  RadioButton1 = new QRadioButton(QString::fromUtf8("Do inventury importovat všechny položky skladu"));
  RadioButton2 = new QRadioButton(QString::fromUtf8(kVyrobce));
  RadioButton3 =
      new QRadioButton(QString::fromUtf8("Do inventury importovat všechny položky za druh sortimentu"));
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  // Checked before the toggled signals are connected: nastavPole would otherwise run while the
  // code fields are still null. The call near the end of the constructor sets their first state.
  RadioButton1->setChecked(true);
  const auto kontrola = [this](TEditLumeta* e, bool poOpusteni) { kontrolaKodu(e, poOpusteni); };
  EditVyrobce = PoleKodu("EditVyrobce", this, kontrola);
  EditDruh = PoleKodu("EditDruh", this, kontrola);
  // Moving the mark emits toggled twice, for the button that loses it and the one that gains it.
  // nastavPole derives both fields from the buttons each time, so the second call does no harm.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::toggled, this, [this] { nastavPole(); });

  ButtonProved = new QPushButton(QString::fromUtf8("Proveď"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonProved->setObjectName(QStringLiteral("ButtonProved"));
  ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
  BezVychozihoTlacitka(this);
  connect(ButtonProved, &QPushButton::clicked, this, [this] { Proved(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });

  auto* g = new QGridLayout;
  g->addWidget(RadioButton1, 0, 0, 1, 2);
  g->addWidget(RadioButton2, 1, 0);
  g->addWidget(EditVyrobce, 1, 1);
  g->addWidget(RadioButton3, 2, 0);
  g->addWidget(EditDruh, 2, 1);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonProved);
  b->addWidget(ButtonStorno);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(b);
  setTabOrder(RadioButton1, EditVyrobce);
  setTabOrder(EditVyrobce, EditDruh);
  setTabOrder(EditDruh, ButtonProved);
  setTabOrder(ButtonProved, ButtonStorno);
  nastavPole();
  // expandedTo takes the larger value of each dimension: a hint of 430 by 150 becomes 520 by 150,
  // so only the width has a lower limit.
  setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
  RadioButton1->setFocus();
}

// Falls back to all items when neither coded option is checked, so a valid choice comes back in
// every state of the buttons.
int TInveVyberImport::Volba() const {
  if (RadioButton2->isChecked()) return Vyrobce;
  if (RadioButton3->isChecked()) return Druh;
  return VsechnyPolozky;
}

// Reads only the field of the chosen option; text left in the other field is ignored. For all
// items the result is a null string, which Proved accepts.
QString TInveVyberImport::Kod() const {
  switch (Volba()) {
    case Vyrobce: return EditVyrobce->text().trimmed();
    case Druh: return EditDruh->text().trimmed();
    default: return QString();
  }
}

void TInveVyberImport::nastavPole() {
  EditVyrobce->setEnabled(RadioButton2->isChecked());
  EditDruh->setEnabled(RadioButton3->isChecked());
}

// Return acts on the widget that holds the focus; on a widget not handled here, such as a code
// field, it does nothing.
void TInveVyberImport::enter() {
  QWidget* f = focusWidget();
  if (f == RadioButton1) {
    ButtonStorno->setFocus(Qt::TabFocusReason);
  } else if (f == RadioButton2 || f == RadioButton3) {
    auto* r = static_cast<QRadioButton*>(f);
    // Checking must come before setFocus: toggled makes nastavPole enable the code field, and a
    // disabled widget does not take the focus.
    r->setChecked(true);
    (r == RadioButton2 ? EditVyrobce : EditDruh)->setFocus(Qt::TabFocusReason);
  } else if (auto* b = qobject_cast<QPushButton*>(f)) {
    b->click();
  }
}

// One handler serves both code fields; comparing the pointer with EditVyrobce selects the
// catalogue. Focus moves on only when the lookup returns true.
void TInveVyberImport::kontrolaKodu(TEditLumeta* pole, bool poOpusteni) {
  if (VyberKoduDoPole(ciselnikPole(pole == EditVyrobce), pole, pole->text().trimmed(), poOpusteni,
                      this, 160, pole == EditVyrobce ? 60 : 80))
    ButtonProved->setFocus(Qt::TabFocusReason);
}

void TInveVyberImport::Proved() {
  const int volba = Volba();
  // Kod trims, so a code of blanks counts as empty. On refusal no modal result is set, which keeps
  // the dialog open with the focus in the field to fill.
  if (volba != VsechnyPolozky && Kod().isEmpty()) {
    ui::Messages::show(volba == Vyrobce ? QString::fromUtf8("Není zadán kód výrobce !")
                                        : QString::fromUtf8("Není zadán kód druhu sortimentu !"));
    (volba == Vyrobce ? EditVyrobce : EditDruh)->setFocus();
    return;
  }
  setModalResult(ui::mrOk);
}

namespace inventura {

// Works in two passes: reading the candidates, then storing them. On failure ok stays false, while
// casti and radku still tell what was stored before it.
VysledekImportu Importuj(db::Table& h, const QString& cislo, int volba, const QString& kod,
                         const PrubehImportu& prubeh) {
  VysledekImportu v;
  qint64 radku = 0;  // lines added, those of the part at work among them
  db::Database& db = h.database();
  const QString k = kod.trimmed();
  try {
    db::Table sor(db, QStringLiteral("SOR"));
    db::Table sklad(db, QStringLiteral("SKL"));
    db::Table radky(db, QStringLiteral("IPL"));
    db::Table stavy(db, QStringLiteral("IPS"));
    db::Table ihl(db, QStringLiteral("IHL"));
    // All five tables must open before anything is read. The first that fails ends the import with
    // casti at 0, which selects the "cannot be carried out" wording below.
    for (db::Table* t : {&sor, &sklad, &radky, &stavy, &ihl})
      if (!t->open()) throw db::Error(t->lastError());
    // The findKey calls below pass their values in the order of these indexes: the card for SOR,
    // document and card for IPL, the document for IHL.
    sor.setIndex(QStringLiteral("KAV"));
    sklad.setIndex(QStringLiteral("KAV"));
    radky.setIndex(QStringLiteral("KAV"));
    ihl.setIndex(QStringLiteral("DO1"));

    // The cards taken that the document lacks, read without the writer
    // lock, each with its place among all the cards (the gauge).
    QSet<QString> maRadek;
    // Limits the scan to this document's lines with cards from 000000 to Z99999. A line outside
    // that span is missing from the set, but the lookup in krok.polozka still finds it and skips
    // the card.
    radky.setRange({cislo, QStringLiteral("000000")}, {cislo, QStringLiteral("Z99999")});
    for (radky.first(); !radky.eof(); radky.next()) maRadek.insert(radky["IPO_KAV"].asString());
    radky.cancelRange();
    // For all items a field is picked too, but the loop then skips the comparison and its value
    // plays no part.
    const QString pole = volba == TInveVyberImport::Vyrobce ? QStringLiteral("SOR_VYR")
                                                            : QStringLiteral("SOR_DRU");
    struct Karta {
      QString kav;
      qint64 poradi;
    };
    std::vector<Karta> karty;
    qint64 vsech = 0;
    sor.setUsedFields({QStringLiteral("SOR_KAV"), pole});
    for (sor.first(); !sor.eof(); sor.next()) {
      // Counted before the filter, so poradi is a place in the whole table. With 200 cards and
      // matches at places 50 and 150, the gauge shows 25 and then 75 percent, even though only two
      // lines are added.
      ++vsech;
      if (volba != TInveVyberImport::VsechnyPolozky && sor[pole].asString().trimmed() != k)
        continue;
      const QString kav = sor["SOR_KAV"].asString();
      if (!maRadek.contains(kav)) karty.push_back({kav, vsech});
    }
    // The narrowed field list served the scan alone; the same table is handed to PridejRadek
    // later.
    sor.setUsedFields({});

    ZpusobRadku zpusob;
    zpusob.celyStav = true;
    zpusob.celeVarianty = volba == TInveVyberImport::Vyrobce;
    zpusob.nulovyPocet = false;
    // Both partial choices share one type; only the import of everything gets the other.
    // krok.zacatek writes it into the header.
    const QString typ = volba == TInveVyberImport::VsechnyPolozky ? QStringLiteral("002")
                                                                  : QStringLiteral("001");
    // The parts: each stores its lines, their variant states and the
    // header in one transaction. A card that has its line when the part
    // runs (a part stored before, another window) is left as it is, so a
    // run broken off is finished by running it again.
    size_t i = 0;
    kroky::Plneni krok;
    krok.zacatek = [&] {
      // Checks the stored header through ihl and not through h, which is being edited here. A
      // stocktaking removed or closed elsewhere since the list was read thus stops the import.
      if (!ihl.findKey({cislo})) throw db::Error(QString::fromUtf8("doklad není uložen"));
      if (ihl["HLA_EDT"].asBoolean()) throw db::Error(QString::fromUtf8("inventura je již uzavřena"));
      h["HLA_TYP"] = typ;
    };
    krok.zbyva = [&] { return i < karty.size(); };
    krok.polozka = [&] {
      // The position advances before the early returns below. If a skipped card did not move it,
      // zbyva would stay true for the same card without end.
      const Karta& c = karty[i++];
      if (prubeh.postupVCasti) prubeh.postupVCasti(c.poradi, vsech);
      if (radky.findKey({cislo, c.kav})) return;  // a counted line stays as it is
      // This lookup also places sor on the card; PridejRadek receives no card code, only the
      // table.
      if (!sor.findKey({c.kav})) return;          // the card is gone meanwhile
      PridejRadek(h, radky, stavy, sklad, sor, zpusob);
      ++radku;
    };
    // Only here does the running count pass into the result. If the first part adds 40 lines and
    // the second fails after 15, radku stands at 55 and poChybe takes it back to 40.
    krok.poCasti = [&](bool) {
      ++v.casti;
      v.radku = radku;
      // All cards before the next waiting one count as passed: if that one is at place 151 of 200,
      // the report is 150. With none left it is the full 200, even when the last cards did not
      // match.
      if (prubeh.postup) prubeh.postup(i < karty.size() ? karty[i].poradi - 1 : vsech, vsech);
    };
    // The lines of a part that did not store are not counted.
    krok.poChybe = [&] { radku = v.radku; };
    PoCastechSHlavickou(h, krok);
  } catch (const db::Error& e) {
    // Only db::Error is turned into a message; other exceptions leave the function.
    v.text = ChybaZapisu(
        v.casti == 0 ? QString::fromUtf8("Import položek inventury nelze provést")
                     : QString::fromUtf8("Import položek inventury nelze dokončit: co bylo "
                                         "uloženo, platí, a nový import doplní zbytek"),
        e.message());
    return v;
  }
  v.ok = true;
  return v;
}

bool ImportPolozek(QWidget& doklad, const QString& cislo, int volba, const QString& kod) {
  // Trimmed for the caption only; Importuj trims the code again for itself.
  const QString k = kod.trimmed();
  QString popis;
  switch (volba) {
    case TInveVyberImport::Vyrobce:
      popis = QString::fromUtf8("Import skladových položek dodavatele ") + k;
      break;
    case TInveVyberImport::Druh:
      popis = QString::fromUtf8("Import skladových položek druhu sorimentu ") + k;
      break;
    default:
      popis = QString::fromUtf8("Import všech položek skladu");
      break;
  }
  // Declared outside the block so that the result outlives the progress window, which is gone
  // before the document is activated and the warning appears.
  VysledekImportu v;
  {
    TProSesWin okno(&doklad);
    okno.setWindowTitle(QStringLiteral("Inventura skladu"));
    okno.Label1->setText(popis);
    okno.show();
    PrubehImportu prubeh;
    // Starts at a value no percentage takes, so that the first report is painted even when it is
    // 0.
    int ukazano = -1;
    // The gauge is only repainted, inside a part and between the parts:
    // work started from the event loop would join a part's transaction, or
    // change the document between two parts.
    const auto ukaz = [&](qint64 hotovo, qint64 vsech) {
      // An empty card table gives 0 instead of a division by zero. Otherwise 1 of 3 shows 33 and 2
      // of 3 shows 67; reports that round to the percentage already shown are dropped, which keeps
      // repaints few on a large table.
      const int pct = int(text::roundHalfAway(vsech > 0 ? double(hotovo) * 100.0 / double(vsech) : 0, 0));
      if (pct == ukazano) return;
      ukazano = pct;
      okno.Gauge1->setValue(qBound(0, pct, 100));
      okno.Gauge1->repaint();
    };
    prubeh.postupVCasti = ukaz;
    prubeh.postup = ukaz;
    v = Importuj(Data->ffInveHlav, cislo, volba, kod, prubeh);
  }
  doklad.activateWindow();  // the keyboard back to the document
  if (!v.ok) ui::Messages::warning(v.text);
  return v.ok;
}

}  // namespace inventura
