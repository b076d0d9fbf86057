/*
 * Maps a code list to the record that describes it: its table, code field, code width, window
 * class and Czech title. The whole mapping is one switch with a case for each enumerator, so a new
 * list needs a case here as well as its enumerator. The table pointers lead into the shared Data
 * object, which keeps the tables. Nothing is opened or moved here, so the caller finds a table in
 * whatever state it was left.
 */
#include "catalogs/popis_ciselniku.h"

#include "core/tdata.h"

CiselnikPopis PopisCiselniku(Ciselnik c) {
  // Data is dereferenced at once, so it must be set before the first call, whichever list is asked
  // for.
  TData& d = *Data;
  switch (c) {
    case Ciselnik::Ceniky:
      return {&d.ffCeniky, QStringLiteral("CEN_KOD"), 1, QStringLiteral("TCenikyPrehled"),
              QString::fromUtf8("Ceníky")};
    case Ciselnik::FormaUhrady:
      return {&d.ffFormaUhrady, QStringLiteral("FUH_FUH"), 1, QStringLiteral("TPrehledFormaUhrady"),
              QString::fromUtf8("Formy úhrady")};
    case Ciselnik::FormaDopravy:
      return {&d.ffFormaDopravy, QStringLiteral("FDO_FDO"), 1, QStringLiteral("TPrehledFormaDopravy"),
              QString::fromUtf8("Formy dopravy")};
    case Ciselnik::TypOdb:
      return {&d.ffTypOdberatele, QStringLiteral("ESK_SKU"), 3, QStringLiteral("TPrehledTypOdb"),
              QString::fromUtf8("Typy odběratelů")};
    case Ciselnik::TypSlevOdb:
      return {&d.ffTypSlevOdb, QStringLiteral("ESL_TYP"), 3, QStringLiteral("TPrehledTypSlevOdb"),
              QString::fromUtf8("Typy slev odběratelů")};
    case Ciselnik::TypVydeje:
      return {&d.ffTypVydeje, QStringLiteral("TYP_TYP"), 3, QStringLiteral("TTypVydeje"),
              QString::fromUtf8("Typy výdeje")};
    case Ciselnik::Pobocky:
      return {&d.ffProdejny, QStringLiteral("ORG_KOD"), 4, QStringLiteral("TPrehledPobocek"),
              QString::fromUtf8("Pobočky")};
    case Ciselnik::SkupSor:
      return {&d.ffSortiSkup, QStringLiteral("SSK_SKU"), 3, QStringLiteral("TPrehledSkupSor"),
              QString::fromUtf8("Skupiny sortimentu")};
    case Ciselnik::DruhSort:
      return {&d.ffSortiDruh, QStringLiteral("SDR_SKU"), 3, QStringLiteral("TPrehledDruhSort"),
              QString::fromUtf8("Druhy sortimentu")};
    case Ciselnik::SkupSorti:
      // The same table, code field and width as SkupSor; only the window class differs, so both
      // lists show and accept the same groups.
      return {&d.ffSortiSkup, QStringLiteral("SSK_SKU"), 3, QStringLiteral("TPrehledSkupSorti"),
              QString::fromUtf8("Skupiny sortimentu")};
    case Ciselnik::PodSkSort:
      return {&d.ffSortiPodSkp, QStringLiteral("SPK_SKU"), 3, QStringLiteral("TPrehledPodSkSort"),
              QString::fromUtf8("Podskupiny sortimentu")};
    case Ciselnik::Vyrobci:
      return {&d.ffSortiVyrobce, QStringLiteral("SVR_CIS"), 3, QStringLiteral("TPrehledVyrobci"),
              QString::fromUtf8("Výrobci")};
    case Ciselnik::Mje:
      return {&d.ffMjeJed, QStringLiteral("MJE_TYP"), 2, QStringLiteral("TPrehledMje"),
              QString::fromUtf8("Měrné jednotky")};
  }
  // Reached only by a value outside the enumerators, since each case above returns. The price
  // lists then stand in, so tabulka is not null.
  return {&d.ffCeniky, QStringLiteral("CEN_KOD"), 1, QStringLiteral("TCenikyPrehled"),
              QString::fromUtf8("Ceníky")};
}
