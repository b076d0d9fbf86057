// The long steps beside a station posting loans, on the benchmark store
// (20,000 cards, 1,000,000 stock-journal rows, card 000001 with 10,000 of
// them) and, with --server under scripts/pgtest, on its copy on a server.
// A loan station (a process of its own, a loan every 5 ms) runs beside
// each step; every transaction of the step is timed by the store
// (db::Database::longestTransactionMs: from its start to its commit). Two
// lines a step: the longest transaction, the number of them and the whole
// step; then the loans whose call began while the step ran, each from its
// call to its return (the wait for the writer lock included): their
// count, median, 99th percentile and longest. The steps change the store,
// so they run on a copy made for the run. Then a receipt of 2,000 lines
// beside the station, its loans counted from 200 ms before it to 200 ms
// after, and the receipt's round trips to the server a line.
//
//   build/bench/dravix-bench-kroky [--server] [--server-only] [--store=DIR]
//                                  [--receipt-only]   the receipt beside the loans alone
//                                  [--renumber-only]  the two renumberings alone
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "bench/baseline.h"
#include "bench/pgstore.h"
#include "bench/rawdb.h"
#include "bench/store.h"
#include "bench/timing.h"
#include "core/pohyby.h"
#include "core/denni.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/database.h"
#include "platform/db/postgres_engine.h"
#include "platform/text/clock.h"
#include "platform/ui/messages.h"
#include "rental/tdatapujc.h"
#include "transfer/prenos_import.h"

namespace {

QString karta(int i) { return QString::fromStdString(bench::cardNumber(i)); }

void opravRadek(db::Table& t, const QVariantList& key, const std::vector<std::pair<const char*, QVariant>>& v) {
  if (!t.findKey(key)) throw std::runtime_error(("no row " + key.value(0).toString()).toStdString());
  t.edit();
  for (const auto& [f, x] : v) t[f] = x;
  if (!t.post()) throw std::runtime_error(t.lastError().toStdString());
}

void pridejRadek(db::Database& d, const char* key, const std::vector<std::pair<const char*, QVariant>>& v) {
  db::Table t(d, QString::fromLatin1(key));
  if (!t.open()) throw std::runtime_error(t.lastError().toStdString());
  t.append();
  for (const auto& [f, x] : v) t[f] = x;
  if (!t.post()) throw std::runtime_error(t.lastError().toStdString());
}

QString soubor(const QTemporaryDir& dir, const char* name, const QStringList& r) {
  const QString s = dir.filePath(QString::fromLatin1(name));
  QFile f(s);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + s.toStdString());
  f.write(("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + r.join('\n') + '\n')
              .toUtf8());
  return s;
}

void importuj(TData& data, TDataPujc& pujc, const QString& file) {
  SberZprav o;
  if (!prenos::ImportujSoubor(data, pujc, file, o))
    throw std::runtime_error(o.zpravy.texty().join(QLatin1Char('|')).toStdString());
}

// The issue note doklad of branch 0002: 2,000 lines, two pieces each of
// cards 001001 to 003000, variant 0.
QString vydejka(const QTemporaryDir& dir, const char* name, const char* doklad) {
  QStringList r = {R"(<DOKLAD TYP="Vyd"  VERZE="1.00" >)",
                   QStringLiteral(R"(  <HLAVICKA DOKLAD="%1" VYSTAVENO="15.12.2026" STOCK_SOURCE="0002" STOCK_DESTINATION="0001" UCEL="V01" POCET_POLOZEK="2000">)")
                       .arg(QString::fromLatin1(doklad)),
                   "  </HLAVICKA>"};
  for (int i = 1; i <= 2000; ++i)
    r << QStringLiteral(R"(  <POLOZKA KARTA="%1" VARIANTA="0" NAZEV="Panel" NC1="10,00" PC1="119,00" DPH="21" KUSY="2">)")
             .arg(karta(1000 + i))
      << "  </POLOZKA>";
  r << "</DOKLAD>";
  return soubor(dir, name, r);
}

qint64 monotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A loan of the station: when its call began (the machine's monotonic
// clock, shared by the processes) and how long it took; refused: below 0.
struct Loan {
  qint64 od;
  double ms;
};

// The loan station (a process of its own): says "ready", posts a loan of
// one piece every 5 ms once "go" comes until "stop" comes, and prints its
// loans, one line: each as its start and milliseconds.
int loanStation(const db::ConnectionSpec& spec) {
  TData data;
  data.UzivatelInicialy = QStringLiteral("BL");
  if (!data.database().open(spec)) {
    std::fprintf(stderr, "%s\n", qPrintable(data.database().lastError()));
    return 1;
  }
  std::string line;
  std::printf("ready\n");
  std::fflush(stdout);
  if (!std::getline(std::cin, line) || line != "go") return 4;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    std::string l;
    while (std::getline(std::cin, l) && l != "stop") {}
    stop = true;
  });
  std::vector<Loan> loans;
  int failed = 0;
  for (int i = 0; !stop; ++i) {
    const qint64 od = monotonicNs();
    QElapsedTimer t;
    t.start();
    QString why;
    if (!data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"), QStringLiteral("Stavba"),
                             karta(5000 + i % 100), QStringLiteral("0000000001"), pohyby::OpeZapujcka, 0, 0,
                             1, text::Clock::today(), {}, &why)) {
      if (++failed < 3) std::fprintf(stderr, "loan: %s\n", qPrintable(why));
      loans.push_back({od, -1});
    } else {
      loans.push_back({od, double(t.nsecsElapsed()) / 1e6});
    }
    QThread::msleep(5);
  }
  reader.join();
  std::string out = "loans";
  for (const Loan& l : loans) out += ' ' + std::to_string(l.od) + ':' + std::to_string(l.ms);
  std::printf("%s\n", out.c_str());
  return 0;
}

