/*
 * Edits two columns of a header row in place: the controls are bound straight to the table that
 * the kind returns, so what is entered goes to its current row and not to members of the form. The
 * two derived forms only choose the kind. The modal result tells the opener how the window ended;
 * nothing here posts or reverts the row.
 */
#include "loans/zapdopl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "controls/dbeditlumeta.h"
#include "loans/zapdruh.h"
#include "platform/db/table.h"
#include "platform/ui/fieldlink.h"

TZapDoplForm::TZapDoplForm(const TDruhDokladuZap& druh, QWidget* parent) : ui::Form(parent) {
  setWindowTitle(QString::fromUtf8(druh.titulekDoplnku));
  db::Table& h = druh.hlavicka();
  DBEditLumeta1 = new TDBEditLumeta;
  DBEditLumeta1->setObjectName(QStringLiteral("DBEditLumeta1"));
  DBEditLumeta1->setDataField(&h, QStringLiteral("HLA_DO3"));
  CheckBox1 = new QCheckBox(QString::fromUtf8("Vyúčtovat manipulační náklady"));
  ui::FieldLink::bind(CheckBox1, h, QStringLiteral("HLA_MAN"));
  Button1 = new QPushButton(QString::fromUtf8("Zapiš"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  connect(Button1, &QPushButton::clicked, this, [this] { Zapis(); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });

  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  g->addWidget(new QLabel(QString::fromUtf8("Číslo zakázky")), 0, 0);
  g->addWidget(DBEditLumeta1, 0, 1);
  g->addWidget(CheckBox1, 1, 0, 1, 2);
  lay->addLayout(g);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(Button1);
  b->addWidget(Button2);
  lay->addLayout(b);
  // The layout's own size, but at least 320 wide: a hint of 280 x 90 gives 320 x 90, while 350 x
  // 90 stays as it is.
  setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
  DBEditLumeta1->setFocus();
}

// When the field cannot be left, no result is set and the window stays open.
void TZapDoplForm::Zapis() {
  // Leaving the field writes what was typed into the header.
  if (!OpustPole(Button1)) return;
  setModalResult(ui::mrOk);
}

TPujDoplForm::TPujDoplForm(QWidget* parent) : TZapDoplForm(DruhZapujcky(), parent) {}

TVraDoplForm::TVraDoplForm(QWidget* parent) : TZapDoplForm(DruhVratky(), parent) {}
