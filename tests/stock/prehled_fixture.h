#pragma once
// A store with the central, rental and report modules, the catalog pickers
// and the loan module's windows installed, the user's documents folder in
// the test's own folder, and helpers to run the stock overview and the
// rental-store journal overview from their main-window commands.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <vector>

#include "loans/stav_hooks.h"
#include "platform/ui/grid.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "stock/pohyby.h"
#include "stock/prehled_skladu.h"
#include "tests/catalogs/cis_fixture.h"
#include "tests/support/home.h"
#include "tests/support/keys.h"
#include "tests/support/mrizka.h"

class PrehledFixture : public CatalogFixture {
 protected:
  TDataPujc pujc{data};
  TDataSestavy sestavy{data, pujc};
  QWidget hlavni;  // the main window of the commands
  std::optional<TestHome> home_;

  void SetUp() override {
    CatalogFixture::SetUp();
    ASSERT_EQ(DataPujc, &pujc);
    ASSERT_EQ(DataSestavy, &sestavy);
    home_.emplace(QDir(dir.path()));
    QDir().mkpath(documents());
    InstallLoanStateHooks();
    InstallStockJournalHooks();
    hlavni.move(100, 80);
  }

  void TearDown() override {
    TDataPujc::RozpisZapujceni = {};
    TDataPujc::RozpisBlokace = {};
    home_.reset();
    CatalogFixture::TearDown();
  }

  QString documents() const { return home_->documents(); }


  // Display texts of one column over every row the grid shows.
  static QStringList column(ui::Grid* g, int col) {
    QStringList out;
    QAbstractItemModel* m = g->model();
    if (!m) return out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
    return out;
  }
  static QStringList column(ui::Grid* g, const char* field) { return mrizka::Sloupec(g, field); }
  static std::vector<double> numbers(ui::Grid* g, const char* field) {
    std::vector<double> out;
    for (const QString& t : column(g, field)) out.push_back(t.toDouble());
    return out;
  }
  static QString header(ui::Grid* g, int col) {
    return g->model()->headerData(col, Qt::Horizontal).toString();
  }

  // Runs a window of class W opened by open(); act does what the user does
  // in it, then Esc closes it (when it is still open).
  template <class W>
  void run(const std::function<void()>& open, const std::function<void(W&)>& act) {
    expectWindow<W>(QString::fromLatin1(W::staticMetaObject.className()), [&](W& w) {
      act(w);
      if (w.isVisible()) press(Qt::Key_Escape);
    });
    open();
    EXPECT_EQ(ui::Modal::pending(), 0);
  }

  // The stock overview from "Přehled skladu".
  void overview(const std::function<void(TPrehledSkladu&)>& act) {
    run<TPrehledSkladu>([&] { SkladShow(&hlavni); }, act);
  }
  // The journal overview from "Skladové pohyby - změna majetku".
  void journal(const std::function<void(TPrehledPohybu&)>& act) {
    run<TPrehledPohybu>([&] { OtevriPrehledPohybu(&hlavni); }, act);
  }
};
