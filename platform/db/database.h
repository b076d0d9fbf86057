#pragma once
// A store: one database (embedded SQLite file or PostgreSQL database) with the
// catalogue of the tables declared on it.

#include <QHash>
#include <QStringList>
#include <QString>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/fault.h"
#include "platform/db/schema.h"

namespace db {

class Engine;


// "Záznam tabulky <table> nelze uložit: <reason>", the one form of a refused write.
QString writeFailedText(const QString& table, const QString& reason);
// The kind of an engine's last failure (Other when it recorded none).
Fault faultOf(const Engine& e);


class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // The branch code that per-firm table names end in: 1 to 4 letters or digits.
  static bool validBranchCode(const QString& code);
  bool setBranchCode(const QString& code);  // false for an invalid code
  const QString& branchCode() const { return branch_; }

  // Opens the store and checks (or, with Schema::Create, makes) every
  // declared table; a store that lacks one is refused and left closed.
  bool open(const ConnectionSpec& spec);
  void close();
  bool isOpen() const;
  QString lastError() const { return lastError_; }
  // The kind of the last failure of open(), a declaration, or a transaction
  // that could not start or commit (fault.h).
  Fault lastFault() const { return lastFault_; }
  const ConnectionSpec& spec() const { return spec_; }

  // Declares a table; when the store is open, the table is checked as open()
  // checks it (made where the store was opened with Schema::Create). A
  // declaration replaces an earlier one of the same key.
  bool declare(const TableDef& def);
  const TableDef* table(const QString& key) const;
  std::vector<const TableDef*> tables() const;
  QString physicalName(const QString& key) const;
  // Checks (or makes) every declared table not yet looked at.
  bool ensureAll();
  // Why a table of the program's own bookkeeping (TableDef::madeWhenMissing)
  // that the store lacks could not be made when it was opened (the login
  // may not make tables); empty when it is there or was made.
  QString unmade(const QString& key) const;

  // A secret field (FieldDef::secret) of the row of table `key` whose
  // secretKey field holds rowKey: whether there is such a row and the
  // settings of its stored value (secretSettingsOf), and whether a candidate
  // matches it (secretMatchesValue). The value itself is never read. False,
  // with lastError(), when the store could not answer.
  bool secretSettings(const QString& key, const QString& field, const QString& rowKey, bool& found,
                      QString& settings);
  bool secretMatches(const QString& key, const QString& field, const QString& rowKey,
                     const QString& candidate, bool& match, SecretLock* lock = nullptr);
  // Every value of the secret field left in the clear replaced by hash() of
  // it (Engine::hashClearSecrets), where this account may change it; n:
  // how many. False, with lastError(), when the store failed.
  bool hashClearSecrets(const QString& key, const QString& field,
                        const std::function<QString(const QString&)>& hash, int& n);
  // Whether this connection's account may add and change rows of table key
  // (on the server, what its role was granted).
  bool mayChange(const QString& key, bool& may);

  // Transactions: one at a time. A guard inside a running transaction joins it.
  // How a transaction takes the writer lock: as it starts, or (on the
  // server) with its first statement, in the same round trip. The latter
  // suits a step whose first statement is a read that reports its failure
  // as it is: when the lock is not taken, that read fails with the reason
  // the start would have given.
  enum class Lock { AtStart, WithFirstStatement };
  bool startTransaction(Lock lock = Lock::AtStart);
  bool commit();
  void rollback();
  bool inTransaction() const;
  // Inside a transaction: the next row inserted is its last write, and the
  // caller commits right after it (on the server the row goes with the
  // COMMIT, in one round trip). A key that refuses the row fails its post,
  // and the transaction is to be rolled back then (on the server nothing
  // of it can commit any more). No statement may come between.
  void commitWithNextInsert();
  // The longest transaction (from its start, or from the writer lock taken
  // with its first statement, to its commit or rollback),
  // all of them together and the number of transactions ended since
  // resetTransactionTimes(): how long a step held the writer lock at most
  // and in all (measurement).
  double longestTransactionMs() const { return longestTxMs_; }
  double transactionsMs() const { return totalTxMs_; }
  long transactionCount() const { return txCount_; }
  void resetTransactionTimes() {
    longestTxMs_ = 0;
    totalTxMs_ = 0;
    txCount_ = 0;
  }

  // Incremented on every write to a physical table, so that cursors reload.
  quint64 generation(const QString& physName) const;
  // The write counter of one physical table, for a cursor that asks on
  // every move: generation() is globalGeneration() + *counter. The pointer
  // stays valid as long as the Database.
  const quint64* generationCounter(const QString& physName) { return &gen_[physName]; }
  quint64 globalGeneration() const { return globalGen_; }
  void touch(const QString& physName);
  // The same through the counter generationCounter() gave for the name.
  void touch(const quint64* counter) { ++*const_cast<quint64*>(counter); }
  void touchAll();

  Engine& engine();
  static const int SchemaVersion = 1;

 private:
  bool ensure(const TableDef& def);
  bool ensurePending(const QStringList& keys);  // in one transaction (or the caller's)
  // The steps of ensureAll: the tables not known to be in shape (looked:
  // every table looked at), their columns checked, the missing refused, the
  // bookkeeping tables made last.
  QStringList notInShape(QStringList& looked);
  bool columnsInShape(const QStringList& looked);
  bool refuseMissing(QStringList& pending, QStringList& later);
  void makeLater(const QStringList& later);
  bool upToDate(const TableDef& def);
  // The secret field `field` of table `key` made ready and handed to ask
  // (the table, its physical name, the field's index); its faults kept.
  bool onSecret(const QString& key, const QString& field,
                const std::function<bool(const TableDef&, const QString&, int, QString*)>& ask);
  static QString missingText(const QStringList& names);
  std::unique_ptr<Engine> engine_;
  ConnectionSpec spec_;
  QString branch_ = QStringLiteral("0001");
  QString lastError_;
  Fault lastFault_ = Fault::None;
  std::map<QString, std::unique_ptr<TableDef>> defs_;  // stable addresses
  QHash<QString, const TableDef*> byKey_;              // the same, found by hashing the key
  QStringList order_;
  QHash<QString, bool> ensured_;
  QHash<QString, QString> unmade_;  // key: why it could not be made
  bool allEnsured_ = false;  // every declared table is in ensured_
  std::unordered_map<QString, quint64> gen_;  // writes per physical name
  quint64 globalGen_ = 0;
  bool rollbackOnly_ = false;
  bool inTx_ = false;
  qint64 txStartNs_ = 0;
  double longestTxMs_ = 0;
  double totalTxMs_ = 0;
  long txCount_ = 0;
  void transactionEnded();
  friend class Transaction;
};

// RAII transaction: starts one, or joins the one running. Destroyed without
// commit() it rolls back (a joined guard marks the outer transaction so that
// its commit fails and rolls back).
class Transaction {
 public:
  explicit Transaction(Database& db, Database::Lock lock = Database::Lock::AtStart);
  ~Transaction();
  bool ok() const { return ok_; }  // false when the transaction could not start
  bool commit();
  void rollback();
  bool owner() const { return owner_; }

 private:
  Database& db_;
  bool owner_ = false;
  bool done_ = false;
  bool ok_ = true;
};

}  // namespace db
