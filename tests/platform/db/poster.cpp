/*
 * Posts numbered documents through three tables that have to change together. declare() comes
 * first, then seed() once per store, because post() looks for the two rows that seed() puts in.
 * post() raises the counter, writes a header under the new number, adds 1 to the balance and
 * commits last, so a return before that leaves the whole posting uncommitted.
 */
#include "tests/platform/db/poster.h"

namespace poster {

void declare(db::Database& d) {
  d.declare(db::TableBuilder("NUM").perFirm("Num").text("NUM_KOD", 3).integer("NUM_CIS")
                .index("KOD", {"NUM_KOD"}, true));
  // The unique index on HDR_CIS makes a number given twice fail the header's post.
  d.declare(db::TableBuilder("HDR").perFirm("Hdr").autoinc("HDR_RAD").text("HDR_CIS", 7)
                .text("HDR_STA", 8).flt("HDR_KUS")
                .index("CIS", {"HDR_CIS"}, true).index("STA", {"HDR_STA", "HDR_CIS"}));
  d.declare(db::TableBuilder("ACC").perFirm("Acc").text("ACC_KAV", 6).flt("ACC_KUS")
                .index("KAV", {"ACC_KAV"}, true));
}

bool seed(db::Database& d, QString* err) {
  db::Table num(d, "NUM"), acc(d, "ACC");
  if (!num.open() || !acc.open()) {
    *err = d.lastError();
    return false;
  }
  num.append();
  num["NUM_KOD"] = "ZAP";
  num["NUM_CIS"] = 0;
  acc.append();
  acc["ACC_KAV"] = "A00001";
  acc["ACC_KUS"] = 0.0;
  if (!num.post() || !acc.post()) {
    *err = num.lastError() + acc.lastError();
    return false;
  }
  return true;
}

Poster::Poster(db::Database& d) : db_(d), num_(d, "NUM"), hdr_(d, "HDR"), acc_(d, "ACC") {
  num_.open();
  hdr_.open();
  acc_.open();
  // findKey() in post() searches by these indexes, so they are set once for the life of the
  // object.
  num_.setIndex("KOD");
  acc_.setIndex("KAV");
}

bool Poster::post(const QString& station, QString* err) {
  try {
    db::Transaction tx(db_);
    if (!tx.ok()) {
      *err = QStringLiteral("begin: ") + db_.lastError();
      return false;
    }
    // Read inside the transaction: the number is ours until commit.
    if (!num_.findKey({"ZAP"})) {
      *err = QStringLiteral("no number series row");
      return false;
    }
    // The row holds the last number given: from the seeded 0 the first document gets 1.
    int n = num_["NUM_CIS"].asInteger() + 1;
    num_.edit();
    num_["NUM_CIS"] = n;
    if (!num_.post()) {
      *err = QStringLiteral("counter: ") + num_.lastError();
      return false;
    }
    hdr_.append();
    // Padded to the field's seven characters, so 42 is stored as 0000042 and the text order is the
    // number order.
    hdr_["HDR_CIS"] = QString::number(n).rightJustified(7, QLatin1Char('0'));
    hdr_["HDR_STA"] = station;
    hdr_["HDR_KUS"] = 1.0;
    if (!hdr_.post()) {
      *err = QStringLiteral("header %1: ").arg(n) + hdr_.lastError();
      return false;
    }
    // Each posting reaches the balance row after the counter row; with one fixed order two
    // stations cannot each hold the row the other needs.
    if (!acc_.findKey({"A00001"})) {
      *err = QStringLiteral("no balance row");
      return false;
    }
    acc_.edit();
    acc_["ACC_KUS"] = acc_["ACC_KUS"].asFloat() + 1.0;
    if (!acc_.post()) {
      *err = QStringLiteral("balance: ") + acc_.lastError();
      return false;
    }
    if (!tx.commit()) {
      *err = QStringLiteral("commit: ") + db_.lastError();
      return false;
    }
    return true;
  } catch (const db::Error& e) {
    *err = e.message();
    return false;
  }
}

}  // namespace poster
