/*
 * Builds the parameter dialogs of the stock reports and checks their input before a report may
 * run. A shared base supplies the buttons and the report module, and a second base adds the two
 * dates, the keys and the layout helpers for the dialogs that ask for a period. Each Start closes
 * its dialog with OK only after its checks pass; the choices are then read through the getters.
 * The export switch alone goes straight into the shared module. Codes and cards are checked
 * against tables borrowed for the length of one check.
 */
#include "reports/ses_sklad_dialogy.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "reports/ses_pole.h"
#include "reports/ses_sklad.h"
#include "reports/tdatasestavy.h"

namespace {

// The edit is returned without a parent. It gets one when the layout holding it is installed on
// the dialog, so a dialog that creates it must also place it.
THolbekDateEdit* datum(const char* jmeno, const QDate& d) {
  auto* e = new THolbekDateEdit;
  e->setObjectName(QString::fromLatin1(jmeno));
  e->setDate(d);
  return e;
}

// Enter on a radio button or a check box moves on like Tab; on a button it
// presses it.
void enterJakoTab(ui::Form* okno) {
  QWidget* f = QApplication::focusWidget();
  if (auto* b = qobject_cast<QPushButton*>(f)) {
    // A disabled button swallows Enter: nothing is clicked and the focus stays where it is.
    if (b->isEnabled()) b->click();
  } else if (f && okno->isAncestorOf(f)) {
    if (QWidget* dalsi = f->nextInFocusChain()) dalsi->setFocus(Qt::TabFocusReason);
  }
}

// Enter in the export box moves to "Storno"; elsewhere as enterJakoTab.
void enterSExportem(ui::Form* okno, QCheckBox* export_, QPushButton* storno) {
  // In both dialogs that use this, the tab order puts "Start" after the export box, so here Enter
  // deliberately differs from Tab.
  if (QApplication::focusWidget() == export_)
    storno->setFocus(Qt::TabFocusReason);
  else
    enterJakoTab(okno);
}

}  // namespace

// ------------------------------------------------------------------ TSesSkl

TSesForm::TSesForm(QWidget* parent, TDataSestavy* sestavy)
    : ui::Form(parent), ses_(sestavy ? sestavy : DataSestavy) {
  // Without a module from the caller, ses_ falls back to the global DataSestavy. That can be null
  // too, which is why later code tests ses_ before using it.
  sespole::Tlacitka(this, &ButtonStart, &ButtonStorno);
  // Start is called through the lambda at click time, when the dialog is fully built, so the
  // derived dialog's own version runs.
  connect(ButtonStart, &QPushButton::clicked, this, [this] { Start(); });
}

