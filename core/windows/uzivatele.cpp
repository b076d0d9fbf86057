/*
 * Lists the groups and users and edits one user row. The windows share the tables of Data, with
 * their cursors and edit state: a command of the users list puts the row into insert or edit
 * state, runs TUsrPolEdit over it, and afterwards cancels the row if it is still pending. The
 * editor posts through Zapis and uses the group list as a picker, reading the chosen code from the
 * row the picker leaves current. Both lists open the rights window for their current row.
 */
#include "core/windows/uzivatele.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QValidator>
#include <QVBoxLayout>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/password.h"
#include "core/tdata.h"
#include "core/windows/loginform.h"
#include "core/windows/prava.h"
#include "core/windows/ukaz.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

namespace {

QPushButton* keyButton(const QString& text) {
  auto* b = new QPushButton(text);
  b->setFocusPolicy(Qt::NoFocus);  // the focus stays in the list
  return b;
}

// Login names are kept in capitals: typed letters become capitals at once.
class UpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Every text is acceptable, so the validator changes letters but never refuses a key or keeps
  // the user in the field.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
  void fixup(QString& input) const override { input = input.toUpper(); }
};

// True when a row of USR0000 other than the one being edited holds value in
// the field of the index.
bool usedByOther(const QString& index, const QString& value) {
  db::Table& u = Data->ffUzivatele;
  // A row being inserted has no stored copy to pass over, so own is -1 and any hit counts as
  // another user.
  const qint64 own = u.state() == db::Dataset::State::Edit ? u.rowId() : -1;
  // The search has a table object of its own, because moving the cursor of ffUzivatele would
  // disturb the row being edited.
  db::Table t(Data->database(), QStringLiteral("USR"));
  // Unread, the code could be another's: the store's reason stops the save.
  if (!t.open()) throw db::Error(hlaseni::NelzeOtevrit(t.tableName(), t.lastError()));
  t.setIndex(index);
  t.setRange({value}, {value});
  // The first hit may be the edited row itself, so the loop goes on: with own 7 and the value in
  // rows 7 and 9, row 7 is passed over and row 9 gives true.
  for (t.first(); !t.eof(); t.next())
    if (t.rowId() != own) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- groups

TPrehledSkupUziv::TPrehledSkupUziv(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledSkupUziv"));
  setWindowTitle(QStringLiteral("Přehled skupin uživatelů"));
  db::Table& grp = Data->ffUzivSkup;
  // A table already open belongs to the caller: otevrel_ stays false and the destructor leaves it
  // open. VyberSkupinu relies on this, as it opens and positions the table before it makes the
  // list.
  if (!grp.active()) otevrel_ = TData::OpenTable(grp, QStringLiteral("KOD"));

  Grid = new ui::Grid;
  // If the table could not be opened the window still comes up, with an empty grid and an idle
  // navigator.
  if (grp.active())
    Grid->setDataset(grp, {{QStringLiteral("UGR_KOD"), 50}, {QStringLiteral("UGR_NAC"), 240}});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Prior | ui::Navigator::Next);
  if (grp.active()) Navigator->setDataset(&grp);
  ButtonPrava = keyButton(QStringLiteral("F10 Práva"));
  connect(ButtonPrava, &QPushButton::clicked, this, [this] { PravaSkupiny(); });

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  top->addWidget(ButtonPrava);
  lay->addLayout(top);
  lay->addWidget(Grid);
  resize(360, 300);

  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (Vyber && Data->ffUzivSkup.active() && !Data->ffUzivSkup.isEmpty())
      setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_F10, [this] { PravaSkupiny(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledSkupUziv::~TPrehledSkupUziv() {
  // The widgets bound to the table are deleted here by hand. Left to the base class destructor,
  // they would outlive the closing of the table below.
  delete Grid;
  Grid = nullptr;
  delete Navigator;
  Navigator = nullptr;
  if (otevrel_) TData::CloseTable(Data->ffUzivSkup);
}

void TPrehledSkupUziv::PravaSkupiny() {
  db::Table& grp = Data->ffUzivSkup;
  if (grp.active() && !grp.isEmpty()) {
    // A group is passed as its code, an empty second code and true; PravaUzivatele passes the
    // user's code, the group's code and false to the same window.
    TPrehledPravUzi prava(grp["UGR_KOD"].asString(), QString(), true, this);
    prava.placeAt(this, -40, 50);
    ui::Modal::run(prava);
  }
  Grid->setFocus();
}

// ----------------------------------------------------------------- users

TPrehledUzivatelu::TPrehledUzivatelu(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledUzivatelu"));
  setWindowTitle(QStringLiteral("Přehled uživatelů"));
  db::Table& usr = Data->ffUzivatele;
  if (!usr.active()) otevrel_ = TData::OpenTable(usr, QStringLiteral("KOD"));

  Grid = new ui::Grid;
  if (usr.active())
    Grid->setDataset(usr, {{QStringLiteral("USR_KOD"), 40},
                           {QStringLiteral("USR_GRP"), 45},
                           {QStringLiteral("USR_NAC"), 170},
                           {QStringLiteral("USR_LNA"), 90},
                           {QStringLiteral("USR_INI"), 45}});
  ButtonNovy = keyButton(QStringLiteral("F2 Nový"));
  ButtonOprava = keyButton(QStringLiteral("F4 Oprava"));
  ButtonPrava = keyButton(QStringLiteral("F10 Práva"));
  // The right is read once for the life of the window. It covers creating and editing; F10 stays
  // available without it.
  pravo_ = Data->MaPravo(QStringLiteral("004"));
  ButtonNovy->setEnabled(pravo_);
  ButtonOprava->setEnabled(pravo_);
  connect(ButtonNovy, &QPushButton::clicked, this, [this] { NovyUzivatel(); });
  connect(ButtonOprava, &QPushButton::clicked, this, [this] { OpravaUzivatele(); });
  connect(ButtonPrava, &QPushButton::clicked, this, [this] { PravaUzivatele(); });

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(ButtonNovy);
  top->addWidget(ButtonOprava);
  top->addWidget(ButtonPrava);
  top->addStretch();
  lay->addLayout(top);
  lay->addWidget(Grid);
  resize(460, 320);

  addKey(Qt::Key_F2, [this] { NovyUzivatel(); });
  addKey(Qt::Key_F4, [this] { OpravaUzivatele(); });
  addKey(Qt::Key_F10, [this] { PravaUzivatele(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledUzivatelu::~TPrehledUzivatelu() {
  // The grid goes before the table it shows is closed, as in the group list.
  delete Grid;
  Grid = nullptr;
  if (otevrel_) TData::CloseTable(Data->ffUzivatele);
}

// The modal result is not looked at: whether the row was stored shows in the state of the table,
// which dropPending reads.
void TPrehledUzivatelu::editor() {
  TUsrPolEdit ed(this);
  ed.placeAt(this, 70, 30);
  ui::Modal::run(ed);
}

// Zapis has stored the row; anything else (Storno, Esc, a failure) drops it.
void TPrehledUzivatelu::dropPending() {
  db::Table& usr = Data->ffUzivatele;
  if (usr.state() == db::Dataset::State::Edit || usr.state() == db::Dataset::State::Insert)
    ui::guarded([&] { usr.cancel(); }, ui::ErrorText::List);
}

void TPrehledUzivatelu::NovyUzivatel() {
  db::Table& usr = Data->ffUzivatele;
  // F2 calls this method directly and is not stopped by the disabled button, so the right is
  // tested here again.
  if (pravo_ && usr.active() && SmiMenitUzivatele(QStringLiteral("USR"))) {
    ui::guarded(
        [&] {
          // The row must be in insert state before the editor opens, since Zapis refuses a table
          // in any other state than insert or edit.
          usr.append();
          editor();
        },
        ui::ErrorText::List);
    // Outside the guarded block, so that the row is dropped also when append or the editor ended
    // with an error.
    dropPending();
  }
  Grid->setFocus();
}

void TPrehledUzivatelu::OpravaUzivatele() {
  db::Table& usr = Data->ffUzivatele;
  // Unlike a new user, an edit needs a current row, so an empty list does nothing.
  if (pravo_ && usr.active() && !usr.isEmpty() && SmiMenitUzivatele(QStringLiteral("USR"))) {
    ui::guarded(
        [&] {
          usr.edit();
          editor();
        },
        ui::ErrorText::List);
    dropPending();
  }
  Grid->setFocus();
}

void TPrehledUzivatelu::PravaUzivatele() {
  db::Table& usr = Data->ffUzivatele;
  if (usr.active() && !usr.isEmpty()) {
    TPrehledPravUzi prava(usr["USR_KOD"].asString(), usr["USR_GRP"].asString(), false, this);
    prava.placeAt(this, -40, 50);
    ui::Modal::run(prava);
  }
  Grid->setFocus();
}

// ----------------------------------------------------------- user editor

TUsrPolEdit::TUsrPolEdit(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("UsrPolEdit"));
  setWindowTitle(QStringLiteral("Editace položky uživatele"));
  db::Table* usr = &Data->ffUzivatele;

  // Makes an edit tied to a field of the current user row, with Enter moving on like Tab. The
  // object name equals the member's name.
  auto bound = [usr](const char* field, const char* name) {
    auto* e = new TDBEditLumeta;
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(usr, QString::fromLatin1(field));
    e->setEnterIsTab(true);
    return e;
  };
  EditKod = bound("USR_KOD", "EditKod");
  EditLogin = bound("USR_LNA", "EditLogin");
  EditLogin->setValidator(new UpperCaseValidator(EditLogin));
  // Not bound to a field, unlike its neighbours: the stored hash never reaches the screen, and the
  // typed password reaches the row only as a hash made in Zapis.
  EditHeslo = new TEditLumeta;
  EditHeslo->setObjectName(QStringLiteral("EditHeslo"));
  MaskWithStars(EditHeslo);
  EditJmeno = bound("USR_NAC", "EditJmeno");
  EditSkupina = bound("USR_GRP", "EditSkupina");
  EditSkupina->setButtonVisible(true);
  EditInicialy = bound("USR_INI", "EditInicialy");

  ButtonZapis = new QPushButton(QStringLiteral("Zapis"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  // A refused save leaves the window open, with the focus on the field that Zapis chose.
  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  auto* grid = new QGridLayout(this);
  const std::pair<const char*, QWidget*> rows[] = {
      {"Kod uživatele", EditKod},        {"Logovací jméno do OS", EditLogin},
      {"Heslo", EditHeslo},              {"Plné jméno", EditJmeno},
      {"Uživatelská skupina", EditSkupina}, {"Iniciály uživatele", EditInicialy},
  };
  int r = 0;
  for (const auto& [label, w] : rows) {
    auto* l = new QLabel(QString::fromUtf8(label));
    l->setBuddy(w);
    grid->addWidget(l, r, 0);
    grid->addWidget(w, r, 1);
    ++r;
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonZapis);
  buttons->addWidget(ButtonStorno);
  // After the six labelled rows r is 6, so the buttons take the next row across both columns.
  grid->addLayout(buttons, r, 0, 1, 2);
  QWidget* order[] = {EditKod, EditLogin, EditHeslo, EditJmeno, EditSkupina, EditInicialy,
                      ButtonZapis, ButtonStorno};
  // Each pair links a widget to the one before it, so the array must list them in the order the
  // user is to walk through.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The group must exist; a missing one is chosen from the group list.
  EditSkupina->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (QApplication::focusWidget() == ButtonStorno) return;  // leaving without a choice
    bool ok = ui::guarded(
        [&] {
          db::Table& grp = Data->ffUzivSkup;
          // Taken before the table is opened and searched, because both change its state and the
          // group list may be using the same table.
          db::TableState keep(grp);
          // A known group ends the check here, with text and valid as they came.
          if (TData::OpenTable(grp, QStringLiteral("KOD")) && grp.findKey({text})) return;
          QString kod;
          if (VyberSkupinu(&kod)) {
            text = kod;
          } else {
            // No group was chosen, so the field is not left. The message depends on whether the
            // text was blank or named an unknown group.
            controls::refuseExit(
                text.trimmed().isEmpty()
                    ? QString::fromUtf8("Skupina uživatelů není zadána !")
                    : QString::fromUtf8("Skupina uživatelů %1 neexistuje !").arg(text.trimmed()));
            valid = false;
          }
        },
        ui::ErrorText::List);
    // After an error the group was not checked, so the field is held as if it were wrong.
    if (!ok) valid = false;
  });
  connect(EditSkupina, &TDBEditLumeta::clickButton, this, [this] {
    ui::guarded(
        [&] {
          QString kod;
          if (!VyberSkupinu(&kod)) return;
          db::Table& usr = Data->ffUzivatele;
          // The field may be written only while the row is in insert or edit state; the shown text
          // is set in either case.
          if (usr.state() == db::Dataset::State::Edit ||
              usr.state() == db::Dataset::State::Insert)
            usr["USR_GRP"] = kod;
          EditSkupina->setText(kod);
        },
        ui::ErrorText::List);
  });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

void TUsrPolEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, such as a restore after minimising. Moving
  // the focus then would take the user out of the field being filled in.
  if (!e->spontaneous()) EditKod->setFocus();
}

bool TUsrPolEdit::VyberSkupinu(QString* kod) {
  db::Table& grp = Data->ffUzivSkup;
  db::TableState keep(grp);
  // Opened before the list is made, so the list finds the table active and does not close it when
  // it goes.
  if (!hlaseni::Otevri(grp, QStringLiteral("KOD"))) return false;
  const QString typed = EditSkupina->text();
  // The list starts at the code nearest to what was typed; with nothing typed the cursor stays
  // where it is.
  if (!typed.isEmpty()) grp.findNearest({typed});
  TPrehledSkupUziv list(this);
  list.Vyber = true;
  list.placeAt(this, 190, 80);
  // On false *kod is left untouched. On true the code is read while list and keep still live, so
  // the cursor is on the chosen row.
  if (ui::Modal::run(list) != ui::mrOk || grp.isEmpty()) return false;
  *kod = grp["UGR_KOD"].asString();
  return true;
}

bool TUsrPolEdit::Zapis() {
  db::Table& usr = Data->ffUzivatele;
  if (usr.state() != db::Dataset::State::Edit && usr.state() != db::Dataset::State::Insert)
    return false;
  bool stored = false;
  ui::guarded(
      [&] {
        // A return of refuse(...) leaves only the guarded block, not Zapis; stored is still false
        // then, and the editor stays open for a correction.
        auto refuse = [](const QString& text, QWidget* field) {
          ui::Messages::warning(text);
          field->setFocus();
        };
        const QString kod = usr["USR_KOD"].asString();
        const QString login = usr["USR_LNA"].asString();
        // Two rows with one code would share their rights; two with one
        // login name would let one person in as the other.
        if (kod.trimmed().isEmpty())
          return refuse(QStringLiteral("Kód uživatele není vyplněn"), EditKod);
        // Blanks are trimmed only for the test of an empty code; the search takes the value just
        // as the row holds it.
        if (usedByOther(QStringLiteral("KOD"), kod))
          return refuse(QStringLiteral("Uživatel s kódem %1 již existuje").arg(kod), EditKod);
        if (login.trimmed().isEmpty())
          return refuse(QStringLiteral("Logovací jméno do OS není vyplněno"), EditLogin);
        if (usedByOther(QStringLiteral("LNA"), login))
          return refuse(QStringLiteral("Logovací jméno %1 již má jiný uživatel").arg(login),
                        EditLogin);
        // The stored hash is never read: an edit without a new password
        // leaves it as it is; a new user gets the hash of what was typed.
        const QString heslo = EditHeslo->text();
        // In an edit, text that normalizes to nothing counts as no new password. In an insert even
        // an empty one is hashed, and an empty hash refuses the save.
        if (!NormalizePassword(heslo).isEmpty() || usr.state() == db::Dataset::State::Insert) {
          const QString hash = HashPassword(heslo);
          if (hash.isEmpty()) return refuse(QStringLiteral("Heslo nelze zašifrovat"), EditHeslo);
          usr["USR_PSW"] = hash;
        }
        if (!usr.post()) {
          // The editor shows the user as the other station stored it.
          if (ui::answerChangedElsewhere(usr, [&usr] { usr.edit(); })) return;
          return refuse(usr.lastError(), EditKod);
        }
        // Set only after a successful post, so each earlier return and each caught error makes
        // Zapis give false.
        stored = true;
      },
      ui::ErrorText::List);
  return stored;
}
