/*
 * Shows rental accounts, reservation lines and journal rows in modal lists. An opener saves the
 * state of a shared table, opens it on the index it needs, narrows it by range and filter, and
 * runs a window over it. The windows only hand their columns, commands and size to TStavZapSeznam,
 * which does the rest; its F10 opens a further list over the journal for the current account. The
 * lists read the shared table live, so the range must stand before the window is built and last
 * until it closes. The guards are therefore declared before the window and undone after it, in
 * reverse order.
 */
#include "loans/stavzap.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "catalogs/odb_kod.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"

namespace {

// The open state is tested first, so a closed table is not asked for its rows.
bool maRadek(db::Dataset& ds) { return ds.active() && !ds.isEmpty(); }

// Switches off, when it goes, the filter an opener set for its window
// (declared after the table's TableState, so it runs before the restore).
struct VypniFiltr {
  db::Dataset& ds;
  // Runs on each way out of the opener's block, by return or by exception. An exception leaving a
  // destructor would end the program, hence the catch of everything.
  ~VypniFiltr() {
    try {
      ds.clearFilter();
    } catch (...) {
      // Runs while the window unwinds, where nothing may be thrown: the
      // filter is off already, only the read after it failed, and the next
      // use of the table reads it again.
    }
  }
};

}  // namespace

// ------------------------------------------------------------------ base

TStavZapSeznam::TStavZapSeznam(db::Dataset& ds, const std::vector<ui::GridColumn>& sloupce,
                               bool karta, int cisloSestavy, QSize velikost, QWidget* parent)
    : TOknoSeznamu(parent), ds_(ds), cisloSestavy_(cisloSestavy) {
  sestavSeznam(ds, sloupce);
  // A list of journal, account or reservation rows: nothing is removed here.
  Grid->setDeleteAllowed(false);

  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  // The button and the key are set up together, so without this flag F10 does nothing and
  // ButtonKarta stays null. The command reads SKL_ fields; the flag belongs only to lists over the
  // rental accounts.
  if (karta) {
    ButtonKarta = KlavesoveTlacitko(QStringLiteral("F10 Karta"));
    connect(ButtonKarta, &QPushButton::clicked, this, [this] { KartaZapujcky(); });
    addKey(Qt::Key_F10, [this] { KartaZapujcky(); });
    top->addWidget(ButtonKarta);
  }
  // With report number 0 neither the button nor the F8 key exists, and ButtonTisk stays null.
  if (cisloSestavy_ > 0) {
    ButtonTisk = KlavesoveTlacitko(QStringLiteral("F8 Tisk"));
    connect(ButtonTisk, &QPushButton::clicked, this, [this] { Tisk(); });
    addKey(Qt::Key_F8, [this] { Tisk(); });
    top->addWidget(ButtonTisk);
  }
  lay->addLayout(top);
  lay->addWidget(Grid);
  // The openers ignore the modal result, so closing with Cancel loses nothing.
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  setFixedSize(velikost);
  Grid->setFocus();
}

