// dravix-bench-rentabilita: the data of the profitability report (47)
// beside the same walk over plain statements in the same run, on the
// embedded store and, under scripts/pgtest, on a PostgreSQL store.
//
//   build/bench/dravix-bench-rentabilita            the embedded store
//   scripts/pgtest build/bench/dravix-bench-rentabilita --server   both engines
//   build/bench/dravix-bench-rentabilita --quick    one repetition
//   ... --server-only                                 the server store alone
//   ... --load=N                                      N busy threads in a second process beside
//                                                     the server case (default 6, 0: none)
//
// Store (made for the run in a temporary folder or database): 2,000 item
// cards with two variants, 40 customers with 5 sites each, and a year of
// loans and returns: 40 loans and 40 returns per site of 4 cards each
// (64,000 loan-journal rows), with discounts of some cards and groups.
//
// Ours: SberRentability, the report's collection (each card's loan history
// read once, its text file, the walk site by site at each customer's price
// and discounts, the stock value of its variants). Raw: the same walk over
// plain statements reading what ours reads and writing the same history
// files (see RawWalk); also, as a diagnostic, the history of a card by one
// query with joins. The figures and every history file of each side are
// compared. The history text files of ours are measured on their own as
// well.

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>
#include <thread>
#include <tuple>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/rawdb.h"
#include "bench/run_home.h"
#include "core/tdata.h"
#include "platform/db/postgres_engine.h"
#include "platform/file/safefile.h"
#include "platform/os/system.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/ui/messages.h"
#include "rental/najem.h"
#include "rental/tdatapujc.h"
#include "reports/ses_rentabilita.h"
#include "reports/tdatasestavy.h"

