#pragma once
// Stores for tests that run on both engines, and writes that fail in them.
//
// TestStore is the store of a test: embedded in a folder, or a database of
// its own on the test server (scripts/pgtest). StoreFault makes every write
// of one kind to one table fail with a given text, as a damaged table, a full
// disk or another station's lock would, until it is destroyed; it works from
// a connection of its own, as a second program would.

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>

#include "platform/db/database.h"
#include "tests/platform/db/pgstore.h"

namespace dbtest {

inline const char* storeName(Store s) { return s == Store::Embedded ? "embedded" : "server"; }
inline std::ostream& operator<<(std::ostream& os, Store s) { return os << storeName(s); }

class TestStore {
 public:
  TestStore() = default;
  TestStore(const TestStore&) = delete;
  TestStore& operator=(const TestStore&) = delete;
  ~TestStore();
  // folder: where the embedded store lies. False with the reason when the
  // server store cannot be made. The server store is made as the
  // administrator's road makes it (urednik.h): the program connects as a
  // clerk (spec()), what a test does behind its back goes as the owner
  // (ownerSpec()).
  bool make(Store kind, const QString& folder, QString* err);
  const db::ConnectionSpec& spec() const { return spec_; }
  const db::ConnectionSpec& ownerSpec() const { return kind_ == Store::Server ? owner_ : spec_; }
  bool server() const { return kind_ == Store::Server; }

 private:
  Store kind_ = Store::Embedded;
  db::ConnectionSpec spec_, owner_;
  bool made_ = false;
};

class StoreFault {
 public:
  // event: "INSERT", "UPDATE" or "DELETE"; physName as the store names the
  // table (Database::physicalName).
  StoreFault(const db::ConnectionSpec& store, const QString& physName, const char* event,
             const QString& text = QStringLiteral("zápis selhal"));
  ~StoreFault();
  StoreFault(const StoreFault&) = delete;
  StoreFault& operator=(const StoreFault&) = delete;
  bool ok() const { return ok_; }
  QString error() const { return error_; }
  // Takes the fault away before the object goes.
  void lift();

 private:
  struct Conn;
  std::unique_ptr<Conn> conn_;
  db::ConnectionSpec store_;
  QString table_;
  bool ok_ = false;
  QString error_;
};

// A fixture with a store (one that has dir, data and a virtual storeSpec,
// as TDataFixture) run on each engine: instantiate with StoreKinds().
template <class Base>
class OnBothStores : public Base, public ::testing::WithParamInterface<Store> {
 protected:
  TestStore store;

  void SetUp() override {
    if (this->GetParam() == Store::Server) {
      DRAVIX_REQUIRE_SERVER();
    }
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    this->data.database().close();  // before the server store is dropped
    if (owner_) owner_->close();
  }
  // On the server, the owner's connection to the store (the program's is a clerk's).
  db::Database& adminDatabase() override {
    if (!server()) return this->data.database();
    if (!owner_) {
      owner_ = std::make_unique<db::Database>();
      owner_->setBranchCode(this->data.database().branchCode());
      for (const db::TableDef* def : this->data.database().tables()) owner_->declare(*def);
      db::ConnectionSpec spec = store.ownerSpec();
      spec.schema = db::ConnectionSpec::Schema::Check;
      EXPECT_TRUE(owner_->open(spec)) << owner_->lastError().toStdString();
    }
    return *owner_;
  }
  std::unique_ptr<db::Database> owner_;
  db::ConnectionSpec storeSpec() override {
    QString err;
    EXPECT_TRUE(store.make(this->GetParam(), this->dir.path(), &err)) << err.toStdString();
    return store.spec();
  }
  bool server() const { return this->GetParam() == Store::Server; }
  // Writes of the event to the table (catalogue key) fail until it goes.
  std::unique_ptr<StoreFault> fault(const QString& key, const char* event,
                                    const QString& text = QStringLiteral("zápis selhal")) {
    auto f = std::make_unique<StoreFault>(store.ownerSpec(), this->data.database().physicalName(key),
                                          event, text);
    EXPECT_TRUE(f->ok()) << f->error().toStdString();
    return f;
  }
};

inline auto StoreKinds() { return ::testing::Values(Store::Embedded, Store::Server); }
inline std::string StoreKindName(const ::testing::TestParamInfo<Store>& info) {
  return storeName(info.param);
}

}  // namespace dbtest
