// dravix-bench-prenos: the transfer files at the size of a branch's year
// (20,000 item cards with 24,000 variants, 2,000 customer sites with ten
// cards on loan each), each beside the same work done with raw SQLite
// statements in the same run (read and format, or parse and store with the
// same commits), which is the target's baseline. Beside it, a raw pass of
// the file alone: exports beside writing the same bytes with QFile,
// imports beside reading the same file with QXmlStreamReader alone (every
// token and attribute). Prints one line per case with the figures, the
// ratio and the target.
//
//   build/bench/dravix-bench-prenos                 the whole run (about a minute)
//   build/bench/dravix-bench-prenos --quick         one repetition per case
//   build/bench/dravix-bench-prenos --benchmark_filter=Sor

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "core/dlouhe_kroky.h"
#include "core/tables.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/text/cp1250.h"
#include "platform/xml/xmlstreamwriter.h"
#include "rental/tdatapujc.h"
#include "transfer/tdataimport.h"

namespace {

// The runs have no windows: what a transfer tells is kept here.
SberZprav& bezOken() {
  // Made on the first call and shared by the cases from then on. importZap compares the number of
  // messages held here with kSites, so whatever an earlier import leaves behind would be counted
  // too; the loan imports clear it after themselves.
  static SberZprav sber;
  return sber;
}

// The labels printed at the end of main spell these sizes out as text (20,000 cards, 24,000
// variants, 2,000 sites), so a change here needs a change there.
constexpr int kCards = 20000;
constexpr int kSites = 2000;
constexpr int kLoansPerSite = 10;

// Zero-padded to a fixed width, so that text order equals number order: card(42) is "000042".
// rawExportSor relies on this when it compares keys as bytes.
QString card(int i) { return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')); }
QString customer(int i) { return QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')); }

// fill picks a name by a number modulo 6, so the list must keep at least six entries. The accented
// letters make the names pass through the escaping of the transfer files.
const char* const kNames[] = {"Panel rámový", "Stojka Č. 2,5 m", "Nosník H20 Řada", "Spona Šroub",
                              "Žebřík hliníkový", "Deska překližka 21 mm"};

// One store of the run with its modules.
struct Store {
  // Declared first and so destroyed last: the folder goes only after the modules and the database
  // that used it.
  QTemporaryDir dir;
  TData data;
  std::unique_ptr<TDataPujc> pujc;
  std::unique_ptr<TDataImport> import;
  // Opens a store in the given folder, or in its own temporary one, and points the globals Data,
  // DataPujc and DataImport at its modules. The Store made last therefore owns the globals, and
  // code that makes a passing Store has to put the former pointers back.
  explicit Store(const QString& folder = {}) {
    db::ConnectionSpec spec;
    spec.kind = db::ConnectionSpec::Kind::Embedded;
    spec.folder = folder.isEmpty() ? dir.path() : folder;
    // The same setting serves a fresh folder and one that already holds a copied dravix.db, as the
    // loan imports pass it.
    spec.schema = db::ConnectionSpec::Schema::Create;
    // A failed open throws before the globals are touched, so they still point at the former
    // store.
    if (!data.database().open(spec))
      throw std::runtime_error(data.database().lastError().toStdString());
    data.UzivatelInicialy = QStringLiteral("BE");
    // The import module takes a reference to this one, so it is made second and released first.
    pujc = std::make_unique<TDataPujc>(data);
    import = std::make_unique<TDataImport>(data, *pujc);
    Data = &data;
    DataPujc = pujc.get();
    DataImport = import.get();
  }
  // Clears a global only while it still points at this store, since a Store made later may have
  // taken it over. The comparisons come before the resets, because afterwards the own pointers are
  // null. The former store's pointers are not brought back here.
  ~Store() {
    if (DataImport == import.get()) DataImport = nullptr;
    if (DataPujc == pujc.get()) DataPujc = nullptr;
    if (Data == &data) Data = nullptr;
    import.reset();
    pujc.reset();
    // importSorSql and stejnyKatalog have closed the database by this point, so for them this is a
    // second close.
    data.database().close();
  }
  // The SQLite file, for the raw passes to open on their own connection. The folder is read from
  // the database's spec, and main asks for it after the close, so it relies on the spec outliving
  // the connection.
  QString file() { return QDir(data.database().spec().folder).filePath(QStringLiteral("dravix.db")); }
};

// Turns a refused row into an exception, so fill stops before its commit instead of measuring a
// store with rows missing.
void post(db::Table& t) {
  if (!t.post()) throw std::runtime_error(t.lastError().toStdString());
}

// The catalog (cards, variants, stock), price list "A" and the branch;
// with customers, also the customers with one site each.
void fill(Store& s, bool customers, bool loans) {
  // Everything below goes through one transaction, committed in the last line; an exception from
  // post leaves before that commit.
  db::Database& d = s.data.database();
  db::Transaction tx(d);
  db::Table cen(d, QStringLiteral("CEN")), org(d, QStringLiteral("ORG"));
  cen.open();
  cen.append();
  // The customers below get this price list, and rawImportZap writes the same "A" into its loan
  // headers.
  cen["CEN_KOD"] = QStringLiteral("A");
  post(cen);
  db::Table cis(d, QStringLiteral("CIS"));
  cis.open();
  cis.append();
  // The loan counter. An import takes the value plus one, so the first loan posted to a fresh
  // store gets the number 0000000001.
  cis["CIS_PUJ"] = QStringLiteral("0");
  post(cis);
  org.open();
  org.append();
  org["ORG_KOD"] = QStringLiteral("0001");
  org["ORG_NAC"] = QStringLiteral("Centrála");
  post(org);
  db::Table sor(d, QStringLiteral("SOR")), skl(d, QStringLiteral("SKL"));
  sor.open();
  skl.open();
  for (int i = 1; i <= kCards; ++i) {
    sor.append();
    sor["SOR_KAV"] = card(i);
    sor["SOR_NAC"] = QString::fromUtf8(kNames[i % 6]) + QStringLiteral(" %1").arg(i);
    // Prices run from 10 to 109: card 250 gets 10 + 50 = 60.
    sor["SOR_PC1"] = 10.0 + i % 100;
    sor["SOR_PC2"] = 9.5;
    sor["SOR_DAN"] = 21.0;
    sor["SOR_SKL"] = true;
    sor["SOR_OLD"] = false;
    sor["SOR_MJE"] = QStringLiteral("ks");
    sor["SOR_SKU"] = QStringLiteral("010");
    sor["SOR_HMO"] = 12.5;
    // The day stays within 1 to 28: card 27 gets 28 March and card 28 gets 1 March.
    sor["SOR_PPO"] = QDate(2026, 3, 1 + i % 28);
    post(sor);
    // Every fifth card has a second variant, which gives 20,000 + 4,000 = 24,000 rows.
    for (int v = 1; v <= (i % 5 == 0 ? 2 : 1); ++v) {
      skl.append();
      skl["SKL_KAV"] = card(i);
      skl["SKL_IND"] = QStringLiteral("0%1").arg(v);
      skl["SKL_SNC"] = 7.25;
      skl["SKL_MEN"] = QStringLiteral("CZK");
      skl["SKL_KUR"] = 1.0;
      // Enough stock for the loans to be accepted: a line of the loan file asks for 10 pieces at
      // most, and rawImportZap compares it with this figure summed over the card's variants.
      skl["SKL_STP"] = 50.0;
      skl["SKL_POP"] = 50.0;
      post(skl);
    }
  }
  if (customers) {
    db::Table ext(d, QStringLiteral("EXT")), exp(d, QStringLiteral("EXP"));
    ext.open();
    exp.open();
    for (int c = 1; c <= kSites; ++c) {
      ext.append();
      ext["EXT_KOD"] = customer(c);
      ext["EXT_NAC"] = QString::fromUtf8("Stavby Říha %1").arg(c);
      ext["EXT_OLD"] = QStringLiteral("N");
      ext["EXT_CEP"] = QStringLiteral("A");
      post(ext);
      exp.append();
      exp["POS_HLA"] = customer(c);
      exp["POS_KOD"] = QStringLiteral("001");
      exp["POS_FIR"] = QString::fromUtf8("Most přes řeku %1").arg(c);
      exp["POS_OLD"] = QStringLiteral("N");
      post(exp);
    }
  }
  // Accounts are written only for the store that is exported. The template is filled without them,
  // so importing the loans there opens each account anew.
  if (loans) {
    db::Table skp(d, QStringLiteral("SKP"));
    skp.open();
    for (int c = 1; c <= kSites; ++c)
      for (int k = 0; k < kLoansPerSite; ++k) {
        skp.append();
        skp["SKL_EXT"] = customer(c);
        skp["SKL_POS"] = QStringLiteral("001");
        // The ten cards of a site are all different, as the steps of 991 reach 8,919 at most and
        // cannot wrap round 20,000 onto each other. Site 1 gets cards 8, 999, 1990 and so on. A
        // repeated card would put two rows on one account.
        skp["SKL_KAV"] = card(1 + (c * 7 + k * 991) % kCards);
        skp["SKL_NAC"] = QString::fromUtf8(kNames[k % 6]);
        // One to ten pieces, so 55 on loan at each site.
        skp["SKL_STA"] = 1.0 + k;
        post(skp);
      }
  }
  if (!tx.commit()) throw std::runtime_error("commit");
}

// main reads both transfer files once through this; the raw passes then write, parse or import
// these bytes from memory.
QByteArray readFile(const QString& f) {
  QFile x(f);
  x.open(QIODevice::ReadOnly);
  return x.readAll();
}

// The raw read: every token, every attribute of the file.
double rawRead(const QByteArray& bytes) {
  // The lengths of the attribute values are added up so that the values are really fetched and the
  // caller has a result to keep.
  QXmlStreamReader r(bytes);
  double sum = 0;
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement)
      for (const QXmlStreamAttribute& a : r.attributes()) sum += a.value().size();
  // A malformed document also ends the loop, so the error can only be told from a proper end here.
  if (r.hasError()) throw std::runtime_error(r.errorString().toStdString());
  return sum;
}

// An existing file is overwritten from its start. The file is closed on return, so the flush
// counts in the caller's time.
void rawWrite(const QString& f, const QByteArray& bytes) {
  QFile x(f);
  if (!x.open(QIODevice::WriteOnly) || x.write(bytes) != bytes.size())
    throw std::runtime_error("write");
}

// ---- raw SQLite passes of the same work

int czCollate(void*, int alen, const void* a, int blen, const void* b) {
  // SQLite hands over lengths in bytes and texts that need not end in a zero, so the lengths have
  // to be passed on.
  return db::czechCompareUtf8(static_cast<const char*>(a), alen, static_cast<const char*>(b), blen);
}

// A plain SQLite connection to a store's file, for the raw passes and for obsah. SQLite keeps
// collations per connection and not in the file, so CZ has to be registered on each one before a
// statement that needs it. Statements made by prepare belong to the caller.
struct Sql {
  sqlite3* db = nullptr;
  explicit Sql(const QString& file) {
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) throw std::runtime_error("open");
    sqlite3_create_collation_v2(db, "CZ", SQLITE_UTF8, nullptr, czCollate, nullptr);
    exec("PRAGMA journal_mode=WAL");
    // With the write-ahead log, FULL syncs the log at each commit, so a pass that commits once per
    // site pays for 2,000 syncs and one that commits once pays for a single one.
    exec("PRAGMA synchronous=FULL");
  }
  // SQLite refuses to close while a statement is still open, so the passes finalize theirs before
  // the Sql object goes out of scope.
  ~Sql() { sqlite3_close(db); }
  void exec(const char* s) {
    char* e = nullptr;
    if (sqlite3_exec(db, s, nullptr, nullptr, &e) != SQLITE_OK) {
      // The message is copied before SQLite's buffer is freed, as the exception outlives it.
      std::string m = e ? e : "?";
      sqlite3_free(e);
      throw std::runtime_error(m);
    }
  }
  sqlite3_stmt* prepare(const char* s) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, s, -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    return st;
  }
};

