#include "stock/pohyby.h"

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
#include "catalogs/varianty.h"
#include "controls/editlumeta.h"
#include "core/config.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

using ui::GridColumn;

namespace {

constexpr int kPohHeight = 12;  // "PohHeight" of the remembered window heights

}  // namespace

// ------------------------------------------------------------------ overview

TPrehledPohybu::TPrehledPohybu(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledPohybu"));
  setWindowTitle(QString::fromUtf8("Přehled účetních pohybů skladu"));
  db::Table& dep = Data->ffDenikPujc;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDeleteAllowed(false);  // journal rows are never removed
  if (dep.active())
    Grid->setDataset(dep, {"DEN_DAT", "DEN_KDY", "DEN_KAV", "DEN_IND", "DEN_DOK", "DEN_OPE",
                           "DEN_KUS", "DEN_HNC", "DEN_HPC", "DEN_DAN", "DEN_REF", "DEN_ZAS"});
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (dep.active()) Navigator->setDataset(&dep);
  ButtonHledej = KlavesoveTlacitko(QStringLiteral("F5 Hledej"));
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { Hledej(); });

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addWidget(ButtonHledej);
  top->addStretch();
  lay->addLayout(top);
  lay->addWidget(Grid);

  const int vyska = GetIniWinHigh(Data->CestaProgramu, kPohHeight);
  resize(820, vyska > 0 ? vyska : 361);
  addKey(Qt::Key_F5, [this] { Hledej(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledPohybu::~TPrehledPohybu() {
  delete Grid;
  Grid = nullptr;
  delete Navigator;
  Navigator = nullptr;
}

void TPrehledPohybu::done(int result) {
  SeTIniWinHigh(Data->CestaProgramu, kPohHeight, height());
  ui::Form::done(result);
}

void TPrehledPohybu::Hledej() {
  if (Data->ffDenikPujc.active())
    ui::guarded(
        [&] {
          TPohybyHledej dlg(this);
          ui::Modal::run(dlg);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ search

TPohybyHledej::TPohybyHledej(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PohybyHledej"));
  setWindowTitle(QString::fromUtf8("Hledej položku databáze"));

  auto* box = new QGroupBox;
  auto* boxLay = new QVBoxLayout(box);
  auto* skupina = new QButtonGroup(this);
  RadioButton1 = new QRadioButton(QString::fromUtf8("Hledej dle čísla dokladu"));
  RadioButton2 = new QRadioButton(QString::fromUtf8("Hledej datum skladového pohybu"));
  RadioButton3 = new QRadioButton(QString::fromUtf8("Hledej číslo karty"));
  int id = 0;
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
    skupina->addButton(r, id++);
    boxLay->addWidget(r);
    r->installEventFilter(this);
    // Choosing an option (a click, an arrow) gives the text its kind.
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) typPodleVolby();
    });
  }
  Label1 = new QLabel(QString::fromUtf8("Hledej tento text"));
  EditLumeta1 = new TEditLumeta;
  EditLumeta1->setObjectName(QStringLiteral("EditLumeta1"));
  EditLumeta1->setEnterIsTab(false);  // Enter in the text starts the search
  Label1->setBuddy(EditLumeta1);
  EditLumeta1->installEventFilter(this);
  Button1 = new QPushButton(QStringLiteral("&Hledej"));
  Button2 = new QPushButton(QStringLiteral("Storno"));
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(box);
  lay->addWidget(Label1);
  lay->addWidget(EditLumeta1);
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(Button1);
  tlacitka->addWidget(Button2);
  lay->addLayout(tlacitka);
  setTabOrder(EditLumeta1, Button1);
  setTabOrder(Button1, Button2);

  connect(Button1, &QPushButton::clicked, this, [this] { Hledej(); });
  connect(Button2, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
}

int TPohybyHledej::volba() const {
  if (RadioButton2->isChecked()) return PodleData;
  if (RadioButton3->isChecked()) return PodleKarty;
  return PodleDokladu;
}

void TPohybyHledej::typPodleVolby() {
  EditLumeta1->setEditType(volba() == PodleData ? TEditType::ttDate : TEditType::ttString);
}

void TPohybyHledej::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  EditLumeta1->clear();
  EditLumeta1->setEditType(TEditType::ttString);
  Button1->setEnabled(false);
  RadioButton1->setChecked(true);
  RadioButton1->setFocus();
}

bool TPohybyHledej::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    if (o == EditLumeta1) {
      Button1->setEnabled(true);
    } else if (qobject_cast<QRadioButton*>(o)) {
      // A key on an option puts the text back to the kind of the option.
      typPodleVolby();
    }
  }
  return ui::Form::eventFilter(o, e);
}