// The loan station beside the bench: posting from its construction until
// stop().
class LoanStation {
 public:
  explicit LoanStation(const db::ConnectionSpec& spec) {
    QStringList a = {QStringLiteral("--loans")};
    if (spec.kind == db::ConnectionSpec::Kind::Embedded) a << QStringLiteral("--loans-folder=") + spec.folder;
    else a << QStringLiteral("--loans-database=") + spec.database;
    p_.start(QCoreApplication::applicationFilePath(), a);
    if (!p_.waitForStarted(10000)) throw std::runtime_error("the loan station does not start");
    while (!p_.canReadLine() && p_.state() == QProcess::Running) p_.waitForReadyRead(1000);
    if (p_.readLine().trimmed() != "ready")
      throw std::runtime_error("the loan station: " + p_.readAllStandardError().toStdString());
    p_.write("go\n");
    p_.waitForBytesWritten(10000);
  }
  ~LoanStation() {
    if (p_.state() != QProcess::NotRunning) {
      p_.kill();
      p_.waitForFinished(10000);
    }
  }
  // Its loans, once it has stopped.
  std::vector<Loan> stop() {
    p_.write("stop\n");
    p_.waitForBytesWritten(10000);
    if (!p_.waitForFinished(60000) || p_.exitCode() != 0)
      throw std::runtime_error("the loan station failed: " + p_.readAllStandardError().toStdString());
    std::vector<Loan> out;
    for (const QByteArray& l : p_.readAllStandardOutput().split('\n')) {
      const QList<QByteArray> w = l.trimmed().split(' ');
      if (w.value(0) != "loans") continue;
      for (int i = 1; i < w.size(); ++i) {
        const QList<QByteArray> x = w[i].split(':');
        out.push_back({x.value(0).toLongLong(), x.value(1).toDouble()});
      }
    }
    return out;
  }

 private:
  QProcess p_;
};

// The line of the loans begun in [od, po] (all with po below 0).
void printLoans(const char* engine, const std::vector<Loan>& loans, qint64 od = 0, qint64 po = -1) {
  std::vector<double> ms;
  int refused = 0;
  for (const Loan& l : loans) {
    if (po >= 0 && (l.od < od || l.od > po)) continue;
    if (l.ms < 0) ++refused;
    else ms.push_back(l.ms);
  }
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
  std::printf("%-7s %-62s %zu loans (%d refused): median %.2f ms, p99 %.2f ms, longest %.2f ms (load %s)\n",
              engine, "  the station's loans beside it", ms.size(), refused, at(0.5), at(0.99),
              ms.empty() ? 0.0 : ms.back(), bench::loadAverage().c_str());
  std::fflush(stdout);
}

// Runs the step beside the loan station with the store's transactions
// timed, and prints its line and its loans'.
void krok(const char* engine, TData& data, const db::ConnectionSpec& spec, const char* name,
          const std::function<void()>& step) {
  db::Database& d = data.database();
  LoanStation station(spec);
  QThread::msleep(100);  // its first loans (its tables opened) before the step
  d.resetTransactionTimes();
  QElapsedTimer t;
  t.start();
  const qint64 od = monotonicNs();
  step();
  const qint64 po = monotonicNs();
  const double whole = double(t.nsecsElapsed()) / 1e6;
  std::printf("%-7s %-62s longest hold %8.2f ms  %6ld transactions  whole %9.1f ms\n", engine, name,
              d.longestTransactionMs(), d.transactionCount(), whole);
  printLoans(engine, station.stop(), od, po);
}

