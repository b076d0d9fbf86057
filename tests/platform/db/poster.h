#pragma once
// A document posting as the system's routines do it: the next number from a
// number-series row, a header row with that number (unique), and a balance
// row that every posting adds to, all in one transaction. Used by one test
// process and by the helper processes that post at the same time.

#include <QString>
#include <memory>

#include "platform/db/database.h"
#include "platform/db/table.h"

namespace poster {

void declare(db::Database& d);
// The number-series row "ZAP" at 0 and the balance row "A00001" at 0.
bool seed(db::Database& d, QString* err);

class Poster {
 public:
  explicit Poster(db::Database& d);
  // Posts one document of the station; false with err when it could not.
  bool post(const QString& station, QString* err);

 private:
  db::Database& db_;
  db::Table num_, hdr_, acc_;
};

}  // namespace poster