// Copies the value, because SQLite's pointer holds only until the next step or reset. A null
// column gives an empty array, and a number comes back as its text.
QByteArray text(sqlite3_stmt* st, int i) {
  return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                    sqlite3_column_bytes(st, i));
}

// Cards and variants read in key order and formatted as the export does.
void rawExportSor(const QString& store, const QString& out) {
  // Walks cards and variants side by side, both in card order, so the variants are read in one
  // pass instead of one query per card. The text is built whole in memory and written at the end.
  Sql s(store);
  // The order of the columns must match jmena in the loop below, which names the attributes by
  // position.
  sqlite3_stmt* c = s.prepare(
      "SELECT SOR_KAV, SOR_NAC, SOR_PC1, SOR_PC2, SOR_PC3, SOR_PC4, SOR_PC5, SOR_DAN, SOR_SKL, "
      "SOR_OLD, SOR_SKU, SOR_VYR, SOR_MJE, SOR_HMO, SOR_BAL, SOR_DRU, SOR_PSK, SOR_EAN, SOR_POZ, "
      "SOR_KOM, SOR_PLO, SOR_PPO, SOR_MIN, SOR_SLE, SOR_KDO, SOR_OTV FROM Sor0001 ORDER BY SOR_KAV");
  sqlite3_stmt* v = s.prepare(
      "SELECT SKL_KAV, SKL_IND, SKL_MEN, SKL_KUR, SKL_POZ, SKL_SNC FROM Skl0001 ORDER BY SKL_KAV, "
      "SKL_IND");
  QByteArray b;
  // Room for 16 MB up front, so that appending does not keep moving the text.
  b.reserve(16 << 20);
  b += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<DOKLAD TYP=\"Sor\"  VERZE=\"1.00\" >";
  char num[64];
  // haveV tells that v stands on a variant not yet written; once it is false, the variant's
  // columns are no longer read.
  bool haveV = sqlite3_step(v) == SQLITE_ROW;
  while (sqlite3_step(c) == SQLITE_ROW) {
    static const char* const jmena[26] = {"KAV", "NAC", "PC1", "PC2", "PC3", "PC4", "PC5",
                                          "DAN", "SKL", "OLD", "SKU", "VYR", "MJE", "HMO",
                                          "BAL", "DRU", "PSK", "EAN", "POZ", "KOM", "PLO",
                                          "PPO", "MIN", "SLE", "KDO", "OTV"};
    const QByteArray kav = text(c, 0);
    b += "\r\n    <POLOZKA>\r\n      <KARTA";
    for (int i = 0; i < 26; ++i) {
      b += ' ';
      b += jmena[i];
      b += "=\"";
      // Real numbers are printed with up to 15 digits and no trailing zeros: 10.0 becomes "10" and
      // 12.5 stays "12.5". Other values are taken as text.
      if (sqlite3_column_type(c, i) == SQLITE_FLOAT) {
        std::snprintf(num, sizeof num, "%.15g", sqlite3_column_double(c, i));
        b += num;
      } else {
        b += XmlHexEscape(text(c, i), true);
      }
      b += '"';
    }
    b += ">\r\n      </KARTA>\r\n      <VARIANTY>";
    while (haveV && text(v, 0) < kav) haveV = sqlite3_step(v) == SQLITE_ROW;
    // Writes the variants of this card and stops on the first of a later one: card 000005 has 01
    // and 02, then the cursor rests on 000006. The line before skips variants whose key sorts
    // below the card's, which would otherwise block the walk.
    while (haveV && text(v, 0) == kav) {
      b += "\r\n        <VARIANTA";
      static const char* const jmena[6] = {"KAV", "IND", "MEN", "KUR", "POZ", "SNC"};
      for (int i = 0; i < 6; ++i) {
        b += ' ';
        b += jmena[i];
        b += "=\"";
        if (sqlite3_column_type(v, i) == SQLITE_FLOAT) {
          std::snprintf(num, sizeof num, "%.15g", sqlite3_column_double(v, i));
          b += num;
        } else {
          b += text(v, i);
        }
        b += '"';
      }
      b += ">\r\n        </VARIANTA>";
      haveV = sqlite3_step(v) == SQLITE_ROW;
    }
    b += "\r\n      </VARIANTY>\r\n    </POLOZKA>";
  }
  b += "\r\n</DOKLAD>";
  sqlite3_finalize(c);
  sqlite3_finalize(v);
  rawWrite(out, b);
}

