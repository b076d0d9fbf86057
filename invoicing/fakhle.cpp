#include "invoicing/fakhle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/prehled_dokladu.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"

db::Table* TFakHle::TabulkaPrehledu(QWidget* w) {
  for (; w; w = w->parentWidget())
    if (auto* p = qobject_cast<TPrehledDokladu*>(w)) return p->tabulka();
  return nullptr;
}

TFakHle::TFakHle(QWidget* parent, db::Table* tabulka)
    : ui::Form(parent), tabulka_(tabulka) {
  if (!tabulka_) tabulka_ = TabulkaPrehledu(parent);
  if (!tabulka_ && Data) tabulka_ = &Data->ffFaktury;
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));
  // No system buttons: the window closes by its own buttons and keys.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  Label1 = new QLabel(QStringLiteral("Hledej tento text"), this);
  Edit1 = new TEditLumeta(this);
  Edit1->setEditType(TEditType::ttString);
  Edit1->setEnterIsTab(false);  // Enter starts the search
  Edit1->installEventFilter(this);
  Label1->setBuddy(Edit1);

  RadioButton1 = new QRadioButton(QString::fromUtf8("Hledej dle čísla faktury"), this);
  RadioButton2 = new QRadioButton(QString::fromUtf8("Hledej název odběratele"), this);
  RadioButton3 =
      new QRadioButton(QString::fromUtf8("Hledej dle čísla objednávky odběratele "), this);
  RadioButton4 = new QRadioButton(QString::fromUtf8("Hledej dle čísla proformy"), this);
  QRadioButton* volby[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
  for (int i = 0; i < 4; ++i) {
    const db::IndexDef* ix = tabulka_ ? tabulka_->def().index(IndexVolby(i)) : nullptr;
    volby[i]->setEnabled(ix != nullptr);
  }

  HledejButton = new QPushButton(QStringLiteral("&Hledej"), this);
  StornoButton = new QPushButton(QStringLiteral("Storno"), this);
  HledejButton->setAutoDefault(false);
  StornoButton->setAutoDefault(false);
  connect(HledejButton, &QPushButton::clicked, this, [this] { hledej(); });
  connect(StornoButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrAbort); });

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Edit1);
  for (QRadioButton* r : volby) lay->addWidget(r);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(HledejButton);
  buttons->addWidget(StornoButton);
  lay->addLayout(buttons);

  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  addKey(QKeySequence(Qt::Key_Return), [this] { enter(); });
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

int TFakHle::volba() const {
  if (RadioButton2->isChecked()) return NazevOdberatele;
  if (RadioButton3->isChecked()) return ObjednavkaOdberatele;
  if (RadioButton4->isChecked()) return CisloProformy;
  return CisloFaktury;
}

QString TFakHle::IndexVolby(int volba) {
  switch (volba) {
    case NazevOdberatele: return QStringLiteral("NAC");
    case ObjednavkaOdberatele: return QStringLiteral("DO2");
    case CisloProformy: return QStringLiteral("DO3");
    default: return QStringLiteral("DO1");
  }
}

QString TFakHle::DoplnCislo(const QString& text, const QString& aktualni) {
  const QString t = text.trimmed();
  const QString cur = aktualni.trimmed();
  if (t.size() >= cur.size()) return t;
  return cur.left(cur.size() - t.size()) + t;
}

bool TFakHle::Hledej(db::Table& t, int volba, QString& text) {
  if (!t.active()) return false;
  const QString index = IndexVolby(volba);
  if (!t.def().index(index)) return false;
  switch (volba) {
    case NazevOdberatele: text = text.trimmed().toUpper(); break;
    case ObjednavkaOdberatele:
    case CisloProformy: text = text.trimmed(); break;
    default: {
      const bool row = !(t.eof() && t.bof());
      text = DoplnCislo(text, row ? t["HLA_DO1"].asString() : QString());
      break;
    }
  }
  t.setIndex(index);
  t.findNearest({text});
  return true;
}

void TFakHle::hledej() {
  ui::guarded([this] {
    QString text = Edit1->text();
    if (tabulka_ && Hledej(*tabulka_, volba(), text)) Edit1->setText(text);
  });
  setModalResult(ui::mrOk);
}

void TFakHle::enter() {
  QWidget* f = focusWidget();
  if (f == Edit1) {
    hledej();
  } else if (qobject_cast<QRadioButton*>(f)) {
    Edit1->setEditType(TEditType::ttString);
    Edit1->setFocus(Qt::TabFocusReason);
  } else if (auto* b = qobject_cast<QPushButton*>(f)) {
    b->click();
  }
}

bool TFakHle::eventFilter(QObject* obj, QEvent* e) {
  // Any key typed into the text lets the search start.
  if (obj == Edit1 && e->type() == QEvent::KeyPress) HledejButton->setEnabled(true);
  return ui::Form::eventFilter(obj, e);
}

void TFakHle::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  if (QWidget* w = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect g = w->frameGeometry();
    move(g.center() - rect().center());
  }
  Edit1->clear();
  Edit1->setEditType(TEditType::ttString);
  HledejButton->setEnabled(false);
  RadioButton1->setChecked(true);
  RadioButton1->setFocus(Qt::ActiveWindowFocusReason);
}
