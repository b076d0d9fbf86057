/*
 * Builds the main window on a TData that has to outlive it, as only a reference is kept. The
 * connection state is read once, in the constructor, for the caption, the menu entry and the
 * central label. Work on the shared tables runs inside ui::guarded, with a db::TableState held
 * around it.
 */
#include "app/hlavni.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>

#include "core/tdata.h"
#include "core/uzivatele.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"

THlavniOkno::THlavniOkno(TData& data, QWidget* parent) : QMainWindow(parent), data_(data) {
  setObjectName(QStringLiteral("ZakladniForm"));
  setWindowTitle(Titulek(data));
  Status = new ui::StatusBar(this);
  Status->setText(data.UzivatelJmeno);
  setStatusBar(Status);
  QMenu* menu = menuBar()->addMenu(QStringLiteral("Nastavení"));
  QAction* users = menu->addAction(QStringLiteral("Uživatelé"));
  users->setEnabled(data.connected());
  connect(users, &QAction::triggered, this, [this] { PrehledUzivatelu(); });
  auto* info = new QLabel(data.connected() ? QString() : QStringLiteral("Bez připojení"));
  info->setAlignment(Qt::AlignCenter);
  setCentralWidget(info);
  move(data.MainX, data.MainY);
  resize(800, 600);
  ui::Messages::setParentWindow(this);
}

QString THlavniOkno::Titulek(TData& data) {
  // Stays empty without a connection, when the table does not open or when it has no row; the
  // caption then ends after the dash.
  QString pobocka;
  if (data.connected()) {
    ui::guarded(
        [&] {
          db::TableState keep(data.ffVlastnik);
          if (TData::OpenTable(data.ffVlastnik, QString()) && !data.ffVlastnik.isEmpty()) {
            data.ffVlastnik.first();
            pobocka = data.ffVlastnik["VLA_NAC"].asString();
          }
        },
        ui::ErrorText::List);
  }
  return QStringLiteral("Dravix 1.01 - ") + pobocka;
}

void THlavniOkno::PrehledUzivatelu() {
  ui::guarded(
      [this] {
        // Declared before the open and destroyed after the modal list has returned, so it covers
        // everything done to the table here.
        db::TableState keep(data_.ffUzivatele);
        if (!TData::OpenTable(data_.ffUzivatele, QStringLiteral("KOD"))) {
          ui::Messages::error(data_.ffUzivatele.lastError());
          return;
        }
        TPrehledUzivatelu list(this);
        ui::Modal::run(list);
      },
      ui::ErrorText::List);
}

void THlavniOkno::closeEvent(QCloseEvent* e) {
  // The position is remembered for the next start.
  if (!data_.CestaProgramu.isEmpty()) IniPositionWrite(data_.CestaProgramu, x(), y());
  QMainWindow::closeEvent(e);
}