TSesSkl::TSesSkl(QWidget* parent, TDataSestavy* sestavy) : TSesForm(parent, sestavy) {
  setObjectName(QStringLiteral("SesSkl"));
  setWindowTitle(QString::fromUtf8("Sestava S - skladové zásoby"));
  DateEdit1 = datum("DateEdit1", text::Clock::today());
  auto* popis = new QLabel(QString::fromUtf8("Sestava skladu k datu"));
  popis->setBuddy(DateEdit1);

  // Radio buttons exclude each other within one parent. The two group boxes therefore keep the
  // report type and the sorting as independent choices; in a single box, picking one would clear
  // the other.
  auto* typ = new QGroupBox(QStringLiteral("Typ sestavy"));
  RadioMajetek = new QRadioButton(QString::fromUtf8("Přehled stavu majetku"));
  RadioZasoba = new QRadioButton(QString::fromUtf8("Přehled  disponibilní zásoby"));
  auto* typLay = new QVBoxLayout(typ);
  typLay->addWidget(RadioMajetek);
  typLay->addWidget(RadioZasoba);
  RadioMajetek->setChecked(true);

  auto* trideni = new QGroupBox(QString::fromUtf8("Třídění sestavy"));
  RadioKarta = new QRadioButton(QString::fromUtf8("Třídit dle čísla karty"));
  RadioNazev = new QRadioButton(QString::fromUtf8("Třídit dle názvu položky "));
  auto* tridLay = new QVBoxLayout(trideni);
  tridLay->addWidget(RadioKarta);
  tridLay->addWidget(RadioNazev);
  RadioKarta->setChecked(true);

  CheckBox1 = new QCheckBox(QString::fromUtf8("Exportovat data do souboru XLS ( MS Excel )"));

  auto* lay = new QVBoxLayout(this);
  auto* radek = new QHBoxLayout;
  radek->addWidget(popis);
  radek->addWidget(DateEdit1);
  lay->addLayout(radek);
  lay->addWidget(typ);
  lay->addWidget(trideni);
  lay->addWidget(CheckBox1);
  lay->addLayout(sespole::RadaTlacitek(ButtonStart, ButtonStorno));
  setTabOrder(DateEdit1, RadioMajetek);
  setTabOrder(RadioMajetek, RadioKarta);
  setTabOrder(RadioKarta, CheckBox1);
  setTabOrder(CheckBox1, ButtonStart);
  setTabOrder(ButtonStart, ButtonStorno);

  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

// Typ and Trideni return the numbers SestavaS expects: typ 1 is the available quantity and 0 the
// property stock, trideni 1 is by name and 0 by card.
int TSesSkl::Typ() const { return RadioZasoba->isChecked() ? 1 : 0; }
int TSesSkl::Trideni() const { return RadioNazev->isChecked() ? 1 : 0; }
QDate TSesSkl::Datum() const { return DateEdit1->date(); }

void TSesSkl::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A spontaneous show event comes from the window system, for example when a minimised window is
  // restored. Skipping it keeps the user's place in the dialog.
  if (!e->spontaneous()) DateEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TSesSkl::enter() { enterSExportem(this, CheckBox1, ButtonStorno); }

void TSesSkl::Start() {
  // The date is checked before the module is touched, so a refused "Start" leaves ExportXls
  // unchanged. Without a module the dialog still closes with OK.
  if (!sespole::DatumyPlatne({DateEdit1})) return;
  if (ses_) ses_->ExportXls = CheckBox1->isChecked();
  setModalResult(ui::mrOk);
}

// ------------------------------------------------------------ TSesAktStavSkl

TSesAktStavSkl::TSesAktStavSkl(QWidget* parent) : TSesForm(parent) {
  setObjectName(QStringLiteral("SesAktStavSkl"));
  setWindowTitle(QString::fromUtf8("Aktuální sestava skladu"));
  // No close icon: the dialog is left by its buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  RadioButton1 = new QRadioButton(QString::fromUtf8("Přehled veškerého materiálu"));
  RadioButton2 = new QRadioButton(QString::fromUtf8("Přehled pouze se zásobou"));
  RadioButton3 = new QRadioButton(QString::fromUtf8("Přehled za druh sortimentu"));
  RadioButton4 = new QRadioButton(QString::fromUtf8("Přehled za skupinu sorimentu"));
  int i = 1;
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    r->setObjectName(QStringLiteral("RadioButton%1").arg(i++));
  // This happens before toggled is connected, so nastavPole does not run for it; the edits are
  // therefore disabled explicitly below.
  RadioButton1->setChecked(true);
  const auto kontrola = [this](TEditLumeta* e, bool poOpusteni) { kontrolaKodu(e, poOpusteni); };
  EditDruh = PoleKodu("EditDruh", this, kontrola);
  EditSkupina = PoleKodu("EditSkupina", this, kontrola);
  for (TEditLumeta* e : {EditDruh, EditSkupina}) e->setEnabled(false);
  // An edit is usable while its option is chosen; the state is set when
  // an option is left.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
    connect(r, &QRadioButton::toggled, this, [this] { nastavPole(); });


  auto* g = new QGridLayout;
  g->addWidget(RadioButton1, 0, 0, 1, 2);
  g->addWidget(RadioButton2, 1, 0, 1, 2);
  g->addWidget(RadioButton3, 2, 0);
  g->addWidget(EditDruh, 2, 1);
  g->addWidget(RadioButton4, 3, 0);
  g->addWidget(EditSkupina, 3, 1);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(sespole::RadaTlacitek(ButtonStart, ButtonStorno));
  setTabOrder(RadioButton1, EditDruh);
  setTabOrder(EditDruh, EditSkupina);
  setTabOrder(EditSkupina, ButtonStart);
  setTabOrder(ButtonStart, ButtonStorno);

  addKey(Qt::Key_Escape, [] {});  // Esc does not close it
  addKey(Qt::Key_Return, [this] { enter(); });
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
  RadioButton1->setFocus();
}

// The result is the option's position from 1 to 4, and 1, the whole stock, also covers the case
// that no option is checked.
int TSesAktStavSkl::TypSestavy() const {
  if (RadioButton2->isChecked()) return 2;
  if (RadioButton3->isChecked()) return 3;
  if (RadioButton4->isChecked()) return 4;
  return 1;
}

// Types 1 and 2 filter by no code, even if an edit still holds text from an earlier choice. The
// text is not trimmed here; after a successful Start it is the code kontrolaKodu wrote back from
// the table.
QString TSesAktStavSkl::FiltrKod() const {
  switch (TypSestavy()) {
    case 3:
      return EditDruh->text();
    case 4:
      return EditSkupina->text();
    default:
      return QString();
  }
}

// A change of option sends toggled from both the option left and the one taken. Both edits are
// recomputed from the current options each time, so the second call simply confirms the final
// state.
void TSesAktStavSkl::nastavPole() {
  EditDruh->setEnabled(RadioButton3->isChecked());
  EditSkupina->setEnabled(RadioButton4->isChecked());
}

void TSesAktStavSkl::enter() {
  QWidget* f = QApplication::focusWidget();
  // Moving the focus with setFocus does not choose an option, so the focused radio button may be
  // an unchecked one. That is why the branches below test isChecked instead of relying on the
  // focus.
  auto* r = qobject_cast<QRadioButton*>(f);
  if (!r) {
    if (auto* b = qobject_cast<QPushButton*>(f); b && b->isEnabled())
      b->click();
    else if (f == EditDruh || f == EditSkupina)
      f->nextInFocusChain()->setFocus(Qt::TabFocusReason);
    return;
  }
  // The first two options go to "Storno" when chosen, else to the next
  // option; the last two open their edit when chosen, else close it and
  // move on (the fourth to the first).
  if (r == RadioButton1 || r == RadioButton2) {
    if (r->isChecked())
      ButtonStorno->setFocus(Qt::TabFocusReason);
    else
      (r == RadioButton1 ? RadioButton2 : RadioButton3)->setFocus(Qt::TabFocusReason);
    return;
  }
  TEditLumeta* e = r == RadioButton3 ? EditDruh : EditSkupina;
  if (r->isChecked()) {
    // The edit must be enabled first, because a disabled widget cannot take the focus.
    e->setEnabled(true);
    e->setFocus(Qt::TabFocusReason);
  } else {
    e->setEnabled(false);
    (r == RadioButton3 ? RadioButton4 : RadioButton1)->setFocus(Qt::TabFocusReason);
  }
}

// Checks a code against its list and returns true only when the edit holds a code from the table.
// On leaving the edit, a known code is accepted silently and an unknown or empty one opens the
// picker. From the button the picker opens even for a known code, so that another can be chosen.
// If the table cannot be opened, the result stays false.
bool TSesAktStavSkl::kontrolaKodu(TEditLumeta* pole, bool poOpusteni) {
  const bool skupina = pole == EditSkupina;
  const Ciselnik c = skupina ? Ciselnik::SkupSorti : Ciselnik::DruhSort;
  const CiselnikPopis p = PopisCiselniku(c);
  db::Table& t = *p.tabulka;
  bool platny = false;
  ui::guarded(
      [&] {
        db::TableState puvodni(t);  // opened for this step, given back after it
        if (!hlaseni::Otevri(t, QStringLiteral("KOD"))) return;
        const QString kod = pole->text().trimmed();
        const bool nalezen = !kod.isEmpty() && t.locate(p.kodPole, kod);
        if (nalezen && poOpusteni) {
          // The stored code replaces the typed text, so spaces typed around it, as in " 12 ", do
          // not reach the report filter.
          pole->setText(t[p.kodPole].asString());
          platny = true;
          return;
        }
        // After a successful locate the table stays on the found row and the picker starts there;
        // otherwise it starts at the first row.
        if (!nalezen) t.first();
        if (ZobrazCiselnik(c, this, 160, skupina ? 100 : 80, true)) {
          pole->setText(t[p.kodPole].asString());
          platny = true;
        } else if (poOpusteni) {
          // Only a cancelled check on leaving returns the focus to the edit. Cancelling the picker
          // opened by the button leaves the focus alone.
          pole->setFocus(Qt::OtherFocusReason);
        }
      },
      ui::ErrorText::List);
  return platny;
}

void TSesAktStavSkl::Start() {
  const int typ = TypSestavy();
  if (typ == 3 || typ == 4) {
    TEditLumeta* e = typ == 3 ? EditDruh : EditSkupina;
    // A code that is not in its list would print nothing: it is checked
    // as when the edit is left.
    if (!kontrolaKodu(e, true)) {
      // This also covers a list that could not be opened, where kontrolaKodu returns false without
      // moving the focus.
      e->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  setModalResult(ui::mrOk);
}

// --------------------------------------------------------------- TSesObdobi

TSesObdobi::TSesObdobi(QWidget* parent, const QDate& od, TDataSestavy* sestavy)
    : TSesForm(parent, sestavy) {
  // The date edits are only created here. A derived constructor has to place them with
  // radkyObdobi, install its layout and then call dokonci, in that order.
  DateEdit1 = datum("DateEdit1", od);
  DateEdit2 = datum("DateEdit2", text::Clock::today());
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  // The lambda reaches enter as a virtual call, so a derived dialog changes what Enter does by
  // overriding it, without registering the key again.
  addKey(Qt::Key_Return, [this] { enter(); });
}

QDate TSesObdobi::Od() const { return DateEdit1->date(); }
QDate TSesObdobi::Do() const { return DateEdit2->date(); }

void TSesObdobi::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) DateEdit1->setFocus(Qt::ActiveWindowFocusReason);
}

void TSesObdobi::enter() { enterJakoTab(this); }

bool TSesObdobi::DatumyPlatne() { return sespole::DatumyPlatne({DateEdit1, DateEdit2}); }

// Takes up two grid rows, radek and radek + 1. The card dialog passes 2, because its card edit and
// name label use rows 0 and 1, so the dates land in rows 2 and 3.
void TSesObdobi::radkyObdobi(QGridLayout* g, int radek, const QString& popisOd,
                             const QString& popisDo) {
  auto* l1 = new QLabel(popisOd);
  auto* l2 = new QLabel(popisDo);
  l1->setBuddy(DateEdit1);
  l2->setBuddy(DateEdit2);
  g->addWidget(l1, radek, 0);
  g->addWidget(DateEdit1, radek, 1);
  g->addWidget(l2, radek + 1, 0);
  g->addWidget(DateEdit2, radek + 1, 1);
}

// Call this last: the size is fixed from the finished layout, and setTabOrder needs widgets that
// already share one window. The list poradi must not be empty, since its last widget is linked to
// "Start". For EditKarta, DateEdit1, DateEdit2 the chain becomes EditKarta, DateEdit1, DateEdit2,
// "Start", "Storno".
void TSesObdobi::dokonci(QVBoxLayout* lay, std::initializer_list<QWidget*> poradi, int sirka) {
  lay->addLayout(sespole::RadaTlacitek(ButtonStart, ButtonStorno));
  QWidget* predchozi = nullptr;
  for (QWidget* w : poradi) {
    if (predchozi) setTabOrder(predchozi, w);
    predchozi = w;
  }
  setTabOrder(predchozi, ButtonStart);
  setTabOrder(ButtonStart, ButtonStorno);
  // sirka is a minimum width: with 380, a layout that asks for 300 gets 380 and one that asks for
  // 410 keeps 410.
  setFixedSize(sizeHint().expandedTo(QSize(sirka, 0)));
}

// ------------------------------------------------------------------ TSesH

TSesH::TSesH(QWidget* parent) : TSesObdobi(parent, text::Clock::today()) {
  setObjectName(QStringLiteral("SesH"));
  setWindowTitle(QString::fromUtf8("Sestava H - obrat skladu"));
  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Sestava obratu  od  data"), QStringLiteral("do data"));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  dokonci(lay, {DateEdit1, DateEdit2}, 320);
}

// Nothing is written to the module here; SestavaH sets the period itself from the dates it is
// given.
void TSesH::Start() {
  if (sespole::DatumyPlatne({DateEdit1, DateEdit2})) setModalResult(ui::mrOk);
}

// ------------------------------------------------------------ TSesKartaForm

TSesKartaForm::TSesKartaForm(QWidget* parent, TDataSestavy* sestavy)
    : TSesObdobi(parent, text::Clock::today().addDays(-30), sestavy) {
  setObjectName(QStringLiteral("SesKartaForm"));
  setWindowTitle(QString::fromUtf8("Sestava skladové karty"));
  EditKarta = new TEditLumeta;
  EditKarta->setObjectName(QStringLiteral("EditKarta"));
  EditKarta->setButtonVisible(true);
  EditKarta->setButtonWidth(21);
  // The label stays empty until KontrolaKarty finds or picks a card and fills in its name.
  LabelNazev = new QLabel;
  LabelNazev->setObjectName(QStringLiteral("LabelNazev"));
  connect(EditKarta, &TEditLumeta::clickButton, this, [this] { KontrolaKarty(); });
  // Only a forward Tab checks the card. Shift+Tab leaves the edit without a check, so going back
  // does not open the item picker.
  connect(EditKarta, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) KontrolaKarty();
  });

  auto* g = new QGridLayout;
  auto* l0 = new QLabel(QString::fromUtf8("Číslo karty sortimentu"));
  l0->setBuddy(EditKarta);
  g->addWidget(l0, 0, 0);
  g->addWidget(EditKarta, 0, 1);
  g->addWidget(LabelNazev, 1, 1);
  radkyObdobi(g, 2, QStringLiteral("od data"), QStringLiteral("do data "));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  dokonci(lay, {EditKarta, DateEdit1, DateEdit2}, 380);
}

