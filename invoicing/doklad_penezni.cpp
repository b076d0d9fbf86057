/*
 * Runs the window of a priced document over one header row, h_, from choosing the customer to
 * numbering, closing and printing. The constructor makes the fields bound to h_, and sestav lays
 * them out with the grid of Data->DokladObsah. Leaving a customer, site or code field looks the
 * code up, and what is found goes into the header. While NovyDoklad is set, customer defaults fill
 * the header; Ukoncit lets a close end in mrOk, and PridelCislo and PripravOpravu clear the first
 * and set the second. A close with mrOk finishes the totals in Ukonceni and stores them before the
 * window ends.
 */
#include "invoicing/doklad_penezni.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogs/ciselniky.h"
#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "catalogs/vyber_odb.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/poznamky.h"
#include "core/windows/ukaz.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

const QString kSleva = QString::fromUtf8("Sleva v % od základních cen");
const QString kPrirazka = QString::fromUtf8("Přirážka v % k nákupní ceně");

}  // namespace

// Creates and wires the fields without placing them: the labels have no parent until sestav puts
// them into layouts, so sestav has to follow. The handlers capture this and read members such as
// Button4 when they run, which is why they can be set before PridejTlacitkaDokladu is called.
TDokladPenezni::TDokladPenezni(db::Table& hlavicka, const Popis& popis, bool novy, QWidget* otevrel)
    : TOknoDokladu(otevrel), h_(hlavicka), popis_(popis), prehled_(otevrel) {
  NovyDoklad = novy;
  setWindowTitle(QString::fromUtf8(popis.titulek));
  db::Table& h = h_;

  auto edit = [&h](const char* name, const char* field, bool tlacitko) {
    TDBEditLumeta* e = PoleDat(h, field, name);
    e->setButtonVisible(tlacitko);
    return e;
  };

  DBEditLumeta1 = edit("DBEditLumeta1", "HLA_ODB", true);
  DBEditLumeta1->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { odberatelValid(text, valid); });
  connect(DBEditLumeta1, &TDBEditLumeta::clickButton, this,
          [this] { OdberateleShow(DBEditLumeta1->text()); });
  DBEditLumeta2 = edit("DBEditLumeta2", "HLA_ODP", true);
  DBEditLumeta2->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { pobockaValid(text, valid); });
  connect(DBEditLumeta2, &TDBEditLumeta::clickButton, this,
          [this] { OdbPobShow(DBEditLumeta2->text()); });
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  LabelUlice = new QLabel;
  LabelMesto = new QLabel;
  LabelPsc = new QLabel;
  DBEditLumeta3 = edit("DBEditLumeta3", "HLA_DO2", false);
  HolbekDBDateEdit1 = PoleDatumu(h, popis.poleDatumu, "HolbekDBDateEdit1");
  HolbekDBDateEdit2 = PoleDatumu(h, "HLA_DSP", "HolbekDBDateEdit2");

  LabelCenik = new QLabel(QString::fromUtf8("Ceník prodejních cen"));
  LabelCenik->setObjectName(QStringLiteral("LabelCenik"));
  // The caption tells the price mode later: room for the longest.
  LabelCenik->setMinimumWidth(
      LabelCenik->fontMetrics().horizontalAdvance(QString::fromUtf8("Ceník prodejních cen bez DPH")));
  DBEditLumeta4 = edit("DBEditLumeta4", "HLA_CEN", true);
  DBEditLumeta4->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { cenikValid(text, valid); });
  connect(DBEditLumeta4, &TDBEditLumeta::clickButton, this, [this] {
    QString kod;
    if (TlacitkoKodu(Ciselnik::Ceniky, prehled(), 120, 130, &kod))
      ui::guarded([&] {
        h_["HLA_CEN"] = kod;
        // Passing the present caption for both modes leaves the label as it is, while NastavCenik
        // still switches Data->TypCenDph to the picked list.
        NastavCenik(kod, LabelCenik->text(), LabelCenik->text());
      });
    DBEditLumeta4->setFocus();
  });
  LabelSleva = new QLabel(kSleva);
  LabelSleva->setObjectName(QStringLiteral("LabelSleva"));
  DBEditLumeta5 = edit("DBEditLumeta5", "HLA_SLE", false);
  DBEditLumeta5->setOnValid(
      [this](TDBEditLumeta*, QString& text, bool& valid) { slevaValid(text, valid); });
  DBEditLumeta6 = edit("DBEditLumeta6", "HLA_FUH", true);
  DBEditLumeta6->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::FormaUhrady, prehled(), 280, 130, Button4, text, valid);
  });
  connect(DBEditLumeta6, &TDBEditLumeta::clickButton, this, [this] {
    QString kod;
    if (TlacitkoKodu(Ciselnik::FormaUhrady, prehled(), 280, 130, &kod))
      ui::guarded([&] { h_["HLA_FUH"] = kod; });
    DBEditLumeta6->setFocus();
  });
  DBEditLumeta7 = edit("DBEditLumeta7", "HLA_FDO", true);
  DBEditLumeta7->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::FormaDopravy, prehled(), 280, 150, Button4, text, valid);
  });
  connect(DBEditLumeta7, &TDBEditLumeta::clickButton, this, [this] {
    QString kod;
    if (TlacitkoKodu(Ciselnik::FormaDopravy, prehled(), 280, 150, &kod))
      ui::guarded([&] { h_["HLA_FDO"] = kod; });
    DBEditLumeta7->setFocus();
  });

  LabelCislo = new QLabel;
  LabelCislo->setObjectName(QStringLiteral("LabelCislo"));
  ui::FieldLink::bind(LabelCislo, h, QStringLiteral("HLA_DO1"));
  LabelCelkem = new QLabel;
  LabelCelkem->setObjectName(QStringLiteral("LabelCelkem"));
  LabelCelkem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ui::FieldLink::bind(LabelCelkem, h, QStringLiteral("HLA_CUH"));
  // Room for the number drawn later and for the total of a document of
  // millions: the footer's captions stay whole.
  LabelCislo->setMinimumWidth(LabelCislo->fontMetrics().horizontalAdvance(QString(10, QLatin1Char('0'))));
  LabelCelkem->setMinimumWidth(LabelCelkem->fontMetrics().horizontalAdvance(
      text::Format::money(9999999.99)));

  PridejTlacitkaDokladu(*this);
  // A function is passed instead of the value because NovyDoklad turns false while the window is
  // open, once a number is assigned.
  HlidejDoklad(this, [this] { return NovyDoklad; });
  // F4 with Alt is the window manager's.
  addKey(Qt::Key_F9, [this] { Poznamky(); });
}

