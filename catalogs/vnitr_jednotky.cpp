/*
 * Lists, edits and stores the firm's internal units, and lets the main window pick a local store.
 * Both lists work on the one shared table Data->ffProdejny, so its current row is what they show,
 * edit or return. F2 and F4 build an editor that holds plain texts; its store button calls back
 * through Ulozit into uloz, which checks the input before it touches the table. Ulozit therefore
 * has to be set before the editor runs modally. VyberSkladu opens, filters and closes the table
 * itself around its own list.
 */
#include "catalogs/vnitr_jednotky.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "catalogs/sleva.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/cislo.h"
#include "platform/text/format.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

namespace {

QString neplatnaData() { return QStringLiteral("Neplatná data vstupu"); }

TEditLumeta* pole(const char* name, int delka) {
  auto* e = new TEditLumeta;
  e->setObjectName(QString::fromLatin1(name));
  e->setEditType(TEditType::ttString);
  if (delka > 0) e->setMaxLength(delka);
  return e;
}

bool kodPouzit(const QString& kod) {
  // Searching through a table object of its own leaves the current row of Data->ffProdejny where
  // the list has it.
  db::Table t(Data->database(), QStringLiteral("ORG"));
  if (!hlaseni::Otevri(t, QStringLiteral("KOD"))) return false;
  // A found key counts only when the stored text is the same to the character, so a looser match
  // by the index does not report a code as used.
  return t.findKey({kod}) && t["ORG_KOD"].asString() == kod;
}

// The discount as typed, with a decimal comma or a full stop.
bool cislo(const QString& text, double* hodnota) {
  return text::Cislo::cti(text, text::NumberRule::any(), hodnota);
}

}  // namespace

bool PlatnyKodJednotky(const QString& kod) {
  if (kod.size() != 4) return false;
  // isLetterOrNumber() alone would also pass accented letters, so anything above 127 is refused
  // first: "A01Č" has four characters but Č is 268, while "12ab" passes. Lower case is allowed.
  for (QChar c : kod)
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
  return true;
}

// ------------------------------------------------------------------ editor

TPobockaFormEdit::TPobockaFormEdit(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PobockaFormEdit"));
  setWindowTitle(QStringLiteral("Editace položky "));
  EditKod = pole("EditKod", 4);
  EditNazev = pole("EditNazev", 30);
  EditUlice = pole("EditUlice", 30);
  EditMesto = pole("EditMesto", 30);
  EditPsc = pole("EditPsc", 6);
  EditCenik = pole("EditCenik", 1);
  EditSleva = pole("EditSleva", 6);
  EditIp = pole("EditIp", 0);
  EditEmail = pole("EditEmail", 0);
  CheckLokalni = new QCheckBox(QStringLiteral("Lokální sklad ( Povolení přecházet do tohoto skladu )"));
  CheckLokalni->setObjectName(QStringLiteral("CheckLokalni"));
  EditAlias = pole("EditAlias", 0);
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  auto* g = new QGridLayout(this);
  const int r = PridejRadky(g, {{QStringLiteral("Interní kód jednotky ( 4 místný )"), EditKod},
                                {QStringLiteral("Název jednotky"), EditNazev},
                                {QStringLiteral("Ulice"), EditUlice},
                                {QStringLiteral("Město"), EditMesto},
                                {QStringLiteral("PSČ"), EditPsc},
                                {QStringLiteral("Ceník pro výdej na konsigneční sklad"), EditCenik},
                                {QStringLiteral("Sleva v % od ceníku "), EditSleva},
                                {QStringLiteral("IP adresa"), EditIp},
                                {QStringLiteral("Email Adresa"), EditEmail},
                                {QString(), CheckLokalni},
                                {QStringLiteral("Alias jména skladu"), EditAlias}});
  g->addLayout(RadaTlacitek({ButtonStorno, ButtonZapis}), r, 0, 1, 2);
  BezVychozihoTlacitka(this);
  PoradiFokusu({EditKod, EditNazev, EditUlice, EditMesto, EditPsc, EditCenik, EditSleva, EditIp,
                EditEmail, CheckLokalni, EditAlias, ButtonStorno, ButtonZapis});

  // Left with Tab or Enter; a click elsewhere is checked when storing.
  connect(EditKod, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers) {
    // Moving on to Storno must not raise the check, or its message and the focus put back would
    // keep the user from cancelling a half-typed code.
    if (MaFokus(ButtonStorno)) return;
    KontrolaKodu();
  });
  ZapisStorno(this, ButtonZapis, ButtonStorno, [this] {
    if (!OpustPole(ButtonZapis)) return false;
    return Ulozit ? Ulozit() : true;
  });
}

void TPobockaFormEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window; the focus then stays where the user had it. The code is disabled for an existing unit
  // and cannot take the focus, so the name gets it.
  if (!e->spontaneous()) {
    if (EditKod->isEnabled()) EditKod->setFocus();
    else EditNazev->setFocus();
  }
}

bool TPobockaFormEdit::KontrolaKodu() {
  // The tests run from cheap to costly: the table is searched only for a well-formed code. Blanks
  // at the ends do not count, so " 12 " is two characters long and gets the length message.
  const QString kod = EditKod->text().trimmed();
  QString chyba;
  if (kod.size() != 4) chyba = QStringLiteral("Číslo pobočky musí být 4 místné !");
  else if (!PlatnyKodJednotky(kod))
    chyba = QStringLiteral("Číslo pobočky smí obsahovat jen písmena a číslice !");
  else if (kodPouzit(kod)) chyba = QStringLiteral("Toto číslo je již použito !");
  if (chyba.isEmpty()) return true;
  ui::Messages::show(chyba);
  EditKod->setFocus();
  return false;
}

// ------------------------------------------------------------------- list

TPrehledJednotek::TPrehledJednotek(QWidget* parent)
    : TSeznamPartneru(Data->ffProdejny, parent) {
  setObjectName(QStringLiteral("PrehledJednotek"));
  setWindowTitle(QStringLiteral("Přehled vnitřních jednotek"));
  ButtonNovy = tlacitko(QStringLiteral("F2 Nový"), Qt::Key_F2, [this] { NovaJednotka(); });
  ButtonOprava = tlacitko(QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { OpravaJednotky(); });
  sestav({ButtonNovy, ButtonOprava}, nullptr, 640, 320);
}

void TPrehledJednotek::nacti(TPobockaFormEdit& ed, db::Table& org) {
  ed.EditKod->setText(org["ORG_KOD"].asString());
  ed.EditNazev->setText(org["ORG_NAC"].asString());
  ed.EditUlice->setText(org["ORG_ULI"].asString());
  ed.EditMesto->setText(org["ORG_MES"].asString());
  ed.EditPsc->setText(org["ORG_PSC"].asString());
  ed.EditCenik->setText(org["ORG_CEN"].asString());
  // uloz reads this text back through cislo(), so the two must agree on the number format.
  ed.EditSleva->setText(text::Format::floatToStr(org["ORG_SLE"].asFloat()));
  ed.EditIp->setText(org["ORG_DNS"].asString());
  ed.EditEmail->setText(org["ORG_EML"].asString());
  ed.CheckLokalni->setChecked(org["ORG_LOK"].asBoolean());
  ed.EditAlias->setText(org["ORG_ALI"].asString());
}

