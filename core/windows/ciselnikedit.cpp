/*
 * Edits the counters of the document numbers in a window generated from one list. Rady() gives
 * each counter its field, label and position; the constructor makes the edits from it and the
 * check before storing walks it again. Edity runs parallel to that list, so both must keep the
 * same order. EditaceCiselnychRad hands EditujRadek two functions, one that puts the row into edit
 * state and one that creates the window.
 */
#include "core/windows/ciselnikedit.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"

namespace {
// The + demands at least one digit, so an empty counter fails here although the validator in the
// window lets the field be emptied while typing.
const QRegularExpression& cislice() {
  static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
  return re;
}
}  // namespace

const QList<TCisRadyEdit::Rada>& TCisRadyEdit::Rady() {
  static const QList<Rada> rady = {
      {"CIS_PPD", "Příjemky od dodavatele"},
      {"CIS_PPU", "Příjemky z jiného skladu"},
      {"CIS_VRP", "Vratka dodavateli"},
      {"CIS_VPU", "Výdejky na jiný sklad"},
      {"CIS_FAN", "Faktury pronájem externí"},
      {"CIS_FAO", "Faktury odprodej"},
      {"CIS_PUJ", "Zápůjčky"},
      {"CIS_VRA", "Vratky zápůjček"},
      {"CIS_INV", "Inventurní doklady"},
      {"CIS_PRC", "Doklady přecenění"},
      {"CIS_FIN", "Pokladní deník"},
      {"CIS_DOB", "Dobropisy"},
      {"CIS_OBJ", "Objednávky přijaté"},
      {"CIS_FAI", "Faktury pronájem interní"},
      {"CIS_NAB", "Nabídky pronájmu"},
      {"CIS_PBL", "Rezervace půjčovna"},
  };
  return rady;
}

TCisRadyEdit::TCisRadyEdit(TData& data, QWidget* parent) :
    TRadekForm(data.ffCiselnik, parent), data_(data) {
  setObjectName(QStringLiteral("CisRadyEdit"));
  setWindowTitle(QStringLiteral("Editace číselných řad"));
  auto* grid = new QGridLayout(this);
  int r = 0;
  for (const Rada& rada : Rady()) {
    TDBEditLumeta* e =
        pridejEdit(grid, r++, QString::fromLatin1(rada.pole), QString::fromUtf8(rada.popis));
    // Typing is held to digits; Zapis checks what stands in the field.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  }
  // r has moved past the last counter, so the buttons get a row of their own across both columns.
  grid->addLayout(tlacitka(QStringLiteral("Strono")), r, 0, 1, 2);
  dokonci();
}

bool TCisRadyEdit::zkontroluj() {
  for (qsizetype i = 0; i < Rady().size(); ++i) {
    // Read from the row, not from the edit, so typed text must have reached the row by now.
    // Surrounding spaces do not count: "00125 " passes, "12A" does not.
    const QString hodnota =
        data_.ffCiselnik[QString::fromLatin1(Rady()[i].pole)].asString().trimmed();
    if (!cislice().match(hodnota).hasMatch()) {
      ui::Messages::warning(QStringLiteral("Číselná řada \"%1\" smí obsahovat pouze číslice !")
                                .arg(QString::fromUtf8(Rady()[i].popis)));
      // The index in Rady() also finds the edit. The check stops at the first bad counter, so one
      // message appears at a time.
      Edity[i]->setFocus();
      return false;
    }
  }
  return true;
}

void EditaceCiselnychRad(TData& data, QWidget* opener) {
  db::Table& cis = data.ffCiselnik;
  EditujRadek(
      cis, opener, 120, 30,
      [&] {
        // A missing row is reported and not created here, since the counters would have no
        // starting values.
        if (cis.isEmpty()) {
          ui::Messages::error(QStringLiteral("Číselné řady dokladů nejsou založeny"));
          return false;
        }
        cis.first();
        cis.edit();
        return true;
      },
      [&] { return new TCisRadyEdit(data, opener); });
}