// Places what the constructor made, so it runs once after it. It also creates DBGrid1, which
// PripravOpravu focuses. If DokladObsah is closed at this moment, the grid and the navigator get
// no dataset here.
void TDokladPenezni::sestav() {
  mem::MemTable& radky = Data->DokladObsah;
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  if (radky.active())
    DBGrid1->setDataset(radky, {"DOK_KAV", "DOK_IND", {QStringLiteral("DOK_NAZ"), 200}, "DOK_PC1",
                                "DOK_KUS", "DOK_PCC", "DOK_NCC", "DOK_NC1", "DOK_PCS", "DOK_SLP",
                                "DOK_DAN", "DOK_DPH", "DOK_SKU", "DOK_POM", "DOK_VAP", "DOK_PRV",
                                "DOK_CIS"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (radky.active()) Navigator->setDataset(&radky);

  PanelHlavicky = new QGroupBox;
  QGridLayout* g1 = RadkyOdberatele(PanelHlavicky, DBEditLumeta1, DBEditLumeta2, LabelNazev,
                                    LabelUlice, LabelMesto, LabelPsc);
  g1->addWidget(new QLabel(QString::fromUtf8(popis_.popisDo2)), 4, 0);
  g1->addWidget(DBEditLumeta3, 4, 1, 1, 2);
  g1->addWidget(new QLabel(QString::fromUtf8(popis_.popisDatumu)), 5, 0);
  g1->addWidget(HolbekDBDateEdit1, 5, 1, 1, 2);
  g1->addWidget(new QLabel(QString::fromUtf8("Datum splatn.")), 6, 0);
  g1->addWidget(HolbekDBDateEdit2, 6, 1, 1, 2);

  PanelPodminek = new QGroupBox;
  auto* g2 = new QGridLayout(PanelPodminek);
  g2->addWidget(LabelCenik, 0, 0);
  g2->addWidget(DBEditLumeta4, 0, 1);
  g2->addWidget(LabelSleva, 1, 0);
  g2->addWidget(DBEditLumeta5, 1, 1);
  g2->addWidget(new QLabel(QString::fromUtf8("Forma úhrady")), 2, 0);
  g2->addWidget(DBEditLumeta6, 2, 1);
  g2->addWidget(new QLabel(QStringLiteral("Forma dopravy")), 3, 0);
  g2->addWidget(DBEditLumeta7, 3, 1);

  auto* horni = new QHBoxLayout;
  horni->addWidget(PanelHlavicky, 3);
  horni->addWidget(PanelPodminek, 2);
  auto* pata = new QHBoxLayout;
  pata->addWidget(Navigator);
  pata->addWidget(new QLabel(QString::fromUtf8(popis_.popisCisla)));
  pata->addWidget(LabelCislo);
  pata->addSpacing(16);
  pata->addWidget(new QLabel(QString::fromUtf8("Celkem v PC s DPH")));
  pata->addWidget(LabelCelkem);
  pata->addStretch();
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) pata->addWidget(b);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(horni);
  lay->addWidget(DBGrid1);
  lay->addLayout(pata);

  PoradiFokusu({DBEditLumeta1, DBEditLumeta2, DBEditLumeta3, HolbekDBDateEdit1, HolbekDBDateEdit2,
                DBEditLumeta4, DBEditLumeta5, DBEditLumeta6, DBEditLumeta7, DBGrid1, Button4});
  // The size is fixed once, after everything is in the layout. Captions that change later must fit
  // it, which is what the minimum widths set in the constructor are for.
  setFixedSize(sizeHint().expandedTo(QSize(820, 520)));
  DBEditLumeta1->setFocus();
}

// Pickers are placed by the opener; without one, this window takes its place. The const_cast is
// there because callers need a non-const widget from a const method.
QWidget* TDokladPenezni::prehled() const {
  return prehled_ ? prehled_ : const_cast<TDokladPenezni*>(this);
}

// ------------------------------------------------------- customer and site

void TDokladPenezni::vymazPopisy() {
  LabelNazev->clear();
  LabelUlice->clear();
}

// Shows the row on which ffOdberatele stands, so the caller must have found it first. zPole is
// true when the code came from the field's check and false when it came from the list button; it
// is passed on to poOdberateli.
void TDokladPenezni::ukazOdberatele(bool zPole) {
  db::Table& odb = Data->ffOdberatele;
  h_["HLA_NAC"] = odb["EXT_NAC"].asString();
  LabelNazev->setText(odb["EXT_NAC"].asString());
  LabelUlice->setText(odb["EXT_ULI"].asString());
  LabelMesto->setText(odb["EXT_MES"].asString());
  LabelPsc->setText(odb["EXT_PSC"].asString());
  TypKalkulace = odb["EXT_KAL"].asString().trimmed();
  // A calculation type other than A or B keeps the caption of the customer shown before.
  if (TypKalkulace == QLatin1String("A")) LabelSleva->setText(kSleva);
  else if (TypKalkulace == QLatin1String("B")) LabelSleva->setText(kPrirazka);
  poOdberateli(odb, zPole);
}

// Overwrites the same labels and HLA_NAC that ukazOdberatele filled, so it has to run after the
// customer is shown: the header then carries the name of the site.
void TDokladPenezni::ukazPobocku() {
  db::Table& pob = Data->ffOdbPob;
  h_["HLA_NAC"] = pob["POS_FIR"].asString();
  LabelNazev->setText(pob["POS_FIR"].asString());
  LabelUlice->setText(pob["POS_ULI"].asString());
  LabelMesto->setText(pob["POS_MES"].asString());
  LabelPsc->setText(pob["POS_PSC"].asString());
}

// Returns the code of the customer found or picked, or an empty string. It does not write HLA_ODB
// itself; the field's check or PripravOpravu stores the result. Header defaults are filled just
// for a new document, so checking a numbered one leaves its site, due date and terms alone.
QString TDokladPenezni::OdberateleValid(const QString& kod) {
  db::Table& odb = Data->ffOdberatele;
  db::TableState puvodni(odb);  // closed again when it was closed
  if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return QString();
  if (!NajdiOdberatele(kod, this, prehled(), 0, 50)) {
    vymazPopisy();
    TypKalkulace.clear();
    return QString();
  }
  Data->SetLastOdb();
  ukazOdberatele(true);
  if (NovyDoklad) {
    // A customer with one site gets it without asking.
    const int mist = odb["EXT_CIS"].asInteger();
    // With EXT_CIS 1 the site becomes 1 filled to three characters; with 4 it is emptied, and the
    // user has to choose.
    h_["HLA_ODP"] = mist <= 1 ? text::fillLeft(mist, 3) : QString();
    DBEditLumeta2->passOnWhenReached(mist <= 1);
    // The due date counts from today, not from a date in the header, and a fraction of a day is
    // cut off: EXT_SPL 14 gives today plus 14 days.
    h_["HLA_DSP"] = text::Clock::today().addDays(qint64(odb["EXT_SPL"].asFloat()));
    h_["HLA_FUH"] = odb["EXT_FUH"].asString();
    h_["HLA_FDO"] = odb["EXT_FDO"].asString();
    // Runs last, so it finds the general defaults already in the header and can replace them.
    vychoziOdberatele(odb);
  }
  return odb["EXT_KOD"].asString();
}

void TDokladPenezni::odberatelValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button4) return;  // leaving the window
  const QString typed = text;
  // An error during the search clears the text as well, so it takes the same path as a customer
  // that was not found, and the typed code is put back below.
  if (!ui::guarded([&] { text = OdberateleValid(text); })) text.clear();
  if (!text.trimmed().isEmpty()) return;
  // Nothing found or picked: the typed code stays, and the field says why.
  text = typed;
  controls::refuseExit(hlaseni::NeniOdberatel(typed));
  valid = false;
}

