/*
 * Builds the edits and buttons of the report dialogs and checks their input before a run. The
 * builders return widgets without a parent, so the caller must place them in a layout or own them.
 * Each check answers with a bool; the date and number checks also move the focus to the field that
 * failed, while KodExistuje looks a code up through Otevri and leaves an unknown code for the
 * caller to report.
 */
#include "reports/ses_pole.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "catalogs/popis_ciselniku.h"
#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace sespole {

TEditLumeta* CeleCislo(const char* jmeno, int hodnota) {
  auto* e = new TEditLumeta;
  e->setObjectName(QString::fromLatin1(jmeno));
  e->setEditType(TEditType::ttInteger);
  e->setText(QString::number(hodnota));
  return e;
}

TEditLumeta* PoleSTlacitkem(const char* jmeno, int delka) {
  auto* e = new TEditLumeta;
  e->setObjectName(QString::fromLatin1(jmeno));
  e->setMaxLength(delka);
  e->setButtonVisible(true);
  e->setButtonWidth(21);
  return e;
}

QPushButton* Tlacitko(const char* jmeno, const QString& text) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(jmeno));
  b->setAutoDefault(false);
  return b;
}

void Tlacitka(ui::Form* okno, QPushButton** start, QPushButton** storno) {
  *start = Tlacitko("ButtonStart", QStringLiteral("Start"));
  *storno = Tlacitko("ButtonStorno", QStringLiteral("Storno"));
  // With okno as context the connection ends when the window is destroyed, so the captured pointer
  // is not used afterwards. "Start" is left for the caller to connect.
  QObject::connect(*storno, &QPushButton::clicked, okno,
                   [okno] { okno->setModalResult(ui::mrCancel); });
}

QHBoxLayout* RadaTlacitek(QPushButton* prvni, QPushButton* druhe) {
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(prvni);
  b->addWidget(druhe);
  return b;
}

bool DatumyPlatne(std::initializer_list<THolbekDateEdit*> pole) {
  for (THolbekDateEdit* e : pole)
    if (!e->date().isValid()) {
      if (e->text().trimmed().isEmpty()) ui::Messages::error(controls::TypedLineEdit::errorText());
      e->setFocus(Qt::OtherFocusReason);
      return false;
    }
  return true;
}

bool CeleCisloPlatne(TEditLumeta* e) {
  bool ok = false;
  // Only the success flag counts: "12" passes, while "", "1,5" and "3000000000" (beyond int) fail.
  e->text().trimmed().toInt(&ok);
  if (ok) return true;
  ui::Messages::error(controls::TypedLineEdit::errorText());
  e->setFocus(Qt::OtherFocusReason);
  return false;
}

bool EnterNaStorno(QWidget* fokus, std::initializer_list<QCheckBox*> boxy, QPushButton* storno) {
  for (QCheckBox* b : boxy)
    if (fokus == b) {
      storno->setFocus(Qt::TabFocusReason);
      return true;
    }
  return false;
}

bool Otevri(db::Table& t, const QString& index) {
  if (TData::OpenTable(t, index)) return true;
  ui::Messages::error(
      QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(t.tableName(), t.lastError().trimmed()));
  return false;
}

bool KodExistuje(Ciselnik c, const QString& kod) {
  if (kod.trimmed().isEmpty()) return false;
  const CiselnikPopis p = PopisCiselniku(c);
  db::Table& t = *p.tabulka;
  bool nalezen = false;
  ui::guarded(
      [&] {
        // Declared before the table is opened, so its destructor runs after the look-up, on the
        // early return and on an exception too.
        db::TableState puvodni(t);
        // Leaves only the lambda; nalezen stays false, so a table that cannot be opened gives the
        // same answer as an unknown code.
        if (!Otevri(t, QStringLiteral("KOD"))) return;
        nalezen = t.locate(p.kodPole, kod.trimmed());
      },
      ui::ErrorText::List);
  return nalezen;
}

}  // namespace sespole
