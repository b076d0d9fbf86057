#include "invoicing/nabidky_hle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/editlumeta.h"
#include "invoicing/fakhle.h"
#include "platform/db/table.h"
#include "rental/tdatapujc.h"

TNabHlaHle::TNabHlaHle(QWidget* parent, db::Table* tabulka)
    : ui::Form(parent),
      tabulka_(tabulka ? tabulka : (DataPujc ? &DataPujc->ffNabHlav : nullptr)) {
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  Label1 = new QLabel(QStringLiteral("Hledej tento text"), this);
  Edit1 = new TEditLumeta(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEditType(TEditType::ttString);
  Edit1->setEnterIsTab(false);  // Enter starts the search
  Edit1->installEventFilter(this);
  Label1->setBuddy(Edit1);
  RadioButton1 = new QRadioButton(QString::fromUtf8("Hledej dle čísla nabídky"), this);
  RadioButton2 = new QRadioButton(QString::fromUtf8("Hledej název odběratele"), this);

  HledejButton = new QPushButton(QStringLiteral("&Hledej"), this);
  StornoButton = new QPushButton(QStringLiteral("Storno"), this);
  HledejButton->setAutoDefault(false);
  StornoButton->setAutoDefault(false);
  connect(HledejButton, &QPushButton::clicked, this, [this] { hledej(); });
  connect(StornoButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Edit1);
  lay->addWidget(RadioButton1);
  lay->addWidget(RadioButton2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(HledejButton);
  buttons->addWidget(StornoButton);
  lay->addLayout(buttons);

  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  addKey(QKeySequence(Qt::Key_Return), [this] { enter(); });
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

int TNabHlaHle::volba() const { return RadioButton2->isChecked() ? Popis : CisloNabidky; }

bool TNabHlaHle::Hledej(db::Table& t, int volba, QString& text) {
  if (!t.active()) return false;
  if (volba == Popis) {
    text = text.trimmed();
    t.setIndex(QStringLiteral("POP"));
  } else {
    const bool radek = !(t.eof() && t.bof());
    text = TFakHle::DoplnCislo(text, radek ? t["NAH_DO1"].asString() : QString());
    t.setIndex(QStringLiteral("DO1"));
  }
  t.findNearest({text});
  return true;
}

void TNabHlaHle::hledej() {
  ui::guarded(
      [this] {
        QString text = Edit1->text();
        if (tabulka_ && Hledej(*tabulka_, volba(), text)) Edit1->setText(text);
      },
      ui::ErrorText::List);
  setModalResult(ui::mrOk);
}

void TNabHlaHle::enter() {
  QWidget* f = focusWidget();
  if (f == Edit1) {
    hledej();
  } else if (qobject_cast<QRadioButton*>(f)) {
    Edit1->setFocus(Qt::TabFocusReason);
  } else if (auto* b = qobject_cast<QPushButton*>(f)) {
    b->click();
  }
}

bool TNabHlaHle::eventFilter(QObject* obj, QEvent* e) {
  // Any key typed into the text lets the search start.
  if (obj == Edit1 && e->type() == QEvent::KeyPress) HledejButton->setEnabled(true);
  return ui::Form::eventFilter(obj, e);
}

void TNabHlaHle::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect g = w->frameGeometry();
    move(g.center() - rect().center());
  }
  Edit1->clear();
  HledejButton->setEnabled(false);
  RadioButton1->setChecked(true);
  RadioButton1->setFocus(Qt::ActiveWindowFocusReason);
}