QString TDokladPenezni::OdberateleShow(const QString& kod) {
  DBEditLumeta1->setFocus();
  QString vybrany;
  ui::guarded([&] {
    db::Table& odb = Data->ffOdberatele;
    db::TableState puvodni(odb);
    if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
    const QString k = kod.trimmed();
    // Moves the table to the typed code or the next one after it, so the list opens near what the
    // user wrote.
    if (!k.isEmpty()) odb.findNearest({k});
    if (!VyberOdberatele(this, prehled(), 0, 90)) return;
    ukazOdberatele(false);
    // The old site belongs to the previous customer, so it must not stay with the new one. A
    // cancelled list returns earlier and changes nothing in the header.
    h_["HLA_ODP"] = QString();
    vybrany = odb["EXT_KOD"].asString();
    // The site and the terms follow when the field is left.
    DBEditLumeta1->setText(vybrany);
  });
  return vybrany;
}

// The customer is read from HLA_ODB, which must be filled before a site is picked. The code is
// copied before cancelRange, because lifting the restriction may move the table; findKey then
// returns to the row by customer and site. The range is lifted after a cancelled choice too, so
// later searches see the whole table.
bool TDokladPenezni::vyberPobocku() {
  db::Table& pob = Data->ffOdbPob;
  const QString ext = h_["HLA_ODB"].asString();
  const bool ok = VyberPobocky(this, ext, h_["HLA_NAC"].asString(), prehled(), 0, 50);
  // The row picked stays current without the restriction.
  const QString kod = ok ? pob["POS_KOD"].asString() : QString();
  pob.cancelRange();
  return ok && pob.findKey({ext, kod});
}