// How a column's value is read from its attribute, as the import reads it.
enum class Forma { Zadna, Text, Dekod, Cislo, Cele, Datum, Ano, True };

// A stored column of a table and the attribute (its name without the
// table's prefix) that fills it.
struct Sloupec {
  // The column's name without its first four characters: SOR_KAV is filled from KAV.
  QString atribut;
  // Zadna means that the file has no attribute for the column.
  Forma forma = Forma::Zadna;
  bool text = false;  // a text column: empty, never null, without a value
};

// Every stored column of the table in the order of the store (what the table
// layer's insert writes), each with the form of its attribute in the file;
// a column the file does not carry is written empty as the layer writes it.
std::vector<Sloupec> sloupce(sqlite3* db, const char* tabulka,
                             const std::map<QString, Forma>& formy, QByteArray* insert) {
  // Builds the column list and the matching INSERT together from the table's own definition. The
  // place in the vector is the parameter number less one, and rawImportSor binds by that rule.
  std::vector<Sloupec> r;
  sqlite3_stmt* st = nullptr;
  // A table name cannot be a bound parameter, so it is joined into the statement's text.
  sqlite3_prepare_v2(db, (QByteArray("PRAGMA table_info(") + tabulka + ")").constData(), -1, &st,
                     nullptr);
  QByteArray jmena, znacky;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString jmeno = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    if (jmeno.startsWith(QLatin1Char('_'))) continue;  // the row identity
    Sloupec c;
    c.atribut = jmeno.mid(4);
    const auto f = formy.find(c.atribut);
    if (f != formy.end()) c.forma = f->second;
    c.text = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) == "TEXT";
    r.push_back(c);
    if (!jmena.isEmpty()) {
      jmena += ", ";
      znacky += ", ";
    }
    jmena += jmeno.toUtf8();
    // The size is taken after the push, so numbering starts at 1: two columns A and B give "(A, B)
    // VALUES (?1, ?2)".
    znacky += '?' + QByteArray::number(qsizetype(r.size()));
  }
  sqlite3_finalize(st);
  *insert = QByteArray("INSERT INTO ") + tabulka + " (" + jmena + ") VALUES (" + znacky + ")";
  return r;
}

// Binds one column from the element's attributes. An attribute that is missing reads as an empty
// view, which gives an empty text, the number 0, a null date or a false flag according to the
// form. Each form binds something, so no value of the previous row is left in the statement.
void vaz(sqlite3_stmt* st, int i, const Sloupec& c, const QXmlStreamAttributes& a) {
  const QStringView v = c.forma == Forma::Zadna ? QStringView() : a.value(c.atribut);
  auto text = [&](const QString& t) {
    const QByteArray b = t.toUtf8();
    // The bytes are local to this lambda, so SQLite is told to copy them.
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  };
  switch (c.forma) {
    case Forma::Zadna:
      if (c.text) sqlite3_bind_text(st, i, "", 0, SQLITE_STATIC);
      else sqlite3_bind_null(st, i);
      break;
    case Forma::Text: text(v.toString()); break;
    case Forma::Dekod: text(XmlHexUnescape(v.toString())); break;
    // A decimal comma is accepted as well as a point: "12,5" is stored as 12.5.
    case Forma::Cislo: sqlite3_bind_double(st, i, v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble()); break;
    case Forma::Cele: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    // "5.3.2026" is stored as its Julian day, 2461105. An unreadable date and 30 December 1899 are
    // both stored as null.
    case Forma::Datum: {
      const QDate d = QDate::fromString(v.toString(), QStringLiteral("d.M.yyyy"));
      if (!d.isValid() || d == QDate(1899, 12, 30)) sqlite3_bind_null(st, i);
      else sqlite3_bind_int64(st, i, d.toJulianDay());
      break;
    }
    // The two kinds of flag differ only in the word that counts as true; the comparison is exact,
    // and anything else is stored as 0.
    case Forma::Ano: sqlite3_bind_int(st, i, v == QLatin1String("Ano") ? 1 : 0); break;
    case Forma::True: sqlite3_bind_int(st, i, v == QLatin1String("True") ? 1 : 0); break;
  }
}

