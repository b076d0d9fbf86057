/*
 * Runs the customer, supplier and internal-unit lists as modal windows over the main window and
 * registers them as menu commands. Each command opens its table first and ends without a list if
 * that fails. The customer and unit tables are closed after the list, while the supplier table is
 * left open.
 */
#include "catalogs/odb_commands.h"

#include "catalogs/dod_prehled.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/vnitr_jednotky.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "core/windows/vyberskladu.h"
#include "platform/db/table.h"
#include "platform/ui/modal.h"

void PrehledOdberateluShow(QWidget* main) {
  ui::guarded(
      [&] {
        db::Table& odb = Data->ffOdberatele;
        // A table that is already open keeps its current row; only a fresh opening calls
        // GetLastOdb.
        if (!odb.active()) {
          if (!hlaseni::Otevri(odb, QStringLiteral("KOD"))) return;
          Data->GetLastOdb();
        }
        {
          // The block destroys the list before its table is closed below.
          TPrehledOdb list(main);
          list.placeAt(main, 0, 40);
          ui::Modal::run(list);
        }
        Data->CloseffOdb();
      },
      ui::ErrorText::List);
}

void PrehledDodavateluShow(QWidget* main) {
  ui::guarded(
      [&] {
        db::Table& dod = Data->ffDodavatele;
        if (!dod.active()) {
          if (!hlaseni::Otevri(dod, QStringLiteral("KOD"))) return;
          Data->GetLastDod();
        }
        // The list stands on the row that is current in ffDodavatele at this point.
        TPrehledDodav list(main);
        list.placeAt(main, 0, 40);
        ui::Modal::run(list);
      },
      ui::ErrorText::List);
}

void VnitrniJednotkyShow(QWidget* main) {
  ui::guarded(
      [&] {
        db::Table& org = Data->ffProdejny;
        if (!hlaseni::Otevri(org, QStringLiteral("KOD"))) return;
        {
          TPrehledJednotek list(main);
          list.placeAt(main, 80, 50);
          ui::Modal::run(list);
        }
        TData::CloseTable(org);
      },
      ui::ErrorText::List);
}

void RegisterCatalogCommandsII(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("Přehled odběratelů"), &PrehledOdberateluShow);
  reg(QStringLiteral("Přehled dodavatelů"), &PrehledDodavateluShow);
  reg(QStringLiteral("Vnitřní jednotky vlastníka"), &VnitrniJednotkyShow);
  // The store choice of the main window shows the list of local stores.
  SetSeznamSkladu(&VyberSkladu);
}