bool TPrehledJednotek::uloz(TPobockaFormEdit& ed, bool nova) {
  db::Table& org = Data->ffProdejny;
  // Only a new unit has its code checked; for an existing one the lookup would find the unit
  // itself and refuse it.
  if (nova && !ed.KontrolaKodu()) return false;
  double sleva = 0;
  // Both discount checks come before append() and edit(), so a refused value leaves the table as
  // it was.
  if (!cislo(ed.EditSleva->text(), &sleva)) {
    ui::Messages::show(neplatnaData());
    ed.EditSleva->setFocus();
    return false;
  }
  if (!sleva::PlatneProcento(sleva)) {
    ui::Messages::warning(sleva::ChybaProcenta());
    ed.EditSleva->setFocus();
    return false;
  }
  bool ulozeno = false;
  QString duvod;
  try {
    if (nova) {
      org.append();
      org["ORG_KOD"] = ed.EditKod->text().trimmed();
    } else {
      org.edit();
    }
    org["ORG_NAC"] = ed.EditNazev->text();
    org["ORG_ULI"] = ed.EditUlice->text();
    org["ORG_MES"] = ed.EditMesto->text();
    org["ORG_PSC"] = ed.EditPsc->text();
    org["ORG_CEN"] = ed.EditCenik->text().toUpper();
    org["ORG_SLE"] = sleva;
    org["ORG_EML"] = ed.EditEmail->text();
    org["ORG_DNS"] = ed.EditIp->text();
    org["ORG_LOK"] = ed.CheckLokalni->isChecked();
    org["ORG_ALI"] = ed.EditAlias->text();
    // A failed write can come back as false or as a db::Error; both end in ulozeno and duvod, so
    // one path below handles them.
    ulozeno = org.post();
    if (!ulozeno) duvod = org.lastError();
  } catch (const db::Error& e) {
    ulozeno = false;
    duvod = e.message();
  }
  // The editor shows the unit as the other station stored it.
  if (!ulozeno && ui::answerChangedElsewhere(org, [&] { nacti(ed, org); })) return false;
  if (!ulozeno) {
    // append() or edit() may itself have thrown, so cancel() is called only when a record is
    // really open; the table must not stay in edit state behind the message.
    if (org.state() == db::Dataset::State::Edit || org.state() == db::Dataset::State::Insert)
      org.cancel();
    ui::Messages::show(ChybaZapisu(neplatnaData(), duvod));
  }
  return ulozeno;
}

void TPrehledJednotek::NovaJednotka() {
  if (Data->ffProdejny.active())
    ui::guarded(
        [&] {
          TPobockaFormEdit ed(this);
          ed.EditCenik->setText(QStringLiteral("A"));
          ed.EditSleva->setText(QStringLiteral("0"));
          ed.Ulozit = [this, &ed] { return uloz(ed, true); };
          ed.placeAt(this, 30, 20);
          ui::Modal::run(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledJednotek::OpravaJednotky() {
  db::Table& org = Data->ffProdejny;
  if (naRadku())
    ui::guarded(
        [&] {
          TPobockaFormEdit ed(this);
          // Has to come before the window is shown, since showEvent picks the first field by it.
          // uloz with nova false neither checks nor writes the code.
          ed.EditKod->setEnabled(false);
          nacti(ed, org);
          ed.Ulozit = [this, &ed] { return uloz(ed, false); };
          ed.placeAt(this, 30, 20);
          ui::Modal::run(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// ----------------------------------------------------------- store choice

TPrehledVyberSkladu::TPrehledVyberSkladu(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledVyberSkladu"));
  setWindowTitle(QStringLiteral("Přehled  lokálních skladů"));
  db::Table& org = Data->ffProdejny;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  if (org.active()) Grid->setDataset(org, {{QStringLiteral("ORG_KOD"), 50},
                                           {QStringLiteral("ORG_NAC"), 220}});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(320, 260);
  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (Data->ffProdejny.active() && !Data->ffProdejny.isEmpty()) setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledVyberSkladu::~TPrehledVyberSkladu() {
  // The grid goes before the base class destroys its children; Qt takes a deleted child out of its
  // parent, so it is not deleted twice.
  delete Grid;
  Grid = nullptr;
}

bool VyberSkladu(QWidget* hlavniOkno, QString* kod, QString* nazev) {
  bool vybran = false;
  db::Table& org = Data->ffProdejny;
  ui::guarded(
      [&] {
        // This return leaves only the lambda; the closing and clearing after guarded() still run.
        if (!hlaseni::Otevri(org, QStringLiteral("KOD"))) return;
        org.setFilter([](db::Dataset& ds) { return ds["ORG_LOK"].asBoolean(); });
        org.first();
        {
          // The inner block destroys the list, and with it the grid bound to org, before the table
          // is closed below.
          TPrehledVyberSkladu list(hlavniOkno);
          list.placeAt(hlavniOkno, 60, 40);
          // The row is read while the table is still open and filtered; kod and nazev stay
          // untouched when nothing is chosen.
          if (ui::Modal::run(list) == ui::mrOk && !org.eof()) {
            *kod = org["ORG_KOD"].asString();
            *nazev = org["ORG_NAC"].asString();
            vybran = true;
          }
        }
      },
      ui::ErrorText::List);
  if (org.active()) org.close();
  org.clearFilter();
  return vybran;
}
