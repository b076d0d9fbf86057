/*
 * Lets the user choose the main and the receipt printer and stores the choice in the owner row, in
 * TData and in the configuration file. NastaveniZarizeni puts the owner row into edit state if
 * there is one, fills the window from TData and cancels an edit that was not posted. Uloz writes
 * to the three places in that order and keeps the window open when a step fails. A printer is held
 * as its position in the list from tiskarny(), not as a name, so the order of that list gives the
 * numbers their meaning.
 */
#include "core/windows/nastaveni.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/comboboxlumeta.h"
#include "core/config.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/desktop/desktop.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {
// A static inside the function is constructed at first use, whatever the start-up order of other
// static objects. The returned reference lets the setter replace it.
TSystemNastaveni::ZdrojTiskaren& zdroj() {
  static TSystemNastaveni::ZdrojTiskaren fn;
  return fn;
}

bool editing(const db::Dataset& t) {
  return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}
}  // namespace

// Has to be called before the dialog is created, because the constructor reads the names just
// once. An empty function brings back the printers of the desktop.
void TSystemNastaveni::setZdrojTiskaren(ZdrojTiskaren z) { zdroj() = std::move(z); }

QStringList TSystemNastaveni::tiskarny() { return zdroj() ? zdroj()() : desktop::printerNames(); }

TSystemNastaveni::TSystemNastaveni(TData& data, QWidget* parent)
    : ui::Form(parent), data_(data) {
  setObjectName(QStringLiteral("SystemNastaveni"));
  setWindowTitle(QStringLiteral("Nastavení systémových parametrů"));

  // One list fills both boxes, so the same index means the same printer in each.
  const QStringList jmena = tiskarny();
  ComboHlavni = new TComboBoxLumeta;
  ComboHlavni->setObjectName(QStringLiteral("ComboHlavni"));
  ComboHlavni->addItems(jmena);
  ComboParagon = new TComboBoxLumeta;
  ComboParagon->setObjectName(QStringLiteral("ComboParagon"));
  ComboParagon->addItems(jmena);

  auto* strana = new QWidget;
  auto* grid = new QGridLayout(strana);
  auto* l1 = new QLabel(QStringLiteral("Základní tiskárna"));
  l1->setBuddy(ComboHlavni);
  auto* l2 = new QLabel(QStringLiteral("Účtenková tiskárna"));
  l2->setBuddy(ComboParagon);
  grid->addWidget(l1, 0, 0);
  grid->addWidget(ComboHlavni, 0, 1);
  grid->addWidget(l2, 1, 0);
  grid->addWidget(ComboParagon, 1, 1);
  grid->setRowStretch(2, 1);
  Stranky = new QTabWidget;
  Stranky->addTab(strana, QStringLiteral("Tiskárny"));

  ButtonUloz = new QPushButton(QStringLiteral("Ulož"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  connect(ButtonUloz, &QPushButton::clicked, this, [this] {
    if (Uloz()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  auto* tlacitka = new QHBoxLayout;
  tlacitka->addStretch();
  tlacitka->addWidget(ButtonUloz);
  tlacitka->addWidget(ButtonStorno);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  lay->addLayout(tlacitka);
  resize(420, 200);
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  ComboHlavni->setFocus();
}

void TSystemNastaveni::Nastav(int hlavni, int paragonova) {
  // A position outside the list selects nothing. With three printers, 2 selects the third, while 3
  // or -1 leaves the box empty, and Uloz would then store -1.
  auto vyber = [](QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1); };
  vyber(ComboHlavni, hlavni);
  vyber(ComboParagon, paragonova);
}

bool TSystemNastaveni::Uloz() {
  const int hlavni = ComboHlavni->currentIndex();  // -1 when nothing is chosen
  const int paragonova = ComboParagon->currentIndex();
  bool ok = false;
  ui::guarded(
      [&] {
        db::Table& vla = data_.ffVlastnik;
        // Without an owner row in edit state this part is skipped, and the choice still goes to
        // TData and the file.
        if (editing(vla)) {
          vla["VLA_PR1"] = hlavni;
          vla["VLA_PR2"] = paragonova;
          if (!vla.post()) {
            // The window shows the settings as the other station stored them.
            if (ui::answerChangedElsewhere(vla, [&] {
                  vla.edit();
                  Nastav(vla["VLA_PR1"].asInteger(), vla["VLA_PR2"].asInteger());
                }))
              return;
            ui::Messages::error(vla.lastError());
            return;
          }
        }
        // TData is set first because ZapisNastaveniTiskaren receives nothing but data_. If the
        // file cannot be written, the posted row and these values remain, and the window stays
        // open.
        data_.HlavniTiskarna = hlavni;
        data_.ParagonovaTiskarna = paragonova;
        if (!ZapisNastaveniTiskaren(data_)) {
          ui::Messages::error(QStringLiteral("Konfigurační soubor ") +
                              iniFilePath(data_.CestaProgramu) +
                              QStringLiteral(" nelze zapsat !"));
          return;
        }
        ok = true;
      },
      ui::ErrorText::List);
  return ok;
}

void NastaveniZarizeni(TData& data, QWidget* opener) {
  ui::guarded(
      [&] {
        TSystemNastaveni dialog(data, opener);
        dialog.placeAt(opener, 100, 30);
        db::Table& vla = data.ffVlastnik;
        db::TableState keep(vla);
        // No row is appended to an empty table here, and the dialog runs even if the table could
        // not be opened.
        if (TData::OpenTable(vla, QString()) && !vla.isEmpty()) {
          vla.first();
          vla.edit();
        }
        // The starting values come from TData, not from the row; the row is read only after a
        // conflict in Uloz.
        dialog.Nastav(data.HlavniTiskarna, data.ParagonovaTiskarna);
        ui::Modal::run(dialog);
        // Ends the edit left by Storno, Esc or a failed post, so that the table does not stay in
        // edit state.
        if (editing(vla)) vla.cancel();
      },
      ui::ErrorText::List);
}
