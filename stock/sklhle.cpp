/*
 * Runs a small modal search over the header table of one stock document kind. The constructor
 * builds three radio buttons from the kind's hledani entries, and the position of the checked one
 * picks the entry whose index, letter case and exactness Hledej applies to the typed text. The
 * search moves the caller's own table, so what the caller gets is the new cursor position and sort
 * order. The kind subclasses only choose the description, and NoveHledani picks among them.
 */
#include "stock/sklhle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "platform/db/table.h"
#include "stock/skldruh.h"
#include "platform/ui/form.h"

TSklHle::TSklHle(const TDruhSklDokladu& druh, db::Table& hlavicka, QWidget* parent)
    : ui::Form(parent), druh_(druh), hlavicka_(hlavicka) {
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));
  auto* lay = new QVBoxLayout(this);
  for (int i = 0; i < 3; ++i) {
    Moznost[i] = new QRadioButton(QString::fromUtf8(druh.hledani[i].text));
    Moznost[i]->setObjectName(QStringLiteral("Moznost%1").arg(i + 1));
    Moznost[i]->installEventFilter(this);
    lay->addWidget(Moznost[i]);
  }
  auto* label = new QLabel(QStringLiteral("Hledej tento text"));
  Edit1 = new QLineEdit;
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->installEventFilter(this);
  label->setBuddy(Edit1);
  lay->addWidget(label);
  lay->addWidget(Edit1);
  HledejButton = new QPushButton(QStringLiteral("&Hledej"));
  StornoButton = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  connect(HledejButton, &QPushButton::clicked, this, [this] { hledej(true); });
  connect(StornoButton, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  // textEdited fires for typing only, so clearing the field in showEvent does not enable the
  // button.
  connect(Edit1, &QLineEdit::textEdited, this, [this] { HledejButton->setEnabled(true); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(HledejButton);
  b->addWidget(StornoButton);
  lay->addLayout(b);
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

TSklHle::~TSklHle() = default;

void TSklHle::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  Edit1->clear();
  HledejButton->setEnabled(false);
  Moznost[0]->setChecked(true);
  Moznost[0]->setFocus();
}

bool TSklHle::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && obj == Edit1) {
      // Enter here searches and leaves the dialog open, so the search can be repeated. The key is
      // consumed even when the kind does not search on Enter, and so does not travel on to the
      // dialog.
      if (druh_.enterHleda) hledej(false);
      return true;
    }
    if (enter && qobject_cast<QRadioButton*>(obj)) {
      Edit1->setFocus();
      return true;
    }
  }
  return ui::Form::eventFilter(obj, e);
}

int TSklHle::vybrana() const {
  for (int i = 0; i < 3; ++i)
    if (Moznost[i]->isChecked()) return i;
  return 0;
}

bool TSklHle::Hledej(const TDruhSklDokladu& druh, db::Table& h, int moznost,
                     const QString& text) {
  if (!h.active() || moznost < 0 || moznost > 2) return false;
  const TMoznostHledani& m = druh.hledani[moznost];
  // The index is switched before the empty-text test, so a blank text still re-sorts the list
  // although the result is false.
  h.setIndex(QString::fromLatin1(m.index));
  QString t = text.trimmed();
  if (m.velka) t = t.toUpper();
  if (t.isEmpty()) return false;
  // An exact option succeeds only if the key exists; the other sort takes the nearest row and
  // reports true whatever it finds. With velka set, " ab1 " is looked up as AB1.
  if (m.presne) return h.findKey({t});
  h.findNearest({t});
  return true;
}

void TSklHle::hledej(bool zavrit) {
  // A search that failed has said why; the dialog stays for another try.
  if (ui::guarded([&] { Hledej(druh_, hlavicka_, vybrana(), Edit1->text()); }) && zavrit)
    setModalResult(ui::mrOk);
}

TDodavHle::TDodavHle(db::Table& h, QWidget* parent)
    : TSklHle(DruhSklDokladu(SklDruh::Dodavka), h, parent) {}
TVrdHle::TVrdHle(db::Table& h, QWidget* parent)
    : TSklHle(DruhSklDokladu(SklDruh::Vratka), h, parent) {}
TVydejHle::TVydejHle(db::Table& h, QWidget* parent)
    : TSklHle(DruhSklDokladu(SklDruh::Vydejka), h, parent) {}
TPrijemHle::TPrijemHle(db::Table& h, QWidget* parent)
    : TSklHle(DruhSklDokladu(SklDruh::Prijemka), h, parent) {}

TSklHle* NoveHledani(const TDruhSklDokladu& druh, db::Table& h, QWidget* parent) {
  // Prijemka leaves the switch and takes the last return, so every path yields a window.
  switch (druh.druh) {
    case SklDruh::Dodavka: return new TDodavHle(h, parent);
    case SklDruh::Vratka: return new TVrdHle(h, parent);
    case SklDruh::Vydejka: return new TVydejHle(h, parent);
    case SklDruh::Prijemka: break;
  }
  return new TPrijemHle(h, parent);
}