// Hands PlatnaPobocka three steps: pick a site from the list, take over the one on which ffOdbPob
// stands, or clear the captions. Site defaults are applied to a new document alone, as with the
// customer.
QString TDokladPenezni::OdbPobValid(const QString& kod) {
  return PlatnaPobocka(
      h_, kod, [this] { return vyberPobocku(); },
      [this] {
        ukazPobocku();
        if (NovyDoklad) vychoziPobocky(Data->ffOdbPob);
      },
      [this] { vymazPopisy(); });
}

void TDokladPenezni::pobockaValid(QString& text, bool& valid) {
  if (QApplication::focusWidget() == Button4) return;
  const QString typed = text;
  // As with the customer, an error and an unknown site both end as empty text, which refuses the
  // exit and restores what was typed.
  if (!ui::guarded([&] { text = OdbPobValid(text); })) text.clear();
  if (!text.trimmed().isEmpty()) return;
  text = typed;
  controls::refuseExit(hlaseni::NeniStavba(h_["HLA_ODB"].asString(), typed));
  valid = false;
}

// The typed code is not used. The result stays empty unless the step that takes over a picked site
// has run.
QString TDokladPenezni::OdbPobShow(const QString&) {
  QString vybrany;
  TlacitkoPobocky(
      h_, DBEditLumeta2, [this] { return vyberPobocku(); },
      [this, &vybrany] {
        ukazPobocku();
        if (NovyDoklad) vychoziPobocky(Data->ffOdbPob);
        vybrany = Data->ffOdbPob["POS_KOD"].asString();
      });
  return vybrany;
}

