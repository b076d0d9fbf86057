/*
 * Asks for a customer, one of the customer's sites and whether to export to a workbook, before a
 * rental report. Leaving a code field forwards checks it against the shared tables, and the button
 * in the field opens a list; both write the chosen row's code back to the field. The shared tables
 * are put back by db::TableState when each step ends. Confirming checks both codes again through
 * the report module's own cursors, and the dialog closes with mrOk only when both exist. A second
 * dialog differs only in its name and title.
 */
#include "reports/ses_zapujcky_dialogy.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/pos_prehled.h"
#include "catalogs/vyber_odb.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "reports/ses_pole.h"
#include "reports/ses_zapujcky.h"
#include "reports/tdatasestavy.h"

namespace {

// The site table on the customer's sites ("000" to "999").
void naPobockyOdberatele(db::Table& pob, const QString& ext) {
  pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
}

}  // namespace

// Finds out whether there is just one site by stepping: a first row must exist and the next step
// must reach the end. With sites "001" and "002" the step finds a second row, and the site field
// stays as it was.
void TSesHisZapForm::jedinaPobocka() {
  db::Table& pob = Data->ffOdbPob;
  db::TableState puvodni(pob);  // its range, index and row given back
  if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return;
  naPobockyOdberatele(pob, EditLumeta1->text().trimmed());
  pob.first();
  if (pob.eof()) return;
  // Read before the step to the next row, since the cursor no longer stands on the site
  // afterwards.
  const QString kod = pob["POS_KOD"].asString();
  pob.next();
  if (!pob.eof()) return;
  // A customer with one site has it filled in; the focus passes it by.
  EditLumeta2->setText(kod);
  EditLumeta2->passOnWhenReached();
}

// Without a report module given, the dialog falls back to the global DataSestavy. That may be null
// as well, so Zapis tests ses_ before using it.
TSesHisZapForm::TSesHisZapForm(QWidget* parent, TDataSestavy* sestavy)
    : ui::Form(parent), ses_(sestavy ? sestavy : DataSestavy) {
  setObjectName(QStringLiteral("SesHisZapForm"));
  setWindowTitle(QString::fromUtf8("Sestava historie zápůjčky"));
  RxLabel1 = new QLabel(QString::fromUtf8("Číslo odběratele"));
  EditLumeta1 = sespole::PoleSTlacitkem("EditLumeta1", 7);
  EditLumeta2 = sespole::PoleSTlacitkem("EditLumeta2", 3);
  RxLabel1->setBuddy(EditLumeta1);
  Label1 = new QLabel;
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setMinimumWidth(260);
  CheckBox1 = new QCheckBox(QStringLiteral("Export do MS Excel"));
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  Button2 = sespole::Tlacitko("Button2", QString::fromUtf8("Zapiš"));
  Button1 = sespole::Tlacitko("Button1", QStringLiteral("Storno"));

  // A field left backwards, or towards "Storno", is not checked.
  connect(EditLumeta1, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) OdberatelValid();
  });
  connect(EditLumeta2, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) PobockaValid();
  });
  connect(EditLumeta1, &TEditLumeta::clickButton, this, [this] { OdberatelShow(); });
  connect(EditLumeta2, &TEditLumeta::clickButton, this, [this] { PobockaShow(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Zapis(); });
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] { enter(); });

  auto* g = new QGridLayout;
  g->addWidget(RxLabel1, 0, 0);
  auto* kody = new QHBoxLayout;
  kody->addWidget(EditLumeta1);
  kody->addWidget(EditLumeta2);
  kody->addStretch();
  g->addLayout(kody, 0, 1);
  g->addWidget(Label1, 1, 0, 1, 2);
  g->addWidget(CheckBox1, 2, 0, 1, 2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(g);
  lay->addLayout(sespole::RadaTlacitek(Button2, Button1));
  setTabOrder(EditLumeta1, EditLumeta2);
  setTabOrder(EditLumeta2, CheckBox1);
  setTabOrder(CheckBox1, Button2);
  setTabOrder(Button2, Button1);
  // Set after the layout is complete, because the size hint comes from it; the width is at least
  // 360.
  setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

QString TSesHisZapForm::Odberatel() const { return EditLumeta1->text(); }
QString TSesHisZapForm::Pobocka() const { return EditLumeta2->text(); }

void TSesHisZapForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Only a show asked for by the program sets the focus. One caused by the window system, such as
  // restoring a minimized window, leaves it where the user had it.
  if (!e->spontaneous()) EditLumeta1->setFocus(Qt::ActiveWindowFocusReason);
}

