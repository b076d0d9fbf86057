/*
 * Puts several print dialogs on one shared base that owns the controls, the keys and the confirm
 * step. A derived constructor adds its count fields with pridejPocet and then calls dokonci, which
 * lays them out and restores the remembered choices; pocty_ carries the fields through all later
 * steps. Tisk checks all counts before it changes anything, then writes the printer, the preview
 * and the remembered choices and closes with OK. The counts and the preview can then be read
 * through Dokumenty and NahledPredTiskem.
 */
#include "reports/vybertiskudokladu.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "controls/comboboxlumeta.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "reports/tiskarny.h"
#include "reports/volbytiskudokladu.h"

// ------------------------------------------------------------ common part

TVyberTiskuZaklad::TVyberTiskuZaklad(QWidget* parent, VolbyTiskuDokladu* sestavy,
                                     const QString& caption)
    : ui::Form(parent), ses_(sestavy) {
  setWindowTitle(caption);
  // No border icons: the dialog closes by its buttons and keys.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSize(8);
  setFont(f);

  CheckBox2 = new QCheckBox(QString::fromUtf8("Náhled před tiskem"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  Label2 = new QLabel(QString::fromUtf8("Vybraná tiskárna"), this);
  ComboBoxLumeta1 = new TComboBoxLumeta(this);
  ComboBoxLumeta1->setObjectName(QStringLiteral("ComboBoxLumeta1"));
  Label2->setBuddy(ComboBoxLumeta1);
  ComboBoxLumeta1->addItems(tiskarny::Seznam());
  // The main printer of the run; the system's default one while no listed
  // printer has been chosen.
  TData* data = ses_ ? &ses_->data() : Data;
  // Without a report module the global Data supplies the index; if that is null too, -1 goes in,
  // which is no place in the list.
  ComboBoxLumeta1->setCurrentIndex(tiskarny::IndexVolby(data ? data->HlavniTiskarna : -1));

  Button1 = new QPushButton(QStringLiteral("Storno"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Tisk"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  // In a Qt dialog Enter presses an auto-default button. With that off, Enter is left to the key
  // entry below and to enter().
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  connect(Button2, &QPushButton::clicked, this, [this] { Tisk(); });

  addKey(QKeySequence(Qt::Key_F8), [this] { Tisk(); });
  addKey(QKeySequence(Qt::Key_F12), [this] { CheckBox2->toggle(); });
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });
  addKey(QKeySequence(Qt::Key_Return), [this] { enter(); });
}

// The order of calls matters: a field's place in pocty_ gives its object name, its row, its tab
// position and its place in the remembered counts. The name is built before the append, so the
// first field becomes EditLumeta1.
TEditLumeta* TVyberTiskuZaklad::pridejPocet(const QString& popis, const QString& vychozi,
                                            int cislo, QLabel** label) {
  auto* l = new QLabel(popis, this);
  auto* e = new TEditLumeta(this);
  e->setObjectName(QStringLiteral("EditLumeta%1").arg(pocty_.size() + 1));
  e->setEditType(TEditType::ttInteger);
  e->setText(vychozi);
  l->setBuddy(e);
  pocty_.append({e, l, cislo});
  if (label) *label = l;
  return e;
}

// Dokumenty reads the number when it is called, so a report set here counts even after the dialog
// is built. A field that is not in pocty_ changes nothing.
void TVyberTiskuZaklad::setSestava(TEditLumeta* pocet, int cislo) {
  for (Pocet& p : pocty_)
    if (p.edit == pocet) p.cislo = cislo;
}

// Call this once, after the last pridejPocet: a field added later would get no row and no
// remembered count.
void TVyberTiskuZaklad::dokonci() {
  auto* grid = new QGridLayout;
  int row = 0;
  for (const Pocet& p : pocty_) {
    grid->addWidget(p.label, row, 0);
    grid->addWidget(p.edit, row, 1);
    ++row;
  }
  // The rows go on from the counts: with two count fields in rows 0 and 1, the box lands in row 2
  // and the printer in row 3.
  grid->addWidget(CheckBox2, row++, 1);
  grid->addWidget(Label2, row, 0);
  grid->addWidget(ComboBoxLumeta1, row, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addLayout(buttons);
  QWidget* prev = nullptr;
  for (const Pocet& p : pocty_) {
    if (prev) setTabOrder(prev, p.edit);
    prev = p.edit;
  }
  if (prev) setTabOrder(prev, CheckBox2);
  setTabOrder(CheckBox2, ComboBoxLumeta1);
  setTabOrder(ComboBoxLumeta1, Button1);
  setTabOrder(Button1, Button2);
  setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
  // The choices of the last confirmed print of this dialog.
  if (!ses_) return;
  // During construction metaObject() answers for the class whose constructor is running. The call
  // therefore has to come from the derived constructor; from the base one, all dialogs would look
  // under the same key, and not the one Tisk stores under.
  const auto it = ses_->PosledniVolbyTisku.find(QString::fromLatin1(metaObject()->className()));
  if (it == ses_->PosledniVolbyTisku.end()) return;
  CheckBox2->setChecked(it->second.nahled);
  // Remembered texts replace the defaults by place, as far as both lists reach.
  for (qsizetype i = 0; i < pocty_.size() && i < it->second.pocty.size(); ++i)
    pocty_[i].edit->setText(it->second.pocty.at(i));
}

// Blank or unreadable text counts as 0, so callers need no error path.
int TVyberTiskuZaklad::pocet(const TEditLumeta* e) {
  bool ok = false;
  const int n = text::Format::strToInt(e->text(), &ok);
  return ok ? n : 0;
}

// Fields with report number 0 are left out, but counts of 0 stay in. The credit note with its
// defaults 3, 0, 1 gives {10, 3}, {9, 1}.
QList<std::pair<int, int>> TVyberTiskuZaklad::Dokumenty() const {
  QList<std::pair<int, int>> r;
  for (const Pocet& p : pocty_)
    if (p.cislo > 0) r.append({p.cislo, pocet(p.edit)});
  return r;
}

bool TVyberTiskuZaklad::NahledPredTiskem() const { return CheckBox2->isChecked(); }

void TVyberTiskuZaklad::nastavCil() {
  if (!ses_) return;
  ses_->nastavNahled(CheckBox2->isChecked());
}

void TVyberTiskuZaklad::Tisk() {
  // Only whole numbers reach the caller.
  for (const Pocet& p : pocty_) {
    const QString t = p.edit->text().trimmed();
    bool ok = true;
    // A blank field skips the conversion and passes; it becomes "0" further down.
    if (!t.isEmpty()) text::Format::strToInt(t, &ok);
    // The first bad field ends the attempt before the printer, the preview or the remembered
    // choices have been touched.
    if (!ok) {
      ui::Messages::show(controls::TypedLineEdit::errorText());
      p.edit->setFocus(Qt::OtherFocusReason);
      p.edit->selectAll();
      return;
    }
  }
  // No printer chosen: the default one, kept by its place in the list.
  const int index = ComboBoxLumeta1->currentIndex() >= 0 ? ComboBoxLumeta1->currentIndex()
                                                         : tiskarny::IndexVychozi();
  if (TData* data = ses_ ? &ses_->data() : Data) data->HlavniTiskarna = index;
  // Runs before the counts are stored, so a blank is remembered as "0".
  for (const Pocet& p : pocty_)
    if (p.edit->text().trimmed().isEmpty()) p.edit->setText(QStringLiteral("0"));
  nastavCil();
  if (ses_) {
    // The first confirmed print creates the entry; later ones overwrite it, which is why the old
    // counts are cleared before the new ones are appended.
    VolbyTiskuDokladu::VolbyTisku& v =
        ses_->PosledniVolbyTisku[QString::fromLatin1(metaObject()->className())];
    v.nahled = CheckBox2->isChecked();
    v.pocty.clear();
    for (const Pocet& p : pocty_) v.pocty << p.edit->text();
  }
  setModalResult(ui::mrOk);
}

// On a button Enter clicks that button, be it "Storno" or "Tisk"; in a count field nothing happens
// here.
void TVyberTiskuZaklad::enter() {
  QWidget* f = focusWidget();
  if (f == CheckBox2) ComboBoxLumeta1->setFocus(Qt::TabFocusReason);
  else if (auto* b = qobject_cast<QPushButton*>(f)) b->click();
}

void TVyberTiskuZaklad::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Spontaneous show events come from the window system, for example on restoring a minimized
  // window. The focus then stays where the user left it.
  if (e->spontaneous()) return;
  if (!pocty_.isEmpty()) pocty_.first().edit->setFocus(Qt::ActiveWindowFocusReason);
}

// ------------------------------------------------------------ one document

TVyberTiskuDokladu::TVyberTiskuDokladu(QWidget* parent, VolbyTiskuDokladu* sestavy, int cislo)
    : TVyberTiskuZaklad(parent, sestavy, QString::fromUtf8("Nastavení tisku dokladu")) {
  // The border of this dialog has its system menu and close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // With cislo 0 Dokumenty returns an empty list until setSestava gives the field a report;
  // PocetKopii works either way.
  EditLumeta1 = pridejPocet(QString::fromUtf8("Počet kopii tisku dokladu"), QStringLiteral("1"),
                            cislo, &Label1);
  dokonci();
  // Sees every key of the dialog before its controls and its key table
  // (the filter installed last runs first).
  qApp->installEventFilter(this);
}

int TVyberTiskuDokladu::PocetKopii() const { return pocet(EditLumeta1); }

// The filter sits on the application, so it must sort out key presses meant for widgets of this
// window. It does not consume the key. F12 is seen before the box toggles, so the new state is
// passed on by the next key, such as Esc, or by Tisk.
bool TVyberTiskuDokladu::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::KeyPress && obj->isWidgetType() &&
      static_cast<QWidget*>(obj)->window() == this)
    nastavCil();
  return ui::Form::eventFilter(obj, e);
}

