/*
 * Shows a journal in a grid and moves it to a row found by document, date or card. UkazCelyDenik
 * prepares the table and runs the caller's callback while the journal is open without a range. The
 * overview leaves the search itself to its derived class through the virtual Hledej. In the search
 * dialog the checked option decides both the kind of text accepted and the index used. Window and
 * dialog work directly on the table they are given, so a move made by the search is a move of that
 * table itself.
 */
#include "catalogs/denik_prehled.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "controls/editlumeta.h"
#include "core/config.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

namespace {

constexpr int kPohHeight = 12;  // "PohHeight" of the remembered window heights

}  // namespace

// ------------------------------------------------------------------ overview

TPrehledDeniku::TPrehledDeniku(QWidget* parent, db::Table& denik,
                               const std::vector<ui::GridColumn>& sloupce, bool hledejVpravo)
    : TOknoSeznamu(parent) {
  // Has to come first, because the lines below already use Grid and Navigator.
  sestavSeznam(denik, sloupce);
  Grid->setDeleteAllowed(false);  // journal rows are never removed
  // Hledej is pure virtual here; the call sits in a lambda that runs on a key or click, when the
  // derived object is complete.
  ButtonHledej =
      KlavesoveTlacitko(*this, QStringLiteral("F5 Hledej"), Qt::Key_F5, [this] { Hledej(); });

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  // With hledejVpravo the order is navigator, gap, button; without it navigator, button, gap.
  if (hledejVpravo) top->addStretch();
  top->addWidget(ButtonHledej);
  if (!hledejVpravo) top->addStretch();
  lay->addLayout(top);
  lay->addWidget(Grid);

  // The height is stored under one number for all windows derived from this class, so they share
  // it. Zero or less counts as nothing stored and gives 361.
  const int vyska = GetIniWinHigh(Data->CestaProgramu, kPohHeight);
  resize(820, vyska > 0 ? vyska : 361);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

// Saves the height for any result, Escape included, before the base class ends the window.
void TPrehledDeniku::done(int result) {
  SeTIniWinHigh(Data->CestaProgramu, kPohHeight, height());
  ui::Form::done(result);
}

// ------------------------------------------------------------------ search

TDenikHledej::TDenikHledej(QWidget* parent, db::Table& denik, const QString& indexKarty,
                           bool orezat)
    : ui::Form(parent), denik_(denik), indexKarty_(indexKarty), orezat_(orezat) {
  setWindowTitle(QStringLiteral("Hledej položku databáze"));

  auto* box = new QGroupBox;
  auto* boxLay = new QVBoxLayout(box);
  auto* skupina = new QButtonGroup(this);
  RadioDoklad = new QRadioButton(QStringLiteral("Hledej dle čísla dokladu"));
  RadioDatum = new QRadioButton(QStringLiteral("Hledej datum skladového pohybu"));
  RadioKarta = new QRadioButton(QStringLiteral("Hledej číslo karty"));
  int id = 0;
  // The order follows Volba, so the ids come out as 0, 1 and 2 like the enum values.
  for (QRadioButton* r : {RadioDoklad, RadioDatum, RadioKarta}) {
    skupina->addButton(r, id++);
    boxLay->addWidget(r);
    r->installEventFilter(this);
    // Choosing an option (a click, an arrow) gives the text its kind.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) typPodleVolby();
    });
  }
  LabelText = new QLabel(QStringLiteral("Hledej tento text"));
  EditText = new TEditLumeta;
  EditText->setObjectName(QStringLiteral("EditText"));
  EditText->setEnterIsTab(false);  // Enter in the text starts the search
  LabelText->setBuddy(EditText);
  EditText->installEventFilter(this);
  ButtonHledej = new QPushButton(QStringLiteral("&Hledej"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  // Enter is routed by enter() according to the focus, so neither button may claim it as an
  // automatic default.
  for (QPushButton* b : {ButtonHledej, ButtonStorno}) b->setAutoDefault(false);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(box);
  lay->addWidget(LabelText);
  lay->addWidget(EditText);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(ButtonHledej);
  tlacitka->addWidget(ButtonStorno);
  lay->addLayout(tlacitka);
  setTabOrder(EditText, ButtonHledej);
  setTabOrder(ButtonHledej, ButtonStorno);

  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
}

// The document search is also the answer when no option is checked yet.
int TDenikHledej::volba() const {
  if (RadioDatum->isChecked()) return PodleData;
  if (RadioKarta->isChecked()) return PodleKarty;
  return PodleDokladu;
}

void TDenikHledej::typPodleVolby() {
  EditText->setEditType(volba() == PodleData ? TEditType::ttDate : TEditType::ttString);
}

void TDenikHledej::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, for example after minimizing, and must not
  // wipe what was typed.
  if (e->spontaneous()) return;
  EditText->clear();
  // Set directly, because checking RadioDoklad below emits toggled only if it was not checked
  // before.
  EditText->setEditType(TEditType::ttString);
  ButtonHledej->setEnabled(false);
  RadioDoklad->setChecked(true);
  RadioDoklad->setFocus();
}

