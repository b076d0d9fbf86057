/*
 * Two modal dialogs that turn typed periods, limits and codes into fields of the report module.
 * Each constructor builds its edits and hands them to dokonci in order; Start then checks them
 * from the top down, stops at the first failure, copies the values into ses_ if there is one and
 * closes with mrOk. No field of ses_ is set before those checks have passed. The margin dialog
 * keeps its limit edits in step with its radio buttons. The customer dialog resolves its codes
 * through the shared tables ffOdberatele and ffOdbPob, the customer before the site, because a
 * site is searched under its customer's code.
 */
#include "reports/ses_prodej_dialogy.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <vector>

#include "catalogs/vyber_odb.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/ses_pole.h"
#include "platform/text/clock.h"
#include "reports/tdatasestavy.h"

// --------------------------------------------------------------- TSestMarzi

TSestMarzi::TSestMarzi(QWidget* parent, TDataSestavy* sestavy)
    : TSesObdobi(parent, text::Clock::today(), sestavy) {
  setObjectName(QStringLiteral("SestMarzi"));
  setWindowTitle(QString::fromUtf8("Sestava kontroly marží"));
  // The three options are in no button group; they exclude each other because the layouts below
  // give them the same parent, this dialog. Moving one into another container widget would let two
  // be checked at once.
  RadioButton1 = new QRadioButton(QString::fromUtf8("S marží vyšší než"));
  RadioButton2 = new QRadioButton(QString::fromUtf8("S marží v rozsahu od"));
  RadioButton3 = new QRadioButton(QString::fromUtf8("S marží nižší než"));
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton1->setChecked(true);
  EditLumeta1 = sespole::CeleCislo("EditLumeta1", 0);
  EditLumeta2 = sespole::CeleCislo("EditLumeta2", 0);
  EditLumeta4 = sespole::CeleCislo("EditLumeta4", 999);
  EditLumeta3 = sespole::CeleCislo("EditLumeta3", 0);
  CheckBox1 = new QCheckBox(QString::fromUtf8("Detailní rozpis položek"));
  CheckBox2 = new QCheckBox(QString::fromUtf8("Export dat do MS Excelu"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));

  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled za období prodeje od data"),
              QStringLiteral("do data"));
  auto* limity = new QGridLayout;
  auto procent = [](const char* t) { return new QLabel(QString::fromUtf8(t)); };
  limity->addWidget(RadioButton1, 0, 0);
  limity->addWidget(EditLumeta1, 0, 1);
  limity->addWidget(procent("%"), 0, 2);
  limity->addWidget(RadioButton2, 1, 0);
  limity->addWidget(EditLumeta2, 1, 1);
  limity->addWidget(procent("% do"), 1, 2);
  limity->addWidget(EditLumeta4, 1, 3);
  limity->addWidget(procent("%"), 1, 4);
  limity->addWidget(RadioButton3, 2, 0);
  limity->addWidget(EditLumeta3, 2, 1);
  limity->addWidget(procent("%"), 2, 2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(limity);
  lay->addWidget(CheckBox1);
  lay->addWidget(CheckBox2);
  dokonci(lay,
          {DateEdit1, DateEdit2, RadioButton1, EditLumeta1, RadioButton2, EditLumeta2,
           EditLumeta4, RadioButton3, EditLumeta3, CheckBox1, CheckBox2},
          440);
  // A change of option sends toggled from the button that loses the mark and from the one that
  // gains it. nastavPole reads all three buttons, so the last call leaves the edits right
  // whichever comes first.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) {
    connect(r, &QRadioButton::toggled, this, [this] { nastavPole(); });
    r->installEventFilter(this);
  }
  // RadioButton1 was checked before its signal was connected, so the first state of the edits has
  // to be set by hand.
  nastavPole();
}

// Works from the buttons alone and remembers nothing, so it may be called at any time and
// repeatedly. Option 2 owns two edits, the others one each.
void TSestMarzi::nastavPole() {
  EditLumeta1->setEnabled(RadioButton1->isChecked());
  EditLumeta2->setEnabled(RadioButton2->isChecked());
  EditLumeta4->setEnabled(RadioButton2->isChecked());
  EditLumeta3->setEnabled(RadioButton3->isChecked());
}

// Only refreshes the edits and consumes nothing: the answer is the one of the base class.
bool TSestMarzi::eventFilter(QObject* o, QEvent* e) {
  // An option entered or left while chosen opens its own edits.
  if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
      qobject_cast<QRadioButton*>(o) && static_cast<QRadioButton*>(o)->isChecked())
    nastavPole();
  return TSesObdobi::eventFilter(o, e);
}

