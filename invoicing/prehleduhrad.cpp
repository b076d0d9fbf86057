/*
 * Keeps the payments of one document in a modal list, where each change is stored together with
 * the paid flag of its invoice. UkazUhrady narrows the shared payments table to the document, runs
 * the list over it and puts the table back. Novy and Oprava bring a row into insert or edit state,
 * and ukazUhradu then runs the dialog directly on that row's buffer. The dialog's Zapis callback
 * and Smazat both store through ulozit, so the flag is worked out in one place. List, grid and
 * dialog share one cursor, so a method that starts an edit must also end it.
 */
#include "invoicing/prehleduhrad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/rounding.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/waitcursor.h"

namespace {

// The edit buffer of a row, put back after a rolled-back store.
struct Zaloha {
  // Values by field position, so they can go back only into the table they were taken from.
  QVariantList hodnoty;
  bool novy = false;
  // Must run before the post, while the state still tells a new row from a corrected one.
  void zachovej(db::Table& t) {
    novy = t.state() == db::Dataset::State::Insert;
    hodnoty.clear();
    for (int i = 0; i < int(t.fieldDefs().size()); ++i) hodnoty << t.value(i);
  }
  // A failed store can leave the table browsing or still editing. When browsing, a new row is
  // appended again, and an existing one is read afresh and reopened. Then the kept values are
  // written over the buffer.
  void obnov(db::Table& t) {
    if (t.state() == db::Dataset::State::Browse) {
      if (novy) {
        t.append();
      } else {
        t.refresh();
        t.edit();
      }
    }
    const auto& defs = t.fieldDefs();
    // Calculated fields and the autoincrement number are skipped, because the table supplies them
    // itself.
    for (int i = 0; i < int(defs.size()) && i < hodnoty.size(); ++i)
      if (defs[size_t(i)].isStored() && defs[size_t(i)].type != db::FieldType::AutoInc) t.setValue(i, hodnoty[i]);
  }
};

}  // namespace

// ---------------------------------------------------------------- dialog

TUhradaForm::TUhradaForm(db::Dataset& vypisy, QWidget* parent) : ui::Form(parent) {
  setWindowTitle(QStringLiteral("Uhrada dokladu"));
  DBEditLumeta1 = PoleDat(vypisy, "VYP_TYP", "DBEditLumeta1");
  DBEditLumeta1->setButtonVisible(true);  // its button has no command
  DBEditLumeta2 = PoleDat(vypisy, "VYP_DO2", "DBEditLumeta2");
  HolbekDBDateEdit1 = PoleDatumu(vypisy, "VYP_DVS", "HolbekDBDateEdit1");
  DBEditLumeta3 = PoleDat(vypisy, "VYP_HOD", "DBEditLumeta3");
  // A payment has an amount (0 or negative ones too, when typed).
  DBEditLumeta3->setEmptyNumber(controls::EmptyNumber::Refused);
  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  TlacitkaEditoru(
      this, Button1, Button2,
      [this] {
        if (!OpustPole(Button1)) return;  // what was typed goes into the row first
        // With no Zapis set, the dialog simply closes with OK.
        if (!Zapis || Zapis()) setModalResult(ui::mrOk);
      },
      [this] { setModalResult(ui::mrCancel); });

  auto* g = new QGridLayout;
  int r = 0;
  // The row number advances only with the second widget, so a label and its field share one row.
  auto radek = [&](const QString& popis, QWidget* w) {
    g->addWidget(new QLabel(popis), r, 0);
    g->addWidget(w, r++, 1);
  };
  radek(QString::fromUtf8("Typ úhrady"), DBEditLumeta1);
  radek(QString::fromUtf8("Číslo dokladu"), DBEditLumeta2);
  radek(QStringLiteral("Vystaven dne"), HolbekDBDateEdit1);
  radek(QString::fromUtf8("Hrazená částka"), DBEditLumeta3);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(RadaTlacitek({Button1, Button2}));
  PoradiFokusu({DBEditLumeta1, DBEditLumeta2, HolbekDBDateEdit1, DBEditLumeta3, Button1, Button2});
  // At least 320 wide; the 0 leaves the height to the layout.
  setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
  DBEditLumeta1->setFocus();
}

// ---------------------------------------------------------------- list

