/*
 * Provides the common frame of windows that edit a single table row. EditujRadek opens the table,
 * has the row put into edit state, shows the window and cancels whatever was not stored. A derived
 * window builds its fields with pridejEdit, then the buttons with tlacitka, and calls dokonci
 * last. Zapis checks and posts the row, and the window closes with OK only when that succeeds.
 */
#include "core/windows/radekform.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "controls/dbeditlumeta.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {
bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}
}  // namespace

// The table is held by reference and must outlive the window.
TRadekForm::TRadekForm(db::Table& radek, QWidget* parent) : ui::Form(parent), radek_(radek) {}

TDBEditLumeta* TRadekForm::pridejEdit(QGridLayout* grid, int r, const QString& pole,
                                      const QString& popis) {
  auto* e = new TDBEditLumeta;
  e->setObjectName(pole);
  e->setDataField(&radek_, pole);
  e->setEnterIsTab(true);
  auto* l = new QLabel(popis);
  l->setBuddy(e);
  grid->addWidget(l, r, 0);
  grid->addWidget(e, r, 1);
  // The order of the calls becomes the tab order in dokonci.
  Edity << e;
  return e;
}

QHBoxLayout* TRadekForm::tlacitka(const QString& storno) {
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));
  ButtonStorno = new QPushButton(storno);
  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    // When the row is refused, the window stays open with the row as it then is.
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  auto* rada = new QHBoxLayout;
  rada->addStretch();
  rada->addWidget(ButtonZapis);
  rada->addWidget(ButtonStorno);
  return rada;
}

// Needs the buttons from tlacitka. The fields are created without a parent, so the layout must
// already be set on the window: Qt links the tab order only between widgets of the same window.
void TRadekForm::dokonci() {
  for (qsizetype i = 1; i < Edity.size(); ++i) setTabOrder(Edity[i - 1], Edity[i]);
  if (!Edity.isEmpty()) setTabOrder(Edity.last(), ButtonZapis);
  setTabOrder(ButtonZapis, ButtonStorno);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  if (!Edity.isEmpty()) Edity.first()->setFocus();
}

QList<TDBEditLumeta*> TRadekForm::edity(const QString& pole) const {
  QList<TDBEditLumeta*> r;
  for (TDBEditLumeta* e : Edity)
    if (e->dataField() == pole) r << e;
  return r;
}

// A field may be shown by several edits; this gives the first one added, or null when there is
// none.
TDBEditLumeta* TRadekForm::edit(const QString& pole) const {
  const auto r = edity(pole);
  return r.isEmpty() ? nullptr : r.first();
}

bool TRadekForm::Zapis() {
  if (!editing(radek_)) return false;
  // What is being typed goes into the row first.
  if (auto* e = qobject_cast<TDBEditLumeta*>(QApplication::focusWidget()); e && Edity.contains(e)) {
    // Moving the focus makes the edit hand its text over to the row. If the focus is still in the
    // edit afterwards, the text was not accepted and nothing is posted.
    ButtonZapis->setFocus();
    if (QApplication::focusWidget() == e) return false;  // refused by its own check
  }
  // Stays false on a failed check, a refused post or an exception, so each of them keeps the
  // window open.
  bool ok = false;
  ui::guarded(
      [&] {
        if (!zkontroluj()) return;
        if (!radek_.post()) {
          // The window shows the row as the other station stored it.
          if (ui::answerChangedElsewhere(radek_, [this] { radek_.edit(); })) return;
          ui::Messages::error(radek_.lastError());
          return;
        }
        ok = true;
      },
      ui::ErrorText::List);
  return ok;
}

void EditujRadek(db::Table& t, QWidget* opener, int x, int y, const std::function<bool()>& zacni,
                 const std::function<TRadekForm*()>& okno) {
  ui::guarded(
      [&] {
        // Declared before the dialog, so the window is destroyed first and the table's state is
        // put back after that.
        db::TableState keep(t);
        if (!hlaseni::Otevri(t, QString())) return;
        // zacni must bring the row into edit or insert state, since Zapis refuses any other; false
        // gives up before a window is made.
        if (!zacni()) return;
        std::unique_ptr<TRadekForm> dialog(okno());
        dialog->placeAt(opener, x, y);
        ui::Modal::run(*dialog);
        // "Storno" and Esc only close the window, so the row is still being edited here and is
        // dropped. After a successful Zapis it no longer is, and nothing happens.
        if (editing(t)) t.cancel();
      },
      ui::ErrorText::List);
}
