/*
 * Lets the user pick an index and type a value, then moves the table to the nearest row in that
 * index. Each radio button's id is its position in volby_, which links the choice to the index and
 * to the upper-casing rule. showEvent resets the window at each opening, enter leads the Enter key
 * from the options through the text to the buttons, and Hledej does the search. TOdbHle and
 * TDodHle supply only the table, the options and the behaviour of Enter.
 */
#include "catalogs/odb_hle.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"

THledejDatabaze::THledejDatabaze(db::Table& t, std::vector<Volba> volby, bool enterHleda,
                                 QWidget* parent)
    : ui::Form(parent), t_(t), volby_(std::move(volby)), enterHleda_(enterHleda) {
  setWindowTitle(QStringLiteral("Hledej položku databáze"));
  auto* box = new QGroupBox;
  auto* boxLay = new QVBoxLayout(box);
  skupina_ = new QButtonGroup(this);
  for (size_t i = 0; i < volby_.size(); ++i) {
    auto* r = new QRadioButton(volby_[i].text);
    r->setObjectName(QStringLiteral("Volba%1").arg(i));
    // The id must equal the index in volby_, because Hledej uses volba() as a subscript.
    skupina_->addButton(r, int(i));
    boxLay->addWidget(r);
    r->installEventFilter(this);
    Volby.push_back(r);
  }
  EditText = new TEditLumeta;
  EditText->setObjectName(QStringLiteral("EditText"));
  EditText->setEnterIsTab(!enterHleda_);
  ButtonHledej = new QPushButton(QStringLiteral("&Hledej"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  // Without auto-default, Enter is left to the handler added below, which decides by the focused
  // control.
  for (QPushButton* b : {ButtonHledej, ButtonStorno}) b->setAutoDefault(false);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(box);
  lay->addWidget(EditText);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonHledej);
  b->addWidget(ButtonStorno);
  lay->addLayout(b);
  setTabOrder(EditText, ButtonHledej);
  setTabOrder(ButtonHledej, ButtonStorno);

  // Covers text changed without a key press, such as a paste with the mouse; the event filter
  // covers the keys.
  connect(EditText, &QLineEdit::textEdited, this, [this] { ButtonHledej->setEnabled(true); });
  EditText->installEventFilter(this);
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
}

void THledejDatabaze::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Only a real opening resets the window; a restore by the window system keeps the typed text and
  // the chosen option.
  if (e->spontaneous()) return;
  EditText->clear();
  ButtonHledej->setEnabled(false);
  EditText->setEditType(TEditType::ttString);
  if (!Volby.empty()) {
    Volby.front()->setChecked(true);
    Volby.front()->setFocus();
  }
}

bool THledejDatabaze::eventFilter(QObject* o, QEvent* e) {
  // Any key in the text field makes the search possible.
  if (o == EditText && e->type() == QEvent::KeyPress) ButtonHledej->setEnabled(true);
  // The key is passed on, so it still reaches the text field.
  return ui::Form::eventFilter(o, e);
}

// checkedId() is -1 when nothing is checked; that counts as option 0.
int THledejDatabaze::volba() const { return std::max(0, skupina_->checkedId()); }

void THledejDatabaze::enter() {
  QWidget* f = QApplication::focusWidget();
  // id() gives -1 for a radio button outside the group, so only the search options pass the focus
  // on to the text.
  if (auto* r = qobject_cast<QRadioButton*>(f); r && skupina_->id(r) >= 0) {
    EditText->setFocus(Qt::TabFocusReason);
  } else if (f == EditText) {
    if (enterHleda_) Hledej();
  } else if (auto* b = qobject_cast<QPushButton*>(f); b && b->isEnabled()) {
    b->click();
  }
}

void THledejDatabaze::Hledej() {
  // With no options volba() would still return 0, which is past the end of the empty list.
  if (volby_.empty()) return;
  const Volba& v = volby_[size_t(volba())];
  QString hodnota = EditText->text().trimmed();
  // With velkaPismena set, " novák " is searched as "NOVÁK"; without it only the outer spaces go.
  if (v.velkaPismena) hodnota = hodnota.toUpper();
  const bool ok = ui::guarded(
      [&] {
        if (!t_.active()) return;
        // The index is set first, because findNearest compares the value with the key of the
        // current index.
        t_.setIndex(v.index);
        t_.findNearest({hodnota});
      },
      ui::ErrorText::List);
  // An error during the search leaves the window open, so that the text can be corrected.
  if (ok) setModalResult(ui::mrOk);
}

// The first option, the name, is the one preselected at each opening. Enter in the text field
// searches at once.
TOdbHle::TOdbHle(QWidget* parent)
    : THledejDatabaze(Data->ffOdberatele,
                      {{QStringLiteral("Hledej názvu odběratele"), QStringLiteral("NAC"), true},
                       {QStringLiteral("Hledej alias odběratele"), QStringLiteral("ALI"), true},
                       {QStringLiteral("Hledej IČO odběratele "), QStringLiteral("ICO"), false},
                       {QStringLiteral("Hledej interní číslo odběratele"), QStringLiteral("KOD"),
                        false}},
                      true, parent) {
  setObjectName(QStringLiteral("OdbHle"));
}

// Here the registration number is upper-cased too, unlike for customers. Enter in the text field
// moves to "&Hledej", and a second Enter there clicks it.
TDodHle::TDodHle(QWidget* parent)
    : THledejDatabaze(Data->ffDodavatele,
                      {{QStringLiteral("Hledej dle názvu dodavate"), QStringLiteral("NAC"), true},
                       {QStringLiteral("Hledej název IČO dodavatele"), QStringLiteral("ICO"), true},
                       {QStringLiteral("Hledej Int.kód dodavatele "), QStringLiteral("KOD"),
                        false}},
                      false, parent) {
  setObjectName(QStringLiteral("DodHle"));
}
