/*
 * Turns a guard's lifetime into one start and at most one end on the engine; a null db_ means
 * nothing is left to end.
 */
#include "platform/db/readtx.h"

#include "platform/db/database.h"
#include "platform/db/sqlutil.h"

namespace db {

ReadTransaction::ReadTransaction(Database& db) : db_(&db) {
  if (db.isOpen()) readTransaction(db.engine(), true);
  else db_ = nullptr;
}

ReadTransaction::~ReadTransaction() { end(); }

void ReadTransaction::end() {
  if (!db_) return;
  if (db_->isOpen()) readTransaction(db_->engine(), false);
  db_ = nullptr;
}

}  // namespace db
