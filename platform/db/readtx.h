#pragma once
// A read transaction: reads of many rows (a report, a list, a history)
// between its start and its end see one state of the embedded store and
// take its read lock once, instead of once per statement. Guards nest; the
// outermost one ends it. A write of this program in between (with or
// without a Transaction of its own) ends it first and starts a new one
// after it, so that the write is stored at once and later reads see it.
// On the server every statement reads the store as it stands: nothing is
// done there.

namespace db {

class Database;

class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db);
  ~ReadTransaction();
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
  // Ends this guard before its destructor does.
  void end();

 private:
  Database* db_;
};

}  // namespace db
