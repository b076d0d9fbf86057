/*
 * Three parameter dialogs, each standing on a different base. The card dialog only dresses up a
 * ready form, the price-list dialog builds its own buttons, keys and tab order, and the store
 * dialog takes the period and its buttons from TSesObdobi. The last two check their code with one
 * method, called when the edit is left, from its button and again by Start, so a code typed and
 * never left is still resolved. What the checks and Start learn goes into ses_; the rest is read
 * from the dialog by the command that ran it.
 */
#include "reports/ses_rentabilita_dialogy.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "reports/ses_pole.h"
#include "reports/tdatasestavy.h"

// ---------------------------------------------------------- TSesRentPolForm

TSesRentPolForm::TSesRentPolForm(QWidget* parent, TDataSestavy* sestavy)
    : TSesKartaForm(parent, sestavy) {
  // The label goes into the grid expected as the first item of the base form's layout. With
  // anything else in that place the cast gives null and the label is simply left out.
  setObjectName(QStringLiteral("SesRentPolForm"));
  setWindowTitle(QString::fromUtf8("Rentabilita položky skladu"));
  // "Za období" stands over the two dates, beside the card's name.
  if (auto* g = layout() && layout()->count() ? qobject_cast<QGridLayout*>(layout()->itemAt(0)->layout())
                                              : nullptr)
    g->addWidget(new QLabel(QString::fromUtf8("Za období")), 1, 0);
}

// -------------------------------------------------------- TSestavaCenikForm

