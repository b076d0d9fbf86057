// Postings of the central data module and the stock at a date, each beside
// the raw statements it amounts to, in one transaction.

#include <QDate>
#include <QTime>
#include <cstdio>

#include "bench/cases.h"
#include "bench/kit.h"
#include "bench/rawdb.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "platform/ui/messages.h"

namespace bench {
namespace {

constexpr size_t kStockCards = 256;  // cards the stock postings cycle through
const QString kVariant = QStringLiteral("0");
const QDate kAfterJournal(2026, 12, 31);  // later than every generated journal row

// The cards of the stock postings and the card of the stock at a date get
// their figures rebuilt from the journal once: a posting that finds a card
// out of step rebuilds it first, which is not the work being measured.
void rebuildCards(Env& e) {
  if (e.cardsRebuilt) return;
  const Keys& k = keysOf(e);
  for (size_t i = 0; i < kStockCards; ++i) e.data->RekonstrukceKarty(k.cards[i].q);
  e.data->RekonstrukceKarty(QString::fromStdString(cardNumber(1)));
  e.cardsRebuilt = true;
}

// The journal row and the updates of one row each, then the end of the
// transaction the caller began.
bool writeAndEnd(Raw& r, bool ok, Stmt& ins, Stmt& upd1, Stmt& upd2) {
  ok = ok && ins.run() >= 0 && upd1.run() >= 0 && upd1.changes() == 1 && upd2.run() >= 0 &&
       upd2.changes() == 1;
  if (ok) return r.commit();
  r.exec("ROLLBACK");
  return false;
}

// A statement reading cols of the rows of table where cond holds; its values are kept.
Stmt& read(Raw& r, const std::string& cols, const std::string& table, const std::string& cond) {
  return r.prepare("SELECT " + cols + " FROM " + quote(table) + " WHERE " + cond, true);
}

QString document(int n) { return QStringLiteral("B%1").arg(n, 9, 10, QLatin1Char('0')); }
std::string documentRaw(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "B%09d", n);
  return b;
}

// ---- loan posting through the data module

// The generated store's cards own pieces at random and its variants hold no
// property stock: while a loan case runs, every card owns a million pieces
// more in each variant, so that the loans' checks of the free pieces pass
// (and are made) as they do on a real store. Put back exactly afterwards.
class FreePieces {
 public:
  explicit FreePieces(Raw& r) : r_(r) { shift("+"); }
  ~FreePieces() { shift("-"); }