QString TSesKartaForm::Karta() const { return EditKarta->text(); }

void TSesKartaForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) EditKarta->setFocus(Qt::ActiveWindowFocusReason);
}
// Returns true only when the edit holds a card of the item table, either found or chosen in the
// picker. With the focus already on "Storno" it gives up at once, so that cancelling is not held
// up by a picker.
bool TSesKartaForm::KontrolaKarty() {
  if (QApplication::focusWidget() == ButtonStorno || !ses_) return false;
  TData& data = ses_->data();
  // The item picker stands by this dialog.
  data.AktualniLeft = x() - 100;
  // With the dialog at 500, 300 the picker's position becomes 400, 260.
  data.AktualniTop = y() - 40;
  db::Table& sor = ses_->ffSortiment;
  bool platna = false;
  ui::guarded(
      [&] {
        db::TableState puvodni(sor);  // opened for the check, given back after it
        if (!hlaseni::Otevri(sor, QStringLiteral("KAV"))) return;
        platna = SorValid(*ses_, EditKarta->text().trimmed());
        // SorValid leaves the table on the accepted card. Its number and name must be read inside
        // this block, before puvodni gives the shared table back its earlier state.
        if (platna) {
          EditKarta->setText(sor["SOR_KAV"].asString());
          LabelNazev->setText(sor["SOR_NAC"].asString());
        }
      },
      ui::ErrorText::List);
  // Placed after the guarded block, this handles a cancelled picker and a table that failed to
  // open alike.
  if (!platna) EditKarta->setFocus(Qt::OtherFocusReason);
  return platna;
}

