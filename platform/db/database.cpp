#include "platform/db/database.h"

#include <QElapsedTimer>
#include <algorithm>

#include "platform/db/engine.h"
#include "platform/db/log.h"

namespace db {

QString storeBusyText() {
  return QStringLiteral("Do databáze právě zapisuje jiné okno nebo jiná stanice; zkuste to prosím znovu");
}

QString storeDamagedText(const QString& engineReason) {
  return faultReason(Fault::Damaged, engineReason);
}

QString writeFailedText(const QString& table, const QString& reason) {
  return QStringLiteral("Záznam tabulky %1 nelze uložit: %2").arg(table, reason);
}

Fault faultOf(const Engine& e) {
  const Fault f = e.lastFailure().fault;
  return f == Fault::None ? Fault::Other : f;
}

Database::Database() = default;
Database::~Database() { close(); }

bool Database::validBranchCode(const QString& code) {
  // Every character is checked: a pattern anchored by "$" would also take a
  // code that ends in a line break.
  if (code.isEmpty() || code.size() > 4) return false;
  for (QChar c : code) {
    const char16_t u = c.unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
      return false;
  }
  return true;
}

bool Database::setBranchCode(const QString& code) {
  if (!validBranchCode(code)) {
    lastError_ = QStringLiteral("Neplatný kód pobočky \"%1\": povolena jsou 1 až 4 písmena nebo číslice")
                     .arg(code);
    return false;
  }
  branch_ = code;
  ensured_.clear();
  unmade_.clear();
  allEnsured_ = false;
  return true;
}

bool Database::open(const ConnectionSpec& spec) {
  close();
  spec_ = spec;
  lastFault_ = Fault::None;
  engine_ = spec.kind == ConnectionSpec::Kind::Embedded ? makeSqliteEngine() : makePostgresEngine();
  if (!engine_) {
    lastError_ = QStringLiteral("Databázový server není v tomto programu k dispozici");
    lastFault_ = Fault::Other;
    return false;
  }
  QString err;
  if (!engine_->open(spec, &err)) {
    lastError_ = err;
    lastFault_ = faultOf(*engine_);
    engine_.reset();
    return false;
  }
  if (!spec.readOnly && spec.schema == ConnectionSpec::Schema::Create &&
      engine_->schemaVersion() != SchemaVersion && !engine_->setSchemaVersion(SchemaVersion, &err)) {
    lastError_ = err;
    lastFault_ = faultOf(*engine_);
    engine_.reset();
    return false;
  }
  ensured_.clear();
  unmade_.clear();
  allEnsured_ = false;
  if (ensureAll()) return true;
  // A store that cannot be used is not kept open: nothing works on it.
  const QString why = lastError_;
  const Fault kind = lastFault_;
  close();
  lastError_ = why;
  lastFault_ = kind;
  return false;
}

void Database::close() {
  if (engine_) {
    if (engine_->isOpen() && inTx_) {
      QString e;
      engine_->rollback(&e);
    }
    engine_->close();
  }
  inTx_ = false;
  engine_.reset();
  touchAll();
}

bool Database::isOpen() const { return engine_ && engine_->isOpen(); }

bool Database::declare(const TableDef& def) {
  auto& slot = defs_[def.key];
  // The same shape declared again (a data module made anew) is not looked
  // at again in the store.
  const bool same = slot && ensured_.value(def.key) && slot->shapeHash() == def.shapeHash();
  if (!slot) {
    order_ << def.key;
    slot = std::make_unique<TableDef>(def);
    byKey_.insert(def.key, slot.get());
  } else {
    *slot = def;
  }
  slot->storedCache.clear();
  slot->storedTypeCache.reset();
  if (same) return true;
  ensured_.remove(def.key);
  allEnsured_ = false;
  if (isOpen()) return ensureAll();
  return true;
}

const TableDef* Database::table(const QString& key) const {
  return byKey_.value(key, nullptr);
}

std::vector<const TableDef*> Database::tables() const {
  std::vector<const TableDef*> r;
  for (const auto& k : order_) r.push_back(defs_.find(k)->second.get());
  return r;
}

QString Database::physicalName(const QString& key) const {
  const TableDef* d = table(key);
  return d ? d->physicalName(branch_) : QString();
}

// Whether the stored table of def is there in its declared shape.
bool Database::upToDate(const TableDef& def) {
  const QString name = def.physicalName(branch_);
  return engine_->storedShape(name) == def.shapeHash() && engine_->tableExists(name);
}

namespace {
// The table and field of a secret, or why not.
bool secretField(const Database& d, const QString& key, const QString& field, const TableDef*& def, int& fi,
                 QString& why) {
  def = d.table(key);
  fi = def ? def->fieldIndex(field) : -1;
  if (fi >= 0 && def->fields[size_t(fi)].secret) return true;
  why = QStringLiteral("Pole %1 tabulky %2 není tajné").arg(field, key);
  return false;
}
}  // namespace

bool Database::onSecret(const QString& key, const QString& field,
                        const std::function<bool(const TableDef&, const QString&, int, QString*)>& ask) {
  const TableDef* def = nullptr;
  int fi = -1;
  if (!isOpen() || !secretField(*this, key, field, def, fi, lastError_)) {
    lastFault_ = Fault::Other;
    return false;
  }
  if (!ensure(*def)) return false;
  QString err;
  engine_->clearFailure();
  if (ask(*def, def->physicalName(branch_), fi, &err)) return true;
  lastError_ = err;
  lastFault_ = faultOf(*engine_);
  return false;
}

bool Database::secretSettings(const QString& key, const QString& field, const QString& rowKey, bool& found,
                              QString& settings) {
  found = false;
  settings.clear();
  return onSecret(key, field, [&](const TableDef& def, const QString& name, int fi, QString* err) {
    return engine_->secretSettings(def, name, fi, rowKey, found, settings, err);
  });
}

bool Database::secretMatches(const QString& key, const QString& field, const QString& rowKey,
                             const QString& candidate, bool& match, SecretLock* lock) {
  match = false;
  if (lock) *lock = SecretLock();
  return onSecret(key, field, [&](const TableDef& def, const QString& name, int fi, QString* err) {
    return engine_->secretMatches(def, name, fi, rowKey, candidate, match, err, lock);
  });
}

bool Database::hashClearSecrets(const QString& key, const QString& field,
                                const std::function<QString(const QString&)>& hash, int& n) {
  n = 0;
  if (spec_.readOnly) return true;
  return onSecret(key, field, [&](const TableDef& def, const QString& name, int fi, QString* err) {
    return engine_->hashClearSecrets(def, name, fi, hash, n, err);
  });
}

bool Database::mayChange(const QString& key, bool& may) {
  may = false;
  const TableDef* def = table(key);
  if (!isOpen() || !def) {
    lastFault_ = Fault::Other;
    lastError_ = QStringLiteral("Tabulka %1 není v databázi").arg(key);
    return false;
  }
  QString err;
  engine_->clearFailure();
  if (engine_->mayChange(def->physicalName(branch_), may, &err)) return true;
  lastError_ = err;
  lastFault_ = faultOf(*engine_);
  return false;
}

bool Database::ensure(const TableDef& def) {
  if (!isOpen()) return false;
  if (ensured_.value(def.key)) return true;
  if (spec_.readOnly) return true;  // taken as it is (ensureAll)
  const bool create = spec_.schema == ConnectionSpec::Schema::Create || def.madeWhenMissing;
  QString err;
  // ensureAll found the table wanting; the engine looks at it again under
  // the writer lock (another station may have made it meanwhile) and makes
  // what is missing.
  const QString name = def.physicalName(branch_);
  if (!engine_->ensureTable(def, name, create, &err)) {
    lastFault_ = faultOf(*engine_);
    lastError_ = lastFault_ == Fault::Missing ? missingText({name})
                                              : QStringLiteral("Tabulku %1 nelze připravit: %2").arg(name, err);
    return false;
  }
  // A station that may not record the shape (a login without schema
  // rights) looks at the table again at its next start.
  if (!engine_->setStoredShape(name, def.shapeHash(), &err) && create) {
    lastFault_ = faultOf(*engine_);
    lastError_ = QStringLiteral("Tabulku %1 nelze připravit: %2").arg(name, err);
    return false;
  }
  ensured_.insert(def.key, true);
  return true;
}

QString Database::missingText(const QStringList& names) {
  return names.size() == 1
             ? QStringLiteral("Tabulka %1 v databázi chybí").arg(names.first())
             : QStringLiteral("Tabulky %1 v databázi chybí").arg(names.join(QStringLiteral(", ")));
}

bool Database::ensureAll() {
  if (!isOpen()) return false;
  if (allEnsured_) return true;  // every table opens without a look at each
  // Reading the schema needs no lock: a store whose tables are all there
  // opens without waiting for another window or station that is writing.
  QStringList looked;
  QStringList pending = notInShape(looked);
  if (spec_.schema == ConnectionSpec::Schema::Check && !spec_.readOnly && !looked.isEmpty() &&
      !columnsInShape(looked))
    return false;
  if (pending.isEmpty()) {
    allEnsured_ = true;
    return true;
  }
  // A store opened for reading is taken as it is: what it lacks is missing
  // to its readers, never made.
  if (spec_.readOnly) return true;
  QStringList later;
  if (spec_.schema == ConnectionSpec::Schema::Check && !refuseMissing(pending, later)) return false;
  if (!ensurePending(pending)) return false;
  makeLater(later);
  return true;
}

QStringList Database::notInShape(QStringList& looked) {
  QStringList pending;
  QSet<QString> indexes;  // the store's, read once when a table is found in shape
  bool indexesRead = false;
  for (const auto& k : order_) {
    if (ensured_.value(k) || unmade_.contains(k)) continue;
    const TableDef& def = *defs_[k];
    bool whole = upToDate(def);
    // An index taken away behind the program's back is made again when the
    // program opens the store (where the login may); the store's own record
    // of the shape cannot tell.
    if (whole && !spec_.readOnly && spec_.schema == ConnectionSpec::Schema::Check && !def.indexes.empty()) {
      QString err;
      if (!indexesRead) indexesRead = engine_->indexNames(indexes, &err);
      const QString name = def.physicalName(branch_);
      for (const auto& ix : def.indexes)
        if (indexesRead && !indexes.contains((name + QLatin1Char('_') + ix.name).toLower())) whole = false;
    }
    if (whole) ensured_.insert(k, true);
    else pending << k;
    looked << k;
  }
  return pending;
}

// A table that lost a column, or holds one of another type, is refused as
// one that is missing: every step on it would fail.
bool Database::columnsInShape(const QStringList& looked) {
  QHash<QString, QHash<QString, QString>> stored;
  QString err;
  if (!engine_->storedColumns(stored, &err)) {
    for (const auto& k : looked) ensured_.remove(k);
    lastError_ = err;
    lastFault_ = faultOf(*engine_);
    return false;
  }
  QStringList problems;
  for (const auto& k : looked) {
    const TableDef& def = *defs_[k];
    const QString name = def.physicalName(branch_);
    const auto table = stored.constFind(name.toLower());
    if (table == stored.constEnd()) continue;  // a missing table is told by refuseMissing
    for (int fi : storedFields(def)) {
      const FieldDef& f = def.fields[size_t(fi)];
      const auto col = table->constFind(f.name.toUpper());
      const QString want = engine_->storedType(f);
      if (col == table->constEnd())
        problems << QStringLiteral("Tabulka %1 v databázi nemá sloupec %2").arg(name, f.name);
      else if (col->compare(want, Qt::CaseInsensitive) != 0)
        problems << QStringLiteral("Sloupec %1 tabulky %2 má v databázi typ %3 místo %4")
                        .arg(f.name, name, *col, want);
    }
  }
  if (problems.isEmpty()) return true;
  for (const auto& k : looked) ensured_.remove(k);
  lastError_ = problems.join(QLatin1Char('\n'));
  lastFault_ = Fault::Missing;
  logFailure(lastError_, engine_->kind());
  return false;
}

// The program never fills a store with new empty tables: one that lost a
// table is refused, naming every table it lacks. Only a table of the
// program's own bookkeeping that a store made before it lacks is made
// (moved from pending to later).
bool Database::refuseMissing(QStringList& pending, QStringList& later) {
  QStringList missing;
  for (const auto& k : pending) {
    const QString name = defs_[k]->physicalName(branch_);
    if (engine_->tableExists(name)) continue;
    if (defs_[k]->madeWhenMissing) later << k;
    else missing << name;
  }
  for (const auto& k : later) pending.removeAll(k);
  if (missing.isEmpty()) return true;
  lastError_ = missingText(missing);
  lastFault_ = Fault::Missing;
  logFailure(lastError_, QStringLiteral("%1: %2").arg(engine_->kind(), missing.join(QStringLiteral(", "))));
  return false;
}

// The bookkeeping tables a store lacks, each in a transaction of its own
// after the rest; the store works without one that cannot be made.
void Database::makeLater(const QStringList& later) {
  for (const auto& k : later) {
    if (inTx_) {
      // A failed statement would spoil the caller's transaction.
      unmade_.insert(k, QStringLiteral("databáze je otevřena bez ní"));
      continue;
    }
    const QHash<QString, bool> before = ensured_;
    if (ensurePending({k})) continue;
    // Opening the table says why it is missing.
    ensured_ = before;
    unmade_.insert(k, lastError_);
    logFailure(lastError_, engine_->kind());
    lastError_.clear();
    lastFault_ = Fault::None;
  }
}

QString Database::unmade(const QString& key) const { return unmade_.value(key); }

bool Database::ensurePending(const QStringList& pending) {
  if (pending.isEmpty()) return true;
  // One transaction for the missing ones: a new store is made in one write.
  // ensure() looks again under the lock, as another station may have made
  // them meanwhile.
  QString err;
  bool own = false;
  if (!inTx_) {
    if (!engine_->begin(&err)) {
      lastError_ = err;
      lastFault_ = faultOf(*engine_);
      return false;
    }
    own = true;
  }
  lastError_.clear();
  bool ok = true;
  for (const auto& k : pending) {
    if (ensure(*defs_[k])) continue;
    ok = false;
    break;
  }
  if (own) {
    const QString why = lastError_;
    if (ok) ok = engine_->commit(&err);
    else engine_->rollback(&err);
    if (!ok) {
      ensured_.clear();
      allEnsured_ = false;
      lastError_ = why.isEmpty() ? err : why;
      if (why.isEmpty()) lastFault_ = faultOf(*engine_);
    }
  }
  return ok;
}

namespace {
qint64 transactionClockNs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed();
}
}  // namespace

