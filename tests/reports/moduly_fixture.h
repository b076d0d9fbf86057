#pragma once
// The catalog store with the rental and the report modules on it.

#include <memory>

#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "tests/catalogs/cis_fixture.h"

class ModulyFixture : public CatalogFixture {
 protected:
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataSestavy> sestavy;

  void SetUp() override {
    CatalogFixture::SetUp();
    pujc = std::make_unique<TDataPujc>(data);
    sestavy = std::make_unique<TDataSestavy>(data, *pujc);
    ASSERT_EQ(DataPujc, pujc.get());
    ASSERT_EQ(DataSestavy, sestavy.get());
  }

  // Every print goes to a printer that refuses it, saying TextBezTiskarny().
  static QString TextBezTiskarny() { return QString::fromUtf8("Není k dispozici žádná tiskárna"); }
  void bezTiskarny() {
    sestavy->Sestavy.PrintDevice = [](const report::Document&, const TReportSystem&, QString* e) {
      *e = TextBezTiskarny();
      return false;
    };
  }

  void TearDown() override {
    sestavy.reset();
    pujc.reset();
    CatalogFixture::TearDown();
  }
};
