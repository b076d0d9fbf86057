// Generating the benchmark store. The table layer creates the tables (so the
// physical layout is exactly its own); the rows go in with plain INSERTs in
// one transaction, with the indexes dropped and made again afterwards.

#include "bench/store.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>
#include <cstdio>
#include <random>

#include "bench/rawdb.h"
#include "core/tables.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"

namespace bench {

// Builds a reproducible benchmark database in a folder named after its sizes and table
// declarations, and reuses it while its marker file exists. prepareStore takes the key from
// storeKey, clears stale folders and runs generate, which first lets the table layer create the
// tables and then reopens the same file through RawDb. There a Filler per table checks the
// physical columns and writes rows, while the cards, sites and accounts made early are kept in
// memory and feed the later tables. Order matters: cards come before sites and accounts, loan
// movements before account balances, and the marker is written last.
std::string cardNumber(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%06d", i);
  return b;
}

std::string storeFile(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("dravix.db")).toStdString();
}

// Convenience form for an embedded store in a folder; it only fills a spec and leaves the work to
// the overload below.
bool openStore(db::Database& d, const QString& folder, QString* err) {
  db::ConnectionSpec spec;
  spec.kind = db::ConnectionSpec::Kind::Embedded;
  spec.folder = folder;
  return openStore(d, spec, err);
}

// Declares every core table before opening, so that the open can create them. The caller's spec is
// copied and its schema mode is overridden, whatever it asked for. err may be null and is written
// only on failure.
bool openStore(db::Database& d, const db::ConnectionSpec& spec, QString* err) {
  for (const auto& t : CoreTables()) d.declare(t);
  db::ConnectionSpec made = spec;
  made.schema = db::ConnectionSpec::Schema::Create;  // the benchmark makes its stores
  if (!d.open(made)) {
    if (err) *err = d.lastError();
    return false;
  }
  return true;
}

// These keys feed storeKey, so a table that generate starts to fill must be added here, or a
// change in its declaration would go on using the old store. DEP is absent because it is optional
// and storeKey treats it apart.
const std::vector<const char*>& filledTables() {
  static const std::vector<const char*> keys{"SOR", "SKL", "EXT", "EXP", "SKP", "ZAP", "DEN"};
  return keys;
}

