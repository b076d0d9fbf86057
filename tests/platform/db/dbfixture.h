#pragma once
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/table.h"
#include "tests/platform/db/pgstore.h"

namespace dbtest {
inline void PrintTo(Store s, std::ostream* os) { *os << (s == Store::Embedded ? "embedded" : "server"); }

// Whether a text holds words of a statement (which no message for a clerk does).
inline bool holdsStatement(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE|BEGIN|COMMIT|ROLLBACK|WHERE|RETURNING|VALUES)\\b|\\$[0-9]"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}
}  // namespace dbtest

// A fresh store with a few small tables: embedded in a temporary folder, or a
// database of its own on the test server. Every DbTest runs on both.
class DbTest : public ::testing::TestWithParam<dbtest::Store> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    if (server()) {
      DRAVIX_REQUIRE_SERVER();
      QString err;
      ASSERT_TRUE(store.create(&err)) << err.toStdString();
    }
    db = std::make_unique<db::Database>();
    db->declare(items());
    db->declare(db::TableBuilder("JRN")
                    .perFirm("Jrn")
                    .autoinc("JRN_RAD", "ID")
                    .text("JRN_EXT", 7)
                    .text("JRN_POS", 3)
                    .text("JRN_KAV", 6)
                    .date("JRN_DAT")
                    .flt("JRN_KUS")
                    .index("KAV", {"JRN_EXT", "JRN_POS", "JRN_KAV"})
                    .index("STA", {"JRN_EXT", "JRN_POS", "JRN_KAV", db::desc("JRN_RAD")})
                    .index("DAT", {"JRN_DAT"}));
    ASSERT_TRUE(db->open(spec())) << db->lastError().toStdString();
  }

  // The item table of the tests, to which a test may add indexes.
  static db::TableBuilder items() {
    db::TableBuilder b("ITM");
    b.perFirm("Itm")
        .text("ITM_KAV", 6, "Karta")
        .text("ITM_NAC", 30, "Název")
        .flt("ITM_MAJ", "Majetek", "#,##0.000")
        .flt("ITM_PUJ", "Půjčeno", "#,##0.000")
        .date("ITM_PPO", "Posl.pohyb")
        .boolean("ITM_OLD", "Vyřazeno")
        .calculated("ITM_VOL", db::FieldType::Float, "Volne")
        .index("KAV", {"ITM_KAV"}, true)
        .index("NAC", {db::cz("ITM_NAC")})
        .calc([](db::Dataset& ds) {
          ds["ITM_VOL"] = ds["ITM_MAJ"].asFloat() - ds["ITM_PUJ"].asFloat();
        });
    return b;
  }

  bool server() const { return GetParam() == dbtest::Store::Server; }
  // The connection of this test's store (for a second Database on it).
  db::ConnectionSpec spec() const {
    if (server()) return store.spec();
    db::ConnectionSpec s;
    s.kind = db::ConnectionSpec::Kind::Embedded;
    s.folder = dir.path();
    s.schema = db::ConnectionSpec::Schema::Create;
    return s;
  }

 public:
  // Appends items (card, name, owned); public for the helpers of the tests.
  static void addItems(db::Table& t, std::initializer_list<std::tuple<const char*, const char*, double>> rows) {
    for (const auto& [kav, nac, maj] : rows) {
      t.append();
      t["ITM_KAV"] = kav;
      t["ITM_NAC"] = QString::fromUtf8(nac);
      t["ITM_MAJ"] = maj;
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
  }

 protected:
  static QStringList column(db::Table& t, const char* field) {
    QStringList r;
    for (t.first(); !t.eof(); t.next()) r << t[field].asString();
    return r;
  }

  QTemporaryDir dir;
  dbtest::ServerStore store;
  std::unique_ptr<db::Database> db;  // closed before the store is dropped
};
