/*
 * Installs two picker windows as callbacks in the global Data, then hands the caller's reg a
 * caption and an opening function for each of six code lists. Nothing opens during registration; a
 * command, once called, passes its list and offsets to ProhlizejCiselnik.
 */
#include "catalogs/catalogs_commands.h"

#include <QApplication>

#include "catalogs/ciselniky.h"
#include "catalogs/kodsortimentu.h"
#include "catalogs/sortiment.h"
#include "catalogs/varianty.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/modal.h"

void InstallCatalogPickersI() {
  // Without Data no picker is installed, yet RegisterCatalogCommandsI still registers its
  // commands.
  if (!Data) return;
  Data->VyberSortimentu = [](db::Table& tabulka, int top, int left) {
    TPrehledSortimentu okno(QApplication::activeWindow(), &tabulka);
    okno.Vyber = true;
    // The callback takes top before left, while move wants x first.
    okno.move(left, top);
    return ui::Modal::run(okno) == ui::mrOk;
  };
  Data->VyberVarianty = [](db::Table& tabulka, int top, int left) {
    TPrehlNakCen okno(QApplication::activeWindow(), &tabulka);
    okno.Vyber = true;
    okno.move(left, top);
    return ui::Modal::run(okno) == ui::mrOk;
  };
}

void RegisterCatalogCommandsI(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  InstallCatalogPickersI();
  struct Prikaz {
    const char* titulek;
    Ciselnik ciselnik;
    int dx, dy;
  };
  const Prikaz prikazy[] = {
      {"Druhy sortimentu", Ciselnik::DruhSort, 210, 40},
      {"Skupiny sortimentu", Ciselnik::SkupSorti, 210, 50},
      {"Podskupiny sortimentu", Ciselnik::PodSkSort, 210, 60},
      {"Výrobci ", Ciselnik::Vyrobci, 210, 60},
      {"Typ odběratele", Ciselnik::TypOdb, 210, 60},
      {"Typ odběratele pro slevy", Ciselnik::TypSlevOdb, 210, 60},
  };
  for (const Prikaz& p : prikazy) {
    // The lambda holds copies, since p and prikazy are gone when the command runs.
    const Ciselnik c = p.ciselnik;
    const int dx = p.dx, dy = p.dy;
    reg(QString::fromUtf8(p.titulek),
        [c, dx, dy](QWidget* hlavni) { ProhlizejCiselnik(c, hlavni, dx, dy); });
  }
}
