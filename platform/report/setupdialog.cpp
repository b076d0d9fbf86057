/*
 * Lets the user edit a RunSetup in place. The constructor fills the controls from it, enable()
 * keeps the fields in step with the chosen destination, and potvrd() writes the choices back and
 * closes with mrOk. Storno and Escape close with mrCancel and leave the RunSetup untouched. The
 * dialog keeps a reference, so the RunSetup must outlive it.
 */
#include "platform/report/setupdialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

SetupDialog::SetupDialog(RunSetup& rs, const QStringList& printers,
                         const QString& defaultPrinter, QWidget* parent)
    : ui::Form(parent), rs_(rs) {
  setWindowTitle(QString::fromUtf8("Nastavení tisku sestavy"));
  RadioNahled = new QRadioButton(QString::fromUtf8("Náhled před tiskem"), this);
  RadioTiskarna = new QRadioButton(QString::fromUtf8("Tisk na tiskárnu"), this);
  RadioSoubor = new QRadioButton(QString::fromUtf8("Tisk do souboru"), this);
  auto* group = new QButtonGroup(this);
  group->addButton(RadioNahled);
  group->addButton(RadioTiskarna);
  group->addButton(RadioSoubor);
  ComboTiskarna = new QComboBox(this);
  ComboTiskarna->addItems(printers);
  // With printers A and B, an empty rs.Printer and default B, the first search gives -1 and the
  // second 1. If both fail, -1 clears the selection that Qt gives the first item added, so no
  // printer looks chosen by mistake.
  int printer = int(printers.indexOf(rs.Printer));
  if (printer < 0 && !defaultPrinter.isEmpty()) printer = int(printers.indexOf(defaultPrinter));
  ComboTiskarna->setCurrentIndex(printer);
  SpinKopie = new QSpinBox(this);
  SpinKopie->setRange(1, 999);
  SpinKopie->setValue(std::max(1, rs.Copies));
  EditSoubor = new QLineEdit(rs.OutputFileName, this);
  ComboFormat = new QComboBox(this);
  ComboFormat->addItem(QStringLiteral("Adobe Acrobat (PDF)"), QStringLiteral("pdf"));
  ComboFormat->addItem(QString::fromUtf8("Stánky WWW (HTML)"), QStringLiteral("html"));
  // Only the suffix decides the format shown: "a.HTM" and "a.html" select HTML, while "a.pdf" or a
  // bare "Sestava" selects PDF.
  const QString suffix = QFileInfo(rs.OutputFileName).suffix().toLower();
  ComboFormat->setCurrentIndex(suffix.startsWith(QLatin1String("htm")) ? 1 : 0);

  (rs.DefaultDest == RunSetup::rdPrinter ? RadioTiskarna
   : rs.DefaultDest == RunSetup::rdFile  ? RadioSoubor
                                         : RadioNahled)
      ->setChecked(true);

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonStorno = new QPushButton(QStringLiteral("Storno"), this);
  ButtonOK->setAutoDefault(false);
  ButtonStorno->setAutoDefault(false);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { potvrd(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  // Switching the destination toggles two buttons, so enable() runs twice; it works out every
  // state anew, and the last call settles it.
  for (QRadioButton* r : {RadioNahled, RadioTiskarna, RadioSoubor})
    connect(r, &QRadioButton::toggled, this, [this] { enable(); });

  auto* form = new QFormLayout;
  form->addRow(RadioNahled);
  form->addRow(RadioTiskarna);
  form->addRow(QString::fromUtf8("Tiskárna"), ComboTiskarna);
  form->addRow(QString::fromUtf8("Počet kopií"), SpinKopie);
  form->addRow(RadioSoubor);
  form->addRow(QString::fromUtf8("Soubor"), EditSoubor);
  form->addRow(QString::fromUtf8("Formát"), ComboFormat);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonStorno);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(form);
  lay->addLayout(buttons);

  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  // The radio button was checked before the signals were connected, so the first state has to be
  // set here.
  enable();
}

// Copies stay editable for the preview too, since printing from it uses them.
void SetupDialog::enable() {
  ComboTiskarna->setEnabled(RadioTiskarna->isChecked());
  SpinKopie->setEnabled(!RadioSoubor->isChecked());
  EditSoubor->setEnabled(RadioSoubor->isChecked());
  ComboFormat->setEnabled(RadioSoubor->isChecked());
}

// Writes ReportDest and not DefaultDest, so the destination chosen here holds for this run only,
// while printer, copies and file name stay for later ones.
void SetupDialog::potvrd() {
  rs_.ReportDest = RadioTiskarna->isChecked() ? RunSetup::rdPrinter
                   : RadioSoubor->isChecked() ? RunSetup::rdFile
                                              : RunSetup::rdPreview;
  // With nothing selected the old Printer is kept. The combo counts even while disabled, so a run
  // to the preview also takes over the printer it shows.
  if (ComboTiskarna->currentIndex() >= 0) rs_.Printer = ComboTiskarna->currentText();
  rs_.Copies = SpinKopie->value();
  QString name = EditSoubor->text().trimmed();
  if (name.isEmpty()) name = QStringLiteral("Sestava");
  const QString want = ComboFormat->currentData().toString();
  // The format wins over a typed suffix by adding to the name, never by replacing part of it: with
  // HTML, "a.htm" stays and "a.pdf" becomes "a.pdf.html"; with PDF, "v1.5" becomes "v1.5.pdf".
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix != want && !(want == QLatin1String("html") && suffix == QLatin1String("htm")))
    name += QLatin1Char('.') + want;
  rs_.OutputFileName = name;
  setModalResult(ui::mrOk);
}

}  // namespace report
