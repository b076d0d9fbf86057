/*
 * Builds a search dialog whose derived class supplies only the search itself. The checked choice
 * and the typed text go from hledej to hledejVolbu, which moves the caller's table and may rewrite
 * the text. The dialog then closes with mrOk, unless the search failed with an error. Showing the
 * window resets the text and the choice, so one object can be run again.
 */
#include "invoicing/hledani_dokladu.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/editlumeta.h"

THledaniDokladu::THledaniDokladu(QWidget* parent, db::Table* tabulka, const QStringList& volby,
                                 int storno, ui::ErrorText chyba)
    : ui::Form(parent), tabulka_(tabulka), chyba_(chyba) {
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));
  // No system buttons: the window closes by its own buttons and keys.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  Label1 = new QLabel(QStringLiteral("Hledej tento text"), this);
  Edit1 = new TEditLumeta(this);
  Edit1->setEditType(TEditType::ttString);
  Edit1->setEnterIsTab(false);  // Enter starts the search
  Edit1->installEventFilter(this);
  Label1->setBuddy(Edit1);
  for (const QString& v : volby) volby_.push_back(new QRadioButton(v, this));

  HledejButton = new QPushButton(QStringLiteral("&Hledej"), this);
  StornoButton = new QPushButton(QStringLiteral("Storno"), this);
  // An auto-default button would take Enter in a dialog; with this off the key is left to enter().
  HledejButton->setAutoDefault(false);
  StornoButton->setAutoDefault(false);
  connect(HledejButton, &QPushButton::clicked, this, [this] { hledej(); });
  // storno is captured by value because the click comes long after the constructor has returned.
  // Escape gives mrCancel whatever storno is.
  connect(StornoButton, &QPushButton::clicked, this, [this, storno] { setModalResult(storno); });

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Edit1);
  for (QRadioButton* r : volby_) lay->addWidget(r);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(HledejButton);
  buttons->addWidget(StornoButton);
  lay->addLayout(buttons);

  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  addKey(QKeySequence(Qt::Key_Return), [this] { enter(); });
  setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

int THledaniDokladu::zvolena() const {
  // The index follows the order of volby, since the buttons were added in that order.
  for (size_t i = 0; i < volby_.size(); ++i)
    if (volby_[i]->isChecked()) return int(i);
  return 0;
}

void THledaniDokladu::hledej() {
  // A search that failed has said why; the dialog stays for another try.
  if (ui::guarded(
          [this] {
            // hledejVolbu works on a copy, written back only when it returns true. A null table or
            // a false result still closes the window with mrOk.
            QString text = Edit1->text();
            if (tabulka_ && hledejVolbu(*tabulka_, zvolena(), text)) Edit1->setText(text);
          },
          chyba_))
    setModalResult(ui::mrOk);
}

void THledaniDokladu::enter() {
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

bool THledaniDokladu::eventFilter(QObject* obj, QEvent* e) {
  // Any key typed into the text lets the search start.
  if (obj == Edit1 && e->type() == QEvent::KeyPress) HledejButton->setEnabled(true);
  return ui::Form::eventFilter(obj, e);
}

void THledaniDokladu::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Spontaneous events come from the window system, such as a restore after minimising; resetting
  // then would wipe the typed text.
  if (e->spontaneous()) return;
  Edit1->clear();
  Edit1->setEditType(TEditType::ttString);
  HledejButton->setEnabled(false);
  // front() needs at least one choice in volby.
  volby_.front()->setChecked(true);
  volby_.front()->setFocus(Qt::ActiveWindowFocusReason);
}