// ------------------------------------------------------- price list, percentage

bool TDokladPenezni::TypCenCeniku(const QString& kod, bool* sDph) {
  // A price list code is one character after trimming: " A " is looked up as "A", while "AB" fails
  // without opening the table.
  const QString k = kod.trimmed();
  if (k.size() != 1) return false;
  db::Table cen(Data->database(), QStringLiteral("CEN"));
  if (!hlaseni::Otevri(cen, QStringLiteral("KOD"))) return false;
  if (!cen.findKey({k})) return false;
  const bool sDani = cen["CEN_DPH"].asBoolean();
  // The price mode is shared through Data: 2 for prices with VAT, 1 without. When the list is not
  // found, the earlier mode and *sDph stay untouched, so callers must look at the return value.
  Data->TypCenDph = sDani ? 2 : 1;
  if (sDph) *sDph = sDani;
  return true;
}

// Switches the price mode and then shows the caption that belongs to it; for an unknown list
// neither changes.
bool TDokladPenezni::NastavCenik(const QString& kod, const QString& sDph, const QString& bezDph) {
  bool sDani = false;
  if (!TypCenCeniku(kod, &sDani)) return false;
  LabelCenik->setText(sDani ? sDph : bezDph);
  return true;
}

void TDokladPenezni::cenikValid(QString& text, bool& valid) {
  // Also while leaving the window: the price list decides the price mode.
  const QString pred = text.trimmed();
  if (!ui::guarded([&] {
        if (NastavCenik(pred, QString::fromUtf8("Ceník prodejních cen s DPH"),
                        QString::fromUtf8("Ceník prodejních cen bez DPH")))
          return;
        // Reached when the typed code is not a known list. KontrolaKodu may change text, so the
        // mode is set again from the new code; an empty text leaves the mode as it was.
        KontrolaKodu(Ciselnik::Ceniky, prehled(), 120, 130, nullptr, text, valid);
        if (valid && !text.trimmed().isEmpty())
          NastavCenik(text, LabelCenik->text(), LabelCenik->text());  // the caption stays
      }))
    valid = false;
}