// The file parsed and every card and variant inserted in one transaction,
// every column the import writes (a variant's opening and current stock 0),
// a variant only under a card of the file.
void rawImportSor(const QString& store, const QByteArray& bytes) {
  Sql s(store);
  // Takes the write lock at once rather than at the first insert. The single COMMIT at the end
  // means one sync for the whole catalog.
  s.exec("BEGIN IMMEDIATE");
  using F = Forma;
  // OBJ is not among the attributes rawExportSor writes. Listing it as a number makes a missing
  // value go in as 0, where a column left out of the map would get null.
  static const std::map<QString, Forma> karta = {
      {"KAV", F::Text},  {"NAC", F::Dekod}, {"PC1", F::Cislo}, {"PC2", F::Cislo}, {"PC3", F::Cislo},
      {"PC4", F::Cislo}, {"PC5", F::Cislo}, {"DAN", F::Cislo}, {"SKL", F::Ano},   {"OLD", F::Ano},
      {"SKU", F::Text},  {"VYR", F::Text},  {"MJE", F::Text},  {"HMO", F::Cislo}, {"BAL", F::Cele},
      {"DRU", F::Text},  {"PSK", F::Text},  {"EAN", F::Text},  {"POZ", F::Dekod}, {"KOM", F::True},
      {"PLO", F::Cislo}, {"PPO", F::Datum}, {"MIN", F::Cislo}, {"SLE", F::Cislo}, {"KDO", F::Text},
      {"OTV", F::Cislo}, {"OBJ", F::Cislo}};
  static const std::map<QString, Forma> varianta = {
      {"KAV", F::Text},  {"IND", F::Text},  {"MEN", F::Text},
      {"KUR", F::Cislo}, {"POZ", F::Dekod}, {"SNC", F::Cislo},
      {"POC", F::Cislo}, {"STA", F::Cislo}};  // not in the file: 0
  QByteArray sqlKarty, sqlVarianty;
  // sloupce also writes the INSERT text, so it has to run before the statements are prepared.
  const std::vector<Sloupec> sk = sloupce(s.db, "Sor0001", karta, &sqlKarty);
  const std::vector<Sloupec> sv = sloupce(s.db, "Skl0001", varianta, &sqlVarianty);
  sqlite3_stmt* c = s.prepare(sqlKarty.constData());
  sqlite3_stmt* v = s.prepare(sqlVarianty.constData());
  // The cards met so far. A variant is accepted only if its card came earlier in the file.
  QSet<QString> karty;
  // The bytes are decoded here, so the reader gets ready text and does not apply the encoding
  // named in the XML declaration.
  QXmlStreamReader r(text::fromCp1250(bytes));
  while (!r.atEnd()) {
    if (r.readNext() != QXmlStreamReader::StartElement) continue;
    const bool k = r.name() == QLatin1String("KARTA");
    if (!k && r.name() != QLatin1String("VARIANTA")) continue;
    const QXmlStreamAttributes a = r.attributes();
    const QString kav = a.value(QLatin1String("KAV")).toString();
    if (k) karty.insert(kav);
    else if (!karty.contains(kav)) continue;
    // The statement and the column list must be chosen by the same flag, as the parameter numbers
    // come from the list.
    sqlite3_stmt* st = k ? c : v;
    const std::vector<Sloupec>& sl = k ? sk : sv;
    for (size_t i = 0; i < sl.size(); ++i) vaz(st, int(i) + 1, sl[i], a);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(s.db));
    // A statement has to be reset before it can be bound again for the next row.
    sqlite3_reset(st);
  }
  sqlite3_finalize(c);
  sqlite3_finalize(v);
  s.exec("COMMIT");
}

