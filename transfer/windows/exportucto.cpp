// The dialog of the accounting batch and the command that asks for the
// file and writes the batch (TDataImport::ZapisDavky).

#include "transfer/windows/exportucto.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messages.h"
#include "transfer/tdataimport.h"

// ---------------------------------------------------------------- dialog

TExportUctoForm::TExportUctoForm(QWidget* parent) : TSesObdobi(parent, text::Clock::today()) {
  setObjectName(QStringLiteral("ExportUctoForm"));
  setWindowTitle(QString::fromUtf8("Export do účetnictví"));
  ButtonStart->setText(QStringLiteral("Generuj"));
  EditDavka = new TEditLumeta;
  EditDavka->setObjectName(QStringLiteral("EditDavka"));
  EditDavka->setEditType(TEditType::ttInteger);
  EditDavka->setText(QStringLiteral("1"));
  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Export faktur vystavených od data"),
              QString::fromUtf8("Export faktur vystavených do data"));
  auto* popis = new QLabel(QString::fromUtf8("Číslo dávky "));
  popis->setBuddy(EditDavka);
  g->addWidget(popis, 2, 0);
  g->addWidget(EditDavka, 2, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  dokonci(lay, {DateEdit1, DateEdit2, EditDavka}, 360);
}

// Gives -1 for text that is not a whole number or lies outside 0 to 9999, so callers test for a
// negative result; 0 is a valid batch number. The range is checked on the 64-bit value before it
// is narrowed to int: 4294967297 is refused here, whereas narrowed first it could turn into 1 and
// pass.
int TExportUctoForm::CisloDavky() const {
  bool ok = false;
  const qint64 n = text::Format::strToInt64(EditDavka->text().trimmed(), &ok);
  return ok && n >= 0 && n <= ucto::NejvyssiDavka ? int(n) : -1;
}

// Checks the two dates and then the batch number, stopping at the first that fails. That field
// gets the focus and the dialog stays open, because the modal result is set only after every check
// has passed. Code that reads the dialog after mrOk can therefore rely on valid dates and a number
// that is not -1.
void TExportUctoForm::Start() {
  for (THolbekDateEdit* e : {DateEdit1, DateEdit2})
    if (!e->date().isValid()) {
      // Only a blank field gets this message; text that is not a date just gets the focus back.
      if (e->text().trimmed().isEmpty()) ui::Messages::error(controls::TypedLineEdit::errorText());
      e->setFocus(Qt::OtherFocusReason);
      return;
    }
  if (CisloDavky() < 0) {
    ui::Messages::error(TDataImport::ZpravaCisloDavky());
    EditDavka->setFocus(Qt::OtherFocusReason);
    return;
  }
  setModalResult(ui::mrOk);
}

// ---------------------------------------------------------------- export

bool ExportUcto(TDataImport& import, int davka, const QDate& od, const QDate& do_,
                QWidget* opener) {
  // An empty text means the settings and the number are accepted. The check is repeated here
  // although the dialog tests the number too, since davka arrives as a plain argument.
  if (const QString proc = import.KontrolaDavky(davka); !proc.isEmpty()) {
    ui::Messages::warning(proc);
    return false;
  }
  if (import.PodkladyBezi()) {
    ui::Messages::show(TDataImport::ZpravaExportBezi());
    return false;
  }
  // Lets pending repaints and other events through before the save dialog opens. User input stays
  // queued, so a click or key cannot start another command between the checks above and the
  // dialog.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  ui::FileDialogSpec spec;
  spec.folder = import.SlozkaDavky();
  spec.fileName = QStringLiteral("UNIX.DAV");
  spec.defaultSuffix = QStringLiteral("DAV");
  spec.filter = QStringLiteral("Soubory DAV|*.DAV");
  spec.objectName = QStringLiteral("SaveDialog1");
  const QString soubor = ui::FileDialog::save(opener, spec);
  // The replace question is put only when a path was chosen, since || stops at an empty one.
  // Leaving here keeps the remembered folder as it was; past this point it is stored before the
  // write, so a failed write does not lose the choice.
  if (soubor.isEmpty() || !ui::FileDialog::confirmReplace(soubor)) return false;
  import.ZapamatujSlozkuDavky(QFileInfo(soubor).absolutePath());
  OknaOhlasovna okna;
  return import.ZapisDavky(davka, od, do_, soubor, okna);
}
