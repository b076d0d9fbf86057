/*
 * Builds the dialogs that ask for a document list's period and options, and passes the options on
 * to the report module. The base dialog supplies the export box, the Enter steps and Start; the
 * variants add a sort choice, or an invoice choice with a customer filter. Each public constructor
 * first runs the protected one, which makes the shared widgets without a layout, and then lays
 * them out with its own and ends with dokonci. Start writes the module's switches once
 * DatumyPlatne has passed and closes with mrOk, while Trideni and TypSestavy stay in the dialog
 * for the caller to read.
 */
#include "reports/ses_prehledy_dialogy.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalogs/odb_prehled.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/tdatasestavy.h"

namespace {

QString titulek() { return QString::fromUtf8("Sestava přehledu dokladů"); }
QString poznamka() {
  return QString::fromUtf8("Částka dokladu bez ohledu kdy byl pohyb na skladě.");
}

// The radio button of a group that holds the choice.
QRadioButton* zvoleny(std::initializer_list<QRadioButton*> r) {
  for (QRadioButton* b : r)
    if (b->isChecked()) return b;
  // With no button checked the first one stands in, so the caller still has a widget to focus; the
  // list must not be empty.
  return *r.begin();
}

// A focused button is pressed by Enter.
bool stiskni(QWidget* f) {
  auto* b = qobject_cast<QPushButton*>(f);
  // No focus widget at all ends here too, since qobject_cast of null gives null.
  if (!b) return false;
  // A disabled button is not clicked, but the key still counts as handled and the focus stays put.
  if (b->isEnabled()) b->click();
  return true;
}

}  // namespace

// ------------------------------------------------------------ TSesPrehOdDo