// Enter in the export box moves to "Storno"; on a button it presses it; the
// edits take it as Tab themselves.
void TSesHisZapForm::enter() {
  QWidget* f = QApplication::focusWidget();
  if (f == CheckBox1) {
    Button1->setFocus(Qt::TabFocusReason);
  } else if (auto* b = qobject_cast<QPushButton*>(f)) {
    if (b->isEnabled()) b->click();
  } else if (f && isAncestorOf(f)) {
    // Any other widget of this dialog passes the focus on like Tab; a focus outside the dialog is
    // left alone.
    if (QWidget* dalsi = f->nextInFocusChain()) dalsi->setFocus(Qt::TabFocusReason);
  }
}

// ------------------------------------------------------------ customer

bool TSesHisZapForm::OdberatelValid() {
  // Closing the dialog can also take the focus from the field, and no check should start then.
  if (Form::isClosing(this)) return false;
  bool platny = false;
  ui::guarded(
      [&] {
        db::Table& odb = Data->ffOdberatele;
        db::TableState puvodni(odb);  // opened for the check, given back after it
        if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
        // A range left by another user of the shared table would hide customers from the search.
        // The saved state puts it back at the end.
        if (odb.rangeActive()) odb.cancelRange();
        // On success odb stands on the customer, so the name and the code are read from its row
        // and the field gets the code as stored.
        platny = NajdiOdberatele(EditLumeta1->text(), this, this, 90, 40);
        if (platny) {
          Data->SetLastOdb();
          Label1->setText(odb["EXT_NAC"].asString());
          EditLumeta1->setText(odb["EXT_KOD"].asString());
          // Called last because it reads the customer from EditLumeta1, which must already hold
          // the code of the found row.
          jedinaPobocka();
        } else {
          Label1->clear();
          EditLumeta1->clear();
        }
      },
      ui::ErrorText::List);
  return platny;
}

void TSesHisZapForm::OdberatelShow() {
  EditLumeta1->setFocus();
  ui::guarded(
      [&] {
        db::Table& odb = Data->ffOdberatele;
        db::TableState puvodni(odb);
        if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
        if (odb.rangeActive()) odb.cancelRange();
        // The list opens on the typed customer.
        const QString k = EditLumeta1->text().trimmed();
        // An exact match is also remembered as the last customer; otherwise the list starts at the
        // nearest code. An empty field leaves the cursor where it is.
        if (!k.isEmpty() && odb.findKey({k}))
          Data->SetLastOdb();
        else if (!k.isEmpty())
          odb.findNearest({k});
        // Leaving the list without a choice keeps both the code and the label unchanged.
        if (!VyberOdberatele(this, this, 90, 40)) return;
        Label1->setText(odb["EXT_NAC"].asString());
        EditLumeta1->setText(odb["EXT_KOD"].asString());
        jedinaPobocka();
      },
      ui::ErrorText::List);
}

// ------------------------------------------------------------ site

bool TSesHisZapForm::vyberPobocky(const QString& nazev, int dx, int dy) {
  // The caller must have opened the table on "KOD" and hold its saved state, because the range set
  // here is not cancelled here.
  db::Table& pob = Data->ffOdbPob;
  const QString ext = EditLumeta1->text().trimmed();
  naPobockyOdberatele(pob, ext);
  const QString k = EditLumeta2->text().trimmed();
  // On the typed site when it is one of the customer's, else the first.
  if (k.isEmpty() || !pob.findKey({ext, k})) pob.first();
  TPrehledOdbPob vyber(this);
  vyber.Vyber = true;
  vyber.KodOdberatele = ext;
  vyber.setWindowTitle(QString::fromUtf8("Přehled distr. míst ") + nazev);
  vyber.placeAt(this, dx, dy);
  // Confirming an empty list does not count as a choice, as there would be no row to read the code
  // from.
  const bool ok = ui::Modal::run(vyber) == ui::mrOk && !pob.isEmpty() && !pob.eof();
  if (ok) {
    Label1->setText(pob["POS_FIR"].asString());
    EditLumeta2->setText(pob["POS_KOD"].asString());
  }
  return ok;
}

