#pragma once
// The code lists that have a picker window, and where each one stands:
// its table, its code field and the width of a valid code.

#include <QString>

#include "platform/ui/fwd.h"

// The code lists with a picker window.
enum class Ciselnik {
  Ceniky,        // CEN0000 CEN_KOD (1)   TCenikyPrehled
  FormaUhrady,   // FUH0000 FUH_FUH (1)   TPrehledFormaUhrady
  FormaDopravy,  // FDO0000 FDO_FDO (1)   TPrehledFormaDopravy
  TypOdb,        // ESK0000 ESK_SKU (3)   TPrehledTypOdb
  TypSlevOdb,    // ESL0000 ESL_TYP (3)   TPrehledTypSlevOdb
  TypVydeje,     // TYP0000 TYP_TYP (3)   TTypVydeje
  Pobocky,       // ORG0000 ORG_KOD (4)   TPrehledPobocek
  SkupSor,       // SSK0000 SSK_SKU (3)   TPrehledSkupSor (picks only)
  DruhSort,      // SDR0000 SDR_SKU (3)   TPrehledDruhSort
  SkupSorti,     // SSK0000 SSK_SKU (3)   TPrehledSkupSorti (with its editor)
  PodSkSort,     // SPK0000 SPK_SKU (3)   TPrehledPodSkSort
  Vyrobci,       // SVR0000 SVR_CIS (3)   TPrehledVyrobci
  Mje,           // MJE0000 MJE_TYP (2)   TPrehledMje
};

struct CiselnikPopis {
  db::Table* tabulka;  // the table component of Data
  QString kodPole;     // the code field (index "KOD")
  int sirka;           // width of a valid code
  QString okno;        // class name of the window
  QString nazev = {};  // the list as a refusal names it ("Ceníky")
};
CiselnikPopis PopisCiselniku(Ciselnik c);