// The receipt of a 2,000-line note beside the loan station.
void besideLoans(const char* engine, TData& data, TDataPujc& pujc, const db::ConnectionSpec& spec,
                 const QTemporaryDir& dir, const char* doklad) {
  const QString f = vydejka(dir, (std::string("vyd") + doklad + ".xml").c_str(), doklad);
  LoanStation station(spec);
  QThread::msleep(200);  // loans alone first
  db::Database& d = data.database();
  d.resetTransactionTimes();
  const quint64 trips = db::serverRoundTrips();
  QElapsedTimer t;
  t.start();
  importuj(data, pujc, f);
  const double whole = double(t.nsecsElapsed()) / 1e6;
  const double perLine = double(db::serverRoundTrips() - trips) / 2000.0;
  QThread::msleep(200);
  const std::vector<Loan> loans = station.stop();
  std::printf("%-7s %-62s longest hold %8.2f ms  %6ld transactions  whole %9.1f ms  round trips a line %.2f\n",
              engine, "receipt of 2,000 lines beside a station's loans", d.longestTransactionMs(),
              d.transactionCount(), whole, perLine);
  printLoans(engine, loans);
}

// The renumberings of 200 cards of about 50 rows and of card 000001 there
// and back; cards that no later step takes.
void renumberings(const char* engine, TData& data, const db::ConnectionSpec& spec) {
  krok(engine, data, spec, "renumbering, 200 cards of about 50 journal rows", [&] {
    for (int i = 4001; i <= 4200; ++i) {
      Zpravy z;
      if (!data.ZmenaCisla(QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')), karta(i), &z))
        throw std::runtime_error(z.texty().join('|').toStdString());
    }
  });
  krok(engine, data, spec, "renumbering, card 000001 (10,000 journal rows), there and back", [&] {
    Zpravy z;
    if (!data.ZmenaCisla(QStringLiteral("900001"), karta(1), &z) ||
        !data.ZmenaCisla(karta(1), QStringLiteral("900001"), &z))
      throw std::runtime_error(z.texty().join('|').toStdString());
  });
}

void steps(const char* engine, const db::ConnectionSpec& spec, bool receiptOnly, bool renumberOnly) {
  TData data;
  data.UzivatelInicialy = QStringLiteral("BE");
  data.UzivatelKod = QStringLiteral("BE");
  data.KodVlastniPobocky = QStringLiteral("0001");
  if (!data.database().open(spec)) throw std::runtime_error(data.database().lastError().toStdString());
  TDataPujc pujc(data);
  db::Database& d = data.database();
  QTemporaryDir dir;
  // Each step long enough for about a hundred loans beside it: a step of
  // one card is repeated, others take more items.
  const int n = 1000;  // ordinary cards a step takes
  if (receiptOnly) {
    pridejRadek(d, "ORG", {{"ORG_KOD", QStringLiteral("0002")}, {"ORG_NAC", QStringLiteral("Brno")}});
    for (const char* doklad : {"0000000051", "0000000052", "0000000053"})
      besideLoans(engine, data, pujc, spec, dir, doklad);
    return;
  }
  if (renumberOnly) {
    renumberings(engine, data, spec);
    return;
  }

  krok(engine, data, spec, "rebuild of the stock figures, card 000001 (10,000 rows), 10 times", [&] {
    for (int k = 0; k < 10; ++k) data.RekonstrukceKarty(karta(1));
  });
  krok(engine, data, spec, "rebuild of the stock figures, 1,000 cards", [&] {
    for (int i = 2; i < 2 + n; ++i) data.RekonstrukceKarty(karta(i));
  });
  krok(engine, data, spec, "rebuild of the rental figures, 1,000 cards", [&] {
    for (int i = 2; i < 2 + n; ++i) data.RekonstrukceKartyPuj(karta(i));
  });

  pridejRadek(d, "PRH", {{"PRH_DO1", QStringLiteral("R1")}, {"PRH_ZPC", 0.0}});
  data.ffPrecHlav.open();
  data.ffPrecHlav.first();
  krok(engine, data, spec, "repricing, card 000001 (10,000 rows), 200 times", [&] {
    for (int k = 0; k < 200; ++k) {
      Zpravy z;
      if (!data.PrecenKartu(QStringLiteral("R1"), karta(1), 90, 85, 80, 75, 70, &z))
        throw std::runtime_error(z.texty().join('|').toStdString());
    }
  });
  krok(engine, data, spec, "repricing, 1,000 cards", [&] {
    for (int i = 2; i < 2 + n; ++i) {
      Zpravy z;
      if (!data.PrecenKartu(QStringLiteral("R1"), karta(i), 90, 85, 80, 75, 70, &z))
        throw std::runtime_error(z.texty().join('|').toStdString());
    }
  });

  renumberings(engine, data, spec);

  // 1,500 reservations expired yesterday, two pieces of a card each.
  const int rezervaci = 1500;
  {
    db::Transaction tx(d);
    db::Table sor(d, QStringLiteral("SOR"));
    sor.open();
    sor.setIndex(QStringLiteral("KAV"));
    for (int i = 1; i <= rezervaci; ++i) {
      const QString cislo = QString::number(i).rightJustified(10, QLatin1Char('0'));
      const QString kav = karta(100 + i);
      pridejRadek(d, "PBL", {{"HLA_DO1", cislo}, {"HLA_EXP", text::Clock::today().addDays(-1)},
                     {"HLA_PRN", true}, {"HLA_ODB", QStringLiteral("0000001")},
                     {"HLA_ODP", QStringLiteral("001")}});
      pridejRadek(d, "PBP", {{"BLO_DOK", cislo}, {"BLO_KAV", kav}, {"BLO_KUS", 2.0}});
      opravRadek(sor, {kav}, {{"SOR_PBL", 2.0}});
    }
    db::Table cis(d, QStringLiteral("CIS"));
    cis.open();
    if (cis.isEmpty()) {
      cis.append();
      cis["CIS_EXP"] = text::Clock::today().addDays(-1);
    } else {
      cis.first();
      cis.edit();
      cis["CIS_EXP"] = text::Clock::today().addDays(-1);
    }
    if (!cis.post() || !tx.commit()) throw std::runtime_error(d.lastError().toStdString());
  }
  krok(engine, data, spec, "daily reservation expiry, 1,500 reservations", [&] {
    QStringList zrusene, hlaseni;
    QString why;
    if (denni::Beh(data, zrusene, hlaseni, &why) != denni::Vysledek::Provedeno || zrusene.size() != rezervaci)
      throw std::runtime_error("expiry: " + why.toStdString());
  });

  // A receipt of 2,000 lines from branch 0002, a catalogue of 5,000 new
  // cards, 500 open loans of ten lines each.
  pridejRadek(d, "ORG", {{"ORG_KOD", QStringLiteral("0002")}, {"ORG_NAC", QStringLiteral("Brno")}});
  {
    const QString f = vydejka(dir, "vyd.xml", "0000000042");
    krok(engine, data, spec, "transfer import: receipt of 2,000 lines (\"Vyd\")", [&] { importuj(data, pujc, f); });
  }
  besideLoans(engine, data, pujc, spec, dir, "0000000043");
  {
    QStringList r = {R"(<DOKLAD TYP="Sor"  VERZE="1.00" >)"};
    for (int i = 1; i <= 5000; ++i)
      r << QStringLiteral(R"(  <KARTA KAV="%1" NAC="Karta %1" PC1="10" DAN="21" BAL="1">)")
               .arg(700000 + i)
        << "  </KARTA>";
    r << "</DOKLAD>";
    const QString f = soubor(dir, "sor.xml", r);
    krok(engine, data, spec, "transfer import: catalogue of 5,000 new cards (\"Sor\")",
         [&] { importuj(data, pujc, f); });
  }
  {
    db::Transaction tx(d);
    db::Table skl(d, QStringLiteral("SKL"));
    skl.open();
    skl.setIndex(QStringLiteral("KAV"));
    for (int k = 0; k < 10; ++k) opravRadek(skl, {karta(3000 + k), QStringLiteral("0")}, {{"SKL_STP", 1e6}});
    db::Table ext(d, QStringLiteral("EXT"));
    ext.open();
    ext.setIndex(QStringLiteral("KOD"));
    QStringList r = {"<ZAPUJCKY>"};
    for (int i = 1; i <= 500; ++i) {
      const QString odb = QString::number(i).rightJustified(7, QLatin1Char('0'));
      opravRadek(ext, {odb}, {{"EXT_CEP", QStringLiteral("A")}});
      r << R"(  <DOKLAD TYP="Zap"  VERZE="1.00" >)"
        << QStringLiteral(R"(    <HLAVICKA DOKLAD="0000000000" ODBERATEL="%1" PROVOZOVNA="002" CENIK="A" POCET_POLOZEK="10">)")
               .arg(odb)
        << "    </HLAVICKA>";
      for (int k = 0; k < 10; ++k)
        r << QStringLiteral(R"(    <POLOZKA KARTA="%1" NAZEV="X" KUSY="1">)").arg(karta(3000 + k))
          << "    </POLOZKA>";
      r << "  </DOKLAD>";
    }
    r << "</ZAPUJCKY>";
    if (!tx.commit()) throw std::runtime_error(d.lastError().toStdString());
    const QString f = soubor(dir, "zap.xml", r);
    krok(engine, data, spec, "transfer import: 500 open loans of 10 lines (\"Zap\")",
         [&] { importuj(data, pujc, f); });
  }

  // The rental invoice's number and header (its computation reads only).
  krok(engine, data, spec, "rental invoice stored with its number, 500 invoices", [&] {
    db::Table& h = pujc.ffFakNajem;
    if (!h.active()) h.open();
    for (int i = 1; i <= 500; ++i) {
      h.append();
      h["HLA_ODB"] = QString::number(i).rightJustified(7, QLatin1Char('0'));
      h["HLA_ODP"] = QStringLiteral("001");
      h["HLA_DAT"] = text::Clock::today();
      QString chyba;
      if (!pujc.PridelCisloFakturyNajmu(h, QStringLiteral("CIS_FAN"), &chyba))
        throw std::runtime_error(chyba.toStdString());
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QString root = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-store"));
  bool server = false, embedded = true, receiptOnly = false, renumberOnly = false;
  ui::Messages::startRecording();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--loans")) {
      // The loan station beside a step (LoanStation).
      db::ConnectionSpec spec;
      for (int k = 1; k < argc; ++k) {
        if (!std::strncmp(argv[k], "--loans-folder=", 15)) {
          spec.kind = db::ConnectionSpec::Kind::Embedded;
          spec.folder = QString::fromLocal8Bit(argv[k] + 15);
        } else if (!std::strncmp(argv[k], "--loans-database=", 17)) {
          if (!bench::serverFromEnvironment(spec)) return 2;
          spec.database = QString::fromLocal8Bit(argv[k] + 17);
        }
      }
      return loanStation(spec);
    }
    if (!std::strcmp(argv[i], "--receipt-only")) receiptOnly = true;
    if (!std::strcmp(argv[i], "--renumber-only")) renumberOnly = true;
    if (!std::strncmp(argv[i], "--store=", 8)) root = QString::fromLocal8Bit(argv[i] + 8);
    if (!std::strcmp(argv[i], "--server")) server = true;
    if (!std::strcmp(argv[i], "--server-only")) server = true, embedded = false;
  }
  auto log = [](const QString& s) {
    std::printf("%s\n", qPrintable(s));
    std::fflush(stdout);
  };
  // No message box (recording from the start): what a step says is left unshown.
  try {
    const QString folder = bench::prepareStore(root, bench::StoreSizes{}, log);
    if (embedded) {
      QTemporaryDir copy;
      if (!QFile::copy(QString::fromStdString(bench::storeFile(folder)),
                       QString::fromStdString(bench::storeFile(copy.path()))))
        throw std::runtime_error("the store cannot be copied");
      db::ConnectionSpec spec;
      spec.kind = db::ConnectionSpec::Kind::Embedded;
      spec.folder = copy.path();
      spec.schema = db::ConnectionSpec::Schema::Create;
      steps("SQLite", spec, receiptOnly, renumberOnly);
    }
    if (server) {
      db::ConnectionSpec spec;
      if (!bench::serverFromEnvironment(spec)) {
        std::printf("server: skipped (DRAVIX_PG_HOST is not set; run under scripts/pgtest)\n");
      } else {
        const db::ConnectionSpec made = bench::prepareServerStore(spec, folder, log);
        // A copy of the server store for the run, made from it as a template.
        db::ConnectionSpec m = made;
        m.database = QStringLiteral("postgres");
        db::ConnectionSpec run = made;
        run.database = made.database + QStringLiteral("_kroky");
        {
          bench::PgRaw maint(m);
          maint.exec("DROP DATABASE IF EXISTS " + run.database.toStdString());
          maint.exec("CREATE DATABASE " + run.database.toStdString() + " TEMPLATE " +
                     made.database.toStdString());
        }
        steps("server", run, receiptOnly, renumberOnly);
        QString err;
        db::dropServerStore(run, &err);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