namespace {

constexpr int kCards = 2000;
constexpr int kCustomers = 40, kSitesEach = 5;  // 200 sites
constexpr int kDocsEach = 40;                   // loans and as many returns per site
constexpr int kCardsPerDoc = 4;
const QDate kYear(2026, 1, 1), kFrom(2026, 1, 1), kTo(2026, 12, 31);

QString card(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
QString customer(int i) { return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')); }
QString site(int i) { return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')); }
QString group(int i) { return QStringLiteral("S%1").arg(i % 10, 2, 10, QLatin1Char('0')); }

void append(db::Table& t, std::initializer_list<std::pair<const char*, QVariant>> values) {
  t.append();
  for (const auto& [f, v] : values) t[f] = v;
  if (!t.post()) throw db::Error(t.lastError());
}

// The content through the table layer, in one transaction.
void fill(TData& data) {
  db::Database& db = data.database();
  std::mt19937 rnd(47);
  db::Transaction tx(db);
  db::Table sor(db, QStringLiteral("SOR")), skl(db, QStringLiteral("SKL")),
      ssk(db, QStringLiteral("SSK")), ext(db, QStringLiteral("EXT")),
      exp(db, QStringLiteral("EXP")), slk(db, QStringLiteral("SLK")),
      sls(db, QStringLiteral("SLS")), puj(db, QStringLiteral("PUJ")),
      vra(db, QStringLiteral("VRA")), zap(db, QStringLiteral("ZAP"));
  for (db::Table* t : {&sor, &skl, &ssk, &ext, &exp, &slk, &sls, &puj, &vra, &zap})
    if (!t->open()) throw db::Error(t->lastError());
  for (int g = 0; g < 10; ++g) append(ssk, {{"SSK_SKU", group(g)}});
  for (int i = 1; i <= kCards; ++i) {
    append(sor, {{"SOR_KAV", card(i)}, {"SOR_NAC", QStringLiteral("Panel %1").arg(i)},
                 {"SOR_PC1", 1.0 + i % 7}, {"SOR_PC2", 2.0 + i % 5}, {"SOR_PC3", 0.5 * (i % 9)},
                 {"SOR_PC4", 1.5}, {"SOR_PC5", 3.0}, {"SOR_SKU", group(i)},
                 {"SOR_MAJ", double(100 + i % 50)}});
    for (const char* v : {"01", "02"})
      append(skl, {{"SKL_KAV", card(i)}, {"SKL_IND", v}, {"SKL_STP", double(50 + i % 25)},
                   {"SKL_SNC", 10.0 + i % 13}});
  }
  int doc = 0;
  for (int c = 1; c <= kCustomers; ++c) {
    append(ext, {{"EXT_KOD", customer(c)}, {"EXT_NAC", QStringLiteral("Odběratel %1").arg(c)},
                 {"EXT_CEP", QString(QChar(u'A' + c % 5))}, {"EXT_SLE", double(c % 4) * 5}});
    append(slk, {{"SLK_ODB", customer(c)}, {"SLK_ODP", site(1)}, {"SLK_KAV", card(1 + c)},
                 {"SLK_CEN", QString(QChar(u'A' + c % 5))}, {"SLK_SLE", 10.0}});
    append(sls, {{"SLS_ODB", customer(c)}, {"SLS_ODP", QStringLiteral("000")},
                 {"SLS_SKU", group(c)}, {"SLS_CEN", QString(QChar(u'A' + c % 5))},
                 {"SLS_SLE", 5.0}});
    for (int p = 1; p <= kSitesEach; ++p) {
      append(exp, {{"POS_HLA", customer(c)}, {"POS_KOD", site(p)},
                   {"POS_FIR", QStringLiteral("Stavba %1/%2").arg(c).arg(p)}});
      // Loans spread over the year; each return takes back part of what
      // a loan of the site brought, some weeks later.
      std::vector<std::pair<int, double>> out;
      for (int d = 0; d < kDocsEach; ++d) {
        const QDate day = kYear.addDays(int(rnd() % 330));
        const QString loan = QStringLiteral("P%1").arg(++doc, 9, 10, QLatin1Char('0'));
        append(puj, {{"HLA_DO1", loan}, {"HLA_ODB", customer(c)}, {"HLA_ODP", site(p)},
                     {"HLA_DAT", day}, {"HLA_DVS", day}, {"HLA_CEN", "A"}});
        const QString back = QStringLiteral("V%1").arg(doc, 9, 10, QLatin1Char('0'));
        const QDate backDay = day.addDays(7 + int(rnd() % 60));
        append(vra, {{"HLA_DO1", back}, {"HLA_ODB", customer(c)}, {"HLA_ODP", site(p)},
                     {"HLA_DAT", backDay}, {"HLA_DVS", backDay}, {"HLA_CEN", "A"}});
        for (int k = 0; k < kCardsPerDoc; ++k) {
          const QString kav = card(1 + int(rnd() % kCards));
          const double kus = 1 + rnd() % 20;
          append(zap, {{"ZAP_DAT", day}, {"ZAP_SKU", day}, {"ZAP_OPE", "001"}, {"ZAP_DOK", loan},
                       {"ZAP_EXT", customer(c)}, {"ZAP_POS", site(p)}, {"ZAP_KAV", kav},
                       {"ZAP_KUS", kus}});
          append(zap, {{"ZAP_DAT", backDay}, {"ZAP_SKU", backDay}, {"ZAP_OPE", "002"},
                       {"ZAP_DOK", back}, {"ZAP_EXT", customer(c)}, {"ZAP_POS", site(p)},
                       {"ZAP_KAV", kav}, {"ZAP_KUS", -double(1 + rnd() % int(kus))}});
        }
      }
    }
  }
  if (!tx.commit()) throw db::Error(db.lastError());
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

std::string duration(double s) {
  char b[32];
  if (s < 1)
    std::snprintf(b, sizeof b, "%.1f ms", s * 1e3);
  else
    std::snprintf(b, sizeof b, "%.3f s", s);
  return b;
}

QDate dateOf(const bench::Val& v) {
  if (v.kind == bench::Val::Int) return QDate::fromJulianDay(v.i);
  return QDate::fromString(QString::fromStdString(v.s), Qt::ISODate);
}
double numberOf(const bench::Val& v) { return v.kind == bench::Val::Int ? double(v.i) : v.d; }

// ---- ours

struct Result {
  double rent = 0, value = 0;
  int rows = 0;
  quint64 statements = 0;  // ours: the statements that read rows
};

double ours(TDataSestavy& ses, Result& r) {
  mem::MemTable t(SesRenSklDef());
  std::vector<najem::TNesoulad> nes;
  const quint64 selects = ses.data().database().engine().readWork().selects;
  QElapsedTimer tm;
  tm.start();
  if (!SberRentability(ses, t, kFrom, kTo, false, QString(), {}, &nes))
    throw std::runtime_error("the collection failed");
  const double s = seconds(tm);
  r = {};
  r.statements = ses.data().database().engine().readWork().selects - selects;
  for (t.first(); !t.eof(); t.next()) {
    r.rent += t["NajemObdobi"].asFloat();
    r.value += t["CenaPorizeni"].asFloat();
    ++r.rows;
  }
  return s;
}

// ---- raw

// The same walk over plain statements, reading what ours reads, in one
// read transaction on the embedded store: the headers of the three kinds
// once, each in number order; the cards in card order; per card its stock
// card and group, its loan-journal rows on the card index with each row's
// document from the headers, its history file (the same bytes as ours),
// the walk site by site with each customer, site and customer's discount
// rows searched once in the run, and the card's variants. With joins: the
// card's history as one query summed per document in the store, its file,
// the customer, site and discounts by point look-ups per site (a
// diagnostic: a different walk over fewer statements).
class RawWalk {
 public:
  RawWalk(bench::Raw& raw, TData& data, bool joins, const QString& folder)
      : raw_(raw), joins_(joins), folder_(folder.toStdString()) {
    auto name = [&](const char* key) {
      return bench::quote(
          db::Table(data.database(), QString::fromLatin1(key)).tableName().toStdString());
    };
    auto all = [&](const char* key) {
      return "SELECT " + raw.selectList(db::Table(data.database(), QString::fromLatin1(key))
                                            .tableName()
                                            .toLower()
                                            .toStdString()) +
             " FROM " + name(key);
    };
    auto prep = [&](const std::string& sql) -> bench::Stmt& {
      return raw.prepare(raw.dialect(sql), true);
    };
    const std::string zap = name("ZAP"), puj = name("PUJ"), vra = name("VRA"), fao = name("FAO");
    cards_ = &prep("SELECT \"SOR_KAV\", \"SOR_MAJ\", \"SOR_SKU\", \"SOR_PC1\", \"SOR_PC2\", "
                   "\"SOR_PC3\", \"SOR_PC4\", \"SOR_PC5\", \"SOR_NAC\", \"SOR_VYR\", \"SOR_HMO\" FROM " +
                   name("SOR") + raw.orderBy({bench::asc("SOR_KAV")}));
    card_ = &prep(all("SOR") + " WHERE \"SOR_KAV\" = ?1");
    group_ = &prep(all("SSK") + " WHERE \"SSK_SKU\" = ?1");
    rows_ = &prep(all("ZAP") + " WHERE \"ZAP_KAV\" = ?1" +
                  raw.orderBy({bench::asc("ZAP_KAV"), bench::asc("ZAP_EXT"), bench::asc("ZAP_POS"),
                               bench::asc("ZAP_RAD")}));
    // Every header of a kind in number order: the first of a number is the
    // one a search by it finds.
    loans_ = &prep(all("PUJ") + raw.orderBy({bench::asc("HLA_DO1")}));
    backs_ = &prep(all("VRA") + raw.orderBy({bench::asc("HLA_DO1")}));
    sales_ = &prep(all("FAO") + raw.orderBy({bench::asc("HLA_DO1")}));
    customer_ = &prep(all("EXT") + " WHERE \"EXT_KOD\" = ?1");
    site_ = &prep(all("EXP") + " WHERE \"POS_HLA\" = ?1 AND \"POS_KOD\" = ?2");
    cardDiscounts_ = &prep(all("SLK") + " WHERE \"SLK_ODB\" = ?1" +
                           raw.orderBy({bench::asc("SLK_ODB"), bench::asc("SLK_ODP"),
                                        bench::asc("SLK_KAV"), bench::asc("SLK_CEN")}));
    groupDiscounts_ = &prep(all("SLS") + " WHERE \"SLS_ODB\" = ?1" +
                            raw.orderBy({bench::asc("SLS_ODB"), bench::asc("SLS_ODP"),
                                         bench::asc("SLS_SKU"), bench::asc("SLS_CEN")}));
    variants_ = &prep(all("SKL") + " WHERE \"SKL_KAV\" = ?1" +
                      raw.orderBy({bench::asc("SKL_KAV"), bench::asc("SKL_IND")}));
    auto part = [&](const std::string& h, const char* ope, const char* codes, const char* date) {
      return "SELECT h.\"HLA_ODB\" AS o, h.\"HLA_ODP\" AS p, h.\"" + std::string(date) +
             "\" AS d, '" + ope + "' AS k, z.\"ZAP_DOK\" AS n, SUM(z.\"ZAP_KUS\") AS q, " +
             "h.\"HLA_CEN\" AS c FROM " + zap +
             " z JOIN " + h + " h ON h.\"HLA_DO1\" = z.\"ZAP_DOK\" WHERE z.\"ZAP_KAV\" = ?1 " +
             "AND z.\"ZAP_OPE\" IN (" + codes + ") GROUP BY h.\"HLA_ODB\", h.\"HLA_ODP\", h.\"" +
             date + "\", z.\"ZAP_DOK\", h.\"HLA_CEN\"";
    };
    history_ = &prep(part(puj, "001", "'001'", "HLA_DVS") + " UNION ALL " +
                     part(vra, "002", "'002', '004'", "HLA_DVS") + " UNION ALL " +
                     part(fao, "003", "'003'", "HLA_DZP") + " ORDER BY 1, 2, 3, 4, 5");
    cardDiscount_ = &prep("SELECT \"SLK_SLE\" FROM " + name("SLK") +
                          " WHERE \"SLK_ODB\" = ?1 AND \"SLK_ODP\" = ?2 AND \"SLK_KAV\" = ?3 AND "
                          "\"SLK_CEN\" = ?4");
    groupDiscount_ = &prep("SELECT \"SLS_SLE\" FROM " + name("SLS") +
                           " WHERE \"SLS_ODB\" = ?1 AND \"SLS_ODP\" = ?2 AND \"SLS_SKU\" = ?3 AND "
                           "\"SLS_CEN\" = ?4");
    value_ = &prep("SELECT SUM(\"SKL_STP\" * \"SKL_SNC\") FROM " + name("SKL") +
                   " WHERE \"SKL_KAV\" = ?1");
    rowCols_ = columnsOf(raw, data, "ZAP", {"ZAP_OPE", "ZAP_DOK", "ZAP_KUS"});
    loanCols_ = columnsOf(raw, data, "PUJ", {"HLA_DO1", "HLA_ODB", "HLA_ODP", "HLA_DVS", "HLA_CEN"});
    backCols_ = columnsOf(raw, data, "VRA", {"HLA_DO1", "HLA_ODB", "HLA_ODP", "HLA_DVS", "HLA_CEN"});
    saleCols_ = columnsOf(raw, data, "FAO", {"HLA_DO1", "HLA_ODB", "HLA_ODP", "HLA_DZP", "HLA_CEN"});
    sskCols_ = columnsOf(raw, data, "SSK", {"SSK_CMN"});
    custCols_ = columnsOf(raw, data, "EXT", {"EXT_CEP", "EXT_SLE"});
    slkCols_ = columnsOf(raw, data, "SLK", {"SLK_ODP", "SLK_KAV", "SLK_CEN", "SLK_SLE"});
    slsCols_ = columnsOf(raw, data, "SLS", {"SLS_ODP", "SLS_SKU", "SLS_CEN", "SLS_SLE"});
    sklCols_ = columnsOf(raw, data, "SKL", {"SKL_STP", "SKL_SNC"});
  }

  double run(Result& r) {
    QElapsedTimer tm;
    tm.start();
    r = {};
    double sink = 0;
    // One read transaction on the embedded store, as the report reads.
    if (!raw_.server()) raw_.exec("BEGIN");
    customers_.clear();
    sites_.clear();
    discounts_.clear();
    if (!joins_) readHeaders(sink);
    const long karet = cards_->run(sink);
    for (int i = 0; i < karet; ++i) {
      if (cards_->number(i, 1) <= 0) continue;
      const std::string kav = cards_->get(i, 0).s, sku = cards_->get(i, 2).s;
      double prices[5];
      for (int p = 0; p < 5; ++p) prices[p] = cards_->number(i, 3 + p);
      const double hmo = cards_->number(i, 10);
      r.rent += joins_ ? rentByJoins(kav, sku, hmo, prices, sink)
                       : rentOf(kav, sku, hmo, prices, sink);
      if (joins_) {
        value_->text(1, kav);
        value_->run(sink);
        r.value += value_->number(0, 0);
      } else {
        variants_->text(1, kav);
        const long n = variants_->run(sink);
        for (int v = 0; v < n; ++v)
          r.value += variants_->number(v, sklCols_[0]) * variants_->number(v, sklCols_[1]);
      }
      ++r.rows;
    }
    if (!raw_.server()) raw_.exec("COMMIT");
    const double s = seconds(tm);
    if (sink < 0) std::printf("?");
    return s;
  }

 private:
  struct Movement {
    std::string ext, pos, doc, kind, cen;
    QDate date;
    double qty = 0;
  };
  // What a history takes of a document's header.
  struct Header {
    std::string ext, pos, cen;
    QDate date;
  };
  struct Customer {
    std::string cen;
    double discount = 0;
  };
  struct Discounts {
    std::map<std::string, double> cards, groups;  // site|key|letter
  };

  static std::vector<int> columnsOf(bench::Raw& raw, TData& data, const char* key,
                                    std::initializer_list<const char*> names) {
    const auto cols = raw.columns(
        db::Table(data.database(), QString::fromLatin1(key)).tableName().toLower().toStdString());
    std::vector<int> out;
    for (const char* n : names) {
      int found = -1;
      for (size_t i = 0; i < cols.size(); ++i)
        if (QString::fromStdString(cols[i]).compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
          found = int(i);
      if (found < 0) throw std::runtime_error(std::string("no column ") + n);
      out.push_back(found);
    }
    return out;
  }

  // What the four discount look-ups find, from the customer's rows read once.
  static double percentOf(const Discounts& d, const std::string& pos, const std::string& kav,
                          const std::string& sku, const std::string& cen, double own) {
    const std::pair<const std::map<std::string, double>*, std::string> steps[] = {
        {&d.cards, pos + '|' + kav + '|' + cen},
        {&d.groups, pos + '|' + sku + '|' + cen},
        {&d.cards, "000|" + kav + '|' + cen},
        {&d.groups, "000|" + sku + '|' + cen}};
    for (const auto& [m, k] : steps) {
      const auto it = m->find(k);
      if (it != m->end()) return it->second;
    }
    return own;
  }

  double walk(const std::vector<Movement>& m, size_t from, size_t to, double price) {
    double balance = 0, rent = 0;
    size_t i = from;
    for (; i < to && m[i].date < kFrom; ++i) balance += m[i].qty;
    QDate cursor = balance > 1e-9 ? kFrom.addDays(-1) : kFrom;
    for (; i < to && m[i].date <= kTo; ++i) {
      rent += double(cursor.daysTo(m[i].date)) * balance * price;
      cursor = m[i].date;
      balance += m[i].qty;
    }
    return rent + double(cursor.daysTo(kTo)) * balance * price;
  }

  void readHeaders(double& sink) {
    for (int kind = 0; kind < 3; ++kind) {
      bench::Stmt& st = *(kind == 0 ? loans_ : kind == 1 ? backs_ : sales_);
      const std::vector<int>& c = kind == 0 ? loanCols_ : kind == 1 ? backCols_ : saleCols_;
      std::unordered_map<std::string, Header>& out = headers_[kind];
      out.clear();
      for (long i = 0, n = st.run(sink); i < n; ++i)
        out.emplace(st.get(int(i), c[0]).s, Header{st.get(int(i), c[1]).s, st.get(int(i), c[2]).s,
                                                   st.get(int(i), c[4]).s,
                                                   dateOf(st.get(int(i), c[3]))});
      st.clear();
    }
  }

  // The group's handling cost SSK_CMN (0 without a group row).
  double handlingOf(const std::string& sku, double& sink) {
    group_->text(1, sku);
    return group_->run(sink) > 0 ? group_->number(0, sskCols_[0]) : 0;
  }

  // The card's history file as the report writes it: code page 1250 text,
  // labels first, every value quoted, the rows by document, CR LF; written
  // whole under another name and renamed over the old file.
  void writeHistory(const std::string& kav, const std::string& sku, double hmo, double cmn,
                    const std::vector<Movement>& m) {
    std::vector<size_t> order(m.size());
    for (size_t i = 0; i < m.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m[a].doc < m[b].doc; });
    std::string out =
        "\"HIS_DAT\",\"HIS_KAV\",\"HIS_DOK\",\"HIS_OPE\",\"HIS_KUS\",\"HIS_ODB\",\"HIS_POB\","
        "\"HIS_NAC\",\"HIS_CEN\",\"HIS_SSK\",\"HIS_HMO\",\"HIS_CMN\",\"Man.N\xE1kl.\",\r\n";
    out.reserve(out.size() * (m.size() + 1));
    auto text = [&](const std::string& v) {
      if (!v.empty()) {
        out += '"';
        for (char ch : v) {
          if (ch == '"') out += '"';
          out += ch;
        }
        out += '"';
      }
      out += ',';
    };
    auto number = [&](double v, int decimals) {
      char b[40];
      if (decimals >= 0)
        std::snprintf(b, sizeof b, "\"%.*f\",", decimals, v);
      else if (std::fabs(v) < 1e15 && std::trunc(v) == v)
        std::snprintf(b, sizeof b, "\"%lld\",", static_cast<long long>(v));
      else
        std::snprintf(b, sizeof b, "\"%.15g\",", v);
      out += b;
    };
    for (size_t i : order) {
      const Movement& x = m[i];
      char d[24];
      std::snprintf(d, sizeof d, "\"%02d/%02d/%04d\",", x.date.day(), x.date.month(),
                    x.date.year());
      out += d;
      text(kav);
      text(x.doc);
      text(x.kind);
      number(x.qty, -1);
      text(x.ext);
      text(x.pos);
      out += ',';  // no name
      text(x.cen);
      text(sku);
      number(hmo, -1);
      number(cmn, 2);
      out += "\"False\",\r\n";
    }
    const std::string path = folder_ + "/Rentabilita_" + kav + ".txt", part = path + ".new";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0 ||
        std::rename(part.c_str(), path.c_str()) != 0)
      throw std::runtime_error("cannot write " + path);
  }

  // The customer of a code, searched once in a run.
  const Customer* customerOf(const std::string& ext, double& sink) {
    auto it = customers_.find(ext);
    if (it == customers_.end()) {
      std::optional<Customer> c;
      customer_->text(1, ext);
      if (customer_->run(sink) > 0)
        c = Customer{customer_->get(0, custCols_[0]).s, customer_->number(0, custCols_[1])};
      it = customers_.emplace(ext, c).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  // Whether the customer's site is there, searched once in a run.
  bool siteOf(const std::string& ext, const std::string& pos, double& sink) {
    auto it = sites_.find(ext + '|' + pos);
    if (it == sites_.end()) {
      site_->text(1, ext);
      site_->text(2, pos);
      it = sites_.emplace(ext + '|' + pos, site_->run(sink) > 0).first;
    }
    return it->second;
  }

  // The customer's discount rows, read once in a run.
  const Discounts& discountsOf(const std::string& ext, double& sink) {
    auto d = discounts_.find(ext);
    if (d != discounts_.end()) return d->second;
    Discounts x;
    cardDiscounts_->text(1, ext);
    for (long k = 0, rows = cardDiscounts_->run(sink); k < rows; ++k)
      x.cards.emplace(cardDiscounts_->get(int(k), slkCols_[0]).s + '|' +
                          cardDiscounts_->get(int(k), slkCols_[1]).s + '|' +
                          cardDiscounts_->get(int(k), slkCols_[2]).s,
                      cardDiscounts_->number(int(k), slkCols_[3]));
    groupDiscounts_->text(1, ext);
    for (long k = 0, rows = groupDiscounts_->run(sink); k < rows; ++k)
      x.groups.emplace(groupDiscounts_->get(int(k), slsCols_[0]).s + '|' +
                           groupDiscounts_->get(int(k), slsCols_[1]).s + '|' +
                           groupDiscounts_->get(int(k), slsCols_[2]).s,
                       groupDiscounts_->number(int(k), slsCols_[3]));
    return discounts_.emplace(ext, std::move(x)).first->second;
  }

  double rentOf(const std::string& kav, const std::string& sku, double hmo,
                const double prices[5], double& sink) {
    card_->text(1, kav);
    card_->run(sink);
    const double cmn = handlingOf(sku, sink);
    // The history: the card's rows, each with its document, summed per
    // document and kind.
    rows_->text(1, kav);
    const long n = rows_->run(sink);
    std::vector<Movement> m;
    std::map<std::string, size_t> seen;
    for (int i = 0; i < n; ++i) {
      const std::string ope = rows_->get(i, rowCols_[0]).s, doc = rows_->get(i, rowCols_[1]).s;
      const int kind = ope == "001"                   ? 0
                       : ope == "002" || ope == "004" ? 1
                       : ope == "003"                 ? 2
                                                      : -1;
      if (kind < 0) continue;
      const auto h = headers_[kind].find(doc);
      if (h == headers_[kind].end()) continue;
      const std::string code = kind == 0 ? "001" : kind == 1 ? "002" : "003";
      const std::string key = doc + '|' + code;
      const double qty = rows_->number(i, rowCols_[2]);
      const auto it = seen.find(key);
      if (it != seen.end()) {
        m[it->second].qty += qty;
        continue;
      }
      seen.emplace(key, m.size());
      m.push_back({h->second.ext, h->second.pos, doc, code, h->second.cen, h->second.date, qty});
    }
    writeHistory(kav, sku, hmo, cmn, m);
    std::stable_sort(m.begin(), m.end(), [](const Movement& a, const Movement& b) {
      return std::tie(a.ext, a.pos, a.date, a.kind, a.doc) <
             std::tie(b.ext, b.pos, b.date, b.kind, b.doc);
    });
    card_->text(1, kav);  // the price's own look-up of the card
    card_->run(sink);
    double rent = 0;
    for (size_t i = 0; i < m.size();) {
      size_t end = i;
      while (end < m.size() && m[end].ext == m[i].ext && m[end].pos == m[i].pos) ++end;
      const std::string& ext = m[i].ext;
      const Customer* c = customerOf(ext, sink);
      if (c && siteOf(ext, m[i].pos, sink)) {
        const Discounts& d = discountsOf(ext, sink);
        const int letter = c->cen.size() == 1 ? c->cen[0] - 'A' : -1;
        const double list = letter >= 0 && letter < 5 ? prices[letter] : 0;
        const double percent = percentOf(d, m[i].pos, kav, sku, c->cen, c->discount);
        rent += walk(m, i, end, list - list / 100 * percent);
      }
      i = end;
    }
    return rent;
  }

  double discount(bench::Stmt& st, const std::string& ext, const std::string& pos,
                  const std::string& key, const std::string& cen, double& sink, bool& hit) {
    st.text(1, ext);
    st.text(2, pos);
    st.text(3, key);
    st.text(4, cen);
    hit = st.run(sink) > 0;
    return hit ? st.number(0, 0) : 0;
  }

  double rentByJoins(const std::string& kav, const std::string& sku, double hmo,
                     const double prices[5], double& sink) {
    history_->text(1, kav);
    const long n = history_->run(sink);
    std::vector<Movement> m;
    for (int i = 0; i < n; ++i)
      m.push_back({history_->get(i, 0).s, history_->get(i, 1).s, history_->get(i, 4).s,
                   history_->get(i, 3).s, history_->get(i, 6).s, dateOf(history_->get(i, 2)),
                   numberOf(history_->get(i, 5))});
    writeHistory(kav, sku, hmo, handlingOf(sku, sink), m);
    double rent = 0;
    for (size_t i = 0; i < m.size();) {
      size_t end = i;
      while (end < m.size() && m[end].ext == m[i].ext && m[end].pos == m[i].pos) ++end;
      const std::string &ext = m[i].ext, &pos = m[i].pos;
      customer_->text(1, ext);
      site_->text(1, ext);
      site_->text(2, pos);
      if (customer_->run(sink) > 0 && site_->run(sink) > 0) {
        const std::string cen = customer_->get(0, custCols_[0]).s;
        const int letter = cen.size() == 1 ? cen[0] - 'A' : -1;
        const double list = letter >= 0 && letter < 5 ? prices[letter] : 0;
        double percent = customer_->number(0, custCols_[1]);
        bool hit = false;
        const std::string all = "000";
        double d = discount(*cardDiscount_, ext, pos, kav, cen, sink, hit);
        if (!hit) d = discount(*groupDiscount_, ext, pos, sku, cen, sink, hit);
        if (!hit) d = discount(*cardDiscount_, ext, all, kav, cen, sink, hit);
        if (!hit) d = discount(*groupDiscount_, ext, all, sku, cen, sink, hit);
        if (hit) percent = d;
        rent += walk(m, i, end, list - list / 100 * percent);
      }
      i = end;
    }
    return rent;
  }

  bench::Raw& raw_;
  bool joins_;
  std::string folder_;  // where the history files go
  bench::Stmt *cards_, *card_, *group_, *rows_, *loans_, *backs_, *sales_, *customer_, *site_,
      *cardDiscounts_, *groupDiscounts_, *variants_;
  bench::Stmt *history_, *cardDiscount_, *groupDiscount_, *value_;
  std::vector<int> rowCols_, loanCols_, backCols_, saleCols_, custCols_, slkCols_, slsCols_, sklCols_,
      sskCols_;
  // What a run has read: the headers by number (loans, returns, sales), the
  // customers, the sites and the customers' discount rows.
  std::unordered_map<std::string, Header> headers_[3];
  std::unordered_map<std::string, std::optional<Customer>> customers_;
  std::unordered_map<std::string, bool> sites_;
  std::unordered_map<std::string, Discounts> discounts_;
};

// The history files alone: what ours writes beside the walk.
double historyFiles(TData& data, TDataPujc& pujc) {
  QElapsedTimer tm;
  tm.start();
  db::Table sor(data.database(), QStringLiteral("SOR"));
  if (!sor.open()) throw db::Error(sor.lastError());
  sor.setIndex(QStringLiteral("KAV"));
  double files = 0;
  for (sor.first(); !sor.eof(); sor.next()) {
    QElapsedTimer f;
    pujc.GetHistZap(sor["SOR_KAV"].asString());
    f.start();
    // Where the report writes it, beside the other cards' files.
    data.HistoriePujcky.saveToTextFile(
        QDir(os::documentsFolder()).filePath(TDataPujc::RentabilitaSouboru(sor["SOR_KAV"].asString())),
        false);
    files += seconds(f);
  }
  data.HistoriePujcky.close();
  return files;
}

// Whether the history files of one side are those of the other, byte for
// byte; the first that differs is named.
bool sameFiles(const QString& a, const QString& b) {
  const QStringList filter{QStringLiteral("Rentabilita_*.txt")};
  const QStringList na = QDir(a).entryList(filter, QDir::Files, QDir::Name),
                    nb = QDir(b).entryList(filter, QDir::Files, QDir::Name);
  if (na != nb) {
    std::printf("  history files: %lld in %s, %lld in %s\n", qlonglong(na.size()), qPrintable(a),
                qlonglong(nb.size()), qPrintable(b));
    return false;
  }
  for (const QString& n : na) {
    QByteArray x, y;
    if (!file::readWhole(QDir(a).filePath(n), &x) || !file::readWhole(QDir(b).filePath(n), &y) ||
        x != y) {
      std::printf("  history file %s differs\n", qPrintable(n));
      return false;
    }
  }
  return !na.isEmpty();
}

// CPU time of this process (on the server the client's alone).
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The quickest of n repetitions by the clock, with the CPU time of that one.
struct Times {
  double wall = 1e30, cpu = 0;
};
template <class Fn>
Times best(int n, Fn fn) {
  Times b;
  for (int i = 0; i < n; ++i) {
    const double c = cpuSeconds();
    const double w = fn();
    if (w < b.wall) b = {w, cpuSeconds() - c};
  }
  return b;
}

int runOn(const char* engine, const db::ConnectionSpec& spec, bench::Raw& raw, TData& data,
          int repetitions) {
  TDataPujc& pujc = *DataPujc;
  TDataSestavy ses(data, pujc);
  Result o, w, j;
  ours(ses, o);  // warm every side once
  // Each raw walk writes the history files into a folder of its own.
  QTemporaryDir walkFiles, joinFiles;
  RawWalk walk(raw, data, false, walkFiles.path()), joins(raw, data, true, joinFiles.path());
  walk.run(w);
  joins.run(j);
  const Times cOurs = best(repetitions, [&] { return ours(ses, o); });
  const Times cRaw = best(repetitions, [&] { return walk.run(w); });
  const Times cJoins = best(repetitions, [&] { return joins.run(j); });
  const double tOurs = cOurs.wall, tRaw = cRaw.wall, tJoins = cJoins.wall;
  const double tFiles = historyFiles(data, pujc);
  const QString oursFiles = QDir(os::documentsFolder()).path();
  auto same = [&](const Result& x, const QString& files) {
    return o.rows == x.rows && std::abs(o.rent - x.rent) < 1e-6 * std::max(1.0, x.rent) &&
           std::abs(o.value - x.value) < 1e-6 * std::max(1.0, x.value) &&
           sameFiles(oursFiles, files);
  };
  const bool sameWalk = same(w, walkFiles.path()), sameJoins = same(j, joinFiles.path());
  std::printf(
      "%s: profitability of the store (report 47 data), %d cards, 200 sites, a year of history: "
      "%s vs raw %s = %.2fx (target <= 2x) %s%s\n",
      engine, o.rows, duration(tOurs).c_str(), duration(tRaw).c_str(), tOurs / tRaw,
      tOurs <= 2 * tRaw ? "ok" : "MISSED", sameWalk ? "" : " (FIGURES DIFFER)");
  std::printf("  CPU %s vs raw %s = %.2fx; ours read by %llu statements\n", duration(cOurs.cpu).c_str(),
              duration(cRaw.cpu).c_str(), cOurs.cpu / cRaw.cpu, (unsigned long long)o.statements);
  std::printf("  rent %.2f, value %.2f; of ours the %d history text files %s; raw with the "
              "history by one query with joins %s = %.2fx (CPU %s = %.2fx)%s\n",
              o.rent, o.value, o.rows, duration(tFiles).c_str(), duration(tJoins).c_str(),
              tOurs / tJoins, duration(cJoins.cpu).c_str(), cOurs.cpu / cJoins.cpu,
              sameJoins ? "" : " (FIGURES DIFFER)");
  if (!sameWalk || !sameJoins)
    std::printf("  raw: %d cards, rent %.2f, value %.2f; joins: rent %.2f, value %.2f\n", w.rows,
                w.rent, w.value, j.rent, j.value);
  if (!ui::Messages::texts().isEmpty())
    std::printf("  messages: %s\n", qPrintable(ui::Messages::texts().join(QLatin1Char('|'))));
  (void)spec;
  return sameWalk && sameJoins && ui::Messages::texts().isEmpty() ? 0 : 1;
}

}  // namespace

// The load of the server case: a second process keeping that many threads
// busy until it is ended.
[[noreturn]] void busy(int threads) {
  static std::atomic<unsigned long> sink{0};
  std::vector<std::thread> all;
  for (int i = 0; i < threads; ++i)
    all.emplace_back([] {
      unsigned long x = 1;
      for (;;) {
        for (int k = 0; k < 1000000; ++k) x = x * 6364136223846793005UL + 1442695040888963407UL;
        sink.fetch_add(x & 1, std::memory_order_relaxed);
      }
    });
  for (auto& t : all) t.join();
  std::exit(0);
}

std::string loadAverage() {
  double l[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &l[0], &l[1], &l[2]) != 3) l[0] = l[1] = l[2] = 0;
    std::fclose(f);
  }
  char b[64];
  std::snprintf(b, sizeof b, "%.2f %.2f %.2f", l[0], l[1], l[2]);
  return b;
}

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (!std::strncmp(argv[i], "--busy=", 7)) busy(std::atoi(argv[i] + 7));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The history files go to a documents folder of the run's own.
  const bench::RunHome home;
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool quick = false, server = false, embedded = true;
  int load = 6;  // busy threads beside the server case
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--load=", 7)) load = std::atoi(argv[i] + 7);
    if (!std::strcmp(argv[i], "--quick")) quick = true;
    if (!std::strcmp(argv[i], "--server")) server = true;
    if (!std::strcmp(argv[i], "--server-only")) server = true, embedded = false;
  }
  const int repetitions = quick ? 1 : 3;
  ui::Messages::startRecording();  // a message would be a case gone another way
  int rc = 0;
  try {
    if (embedded) {
      QTemporaryDir dir;
      TData data;
      data.UzivatelInicialy = QStringLiteral("BE");
      TDataPujc pujc(data);
      db::ConnectionSpec spec;
      spec.folder = dir.path();
      spec.schema = db::ConnectionSpec::Schema::Create;
      if (!data.database().open(spec)) throw db::Error(data.database().lastError());
      QElapsedTimer t;
      t.start();
      fill(data);
      std::printf("-- SQLite %s: store made in %.1f s\n", sqlite3_libversion(), t.elapsed() / 1e3);
      bench::RawDb rawDb;
      rawDb.open(dir.filePath(QStringLiteral("dravix.db")).toStdString());
      auto raw = bench::sqliteBaseline(rawDb);
      rc |= runOn("SQLite", spec, *raw, data, repetitions);
    }
    if (server) {
      db::ConnectionSpec spec;
      if (!bench::serverFromEnvironment(spec)) {
        std::printf("server case skipped: DRAVIX_PG_HOST is not set (run under scripts/pgtest)\n");
      } else {
        spec.database = QStringLiteral("dravix_bench_rentabilita");
        QString err;
        db::dropServerStore(spec, &err);
        if (!db::createServerStore(spec, &err)) throw std::runtime_error(err.toStdString());
        {
          TData data;
          data.UzivatelInicialy = QStringLiteral("BE");
          TDataPujc pujc(data);
          if (!data.database().open(spec)) throw db::Error(data.database().lastError());
          QElapsedTimer t;
          t.start();
          fill(data);
          bench::PgRaw raw(spec);
          raw.exec("ANALYZE");
          std::printf("-- %s: store made in %.1f s\n", raw.name().c_str(), t.elapsed() / 1e3);
          // The figure a loaded machine gives: a second process busy on its own.
          QProcess busy;
          if (load > 0) {
            busy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--busy=%1").arg(load)});
            busy.waitForStarted();
            std::printf("   a second process keeps %d threads busy (load average %s at the start)\n", load,
                        loadAverage().c_str());
          }
          rc |= runOn("server", spec, raw, data, repetitions);
          if (load > 0) {
            std::printf("   load average %s at the end\n", loadAverage().c_str());
            busy.kill();
            busy.waitForFinished();
          }
          data.database().close();
        }
        db::dropServerStore(spec, &err);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return rc;
}
