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
//   pohyby KAV DOK WAITMS      by turns a stock receipt (DEN, code 001) and
//                              a receipt from a branch into the rental store
//                              (DEP, code 003, document DOK) of one piece,
//                              variant 01 and 02 by turns, with a wait for
//                              the lock of WAITMS, until "stop" comes, as the
//                              loans; says "ok S R" (S stock, R rental rows)
//                              or "refused S R" and the reason after a tab
//   rekonstrukce KAV ROUNDS    ROUNDS times the rebuild of the card's stock
//                              figures and then of its rental figures; in
//                              the last round the first walk of each kind
//                              says "walking sklad" or "walking pujcovna"
//                              once it has read the card's first variant
//                              and goes on once "dal" comes; says "ok S R"
//                              (the variants read by the stock and by the
//                              rental rebuilds, each walk reading every
//                              variant) or "failed" and the reason after a
//                              tab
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
#include <cstdlib>
#include <functional>
#include <memory>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/denni.h"
#include "core/dlouhe_kroky.h"
#include "tests/support/kroky_zkouska.h"
#include "core/pohyby.h"
#include "core/prubeh.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/database.h"
#include "platform/text/clock.h"
#include "rental/tdatapujc.h"
#include "tests/support/stanice_spojeni.h"
#include "transfer/prenos_import.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto [spec, op, arg] = ZacatekStanice("kroky_stanice");
  long zabit = 0;
  if (!arg.isEmpty() && arg.last().startsWith(QLatin1String("zabit="))) zabit = arg.takeLast().mid(6).toLong();
  if (op == QLatin1String("pujcky") && arg.size() == 4) spec.busyTimeoutMs = arg[3].toInt();
  if (op == QLatin1String("pohyby") && arg.size() == 3) spec.busyTimeoutMs = arg[2].toInt();

  TData data;
  if (!OtevriStanici(data, spec)) return 3;
  data.KodVlastniPobocky = QStringLiteral("0001");
  TDataPujc pujc(data);

  // Postings one after another, a clerk's pace, until "stop" comes or one
  // is refused (zapis(i, duvod, odmitnuti) posts the i-th, of kind i modulo
  // druhu); says how many of each kind passed and the refusal's reason.
  using Zapis = std::function<bool(int, QString&, QString&)>;
  auto doStopu = [](int druhu, const Zapis& zapis) {
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    std::atomic<bool> stop{false};
    std::thread cteni([&] { stop = waitFor("stop"); });
    std::vector<int> posted(druhu);
    QString odmitnuti;
    for (int i = 0; !stop && odmitnuti.isEmpty(); ++i) {
      QString duvod, proc;
      if (zapis(i, duvod, proc))
        ++posted[i % druhu];
      else
        odmitnuti = duvod.isEmpty() ? proc : duvod;
      QThread::msleep(20);  // a clerk's pace, not a flood
    }
    cteni.join();
    QStringList n;
    for (int k : posted) n << QString::number(k);
    say(odmitnuti.isEmpty() ? QStringLiteral("ok ") + n.join(QLatin1Char(' '))
                            : QStringLiteral("refused ") + n.join(QLatin1Char(' ')) +
                                  QLatin1Char('\t') + odmitnuti);
    return 0;
  };
  if (op == QLatin1String("pujcky") && arg.size() == 4)
    return doStopu(1, [&](int, QString& duvod, QString& proc) {
      return data.ZapisPohybuZap(arg[0], arg[1], QStringLiteral("Stavba"), arg[2],
                                 QStringLiteral("0000000001"), pohyby::OpeZapujcka, 0, 0, 1,
                                 text::Clock::today(), {}, &duvod, &proc);
    });
  if (op == QLatin1String("pohyby") && arg.size() == 3)
    return doStopu(2, [&](int i, QString& duvod, QString& proc) {
      const QString ind = (i / 2) % 2 ? QStringLiteral("02") : QStringLiteral("01");
      return i % 2 == 0 ? data.ZapisPohybuVar(arg[0], ind, arg[1], pohyby::OpeDodavka, 10, 21, 1, {},
                                              &duvod, &proc)
                        : data.ZapisPohybuVarPuj(arg[0], ind, arg[1], pohyby::OpePrijem, 10, 21, 1,
                                                 {}, &duvod, &proc);
    });
  if (op == QLatin1String("rekonstrukce") && arg.size() == 2) {
    // The variants read by each kind; the last round's first walk of each
    // kind stops once it has read its first variant.
    const int kol = arg[1].toInt();
    int druh = 0, kolo = 0;
    int cteno[2] = {0, 0};
    bool zastaveno[2] = {false, false};
    struct Displej : prubeh::Ukazatel {
      std::function<void()> posledni;
      void krok(qint64 hotovo, qint64 celkem) override {
        if (hotovo == celkem && posledni) std::exchange(posledni, {})();
      }
    };
    data.PrubehRekonstrukce = [&](const QString&, const QString&, const QString&) {
      auto d = std::make_unique<Displej>();
      ++cteno[druh];
      if (kolo == kol - 1 && !std::exchange(zastaveno[druh], true))
        d->posledni = [druh] {
          say(druh ? QStringLiteral("walking pujcovna") : QStringLiteral("walking sklad"));
          if (!waitFor("dal")) std::exit(4);
        };
      return d;
    };
    say(QStringLiteral("ready"));
    if (!waitFor("go")) return 4;
    QString chyba;
    for (kolo = 0; kolo < kol && chyba.isEmpty(); ++kolo)
      for (druh = 0; druh < 2 && chyba.isEmpty(); ++druh)
        if (!(druh ? data.RekonstrukceKartyPuj(arg[0]) : data.RekonstrukceKarty(arg[0])))
          chyba = QStringLiteral("rekonstrukce neprovedena: ") + data.database().lastError();
    say(chyba.isEmpty() ? QStringLiteral("ok %1 %2").arg(cteno[0]).arg(cteno[1])
                        : QStringLiteral("failed\t") + chyba);
    return 0;
  }
  if (op == QLatin1String("krok") && arg.size() >= 3) {
    kroky::NastavVelikostCasti(arg[1].toInt());
    // The steps whose parts fill: by their items alone.
    if (arg[1].toInt() > 0) kroky::NastavMiruCasti(arg[1].toInt(), 0);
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