void TDokladPenezni::slevaValid(QString& text, bool& valid) {
  // No percentage is none: the field shows 0.
  if (text.trimmed().isEmpty()) {
    // A blank field is accepted here without going through kontrolaSlevy.
    text = QStringLiteral("0");
    return;
  }
  double x = 0;
  QString proc;
  if (!text::Cislo::cti(text, text::NumberRule::any(), &x, &proc)) {
    ui::Messages::show(proc);
    valid = false;
    return;
  }
  // Reading the number sets no range of its own; whether the percentage is acceptable is decided
  // by kontrolaSlevy.
  if (!kontrolaSlevy(x)) valid = false;
}

// ---------------------------------------------------------------- numbering

bool TDokladPenezni::hlavickaVyplnena(bool sCenikem) const {
  // Customer and site are required in both cases, the price list just when sCenikem is set.
  // Closing passes false, so a missing price list does not stop a document from being stored.
  if (h_["HLA_ODB"].asString().trimmed().isEmpty()) return false;
  if (h_["HLA_ODP"].asString().trimmed().isEmpty()) return false;
  return !sCenikem || !h_["HLA_CEN"].asString().trimmed().isEmpty();
}

bool TDokladPenezni::radekKOprave() const {
  mem::MemTable& obs = Data->DokladObsah;
  // After a move to the last row eof is set, and the row is still current.
  return obs.active() && !obs.isEmpty() && hlavickaVyplnena(false) &&
         !obs["DOK_KAV"].asString().trimmed().isEmpty();
}

// Gives the document its number. On failure the window keeps its state and the document is still
// new. On success customer defaults stop being applied, closing ends in mrOk, and customer and
// site are locked.
bool TDokladPenezni::PridelCislo() {
  TDataPujc::PrideleneCislo pridelene;
  QString chyba;
  const bool ok = DataPujc->PridelCisloDokladu(
      h_, QString::fromLatin1(popis_.citac), pridelene, &chyba, [](db::Table& h) {
        // The date of taxable supply of the sale, unless one was typed.
        if (h["HLA_DZP"].isNull()) h["HLA_DZP"] = h["HLA_DVS"].value();
      });
  if (!ok) {
    ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Číslo dokladu nelze přidělit"), chyba));
    return false;
  }
  NovyDoklad = false;
  Ukoncit = true;
  // Sets the shared price mode again from the header's own list, so the following work does not
  // depend on what was set in Data before.
  NastavCenik(h_["HLA_CEN"].asString(), QString::fromUtf8("Cenik prodejních cen s DPH"),
              QString::fromUtf8("Cenik prodejních cen bez DPH"));
  DBEditLumeta1->setEnabled(false);
  DBEditLumeta2->setEnabled(false);
  return true;
}

bool TDokladPenezni::ZapisKroku(const std::function<bool(QString& chyba)>& zapis,
                                QString* chyba) {
  return ZapisKroku(h_, zapis, chyba);
}

// Takes the header as a parameter, so that code without a window, such as dobropis::ZapisRadku,
// stores its step in the same way as the document. zapis returns false to refuse the step.
bool TDokladPenezni::ZapisKroku(db::Table& h, const std::function<bool(QString& chyba)>& zapis,
                                QString* chyba) {
  return UlozKrokDokladu(h, zapis, chyba);
}

// ------------------------------------------------------- finish, close, print

void TDokladPenezni::Ukonceni() {
  // Fills a missing date but keeps one already there, then finishes the totals. It can run again
  // on the same header, for example when a store failed and the user closes the window once more.
  if (h_["HLA_DZP"].isNull()) h_["HLA_DZP"] = h_["HLA_DVS"].value();
  soucty::Dokonci(h_);
}

int TDokladPenezni::VysledekZavreni() const {
  // Ukoncit is set by numbering or by opening a correction. A new document with customer and site
  // filled in but no number therefore still closes with mrCancel.
  return hlavickaVyplnena(false) && Ukoncit ? ui::mrOk : ui::mrCancel;
}