bool TSesHisZapForm::PobockaValid() {
  if (Form::isClosing(this)) return false;
  bool platna = false;
  ui::guarded(
      [&] {
        db::Table& pob = Data->ffOdbPob;
        db::TableState puvodni(pob);  // its range, index and row given back
        if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return;
        if (pob.rangeActive()) pob.cancelRange();
        const QString ext = EditLumeta1->text().trimmed();
        const QString k = EditLumeta2->text().trimmed();
        // A customer of seven characters and a site of three.
        if (pob.findKey({ext, k}) && (ext + k).size() > 9) {
          Label1->setText(pob["POS_FIR"].asString());
          EditLumeta2->setText(pob["POS_KOD"].asString());
          platna = true;
          return;
        }
        // A code that is not accepted opens the list instead of a message; only when nothing is
        // chosen there are the field and label cleared.
        platna = vyberPobocky(ext, 90, 50);
        if (!platna) {
          Label1->clear();
          EditLumeta2->clear();
        }
      },
      ui::ErrorText::List);
  return platna;
}

void TSesHisZapForm::PobockaShow() {
  EditLumeta2->setFocus();
  // The list shows one customer's sites, so it opens only with a complete code of seven
  // characters.
  if (EditLumeta1->text().trimmed().size() != 7) return;
  ui::guarded(
      [&] {
        db::Table& pob = Data->ffOdbPob;
        db::TableState puvodni(pob);
        if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return;
        // The result is not needed: a list left without a choice keeps the typed site, unlike in
        // PobockaValid.
        vyberPobocky(Label1->text(), 90, 40);
      },
      ui::ErrorText::List);
}

// ------------------------------------------------------------ Zapiš

void TSesHisZapForm::Zapis() {
  // Stored before the checks, so the switch is already set when the dialog stays open after a
  // failed one.
  if (ses_) ses_->ExportXls = CheckBox1->isChecked();
  TData& data = ses_ ? ses_->data() : *Data;
  bool odberatel = false, pobocka = false;
  // False when the tables could not be read (it has said why): nothing is
  // "not found" then, and the dialog stays as it is.
  auto zjisti = [&] {
    // Reset on each call, so that a check broken off by an error does not leave the answers of the
    // previous one.
    odberatel = pobocka = false;
    return ui::guarded(
        [&] {
          odberatel = OdberatelExistuje(data, Odberatel());
          pobocka = odberatel && PobockaExistuje(data, Odberatel(), Pobocka());
        },
        ui::ErrorText::List);
  };
  if (!zjisti()) return;
  if (!odberatel) {
    EditLumeta1->setFocus(Qt::OtherFocusReason);
    // Gives the user a chance to correct the code. Its result is not used; the second check reads
    // the fields afresh, since this call may have changed both, and the warning comes only if that
    // fails too.
    OdberatelValid();
    if (!zjisti()) return;
    if (!odberatel) {
      ui::Messages::warning(QString::fromUtf8("Odběratel nebyl nalezen !"));
      EditLumeta1->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  // Uses the answer of the latest check, so a sole site filled in during the customer's correction
  // is accepted without asking again.
  if (!pobocka) {
    EditLumeta2->setFocus(Qt::OtherFocusReason);
    PobockaValid();
    if (!zjisti()) return;
    if (!pobocka) {
      ui::Messages::warning(QString::fromUtf8("Zápůjční místo odběratele nebylo nalezeno !"));
      EditLumeta2->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  setModalResult(ui::mrOk);
}

// ------------------------------------------------------------ TSesAnaZakForm

TSesAnaZakForm::TSesAnaZakForm(QWidget* parent, TDataSestavy* sestavy)
    : TSesHisZapForm(parent, sestavy) {
  // The base constructor has already built the whole dialog and set its own name and title; these
  // two calls replace them.
  setObjectName(QStringLiteral("SesAnaZakForm"));
  setWindowTitle(QString::fromUtf8("Sestava analýzy zápůjčky"));
}
