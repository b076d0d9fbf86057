/*
 * Edits the document number counters in the single row of one table, one edit per counter.
 * EditaceCiselnychRad opens the table, puts its first row into edit state and runs the dialog; the
 * edits write into that row as each loses the focus. Zapis then checks the row's values and posts
 * them, and whatever was not posted is cancelled once the dialog closes.
 */
#include "core/ciselnikedit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "controls/dbeditlumeta.h"
#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {
bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

const QRegularExpression& cislice() {
  // At least one digit is required, so an empty counter fails although the validator of the edit
  // lets it stand.
  static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
  return re;
}
}  // namespace

const QList<TCisRadyEdit::Rada>& TCisRadyEdit::Rady() {
  // The order is shared: it sets the grid rows and the tab order, and Zapis uses the same index
  // for Rady and Edity. Each entry pairs a field name with the label that also appears in the
  // warning.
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

TCisRadyEdit::TCisRadyEdit(TData& data, QWidget* parent) : ui::Form(parent), data_(data) {
  setObjectName(QStringLiteral("CisRadyEdit"));
  setWindowTitle(QStringLiteral("Editace číselných řad"));
  auto* grid = new QGridLayout(this);
  int r = 0;
  QWidget* predchozi = nullptr;
  for (const Rada& rada : Rady()) {
    auto* e = new TDBEditLumeta;
    const QString pole = QString::fromLatin1(rada.pole);
    e->setObjectName(pole);
    e->setDataField(&data_.ffCiselnik, pole);
    e->setEnterIsTab(true);
    // Typing is held to digits; Zapis checks what stands in the field.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    auto* l = new QLabel(QString::fromUtf8(rada.popis));
    l->setBuddy(e);
    grid->addWidget(l, r, 0);
    grid->addWidget(e, r, 1);
    // Tab order is chained edit by edit and continues to the two buttons after the loop.
    if (predchozi) setTabOrder(predchozi, e);
    predchozi = e;
    Edity << e;
    ++r;
  }
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));
  ButtonStorno = new QPushButton(QStringLiteral("Strono"));
  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    // The dialog closes with mrOk only after a successful post; otherwise it stays open for
    // correction.
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(ButtonZapis);
  tlacitka->addWidget(ButtonStorno);
  grid->addLayout(tlacitka, r, 0, 1, 2);
  setTabOrder(predchozi, ButtonZapis);
  setTabOrder(ButtonZapis, ButtonStorno);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  if (!Edity.isEmpty()) Edity.first()->setFocus();
}

// Finds the edit by its field name, or gives nullptr when no counter uses that field.
TDBEditLumeta* TCisRadyEdit::edit(const QString& pole) const {
  for (TDBEditLumeta* e : Edity)
    if (e->dataField() == pole) return e;
  return nullptr;
}

bool TCisRadyEdit::Zapis() {
  db::Table& cis = data_.ffCiselnik;
  // Without a row in edit or insert state there is nothing to post.
  if (!editing(cis)) return false;
  // The counter being typed into is written into the row first.
  if (auto* e = qobject_cast<TDBEditLumeta*>(QApplication::focusWidget()); e && Edity.contains(e)) {
    // Moving the focus makes the edit run its exit check and write its value. The values below are
    // read from the row, not from the edits, so this has to come first.
    ButtonZapis->setFocus();
    if (QApplication::focusWidget() == e) return false;  // refused by its own check
  }
  // Set only after the post, so every early return inside the guarded block reports failure.
  bool ok = false;
  ui::guarded(
      [&] {
        // All counters are checked before anything is posted. The first bad one gets the focus and
        // ends the attempt, leaving the row in edit state.
        for (qsizetype i = 0; i < Rady().size(); ++i) {
          const QString hodnota = cis[QString::fromLatin1(Rady()[i].pole)].asString().trimmed();
          if (!cislice().match(hodnota).hasMatch()) {
            ui::Messages::warning(QStringLiteral("Číselná řada \"%1\" smí obsahovat pouze číslice !")
                                      .arg(QString::fromUtf8(Rady()[i].popis)));
            Edity[i]->setFocus();
            return;
          }
        }
        if (!cis.post()) {
          ui::Messages::error(cis.lastError());
          return;
        }
        ok = true;
      },
      ui::ErrorText::List);
  return ok;
}

void EditaceCiselnychRad(TData& data, QWidget* opener) {
  ui::guarded(
      [&] {
        db::Table& cis = data.ffCiselnik;
        db::TableState keep(cis);
        if (!hlaseni::Otevri(cis, QString())) return;
        // The dialog edits an existing row and never creates one, so an empty table ends here with
        // a message.
        if (cis.isEmpty()) {
          ui::Messages::error(QStringLiteral("Číselné řady dokladů nejsou založeny"));
          return;
        }
        cis.first();
        // Edit state must be on before the dialog runs, because Zapis refuses to work without it.
        cis.edit();
        TCisRadyEdit dialog(data, opener);
        dialog.placeAt(opener, 120, 30);
        ui::Modal::run(dialog);
        // After a successful post the row is no longer in edit state. Storno, Escape or closing
        // the window leaves it there, and the typed counters are dropped here.
        if (editing(cis)) cis.cancel();
      },
      ui::ErrorText::List);
}
