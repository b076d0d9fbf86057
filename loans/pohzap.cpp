#include "loans/pohzap.h"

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

TPrehledPohZap::TPrehledPohZap(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledPohZap"));
  setWindowTitle(QStringLiteral("Přehled pohybů na zápůjčkách"));
  db::Table& zap = Data->ffZapujDen;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDeleteAllowed(false);  // journal rows are never removed
  if (zap.active())
    Grid->setDataset(zap, {ui::GridColumn(QStringLiteral("ZAP_DAT")),
                           ui::GridColumn(QStringLiteral("ZAP_SKU")),
                           ui::GridColumn(QStringLiteral("ZAP_EXT")),
                           ui::GridColumn(QStringLiteral("ZAP_POS"), 64),
                           ui::GridColumn(QStringLiteral("ZAP_DOK")),
                           ui::GridColumn(QStringLiteral("ZAP_OPE"), 64),
                           ui::GridColumn(QStringLiteral("ZAP_KAV"), 64),
                           ui::GridColumn(QStringLiteral("ZAP_KUS")),
                           ui::GridColumn(QStringLiteral("ZAP_STA")),
                           ui::GridColumn(QStringLiteral("ZAP_RAD"))});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (zap.active()) Navigator->setDataset(&zap);
  ButtonHledej = KlavesoveTlacitko(QStringLiteral("F5 Hledej"));
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  top->addWidget(ButtonHledej);
  lay->addLayout(top);
  lay->addWidget(Grid);

  const int vyska = GetIniWinHigh(Data->CestaProgramu, kPohHeight);
  resize(820, vyska > 0 ? vyska : 361);
  addKey(Qt::Key_F5, [this] { Hledej(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledPohZap::~TPrehledPohZap() {
  delete Grid;
  Grid = nullptr;
  delete Navigator;
  Navigator = nullptr;
}

void TPrehledPohZap::done(int result) {
  SeTIniWinHigh(Data->CestaProgramu, kPohHeight, height());
  ui::Form::done(result);
}

void TPrehledPohZap::Hledej() {
  ui::guarded(
      [&] {
        TPohZapHledej dlg(this);
        dlg.adjustSize();
        dlg.move(pos() + QPoint((width() - dlg.width()) / 2, (height() - dlg.height()) / 2));
        ui::Modal::run(dlg);
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ search

TPohZapHledej::TPohZapHledej(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PohZapHledej"));
  setWindowTitle(QStringLiteral("Hledej položku databáze"));
  // No caption buttons: the dialog is left by its own buttons or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* box = new QGroupBox;
  auto* boxLay = new QVBoxLayout(box);
  auto* skupina = new QButtonGroup(this);
  RadioDoklad = new QRadioButton(QStringLiteral("Hledej dle čísla dokladu"));
  RadioDatum = new QRadioButton(QStringLiteral("Hledej datum skladového pohybu"));
  RadioKarta = new QRadioButton(QStringLiteral("Hledej číslo karty"));
  int id = 0;
  for (QRadioButton* r : {RadioDoklad, RadioDatum, RadioKarta}) {
    skupina->addButton(r, id++);
    boxLay->addWidget(r);
    r->installEventFilter(this);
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

  connect(EditText, &QLineEdit::textEdited, this, [this] { ButtonHledej->setEnabled(true); });
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
}

int TPohZapHledej::volba() const {
  if (RadioDatum->isChecked()) return PodleData;
  if (RadioKarta->isChecked()) return PodleKarty;
  return PodleDokladu;
}

void TPohZapHledej::typPodleVolby() {
  EditText->setEditType(volba() == PodleData ? TEditType::ttDate : TEditType::ttString);
}

void TPohZapHledej::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  EditText->clear();
  ButtonHledej->setEnabled(false);
  EditText->setEditType(TEditType::ttString);
  RadioDoklad->setChecked(true);
  RadioDoklad->setFocus();
}

bool TPohZapHledej::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    if (o == EditText) {
      ButtonHledej->setEnabled(true);
    } else if (qobject_cast<QRadioButton*>(o)) {
      // A key on an option puts the input back to the kind of that option.
      typPodleVolby();
    }
  }
  return ui::Form::eventFilter(o, e);
}

void TPohZapHledej::enter() {
  QWidget* f = QApplication::focusWidget();
  if (qobject_cast<QRadioButton*>(f)) {
    EditText->setFocus(Qt::TabFocusReason);
  } else if (f == EditText) {
    if (ButtonHledej->isEnabled()) Hledej();
  } else if (auto* b = qobject_cast<QPushButton*>(f); b && b->isEnabled()) {
    b->click();
  }
}

void TPohZapHledej::Hledej() {
  db::Table& zap = Data->ffZapujDen;
  const int v = volba();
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
  } else {
    const QString text = EditText->text().trimmed();
    if (!text.isEmpty()) hodnota = text;
  }
  static const char* const kIndexy[] = {"DOK", "DAT", "KAH"};
  const bool ok = ui::guarded(
      [&] {
        if (!zap.active()) return;
        zap.setIndex(QString::fromLatin1(kIndexy[v]));
        if (hodnota.isNull()) zap.first();
        else zap.findNearest({hodnota});
      },
      ui::ErrorText::List);
  if (ok) setModalResult(ui::mrOk);
}

// ------------------------------------------------------------------ opener

void OtevriPrehledPohZap(QWidget* mainWindow) {
  if (!Data) return;
  ui::guarded(
      [&] {
        db::Table& zap = Data->ffZapujDen;
        db::TableState puvodni(zap);  // closed again when it was closed
        if (!Data->OpenffZapujDen(0, QStringLiteral("DAT"))) return;
        if (zap.rangeActive()) zap.cancelRange();  // the whole journal
        zap.first();
        TPrehledPohZap okno(mainWindow);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
}
