#pragma once
// What the tests whose stations are processes of their own share: the store
// check run afterwards, and a fixture on each engine with the rental data,
// the real clock the stations run on and the stations' connection arguments.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>

#include "core/tdata.h"
#include "platform/text/clock.h"
#include "rental/tdatapujc.h"
#include "tests/core/tdatafixture.h"
#include "tests/support/storefault.h"
#include "tools/kontrola.h"

// The store check's lines: none on a sound store (a check that could not
// run fails the test).
inline std::string NesouladyKontroly(TData& data, TDataPujc& pujc) {
  QStringList lines, errors;
  KontrolaVystup v;
  v.radek = [&](const QString& s) { lines << s; };
  v.chyba = [&](const QString& s) { errors << s; };
  const KontrolaVysledek r = KontrolaDatabaze(data, pujc, v);
  EXPECT_TRUE(r.provedena) << errors.join('\n').toStdString();
  return r.nesouladu == 0 ? std::string() : lines.join('\n').toStdString();
}

// A store on each engine for stations that are processes of their own.
class SeStanicemi : public dbtest::OnBothStores<TDataFixture> {
 protected:
  std::unique_ptr<TDataPujc> pujc;

  void SetUp() override {
    dbtest::OnBothStores<TDataFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    pujc = std::make_unique<TDataPujc>(data);
    text::Clock::reset();  // the stations run on the real clock
  }
  void TearDown() override {
    pujc.reset();
    dbtest::OnBothStores<TDataFixture>::TearDown();
  }

  // The station program's arguments for this store.
  QStringList connection() const {
    const db::ConnectionSpec& s = store.spec();
    if (!server()) return {QStringLiteral("embedded"), s.folder};
    return {QStringLiteral("server"), s.host, QString::number(s.port), s.user, s.database};
  }

  // The site 0000001/001 and the loan 0000000001 its pieces came with.
  void pujckaStavby() {
    addSite(QStringLiteral("0000001"), QStringLiteral("001"));
    put("PUJ", {{"HLA_DO1", QStringLiteral("0000000001")},
                {"HLA_ODB", QStringLiteral("0000001")},
                {"HLA_ODP", QStringLiteral("001")},
                {"HLA_DAT", text::Clock::today()},
                {"HLA_DVS", text::Clock::today()}});
  }

  std::string storeCheck() { return NesouladyKontroly(data, *pujc); }
};