TSestavaCenikForm::TSestavaCenikForm(QWidget* parent, TDataSestavy* sestavy)
    : ui::Form(parent), ses_(sestavy ? sestavy : DataSestavy) {
  // ses_ falls back to the global module when none is passed. That may be null as well, so it is
  // tested before use.
  setObjectName(QStringLiteral("SestavaCenikForm"));
  setWindowTitle(QString::fromUtf8("Ceník sortimentu"));
  // No border icons: the dialog is left by its buttons or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  EditLumeta1 = sespole::PoleSTlacitkem("EditLumeta1", 1);
  CheckBox1 = new QCheckBox(QString::fromUtf8("Export do MS Excel"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  // Fills both button pointers, so it has to come before the connections, the layout and the tab
  // order.
  sespole::Tlacitka(this, &ButtonStart, &ButtonStorno);
  connect(ButtonStart, &QPushButton::clicked, this, [this] { Start(); });
  connect(EditLumeta1, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) KontrolaCeniku(true);
  });
  connect(EditLumeta1, &TEditLumeta::clickButton, this, [this] { KontrolaCeniku(false); });

  auto* radek = new QHBoxLayout;
  auto* popis = new QLabel(QString::fromUtf8("Vytisknout ceny v ceníku"));
  popis->setBuddy(EditLumeta1);
  radek->addWidget(popis);
  radek->addWidget(EditLumeta1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(radek);
  lay->addWidget(CheckBox1);
  lay->addLayout(sespole::RadaTlacitek(ButtonStart, ButtonStorno));
  // Qt accepts a tab order only between widgets of one window, so the layouts that make these
  // children of the dialog come first.
  setTabOrder(EditLumeta1, CheckBox1);
  setTabOrder(CheckBox1, ButtonStart);
  setTabOrder(ButtonStart, ButtonStorno);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
  // The width is at least 300 and the height is left to the layout: a hint of 260 x 110 becomes
  // 300 x 110, one of 340 x 110 stays.
  setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

QString TSestavaCenikForm::Cenik() const { return EditLumeta1->text().trimmed(); }

void TSestavaCenikForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window;
  // the focus then stays where the user had it.
  if (!e->spontaneous()) EditLumeta1->setFocus(Qt::ActiveWindowFocusReason);
}

// Enter presses a focused button and goes from the export box to "Storno". With the focus anywhere
// else nothing happens here.
void TSestavaCenikForm::enter() {
  QWidget* f = QApplication::focusWidget();
  if (auto* b = qobject_cast<QPushButton*>(f)) {
    if (b->isEnabled()) b->click();
  } else if (f == CheckBox1) {
    ButtonStorno->setFocus(Qt::TabFocusReason);
  }
}

// True only when a price list was found or chosen. On leaving, a known letter passes without a
// list; otherwise the list opens, and a cancel there sends the focus back to the edit.
bool TSestavaCenikForm::KontrolaCeniku(bool poOpusteni) {
  const CiselnikPopis p = PopisCiselniku(Ciselnik::Ceniky);
  db::Table& cen = *p.tabulka;
  bool platny = false;
  ui::guarded(
      [&] {
        db::TableState puvodni(cen);  // closed again afterwards when it was closed
        if (!sespole::Otevri(cen, QStringLiteral("KOD"))) return;
        const QString kod = EditLumeta1->text().trimmed();
        // The tests run from left to right: from the button nothing is searched, so the list opens
        // even for a valid letter.
        bool nalezen = poOpusteni && kod.size() == 1 && cen.locate(p.kodPole, kod);
        if (!nalezen) {
          cen.first();
          nalezen = ZobrazCiselnik(Ciselnik::Ceniky, this, 120, 30, true);
          // The letter comes from the current row, so the list has to leave the cursor on the
          // chosen price list.
          if (nalezen) EditLumeta1->setText(cen[p.kodPole].asString());
        }
        if (!nalezen) {
          EditLumeta1->setFocus(Qt::OtherFocusReason);
          return;
        }
        // Read while the cursor still stands on the accepted row, before puvodni gives the table
        // back. Both ways, found and chosen, pass here, so TypCenDph always belongs to the
        // accepted letter: 2 with CEN_DPH set, otherwise 1.
        if (ses_) ses_->data().TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
        platny = true;
      },
      ui::ErrorText::List);
  return platny;
}

void TSestavaCenikForm::Start() {
  // A letter typed and never left is checked now.
  if (!KontrolaCeniku(true)) return;
  setModalResult(ui::mrOk);
}

// --------------------------------------------------------------- TSesRentab

TSesRentab::TSesRentab(QWidget* parent, TDataSestavy* sestavy)
    : TSesObdobi(parent, text::Clock::today(), sestavy) {
  setObjectName(QStringLiteral("SesRentab"));
  setWindowTitle(QString::fromUtf8("Sestava rentability skladu"));
  // Kept as a member, unlike the second label, because SestavaRentabilitySkladu changes its text
  // before the dialog is shown.
  RxLabel1 = new QLabel(QStringLiteral("od data"));
  RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
  RxLabel1->setBuddy(DateEdit1);
  auto* rxLabel2 = new QLabel(QStringLiteral("do data"));
  rxLabel2->setBuddy(DateEdit2);
  CheckBox1 = new QCheckBox(QString::fromUtf8("Pouze za skupinu sortimentu"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  EditLumeta1 = PoleKodu("EditLumeta1", this,
                         [this](TEditLumeta*, bool poOpusteni) { KontrolaSkupiny(poOpusteni); });
  // Matches the box, which starts unchecked; from then on its toggled signal switches the edit.
  EditLumeta1->setEnabled(false);
  CheckBox2 = new QCheckBox(QString::fromUtf8("Export do MS  Excel"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  connect(CheckBox1, &QCheckBox::toggled, EditLumeta1, &QWidget::setEnabled);
  CheckBox1->installEventFilter(this);

  auto* g = new QGridLayout;
  g->addWidget(RxLabel1, 0, 0);
  g->addWidget(DateEdit1, 0, 1);
  g->addWidget(rxLabel2, 1, 0);
  g->addWidget(DateEdit2, 1, 1);
  auto* skupina = new QHBoxLayout;
  skupina->addWidget(CheckBox1);
  skupina->addWidget(EditLumeta1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(skupina);
  lay->addWidget(CheckBox2);
  dokonci(lay, {DateEdit1, DateEdit2, CheckBox1, EditLumeta1, CheckBox2}, 380);
}

bool TSesRentab::eventFilter(QObject* o, QEvent* e) {
  // Leaving the box: the group edit is usable exactly while it is checked.
  if (o == CheckBox1 && e->type() == QEvent::FocusOut)
    EditLumeta1->setEnabled(CheckBox1->isChecked());
  return TSesObdobi::eventFilter(o, e);
}

void TSesRentab::enter() {
  QWidget* f = QApplication::focusWidget();
  if (f == CheckBox1) {
    // The edit must be enabled before it can take the focus. With the box unchecked Enter passes
    // over it to the export box.
    EditLumeta1->setEnabled(CheckBox1->isChecked());
    (CheckBox1->isChecked() ? static_cast<QWidget*>(EditLumeta1) : CheckBox2)
        ->setFocus(Qt::TabFocusReason);
    return;
  }
  if (sespole::EnterNaStorno(f, {CheckBox2}, ButtonStorno)) return;
  TSesObdobi::enter();
}

bool TSesRentab::KontrolaSkupiny(bool poOpusteni) {
  const QString kod = EditLumeta1->text().trimmed();
  // A known code is written back trimmed and no list opens. An unknown one, or a press of the
  // button, goes to the list, whose answer is the result.
  if (poOpusteni && sespole::KodExistuje(Ciselnik::SkupSorti, kod)) {
    EditLumeta1->setText(kod);
    return true;
  }
  return VyberKoduDoPole(Ciselnik::SkupSorti, EditLumeta1, kod, poOpusteni, this, 160, 100);
}

void TSesRentab::Start() {
  // The period comes first, then the group, and that only with the box checked, so text left in
  // the disabled edit cannot hold up the report.
  if (!sespole::DatumyPlatne({DateEdit1, DateEdit2})) return;
  // The group of a report for one group must exist, also when its edit was
  // never left.
  if (CheckBox1->isChecked() && !KontrolaSkupiny(true)) {
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (ses_) {
    ses_->FiltrZapnut = CheckBox1->isChecked();
    // With the filter off FiltrKod keeps its earlier value, so a reader has to look at FiltrZapnut
    // first, as SberRentability does with filtr.
    if (ses_->FiltrZapnut) ses_->FiltrKod = EditLumeta1->text().trimmed();
    ses_->ExportXls = CheckBox2->isChecked();
  }
  setModalResult(ui::mrOk);
}
