/*
 * Lists, searches, edits and deletes suppliers, all on the one table Data->ffDodavatele. A list
 * starts an edit by putting the table into insert or edit and then running TZakazniciEdit over
 * that pending row; the editor's Zapis posts it, and an exception on the way cancels it. New codes
 * are drawn from a counter in a transaction of their own, before the row is stored. Of the two
 * lists built on TDodSeznam, one adds deleting with a check of references, the other picks a
 * supplier and remembers it.
 */
#include "catalogs/dod_prehled.h"

#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_hle.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_vazby.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/fill.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

namespace {

constexpr int kVstHeight = 8;  // VstHeight of the remembered window heights


TDBEditLumeta* pole(const char* field, const char* name) {
  return PoleDat(Data->ffDodavatele, field, name);
}

}  // namespace

// Gives the pending row its code and branch. The table must already be in Insert or Edit. Failures
// are not thrown: the result is false and the text goes to chyba, which may be null.
bool DodavatelNovyKod(TData& d, QString* chyba) {
  db::Table& dod = d.ffDodavatele;
  db::Database& db = d.database();
  try {
    if (dod.state() != db::Dataset::State::Insert && dod.state() != db::Dataset::State::Edit)
      throw db::Error(QStringLiteral("dodavatel není v úpravě"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    const qint64 cislo = DalsiCisloPartnera(db, QStringLiteral("DOD"), 6);
    // The number is committed before the row is posted, so an insert that is later cancelled
    // leaves a gap in the codes. The fields are filled only after the commit, so a number that was
    // not secured never reaches the row.
    if (!tx.commit()) throw db::Error(db.lastError());
    dod["DOD_KOD"] = text::fillLeft(cislo, 6);
    dod["DOD_JED"] = d.KodVlastniPobocky;
    return true;
  } catch (const std::exception& e) {
    if (chyba) {
      // db::Error carries its text as a QString; other exceptions offer only what(), which is read
      // in the local 8-bit encoding.
      auto* de = dynamic_cast<const db::Error*>(&e);
      *chyba = de ? de->message() : QString::fromLocal8Bit(e.what());
    }
    return false;
  }
}

// ------------------------------------------------------------------ editor

TZakazniciEdit::TZakazniciEdit(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("ZakazniciEdit"));
  setWindowTitle(QStringLiteral("ZakazniciEdit"));
  EditIco = pole("DOD_ICO", "EditIco");
  EditDic = pole("DOD_DIC", "EditDic");
  EditNazev1 = pole("DOD_FIR", "EditNazev1");
  EditNazev2 = pole("DOD_NAC", "EditNazev2");
  EditUlice = pole("DOD_ULI", "EditUlice");
  EditMesto = pole("DOD_MES", "EditMesto");
  EditPsc = pole("DOD_PSC", "EditPsc");
  EditStat = pole("DOD_STA", "EditStat");
  EditTyp = pole("DOD_SKU", "EditTyp");
  ZobrazTlacitko({EditTyp});  // no list of supplier types exists
  EditTelefon = pole("DOD_TEL", "EditTelefon");
  EditFax = pole("DOD_FAX", "EditFax");
  EditEmail = pole("DOD_EML", "EditEmail");
  EditKontakt = pole("DOD_JME", "EditKontakt");
  EditMobil = pole("DOD_MOB", "EditMobil");
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  StrankaZakladni = StrankaPoli({{QStringLiteral("IČO dodavatele"), EditIco},
                             {QStringLiteral("DIČ dodavatele"), EditDic},
                             {QStringLiteral("Název 1ř."), EditNazev1},
                             {QStringLiteral("Název 2ř."), EditNazev2},
                             {QStringLiteral("Ulice"), EditUlice},
                             {QStringLiteral("Město"), EditMesto},
                             {QStringLiteral("PSČ - Stát"), Dvojice(EditPsc, EditStat)}});
  StrankaKontakt = StrankaPoli({{QStringLiteral("Typ dodavatele"), EditTyp},
                            {QStringLiteral("Telefon"), EditTelefon},
                            {QStringLiteral("Fax"), EditFax},
                            {QStringLiteral("E Mail"), EditEmail},
                            {QStringLiteral("Kontaktní osoba"), EditKontakt},
                            {QStringLiteral("Mobilní telefon"), EditMobil}});
  Stranky = new QTabWidget;
  Stranky->setObjectName(QStringLiteral("Stranky"));
  Stranky->addTab(StrankaZakladni, QStringLiteral("&Základní údaje"));
  Stranky->addTab(StrankaKontakt, QStringLiteral("&Kontaktní údaje"));

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  lay->addLayout(RadaTlacitek({ButtonStorno, ButtonZapis}));
  BezVychozihoTlacitka(this);
  // Runs through both pages in the order of their rows and ends with the buttons; a new field has
  // to be added here as well as to its page.
  PoradiFokusu({EditIco, EditDic, EditNazev1, EditNazev2, EditUlice, EditMesto, EditPsc, EditStat,
                EditTyp, EditTelefon, EditFax, EditEmail, EditKontakt, EditMobil, ButtonStorno,
                ButtonZapis});
  // EditStat is the last field of the first page and EditTyp the first of the second, which is
  // hidden at that moment. Both must be changed here if the pages are rearranged.
  DalsiStranka(EditStat, Stranky, StrankaKontakt, EditTyp, ButtonZapis);
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] { return Zapis(); });
}

void TZakazniciEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Only a real opening returns to the first page; a window restored by the system keeps its page
  // and focus.
  if (!e->spontaneous()) {
    Stranky->setCurrentWidget(StrankaZakladni);
    EditIco->setFocus();
  }
}

// True only when the row has been posted.
bool TZakazniciEdit::Zapis() {
  db::Table& dod = Data->ffDodavatele;
  // The field being edited must be left successfully first, so a refused value stops the write
  // before the table is touched.
  if (!Upravuje(dod) || !OpustPole(ButtonZapis)) return false;
  // Stays false on every way out except a successful post, also when an exception ends the block
  // in guarded.
  bool ulozeno = false;
  ui::guarded(
      [&] {
        // A supplier without a code could never be found again by it.
        if (dod["DOD_KOD"].asString().trimmed().isEmpty() && !DodavatelNovyKod(*Data)) {
          // The editor stays open with the row still pending, so Zapiš can be tried again and will
          // ask for a code again.
          ui::Messages::warning(
              QStringLiteral("Dodavateli nelze přidělit kód, dodavatel nebyl uložen !"));
          return;
        }
        if (!dod.post()) {
          // The command ends: the unfinished row goes, the list shows the
          // supplier as stored.
          setModalResult(ui::mrCancel);
          KonecUpravyPartnera(dod);
          return;
        }
        ulozeno = true;
      },
      ui::ErrorText::List);
  return ulozeno;
}

// ------------------------------------------------------------ common list

TDodSeznam::TDodSeznam(QWidget* parent) : TSeznamPartneru(Data->ffDodavatele, parent) {
  // The buttons are only created here. The derived constructors place them by calling sestav,
  // because each has its own further buttons and bottom widget.
  ButtonHledej = tlacitko(QStringLiteral("F5 Hledej"), Qt::Key_F5, [this] { HledejDodavatele(); });
  ButtonNovy = tlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [this] { NovyDodavatel(); });
  ButtonOprava = tlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { OpravaDodavatele(); });
}

void TDodSeznam::sestav(const QList<QPushButton*>& dalsi, QWidget* spodek) {
  TSeznamPartneru::sestav(QList<QPushButton*>{ButtonHledej, ButtonNovy, ButtonOprava} + dalsi,
                          spodek, 720, 361);
}

// Runs priprav and the editor under one try: starting the edit can fail just as the editor can,
// and both handlers must leave the table out of insert or edit.
void TDodSeznam::editor(const std::function<void(db::Table&)>& priprav) {
  db::Table& dod = Data->ffDodavatele;
  try {
    priprav(dod);
    TZakazniciEdit ed(this);
    int dx = 0, dy = 0;
    // When umisteniEditoru returns false, the editor is not placed here and dx and dy are not
    // used.
    if (umisteniEditoru(&dx, &dy)) ed.placeAt(this, dx, dy);
    spustEditor(ed);
  } catch (const db::Error& e) {
    // The exception may have come before the table entered insert or edit, and then there is
    // nothing to cancel.
    if (Upravuje(dod)) dod.cancel();
    ui::Messages::warning(UzamcenoJinouStanici(e.message()));
  } catch (const std::exception& e) {
    if (Upravuje(dod)) dod.cancel();
    ui::Messages::warning(UzamcenoJinouStanici(QString::fromLocal8Bit(e.what())));
  }
}