TPrehledUhrad::TPrehledUhrad(db::Table& vypisy, const QString& doklad, TPametUhrad* pamet,
                             db::Table* faktura, QWidget* parent)
    : ui::Form(parent), vyp_(vypisy), doklad_(doklad), pamet_(pamet ? pamet : &vlastni_),
      faktura_(faktura) {
  // Without an opener's memory pamet_ points at vlastni_, so it is never null, and the last
  // payment's values still carry over while this window is open.
  setWindowTitle(QString::fromUtf8("Přehled úhrad"));
  DBGrid1 = new ui::Grid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataset(vypisy, {ui::GridColumn("VYP_DO2"), ui::GridColumn("VYP_DVS"),
                               ui::GridColumn(QStringLiteral("VYP_TYP"), 40),
                               ui::GridColumn("VYP_HOD"), ui::GridColumn("VYP_PRN"),
                               ui::GridColumn("VYP_DO1"), ui::GridColumn("VYP_DAT")});
  DBGrid1->setDeleteHandler([this] { Smazat(); });
  Button1 = KlavesoveTlacitko(*this, QString::fromUtf8("F2 Nový"), Qt::Key_F2, [this] { Novy(); });
  Button2 = KlavesoveTlacitko(*this, QStringLiteral("F4 Oprava"), Qt::Key_F4, [this] { Oprava(); });
  auto* menu = new QMenuBar(this);
  menu->addMenu(QStringLiteral("Sestavy"))->addAction(QStringLiteral("Přehled plateb"));  // no command
  ui::menuKeys(this, menu);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setMenuBar(menu);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(Button1);
  tlacitka->addWidget(Button2);
  lay->addLayout(tlacitka);
  lay->addWidget(DBGrid1);
  // The result carries no meaning here: the changes were stored one by one, and UkazUhrady ignores
  // it.
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  resize(560, 300);
  DBGrid1->setFocus();
}

// Sums over a cursor of its own, so the range and position of the list stay put. A document with
// no payments gives 0. A table that cannot be opened throws, which inside ulozit also undoes the
// payment change.
double TPrehledUhrad::Zaplaceno(db::Database& db, const QString& doklad) {
  db::Table vyp(db, QStringLiteral("VYP"));
  if (!vyp.open()) throw db::Error(vyp.lastError());
  vyp.setIndex(QStringLiteral("Do1"));
  vyp.setRange({doklad}, {doklad});
  double s = 0;
  for (vyp.first(); !vyp.eof(); vyp.next()) s += vyp["VYP_HOD"].asFloat();
  return s;
}

bool TPrehledUhrad::JeZaplaceno(double zaplaceno, double celkem) {
  return text::roundHalfAway(zaplaceno, 2) >= text::roundHalfAway(celkem, 2);
}

// Runs krok first and sums afterwards, so that the sum includes the change just made. A false from
// krok, an exception or a failed commit gives false, with the reason in chyba when the caller
// passed one.
bool TPrehledUhrad::ulozit(const std::function<bool(QString& why)>& krok, QString* chyba) {
  db::Database& db = vyp_.database();
  QString why;
  // Stays -1 when no invoice row was found, which skips the refresh at the end.
  qint64 radekFaktury = -1;
  bool ok = false;
  try {
    db::Transaction tx(db);
    if (!tx.ok()) {
      why = db.lastError();
    } else if (krok(why)) {
      if (faktura_) {
        // The invoice's own row, on a cursor of the list's own.
        db::Table fak(db, faktura_->key());
        if (!fak.open()) throw db::Error(fak.lastError());
        fak.setIndex(QStringLiteral("DO1"));
        // A number with no invoice row leaves the flag alone, and the payment is still committed.
        if (fak.findKey({doklad_})) {
          ui::WaitCursor presypaci;  // while the payments are summed
          const bool plac = JeZaplaceno(Zaplaceno(db, doklad_), fak["HLA_CUH"].asFloat());
          // The invoice is written only when the flag changes. With a total of 1000, payments of
          // 600 and 400 set it; correcting 400 to 300 gives 900 and clears it.
          if (fak["HLA_PLA"].asBoolean() != plac) {
            fak.edit();
            fak["HLA_PLA"] = plac;
            if (!fak.post()) throw db::Error(fak.lastError());
          }
          radekFaktury = fak.rowId();
        }
      }
      if (!tx.commit()) why = db.lastError();
      else ok = true;
    }
  } catch (const db::Error& e) {
    // The transaction object is already gone here, since leaving the try block destroys it before
    // the handler runs.
    why = e.message();
  } catch (const std::exception& e) {
    why = QString::fromLocal8Bit(e.what());
  }
  // Only after the commit, and only when the opener's table is browsing this very invoice: one
  // being edited or standing elsewhere is left as it is.
  if (ok && faktura_ && radekFaktury >= 0) {
    try {
      if (faktura_->active() && faktura_->state() == db::Dataset::State::Browse &&
          faktura_->rowId() == radekFaktury)
        faktura_->refresh();
    } catch (const std::exception&) {
      // The payment is stored; an invoice list whose cursor cannot read the
      // invoice again shows it as read, and as stored at its next move.
    }
  }
  if (!ok && chyba) *chyba = why;
  return ok;
}