// Sites and their accounts read in key order and formatted as the export does.
void rawExportZap(const QString& store, const QString& out) {
  // One pass over the sites and, for each, one run of the prepared account query. The inner join
  // leaves out a customer without a site.
  Sql s(store);
  sqlite3_stmt* p = s.prepare(
      "SELECT e.EXT_KOD, e.EXT_CEP, p.POS_KOD FROM Ext0001 e JOIN Exp0001 p ON p.POS_HLA = e.EXT_KOD "
      "ORDER BY e.EXT_KOD, p.POS_KOD");
  sqlite3_stmt* a = s.prepare(
      "SELECT SKL_KAV, SKL_NAC, SKL_STA FROM Skp0001 WHERE SKL_EXT = ?1 AND SKL_POS = ?2 ORDER BY "
      "SKL_KAV");
  QByteArray b = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<ZAPUJCKY>";
  char num[64];
  while (sqlite3_step(p) == SQLITE_ROW) {
    // The copy frees the binding from the site row's buffer, whose pointers do not last beyond
    // that row.
    sqlite3_bind_text(a, 1, reinterpret_cast<const char*>(sqlite3_column_text(p, 0)), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(a, 2, reinterpret_cast<const char*>(sqlite3_column_text(p, 2)), -1, SQLITE_TRANSIENT);
    // The lines are gathered apart because the header, which stands before them, carries their
    // count. A site without accounts still gets a document, with the count 0.
    QByteArray polozky;
    int n = 0;
    while (sqlite3_step(a) == SQLITE_ROW) {
      ++n;
      std::snprintf(num, sizeof num, "%.15g", sqlite3_column_double(a, 2));
      polozky += "\r\n      <POLOZKA KARTA=\"" + text(a, 0) + "\" NAZEV=\"" +
                 XmlHexEscape(text(a, 1), true) + "\" KUSY=\"" + num + "\">\r\n      </POLOZKA>";
    }
    // The query must be reset before the next site's codes can be bound to it.
    sqlite3_reset(a);
    b += "\r\n  <DOKLAD TYP=\"Zap\"  VERZE=\"1.00\" >\r\n    <HLAVICKA DOKLAD=\"0000000000\" ODBERATEL=\"" +
         text(p, 0) + "\" PROVOZOVNA=\"" + text(p, 2) + "\" CENIK=\"" + text(p, 1) +
         "\" POCET_POLOZEK=\"" + QByteArray::number(n) + "\">\r\n    </HLAVICKA>\r\n    <POLOZKY>" +
         polozky + "\r\n    </POLOZKY>\r\n  </DOKLAD>";
  }
  b += "\r\n</ZAPUJCKY>";
  sqlite3_finalize(p);
  sqlite3_finalize(a);
  rawWrite(out, b);
}

// Each site's document parsed and stored as the import stores it, one
// transaction per site: the counter, the loan header, and per card the
// card read, the check of its free rental pieces (the property stock of its
// variants summed, less its reserved pieces; a line over them, or of a card
// without variants, is left out), the account read, the journal row, the
// account and the card. jednou: the whole file in one transaction instead.
void rawImportZap(const QString& store, const QByteArray& bytes, bool jednou = false) {
  // Reads the file as a stream. A HLAVICKA element starts a loan and sets the customer, site,
  // number and firm name that the POLOZKA elements after it use; the end of DOKLAD commits it.
  // With jednou these commits are skipped and one transaction spans the loop.
  Sql s(store);
  sqlite3_stmt* cis = s.prepare("SELECT CIS_PUJ FROM Cis0001 LIMIT 1");
  sqlite3_stmt* updCis = s.prepare("UPDATE Cis0001 SET CIS_PUJ = ?1");
  // Texts never null, the site's firm name in the header and the account,
  // the card's name in the account: the columns the import writes.
  sqlite3_stmt* site = s.prepare("SELECT POS_FIR FROM Exp0001 WHERE POS_HLA = ?1 AND POS_KOD = ?2");
  // The fixed date is the Julian day of 15 December 2026, the day main sets the clock to. The two
  // have to move together, or stejneZapujcky will find a difference.
  sqlite3_stmt* hla = s.prepare(
      "INSERT INTO PUJ0001 (HLA_DO1, HLA_DAT, HLA_DVS, HLA_ODB, HLA_ODP, HLA_NAC, HLA_CEN, HLA_DO2, "
      "HLA_SPZ, HLA_DRV, HLA_REF, HLA_DO3) VALUES (?1, 2461390, 2461390, ?2, ?3, ?4, 'A', '', '', '', "
      "'', '')");
  sqlite3_stmt* sor = s.prepare("SELECT SOR_NAC, SOR_PBL FROM Sor0001 WHERE SOR_KAV = ?1");
  // The query returns a row even for a card without variants, with a null sum that reads as 0; the
  // count is what tells such a card from one whose stock is 0.
  sqlite3_stmt* stp =
      s.prepare("SELECT COUNT(*), SUM(IFNULL(SKL_STP, 0)) FROM Skl0001 WHERE SKL_KAV = ?1");
  sqlite3_stmt* acc = s.prepare(
      "SELECT SKL_STA FROM Skp0001 WHERE SKL_EXT = ?1 AND SKL_POS = ?2 AND SKL_KAV = ?3");
  // open and upd number the customer, site, card and state alike as ?1 to ?4, so the code below
  // can bind those without knowing which of them will run.
  sqlite3_stmt* open = s.prepare(
      "INSERT INTO Skp0001 (SKL_EXT, SKL_POS, SKL_KAV, SKL_STA, SKL_NAC, SKL_POC, SKL_FIR, SKL_IND) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 0.0, ?6, '')");
  sqlite3_stmt* upd = s.prepare(
      "UPDATE Skp0001 SET SKL_STA = ?4 WHERE SKL_EXT = ?1 AND SKL_POS = ?2 AND SKL_KAV = ?3");
  sqlite3_stmt* zap = s.prepare(
      "INSERT INTO ZAP0001 (ZAP_DAT, ZAP_SKU, ZAP_EXT, ZAP_POS, ZAP_KAV, ZAP_OPE, ZAP_KUS, "
      "ZAP_DOK, ZAP_STA, ZAP_IND) VALUES (2461390, 2461390, ?1, ?2, ?3, '001', ?4, ?5, ?6, '')");
  // An empty figure counts as 0, as the posting reads it: the card is written.
  sqlite3_stmt* card =
      s.prepare("UPDATE Sor0001 SET SOR_PUJ = IFNULL(SOR_PUJ, 0) + ?2 WHERE SOR_KAV = ?1");
  // Tells whether a row is waiting. The statement is not reset here, because the caller still has
  // to read its columns; each caller resets it afterwards.
  auto run = [&](sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(s.db));
    return rc == SQLITE_ROW;
  };
  // An empty or null array is bound as an empty text, not as null, so an unknown site's firm name
  // is stored as "".
  auto bind = [](sqlite3_stmt* st, int i, const QByteArray& v) {
    sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
  };
  QXmlStreamReader r(text::fromCp1250(bytes));
  QByteArray ext, pos, dok, firma;
  if (jednou) s.exec("BEGIN IMMEDIATE");
  while (!r.atEnd()) {
    const auto t = r.readNext();
    if (t == QXmlStreamReader::EndElement && r.name() == QLatin1String("DOKLAD")) {
      if (!jednou) s.exec("COMMIT");
      continue;
    }
    if (t != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = r.attributes();
    if (r.name() == QLatin1String("HLAVICKA")) {
      ext = a.value(QLatin1String("ODBERATEL")).toUtf8();
      pos = a.value(QLatin1String("PROVOZOVNA")).toUtf8();
      bind(site, 1, ext);
      bind(site, 2, pos);
      firma = run(site) ? QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(site, 0))) : QByteArray();
      sqlite3_reset(site);
      if (!jednou) s.exec("BEGIN IMMEDIATE");
      run(cis);
      // Read inside the transaction, so no other writer can take the same number in between. A
      // counter of 41 gives n = 42 and the document 0000000042.
      const long long n = sqlite3_column_int64(cis, 0) + 1;
      sqlite3_reset(cis);
      sqlite3_bind_int64(updCis, 1, n);
      run(updCis);
      sqlite3_reset(updCis);
      dok = QByteArray::number(n).rightJustified(10, '0');
      bind(hla, 1, dok);
      bind(hla, 2, ext);
      bind(hla, 3, pos);
      bind(hla, 4, firma);
      run(hla);
      sqlite3_reset(hla);
    } else if (r.name() == QLatin1String("POLOZKA")) {
      const QByteArray kav = a.value(QLatin1String("KARTA")).toUtf8();
      const double kusy = a.value(QLatin1String("KUSY")).toString().replace(',', '.').toDouble();
      bind(sor, 1, kav);
      // A line for a card the store does not know is left out, and the loan goes on with the next
      // one.
      if (!run(sor)) {
        sqlite3_reset(sor);
        continue;
      }
      // Name and reserved pieces are taken before the reset, which ends the life of the row's
      // values.
      const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(sor, 0)));
      const double pbl = sqlite3_column_double(sor, 1);
      sqlite3_reset(sor);
      // Only lines that lend pieces are checked; a zero or negative count goes straight to the
      // posting. With 50 in stock and none reserved, 10 pieces pass and 51 are left out.
      if (kusy > 0) {
        bind(stp, 1, kav);
        run(stp);
        const bool volno = sqlite3_column_int64(stp, 0) > 0 && kusy <= sqlite3_column_double(stp, 1) - pbl;
        // Reset before the early continue, so the statement is ready for the next line either way.
        sqlite3_reset(stp);
        if (!volno) continue;
      }
      for (sqlite3_stmt* st : {acc, open, upd}) {
        bind(st, 1, ext);
        bind(st, 2, pos);
        bind(st, 3, kav);
      }
      const bool je = run(acc);
      // The new state of the account: 3 pieces on it and a line of 2 give 5 by update, while
      // without an account the line opens one with 2.
      const double sta = (je ? sqlite3_column_double(acc, 0) : 0) + kusy;
      sqlite3_reset(acc);
      sqlite3_stmt* w = je ? upd : open;
      sqlite3_bind_double(w, 4, sta);
      // Only the insert has parameters 5 and 6; an existing account keeps its name and firm.
      if (!je) {
        bind(open, 5, name);
        bind(open, 6, firma);
      }
      run(w);
      sqlite3_reset(w);
      bind(zap, 1, ext);
      bind(zap, 2, pos);
      bind(zap, 3, kav);
      sqlite3_bind_double(zap, 4, kusy);
      bind(zap, 5, dok);
      // The journal row carries the account's state after this line, so it must be computed before
      // the row is written.
      sqlite3_bind_double(zap, 6, sta);
      run(zap);
      sqlite3_reset(zap);
      bind(card, 1, kav);
      sqlite3_bind_double(card, 2, kusy);
      run(card);
      sqlite3_reset(card);
    }
  }
  if (jednou) s.exec("COMMIT");
  for (sqlite3_stmt* st : {site, cis, updCis, hla, sor, stp, acc, open, upd, zap, card}) sqlite3_finalize(st);
}