bool Database::startTransaction(Lock lock) {
  if (!isOpen()) {
    lastError_ = QStringLiteral("Databáze není otevřena");
    return false;
  }
  if (inTx_) {
    lastError_ = QStringLiteral("Transakce již běží");
    return false;
  }
  QString err;
  engine_->clearFailure();
  if (!(lock == Lock::WithFirstStatement ? engine_->beginWithFirstStatement(&err) : engine_->begin(&err))) {
    lastError_ = err;
    lastFault_ = faultOf(*engine_);
    return false;
  }
  inTx_ = true;
  rollbackOnly_ = false;
  lastFault_ = Fault::None;
  txStartNs_ = transactionClockNs();
  return true;
}

void Database::transactionEnded() {
  // A wait for the lock taken with the first statement is not a hold.
  const double ms = double(transactionClockNs() - txStartNs_ - engine_->lockWaitNs()) / 1e6;
  longestTxMs_ = std::max(longestTxMs_, ms);
  totalTxMs_ += ms;
  ++txCount_;
}

bool Database::commit() {
  if (!inTx_) return false;
  if (rollbackOnly_) {
    rollback();
    lastError_ = QStringLiteral("Transakce byla zrušena");
    lastFault_ = Fault::Other;
    return false;
  }
  QString err;
  engine_->clearFailure();
  if (!engine_->commit(&err)) {
    const Failure& f = engine_->lastFailure();
    lastFault_ = f.fault == Fault::None ? Fault::Other : f.fault;
    // A write sent ahead that failed names its own table.
    lastError_ = f.table.isEmpty() ? err : writeFailedText(f.table, err);
    rollback();
    return false;
  }
  inTx_ = false;
  transactionEnded();
  return true;
}