void TSesKartaForm::Start() {
  // The dates come first, so an invalid period is refused before the card check can open the
  // picker.
  if (!sespole::DatumyPlatne({DateEdit1, DateEdit2})) return;
  // A card typed and never checked (the focus went to "Start" by the mouse)
  // is checked now.
  if (!KontrolaKarty()) return;
  setModalResult(ui::mrOk);
}

// ------------------------------------------------------------ TSesPohSklOdDo

TSesPohSklOdDo::TSesPohSklOdDo(QWidget* parent, TDataSestavy* sestavy)
    : TSesObdobi(parent, text::Clock::today(), sestavy) {
  setObjectName(QStringLiteral("SesPohSklOdDo"));
  setWindowTitle(QString::fromUtf8("Sestava změny skladu za období"));
  CheckBox1 = new QCheckBox(QString::fromUtf8("Export data do souboru XLS ( MS Excel )"));
  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled dokl. vyst. od data"), QStringLiteral("do data"));
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addWidget(
      new QLabel(QString::fromUtf8("Doklady zařazeny na základě data vystavení dokladu")));
  lay->addWidget(CheckBox1);
  dokonci(lay, {DateEdit1, DateEdit2, CheckBox1}, 360);
}

void TSesPohSklOdDo::enter() { enterSExportem(this, CheckBox1, ButtonStorno); }

void TSesPohSklOdDo::Start() {
  if (!sespole::DatumyPlatne({DateEdit1, DateEdit2})) return;
  // SesPohybuSkl reads this switch later to decide whether to write the workbook. It is set on
  // every accepted "Start", so an unchecked box also clears an earlier choice.
  if (ses_) ses_->ExportXls = CheckBox1->isChecked();
  setModalResult(ui::mrOk);
}