namespace {

QString storeKey(const StoreSizes& s) {
  QCryptographicHash h(QCryptographicHash::Sha1);
  h.addData(QByteArray::number(StoreVersion));
  // The comma after each number keeps neighbours apart: 12 and 3 give "12,3," while 1 and 23 give
  // "1,23,". A new size that affects the rows has to join this list.
  for (int n : {s.cards, s.customers, s.sitesPerCustomer, s.accounts, s.denRows, s.zapRows,
                s.bigCardRows})
    h.addData(QByteArray::number(n) + ",");
  // Hashed only when DEP is filled, so a run without it keeps the same key whatever happens to
  // DEP's declaration.
  if (s.depRows > 0) {
    h.addData("DEP" + QByteArray::number(s.depRows) + ",");
    for (const auto& t : CoreTables())
      if (t.key == QLatin1String("DEP")) h.addData(QByteArray::number(t.shapeHash()) + ";");
  }
  // A changed declaration of a filled table makes a new store.
  for (const auto& t : CoreTables())
    for (const char* k : filledTables())
      if (t.key == QLatin1String(k)) h.addData(QByteArray::number(t.shapeHash()) + ";");
  // The leading "v" is what prepareStore looks for when it clears old folders; ten hex digits of
  // the hash are kept for the name.
  return QStringLiteral("v%1-%2").arg(StoreVersion).arg(QString::fromLatin1(h.result().toHex().left(10)));
}

// Has to agree with the types the table layer gives its columns, since Filler compares the two and
// throws on a difference. Types without a case, AutoInc among them, count as INTEGER.
std::string columnType(db::FieldType t) {
  switch (t) {
    case db::FieldType::Text:
    case db::FieldType::Memo:
    case db::FieldType::DateTime: return "TEXT";
    case db::FieldType::Float: return "REAL";
    case db::FieldType::Blob: return "BLOB";
    default: return "INTEGER";
  }
}

std::string upper(std::string s) {
  // The cast is needed because toupper is undefined for negative char values, which UTF-8 bytes
  // become where char is signed.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Inserts rows into one physical table. Every column of the declaration is
// bound: texts never null (as the table layer writes them), numbers null
// unless the generator sets them; dates are Julian day numbers.
class Filler {
 public:
  // Keeps references to raw and def, so both must outlive the Filler. Any mismatch with the
  // declaration throws before a row is written.
  Filler(RawDb& raw, const db::TableDef& def, const std::string& table) : raw_(raw), def_(def) {
    // The physical columns must be the table layer's: optional "_rid", then
    // the stored fields in declaration order with the layer's types.
    std::vector<Column> have = raw.columns(table);
    const std::vector<int>& stored = db::storedFields(def);
    size_t k = 0;
    // Without an auto-increment field the table starts with "_rid", so the declared fields begin
    // at physical column 1 instead of 0.
    if (def.autoIncField() < 0) {
      if (have.empty() || have[0].name != "_rid")
        throw std::runtime_error(table + ": first column is not _rid");
      k = 1;
    }
    // This check also keeps have[k] within bounds in the loop below.
    if (have.size() != stored.size() + k)
      throw std::runtime_error(table + ": column count differs from the declaration");
    std::string names, marks;
    for (size_t i = 0; i < stored.size(); ++i, ++k) {
      const db::FieldDef& f = def.fields[size_t(stored[i])];
      std::string n = f.name.toStdString();
      if (upper(have[k].name) != upper(n) || upper(have[k].type) != columnType(f.type))
        throw std::runtime_error(table + ": column " + have[k].name + " " + have[k].type +
                                 " where " + n + " " + columnType(f.type) + " is declared");
      // Skipped columns get no slot, so a slot is an index into fields_ and not a position in the
      // declaration. With an AutoInc field first, the second stored field has slot 0.
      if (f.type == db::FieldType::AutoInc) continue;  // assigned by SQLite
      fields_.push_back(f.name);
      types_.push_back(f.type);
      if (!names.empty()) names += ", ", marks += ", ";
      names += quote(n);
      marks += "?";
    }
    // Names and marks grew together with fields_, so parameter n belongs to fields_[n-1].
    st_ = raw.prepare("INSERT INTO " + quote(table) + " (" + names + ") VALUES (" + marks + ")");
    vals_.resize(fields_.size());
    clear();
  }

  // A linear search by name, meant to be done once per column before the row loop. An unknown name
  // throws, so a renamed field stops the generation at once.
  int slot(const char* field) const {
    for (qsizetype i = 0; i < fields_.size(); ++i)
      if (fields_[i].compare(QLatin1String(field), Qt::CaseInsensitive) == 0) return int(i);
    throw std::runtime_error(std::string("no field ") + field + " in " + def_.key.toStdString());
  }
  // The setters store the value under the kind of the setter, without looking at the column's
  // declared type. A value stays pending until write().
  void text(int s, std::string v) { vals_[size_t(s)] = {Val::Text, 0, 0, std::move(v)}; }
  void real(int s, double v) { vals_[size_t(s)] = {Val::Real, 0, v, {}}; }
  void integer(int s, long long v) { vals_[size_t(s)] = {Val::Int, v, 0, {}}; }
  // For example, 2020-01-01 is stored as 2458850.
  void date(int s, const QDate& d) { integer(s, d.toJulianDay()); }

  void write() {
    for (size_t i = 0; i < vals_.size(); ++i) {
      const Val& v = vals_[i];
      // SQLite numbers its parameters from 1, the slots from 0.
      int k = int(i) + 1;
      switch (v.kind) {
        case Val::Text: bindText(st_, k, v.s); break;
        case Val::Real: sqlite3_bind_double(st_, k, v.d); break;
        case Val::Int: sqlite3_bind_int64(st_, k, v.i); break;
        case Val::Null: sqlite3_bind_null(st_, k); break;
      }
    }
    // An INSERT returns no rows, so a successful step gives SQLITE_DONE and not SQLITE_ROW.
    check(sqlite3_step(st_), SQLITE_DONE, raw_.handle(), "insert");
    sqlite3_reset(st_);
    // Back to defaults, so a column left unset in the next row doesn't inherit this row's value.
    clear();
  }

 private:
  struct Val {
    enum Kind { Null, Text, Real, Int } kind = Null;
    long long i = 0;
    double d = 0;
    std::string s;
  };
  // Text and Memo start as empty strings, everything else as null. That includes DateTime,
  // although its column type is TEXT.
  void clear() {
    for (size_t i = 0; i < vals_.size(); ++i) {
      bool text = types_[i] == db::FieldType::Text || types_[i] == db::FieldType::Memo;
      vals_[i] = text ? Val{Val::Text, 0, 0, {}} : Val{};
    }
  }
  RawDb& raw_;
  const db::TableDef& def_;
  QStringList fields_;
  // Parallel to fields_ and vals_: one index serves all three.
  std::vector<db::FieldType> types_;
  std::vector<Val> vals_;
  sqlite3_stmt* st_ = nullptr;
};

// Drops the table's indexes for the bulk insert and gives back their statements.
std::vector<std::string> dropIndexes(RawDb& raw, const std::string& table) {
  std::vector<std::string> sqls, names;
  sqlite3_stmt* st = nullptr;
  // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have a null sql; they can't be
  // dropped and are left out here.
  check(sqlite3_prepare_v2(raw.handle(),
                           "SELECT name, sql FROM sqlite_master WHERE type='index' AND "
                           "tbl_name=?1 COLLATE NOCASE AND sql IS NOT NULL",
                           -1, &st, nullptr),
        SQLITE_OK, raw.handle(), "indexes");
  bindText(st, 1, table);
  while (sqlite3_step(st) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqls.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  // Dropped only after the query is finalized, because SQLite refuses to drop an index while a
  // SELECT is still running on the connection.
  for (const auto& n : names) raw.exec("DROP INDEX " + quote(n));
  return sqls;
}

// The format must hold exactly one long long conversion, such as %07lld; results over 63
// characters are cut.
std::string fmt(const char* f, long long n) {
  char b[64];
  std::snprintf(b, sizeof b, f, n);
  return b;
}

// Czech names of things, with the letters that make Czech order differ from
// byte order (Č, Ch, Ř, Š, Ž, accents).
const char* const kNouns[] = {
    "Panel", "Rám", "Čep", "Šroub", "Matice", "Podložka", "Stojka", "Trubka", "Spojka",
    "Žebřík", "Chránič", "Kotva", "Úhelník", "Řetěz", "Deska", "Hranol", "Nosník", "Lešení",
    "Zábradlí", "Čerpadlo", "Hák", "Klín", "Objímka", "Patka", "Svorka", "Táhlo", "Vzpěra",
    "Konzola", "Chodník", "Íčko", "Šalování", "Žlab", "Cihla", "Ďoubek", "Oko", "Plech"};
const char* const kAdjs[] = {
    "rámový", "nástěnný", "stropní", "rohový", "vyrovnávací", "šroubový", "zinkový", "černý",
    "hliníkový", "ocelový", "dřevěný", "univerzální", "čtvercový", "kruhový", "řezaný",
    "žárový", "chromový", "šikmý", "úzký", "široký"};
const char* const kCities[] = {"Praha", "Brno", "Ostrava", "Plzeň", "Liberec", "Olomouc",
                               "Ústí", "České Budějovice", "Hradec Králové", "Pardubice",
                               "Zlín", "Havířov", "Kladno", "Most", "Opava", "Frýdek",
                               "Karviná", "Jihlava", "Teplice", "Chomutov", "Děčín", "Žďár"};
const char* const kFirms[] = {"Stavby", "Stavitelství", "Konstrukce", "Monolity", "Beton",
                              "Čechostav", "Řemesla", "Šalování", "Železobeton", "Chlumec"};
const char* const kNames[] = {"Novák", "Svoboda", "Dvořák", "Černý", "Procházka", "Kučera",
                              "Veselý", "Horák", "Němec", "Pokorný", "Marek", "Růžička",
                              "Šťastný", "Žák", "Chalupa", "Říha", "Čermák", "Beneš"};
// The array length is deduced, so names can be added to a list freely, but that changes the
// generated data. Each call takes one number from the generator.
template <size_t N>
const char* pick(const char* const (&a)[N], std::mt19937& r) {
  return a[r() % N];
}

// Cut to a capacity in characters (not bytes).
std::string cut(const std::string& s, int chars) {
  // Goes through QString so that a two-byte letter is never split: "Žebřík" counts as 6 characters
  // although it takes 9 bytes in UTF-8.
  QString q = QString::fromUtf8(s);
  if (q.size() > chars) q.truncate(chars);
  return q.toUtf8().toStdString();
}

void generate(const QString& folder, const StoreSizes& z,
              const std::function<void(const QString&)>& log) {
  {
    // The inner scope closes the table layer's database before RawDb opens the same file.
    db::Database d;
    QString err;
    if (!openStore(d, folder, &err)) throw std::runtime_error(err.toStdString());
  }
  const auto defs = CoreTables();
  auto def = [&](const char* key) -> const db::TableDef& {
    for (const auto& t : defs)
      if (t.key == QLatin1String(key)) return t;
    throw std::runtime_error(std::string("no table ") + key);
  };
  RawDb raw;
  raw.open(storeFile(folder));
  raw.exec("PRAGMA synchronous=OFF");  // the generator only; a crash just regenerates
  // A negative size is in KiB, so this is 256 MiB of page cache.
  raw.exec("PRAGMA cache_size=-262144");
  raw.exec("BEGIN IMMEDIATE");
  // The fixed seed makes a rebuild with the same program repeat the same rows. Adding, removing or
  // reordering a draw shifts the data that follows, and storeKey notices that only if StoreVersion
  // is changed too.
  std::mt19937 rnd(20240501);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rnd); };
  const QDate start(2020, 1, 1);
  // 1825 days, so day offsets run from 0 to 1824 and the last possible date is 2024-12-29.
  const int days = 5 * 365;

  struct Card {
    std::string kav, nac;
    double price;
    bool twoVariants;
  };
  // Card number i sits at index i-1, so "000001" is cards[0]. The later tables take numbers, names
  // and prices from here, which keeps them consistent.
  std::vector<Card> cards;
  std::vector<std::string> indexSql;

  // Gives the physical name and, as a side effect, drops the table's indexes. Their statements
  // gather in indexSql and are run again after the last row.
  auto table = [&](const char* key) {
    std::string name = def(key).physicalName(QStringLiteral("0001")).toStdString();
    auto ix = dropIndexes(raw, name);
    indexSql.insert(indexSql.end(), ix.begin(), ix.end());
    return name;
  };

  {  // item cards and their stock variants
    const db::TableDef& sd = def("SOR");
    Filler f(raw, sd, table("SOR"));
    int kav = f.slot("SOR_KAV"), nac = f.slot("SOR_NAC"), sta = f.slot("SOR_STA"),
        dan = f.slot("SOR_DAN"), skl = f.slot("SOR_SKL"), old = f.slot("SOR_OLD"),
        sku = f.slot("SOR_SKU"), mje = f.slot("SOR_MJE"), hmo = f.slot("SOR_HMO"),
        ean = f.slot("SOR_EAN"), maj = f.slot("SOR_MAJ"), puj = f.slot("SOR_PUJ"),
        ppo = f.slot("SOR_PPO"), mjk = f.slot("SOR_MJK"), kom = f.slot("SOR_KOM"),
        blo = f.slot("SOR_BLO"), pbl = f.slot("SOR_PBL");
    int pc[7];
    for (int i = 0; i < 7; ++i) pc[i] = f.slot(("SOR_PC" + std::to_string(i + 1)).c_str());
    for (int i = 1; i <= z.cards; ++i) {
      Card c;
      c.kav = cardNumber(i);
      c.nac = cut(std::string(pick(kNouns, rnd)) + " " + pick(kAdjs, rnd) + " " +
                      std::to_string(10 * (1 + rnd() % 60)) + "x" + std::to_string(1 + rnd() % 90),
                  30);
      c.price = std::round(uni(1, 5000) * 100) / 100;
      // Every fifth card gets stock variants 0 and 1, the others only variant 0; the journal
      // follows the same flag.
      c.twoVariants = i % 5 == 0;
      f.text(kav, c.kav);
      f.text(nac, c.nac);
      // Each price level is 5 % of the base price lower than the one before: a price of 100 gives
      // 100, 95, 90 and so on down to 70.
      for (int k = 0; k < 7; ++k) f.real(pc[k], std::round(c.price * (1 - 0.05 * k) * 100) / 100);
      f.real(sta, std::round(uni(0, 500)));
      f.real(dan, 21);
      f.integer(skl, 1);
      f.integer(old, 0);
      f.integer(kom, 0);
      f.text(sku, fmt("%03lld", rnd() % 40));
      f.text(mje, "ks");
      f.real(hmo, std::round(uni(0.1, 80) * 10) / 10);
      f.text(ean, fmt("859%010lld", (long long)(rnd() % 10000000000ULL)));
      f.real(maj, std::round(uni(0, 2000)));
      f.real(puj, std::round(uni(0, 1000)));
      f.real(blo, 0);
      f.real(pbl, 0);
      f.date(ppo, start.addDays(rnd() % days));
      f.real(mjk, 1);
      f.write();
      // The card is moved away only after its row is written, so c isn't read again.
      cards.push_back(std::move(c));
    }
    Filler k(raw, def("SKL"), table("SKL"));
    int skav = k.slot("SKL_KAV"), sind = k.slot("SKL_IND"), snc = k.slot("SKL_SNC"),
        ssta = k.slot("SKL_STA"), smen = k.slot("SKL_MEN"), skur = k.slot("SKL_KUR");
    for (const auto& c : cards) {
      for (int v = 0; v < (c.twoVariants ? 2 : 1); ++v) {
        k.text(skav, c.kav);
        k.text(sind, std::to_string(v));
        // 70 % of the card's price, the same ratio the journal uses for DEN_HNC.
        k.real(snc, std::round(c.price * 0.7 * 100) / 100);
        k.real(ssta, std::round(uni(0, 300)));
        k.text(smen, "CZK");
        k.real(skur, 1);
        k.write();
      }
    }
    log(QStringLiteral("  %1 cards").arg(z.cards));
  }

  struct Site {
    std::string ext, pos, fir;
  };
  std::vector<Site> sites;
  {  // customers and their sites
    Filler e(raw, def("EXT"), table("EXT"));
    int kod = e.slot("EXT_KOD"), ico = e.slot("EXT_ICO"), nac = e.slot("EXT_NAC"),
        ali = e.slot("EXT_ALI"), mes = e.slot("EXT_MES"), psc = e.slot("EXT_PSC"),
        por = e.slot("EXT_POR"), spl = e.slot("EXT_SPL");
    // The fields of EXP carry the prefix POS_, and those of SKP further down SKL_, so a field name
    // can't be derived from the table key.
    Filler p(raw, def("EXP"), table("EXP"));
    int hla = p.slot("POS_HLA"), pkod = p.slot("POS_KOD"), fir = p.slot("POS_FIR"),
        pmes = p.slot("POS_MES"), poc = p.slot("POS_POC"), pspl = p.slot("POS_SPL");
    for (int i = 1; i <= z.customers; ++i) {
      std::string code = fmt("%07lld", i);
      std::string name = std::string(pick(kFirms, rnd)) + " " + pick(kNames, rnd) + " s.r.o.";
      e.text(kod, code);
      // The sum stays between 10000000 and 99999998, so it always has eight digits; the postal
      // code below keeps to five in the same way.
      e.text(ico, fmt("%08lld", 10000000 + (long long)(rnd() % 89999999)));
      e.text(nac, cut(name, 40));
      e.text(ali, cut(name, 40));
      e.text(mes, pick(kCities, rnd));
      e.text(psc, fmt("%05lld", 10000 + (long long)(rnd() % 79999)));
      e.date(por, start.addDays(rnd() % days));
      e.real(spl, 14);
      e.write();
      for (int s = 1; s <= z.sitesPerCustomer; ++s) {
        Site site{code, fmt("%03lld", s),
                  cut(std::string("Stavba ") + pick(kCities, rnd) + " " + std::to_string(rnd() % 500),
                      30)};
        p.text(hla, site.ext);
        p.text(pkod, site.pos);
        p.text(fir, site.fir);
        p.text(pmes, pick(kCities, rnd));
        p.date(poc, start.addDays(rnd() % days));
        p.real(pspl, 14);
        p.write();
        // Sites are stored customer by customer; accounts refer to them by index into this vector.
        sites.push_back(std::move(site));
      }
    }
    log(QStringLiteral("  %1 customers, %2 sites").arg(z.customers).arg(sites.size()));
  }

  {  // rental accounts and the loan journal
    struct Account {
      int site, card;
      double sta = 0;
    };
    std::vector<Account> acc;
    // Card i*7919 mod cards is a different card for every i (7919 is prime
    // to 2 and 5), so (site, card) never repeats.
    for (int i = 0; i < z.accounts; ++i)
      acc.push_back({i % int(sites.size()), int((long long)i * 7919 % z.cards)});
    Filler zf(raw, def("ZAP"), table("ZAP"));
    int dat = zf.slot("ZAP_DAT"), ope = zf.slot("ZAP_OPE"), dok = zf.slot("ZAP_DOK"),
        sku = zf.slot("ZAP_SKU"), ext = zf.slot("ZAP_EXT"), pos = zf.slot("ZAP_POS"),
        kav = zf.slot("ZAP_KAV"), kus = zf.slot("ZAP_KUS"), sta = zf.slot("ZAP_STA"),
        ind = zf.slot("ZAP_IND");
    for (int r = 0; r < z.zapRows; ++r) {
      // Needs at least one account when zapRows is above zero, as the remainder by an empty
      // vector's size is undefined.
      Account& a = acc[rnd() % acc.size()];
      // Returns happen only on an account with something on loan, and then in about a third of the
      // cases. The second draw is skipped when the balance is zero.
      bool back = a.sta > 0 && rnd() % 3 == 0;
      double q = std::round(uni(1, 50));
      // A return never exceeds what is out: with 5 on loan and 12 drawn, q becomes -5 and the
      // balance 0.
      if (back) q = -std::min(q, a.sta);
      a.sta += q;
      // Dates rise evenly with the row number, so the journal is in date order; halfway through,
      // the offset is day 912. The 64-bit product avoids overflow with millions of rows.
      QDate d = start.addDays(qint64(r) * days / std::max(1, z.zapRows));
      zf.date(dat, d);
      zf.text(ope, back ? "VRA" : "ZAP");
      // Five consecutive movements share a document number: rows 0 to 4 are Z000000000.
      zf.text(dok, fmt("Z%09lld", r / 5));
      zf.date(sku, d);
      zf.text(ext, sites[size_t(a.site)].ext);
      zf.text(pos, sites[size_t(a.site)].pos);
      zf.text(kav, cards[size_t(a.card)].kav);
      zf.real(kus, q);
      // The balance after this movement, not before it.
      zf.real(sta, a.sta);
      zf.text(ind, "0");
      zf.write();
    }
    Filler sf(raw, def("SKP"), table("SKP"));
    int sext = sf.slot("SKL_EXT"), spos = sf.slot("SKL_POS"), skav = sf.slot("SKL_KAV"),
        snac = sf.slot("SKL_NAC"), spoc = sf.slot("SKL_POC"), ssta = sf.slot("SKL_STA"),
        sfir = sf.slot("SKL_FIR"), sind = sf.slot("SKL_IND");
    // Written after the journal because a.sta is final only then, which makes each account equal
    // the sum of its movements. Accounts that were never drawn get a row with zero.
    for (const auto& a : acc) {
      sf.text(sext, sites[size_t(a.site)].ext);
      sf.text(spos, sites[size_t(a.site)].pos);
      sf.text(skav, cards[size_t(a.card)].kav);
      sf.text(snac, cards[size_t(a.card)].nac);
      sf.real(spoc, 0);
      sf.real(ssta, a.sta);
      sf.text(sfir, sites[size_t(a.site)].fir);
      sf.text(sind, "0");
      sf.write();
    }
    log(QStringLiteral("  %1 rental accounts, %2 loan movements").arg(acc.size()).arg(z.zapRows));
  }

  // The stock journal, and the rental store's journal (of the same form)
  // when the run asks for it.
  auto journal = [&](const char* key, int rows, int bigCardRows) {
    Filler f(raw, def(key), table(key));
    int dat = f.slot("DEN_DAT"), dok = f.slot("DEN_DOK"), kav = f.slot("DEN_KAV"),
        ind = f.slot("DEN_IND"), ope = f.slot("DEN_OPE"), kus = f.slot("DEN_KUS"),
        hpc = f.slot("DEN_HPC"), hnc = f.slot("DEN_HNC"), dan = f.slot("DEN_DAN"),
        zas = f.slot("DEN_ZAS"), ref = f.slot("DEN_REF"), poz = f.slot("DEN_POZ"),
        kdy = f.slot("DEN_KDY");
    // Two running balances per card, at ci * 2 + v: card index 3 with variant 1 uses element 7.
    // They start at zero and, unlike the loans, may go negative.
    std::vector<double> stock(cards.size() * 2, 0.0);
    // Every step-th row is card 1's, so that its rows span the five years.
    const int step = bigCardRows > 0 ? std::max(1, rows / bigCardRows) : 0;
    for (int r = 0; r < rows; ++r) {
      // The last condition caps the count when the division leaves a remainder: with 1050 rows and
      // step 10, row 1000 would be the 101st and goes to another card.
      const bool big = step && r % step == 0 && r / step < bigCardRows;
      // Other rows draw from index 1 up, so card 1 gets no rows beyond its quota, and none at all
      // when bigCardRows is 0. This needs at least two cards.
      size_t ci = big ? 0 : 1 + rnd() % (cards.size() - 1);
      const Card& c = cards[ci];
      int v = big || !c.twoVariants ? 0 : int(rnd() % 2);
      bool in = (r / 10) % 2 == 0;  // ten lines per document, receipts and issues
      double q = std::round(uni(1, 40));
      double& s = stock[ci * 2 + size_t(v)];
      s += in ? q : -q;
      f.date(dat, start.addDays(qint64(r) * days / std::max(1, rows)));
      // Receipts and issues share one number series: rows 0 to 9 are P000000000, rows 10 to 19
      // V000000001.
      f.text(dok, fmt(in ? "P%09lld" : "V%09lld", r / 10));
      f.text(kav, c.kav);
      f.text(ind, std::to_string(v));
      f.text(ope, in ? "PRI" : "VYD");
      f.real(kus, in ? q : -q);
      // The amounts use the unsigned quantity; only DEN_KUS carries the direction.
      f.real(hpc, std::round(q * c.price * 100) / 100);
      // Multiplying by 70 and dividing by 100 after rounding gives 70 % to two decimals: 3 pieces
      // at 10 make 21.00, against 30.00 in DEN_HPC.
      f.real(hnc, std::round(q * c.price * 70) / 100);
      f.real(dan, 21);
      f.real(zas, s);
      f.text(ref, "01");
      f.real(poz, 0);
      f.integer(kdy, qint64(rnd() % 86400000));
      f.write();
      if (r > 0 && r % 1000000 == 0) log(QStringLiteral("  %1 rows of %2").arg(r).arg(QLatin1String(key)));
    }
    log(QStringLiteral("  %1 journal rows (%2)").arg(rows).arg(QLatin1String(key)));
  };
  journal("DEN", z.denRows, z.bigCardRows);
  // Runs last, so that asking for DEP doesn't shift the random numbers behind the other tables.
  if (z.depRows > 0) journal("DEP", z.depRows, 0);

  log(QStringLiteral("  indexes"));
  // Each index is built once over the full table, which is cheaper than updating it for every
  // insert, and within the same transaction as the rows.
  for (const auto& s : indexSql) raw.exec(s);
  raw.exec("COMMIT");
  // Has to follow the COMMIT, since a checkpoint can't run inside a write transaction. In WAL mode
  // it moves the pages into the database file and empties the log.
  raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  raw.close();
}

}  // namespace