// Sees keys before the widget does and passes them on. Any key in the text enables the search,
// whether or not it changes the text.
bool TDenikHledej::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    if (o == EditText) {
      ButtonHledej->setEnabled(true);
    } else if (qobject_cast<QRadioButton*>(o)) {
      // A key on an option puts the text back to the kind of the option.
      typPodleVolby();
    }
  }
  return ui::Form::eventFilter(o, e);
}

// Enter moves from an option to the text, starts the search from the text once a key has enabled
// it, and clicks a focused button.
void TDenikHledej::enter() {
  QWidget* f = QApplication::focusWidget();
  if (qobject_cast<QRadioButton*>(f)) {
    typPodleVolby();
    EditText->setFocus(Qt::TabFocusReason);
  } else if (f == EditText) {
    if (ButtonHledej->isEnabled()) Hledej();
  } else if (auto* b = qobject_cast<QPushButton*>(f); b && b->isEnabled()) {
    b->click();
  }
}

void TDenikHledej::Hledej() {
  const int v = volba();
  // Left null, it means that there is nothing to look for and the journal goes to its first row.
  QVariant hodnota;
  if (v == PodleData) {
    // The typed date is completed and checked as on leaving the field.
    EditText->setText(EditText->text());
    if (!EditText->isValid()) {
      EditText->setFocus();
      return;
    }
    const QString text = EditText->text().trimmed();
    if (!text.isEmpty()) {
      bool ok = false;
      const QDate d = text::Format::parseDate(text, &ok);
      if (!ok) {
        ui::Messages::error(controls::TypedLineEdit::errorText());
        EditText->setFocus();
        return;
      }
      hodnota = d;
    }
  } else if (orezat_) {
    // With orezat_ the text " 125 " is searched as "125"; in the branch below the spaces stay part
    // of the key.
    const QString text = EditText->text().trimmed();
    if (!text.isEmpty()) hodnota = text;
  } else {
    // It goes to the store as a key value.
    hodnota = EditText->text();
  }
  const QString index = v == PodleDokladu ? QStringLiteral("DOK")
                        : v == PodleData  ? QStringLiteral("DAT")
                                          : indexKarty_;
  const bool ok = ui::guarded(
      [&] {
        if (!denik_.active()) return;
        // The index must be set before the search, since findNearest compares the value with the
        // key of the current index.
        denik_.setIndex(index);
        if (hodnota.isNull())
          denik_.first();
        else
          denik_.findNearest({hodnota});
      },
      ui::ErrorText::List);
  // After a failed table call the dialog stays open for another try.
  if (ok) setModalResult(ui::mrOk);
}

// ------------------------------------------------------------------ opener

void UkazCelyDenik(db::Table& denik, const std::function<bool()>& otevri,
                   const std::function<void()>& ukaz) {
  ui::guarded(
      [&] {
        // Must be created before otevri, or it would record the journal as already open. It
        // restores the state when this block is left, so ukaz may return only after its window has
        // closed.
        db::TableState puvodni(denik);  // closed again when it was closed
        if (!otevri()) {
          ui::Messages::error(hlaseni::NelzeOtevrit(denik.tableName(), denik.lastError()));
          return;
        }
        // The range goes first; otherwise first() would stop at the first row of the range, not of
        // the journal.
        if (denik.rangeActive()) denik.cancelRange();  // the whole journal
        denik.first();
        ukaz();
      },
      ui::ErrorText::List);
}