// ---- the cases

struct Files {
  QTemporaryDir dir;
  std::unique_ptr<Store> full;  // cards, customers, loans
  QString template_;            // a copy of a store with cards, customers and stock, no loans
  // The bytes of the two files written by the module's own export in main, which the raw passes
  // work on.
  QByteArray sor, zap;
  QString out(const char* n) const { return dir.filePath(QString::fromLatin1(n)); }
};
// The benchmark functions receive only their State, so they reach the shared stores and files
// through this pointer. It is set in main before the first case runs and cleared at the end.
Files* files = nullptr;

// The message ends up in the case's Result by way of Collector, and main then prints FAILED in
// place of a ratio.
void fail(benchmark::State& st, const std::exception& e) { st.SkipWithError(e.what()); }

void exportSor(benchmark::State& st) {
  for (auto _ : st)
    if (!files->full->import->ExportSortimentu(files->out("sor-ours.xml"), bezOken())) st.SkipWithError("export");
}
// Writes the very bytes of the export made at the start, so the figure is the cost of the disk
// alone.
void exportSorRaw(benchmark::State& st) {
  for (auto _ : st) rawWrite(files->out("sor-raw.xml"), files->sor);
}
void exportSorSql(benchmark::State& st) {
  try {
    // Opening the second connection and preparing the statements are part of the measured time.
    for (auto _ : st) rawExportSor(files->full->file(), files->out("sor-sql.xml"));
  } catch (const std::exception& e) {
    fail(st, e);
  }
}
void exportZap(benchmark::State& st) {
  for (auto _ : st)
    if (!files->full->import->ExportVsechZapujcek(files->out("zap-ours.xml"), bezOken())) st.SkipWithError("export");
}
void exportZapRaw(benchmark::State& st) {
  for (auto _ : st) rawWrite(files->out("zap-raw.xml"), files->zap);
}
void exportZapSql(benchmark::State& st) {
  try {
    for (auto _ : st) rawExportZap(files->full->file(), files->out("zap-sql.xml"));
  } catch (const std::exception& e) {
    fail(st, e);
  }
}

// Each round imports into a new empty store. Making the store and taking it down stay outside the
// measured time.
void importSor(benchmark::State& st) {
  const QString f = files->out("sor.xml");
  for (auto _ : st) {
    st.PauseTiming();
    {
      // The new Store takes over Data and leaves it null when it goes, so the former pointer is
      // kept and put back.
      TData* before = Data;
      auto s = std::make_unique<Store>();
      st.ResumeTiming();
      if (!s->import->ImportSouboru(f, bezOken())) st.SkipWithError("import");
      st.PauseTiming();
      s.reset();
      Data = before;
    }
    // The timer has to be running when the round ends, as the next PauseTiming or the end of the
    // loop stops it again.
    st.ResumeTiming();
  }
}
void importRaw(benchmark::State& st, const QByteArray* bytes) {
  double sum = 0;
  for (auto _ : st) sum += rawRead(*bytes);
  // Uses the sum, so the compiler cannot drop the reading as work without a result.
  benchmark::DoNotOptimize(sum);
}
void importSorSql(benchmark::State& st) {
  try {
    for (auto _ : st) {
      st.PauseTiming();
      auto s = std::make_unique<Store>();  // an empty store with its tables
      const QString file = s->file();
      // Closed so that the raw connection has the file to itself, as the only writer.
      s->data.database().close();
      st.ResumeTiming();
      rawImportSor(file, files->sor);
      st.PauseTiming();
      s.reset();
      st.ResumeTiming();
    }
  } catch (const std::exception& e) {
    fail(st, e);
  }
}
// Every stored column of every row of a table in key order, each value
// with its storage class, as one text to compare.
QByteArray obsah(const QString& store, const char* tabulka, const char* poradi) {
  // With the storage class in front, values that look alike stay apart: the integer 1 gives
  // "1:1|", an empty text "3:|" and a null "5:|".
  Sql s(store);
  sqlite3_stmt* st = s.prepare((QByteArray("SELECT * FROM ") + tabulka + " ORDER BY " + poradi).constData());
  QByteArray b;
  const int n = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      if (sqlite3_column_name(st, i)[0] == '_') continue;  // the row identity
      b += QByteArray::number(sqlite3_column_type(st, i)) + ':' + text(st, i) + '|';
    }
    b += '\n';
  }
  sqlite3_finalize(st);
  return b;
}