 private:
  void shift(const char* sign) {
    r_.exec(std::string("UPDATE \"Skl0001\" SET \"SKL_STP\" = COALESCE(\"SKL_STP\", 0) ") + sign +
            " 1000000");
    r_.exec(std::string("UPDATE \"Sor0001\" SET \"SOR_MAJ\" = \"SOR_MAJ\" ") + sign +
            " 1000000 * (SELECT COUNT(*) FROM \"Skl0001\" WHERE \"SKL_KAV\" = \"SOR_KAV\")");
  }
  Raw& r_;
};

// The card and its free pieces are read, the property stock of its variants
// summed and both checked, the account's balance is read (the account
// opened when missing), then the journal row, the balance and the card's
// loan figure.
struct RawLoan {
  Raw& r;
  Stmt &card, &stock, &acc, &open, &ins, &updAcc, &updCard;
  explicit RawLoan(Raw& raw)
      : r(raw),
        card(read(r, "\"SOR_NAC\", \"SOR_MAJ\" - \"SOR_PUJ\" - \"SOR_PBL\", \"SOR_PBL\"", "Sor0001",
                  "\"SOR_KAV\" = ?1")),
        stock(read(r, "SUM(\"SKL_STP\")", "Skl0001", "\"SKL_KAV\" = ?1")),
        acc(read(r, "\"SKL_STA\"", "Skp0001", "\"SKL_EXT\" = ?1 AND \"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3")),
        open(r.prepare("INSERT INTO \"Skp0001\" (\"SKL_EXT\", \"SKL_POS\", \"SKL_KAV\", \"SKL_FIR\", "
                       "\"SKL_NAC\", \"SKL_POC\", \"SKL_STA\") VALUES (?1, ?2, ?3, ?4, ?5, 0, 0)")),
        ins(r.prepare("INSERT INTO \"ZAP0001\" (\"ZAP_DAT\", \"ZAP_SKU\", \"ZAP_EXT\", \"ZAP_POS\", "
                      "\"ZAP_KAV\", \"ZAP_OPE\", \"ZAP_KUS\", \"ZAP_DOK\", \"ZAP_STA\") "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")),
        updAcc(r.prepare("UPDATE \"Skp0001\" SET \"SKL_STA\" = ?4 WHERE \"SKL_EXT\" = ?1 AND "
                         "\"SKL_POS\" = ?2 AND \"SKL_KAV\" = ?3")),
        updCard(r.prepare("UPDATE \"Sor0001\" SET \"SOR_PUJ\" = \"SOR_PUJ\" + ?2 WHERE \"SOR_KAV\" = ?1")) {}
  void key(Stmt& s, const Account& a) {
    s.text(1, a.ext.s);
    s.text(2, a.pos.s);
    s.text(3, a.kav.s);
  }
  bool post(const Account& a, int n, const QDate& today, const std::string& firm) {
    const double qty = 1.0;
    r.beginWrite();
    card.text(1, a.kav.s);
    bool ok = card.run() == 1;
    if (ok) {
      stock.text(1, a.kav.s);
      ok = stock.run() == 1 && card.number(0, 1) - qty >= 0 &&
           qty <= stock.number(0, 0) - card.number(0, 2);
    }
    key(acc, a);
    const long found = ok ? acc.run() : -1;
    double held = found == 1 ? acc.number(0, 0) : 0.0;
    if (found == 0) {
      key(open, a);
      open.text(4, firm);
      open.text(5, card.get(0, 0).s);
      ok = open.run() >= 0;
    }
    ok = ok && found >= 0;
    if (ok) {
      ins.date(1, today);
      ins.date(2, today);
      ins.text(3, a.ext.s);
      ins.text(4, a.pos.s);
      ins.text(5, a.kav.s);
      ins.text(6, pohyby::OpeZapujcka.toStdString());
      ins.real(7, qty);
      ins.text(8, documentRaw(n));
      ins.real(9, held + qty);
      key(updAcc, a);
      updAcc.real(4, held + qty);
      updCard.text(1, a.kav.s);
      updCard.real(2, qty);
    }
    return writeAndEnd(r, ok, ins, updAcc, updCard);
  }
};

// ZapisPohybuZap and its raw statements in turn, in blocks of 50 postings.
void loanAlternating(benchmark::State& st, Env& e) {
  const Keys& k = keysOf(e);
  const QString firm = QStringLiteral("Stavba Zkušební");
  const std::string firmRaw = firm.toStdString();
  const QDate today = QDate::currentDate();
  FreePieces volne(*e.raw);
  RawLoan p(*e.raw);
  size_t i = 0, j = 0;
  // The checks the loan item makes inside its transaction.
  const pohyby::Hlidani hlidani{pohyby::Hlidani::VolneKarty | pohyby::Hlidani::SkladKarty, 0};
  auto ours = [&](int n) {
    const Account& a = k.accounts[i++ & kMask];
    return e.data->ZapisPohybuZap(a.ext.q, a.pos.q, firm, a.kav.q, document(n), pohyby::OpeZapujcka, 0.0,
                                  21.0, 1.0, today, hlidani);
  };
  auto raw = [&](int n) { return p.post(k.accounts[j++ & kMask], n, today, firmRaw); };
  alternating(st, e, keepLoans, kBlockPostings, ours, raw);
}

// ---- stock posting through the data module

void keepStock(Keeper& k) {
  k.journal("Den0001", "DEN_RAD");
  k.figures("Skl0001", {"SKL_STA"});
  k.figures("Sor0001", {"SOR_STA", "SOR_PPO"});
}

// +1 and -1 in turn, so that the figures stay where they were.
double plusMinusOne(int n) { return n % 2 ? 1.0 : -1.0; }

void stockOurs(benchmark::State& st, Env& e) {
  rebuildCards(e);
  const Keys& k = keysOf(e);
  size_t i = 0;
  postings(st, e, keepStock, [&](int n) {
    return e.data->ZapisPohybuVar(k.cards[i++ % kStockCards].q, kVariant, document(n),
                                  pohyby::OpeInventura, 100.0, 21.0, plusMinusOne(n));
  });
}

// The card (stock-tracked?), the variant's stock and purchase price, the
// variant's newest journal row (its running stock must agree), then the
// journal row, the variant's stock and the card's stock and last movement.
struct RawStock {
  Raw& r;
  Stmt &card, &var, &last, &ins, &updVar, &updCard;
  explicit RawStock(Raw& raw)
      : r(raw),
        card(read(r, "\"SOR_SKL\"", "Sor0001", "\"SOR_KAV\" = ?1")),
        var(read(r, "\"SKL_STA\", \"SKL_SNC\"", "Skl0001", "\"SKL_KAV\" = ?1 AND \"SKL_IND\" = ?2")),
        last(r.prepare("SELECT \"DEN_ZAS\" FROM \"Den0001\" WHERE \"DEN_KAV\" = ?1 AND \"DEN_IND\" = ?2" +
                           r.orderBy({asc("DEN_KAV"), asc("DEN_IND"), dsc("DEN_RAD")}) + " LIMIT 1",
                       true)),
        ins(r.prepare("INSERT INTO \"Den0001\" (\"DEN_DAT\", \"DEN_KDY\", \"DEN_KAV\", \"DEN_IND\", "
                      "\"DEN_OPE\", \"DEN_KUS\", \"DEN_HPC\", \"DEN_HNC\", \"DEN_DOK\", \"DEN_DAN\", "
                      "\"DEN_ZAS\", \"DEN_REF\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")),
        updVar(r.prepare("UPDATE \"Skl0001\" SET \"SKL_STA\" = ?3 WHERE \"SKL_KAV\" = ?1 AND \"SKL_IND\" = ?2")),
        updCard(r.prepare("UPDATE \"Sor0001\" SET \"SOR_STA\" = \"SOR_STA\" + ?2, \"SOR_PPO\" = ?3 "
                          "WHERE \"SOR_KAV\" = ?1")) {}
  bool post(const Key& kav, int n, double qty, const std::string& who) {
    const std::string ind = kVariant.toStdString();
    const double price = 100.0, vat = 21.0;
    r.beginWrite();
    card.text(1, kav.s);
    var.text(1, kav.s);
    var.text(2, ind);
    last.text(1, kav.s);
    last.text(2, ind);
    bool ok = card.run() == 1 && card.number(0, 0) != 0 && var.run() == 1;
    const long rows = ok ? last.run() : -1;
    ok = ok && rows >= 0;
    const double s = ok ? var.number(0, 0) : 0, snc = ok ? var.number(0, 1) : 0;
    ok = ok && (rows == 1 ? last.number(0, 0) : 0.0) == s;  // out of step: a rebuild, not measured
    if (ok) {
      const QDate today = QDate::currentDate();
      ins.date(1, today);
      ins.time(2, QTime::currentTime());
      ins.text(3, kav.s);
      ins.text(4, ind);
      ins.text(5, pohyby::OpeInventura.toStdString());
      ins.real(6, qty);
      ins.real(7, price * qty);
      ins.real(8, snc * qty);
      ins.text(9, documentRaw(n));
      ins.real(10, vat);
      ins.real(11, s + qty);
      ins.text(12, who);
      updVar.text(1, kav.s);
      updVar.text(2, ind);
      updVar.real(3, s + qty);
      updCard.text(1, kav.s);
      updCard.real(2, qty);
      updCard.date(3, today);
    }
    return writeAndEnd(r, ok, ins, updVar, updCard);
  }
};

void stockRaw(benchmark::State& st, Env& e) {
  rebuildCards(e);
  const Keys& k = keysOf(e);
  RawStock p(*e.raw);
  const std::string who = e.data->UzivatelInicialy.toStdString();
  size_t i = 0;
  postings(st, e, keepStock, [&](int n) { return p.post(k.cards[i++ % kStockCards], n, plusMinusOne(n), who); });
}

// ---- stock at a date of a card with a long journal

void stockAtDateOurs(benchmark::State& st, Env& e) {
  rebuildCards(e);
  const QString card = QString::fromStdString(cardNumber(1));
  double s = 0;
  for (auto _ : st) s = e.data->GetStavKartaVarKDatu(card, kVariant, kAfterJournal);
  e.stockOurs = s;
  finish(st, 0, s);
}

void stockAtDateRaw(benchmark::State& st, Env& e) {
  rebuildCards(e);
  Raw& r = *e.raw;
  Stmt& poc = r.prepare("SELECT \"SKL_POC\" FROM \"Skl0001\" WHERE \"SKL_KAV\" = ?1 AND \"SKL_IND\" = ?2", true);
  Stmt& sum = r.prepare(
      "SELECT SUM(\"DEN_KUS\"), COUNT(*) FROM \"Den0001\" WHERE \"DEN_KAV\" = ?1 AND \"DEN_IND\" = ?2 "
      "AND \"DEN_DAT\" <= ?3",
      true);
  const std::string card = cardNumber(1), ind = kVariant.toStdString();
  double s = 0;
  long misses = 0;
  for (auto _ : st) {
    poc.text(1, card);
    poc.text(2, ind);
    sum.text(1, card);
    sum.text(2, ind);
    sum.date(3, kAfterJournal);
    if (poc.run() != 1 || sum.run() != 1) ++misses;
    else s = poc.number(0, 0) + sum.number(0, 0);
  }
  if (!misses) e.stockRows = sum.number(0, 1);
  e.stockRaw = s;
  finish(st, misses, s, "card not found");
}

}  // namespace

void registerDataCases(Env& e, std::vector<CaseInfo>& cases) {
  Env* env = &e;
  CaseInfo loan{"ZapisPohybuZap", "ZapisPohybuZap loan posting (TData)", "", 1, CaseInfo::Target::Ratio, 1.5};
  loan.waitsForDisk = true;
  loan.alternate = true;
  defineCase(e, cases, loan,
             {{"alternating", [=](benchmark::State& s) { loanAlternating(s, *env); }}},
             benchmark::kMicrosecond);
  CaseInfo stock{"ZapisPohybuVar", "ZapisPohybuVar stock posting (TData)", "", 1, CaseInfo::Target::Ratio, 2};
  stock.waitsForDisk = true;
  defineCase(e, cases, stock,
             {{"ours", [=](benchmark::State& s) { stockOurs(s, *env); }},
              {"raw", [=](benchmark::State& s) { stockRaw(s, *env); }}},
             benchmark::kMicrosecond);
  CaseInfo at{"GetStavKartaVarKDatu", "GetStavKartaVarKDatu stock at a date (TData)", "", 1,
              CaseInfo::Target::Note};
  at.note = "no set target; raw is one SUM";
  at.labelSuffix = [env] {
    char b[96];
    std::snprintf(b, sizeof b, " (%.0f journal rows%s)", env->stockRows,
                  env->stockOurs == env->stockRaw ? "" : ", FIGURES DIFFER");
    return std::string(b);
  };
  defineCase(e, cases, at,
             {{"ours", [=](benchmark::State& s) { stockAtDateOurs(s, *env); }},
              {"raw", [=](benchmark::State& s) { stockAtDateRaw(s, *env); }}},
             benchmark::kMillisecond);
}

}  // namespace bench
