// One station of the tests of long steps run in parts: either it posts
// loans one after another until it is told to stop, or it runs one long
// step in parts of a given size, each part holding the writer lock a given
// time longer, so that the other station's postings meet it.
//
//   kroky_stanice embedded FOLDER|server HOST PORT USER DATABASE OP ARGS...
//
// OP ARGS:
//   pujcky EXT POS KAV WAITMS  loans of one piece each, with a wait for the
//                              writer lock of WAITMS, until "stop" comes;
//                              (a pause of 20 ms between them); says "ok N" (N posted) or, at the first refusal, "refused N" and the
//                              reason after a tab
//   krok STEP PART HOLDMS ARG  runs the step (expirace: the daily expiry;
//                              import: the transfer file ARG for branch
//                              0001) in parts of PART items, each holding
//                              the lock HOLDMS longer; says "ok" and the
//                              number of parts, or "failed" and the reason;
//                              a last argument "zabit=K" kills the station
//                              (SIGKILL) right after its K-th part commits;
//                              precislovani: card OLD renumbered to NEW,
//                              ARG being "NEW OLD" and PART rows a part
// Each says "ready", waits for "go", works, and ends.

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "core/denni.h"
#include "core/dlouhe_kroky.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "rental/tdatapujc.h"
#include "tests/support/stanice_spojeni.h"
#include "transfer/prenos_import.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  db::ConnectionSpec spec;
  QString op;
  QStringList arg;
  if (!ZacatekStanice(a, "kroky_stanice", spec, op, arg)) return 2;
  long zabit = 0;
  if (!arg.isEmpty() && arg.last().startsWith(QLatin1String("zabit="))) zabit = arg.takeLast().mid(6).toLong();
  if (op == QLatin1String("pujcky") && arg.size() == 4) spec.busyTimeoutMs = arg[3].toInt();

  TData data;
  if (!OtevriStanici(data, spec)) return 3;
  data.KodVlastniPobocky = QStringLiteral("0001");
  TDataPujc pujc(data);

  if (op == QLatin1String("pujcky") && arg.size() == 4) {
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    std::atomic<bool> stop{false};
    std::thread cteni([&] { stop = waitFor("stop"); });
    int n = 0;
    QString odmitnuti;
    while (!stop && odmitnuti.isEmpty()) {
      QString duvod, proc;
      if (data.ZapisPohybuZap(arg[0], arg[1], QStringLiteral("Stavba"), arg[2],
                              QStringLiteral("0000000001"), pohyby::OpeZapujcka, 0, 0, 1,
                              text::Clock::today(), {}, &duvod, &proc))
        ++n;
      else
        odmitnuti = duvod.isEmpty() ? proc : duvod;
      QThread::msleep(20);  // a clerk's pace, not a flood
    }
    cteni.join();
    say(odmitnuti.isEmpty() ? QStringLiteral("ok %1").arg(n)
                            : QStringLiteral("refused %1\t").arg(n) + odmitnuti);
    return 0;
  }
  if (op == QLatin1String("krok") && arg.size() >= 3) {
    kroky::NastavVelikostCasti(arg[1].toInt());
    kroky::NastavZdrzeni(arg[2].toInt());
    if (zabit > 0)
      kroky::NastavPoCasti([zabit](long n) {
        if (n == zabit) ::kill(::getpid(), SIGKILL);
      });
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    QString chyba;
    bool ok = false;
    if (arg[0] == QLatin1String("expirace")) {
      QStringList zrusene, hlaseni;
      ok = denni::Beh(data, zrusene, hlaseni, &chyba) == denni::Vysledek::Provedeno;
    } else if (arg[0] == QLatin1String("precislovani") && arg.size() == 5) {
      // Parts of PART rows, by their rows alone.
      kroky::NastavMiruCasti(arg[1].toInt(), 0);
      Zpravy z;
      ok = data.ZmenaCisla(arg[3], arg[4], &z);
      if (!ok) chyba = z.texty().join(QLatin1Char('|'));
    } else if (arg[0] == QLatin1String("import") && arg.size() == 4) {
      SberZprav o;
      ok = prenos::ImportujSoubor(data, pujc, arg[3], o);
      if (!ok) chyba = o.zpravy.texty().join(QLatin1Char('|'));
    }
    say(ok ? QStringLiteral("ok %1").arg(kroky::PocetCasti()) : QStringLiteral("failed\t") + chyba);
    return 0;
  }
  std::fprintf(stderr, "unknown operation\n");
  return 2;
}