// The catalog imported once each way into an empty store: both stores must
// hold the same cards and variants, column by column.
bool stejnyKatalog(const QString& soubor, const QByteArray& bytes) {
  // The stores made below take over the globals and leave them null, so the three pointers are
  // kept here and put back after the loop.
  TData* data = Data;
  TDataPujc* pujc = DataPujc;
  TDataImport* import = DataImport;
  QByteArray karty[2], varianty[2];
  bool ok = true;
  // Side 0 is the module's import and side 1 the raw inserts, each into its own new store. The
  // database is closed before the file is read by another connection.
  for (int strana = 0; strana < 2; ++strana) {
    Store s;  // an empty store with its tables
    const QString file = s.file();
    if (strana == 0) ok = s.import->ImportSouboru(soubor, bezOken());
    s.data.database().close();
    if (strana == 1) rawImportSor(file, bytes);
    karty[strana] = obsah(file, "Sor0001", "SOR_KAV");
    varianty[strana] = obsah(file, "Skl0001", "SKL_KAV, SKL_IND");
  }
  Data = data;
  DataPujc = pujc;
  DataImport = import;
  // Two empty stores would also be equal, so at least one card must be there for the answer to
  // count.
  return ok && !karty[0].isEmpty() && karty[0] == karty[1] && varianty[0] == varianty[1];
}

// The loans imported once each way into a copy of the store without loans:
// both must hold the same headers, journal rows, accounts, cards and
// counters, column by column.
bool stejneZapujcky(const QString& soubor, const QByteArray& bytes) {
  TData* data = Data;
  TDataPujc* pujc = DataPujc;
  TDataImport* import = DataImport;
  QByteArray obsahy[2];
  bool ok = true;
  for (int strana = 0; strana < 2; ++strana) {
    QTemporaryDir d;
    const QString file = QDir(d.path()).filePath(QStringLiteral("dravix.db"));
    // Each side starts from the same template, so the loan counter and the stock are equal before
    // the import.
    QFile::copy(files->template_, file);
    if (strana == 0) {
      Store s(d.path());
      ok = s.import->ImportSouboru(soubor, bezOken());
      // The messages of this trial import must not be counted in the first round of importZap.
      bezOken().zpravy.clear();
    } else {
      rawImportZap(file, bytes);
    }
    // The five tables are joined into one text per side. The counter's table is ordered by its row
    // identity, which obsah itself leaves out of the text.
    for (const auto& [tabulka, poradi] :
         {std::pair{"PUJ0001", "HLA_DO1"}, {"ZAP0001", "ZAP_RAD"},
          {"Skp0001", "SKL_EXT, SKL_POS, SKL_KAV"}, {"Sor0001", "SOR_KAV"}, {"Cis0001", "_rid"}})
      obsahy[strana] += obsah(file, tabulka, poradi);
  }
  Data = data;
  DataPujc = pujc;
  DataImport = import;
  return ok && !obsahy[0].isEmpty() && obsahy[0] == obsahy[1];
}

// The parts and the pauses after them of the last import of the loans.
long castiZap = 0, mezerZap = 0;

// cele: the same import in one part (one transaction), as the step was
// before it was cut into parts.
void importZap(benchmark::State& st, bool cele) {
  const QString f = files->out("zap.xml");
  // This setting outlasts the call, so both variants set it before their rounds and the end of the
  // function puts it back to 0.
  kroky::NastavMiruCasti(cele ? 1 << 30 : 0, cele ? 0 : -1);
  for (auto _ : st) {
    st.PauseTiming();
    // A new copy for each round, since an import moves the counter and opens accounts that the
    // next round would find.
    QTemporaryDir d;
    QFile::copy(files->template_, QDir(d.path()).filePath(QStringLiteral("dravix.db")));
    {
      auto s = std::make_unique<Store>(d.path());
      // Sets the counts of parts and pauses to zero after the store is open, so they cover the
      // import alone.
      kroky::VynulujMereni();
      st.ResumeTiming();
      if (!s->import->ImportSouboru(f, bezOken())) st.SkipWithError("import");
      st.PauseTiming();
      // Only the run in parts keeps its counts; the run in one part would overwrite the figures
      // main prints.
      if (!cele) {
        castiZap = kroky::PocetCasti();
        mezerZap = kroky::PocetMezer();
      }
      // A complete import is expected to leave one message per site, so 2,000; any other number
      // marks the case as failed.
      if (bezOken().zpravy.texty().size() != kSites) st.SkipWithError("a loan was refused");
      bezOken().zpravy.clear();
    }
    st.ResumeTiming();
  }
  kroky::NastavMiruCasti(0);
}

void importZapSql(benchmark::State& st, bool jednou) {
  try {
    for (auto _ : st) {
      st.PauseTiming();
      QTemporaryDir d;
      const QString f = QDir(d.path()).filePath(QStringLiteral("dravix.db"));
      QFile::copy(files->template_, f);
      st.ResumeTiming();
      rawImportZap(f, files->zap, jednou);
    }
  } catch (const std::exception& e) {
    fail(st, e);
  }
}