bool TDokladPenezni::ulozZavreni() {
  // What is being typed is finished and stored with the rest, before the
  // window closes: a finish or a store that failed has said why, and the
  // window stays open with what was typed.
  takeFocusedInput();
  // The order matters: the totals are finished first so that the stored header contains them, and
  // if that fails nothing is stored.
  return ui::guarded([this] { Ukonceni(); }) &&
         UlozPredZavrenim(*this, h_, QString::fromUtf8(popis_.nelzeUlozit));
}

void TDokladPenezni::zavri(int vysledek) {
  // Any result other than mrOk closes the window at once, without finishing or storing the header.
  if (vysledek == ui::mrOk && !ulozZavreni()) return;
  setModalResult(vysledek);
}

void TDokladPenezni::Button4Click() { zavri(VysledekZavreni()); }

// Prints and closes. A header without customer or site is closed as cancelled with nothing
// printed, and a reason from chybaTisku keeps the window open.
void TDokladPenezni::Button3Click() {
  if (!hlavickaVyplnena(false)) {
    setModalResult(ui::mrCancel);
    return;
  }
  const QString chyba = chybaTisku();
  if (!chyba.isEmpty()) {
    ui::Messages::show(chyba);
    return;
  }
  const int vysledek = VysledekZavreni();
  // What is printed is what is stored.
  if (vysledek == ui::mrOk && !ulozZavreni()) return;
  bool hotovo = false;
  ui::guarded([&] {
    // With mrOk, ulozZavreni has already finished the totals; this covers the other results, where
    // the document is printed without being stored here.
    if (vysledek != ui::mrOk) Ukonceni();
    // hotovo stays false both when an error interrupts the block and when tiskni reports a failed
    // print, so one test covers both.
    hotovo = tiskni();
  });
  // A finish, a store or a print that went wrong has said why; the document
  // stays open.
  if (!hotovo) return;
  setModalResult(vysledek);
}

void TDokladPenezni::Poznamky() {
  // Notes are kept under the document number, which a new document does not have yet.
  if (NovyDoklad) return;
  ui::guarded([&] { GetPoznamky(*Data, h_["HLA_DO1"].asString()); });
}

// ---------------------------------------------------------------- correction

QString TDokladPenezni::chybaTisku() const {
  // A document type that gives no bezCislaTisk text may be printed without a number.
  if (popis_.bezCislaTisk && (NovyDoklad || h_["HLA_DO1"].asString().trimmed().isEmpty()))
    return QString::fromUtf8(popis_.bezCislaTisk);
  return QString();
}

bool TDokladPenezni::tiskni() {
  // With nothing to print with, the step counts as done, so Button3Click goes on to close the
  // window.
  if (!DataSestavy || !popis_.tisk) return true;
  // Every result except Selhal counts as done and lets the window close.
  return (DataSestavy->*popis_.tisk)(this, nullptr) != VysledekTisku::Selhal;
}

// Locks customer, site, price list and percentage; the dates, HLA_DO2 and the payment and
// transport terms stay open for correction.
void TDokladPenezni::zamkniPriOprave() {
  for (QWidget* w : {static_cast<QWidget*>(DBEditLumeta1), static_cast<QWidget*>(DBEditLumeta2),
                     static_cast<QWidget*>(DBEditLumeta4), static_cast<QWidget*>(DBEditLumeta5)})
    w->setEnabled(false);
}

// Call it after sestav and with the header in edit state, because it focuses the grid and writes
// to h_. NovyDoklad is cleared before the checks; otherwise OdberateleValid would replace the
// stored site, due date and terms with the customer's defaults.
void TDokladPenezni::PripravOpravu() {
  NovyDoklad = false;
  Ukoncit = true;
  zamkniPriOprave();
  DBGrid1->setFocus();
  const QString ext = h_["HLA_ODB"].asString();
  const QString pos = h_["HLA_ODP"].asString();
  // The customer goes first: the site is looked up under HLA_ODB, and its name and address must
  // end up over the customer's.
  h_["HLA_ODB"] = OdberateleValid(ext);
  h_["HLA_ODP"] = OdbPobValid(pos);
}