void TSestMarzi::enter() {
  QWidget* f = QApplication::focusWidget();
  auto* r = qobject_cast<QRadioButton*>(f);
  if (r) {
    r->setChecked(true);
    // setChecked on an option already chosen sends no toggled, hence the direct call. It must come
    // before setFocus, because Qt gives no focus to a disabled widget.
    nastavPole();
    TEditLumeta* prvni = r == RadioButton1   ? EditLumeta1
                         : r == RadioButton2 ? EditLumeta2
                                             : EditLumeta3;
    prvni->setFocus(Qt::TabFocusReason);
    return;
  }
  // A true result means the key has been used up; going on would move the focus a second time.
  if (sespole::EnterNaStorno(f, {CheckBox2}, ButtonStorno)) return;
  if (f == CheckBox1) {
    CheckBox2->setFocus(Qt::TabFocusReason);
    return;
  }
  TSesObdobi::enter();
}

void TSestMarzi::Start() {
  // The checks stop at the first failure and leave the dialog open with the module unchanged.
  if (!sespole::DatumyPlatne({DateEdit1, DateEdit2})) return;
  // The limits of the chosen option must be whole numbers.
  const std::vector<TEditLumeta*> pole = RadioButton1->isChecked()   ? std::vector{EditLumeta1}
                                         : RadioButton2->isChecked() ? std::vector{EditLumeta2, EditLumeta4}
                                                                     : std::vector{EditLumeta3};
  // Only the edits of the chosen option are looked at, so text left in a disabled edit cannot hold
  // up the report.
  for (TEditLumeta* e : pole)
    if (!sespole::CeleCisloPlatne(e)) return;
  if (ses_) {
    ses_->ExportXls = CheckBox2->isChecked();
    ses_->DetailniRozpis = CheckBox1->isChecked();
    // Each branch sets both limits, so nothing of an earlier run's range stays in the module.
    // Option 1 with 25 gives 25 .. 9999, option 2 with 10 and 30 gives 10 .. 30, option 3 with 5
    // gives -9999 .. 5.
    if (RadioButton1->isChecked()) {
      ses_->MarzeOd = EditLumeta1->asInteger();
      ses_->MarzeDo = 9999;
    } else if (RadioButton2->isChecked()) {
      ses_->MarzeOd = EditLumeta2->asInteger();
      ses_->MarzeDo = EditLumeta4->asInteger();
    } else {
      ses_->MarzeOd = -9999;
      ses_->MarzeDo = EditLumeta3->asInteger();
    }
  }
  setModalResult(ui::mrOk);
}

// -------------------------------------------------------------- TSesZaOdber

TSesZaOdber::TSesZaOdber(QWidget* parent, TDataSestavy* sestavy)
    : TSesObdobi(parent, text::Clock::today(), sestavy) {
  setObjectName(QStringLiteral("SesZaOdber"));
  setWindowTitle(QString::fromUtf8("Položková sestava prodeje odběratele"));
  EditLumeta1 = sespole::PoleSTlacitkem("EditLumeta1", 7);
  EditLumeta2 = sespole::PoleSTlacitkem("EditLumeta2", 3);
  CheckBox1 = new QCheckBox(QString::fromUtf8("Zahrnout i dobropisy vystavené v tomto období"));
  CheckBox2 = new QCheckBox(QString::fromUtf8("Export dat do MS Excelu"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox1->setChecked(true);

  // Shift+Tab goes back without a check, so the dates can be reached again while the code is still
  // unfinished.
  connect(EditLumeta1, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) KontrolaOdberatele(true);
  });
  connect(EditLumeta1, &TEditLumeta::clickButton, this, [this] { KontrolaOdberatele(false); });
  connect(EditLumeta2, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) KontrolaPobocky(true);
  });
  connect(EditLumeta2, &TEditLumeta::clickButton, this, [this] { KontrolaPobocky(false); });

  auto* g = new QGridLayout;
  radkyObdobi(g, 0, QString::fromUtf8("Přehled za období prodeje od data"),
              QStringLiteral("do data"));
  auto* kody = new QHBoxLayout;
  auto* popis = new QLabel(QString::fromUtf8("Kód odběratele  (pobočky )"));
  popis->setBuddy(EditLumeta1);
  kody->addWidget(popis);
  kody->addWidget(EditLumeta1);
  kody->addWidget(new QLabel(QStringLiteral("-")));
  kody->addWidget(EditLumeta2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(kody);
  lay->addWidget(CheckBox1);
  lay->addWidget(CheckBox2);
  dokonci(lay, {DateEdit1, DateEdit2, EditLumeta1, EditLumeta2, CheckBox1, CheckBox2}, 460);
}

// Both getters return the edit's text as it stands. After a successful check on leaving, that is
// the code as the table holds it, because the check writes it back.
QString TSesZaOdber::Odberatel() const { return EditLumeta1->text(); }
QString TSesZaOdber::Pobocka() const { return EditLumeta2->text(); }

void TSesZaOdber::enter() {
  QWidget* f = QApplication::focusWidget();
  if (f == CheckBox1) {
    CheckBox2->setFocus(Qt::TabFocusReason);
    return;
  }
  if (sespole::EnterNaStorno(f, {CheckBox2}, ButtonStorno)) return;
  TSesObdobi::enter();
}