// ------------------------------------------------------------ invoice

TVyberTiskuForm::TVyberTiskuForm(QWidget* parent, VolbyTiskuDokladu* sestavy)
    : TVyberTiskuZaklad(parent, sestavy, QString::fromUtf8("Výběr typu dokladu pro tisk")) {
  // The defaults make Dokumenty return {31, 3}, {32, 1}.
  EditLumeta1 = pridejPocet(QString::fromUtf8("Počet tisků faktury"), QStringLiteral("3"), 31);
  EditLumeta2 = pridejPocet(QString::fromUtf8("Počet tisků dodacího listu"), QStringLiteral("1"), 32);
  dokonci();
}

// ------------------------------------------------------------ credit note

TVyberTiskuDobForm::TVyberTiskuDobForm(QWidget* parent, VolbyTiskuDokladu* sestavy)
    : TVyberTiskuZaklad(parent, sestavy, QString::fromUtf8("Výběr typu dokladu pro tisk")) {
  EditLumeta1 = pridejPocet(QString::fromUtf8("Počet tisků dobropisu"), QStringLiteral("3"), 10);
  // Report number 0 keeps this count out of Dokumenty, yet it still holds the second place among
  // the remembered counts.
  EditLumeta2 =
      pridejPocet(QString::fromUtf8("Počet tisků příjemky na sklad"), QStringLiteral("0"), 0);
  EditLumeta3 = pridejPocet(QString::fromUtf8("Počet tisků potvrzení příjmu"), QStringLiteral("1"), 9);
  dokonci();
}