// Returns the folder of a finished store, generating it if needed; failures are thrown. generated
// may be null and is set to true only after a full build. log must hold a callable whenever a
// store has to be built.
QString prepareStore(const QString& root, const StoreSizes& sizes,
                     const std::function<void(const QString&)>& log, bool* generated) {
  if (generated) *generated = false;
  const QString key = storeKey(sizes);
  const QString folder = QDir(root).filePath(key);
  const QString marker = QDir(folder).filePath(QStringLiteral("complete"));
  // Only the marker's existence counts; its contents are not read here.
  if (QFile::exists(marker)) return folder;

  // Stale versions and a half-made store go.
  QDir r(root);
  for (const auto& e : r.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (e.startsWith(QLatin1Char('v'))) QDir(r.filePath(e)).removeRecursively();
  QDir().mkpath(folder);

  log(QStringLiteral("Generating the store in %1 ...").arg(folder));
  QElapsedTimer t;
  t.start();
  generate(folder, sizes, log);
  // Created only after generate has returned. If that throws or the run is interrupted, there is
  // no marker and the next call starts over.
  QFile m(marker);
  if (!m.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + marker.toStdString());
  m.write(QStringLiteral("cards %1\nsites %2\naccounts %3\nden %4\nzap %5\n")
              .arg(sizes.cards)
              .arg(sizes.sites())
              .arg(sizes.accounts)
              .arg(sizes.denRows)
              .arg(sizes.zapRows)
              .toUtf8());
  if (generated) *generated = true;
  log(QStringLiteral("Store ready in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
  return folder;
}

}  // namespace bench