bool TSesZaOdber::vyberOdberatele() {
  // A cancelled picker leaves the edit alone. After a choice the code is read from the current row
  // of ffOdberatele, so this relies on the picker leaving the cursor on the chosen customer.
  if (!VyberOdberatele(this, this, 20, 50)) return false;
  Data->SetLastOdb();
  EditLumeta1->setText(Data->ffOdberatele["EXT_KOD"].asString());
  return true;
}

// With poOpusteni the typed code is searched and the edit is rewritten from the row found, or
// cleared. From the button the list opens even when the code is valid. A table that does not open
// leaves platny false, which stops Start.
bool TSesZaOdber::KontrolaOdberatele(bool poOpusteni) {
  if (QApplication::focusWidget() == ButtonStorno && !poOpusteni) return false;
  db::Table& odb = Data->ffOdberatele;
  bool platny = false;
  ui::guarded(
      [&] {
        db::TableState puvodni(odb);  // opened for the check, given back after it
        if (!sespole::Otevri(odb, QStringLiteral("KOD"))) return;
        const QString kod = EditLumeta1->text().trimmed();
        if (poOpusteni) {
          platny = NajdiOdberatele(kod, this, this, 20, 50);
          if (platny) Data->SetLastOdb();
          EditLumeta1->setText(platny ? odb["EXT_KOD"].asString() : QString());
          return;
        }
        // The button: the list on the code typed (its nearest row).
        if (!kod.isEmpty() && !odb.findKey({kod})) odb.findNearest({kod});
        platny = vyberOdberatele();
        // Unlike the check on leaving, a cancelled list puts the typed code back, only trimmed.
        if (!platny) EditLumeta1->setText(kod);
      },
      ui::ErrorText::List);
  return platny;
}

bool TSesZaOdber::vyberPobocky(const QString& ext) {
  // ext ties the list to one customer. On a cancel the edit is not touched here; KontrolaPobocky
  // clears it.
  const bool ok = VyberPobocky(this, ext, QString(), this, 20, 50);
  if (ok) EditLumeta2->setText(Data->ffOdbPob["POS_KOD"].asString());
  return ok;
}

bool TSesZaOdber::KontrolaPobocky(bool poOpusteni) {
  const QString ext = EditLumeta1->text().trimmed();
  // A site means nothing without its customer, so leaving the site edit with no customer code
  // clears it and sends the user back to the customer.
  if (poOpusteni && ext.isEmpty()) {
    EditLumeta2->setText(QString());
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    return false;
  }
  db::Table& pob = Data->ffOdbPob;
  bool platna = false;
  ui::guarded(
      [&] {
        db::TableState puvodni(pob);  // range, index and row given back after the check
        if (!sespole::Otevri(pob, QStringLiteral("KOD"))) return;
        // A range left on the shared cursor would hide the sites outside it from findKey; puvodni
        // brings it back at the end.
        pob.cancelRange();
        const QString kod = EditLumeta2->text().trimmed();
        // The length is tested before the list is called, so a customer code of 5 characters only
        // clears the site edit and opens nothing.
        if (!poOpusteni) {
          // The button lists the sites of a whole customer code only.
          if (ext.size() != 7 || !(platna = vyberPobocky(ext))) EditLumeta2->setText(QString());
          return;
        }
        // "000" holds the customer-wide discounts; it is no site.
        if (kod != QLatin1String("000") && pob.findKey({ext, kod}) &&
            (pob["POS_HLA"].asString() + pob["POS_KOD"].asString()).size() > 9) {
          // Reached only when POS_HLA and POS_KOD together have more than 9 characters: 7 + 3 make
          // 10 and pass, 7 + 2 make 9 and go on to the list below.
          EditLumeta2->setText(pob["POS_KOD"].asString());
          platna = true;
          return;
        }
        if (!(platna = vyberPobocky(ext))) EditLumeta2->setText(QString());
      },
      ui::ErrorText::List);
  return platna;
}

void TSesZaOdber::Start() {
  // The order matters: the customer check rewrites the customer edit, and the site check then
  // searches under that text. Either may open its picker from here.
  if (!sespole::DatumyPlatne({DateEdit1, DateEdit2})) return;
  // Codes typed and never left (the mouse went to "Start") are checked now;
  // nothing is computed or named after a customer or site that is not there.
  if (!KontrolaOdberatele(true)) {
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!KontrolaPobocky(true)) {
    EditLumeta2->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (ses_) {
    ses_->ExportXls = CheckBox2->isChecked();
    ses_->DetailniRozpis = CheckBox1->isChecked();
    // The module gets the customer code alone; the site is to be had from Pobocka() while the
    // dialog exists.
    ses_->VybranyKod = EditLumeta1->text();
  }
  setModalResult(ui::mrOk);
}
