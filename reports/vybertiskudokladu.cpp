#include "reports/vybertiskudokladu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "controls/comboboxlumeta.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/ui/messages.h"
#include "reports/tdatasestavy.h"
#include "reports/tiskarny.h"

TVyberTiskuDokladu::TVyberTiskuDokladu(QWidget* parent, TDataSestavy* sestavy)
    : ui::Form(parent), ses_(sestavy ? sestavy : DataSestavy) {
  setWindowTitle(QString::fromUtf8("Nastavení tisku dokladu"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  Label1 = new QLabel(QString::fromUtf8("Počet kopii tisku dokladu"), this);
  EditLumeta1 = new TEditLumeta(this);
  EditLumeta1->setEditType(TEditType::ttInteger);
  EditLumeta1->setText(QStringLiteral("1"));
  Label1->setBuddy(EditLumeta1);
  CheckBox2 = new QCheckBox(QString::fromUtf8("Náhled před tiskem"), this);
  Label2 = new QLabel(QString::fromUtf8("Vybraná tiskárna"), this);
  ComboBoxLumeta1 = new TComboBoxLumeta(this);
  Label2->setBuddy(ComboBoxLumeta1);
  ComboBoxLumeta1->addItems(tiskarny::Seznam());
  // The main printer of the run; none selected when it is not listed.
  TData* data = ses_ ? &ses_->data() : Data;
  const int index = data ? data->HlavniTiskarna : -1;
  ComboBoxLumeta1->setCurrentIndex(index >= 0 && index < ComboBoxLumeta1->count() ? index : -1);

  Button1 = new QPushButton(QStringLiteral("Storno"), this);
  Button2 = new QPushButton(QStringLiteral("Tisk"), this);
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  connect(Button2, &QPushButton::clicked, this, [this] { Tisk(); });

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(EditLumeta1, 0, 1);
  grid->addWidget(CheckBox2, 1, 1);
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(ComboBoxLumeta1, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addLayout(buttons);
  setTabOrder(EditLumeta1, CheckBox2);
  setTabOrder(CheckBox2, ComboBoxLumeta1);
  setTabOrder(ComboBoxLumeta1, Button1);
  setTabOrder(Button1, Button2);

  addKey(QKeySequence(Qt::Key_F8), [this] { Tisk(); });
  addKey(QKeySequence(Qt::Key_F12), [this] { CheckBox2->toggle(); });
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  addKey(QKeySequence(Qt::Key_Return), [this] { enter(); });
  // Sees every key of the dialog before its controls and its key table
  // (the filter installed last runs first).
  qApp->installEventFilter(this);
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

int TVyberTiskuDokladu::PocetKopii() const {
  bool ok = false;
  const int n = EditLumeta1->text().trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool TVyberTiskuDokladu::NahledPredTiskem() const { return CheckBox2->isChecked(); }

void TVyberTiskuDokladu::nastavCil() {
  if (!ses_) return;
  ses_->Nahled = CheckBox2->isChecked();
  ses_->Sestavy.DefaultDest =
      ses_->Nahled ? TReportSystem::rdPreview : TReportSystem::rdPrinter;
}

void TVyberTiskuDokladu::Tisk() {
  const QString kopie = EditLumeta1->text().trimmed();
  bool ok = true;
  if (!kopie.isEmpty()) kopie.toInt(&ok);
  if (!ok) {
    ui::Messages::show(controls::TypedLineEdit::errorText());
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    EditLumeta1->selectAll();
    return;
  }
  // No printer chosen: the default one, kept by its place in the list.
  const int index = ComboBoxLumeta1->currentIndex() >= 0 ? ComboBoxLumeta1->currentIndex()
                                                         : tiskarny::IndexVychozi();
  if (TData* data = ses_ ? &ses_->data() : Data) data->HlavniTiskarna = index;
  if (kopie.isEmpty()) EditLumeta1->setText(QStringLiteral("0"));
  nastavCil();
  setModalResult(ui::mrOk);
}

void TVyberTiskuDokladu::enter() {
  QWidget* f = focusWidget();
  if (f == CheckBox2) ComboBoxLumeta1->setFocus(Qt::TabFocusReason);
  else if (auto* b = qobject_cast<QPushButton*>(f)) b->click();
}

bool TVyberTiskuDokladu::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress && obj->isWidgetType() &&
      static_cast<QWidget*>(obj)->window() == this)
    nastavCil();
  return ui::Form::eventFilter(obj, e);
}

void TVyberTiskuDokladu::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect g = w->frameGeometry();
    move(g.center() - rect().center());
  }
  EditLumeta1->setFocus(Qt::ActiveWindowFocusReason);
}