// Seconds per iteration, one entry for each repetition, with the error of a failed one.
struct Result {
  std::vector<double> s, cpu;
  std::string error;
  // The fastest repetition stands for the case, as disturbance from outside only adds time. A case
  // without figures gives 0.
  double best() const { return s.empty() ? 0 : *std::min_element(s.begin(), s.end()); }
  double bestCpu() const { return cpu.empty() ? 0 : *std::min_element(cpu.begin(), cpu.end()); }
};
// Prints the usual console table and keeps the figures as well, so main can set the cases beside
// each other afterwards.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, Result> results;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // With repetitions the library also reports means and medians; those are not runs and would
      // distort the minimum.
      if (r.run_type != Run::RT_Iteration) continue;
      // The key is the name given at registration, such as "import_Zap/ours", so the repetitions
      // of a case gather in one Result.
      Result& x = results[r.run_name.function_name];
      if (r.error_occurred) x.error = r.error_message;
      else {
        const double n = double(std::max<benchmark::IterationCount>(1, r.iterations));
        x.s.push_back(r.real_accumulated_time / n);
        x.cpu.push_back(r.cpu_accumulated_time / n);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// Makes the stores, writes the two transfer files with the module's export, checks that the raw
// imports store the same values, and only then runs the cases. The ratios are worked out from what
// Collector kept.
int main(int argc, char** argv) {
  // Has to be set before QApplication is made, which picks the platform then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  bool quick = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    // Taken out of the arguments here; the rest go to the benchmark library.
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else rest.push_back(argv[i]);
  }
  int n = int(rest.size());
  benchmark::Initialize(&n, rest.data());
  text::Clock::setFixed(QDate(2026, 12, 15));

  Files f;
  files = &f;
  try {
    std::fprintf(stderr, "making the stores...\n");
    f.full = std::make_unique<Store>();
    fill(*f.full, true, true);
    {
      Store t;
      fill(t, true, false);
      // Closed before the copy, so the file is not copied from under an open database.
      t.data.database().close();
      f.template_ = f.out("template.db");
      QFile::copy(t.file(), f.template_);
    }
    // The template's Store took the globals over and left them null, so they are pointed at the
    // full store again for the exports and the cases.
    Data = &f.full->data;
    DataPujc = f.full->pujc.get();
    DataImport = f.full->import.get();
    if (!f.full->import->ExportSortimentu(f.out("sor.xml"), bezOken()) ||
        !f.full->import->ExportVsechZapujcek(f.out("zap.xml"), bezOken()))
      throw std::runtime_error("the files to read could not be written");
    f.sor = readFile(f.out("sor.xml"));
    f.zap = readFile(f.out("zap.xml"));
    // A difference is reported but does not stop the run; it warns that the two sides did not do
    // the same work.
    if (!stejnyKatalog(f.out("sor.xml"), f.sor))
      std::printf("import Sor: the raw inserts store other values than the import (a difference)\n");
    if (!stejneZapujcky(f.out("zap.xml"), f.zap))
      std::printf("import Zap: the raw statements store other values than the import (a difference)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Benchmark failed: %s\n", e.what());
    return 1;
  }
  const int reps = quick ? 1 : 3;
  auto reg = [&](const char* name, auto fn) {
    // One iteration per repetition, because a pass is long and the imports need a new store each
    // time.
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(reps);
  };
  reg("export_Sor/ours", exportSor);
  reg("export_Sor/raw", exportSorRaw);
  reg("export_Sor/sql", exportSorSql);
  reg("import_Sor/ours", importSor);
  reg("import_Sor/raw", [](benchmark::State& s) { importRaw(s, &files->sor); });
  reg("import_Sor/sql", importSorSql);
  reg("export_Zap/ours", exportZap);
  reg("export_Zap/raw", exportZapRaw);
  reg("export_Zap/sql", exportZapSql);
  reg("import_Zap/ours", [](benchmark::State& s) { importZap(s, false); });
  reg("import_Zap/whole", [](benchmark::State& s) { importZap(s, true); });
  reg("import_Zap/raw", [](benchmark::State& s) { importRaw(s, &files->zap); });
  reg("import_Zap/sql", [](benchmark::State& s) { importZapSql(s, false); });
  reg("import_Zap/sql1", [](benchmark::State& s) { importZapSql(s, true); });
  Collector rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  benchmark::Shutdown();

  std::printf("\nTransfer files vs raw SQLite doing the same work (best of %d): %d cards, %d sites "
              "with %d cards on loan each; files %.1f MB (Sor) and %.1f MB (Zap)\n",
              reps, kCards, kSites, kLoansPerSite, f.sor.size() / 1048576.0, f.zap.size() / 1048576.0);
  // Every case is held to 2x the raw SQLite pass doing the same work (read
  // and format, or parse and store with the same commits); the raw pass of
  // the file alone is shown beside it.
  struct Line {
    // The part of the registered name before the slash; "/ours", "/raw" and "/sql" are added to
    // find the three cases.
    const char* id;
    const char* label;
    const char* raw;
    const char* sql;
  } lines[] = {
      {"export_Sor", "export Sor (20,000 cards, 24,000 variants)", "QFile write of the bytes",
       "raw SQLite read and format"},
      {"import_Sor", "import Sor into an empty store", "QXmlStreamReader alone",
       "parse and raw SQLite inserts in one transaction"},
      {"export_Zap", "export Zap (2,000 sites, 20,000 accounts)", "QFile write of the bytes",
       "raw SQLite read and format"},
      {"import_Zap", "import Zap (2,000 loans posted)", "QXmlStreamReader alone",
       "parse and raw SQLite statements, one transaction per site"},
  };
  auto& res = rep.results;
  for (const Line& l : lines) {
    const std::string id = l.id;
    auto o = res.find(id + "/ours"), r = res.find(id + "/raw"), q = res.find(id + "/sql");
    // A filter on the command line can leave cases out; a line is printed only when all three of
    // its cases ran.
    if (o == res.end() || r == res.end() || q == res.end()) continue;
    if (!o->second.error.empty() || !r->second.error.empty() || !q->second.error.empty()) {
      std::printf("%s: FAILED %s%s%s\n", l.label, o->second.error.c_str(), r->second.error.c_str(),
                  q->second.error.c_str());
      continue;
    }
    const double ours = o->second.best() * 1e3, raw = r->second.best() * 1e3,
                 sql = q->second.best() * 1e3;
    // For example 300 ms against 200 ms gives 1.50x and "ok", while 500 ms gives 2.50x and
    // "MISSED".
    const double ratio = sql > 0 ? ours / sql : 0;
    std::printf("%s: %.1f ms vs %s %.1f ms = %.2fx (target <= 2x; %s %.1f ms) %s\n", l.label, ours,
                l.sql, sql, ratio, l.raw, raw, ratio <= 2 ? "ok" : "MISSED");
  }
  // The loans in parts beside raw doing the same work in one transaction.
  auto o = res.find("import_Zap/ours"), q = res.find("import_Zap/sql"), q1 = res.find("import_Zap/sql1");
  if (o != res.end() && q1 != res.end() && q != res.end() && o->second.error.empty() &&
      q1->second.error.empty() && q->second.error.empty()) {
    // Here the base is the raw import in a single transaction, a stricter measure than the one
    // above, where raw also commits once per site.
    const double ours = o->second.best() * 1e3, one = q1->second.best() * 1e3;
    std::printf("import Zap: %.1f ms (CPU %.1f ms; %ld parts, %ld pauses) vs raw in one transaction %.1f ms "
                "(CPU %.1f ms) = %.2fx, CPU %.2fx (target <= 1.5x) %s; vs raw per site: CPU %.2fx\n",
                ours, o->second.bestCpu() * 1e3, castiZap, mezerZap, one, q1->second.bestCpu() * 1e3,
                ours / one, o->second.bestCpu() / q1->second.bestCpu(), ours / one <= 1.5 ? "ok" : "MISSED",
                o->second.bestCpu() / q->second.bestCpu());
    // The parts beside the same step in one part: what cutting it costs.
    auto w = res.find("import_Zap/whole");
    if (w != res.end() && w->second.error.empty())
      std::printf("import Zap in parts vs the same import in one part %.1f ms (CPU %.1f ms) = %.2fx, "
                  "CPU %.2fx (target <= 1.2x) %s; in one part vs raw in one transaction %.2fx\n",
                  w->second.best() * 1e3, w->second.bestCpu() * 1e3, ours / (w->second.best() * 1e3),
                  o->second.bestCpu() / w->second.bestCpu(),
                  ours <= 1.2 * w->second.best() * 1e3 ? "ok" : "MISSED", w->second.best() * 1e3 / one);
  }
  // The files object belongs to main, so the pointer is cleared before it goes.
  files = nullptr;
  return 0;
}