// Narrows the journal to the account under the cursor and runs a second modal list on it. The
// journal is a different table from the one this list shows, so the list keeps its row.
void TStavZapSeznam::KartaZapujcky() {
  if (!maRadek(ds_)) {
    Grid->setFocus();
    return;
  }
  ui::guarded(
      [&] {
        // The account is taken from the current row itself: its customer and
        // site are those of the opener's range.
        const QString ext = ds_["SKL_EXT"].asString();
        const QString pos = ds_["SKL_POS"].asString();
        const QString kav = ds_["SKL_KAV"].asString();
        db::Table& zap = Data->ffZapujDen;
        // Saved before the table is opened, so a journal that was closed is closed again. It is
        // declared before the window and so outlives it: the range is not taken away under an open
        // list.
        db::TableState puvodni(zap);  // closed again, or its index, range and row given back
        // Leaves only the lambda; the focus still returns to the grid below.
        if (!hlaseni::Otevri(zap, QStringLiteral("KAV"))) return;
        // Equal lower and upper bounds on all three key parts leave just the rows of this one
        // customer, site and card.
        zap.setRange({ext, pos, kav}, {ext, pos, kav});
        zap.first();
        TKartaZapujcky karta(this);
        karta.placeAt(this, 40, 30);
        ui::Modal::run(karta);
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

void TStavZapSeznam::Tisk() {
  // A direct call of this public method is also covered: a list without a report, a missing report
  // module or a closed table prints nothing.
  if (cisloSestavy_ <= 0 || !DataSestavy || !ds_.active()) return;
  ui::guarded(
      [&] {
        // The engine belongs to DataSestavy and not to this window, so destination, setup and
        // copies are set for each run instead of relying on what an earlier print left. The report
        // number must be in place before Execute.
        TReportSystem& engine = DataSestavy->Sestavy;
        engine.DefaultDest = TReportSystem::rdPreview;
        engine.SystemSetups = false;
        engine.Copies = 1;
        DataSestavy->CisloSestavy = cisloSestavy_;
        // The report reads the rows the list shows through its own cursor:
        // the list stays on the row the user stands on.
        engine.Execute();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ windows

TPrehledStavuZap::TPrehledStavuZap(QWidget* parent)
    : TStavZapSeznam(Data->ffSkladPujc,
                     {ui::GridColumn(QStringLiteral("SKL_KAV")),
                      ui::GridColumn(QStringLiteral("SKL_NAC"), 64),
                      ui::GridColumn(QStringLiteral("SKL_STA")),
                      ui::GridColumn(QStringLiteral("SKL_POC"))},
                     true, 38, QSize(460, 330), parent) {
  setObjectName(QStringLiteral("PrehledStavuZap"));
  setWindowTitle(QStringLiteral("Přehled zápůjčky - aktuální stav"));
}

// Shows one card over many customers, so the customer and firm columns lead and the card comes
// later. The rows are still rental accounts with SKL_ fields, which lets F10 work here too.
TRozpisStavuZap::TRozpisStavuZap(QWidget* parent)
    : TStavZapSeznam(Data->ffSkladPujc,
                     {ui::GridColumn(QStringLiteral("SKL_EXT")),
                      ui::GridColumn(QStringLiteral("SKL_FIR")),
                      ui::GridColumn(QStringLiteral("SKL_STA")),
                      ui::GridColumn(QStringLiteral("SKL_KAV")),
                      ui::GridColumn(QStringLiteral("SKL_NAC")),
                      ui::GridColumn(QStringLiteral("SKL_POC"))},
                     true, 40, QSize(720, 330), parent) {
  setObjectName(QStringLiteral("RozpisStavuZap"));
  setWindowTitle(QStringLiteral("Rozpis zápůjčení položky"));
}

// Takes its table from DataPujc, which must exist before the window is built. The rows carry BLO_
// fields, which the movement card command cannot read, so the command is off.
TRozpisStavuBlo::TRozpisStavuBlo(QWidget* parent)
    : TStavZapSeznam(DataPujc->ffPujcBlokPol,
                     {ui::GridColumn(QStringLiteral("BLO_ODB")),
                      ui::GridColumn(QStringLiteral("BLO_DOK")),
                      ui::GridColumn(QStringLiteral("BLO_KUS")),
                      ui::GridColumn(QStringLiteral("BLO_NAC")),
                      ui::GridColumn(QStringLiteral("BLO_KAV")),
                      ui::GridColumn(QStringLiteral("BLO_PC1"))},
                     false, 0, QSize(720, 330), parent) {
  setObjectName(QStringLiteral("RozpisStavuBlo"));
  setWindowTitle(QStringLiteral("Rozpis blokace položky"));
}

// The movement card is itself the target of F10 and offers neither that command nor a print, which
// keeps the nesting at two lists.
TKartaZapujcky::TKartaZapujcky(QWidget* parent)
    : TStavZapSeznam(Data->ffZapujDen,
                     {ui::GridColumn(QStringLiteral("ZAP_DAT")),
                      ui::GridColumn(QStringLiteral("ZAP_OPE")),
                      ui::GridColumn(QStringLiteral("ZAP_DOK")),
                      ui::GridColumn(QStringLiteral("ZAP_SKU")),
                      ui::GridColumn(QStringLiteral("ZAP_KUS")),
                      ui::GridColumn(QStringLiteral("ZAP_STA")),
                      ui::GridColumn(QStringLiteral("ZAP_KAV")),
                      ui::GridColumn(QStringLiteral("ZAP_EXT")),
                      ui::GridColumn(QStringLiteral("ZAP_POS")),
                      ui::GridColumn(QStringLiteral("ZAP_RAD"))},
                     false, 0, QSize(820, 330), parent) {
  setObjectName(QStringLiteral("KartaZapujcky"));
  setWindowTitle(QStringLiteral("Karta zápůjčky"));
}

// ------------------------------------------------------------------ openers

void ZobrazStavZapujcky(QWidget* opener, int dx, int dy) {
  if (!Data) return;
  db::Table& pob = Data->ffOdbPob;
  // Without a current site there is nothing to show, and the call ends silently.
  if (!maRadek(pob)) return;
  ui::guarded(
      [&] {
        // Both codes are copied out first; the range and the customer lookup below work with these
        // copies.
        const QString ext = pob["POS_HLA"].asString();
        const QString kod = pob["POS_KOD"].asString();

        // The customer table on the site's customer (the report's customer
        // block reads it), unless someone is editing a customer there.
        db::Table& odb = Data->ffOdberatele;
        const bool naOdberateli =
            odb.active() && !odb.isEmpty() && odb["EXT_KOD"].asString() == ext;
        // Declared outside the condition so that it lasts until the window has closed: the
        // customer table must stay on this customer while a report may be printed. It stays empty
        // when the table is already right or is being edited, and then nothing is restored.
        std::optional<db::TableState> puvodniOdb;
        if (!naOdberateli && odb.state() != db::Dataset::State::Edit &&
            odb.state() != db::Dataset::State::Insert) {
          puvodniOdb.emplace(odb);
          if (Data->OpenffOdb(0, QStringLiteral("KOD"))) {
            // A range left by an earlier user of the table could hide the customer from findKey.
            if (odb.rangeActive()) odb.cancelRange();
            odb.findKey({ext});
          }
        }

        db::Table& skp = Data->ffSkladPujc;
        // Order matters: on the way out the window goes first, then the filter, and the saved
        // state is restored last.
        db::TableState puvodni(skp);
        if (!hlaseni::Otevri(skp, QStringLiteral("KAV"))) return;
        VypniFiltr filtr{skp};
        skp.clearFilter();  // every account of the site, empty ones too
        // Customer and site are fixed and the card runs from six spaces to "999999", so a card
        // such as "001234" falls inside.
        skp.setRange({ext, kod, QStringLiteral("      ")}, {ext, kod, QStringLiteral("999999")});
        skp.first();
        TPrehledStavuZap okno(opener);
        okno.placeAt(opener, dx, dy);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
}

void RozpisStavuZap(QWidget* opener, const QString& kav) {
  if (!Data) return;
  ui::guarded(
      [&] {
        db::Table& skp = Data->ffSkladPujc;
        db::TableState puvodni(skp);
        // On "PUJ" the card leads the key, so a range of one part gathers the accounts of all
        // customers. On "KAV" the customer leads, and the card alone could not be ranged.
        if (!hlaseni::Otevri(skp, QStringLiteral("PUJ"))) return;
        VypniFiltr filtr{skp};
        // An account whose balance has come back to 0 still exists in the table; the filter keeps
        // it out of the list.
        skp.setFilter([](db::Dataset& d) { return d["SKL_STA"].asFloat() > 0; });
        skp.setRange({kav}, {kav});
        skp.first();
        TRozpisStavuZap okno(opener);
        okno.placeAt(opener, 40, 30);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
}

void RozpisStavuBlo(QWidget* opener, const QString& kav) {
  // The reservation table belongs to DataPujc, so that module is tested here and not Data.
  if (!DataPujc) return;
  ui::guarded(
      [&] {
        db::Table& blo = DataPujc->ffPujcBlokPol;
        db::TableState puvodni(blo);
        // In this table the index "KAV" starts with the card, unlike the index of the same name on
        // the rental accounts.
        if (!hlaseni::Otevri(blo, QStringLiteral("KAV"))) return;
        VypniFiltr filtr{blo};
        // A line with 0 pieces left reserves nothing and is not listed.
        blo.setFilter([](db::Dataset& d) { return d["BLO_KUS"].asFloat() > 0; });
        blo.setRange({kav}, {kav});
        blo.first();
        TRozpisStavuBlo okno(opener);
        okno.placeAt(opener, 40, 30);
        ui::Modal::run(okno);
      },
      ui::ErrorText::List);
}