void TDodSeznam::NovyDodavatel() {
  db::Table& dod = Data->ffDodavatele;
  if (dod.active())
    editor([](db::Table& t) {
      // Must precede the code, since DodavatelNovyKod refuses a table that is in neither Insert
      // nor Edit. If it fails, Zapis tries once more before posting.
      t.insert();
      DodavatelNovyKod(*Data);  // a failure leaves the row without a code
    });
  Grid->setFocus();
}

void TDodSeznam::OpravaDodavatele() {
  if (naRadku()) editor([](db::Table& t) { t.edit(); });
  Grid->setFocus();
}

void TDodSeznam::HledejDodavatele() {
  // With the table closed no search opens, but the focus still returns to the grid.
  if (Data->ffDodavatele.active()) {
    TDodHle hle(this);
    ui::Modal::run(hle);
  }
  Grid->setFocus();
}

// ---------------------------------------------------------- main-menu list

TPrehledDodav::TPrehledDodav(QWidget* parent) : TDodSeznam(parent) {
  setObjectName(QStringLiteral("PrehledDodav"));
  setWindowTitle(QStringLiteral("Přehled dodavatelů"));
  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Caps | ui::StatusBar::Num |
                                             ui::StatusBar::Clock);
  // Sends the grid's own delete through SmazDodavatele, so that a row cannot go before its
  // references are checked.
  Grid->setDeleteHandler([this] { SmazDodavatele(); });
  sestav({}, StatusBar);
}

// Places the editor 50 to the right of the list's position and 20 above it; true makes editor()
// use these values.
bool TPrehledDodav::umisteniEditoru(int* dx, int* dy) const {
  *dx = 50;
  *dy = -20;
  return true;
}

void TPrehledDodav::SmazDodavatele() {
  db::Table& dod = Data->ffDodavatele;
  if (!naRadku()) return;
  ui::guarded(
      [&] {
        const QString kod = dod["DOD_KOD"].asString();
        // An empty text means no references. Otherwise it is put into the warning as the reason,
        // and the row stays.
        const QString odkazy = OdkazyNaDodavatele(*Data, kod);
        if (!odkazy.isEmpty()) {
          ui::Messages::warning(
              QStringLiteral("Dodavatele %1 nelze smazat, vedou se na něj %2.").arg(kod, odkazy));
          return;
        }
        Grid->deleteCurrent();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ picker

TPrehledZakazniku::TPrehledZakazniku(QWidget* parent) : TDodSeznam(parent) {
  setObjectName(QStringLiteral("PrehledZakazniku"));
  setWindowTitle(QStringLiteral("Přehled dodavatelů"));
  ButtonTisk = KlavesoveTlacitko(QStringLiteral("F8 Tisk"));
  ButtonExport = KlavesoveTlacitko(QStringLiteral("F9 Export"));
  sestav({ButtonTisk, ButtonExport}, nullptr);
  // Has to follow sestav, which sets 720 x 361 and would override the remembered height. Only the
  // height is restored; the width stays as built.
  const int vyska = GetIniWinHigh(Data->CestaProgramu, kVstHeight);
  if (vyska > 0) resize(width(), vyska);
  // Takes the address of Vyber, not its value, so an opener can set the flag after the window is
  // created.
  vybiraPri(&Vyber);
}

// The height is saved when the window is destroyed, however it was closed, so Data must still
// exist then.
TPrehledZakazniku::~TPrehledZakazniku() {
  SeTIniWinHigh(Data->CestaProgramu, kVstHeight, height());
}

void TPrehledZakazniku::done(int result) {
  db::Table& dod = Data->ffDodavatele;
  // SetLastDod gets no argument, so it is called while the table stands on the chosen row and
  // before the base class closes the window. A cancel, a closed table or a position past the last
  // row leaves the remembered supplier alone.
  if (result == ui::mrOk && dod.active() && !dod.eof()) Data->SetLastDod();
  TDodSeznam::done(result);
}