void TPohybyHledej::enter() {
  QWidget* f = QApplication::focusWidget();
  if (qobject_cast<QRadioButton*>(f)) {
    typPodleVolby();
    EditLumeta1->setFocus(Qt::TabFocusReason);
  } else if (f == EditLumeta1) {
    if (Button1->isEnabled()) Hledej();
  } else if (auto* b = qobject_cast<QPushButton*>(f); b && b->isEnabled()) {
    b->click();
  }
}

void TPohybyHledej::Hledej() {
  db::Table& dep = Data->ffDenikPujc;
  const int v = volba();
  QVariant hodnota;
  if (v == PodleData) {
    // The typed date is completed and checked as on leaving the field.
    EditLumeta1->setText(EditLumeta1->text());
    if (!EditLumeta1->isValid()) {
      EditLumeta1->setFocus();
      return;
    }
    const QString text = EditLumeta1->text().trimmed();
    if (!text.isEmpty()) {
      bool ok = false;
      const QDate d = text::Format::parseDate(text, &ok);
      if (!ok) {
        ui::Messages::error(controls::TypedLineEdit::errorText());
        EditLumeta1->setFocus();
        return;
      }
      hodnota = d;
    }
  } else {
    // The text exactly as typed: no trimming, no change of case. It goes
    // to the store as a key value.
    hodnota = EditLumeta1->text();
  }
  static const char* const kIndexy[] = {"DOK", "DAT", "KAV"};
  const bool ok = ui::guarded(
      [&] {
        if (!dep.active()) return;
        dep.setIndex(QString::fromLatin1(kIndexy[v]));
        if (hodnota.isNull())
          dep.first();
        else
          dep.findNearest({hodnota});
      },
      ui::ErrorText::List);
  if (ok) setModalResult(ui::mrOk);
}

// ------------------------------------------------------------ variant card

TKartaPohyb::TKartaPohyb(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("KartaPohyb"));
  setWindowTitle(QString::fromUtf8("Skladová karta varianty"));
  db::Table& dep = Data->ffDenikPujc;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setDeleteAllowed(false);
  if (dep.active())
    Grid->setDataset(dep, {"DEN_DAT", "DEN_DOK", "DEN_OPE", "DEN_KUS", "DEN_HPC", "DEN_ZAS",
                           "DEN_HNC", "DEN_DAN", "DEN_REF", "DEN_POZ", "DEN_PRN"});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(720, 300);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TKartaPohyb::~TKartaPohyb() {
  delete Grid;
  Grid = nullptr;
}

// ------------------------------------------------------------------ openers

void OtevriPrehledPohybu(QWidget* mainWindow) {
  if (!Data) return;
  ui::guarded(
      [&] {
        db::Table& dep = Data->ffDenikPujc;
        db::TableState puvodni(dep);  // closed again when it was closed
        if (!Data->OpenffDep(0, QStringLiteral("DAT"))) return;
        if (dep.rangeActive()) dep.cancelRange();  // the whole journal
        dep.first();
        TPrehledPohybu okno(mainWindow);
        if (mainWindow) okno.placeAt(mainWindow, 30, 40);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
}

void InstallStockJournalHooks() {
  TPrehledVariant::OknoKartyPohybu = [](QWidget* opener, int dx, int dy) {
    TKartaPohyb okno(opener);
    if (opener) okno.placeAt(opener, dx, dy);
    ui::Modal::run(okno);
  };
}
