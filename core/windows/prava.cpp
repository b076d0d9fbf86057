/*
 * Shows the rights of one user or group in a grid and changes them in the rights table. NactiPrava
 * fills the memory table Prava from the catalogue, taking each state from the user's own row or,
 * without one, from the group. ZmenaPrava and OdvoditPravo write to the rights table first and
 * then correct the shown row. Leaving the window marks Prava as out of date, and the next
 * activation or showing rebuilds it. The lookups share one table and its cursor, so a row must be
 * found again after any other lookup.
 */
#include "core/windows/prava.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"

namespace {
const QString kAno = QStringLiteral("Ano");
const QString kNe = QStringLiteral("Ne");
const QString kSkupina = QStringLiteral("Skupina");
const QString kUzivatel = QStringLiteral("Uživatel");

// Puts URS0000 (open, index URT) on the row of the pair; false when none.
// A table that cannot be read throws db::Error: no row read is no refusal.
bool najdiRadek(const QString& pravo, const QString& kod) {
  db::Table& urs = Data->ffUziPrava;
  hlaseni::Otevrena(urs, QStringLiteral("URT"));
  return urs.findKey({pravo, kod});
}
}  // namespace

// A missing row means the right is refused. The field is read only after a successful search,
// since otherwise the cursor is not on the pair's row. The call moves the cursor of the shared
// rights table.
bool TPrehledPravUzi::UsrRights(const QString& pravo, const QString& kod) {
  return najdiRadek(pravo, kod) && Data->ffUziPrava["URS_URS"].asInteger() > 0;
}

TPrehledPravUzi::TPrehledPravUzi(const QString& kod, const QString& skupina, bool rezimSkupiny,
                                 QWidget* parent)
    : ui::Form(parent),
      Prava(QStringLiteral("Prava")),
      kod_(kod),
      skupina_(rezimSkupiny ? kod : skupina),
      rezimSkupiny_(rezimSkupiny) {
  setObjectName(QStringLiteral("PrehledPravUzi"));
  setWindowTitle(rezimSkupiny ? QStringLiteral("Přehled práv skupiny uživatelů")
                              : QStringLiteral("Přehled práv uživatele"));
  Prava.addField(QStringLiteral("KodUlohy"), db::FieldType::Text, 3);
  Prava.addField(QStringLiteral("NazevUlohy"), db::FieldType::Text, 40);
  Prava.addField(QStringLiteral("Zdroj"), db::FieldType::Text, 10);
  Prava.addField(QStringLiteral("Stav"), db::FieldType::Text, 3);
  Prava.open();

  Grid = new ui::Grid;
  Grid->setDataset(Prava, {{QStringLiteral("NazevUlohy"), 280, QStringLiteral("Název funkce programu")},
                           {QStringLiteral("Zdroj"), 80, QStringLiteral("Typ práva")},
                           {QStringLiteral("Stav"), 50, QStringLiteral("Hodn.")}});
  ButtonZmena = new QPushButton(QStringLiteral("F4 Změna"));
  // A click on the button leaves the keyboard focus in the grid, so the arrow keys go on working
  // there.
  ButtonZmena->setFocusPolicy(Qt::NoFocus);
  // Read once, when the window is built. The F4 and Delete keys are registered regardless of it,
  // so ZmenaPrava and OdvoditPravo test the flag themselves.
  pravoZmeny_ = Data && Data->MaPravo(QStringLiteral("003"));
  ButtonZmena->setEnabled(pravoZmeny_);
  connect(ButtonZmena, &QPushButton::clicked, this, [this] { ZmenaPrava(); });

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonZmena);
  buttons->addStretch();
  lay->addLayout(buttons);
  resize(460, 420);

  addKey(Qt::Key_F4, [this] { ZmenaPrava(); });
  addKey(Qt::Key_Delete, [this] { OdvoditPravo(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

TPrehledPravUzi::~TPrehledPravUzi() {
  delete Grid;  // before the memory table it shows
  Grid = nullptr;
}

// Both this method and showEvent load the data when the flag is set; whichever comes first clears
// it, so opening the window does not read twice. A message box also deactivates the window, so the
// list may be rebuilt while one of the commands below is still running.
bool TPrehledPravUzi::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && zastarale_) {
    ui::guarded([this] { NactiPrava(); }, ui::ErrorText::List);
  } else if (e->type() == QEvent::WindowDeactivate) {
    // Other windows may change rights meanwhile: read them again on return.
    zastarale_ = true;
  }
  return ui::Form::event(e);
}

void TPrehledPravUzi::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && zastarale_) ui::guarded([this] { NactiPrava(); }, ui::ErrorText::List);
  ui::Form::showEvent(e);
  Grid->setFocus();
}

