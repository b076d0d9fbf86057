#pragma once
// The benchmark store: the system's tables at a realistic size, generated
// once and kept in a folder keyed by its version, sizes and table shapes.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Database;
struct ConnectionSpec;
}

namespace bench {

struct StoreSizes {
  int cards = 20000;        // SOR0001
  int customers = 2000;     // EXT0001
  int sitesPerCustomer = 5; // EXP0001
  int accounts = 20000;     // SKP0001 rental accounts
  int denRows = 1000000;    // DEN0001 stock journal
  int zapRows = 200000;     // ZAP0001 loan journal
  int bigCardRows = 10000;  // DEN0001 rows of card 1 (part of denRows), for stock at a date
  int depRows = 0;          // DEP0001 rental-store journal (the grid bench's), of DEN's form
  int sites() const { return customers * sitesPerCustomer; }
};

// Bumped whenever the generated content changes.
constexpr int StoreVersion = 2;

// Returns the folder of a complete store under root, generating it when it
// is missing (other versions under root are removed). log receives progress;
// generated tells whether it was made now.
QString prepareStore(const QString& root, const StoreSizes& sizes,
                     const std::function<void(const QString&)>& log, bool* generated = nullptr);

// Declares every table of the system on d and opens the store in folder
// (or the server store of spec).
bool openStore(db::Database& d, const QString& folder, QString* err);
bool openStore(db::Database& d, const db::ConnectionSpec& spec, QString* err);

// Catalogue keys of the tables the generator fills.
const std::vector<const char*>& filledTables();

// The store file inside a store folder.
std::string storeFile(const QString& folder);

// Card number of card i (1-based): "000123". Card 1, variant "0", carries
// bigCardRows journal rows.
std::string cardNumber(int i);

}  // namespace bench