TSesPrehOdDo::TSesPrehOdDo(QWidget* parent, TDataSestavy* sestavy, bool)
    : TSesObdobi(parent, text::Clock::today(), sestavy) {
  setWindowTitle(titulek());
  // The box has no parent here. The constructor that delegates to this one must add it to the
  // dialog's layout, which then makes it a child of the dialog.
  CheckBox1 = new QCheckBox(QString::fromUtf8("Export data do souboru XLS ( MS Excel )"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
}

TSesPrehOdDo::TSesPrehOdDo(QWidget* parent, TDataSestavy* sestavy)
    : TSesPrehOdDo(parent, sestavy, true) {
  setObjectName(QStringLiteral("SesPrehOdDo"));
  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled dokl. vyst. od data"), QStringLiteral("do data"));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addWidget(new QLabel(poznamka()));
  lay->addWidget(CheckBox1);
  dokonci(lay, {DateEdit1, DateEdit2, CheckBox1}, 360);
}

// The focus goes from DateEdit1 to DateEdit2, CheckBox1 and ButtonStorno. DateEdit2 and any field
// not named here take the last branch, which is how the sort buttons of the derived dialog reach
// CheckBox1.
void TSesPrehOdDo::enter() {
  QWidget* f = QApplication::focusWidget();
  if (stiskni(f)) return;
  if (f == DateEdit1) DateEdit2->setFocus(Qt::TabFocusReason);
  else if (f == CheckBox1) ButtonStorno->setFocus(Qt::TabFocusReason);
  else CheckBox1->setFocus(Qt::TabFocusReason);
}

void TSesPrehOdDo::Start() {
  if (!DatumyPlatne()) return;
  // Written for both states of the box, so a choice left from an earlier run does not carry over.
  if (ses_) ses_->ExportXls = CheckBox1->isChecked();
  setModalResult(ui::mrOk);
}

// -------------------------------------------------------- TSesPrehTridOdDo

TSesPrehTridOdDo::TSesPrehTridOdDo(QWidget* parent, TDataSestavy* sestavy,
                                   const QString& partner)
    : TSesPrehOdDo(parent, sestavy, true) {
  Trizeni = new QGroupBox(QString::fromUtf8("Setřízení sestavy"));
  Trizeni->setObjectName(QStringLiteral("Trizeni"));
  RadioDoklad = new QRadioButton(QString::fromUtf8("Setřízeno dle císla dokladu"));
  RadioPartner = new QRadioButton(partner);
  RadioDoklad->setObjectName(QStringLiteral("RadioDoklad"));
  RadioPartner->setObjectName(QStringLiteral("RadioPartner"));
  // Adding the buttons to this layout makes them siblings inside Trizeni, and Qt lets only one of
  // such siblings be checked, so the sort needs no QButtonGroup.
  auto* v = new QVBoxLayout(Trizeni);
  v->addWidget(RadioDoklad);
  v->addWidget(RadioPartner);
  RadioDoklad->setChecked(true);

  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled dokl. vyst. od data"), QStringLiteral("do data"));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addWidget(Trizeni);
  lay->addWidget(CheckBox1);
  dokonci(lay, {DateEdit1, DateEdit2, RadioDoklad, CheckBox1}, 360);
}

int TSesPrehTridOdDo::Trideni() const { return RadioPartner->isChecked() ? 1 : 0; }

// From DateEdit2 the focus goes to the sort button that is checked, so passing through with Enter
// keeps the choice. The other steps are the base dialog's.
void TSesPrehTridOdDo::enter() {
  QWidget* f = QApplication::focusWidget();
  if (stiskni(f)) return;
  if (f == DateEdit1) DateEdit2->setFocus(Qt::TabFocusReason);
  else if (f == DateEdit2) zvoleny({RadioDoklad, RadioPartner})->setFocus(Qt::TabFocusReason);
  else TSesPrehOdDo::enter();
}

TSesPrehDodOdDo::TSesPrehDodOdDo(QWidget* parent, TDataSestavy* sestavy)
    : TSesPrehTridOdDo(parent, sestavy, QString::fromUtf8("Setřízeno dle dodavatele")) {
  setObjectName(QStringLiteral("SesPrehDodOdDo"));
}

TSesPrehDobOdDo::TSesPrehDobOdDo(QWidget* parent, TDataSestavy* sestavy)
    : TSesPrehTridOdDo(parent, sestavy, QString::fromUtf8("Setřízeno dle odběratele")) {
  setObjectName(QStringLiteral("SesPrehDobOdDo"));
}

// --------------------------------------------------------- TSesPrehFakOdDo

TSesPrehFakOdDo::TSesPrehFakOdDo(QWidget* parent, TDataSestavy* sestavy)
    : TSesPrehOdDo(parent, sestavy, true) {
  setObjectName(QStringLiteral("SesPrehFakOdDo"));
  RadioVse = new QRadioButton(QString::fromUtf8("Zařadit všechny vystavené faktury"));
  RadioZaplacene = new QRadioButton(QString::fromUtf8("Zařadit pouze zaplacené faktury"));
  RadioNezaplacene = new QRadioButton(QString::fromUtf8("Zařadit pouze nezaplacené faktury"));
  RadioVse->setObjectName(QStringLiteral("RadioVse"));
  RadioZaplacene->setObjectName(QStringLiteral("RadioZaplacene"));
  RadioNezaplacene->setObjectName(QStringLiteral("RadioNezaplacene"));
  // The ids given to the buttons are what TypSestavy returns, and they match the typ values of
  // FakturaVPrehledu; change them together.
  RadioGroup1 = new QButtonGroup(this);
  RadioGroup1->addButton(RadioVse, 0);
  RadioGroup1->addButton(RadioZaplacene, 1);
  RadioGroup1->addButton(RadioNezaplacene, 2);
  RadioVse->setChecked(true);
  auto* skupina = new QGroupBox;
  auto* v = new QVBoxLayout(skupina);
  for (QRadioButton* r : {RadioVse, RadioZaplacene, RadioNezaplacene}) v->addWidget(r);

  CheckBox2 = new QCheckBox(QString::fromUtf8("Filtr na odběratele"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  EditLumeta1 = new TEditLumeta;
  EditLumeta1->setObjectName(QStringLiteral("EditLumeta1"));
  EditLumeta1->setButtonVisible(true);
  EditLumeta1->setButtonWidth(21);
  EditLumeta1->setEnabled(false);
  // QCheckBox emits clicked for a user's click but not for setChecked, so code that sets the box
  // must call filtr() itself.
  connect(CheckBox2, &QCheckBox::clicked, this, [this] { filtr(); });
  connect(EditLumeta1, &TEditLumeta::clickButton, this, [this] { KontrolaOdberatele(true); });
  EditLumeta1->setOnExitCheck([this] { return KontrolaOdberatele(false); });

  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled dokl. vyst. od data"), QStringLiteral("do data"));
  auto* f = new QHBoxLayout;
  f->addWidget(CheckBox2);
  f->addWidget(EditLumeta1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addWidget(new QLabel(poznamka()));
  lay->addWidget(skupina);
  lay->addLayout(f);
  lay->addWidget(CheckBox1);
  dokonci(lay, {DateEdit1, DateEdit2, RadioVse, CheckBox2, EditLumeta1, CheckBox1}, 400);
}

// checkedId() is -1 when no button is checked; max turns that into 0, all invoices.
int TSesPrehFakOdDo::TypSestavy() const { return std::max(0, RadioGroup1->checkedId()); }

// A checked box with a blank code is no filter: two spaces trim to an empty text and give false.
bool TSesPrehFakOdDo::FiltrZapnut() const { return CheckBox2->isChecked() && !FiltrKod().isEmpty(); }

QString TSesPrehFakOdDo::FiltrKod() const { return EditLumeta1->text().trimmed(); }

void TSesPrehFakOdDo::filtr() {
  const bool zapnut = CheckBox2->isChecked();
  // Enabled before the focus moves, because a disabled widget cannot take it. The text is kept
  // when the filter goes off, so the code is there again when it comes back on.
  EditLumeta1->setEnabled(zapnut);
  (zapnut ? static_cast<QWidget*>(EditLumeta1) : CheckBox1)->setFocus(Qt::TabFocusReason);
}

// After the dates and the radio buttons comes CheckBox2, where filtr() picks the next stop:
// EditLumeta1 with the filter on, CheckBox1 with it off. Enter does not toggle the box.
void TSesPrehFakOdDo::enter() {
  QWidget* f = QApplication::focusWidget();
  if (stiskni(f)) return;
  if (f == DateEdit1) DateEdit2->setFocus(Qt::TabFocusReason);
  else if (f == DateEdit2)
    zvoleny({RadioVse, RadioZaplacene, RadioNezaplacene})->setFocus(Qt::TabFocusReason);
  else if (f == CheckBox2) filtr();
  else if (f == CheckBox1) ButtonStorno->setFocus(Qt::TabFocusReason);
  else if (f == EditLumeta1) CheckBox1->setFocus(Qt::TabFocusReason);
  else CheckBox2->setFocus(Qt::TabFocusReason);
}

bool TSesPrehFakOdDo::KontrolaOdberatele(bool tlacitko) {
  // Leaving for "Storno" checks nothing: the dialog is being left.
  if (!tlacitko && QApplication::focusWidget() == ButtonStorno) return true;
  const QString kod = EditLumeta1->text().trimmed();
  EditLumeta1->setText(kod);
  // An empty code is left for the filter box to be switched off.
  if (!tlacitko && kod.isEmpty()) return true;
  TData* data = ses_ ? &ses_->data() : Data;
  if (!data) return true;
  // Stays true on the early returns below, so a code found on leaving is accepted without the
  // picker.
  bool platny = true;
  ui::guarded(
      [&] {
        db::Table& odb = data->ffOdberatele;
        db::TableState puvodni(odb);  // opened for the check, given back after it
        if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
        const bool nalezen = !kod.isEmpty() && odb.findKey({kod});
        if (nalezen && !tlacitko) return;
        // findKey has left the table on a known customer; for an unknown or empty code the picker
        // starts from the first row.
        if (!nalezen) odb.first();
        data->AktualniLeft = x() + 70;
        data->AktualniTop = y() + 50;
        TPrehledOdberatelu vyber(this);
        vyber.Vyber = true;
        vyber.placeAt(this, 70, 50);
        // The pick is read from the table's current row, so this must run while puvodni is still
        // in scope. An OK over an empty table or past its end counts as nothing picked.
        if (ui::Modal::run(vyber) == ui::mrOk && !odb.isEmpty() && !odb.eof()) {
          EditLumeta1->setText(odb["EXT_KOD"].asString().trimmed());
        } else if (!tlacitko) {
          // Nothing picked for the typed code: it stays, and the field says why.
          controls::refuseExit(hlaseni::NeniOdberatel(kod));
          platny = false;
        } else if (!nalezen) {
          // Reached only from the edit's button: an unknown code is cleared. A known code with the
          // picker cancelled matches no branch and stays valid.
          EditLumeta1->clear();
          platny = false;
        }
      },
      ui::ErrorText::List);
  if (!platny) EditLumeta1->setFocus(Qt::OtherFocusReason);
  return platny;
}

void TSesPrehFakOdDo::Start() {
  if (!DatumyPlatne()) return;
  if (ses_) {
    ses_->ExportXls = CheckBox1->isChecked();
    ses_->FiltrZapnut = FiltrZapnut();
    // With the filter off the module keeps its earlier FiltrKod, so a reader must look at
    // FiltrZapnut first.
    if (ses_->FiltrZapnut) ses_->FiltrKod = FiltrKod();
  }
  setModalResult(ui::mrOk);
}