void TPrehledPravUzi::NactiPrava() {
  zastarale_ = false;
  // The current right is remembered by its code, because the rebuild replaces every row and may
  // change their number.
  QString current;
  if (!Prava.isEmpty()) current = Prava["KodUlohy"].asString();
  Prava.emptyTable();
  Prava.open();
  db::Table& urt = Data->ffUziPopPrav;
  {
    // Puts the catalogue table back as it was when the block ends, also on the early return, which
    // leaves Prava empty.
    db::TableState keep(urt);
    if (!hlaseni::Otevri(urt, QString())) return;
    urt.setIndex(QString());  // table order
    for (urt.first(); !urt.eof(); urt.next()) {
      const QString pravo = urt["URT_KOD"].asString();
      Prava.append();
      Prava["KodUlohy"] = pravo;
      Prava["NazevUlohy"] = urt["URT_NAC"].asString();
      // The group's answer is entered first and an own row then overrides it. A group with 1 and a
      // user row with 0 show "Uživatel" and "Ne"; with no row for either, the result is "Skupina"
      // and "Ne".
      Prava["Stav"] = UsrRights(pravo, skupina_) ? kAno : kNe;
      Prava["Zdroj"] = kSkupina;
      // UsrRights has just moved the cursor to the group's row, so the user's row is searched for
      // separately; when found, the value below is read from it.
      if (!rezimSkupiny_ && najdiRadek(pravo, kod_)) {
        Prava["Zdroj"] = kUzivatel;
        Prava["Stav"] = Data->ffUziPrava["URS_URS"].asInteger() >= 1 ? kAno : kNe;
      }
      Prava.post();
    }
  }
  Prava.first();
  if (!current.isEmpty()) Prava.locate(QStringLiteral("KodUlohy"), current);
}

QString JenSpravceMeniUzivatele() {
  return QStringLiteral("Uživatele a práva může měnit jen správce databáze: vlastník databáze na serveru "
                        "nebo role, které vlastník přidělil práva správce (dravix-init --grant-admin).");
}

bool SmiMenitUzivatele(const QString& key) {
  bool smi = false;
  // Two kinds of refusal: a false result means the question could not be answered and shows the
  // database error, while smi left at false is a clear no and shows the explanation. Both make the
  // caller stop.
  if (!Data->database().mayChange(key, smi)) {
    ui::Messages::error(Data->database().lastError());
    return false;
  }
  if (!smi) ui::Messages::warning(JenSpravceMeniUzivatele());
  return smi;
}

