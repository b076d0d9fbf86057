/*
 * Asks which stocktaking listing to print and how, then runs report 26 with the answers.
 * TiskInventury shows the dialog modally and reads it through Vypis, PocetKopii and Nahled only
 * after Tisk has accepted the entries. The choices are kept in the shared Data and DataSestavy,
 * from which the constructor fills the next dialog. Both pointers are tested before use: without
 * them the dialog falls back to fixed values, and TiskInventury returns Nic without showing it.
 */
#include "stock/inventura_tisk.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/editor_casti.h"
#include "catalogs/odb_kod.h"
#include "controls/comboboxlumeta.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/tdatasestavy.h"
#include "reports/tiskarny.h"

namespace {
// The order is the listing's number: entry 0 is listing 1, the value that Vypis returns and
// TypInventury keeps, so reordering the texts changes what gets printed.
const char* const kVypisy[5] = {
    "Výpis pouze rozdílových položek k dohledání",
    "Výpis všech položek, kde je rozdíl nebo nenulová zásoba ",
    "Kompletní výpis všech položek inventury",
    "Výpis všech položek, kde je rozdíl nebo nenulová zásoba v NC",
    "Kompletní výpis všech položek inventury v NC",
};
}  // namespace

TInveVyberTisku::TInveVyberTisku(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("InveVyberTisku"));
  setWindowTitle(QString::fromUtf8("Výběr tisku inventury"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* lay = new QVBoxLayout(this);
  for (int i = 0; i < 5; ++i) {
    RadioButton[i] = new QRadioButton(QString::fromUtf8(kVypisy[i]));
    RadioButton[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
    lay->addWidget(RadioButton[i]);
  }
  // The listing of the last print of the run stays chosen.
  const int typ = DataSestavy ? DataSestavy->TypInventury : 1;
  // A remembered number outside 1 to 5 checks no button here; Vypis then gives 0 until the user
  // picks a listing.
  if (typ >= 1 && typ <= 5) RadioButton[typ - 1]->setChecked(true);

  ComboBoxLumeta1 = new TComboBoxLumeta;
  ComboBoxLumeta1->setObjectName(QStringLiteral("ComboBoxLumeta1"));
  ComboBoxLumeta1->addItems(tiskarny::Seznam());
  ComboBoxLumeta1->setCurrentIndex(tiskarny::IndexVolby(Data ? Data->HlavniTiskarna : -1));
  EditLumeta1 = new TEditLumeta;
  EditLumeta1->setObjectName(QStringLiteral("EditLumeta1"));
  EditLumeta1->setEditType(TEditType::ttInteger);
  // Only a starting value: the copies of the last confirmed print, if there was one, replace it
  // below.
  EditLumeta1->setText(QString::number(Data ? Data->PocetTiskuInventury : 1));
  CheckBox1 = new QCheckBox(QString::fromUtf8("Náhled před tiskem"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  ButtonTisk = new QPushButton(QStringLiteral("Tisk"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  connect(ButtonTisk, &QPushButton::clicked, this, [this] { Tisk(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QString::fromUtf8("Vybraná tiskárna")), 0, 0);
  g->addWidget(ComboBoxLumeta1, 0, 1);
  g->addWidget(new QLabel(QString::fromUtf8("Počet kopií tisku inventury")), 1, 0);
  g->addWidget(EditLumeta1, 1, 1);
  g->addWidget(CheckBox1, 2, 1);
  lay->addLayout(g);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonTisk);
  b->addWidget(ButtonStorno);
  lay->addLayout(b);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
  // Enter goes from a listing to the copies, the preview box and the
  // printer list, and from there on to "Tisk".
  PoradiFokusu({RadioButton[4], EditLumeta1, CheckBox1, ComboBoxLumeta1, ButtonTisk, ButtonStorno});
  // The preview box and the copies of the last confirmed print of the run.
  if (DataSestavy) {
    // The key must equal the one Tisk writes under, or the remembered choices are not found.
    const auto it = DataSestavy->PosledniVolbyTisku.find(QStringLiteral("TInveVyberTisku"));
    if (it != DataSestavy->PosledniVolbyTisku.end()) {
      CheckBox1->setChecked(it->second.nahled);
      if (!it->second.pocty.isEmpty()) EditLumeta1->setText(it->second.pocty.first());
    }
  }
  // At least 460 wide: a hint of 390 becomes 460, one of 520 stays.
  setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

int TInveVyberTisku::Vypis() const {
  for (int i = 0; i < 5; ++i)
    if (RadioButton[i]->isChecked()) return i + 1;
  return 0;
}

// Text that is no whole number gives 0 just as a blank does, so the caller needs only one test.
int TInveVyberTisku::PocetKopii() const {
  bool ok = false;
  const int n = EditLumeta1->text().trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool TInveVyberTisku::Nahled() const { return CheckBox1->isChecked(); }

// Checks the copies before storing anything, so a bad entry leaves the dialog open with the text
// selected for retyping. A blank field passes, and TiskInventury then prints nothing.
void TInveVyberTisku::Tisk() {
  const QString kopie = EditLumeta1->text().trimmed();
  bool ok = true;
  if (!kopie.isEmpty()) kopie.toInt(&ok);
  if (!ok) {
    ui::Messages::show(TEditLumeta::errorText());
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    EditLumeta1->selectAll();
    return;
  }
  // No printer chosen: the default one, kept by its place in the list.
  const int index = ComboBoxLumeta1->currentIndex() >= 0 ? ComboBoxLumeta1->currentIndex()
                                                         : tiskarny::IndexVychozi();
  if (Data) Data->HlavniTiskarna = index;
  // Written only on confirmation, so Storno keeps the earlier choices; the copies are kept as
  // typed, not as a number.
  if (DataSestavy)
    DataSestavy->PosledniVolbyTisku[QStringLiteral("TInveVyberTisku")] = {CheckBox1->isChecked(),
                                                                         {EditLumeta1->text()}};
  setModalResult(ui::mrOk);
}

void TInveVyberTisku::enter() {
  QWidget* f = focusWidget();
  // Listings need their own branch, as the next child in focus order may be another listing.
  if (qobject_cast<QRadioButton*>(f)) EditLumeta1->setFocus(Qt::TabFocusReason);
  else if (f == CheckBox1) ComboBoxLumeta1->setFocus(Qt::TabFocusReason);
  else if (auto* b = qobject_cast<QPushButton*>(f)) b->click();
  else focusNextChild();
}

void TInveVyberTisku::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, such as a restore after minimizing; the focus
  // then stays where the user left it.
  if (e->spontaneous()) return;
  if (int v = Vypis()) RadioButton[v - 1]->setFocus(Qt::ActiveWindowFocusReason);
}

namespace inventura {

VysledekTisku TiskInventury(QWidget* okno) {
  VysledekTisku vysledek = VysledekTisku::Nic;
  if (!DataSestavy) return vysledek;
  TDataSestavy& ses = *DataSestavy;
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
  ses.Sestavy.SystemSetups = false;
  {
    TInveVyberTisku dlg(okno);
    if (ui::Modal::run(dlg) == ui::mrOk) {
      ses.Nahled = dlg.Nahled();
      ses.Sestavy.DefaultDest = ses.Nahled ? TReportSystem::rdPreview : TReportSystem::rdPrinter;
      const int kopie = dlg.PocetKopii();
      // With 0 or fewer copies the report is skipped and the result stays Nic, as after Storno.
      if (kopie > 0) {
        ses.Sestavy.orientation = TReportSystem::Orientation::Portrait;
        // With no listing checked, the previous TypInventury stays in force.
        if (const int v = dlg.Vypis()) ses.TypInventury = v;
        vysledek = ses.TiskniDokument(26, kopie);
      }
    }
  }
  // Sestavy is shared, so a preview chosen here must not carry over to the next report.
  ses.Sestavy.DefaultDest = TReportSystem::rdPrinter;
  return vysledek;
}

}  // namespace inventura
