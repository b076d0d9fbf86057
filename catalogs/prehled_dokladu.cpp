/*
 * Gives the document overviews their common window, from its building to its closing. A derived
 * kind calls postav to create the grid, buttons and menu over its header table and usad at the end
 * of its constructor; its commands can go through sHlavickou, which opens the document content and
 * cleans up afterwards. The state of the F4 button follows the current row and the kind's own
 * smiOpravit. The destructor saves the height, removes the views and only then closes the table.
 */
#include "catalogs/prehled_dokladu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogs/odb_kod.h"
#include "core/config.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"

TPrehledDokladu::TPrehledDokladu(QWidget* parent) : ui::Form(parent) {}

// The table is kept by pointer and must outlive the window. If it is closed, the window is still
// built complete, but the grid and the navigator get no data.
void TPrehledDokladu::postav(db::Table& h, const std::vector<ui::GridColumn>& sloupce,
                             const Prikazy& prikazy, int vyska, std::function<void()> zavri) {
  h_ = &h;
  vyska_ = vyska;
  zavri_ = std::move(zavri);

  // A list that cannot be shown says why.
  if (!h.active()) ui::Messages::error(hlaseni::NelzeOtevrit(h.tableName(), h.lastError()));
  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  if (h.active()) DBGrid1->setDataset(h, sloupce);
  // Lets eventFilter refresh F4 on focus, keys and mouse, in addition to the row signal connected
  // below.
  DBGrid1->installEventFilter(this);
  if (DBGrid1->datasetModel())
    connect(DBGrid1->datasetModel(), &ui::DatasetModel::currentRowChanged, this,
            [this] { NastavOpravu(); });
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (h.active()) Navigator->setDataset(&h);

  Button1 = KlavesoveTlacitko(*this, QString::fromUtf8("F2 Nový"), Qt::Key_F2, prikazy.novy);
  Button2 = KlavesoveTlacitko(*this, QStringLiteral("F4 Oprava"), Qt::Key_F4, prikazy.oprava);
  Button3 = KlavesoveTlacitko(*this, QStringLiteral("F5 Hledej"), Qt::Key_F5, prikazy.hledej);
  Button4 = KlavesoveTlacitko(*this, QStringLiteral("F8 Tisk"), Qt::Key_F8, prikazy.tisk);

  Menu = new QMenuBar(this);
  MenuDoklady = Menu->addMenu(QStringLiteral("Doklady"));
  MenuDoklady->addAction(QString::fromUtf8("Nový doklad"), this, prikazy.novy);
  MenuDoklady->addAction(QStringLiteral("Oprava Dokladu"), this, prikazy.oprava);
  Menu->addAction(QStringLiteral("Hledej"), this, prikazy.hledej);
  // F10 and the Alt letters, also of the items the kind adds.
  ui::menuKeys(this, Menu);

  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Text | ui::StatusBar::Caps |
                                             ui::StatusBar::Num | ui::StatusBar::Clock);
  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(Menu);
  Nastroje = new QHBoxLayout;
  Nastroje->addWidget(Navigator);
  Nastroje->addStretch();
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) Nastroje->addWidget(b);
  lay->addLayout(Nastroje);
  lay->addWidget(DBGrid1);
  lay->addWidget(StatusBar);
}

void TPrehledDokladu::usad(int vychozi) {
  // vyska_ is the key of the stored height, and 0 means none is kept. Zero or a negative result
  // gives way to vychozi, so with vyska_ 0 and vychozi 500 the window opens 900 by 500.
  int vyska = vyska_ ? GetIniWinHigh(Data->CestaProgramu, vyska_) : 0;
  if (vyska <= 0) vyska = vychozi;
  resize(900, vyska);
  // This asks the virtual smiOpravit, so usad belongs in the kind's constructor, where the kind's
  // override is already in force.
  NastavOpravu();
  DBGrid1->setFocus();
}

TPrehledDokladu::~TPrehledDokladu() {
  if (vyska_) SeTIniWinHigh(Data->CestaProgramu, vyska_, height());
  // The views go first, so that they no longer watch the table while the edit is cancelled and the
  // table closed.
  ui::deleteViews(DBGrid1, Navigator);
  if (!h_) return;
  try {
    if (Upravuje(*h_)) h_->cancel();
  } catch (const std::exception&) {
    // A window being destroyed cannot say more: an edit left open is
    // dropped with it, and the table is closed below.
  }
  if (zavri_) zavri_();
}

bool TPrehledDokladu::event(QEvent* e) {
  // Each activation records where this window stands, so the position in Data is that of the
  // overview last used, not of the one last opened.
  if (e->type() == QEvent::WindowActivate) {
    Data->AktualniTop = y();
    Data->AktualniLeft = x();
  }
  return ui::Form::event(e);
}

bool TPrehledDokladu::eventFilter(QObject* obj, QEvent* e) {
  // The event is only observed and then passed on, so the grid still handles it as usual.
  if (obj == DBGrid1 && (e->type() == QEvent::FocusIn || e->type() == QEvent::KeyRelease ||
                         e->type() == QEvent::MouseButtonRelease))
    NastavOpravu();
  return ui::Form::eventFilter(obj, e);
}

// An empty table reports eof and bof at once. A header in insert or edit state also counts as no
// row, so a command cannot start on top of an unfinished one.
bool TPrehledDokladu::maRadek() const {
  return h_ && h_->active() && !(h_->eof() && h_->bof()) && !Upravuje(*h_);
}

void TPrehledDokladu::NastavOpravu() {
  // There is no button before postav has run.
  if (!Button2) return;
  bool smi = false;
  try {
    smi = maRadek() && smiOpravit();
  } catch (const std::exception&) {
    // Only the button's look: the command asks again under its handler,
    // which says why.
  }
  Button2->setEnabled(smi);
}

TPrehledDokladu::NaKonci::~NaKonci() {
  try {
    fn_();
  } catch (const std::exception& e) {
    // Runs while the command unwinds, where nothing may be thrown: the
    // reason is told here.
    ui::Messages::error(db::withReason(ui::errorText(ui::ErrorText::List), db::reasonOf(e)));
  }
}

// Emptied after opening, so a command does not meet rows left by the one before.
void TPrehledDokladu::otevriDokladObsah() {
  mem::MemTable& obs = Data->DokladObsah;
  obs.open();
  obs.emptyTable();
}

void TPrehledDokladu::zavriDokladObsah() {
  Data->DokladObsah.close();
  Data->DokladObsah.emptyTable();
}

void TPrehledDokladu::sHlavickou(bool smi, const std::function<void(db::Table&)>& fn) {
  if (smi && h_)
    ui::guarded(
        [&] {
          db::Table& h = *h_;
          // Declared before the content is opened, so the cleanup also runs when opening or the
          // command throws. It is done when the block ends, and NastavOpravu below therefore sees
          // the header out of edit state.
          NaKonci uklid([&] {
            if (Upravuje(h)) h.cancel();
            zavriDokladObsah();
          });
          otevriDokladObsah();
          fn(h);
        },
        ui::ErrorText::List);
  // Done even when smi was false and nothing ran.
  NastavOpravu();
  DBGrid1->setFocus();
}