void TPrehledPravUzi::ZmenaPrava() {
  // The key works even when the button is disabled, so the right is checked here too.
  if (!pravoZmeny_ || Prava.isEmpty()) return;
  if (!SmiMenitUzivatele(QStringLiteral("URS"))) {
    Grid->setFocus();
    return;
  }
  ui::guarded(
      [this] {
        const QString pravo = Prava["KodUlohy"].asString();
        const bool zobrazeno = Prava["Stav"].asString() != kNe;
        // The new value is the opposite of what the window shows, not of what is stored. That is
        // why the stored row is compared with the display before anything is written.
        const int novy = zobrazeno ? 0 : 1;
        db::Table& urs = Data->ffUziPrava;
        const bool radek = najdiRadek(pravo, kod_);
        // The row shows the right as it was read; another station may have
        // changed it since: the change is not made over it, the row shows
        // the right as stored.
        const bool vlastni = rezimSkupiny_ || Prava["Zdroj"].asString() == kUzivatel;
        const bool ted = radek && urs["URS_URS"].asInteger() >= 1;
        // In group mode a missing row equals a refusal, so only the value is compared. In user
        // mode the existence of the row matters too: if the window shows "Skupina" and "Ano" but
        // an own row with 0 has appeared meanwhile, the display turns to "Uživatel" and "Ne" and
        // nothing is written.
        if (rezimSkupiny_ ? ted != zobrazeno : (radek != vlastni || (radek && ted != zobrazeno))) {
          Prava.edit();
          if (radek || rezimSkupiny_) Prava["Stav"] = ted ? kAno : kNe;
          if (!rezimSkupiny_) Prava["Zdroj"] = radek ? kUzivatel : kSkupina;
          // The user's own row has disappeared, so the group decides again. UsrRights moves the
          // cursor of the rights table, which does no harm here because the method then ends
          // without writing.
          if (!radek && !rezimSkupiny_) Prava["Stav"] = UsrRights(pravo, skupina_) ? kAno : kNe;
          Prava.post();
          ui::Messages::warning(ui::changedElsewhereText());
          return;
        }
        // najdiRadek has left the cursor on the row to edit. Changing an inherited right appends a
        // row for the user instead: if the group has "Ano", the user gets a row with 0 and the
        // group's row stays untouched.
        if (radek) {
          urs.edit();
        } else {
          if (!urs.active()) {
            ui::Messages::error(urs.lastError());
            return;
          }
          urs.append();
          urs["URS_URT"] = pravo;
          urs["URS_KOD"] = kod_;
        }
        urs["URS_URS"] = novy;
        if (!urs.post()) {
          // Another station changed the right meanwhile: the row shows the
          // right as stored.
          if (ui::answerChangedElsewhere(urs, [&] {
                // The change came between the comparison above and the post. The row shown now
                // exists for this code, so in user mode its source is the user.
                Prava.edit();
                Prava["Stav"] = urs["URS_URS"].asInteger() > 0 ? kAno : kNe;
                if (!rezimSkupiny_) Prava["Zdroj"] = kUzivatel;
                Prava.post();
              }))
            return;
          // The error text is taken before cancel() works on the same table.
          const QString err = urs.lastError();
          urs.cancel();
          ui::Messages::error(err);
          return;
        }
        // Reached only after a successful post, so the grid does not show a change that was not
        // stored.
        Prava.edit();
        Prava["Stav"] = novy ? kAno : kNe;
        if (!rezimSkupiny_) Prava["Zdroj"] = kUzivatel;
        Prava.post();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledPravUzi::OdvoditPravo() {
  if (rezimSkupiny_ || !pravoZmeny_ || Prava.isEmpty()) return;
  if (!SmiMenitUzivatele(QStringLiteral("URS"))) return;
  // Kept before the question is asked, because a rebuild of Prava during it may make another row
  // current; the code leads back to the right the user was asked about.
  const QString pravo = Prava["KodUlohy"].asString();
  if (ui::Messages::askAt(frameGeometry().topLeft() + QPoint(10, 50),
                          QStringLiteral("Odvodit právo od uživ. skupiny ?"),
                          ui::Messages::Yes | ui::Messages::No | ui::Messages::Cancel) !=
      ui::Messages::Yes)
    return;
  ui::guarded(
      [&] {
        // The question may have sent the window through a new activation.
        if (Prava.isEmpty() || (Prava["KodUlohy"].asString() != pravo &&
                                !Prava.locate(QStringLiteral("KodUlohy"), pravo)))
          return;
        db::Table& urs = Data->ffUziPrava;
        // Without an own row the right already comes from the group and there is nothing to
        // delete. When found, the row stays current for remove(), so no other lookup may come in
        // between.
        if (!najdiRadek(pravo, kod_)) {
          ui::Messages::show(QStringLiteral("Nelze měnit odvozená práva"));
          return;
        }
        if (!urs.remove()) {
          ui::Messages::error(urs.lastError());
          return;
        }
        Prava.edit();
        Prava["Zdroj"] = kSkupina;
        // With the own row gone, the group's value applies: if the user had 1 and the group has no
        // row, the display changes from "Uživatel" and "Ano" to "Skupina" and "Ne".
        Prava["Stav"] = UsrRights(pravo, skupina_) ? kAno : kNe;
        Prava.post();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}