void Database::rollback() {
  if (!inTx_) return;
  QString err;
  engine_->rollback(&err);
  inTx_ = false;
  transactionEnded();
  rollbackOnly_ = false;
  touchAll();  // cursors must not keep rows that are gone
}

bool Database::inTransaction() const { return inTx_; }

void Database::commitWithNextInsert() {
  if (inTx_ && engine_) engine_->commitWithNextInsert();
}

// Every cursor spells a table's name the same way (from its declaration), so
// the name as given is the key.
quint64 Database::generation(const QString& physName) const {
  auto it = gen_.find(physName);
  return globalGen_ + (it == gen_.end() ? 0 : it->second);
}
void Database::touch(const QString& physName) { ++gen_[physName]; }
void Database::touchAll() { ++globalGen_; }

Engine& Database::engine() {
  if (!engine_) throw std::runtime_error("database is not open");
  return *engine_;
}

// ---- Transaction

Transaction::Transaction(Database& db, Database::Lock lock) : db_(db) {
  if (db.inTransaction()) {
    owner_ = false;
  } else {
    owner_ = true;
    ok_ = db.startTransaction(lock);
    if (!ok_) done_ = true;
  }
}

Transaction::~Transaction() {
  if (!done_) rollback();
}

bool Transaction::commit() {
  if (done_) return false;
  done_ = true;
  if (!owner_) return true;  // the outer transaction commits
  return db_.commit();
}

void Transaction::rollback() {
  if (done_) return;
  done_ = true;
  if (owner_) db_.rollback();
  else db_.rollbackOnly_ = true;
}

}  // namespace db
