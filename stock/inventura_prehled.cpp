/*
 * Lists the stocktaking headers and runs the document window over one of them, to edit or to
 * print. Everything works on the shared tables in Data, and the edit state of ffInveHlav marks a
 * command in progress. Each command goes through sTabulkami, which opens the other tables,
 * restricts lines and variants to one document, runs the callback and then undoes its own setup.
 * Inside the callback the header enters insert or edit state before the document window is built.
 * It is stored only after OK, and any edit still open is cancelled.
 */
#include "stock/inventura_prehled.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "core/config.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"
#include "stock/inventura_doklad.h"
#include "stock/inventura_tisk.h"

namespace {

constexpr int kInvHeight = 14;  // the remembered height of the overview

bool upravuje(const db::Dataset& ds) {
  return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

bool otevriHlavicky() {
  db::Table& h = Data->ffInveHlav;
  if (!Data->OpenffIhl(0, QStringLiteral("DO1"))) return false;
  h.last();
  return true;
}

// A table opened for a command is closed again when the command ends.
class Otevrena {
 public:
  // Remembers whether the table was closed before OpenTable changes that. One that was already
  // open stays open afterwards, but keeps the index set here.
  Otevrena(db::Table& t, const QString& index) : t_(t), otevrel_(!t.active()) {
    ok_ = TData::OpenTable(t, index);
    if (ok_ && !otevrel_) t.setIndex(index);
  }
  ~Otevrena() {
    if (otevrel_) TData::CloseTable(t_);
  }
  bool ok() const { return ok_; }

 private:
  db::Table& t_;
  bool otevrel_;
  bool ok_ = false;
};

}  // namespace

TPrehledInventur::TPrehledInventur(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledInventur"));
  setWindowTitle(QString::fromUtf8("Přehled inventur skladu"));
  db::Table& h = Data->ffInveHlav;
  QString duvod;
  // Only an exception leads to the repair and the second try. A plain false result leaves duvod
  // empty, and the message below then falls back on lastError.
  try {
    otevriHlavicky();
  } catch (const std::exception&) {
    // Once more after the index repair.
    try {
      Data->Index();
      otevriHlavicky();
    } catch (const std::exception& e) {
      duvod = db::reasonOf(e);
    }
  }
  // A list that cannot be shown says why.
  if (!h.active())
    ui::Messages::error(
        hlaseni::NelzeOtevrit(h.tableName(), duvod.isEmpty() ? h.lastError() : duvod));

  DBGrid1 = new ui::Grid;
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  if (h.active())
    DBGrid1->setDataset(h, {"HLA_DAT", {QStringLiteral("HLA_DO1"), 76}, "HLA_TYP", "HLA_PCA",
                            "HLA_NCA", "HLA_UZA", "HLA_DVS", "HLA_Z22", "HLA_D22", "HLA_Z00",
                            "HLA_D05", "HLA_Z05", "HLA_PRN", "HLA_REF", "HLA_PRD"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (h.active()) Navigator->setDataset(&h);

  Button1 = KlavesoveTlacitko(*this, QString::fromUtf8("F2 Nový"), Qt::Key_F2,
                              [this] { Button1Click(); });
  Button2 = KlavesoveTlacitko(*this, QStringLiteral("F4 Oprava"), Qt::Key_F4,
                              [this] { Button2Click(); });

  Menu = new QMenuBar(this);
  QMenu* doklad = Menu->addMenu(QStringLiteral("Doklad"));
  doklad->addAction(QString::fromUtf8("F2 Nový"), this, [this] { Button1Click(); });
  doklad->addAction(QStringLiteral("F4 Oprava"), this, [this] { Button2Click(); });
  Menu->addMenu(QStringLiteral("Hledej"));
  Menu->addMenu(QStringLiteral("Sestavy"));
  ui::menuKeys(this, Menu);

  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Caps | ui::StatusBar::Num |
                                             ui::StatusBar::Clock);
  auto* lay = new QVBoxLayout(this);
  lay->setMenuBar(Menu);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  top->addWidget(Button1);
  top->addWidget(Button2);
  lay->addLayout(top);
  lay->addWidget(DBGrid1);
  lay->addWidget(StatusBar);

  addKey(Qt::Key_F8, [this] { Tisk(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });

  // A remembered height of 0 or less counts as none and gives way to the default.
  int vyska = GetIniWinHigh(Data->CestaProgramu, kInvHeight);
  if (vyska <= 0) vyska = winHighDefault(kInvHeight);
  resize(900, vyska);
  DBGrid1->setFocus();
}

TPrehledInventur::~TPrehledInventur() {
  SeTIniWinHigh(Data->CestaProgramu, kInvHeight, height());
  // The views go first, so that none is still bound to the table when its edit is cancelled and it
  // is closed.
  ui::deleteViews(DBGrid1, Navigator);
  try {
    db::Table& h = Data->ffInveHlav;
    if (upravuje(h)) h.cancel();
  } catch (const std::exception&) {
    // A window being destroyed cannot say more: an edit left open is
    // dropped with it, and the table is closed below.
  }
  Data->CloseIhl();
}

bool TPrehledInventur::event(QEvent* e) {
  // Activation records where the window stands now, so a move made in between is picked up; the
  // base class still handles the event.
  if (e->type() == QEvent::WindowActivate) {
    Data->AktualniTop = y();
    Data->AktualniLeft = x();
  }
  return ui::Form::event(e);
}

bool TPrehledInventur::maRadek() const {
  db::Table& h = Data->ffInveHlav;
  // Only eof and bof together mean an empty list, as either alone can just mark an end of it. A
  // header under edit is refused as well, because a command is still working on it.
  return h.active() && !(h.eof() && h.bof()) && !upravuje(h);
}

// If the lines or the variant states cannot be opened, fn is not run and no error is returned, so
// callers must not rely on it having run.
void TPrehledInventur::sTabulkami(const QString& cislo, const std::function<void()>& fn) {
  Otevrena sor(Data->ffSortiment, QStringLiteral("KAV"));
  Otevrena pol(Data->ffInvePol, QStringLiteral("DO1"));
  Otevrena ips(Data->ffInveSkl, QStringLiteral("DO1"));
  if (!pol.ok() || !ips.ok()) return;
  // Declared after the three openers and therefore destroyed before them: the ranges are lifted
  // while the tables are still open. It also precedes the setRange calls, so a throw in the second
  // one still clears the first.
  struct Rozsahy {
    ~Rozsahy() {
      try {
        for (db::Table* t : {&Data->ffInvePol, &Data->ffInveSkl})
          if (t->active()) {
            // A pending row edit is dropped before the range it belongs to is lifted.
            if (upravuje(*t)) t->cancel();
            t->cancelRange();
          }
      } catch (const std::exception&) {
        // Runs while the command unwinds, where nothing may be thrown; the
        // tables are closed after it by their openers.
      }
    }
  } rozsahy;
  Data->ffInvePol.setRange({cislo}, {cislo});
  Data->ffInveSkl.setRange({cislo}, {cislo});
  Data->ffInvePol.first();
  fn();
}

void TPrehledInventur::Button1Click() {
  db::Table& h = Data->ffInveHlav;
  // Needs an open table but no current row, unlike the correction, so the first stocktaking can be
  // started from an empty list.
  if (!h.active() || upravuje(h)) return;
  otevriDoklad(true);
}

void TPrehledInventur::Button2Click() {
  if (!maRadek()) return;
  otevriDoklad(false);
}

void TPrehledInventur::otevriDoklad(bool novy) {
  db::Table& h = Data->ffInveHlav;
  ui::guarded(
      [&] {
        sTabulkami(novy ? QStringLiteral("0000000000") : h["HLA_DO1"].asString(), [&] {
          // The header must be in insert or edit state before the document window is constructed
          // over it.
          if (novy)
            h.append();
          else
            h.edit();
          TDokladInventura doklad(novy, this);
          doklad.move(Data->MainX + 30, y() + 50);
          if (novy) doklad.DBEditLumeta1->setFocus();
          const int r = ui::Modal::run(doklad);
          // The state is tested as well as the result, so a header no longer under edit is not
          // stored again. After Storno the header is still in edit, and the next line discards it.
          if (r == ui::mrOk && upravuje(h)) UlozHlavickuDokladu(h);
          if (upravuje(h)) h.cancel();
        });
      },
      ui::ErrorText::List);
  // An exception in the callback skips the cancel inside it. Without this one the header would
  // stay in edit, and F2, F4 and F8 would all be refused from then on.
  if (upravuje(h)) h.cancel();
  DBGrid1->setFocus();
}

void TPrehledInventur::Tisk() {
  db::Table& h = Data->ffInveHlav;
  if (!maRadek()) return;
  ui::guarded(
      [&] {
        sTabulkami(h["HLA_DO1"].asString(), [&] {
          // Printing sets the header up as F4 does, because the same document window does the
          // work. No OK follows, so an edit still open after the print is discarded.
          h.edit();
          TDokladInventura doklad(false, this);
          doklad.Button4Click();  // the window is never shown
          if (upravuje(h)) h.cancel();
        });
      },
      ui::ErrorText::List);
  if (upravuje(h)) h.cancel();
  DBGrid1->setFocus();
}
