/*
 * Edits the owner firm's row in a dialog with two pages. UdajeOFirme opens the table, puts the row
 * into edit or insert state, runs the dialog and cancels whatever was not posted. The edits are
 * bound to fields of the table, so the form keeps no copy of the values, and storing means
 * bringing in the text being typed and posting the row. The state of the dataset links the two
 * sides: Zapis refuses to work outside edit and insert, and the opener cancels only within them.
 */
#include "core/vlastnik.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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

// One line of a page. For a heading, pole holds the text to show instead of a field name.
struct Pole {
  const char* popis;  // label; nullptr: a heading
  const char* pole;
};
}  // namespace

TVlastnikForm::TVlastnikForm(TData& data, QWidget* parent) : ui::Form(parent), data_(data) {
  setObjectName(QStringLiteral("VlastnikForm"));
  setWindowTitle(QStringLiteral("Základní údaje o firmě"));
  const Pole zakladni[] = {
      {"Název firmy", "VLA_FIR"},   {"Název střed.", "VLA_NAC"},
      {"Sídlo firmy", "VLA_ULI"},   {"Město", "VLA_MES"},
      {"PSČ", "VLA_PSC"},           {"Pobočka", "VLA_NAC"},
      {"Zkác. název", "VLA_KRA"},   {"IČO firmy", "VLA_ICO"},
      {"DIČ firmy", "VLA_DIC"},     {"Číslo bankovního účtu", "VLA_UCE"},
      {"Název banky", "VLA_BAN"},
  };
  const Pole ucetni[] = {
      {nullptr, "Adresa účtářny pro potvrzení dobropisu"},
      {"Název firmy", "VLA_UNA"},
      {"Sídlo firmy", "VLA_UUL"},
      {"Město", "VLA_UME"},
      {"PSČ", "VLA_UPS"},
      {"Telefon", "VLA_TEL"},
      {"Fax", "VLA_FAX"},
      {"E Mail", "VLA_EML"},
      {"Konst.sym.fakt", "VLA_KOS"},
      {"Zápis do OR", "VLA_ZAP"},
  };
  // Builds one page from its table and appends its edits to Edity. The pages must therefore be
  // built in the order in which the Tab key is to walk through them.
  auto stranka = [this](const Pole* pole, size_t n) {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    int r = 0;
    for (size_t i = 0; i < n; ++i, ++r) {
      if (!pole[i].popis) {
        auto* nadpis = new QLabel(QString::fromUtf8(pole[i].pole));
        QFont f = nadpis->font();
        f.setBold(true);
        nadpis->setFont(f);
        grid->addWidget(nadpis, r, 0, 1, 2);
        continue;
      }
      auto* e = new TDBEditLumeta;
      const QString nazev = QString::fromLatin1(pole[i].pole);
      e->setObjectName(nazev);
      e->setDataField(&data_.ffVlastnik, nazev);
      e->setEnterIsTab(true);
      auto* l = new QLabel(QString::fromUtf8(pole[i].popis));
      l->setBuddy(e);
      grid->addWidget(l, r, 0);
      grid->addWidget(e, r, 1);
      Edity << e;
    }
    // r is now one past the last used row. That empty row takes the spare height, so the fields
    // stay together at the top.
    grid->setRowStretch(r, 1);
    return w;
  };
  Stranky = new QTabWidget;
  Stranky->addTab(stranka(zakladni, std::size(zakladni)), QStringLiteral("Zákl.údaje"));
  Stranky->addTab(stranka(ucetni, std::size(ucetni)), QStringLiteral("Účetní údaje"));

  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(ButtonZapis);
  tlacitka->addWidget(ButtonStorno);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  lay->addLayout(tlacitka);
  // The tab order can be set only now, when the layouts have brought the edits and buttons into
  // this window; setTabOrder needs both widgets in the same window.
  for (qsizetype i = 1; i < Edity.size(); ++i) setTabOrder(Edity[i - 1], Edity[i]);
  setTabOrder(Edity.last(), ButtonZapis);
  setTabOrder(ButtonZapis, ButtonStorno);
  resize(460, 400);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  if (!Edity.isEmpty()) Edity.first()->setFocus();
}

QList<TDBEditLumeta*> TVlastnikForm::edity(const QString& pole) const {
  QList<TDBEditLumeta*> r;
  for (TDBEditLumeta* e : Edity)
    if (e->dataField() == pole) r << e;
  return r;
}

// Takes the first match in page order, so VLA_NAC gives the edit labelled "Název střed.", not
// "Pobočka". A field without an edit gives nullptr.
TDBEditLumeta* TVlastnikForm::edit(const QString& pole) const {
  const auto r = edity(pole);
  return r.isEmpty() ? nullptr : r.first();
}

bool TVlastnikForm::Zapis() {
  db::Table& vla = data_.ffVlastnik;
  // Outside edit state there is nothing to post; the false result keeps the dialog open.
  if (!editing(vla)) return false;
  // What is being typed goes into the row first.
  if (auto* e = qobject_cast<TDBEditLumeta*>(QApplication::focusWidget()); e && Edity.contains(e)) {
    // Moving the focus makes the edit finish its input. If it still holds the focus afterwards,
    // its text may not have reached the row, so nothing is posted.
    ButtonZapis->setFocus();
    if (QApplication::focusWidget() == e) return false;
  }
  bool ok = false;
  ui::guarded(
      [&] {
        if (!vla.post()) {
          ui::Messages::error(vla.lastError());
          return;
        }
        // Set as the last step, so a block that ends early in whatever way leaves the result
        // false.
        ok = true;
      },
      ui::ErrorText::List);
  return ok;
}

void UdajeOFirme(TData& data, QWidget* opener) {
  ui::guarded(
      [&] {
        db::Table& vla = data.ffVlastnik;
        // Declared before the table is opened and before the dialog, so it is destroyed after the
        // dialog and its bound edits.
        db::TableState keep(vla);
        if (!hlaseni::Otevri(vla, QString())) return;
        // A store without the owner row gets it here.
        if (vla.isEmpty()) vla.append();
        else {
          vla.first();
          vla.edit();
        }
        TVlastnikForm dialog(data, opener);
        dialog.placeAt(opener, 100, 30);
        ui::Modal::run(dialog);
        // After a successful Zapis the row is no longer being edited and this is skipped. After
        // Storno or Esc it drops the changes, including a row appended to an empty table.
        if (editing(vla)) vla.cancel();
      },
      ui::ErrorText::List);
}