// Expects vyp_ in insert or edit state. With nova the stored values become the defaults of the
// next payment; a correction leaves them unchanged.
void TPrehledUhrad::ukazUhradu(bool nova) {
  Zaloha zaloha;
  TUhradaForm dlg(vyp_, this);
  dlg.placeAt(this, -70, 50);
  // Can run several times while the dialog is open, so the buffer is copied anew before each
  // attempt.
  dlg.Zapis = [&] {
    zaloha.zachovej(vyp_);
    QString chyba;
    // The comma expression fills in the reason and yields false when the post fails.
    if (ulozit([this](QString& why) { return vyp_.post() || (why = vyp_.lastError(), false); },
               &chyba))
      return true;
    // Rolled back: the payment is typed in again, as it was.
    zaloha.obnov(vyp_);
    ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Úhradu nelze uložit"), chyba));
    return false;
  };
  if (ui::Modal::run(dlg) != ui::mrOk) {
    if (Upravuje(vyp_)) vyp_.cancel();
    return;
  }
  // After OK the cursor still stands on the payment just posted, so its values are read from
  // there.
  if (nova) {
    pamet_->Vypis = vyp_["VYP_DO2"].asString();
    pamet_->Datum = vyp_["VYP_DVS"].asDate();
    pamet_->Typ = vyp_["VYP_TYP"].asString();
  }
}

void TPrehledUhrad::Novy() {
  ui::guarded(
      [this] {
        // A row already being edited must not be replaced by a new one.
        if (!vyp_.active() || Upravuje(vyp_)) return;
        vyp_.append();
        vyp_["VYP_DO1"] = doklad_;
        vyp_["VYP_DAT"] = text::Clock::today();
        vyp_["VYP_DO2"] = pamet_->Vypis;
        vyp_["VYP_TYP"] = pamet_->Typ;
        // Before the first remembered payment the date is null, and today is used.
        vyp_["VYP_DVS"] = pamet_->Datum.isValid() ? pamet_->Datum : text::Clock::today();
        ukazUhradu(true);
      },
      ui::ErrorText::List);
  // An error on the way can leave the row half entered; it is dropped so that the list browses
  // again.
  if (Upravuje(vyp_)) vyp_.cancel();
  DBGrid1->setFocus();
}

void TPrehledUhrad::Oprava() {
  ui::guarded(
      [this] {
        // A correction needs a current row: an empty list or a cursor past the end has none.
        if (!vyp_.active() || vyp_.isEmpty() || vyp_.eof() || Upravuje(vyp_)) return;
        vyp_.edit();
        ukazUhradu(false);
      },
      ui::ErrorText::List);
  if (Upravuje(vyp_)) vyp_.cancel();
  DBGrid1->setFocus();
}

void TPrehledUhrad::Smazat() {
  ui::guarded(
      [this] {
        if (!vyp_.active() || vyp_.isEmpty() || vyp_.eof() || Upravuje(vyp_)) return;
        if (ui::Messages::ask(QString::fromUtf8("Smazat záznam ?"),
                              ui::Messages::Ok | ui::Messages::Cancel,
                              ui::Messages::Kind::Question) != ui::Messages::Ok)
          return;
        QString chyba;
        // The removal goes through ulozit as well, because a deleted payment can leave the invoice
        // uncovered.
        if (!ulozit([this](QString& why) { return vyp_.remove() || (why = vyp_.lastError(), false); },
                    &chyba)) {
          try {
            // Reads the row again after the failed removal; if that fails too, its reason is added
            // on a second line of the message.
            vyp_.refresh();
          } catch (const db::Error& e) {
            chyba += QLatin1Char('\n') + e.message();  // the list shows the row as read
          }
          ui::Messages::warning(ChybaZapisu(QString::fromUtf8("Úhradu nelze smazat"), chyba));
        }
      },
      ui::ErrorText::List);
  DBGrid1->setFocus();
}

bool TPrehledUhrad::UkazUhrady(const QString& doklad, QWidget* opener, TPametUhrad* pamet,
                               db::Table* faktura) {
  if (!Data) return false;
  db::Table& vyp = Data->ffVypisy;
  try {
    // Taken before the table is opened, so that a closed table is remembered as closed.
    db::TableState saved(vyp);
    if (!vyp.active() && !vyp.open()) {
      ui::Messages::error(QStringLiteral("Tabulku %1 nelze otevřít: %2")
                              .arg(vyp.tableName(), vyp.lastError()));
      return false;
    }
    vyp.setIndex(QStringLiteral("Do1"));
    vyp.setRange({doklad}, {doklad});
    vyp.first();
    {
      // The inner block destroys the window and its grid before the table's index and range are
      // put back.
      TPrehledUhrad list(vyp, doklad, pamet, faktura, opener);
      list.placeAt(opener, 250, 30);
      ui::Modal::run(list);
    }
    saved.restore();  // closed again when it was closed
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(e.message());
  } catch (const std::exception& e) {
    ui::Messages::error(QString::fromLocal8Bit(e.what()));
  }
  return false;
}
