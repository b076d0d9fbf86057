/*
 * Builds the two-page window of the owner firm from tables of labels and field names, and runs it
 * over the owner row. The constructor turns each table into a tab page through pridejEdit, adds
 * the buttons and calls dokonci last. UdajeOFirme leaves opening, cancelling and closing to
 * EditujRadek and supplies only the start of the edit and the window.
 */
#include "core/windows/vlastnik.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/tdata.h"
#include "platform/db/table.h"

namespace {
// In a heading pole holds the text to show, not a field name.
struct Pole {
  const char* popis;  // label; nullptr: a heading
  const char* pole;
};
}  // namespace

TVlastnikForm::TVlastnikForm(TData& data, QWidget* parent) : TRadekForm(data.ffVlastnik, parent) {
  setObjectName(QStringLiteral("VlastnikForm"));
  setWindowTitle(QStringLiteral("Základní údaje o firmě"));
  // VLA_NAC stands here twice, so two edits share one field: edity returns both, edit the first.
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
      pridejEdit(grid, r, QString::fromLatin1(pole[i].pole), QString::fromUtf8(pole[i].popis));
    }
    // r is now the row below the last one, 11 on the first page and 10 on the second. It takes the
    // spare height and keeps the edits together at the top.
    grid->setRowStretch(r, 1);
    return w;
  };
  Stranky = new QTabWidget;
  Stranky->addTab(stranka(zakladni, std::size(zakladni)), QStringLiteral("Zákl.údaje"));
  Stranky->addTab(stranka(ucetni, std::size(ucetni)), QStringLiteral("Účetní údaje"));

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  lay->addLayout(tlacitka(QStringLiteral("Storno")));
  resize(460, 400);
  // Must follow the pages and the buttons, because it links the tab order through widgets that
  // have to exist by then.
  dokonci();
}

void UdajeOFirme(TData& data, QWidget* opener) {
  db::Table& vla = data.ffVlastnik;
  EditujRadek(
      vla, opener, 100, 30,
      [&] {
        // A store without the owner row gets it here.
        if (vla.isEmpty()) vla.append();
        else {
          // A table that was already open may stand elsewhere, so the cursor is put on the row
          // before the edit.
          vla.first();
          vla.edit();
        }
        return true;
      },
      [&] { return new TVlastnikForm(data, opener); });
}
