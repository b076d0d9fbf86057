// A station that runs a long step of a stocktaking, or posts loans, on a
// store that another station uses at the same moment. It connects, says
// "ready", waits for "go", works and says what came of it. The step may be
// told to end the process at once (as kill -9 does) at a chosen point, so
// that a test can see what a broken-off run leaves and run it again.
//
//   inventura_stanice embedded FOLDER OP ARGS...
//   inventura_stanice server HOST PORT USER DATABASE OP ARGS...
//
// OP ARGS:
//   uzavri CISLO REZIM CAST [po K | v K N]   the closing of mode REZIM in parts of
//                              CAST lines (0: the program's own parts); says "ok PARTS
//                              FIRST LAST" (the loans stored once its first and its
//                              last part were), or "failed" and the message after a tab
//   import CISLO CAST [po K | v K N]         the import of all items, the same way
//   pujcky EXT POS KAV CEKANI  loans of one piece each, a transaction a loan (a few ms
//                              apart), each
//                              waiting at most CEKANI ms for the writer lock, until
//                              "stop" comes; says "ok N", or "refused N" and the
//                              refusal after a tab
// "po K": the process ends right after part K is stored; "v K N": inside part
// K, after its N-th line, before the part is stored.

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "core/pohyby.h"
#include "core/dlouhe_kroky.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "stock/inventura_import.h"
#include "stock/inventura_uzaverka.h"
#include "tests/support/stanice_spojeni.h"

namespace {

[[noreturn]] void konec() {
  std::fflush(stdout);
  ::kill(::getpid(), SIGKILL);
  std::_Exit(9);
}

// Where the step ends the process.
struct Bod {
  bool po = false, v = false;
  int cast = 0;
  qint64 radek = 0;
};

Bod bod(const QStringList& a, int i) {
  Bod b;
  if (a.value(i) == QLatin1String("po")) {
    b.po = true;
    b.cast = a.value(i + 1).toInt();
  } else if (a.value(i) == QLatin1String("v")) {
    b.v = true;
    b.cast = a.value(i + 1).toInt();
    b.radek = a.value(i + 2).toLongLong();
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto [spec, op, arg] = ZacatekStanice("inventura_stanice");
  if (op == QLatin1String("pujcky") && arg.size() == 4) spec.busyTimeoutMs = arg[3].toInt();

  TData data;
  if (!OtevriStanici(data, spec)) return 3;

  if ((op == QLatin1String("uzavri") && arg.size() >= 3) ||
      (op == QLatin1String("import") && arg.size() >= 2)) {
    const bool uzaverka = op == QLatin1String("uzavri");
    const QString cislo = arg[0];
    const int rezim = uzaverka ? arg[1].toInt() : 0;
    const int cast = (uzaverka ? arg[2] : arg[1]).toInt();
    kroky::NastavMiruCasti(cast, cast > 0 ? 0 : -1);
    const Bod b = bod(arg, uzaverka ? 3 : 2);
    db::Table h(data.database(), QStringLiteral("IHL"));
    if (!h.open()) return 3;
    h.setIndex(QStringLiteral("DO1"));
    if (!h.findKey({cislo})) return 3;
    h.edit();
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    // Parts counted from this step's first (opening the store may have run
    // parts of its own).
    kroky::VynulujMereni();
    // The loans stored when the first part and when the last one is.
    db::Table zap(data.database(), QStringLiteral("ZAP"));
    if (!zap.open()) return 3;
    qint64 pujcekPoPrvni = -1, pujcekPoPosledni = -1;
    kroky::NastavPoCasti([&](long cast) {
      if (uzaverka) {
        pujcekPoPosledni = zap.recordCount();
        if (cast == 1) pujcekPoPrvni = pujcekPoPosledni;
      }
      if (b.po && cast == b.cast) konec();
    });
    kroky::NastavVCasti([&](long cast, qint64 n) {
      if (b.v && cast == b.cast && n == b.radek) konec();
    });
    if (uzaverka) {
      inventura::PrubehUzaverky p;
      p.pokracovat = [](const QString&) { return true; };
      const inventura::VysledekUzaverky v = inventura::Uzavri(h, cislo, rezim, p);
      if (v.stav == inventura::VysledekUzaverky::Stav::Ulozeno)
        say(QStringLiteral("ok %1 %2 %3").arg(v.casti).arg(pujcekPoPrvni).arg(pujcekPoPosledni));
      else
        say(QStringLiteral("failed\t") + v.text);
    } else {
      const inventura::VysledekImportu v = inventura::Importuj(h, cislo, 0, QString(), {});
      if (v.ok) say(QStringLiteral("ok %1").arg(v.casti));
      else say(QStringLiteral("failed\t") + v.text);
    }
    return 0;
  }

  if (op == QLatin1String("pujcky") && arg.size() == 4) {
    const QString ext = arg[0], pos = arg[1], kav = arg[2];
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    std::atomic<bool> dost{false};
    QThread* cteni = QThread::create([&] {
      waitFor("stop");
      dost = true;
    });
    cteni->start();
    int pujcek = 0;
    QString odmitnuti;
    // At least a few loans, however quick the other station is.
    while (odmitnuti.isEmpty() && (!dost || pujcek < 5)) {
      QString chyba;
      if (data.ZapisPohybuZap(ext, pos, QStringLiteral("Stavba"), kav, QStringLiteral("0000000001"),
                              pohyby::OpeZapujcka, 0, 0, 1, text::Clock::today(), {}, &chyba)) {
        ++pujcek;
        QThread::msleep(3);  // a clerk's next loan comes later
      } else {
        odmitnuti = chyba.isEmpty() ? QStringLiteral("?") : chyba;
      }
    }
    cteni->wait();
    delete cteni;
    if (odmitnuti.isEmpty()) say(QStringLiteral("ok %1").arg(pujcek));
    else say(QStringLiteral("refused %1\t").arg(pujcek) + odmitnuti);
    return 0;
  }
  std::fprintf(stderr, "inventura_stanice: unknown operation %s\n", qPrintable(op));
  return 2;
}
