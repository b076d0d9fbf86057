/*
 * Asks for a delivery number in a modal dialog and hands it to TDataImport, which does the import
 * itself. While the number is being asked for, a flag in the shared Data object marks an import as
 * running, and the transfer commands test that same flag before they start.
 */
#include "transfer/windows/podkladyimport.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "transfer/tdataimport.h"

TFormPodkladyImport::TFormPodkladyImport(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("FormPodkladyImport"));
  setWindowTitle(QString::fromUtf8("Import dat z modulu \"Kalkulace cen\""));
  auto* label = new QLabel(QString::fromUtf8("Číslo dokladu  podkladů dodávky"));
  Edit1 = new TEditLumeta;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMaxLength(10);
  label->setBuddy(Edit1);
  Button1 = new QPushButton(QStringLiteral("Import"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  // Closes with OK whatever the field holds, even nothing; the number is not checked in this
  // dialog.
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });

  auto* lay = new QVBoxLayout(this);
  auto* radek = new QHBoxLayout;
  radek->addWidget(label);
  radek->addWidget(Edit1);
  lay->addLayout(radek);
  auto* panel = new QFrame;
  panel->setFrameShape(QFrame::StyledPanel);
  auto* b = new QHBoxLayout(panel);
  b->addStretch();
  b->addWidget(Button1);
  b->addWidget(Button2);
  lay->addWidget(panel);
  // Has to follow the filling of the layout, because the size hint comes from its widgets. 380 is
  // a minimum width: a hint of 300 by 90 gives 380 by 90, one of 420 by 90 stays as it is.
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
  Edit1->setFocus();
}

QString TFormPodkladyImport::Cislo() const { return Edit1->text().trimmed().toUpper(); }

void PodkladyImport(TDataImport& import, bool& necislovany, QWidget* opener) {
  // This test must come before the flag is set below: the guard's destructor writes false without
  // restoring an earlier value, so a nested call would clear the flag of the run around it.
  if (import.PodkladyBezi()) {
    ui::Messages::show(TDataImport::ZpravaBezi());
    return;
  }
  QString cislo;
  {
    // The document neither prints nor closes while the number is asked for.
    struct Bezi {
      // Tied to the block, the flag is cleared on Cancel and on an exception as well as on OK. The
      // dialog is declared after the guard and so is destroyed first, with the flag still set. By
      // the time the import is called the flag is down again.
      Bezi() { Data->UlohaImportuBezi = true; }
      ~Bezi() { Data->UlohaImportuBezi = false; }
    } bezi;
    TFormPodkladyImport dlg(opener);  // centred on the document (ui::Form)
    if (ui::Modal::run(dlg) != ui::mrOk) return;
    cislo = dlg.Cislo();
  }
  OknaOhlasovna okna;
  import.PodkladyImport(cislo, necislovany, okna);
}
