#include "tools/kontrola.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/config.h"
#include "core/pohyby.h"
#include "core/precislovani.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "platform/db/engine.h"
#include "platform/db/integrity.h"
#include "platform/db/server_admin.h"
#include "platform/db/table.h"
#include "platform/settings/inifile.h"
#include "platform/text/ridici.h"
#include "rental/tdatapujc.h"
#include "tools/installation.h"

namespace {

QString cislo(double v) { return QLocale::c().toString(v, 'g', 15); }

// Pieces compare to a millionth, money to half a haléř: sums taken in
// another order differ in their last bits, never by that much. A value
// that is no finite number never agrees.
constexpr double kKusy = 1e-6;
constexpr double kPenize = 0.005;
bool lisi(double a, double b, double tolerance) { return !(std::fabs(a - b) <= tolerance); }

// The modules the program's routines reach through the globals, pointed
// at the checked store while the check runs.
class Moduly {
 public:
  Moduly(TData& d, TDataPujc& p) : data_(Data), pujc_(DataPujc) {
    Data = &d;
    DataPujc = &p;
  }
  ~Moduly() {
    Data = data_;
    DataPujc = pujc_;
  }

 private:
  TData* data_;
  TDataPujc* pujc_;
};

// The VAT rates of the run replaced for one computation.
class SazbyBehem {
 public:
  SazbyBehem(Config& c, const soucty::Sazby& s) : c_(c), puvodni_(soucty::Sazby::Z(c)) {
    s.zapis(c_);
  }
  ~SazbyBehem() { puvodni_.zapis(c_); }

 private:
  Config& c_;
  soucty::Sazby puvodni_;
};

// The rates of a document's lines as the groups of its header: a rate the
// configuration knows stays in its group; one it does not know goes to the
// group of the nearest positive configured rate (0 to the zero group),
// which takes it as its current or previous rate. A group that would need
// more than those two keeps the configuration's rates.
soucty::Sazby SazbyRadku(const soucty::Sazby& nastaveni, const QList<double>& sazby) {
  using soucty::Skupina;
  std::map<Skupina, QList<int>> skupiny;
  for (double s : sazby) {
    const int r = TData::CelaSazba(s);
    Skupina g = nastaveni.skupina(r);
    if (g == Skupina::Zadna) {
      g = Skupina::Nulova;
      if (r != 0) {
        int nejblizsi = -1;
        const std::pair<int, Skupina> znama[] = {
            {nastaveni.zakladni, Skupina::Zakladni},   {nastaveni.zakladniStara, Skupina::Zakladni},
            {nastaveni.snizena, Skupina::Snizena},     {nastaveni.snizenaStara, Skupina::Snizena},
            {nastaveni.nulova, Skupina::Nulova},       {nastaveni.nulovaStara, Skupina::Nulova}};
        for (const auto& [sazba, skupina] : znama)
          if (sazba > 0 && (nejblizsi < 0 || std::abs(sazba - r) < std::abs(nejblizsi - r))) {
            nejblizsi = sazba;
            g = skupina;
          }
      }
    }
    if (!skupiny[g].contains(r)) skupiny[g] << r;
  }
  soucty::Sazby v = nastaveni;
  auto dej = [&](Skupina g, int& soucasna, int& stara) {
    const QList<int>& r = skupiny[g];
    if (r.isEmpty() || r.size() > 2) return;
    soucasna = r.first();
    stara = r.last();
  };
  dej(Skupina::Zakladni, v.zakladni, v.zakladniStara);
  dej(Skupina::Snizena, v.snizena, v.snizenaStara);
  dej(Skupina::Nulova, v.nulova, v.nulovaStara);
  return v;
}

// The key rows are grouped by: the values of its fields.
using Klic = QStringList;
QString text(const Klic& k) {
  QStringList parts;
  for (const QString& p : k) parts << p.trimmed();
  return parts.join(QLatin1Char('/'));
}

// The headers the rows of a journal point at, by the code of the movement:
// the number is in one of the tables. Codes this program does not post are
// left alone.
struct DokladyDeniku {
  QString kody;
  std::initializer_list<const char*> hlavicky;
};

class Kontrola {
 public:
  Kontrola(TData& d, const KontrolaVystup& v) : d_(d), db_(d.database()), v_(v) { hodiny_.start(); }

  void integrita(const db::ConnectionSpec& spec) {
    QStringList problemy;
    QString why;
    bool ok = false;
    try {
      ok = db::engineIntegrity(spec, &problemy, &why);
    } catch (const std::exception& e) {
      why = db::reasonOf(e);
    }
    if (!ok) {
      selhani(why);
      souhrn_ << QStringLiteral("integrita nezkontrolována");
      return;
    }
    for (const QString& p : problemy) radek(QStringLiteral("integrita: ") + p);
    souhrn_ << (problemy.isEmpty() ? QStringLiteral("integrita v pořádku")
                                   : QStringLiteral("integrita: chyb %1").arg(problemy.size()));
  }

  // Who may reach a store on the server: every role other than its owner,
  // the stations' roles and the administrators' roles that holds a right
  // to it (the superusers, who reach every store, aside), and any right a
  // stations' or administrators' role holds beyond what the program grants
  // it (StationPlan).
  void pristup(const db::ConnectionSpec& spec) {
    if (spec.kind != db::ConnectionSpec::Kind::Server) return;
    db::StoreAccess a;
    QString why;
    if (!db::serverStoreAccess(spec, a, &why)) {
      selhani(QStringLiteral("Práva rolí nelze přečíst: ") + why);
      souhrn_ << QStringLiteral("práva rolí nezkontrolována");
      return;
    }
    // role -> object -> what the program grants it
    QHash<QString, QHash<QString, QSet<QString>>> granted;
    auto plan = [&](const QString& role, bool admin) {
      auto& g = granted[role];
      g[QString()] << QStringLiteral("CONNECT");
      g[QStringLiteral("schema public")] << QStringLiteral("USAGE");
      g[QStringLiteral("_dravix_schema")] << QStringLiteral("SELECT");
      for (const db::StationGrant& t : StationPlan(db_, admin)) {
        auto& mine = g[t.table.toLower()];
        const bool hidden = !t.secrets.isEmpty() && !t.secretsReadable;
        if ((t.rights & db::StationGrant::Read) && !hidden) mine << QStringLiteral("SELECT");
        if (t.rights & db::StationGrant::Add) mine << QStringLiteral("INSERT");
        if (t.rights & db::StationGrant::Change) mine << QStringLiteral("UPDATE");
        if (t.rights & db::StationGrant::Remove) mine << QStringLiteral("DELETE");
        if (!(t.rights & db::StationGrant::Change))
          for (const QString& c : t.changeColumns) mine << QStringLiteral("UPDATE (%1)").arg(c.toLower());
        for (const QString& c : t.secrets)
          for (const char* what : {"settings", "matches", "answer"})
            g[(t.table + QLatin1Char('_') + c + QLatin1Char('_') + QLatin1String(what)).toLower()]
                << QStringLiteral("EXECUTE");
        if (!hidden) continue;
        const db::TableDef* def = nullptr;
        for (const db::TableDef* d : db_.tables())
          if (d->physicalName(db_.branchCode()).compare(t.table, Qt::CaseInsensitive) == 0) def = d;
        if (def) {
          mine << QStringLiteral("SELECT (_rid)");
          for (const db::FieldDef& f : def->fields)
            if (f.isStored() && !t.secrets.contains(f.name))
              mine << QStringLiteral("SELECT (%1)").arg(f.name.toLower());
        }
      }
    };
    for (const QString& r : a.stationRoles) plan(r, false);
    for (const QString& r : a.adminRoles) plan(r, true);
    int pred = nesouladu_;
    for (const QString& m : a.ownerMembers)
      radek(QStringLiteral("přístup: role %1 jedná jako vlastník databáze %2 (je členem jeho role)").arg(m, a.owner));
    for (const db::StorePrivilege& p : a.grants) {
      // Every role may see the schema and run its functions (the server's
      // default); it may not reach the store unless it may connect, which
      // is told.
      // The password checks are run by the owner's, the stations' and the
      // administrators' roles only.
      if (p.role == QLatin1String("PUBLIC") &&
          ((p.object == QLatin1String("schema public") && p.privilege == QLatin1String("USAGE")) ||
           (p.privilege == QLatin1String("EXECUTE") && !kontrolaHesel(p.object))))
        continue;
      const QString co = p.object.isEmpty() ? QStringLiteral("databáze %1").arg(spec.database)
                                            : QStringLiteral("objekt %1").arg(p.object);
      const auto mine = granted.constFind(p.role);
      if (mine == granted.constEnd()) {
        radek(QStringLiteral("přístup: role %1 (mimo vlastníka a role stanic) má k %2 právo %3")
                  .arg(p.role == QLatin1String("PUBLIC") ? QStringLiteral("PUBLIC (každá role serveru)") : p.role,
                       co, p.privilege));
        continue;
      }
      if (!mine->value(p.object).contains(p.privilege))
        radek(QStringLiteral("přístup: role %1 má k %2 právo %3 navíc proti právům, která jí dává program")
                  .arg(p.role, co, p.privilege));
    }
    pristupNavic(a);
    souhrn_ << (nesouladu_ == pred ? QStringLiteral("práva rolí v pořádku")
                                   : QStringLiteral("práva rolí: nesouladů %1").arg(nesouladu_ - pred));
  }

  // Large objects on the server: the program keeps none, and one that any
  // role with CONNECT made stops the owner's dump that takes them.
  void velkeObjekty(const db::ConnectionSpec& spec) {
    if (spec.kind != db::ConnectionSpec::Kind::Server) return;
    QStringList objekty;
    QString why;
    if (!db::serverStoreLargeObjects(spec, &objekty, &why)) {
      selhani(QStringLiteral("Velké objekty nelze přečíst: ") + why);
      souhrn_ << QStringLiteral("velké objekty nezkontrolovány");
      return;
    }
    for (const QString& o : objekty)
      radek(QStringLiteral("velký objekt %1 vlastní role %2 (program žádné nevede; odstraní jej superuživatel: "
                           "SELECT lo_unlink(%1))")
                .arg(o.section(QLatin1Char(' '), 0, 0), o.section(QLatin1Char(' '), 1)));
    if (!objekty.isEmpty()) souhrn_ << QStringLiteral("velkých objektů %1").arg(objekty.size());
  }

  // Whether object is one of the owner's functions that check a password.
  bool kontrolaHesel(const QString& object) const {
    for (const db::TableDef* def : db_.tables())
      for (const db::FieldDef& f : def->fields)
        if (f.secret)
          for (const char* what : {"settings", "matches", "answer"})
            if (object == (def->physicalName(db_.branchCode()) + QLatin1Char('_') + f.name + QLatin1Char('_') +
                           QLatin1String(what))
                              .toLower())
              return true;
    return false;
  }

  // What else reaches the store: default privileges that give another
  // role what is made in it later, its tables owned by another role (whose
  // owner may grant them to anyone); and the failed password checks the
  // server recorded, for the administrator to see (no disagreement).
  void pristupNavic(const db::StoreAccess& a) {
    for (const db::StorePrivilege& p : a.defaults)
      radek(QStringLiteral("přístup: výchozí práva (ALTER DEFAULT PRIVILEGES) role %1 dávají roli %2 právo %3")
                .arg(p.object.section(QStringLiteral(": "), 0, 0),
                     p.role == QLatin1String("PUBLIC") ? QStringLiteral("PUBLIC (každá role serveru)") : p.role,
                     p.privilege + QStringLiteral(" na ") + p.object.section(QStringLiteral(": "), 1)));
    for (const auto& [table, owner] : a.foreignOwners)
      radek(QStringLiteral("přístup: objekt %1 nepatří vlastníkovi databáze %2, ale roli %3").arg(table, a.owner, owner));
    nezdareneOvereni(a.failedChecks);
  }

  // The failed password checks by login and server role, in the order of
  // their first (the server gives them by time): one line each, so that
  // thousands of guesses read in a few lines; the list one by one is the
  // query in the server installation's guide.
  void nezdareneOvereni(const std::vector<db::StoreAccess::FailedCheck>& checks) {
    struct Skupina {
      QString login, role, prvni, posledni;
      QStringList programy;  // the first few, in the order seen
      qsizetype programu = 0, pocet = 0, zablokovano = 0;
    };
    std::vector<Skupina> skupiny;
    QHash<QPair<QString, QString>, size_t> kde;
    QSet<QString> videno;  // login, role and program seen
    constexpr qsizetype kProgramu = 3;
    for (const auto& f : checks) {
      const auto klic = qMakePair(f.login, f.role);
      auto it = kde.constFind(klic);
      if (it == kde.constEnd()) {
        it = kde.insert(klic, skupiny.size());
        skupiny.push_back({f.login, f.role, f.at, f.at, {}});
      }
      Skupina& g = skupiny[*it];
      g.posledni = f.at;
      ++g.pocet;
      if (f.locked) ++g.zablokovano;
      const QString program = f.client.isEmpty() ? QStringLiteral("-") : f.client;
      const QString k = f.login + QChar(0) + f.role + QChar(0) + program;
      if (videno.contains(k)) continue;
      videno.insert(k);
      if (++g.programu <= kProgramu) g.programy << program;
    }
    for (const Skupina& g : skupiny) {
      QString programy = g.programy.join(QStringLiteral(", "));
      if (g.programu > kProgramu) programy += QStringLiteral(" a %1 dalších").arg(g.programu - kProgramu);
      zprava(QStringLiteral("nezdařené ověření hesla: uživatel %1, role serveru %2, %3 %4: %5krát, poprvé %6, "
                            "naposledy %7%8")
                 .arg(g.login, g.role, g.programu > 1 ? QStringLiteral("programy") : QStringLiteral("program"),
                      programy)
                 .arg(g.pocet)
                 .arg(g.prvni, g.posledni,
                      g.zablokovano ? QStringLiteral("; přihlášení bylo zablokováno (%1krát ověřeno během "
                                                     "zablokování)")
                                          .arg(g.zablokovano)
                                    : QString()));
    }
    if (!checks.empty())
      souhrn_ << QStringLiteral("nezdařených ověření hesla za 30 dní %1").arg(checks.size());
  }

  // Every table of the store's version: one the store lacks is told even
  // where no other check reads it (the program refuses such a store).
  // A table of the program's own bookkeeping that a store made before it
  // lacks is no disagreement: the program makes it when it opens the store.
  // What it holds of a step is checked: never more done than the step has.
  void tabulky() {
    bool kroky = false;
    for (const db::TableDef* def : db_.tables()) {
      if (def->madeWhenMissing) {
        bool je = true;
        try {
          je = db_.engine().tableExists(jmeno(def->key));
        } catch (const std::exception&) {
          // pouzitelna tells it
        }
        if (!je) continue;
      }
      const bool je = pouzitelna(def->key);
      if (def->key == QLatin1String("KRK")) kroky = je;
    }
    if (kroky)
      nacti(QStringLiteral("KRK"), [&](db::Table& t) {
        auto dru = t["KRK_DRU"], kli = t["KRK_KLI"], hot = t["KRK_HOT"], cel = t["KRK_CEL"];
        return [&, dru, kli, hot, cel]() mutable {
          const qint64 h = hot.asInteger(), c = cel.asInteger();
          if (h < 0 || h > c)
            radek(QStringLiteral("%1 [%2 %3]: hotovo %4 z %5")
                      .arg(jmeno(QStringLiteral("KRK")), dru.asString().trimmed(), kli.asString().trimmed())
                      .arg(h)
                      .arg(c));
        };
      });
    if (pouzitelna(QStringLiteral("SYS"))) nedokoncenaPrecislovani();
  }

  // Every renumbering of a card that has not ended, by its mark: one
  // disagreement each. While it stands the card's rows are under either
  // number and its own row under the mark's hidden number: the mark
  // explains them, so the other checks pass them by (rows under either
  // number have their card, the card's figures and its rental accounts
  // are not compared) until the renumbering's rerun ends it.
  void nedokoncenaPrecislovani() {
    const QString sys = jmeno(QStringLiteral("SYS"));
    hlidane(QStringLiteral("přečíslování karet"), sys, [&] {
      for (const precislovani::Znacka& z : precislovani::znacky(db_)) {
        precislovane_ << z.stare << z.nove;
        odlozene_ << precislovani::odlozeneCislo(z.kod);
        radek(QStringLiteral("%1 [%2 %3]: %4")
                  .arg(sys, precislovani::kZnacka, z.stare, precislovani::textNedokonceni(z)));
      }
    });
  }

  // Every row of the tables other rows point at and of the tables whose
  // rows point: the keys that are there, numbers held twice, and each row
  // whose card, customer, site or document is missing. Also sums the loan
  // journal for karty().
  void odkazy() {
    std::vector<Odkaz> o;
    auto pridej = [&](const char* zdroj, const char* pole, const char* co, QStringList cil,
                      const char* index, std::vector<int> cast, bool skupiny) {
      o.push_back({QString::fromLatin1(zdroj), QString::fromLatin1(pole), QString::fromUtf8(co),
                   std::move(cil), QString::fromLatin1(index), std::move(cast), skupiny});
      return o.size() - 1;
    };
    // A row's account: card, customer and site of the key {ext, pos, kav};
    // a site is missing only where its customer is there.
    struct Ucetni {
      size_t karta, odberatel, stavba;
    };
    auto ucetni = [&](const char* zdroj, const char* ext, const char* pos, const char* kav,
                      bool skupiny) {
      return Ucetni{pridej(zdroj, kav, "karta", {QStringLiteral("SOR")}, "KAV", {2}, skupiny),
                    pridej(zdroj, ext, "odběratel", {QStringLiteral("EXT")}, "KOD", {0}, skupiny),
                    pridej(zdroj, pos, "stavba", {QStringLiteral("EXP")}, "KOD", {0, 1}, skupiny)};
    };
    auto doklad = [&](const char* zdroj, const char* pole, QStringList cil) {
      return pridej(zdroj, pole, "doklad", std::move(cil), "DO1", {0}, true);
    };

    const bool sKartami = cil(QStringLiteral("karty"), QStringLiteral("SOR"), [&](db::Table& t) {
      auto kav = t["SOR_KAV"];
      return [&, kav]() mutable { karty_.insert(kav.asString()); };
    });
    const bool sOdberateli = cil(QStringLiteral("odběratele"), QStringLiteral("EXT"), [&](db::Table& t) {
      auto kod = t["EXT_KOD"];
      return [&, kod]() mutable { odberatele_.insert(kod.asString()); };
    });
    const size_t stavbyOdberatel =
        pridej("EXP", "POS_HLA", "odběratel", {QStringLiteral("EXT")}, "KOD", {0}, false);
    const bool seStavbami = cil(QStringLiteral("stavby"), QStringLiteral("EXP"), [&](db::Table& t) {
      auto hla = t["POS_HLA"], kod = t["POS_KOD"];
      return [&, hla, kod]() mutable {
        const QString h = hla.asString(), k = kod.asString();
        stavby_.insert({h, k});
        if (sOdberateli && !odberatele_.contains(h)) ++o[stavbyOdberatel].chybi[{h, k}];
      };
    });
    cisla();
    const qint64 predOdkazy = precteno_;

    auto ucet = [&](const Ucetni& u, const Klic& k, int radku) {
      if (sKartami && !maKartu(k[2])) o[u.karta].chybi[k] += radku;
      if (!sOdberateli) return;
      if (!odberatele_.contains(k[0])) o[u.odberatel].chybi[k] += radku;
      else if (seStavbami && !stavby_.contains({k[0], k[1]})) o[u.stavba].chybi[k] += radku;
    };

    // Rental accounts and the loan journal.
    const Ucetni skp = ucetni("SKP", "SKL_EXT", "SKL_POS", "SKL_KAV", false);
    nacti(QStringLiteral("SKP"), [&](db::Table& t) {
      auto ext = t["SKL_EXT"], pos = t["SKL_POS"], kav = t["SKL_KAV"];
      return [&, ext, pos, kav]() mutable {
        ucet(skp, {ext.asString(), pos.asString(), kav.asString()}, 1);
      };
    });
    const Ucetni zap = ucetni("ZAP", "ZAP_EXT", "ZAP_POS", "ZAP_KAV", true);
    const size_t pujcka = doklad("ZAP", "ZAP_DOK", {QStringLiteral("PUJ")}),
                 vratka = doklad("ZAP", "ZAP_DOK", {QStringLiteral("VRA")}),
                 prodej = doklad("ZAP", "ZAP_DOK", {QStringLiteral("FAO")});
    const bool zapOk = nacti(QStringLiteral("ZAP"), [&](db::Table& t) {
      auto ext = t["ZAP_EXT"], pos = t["ZAP_POS"], kav = t["ZAP_KAV"], kus = t["ZAP_KUS"],
           rad = t["ZAP_RAD"], sta = t["ZAP_STA"], ope = t["ZAP_OPE"], dok = t["ZAP_DOK"];
      return [&, ext, pos, kav, kus, rad, sta, ope, dok]() mutable {
        const QString c = kav.asString();
        Ucet& u = ucty_[{ext.asString(), pos.asString(), c}];
        ++u.radku;
        u.kusy += kus.asFloat();
        pujceno_[c] += kus.asFloat();
        if (rad.asLargeInt() > u.rad) {
          u.rad = rad.asLargeInt();
          u.sta = sta.asFloat();
        }
        const QString kod = ope.asString();
        const size_t kam = kod == pohyby::OpeZapujcka       ? pujcka
                           : pohyby::VratkaZapujcky(kod)     ? vratka
                           : kod == pohyby::OpeOdprodej      ? prodej
                                                             : o.size();
        if (kam < o.size() && !maCislo(o[kam].cil, dok.asString())) ++o[kam].chybi[{dok.asString()}];
      };
    });
    if (zapOk)
      for (const auto& [k, u] : ucty_) ucet(zap, k, u.radku);

    // Variants and the journals of the stock and of the property stock.
    const size_t skl = pridej("SKL", "SKL_KAV", "karta", {QStringLiteral("SOR")}, "KAV", {0}, false);
    nacti(QStringLiteral("SKL"), [&](db::Table& t) {
      auto kav = t["SKL_KAV"], ind = t["SKL_IND"];
      return [&, kav, ind]() mutable {
        if (sKartami && !maKartu(kav.asString()))
          ++o[skl].chybi[{kav.asString(), ind.asString()}];
      };
    });
    auto denik = [&](const char* key, std::initializer_list<DokladyDeniku> druhy) {
      const size_t k = pridej(key, "DEN_KAV", "karta", {QStringLiteral("SOR")}, "KAV", {0}, true);
      std::vector<std::pair<QStringList, size_t>> kam;
      for (const DokladyDeniku& d : druhy) {
        QStringList h;
        for (const char* c : d.hlavicky) h << QString::fromLatin1(c);
        kam.push_back({d.kody.split(QLatin1Char(',')), doklad(key, "DEN_DOK", h)});
      }
      nacti(QString::fromLatin1(key), [&](db::Table& t) {
        auto kav = t["DEN_KAV"], ind = t["DEN_IND"], ope = t["DEN_OPE"], dok = t["DEN_DOK"];
        return [&, kav, ind, ope, dok]() mutable {
          if (sKartami && !maKartu(kav.asString()))
            ++o[k].chybi[{kav.asString(), ind.asString()}];
          const QString kod = ope.asString();
          for (const auto& [kody, i] : kam)
            if (kody.contains(kod) && !maCislo(o[i].cil, dok.asString())) ++o[i].chybi[{dok.asString()}];
        };
      });
    };
    using namespace pohyby;
    denik("DEN", {{OpeDobropis + QLatin1Char(',') + OpeDobropisSleva, {"DOB"}},
                  {OpeInventura, {"IHL", "PRH"}}});
    denik("DEP", {{OpeDodavka, {"PPD"}}, {OpeVydej, {"VPU"}}, {OpePrijem, {"PPU"}},
                  {OpeProdej, {"FAO"}}, {OpeVratkaDodavateli, {"VRP"}}});

    // Lines of documents, and payments; the card of a line that the card
    // deletion removes with the card (kav, when given).
    auto radky = [&](const char* key, const char* pole, const QStringList& hlavicky,
                     const char* kav = nullptr) {
      const size_t i = doklad(key, pole, hlavicky);
      const size_t karta =
          kav ? pridej(key, kav, "karta", {QStringLiteral("SOR")}, "KAV", {0}, true) : o.size();
      const QString k = QString::fromLatin1(key), p = QString::fromLatin1(pole);
      const QString kp = kav ? QString::fromLatin1(kav) : p;
      nacti(k, [&](db::Table& t) {
        auto dok = t[p], c = t[kp];
        return [&, dok, c]() mutable {
          if (!maCislo(o[i].cil, dok.asString())) ++o[i].chybi[{dok.asString()}];
          if (karta < o.size() && sKartami && !maKartu(c.asString())) ++o[karta].chybi[{c.asString()}];
        };
      });
      return i;
    };
    radky("PBP", "BLO_DOK", {QStringLiteral("PBL")});
    radky("IPL", "IPO_DO1", {QStringLiteral("IHL")}, "IPO_KAV");
    radky("IPS", "IPS_DO1", {QStringLiteral("IHL")}, "IPS_KAV");
    radky("NAP", "NAP_DOK", {QStringLiteral("NAH")}, "NAP_KAV");
    radky("PRP", "PRP_DO1", {QStringLiteral("PRH")}, "PRP_KAV");
    // A payment belongs to a document of any kind that holds its number.
    o[radky("VYP", "VYP_DO1", hlavickyCisel_)].kde = QStringLiteral("hlavičkách dokladů");

    const qint64 radku = precteno_ - predOdkazy;
    for (Odkaz& x : o) tell(x);
    souhrn_ << QStringLiteral("řádků s odkazy %1").arg(radku);
  }

  // The loan journal summed per rental account and per card (odkazy read
  // it), then every card (its stock figures by the card rebuild's
  // computation and its pieces on loan) and every rental account compared.
  void karty() {
    const bool stav = muze(QStringLiteral("stavy karet"), {"SOR", "SKL", "DEN"});
    const bool majetek = muze(QStringLiteral("účetní stavy karet"), {"SOR", "SKL", "DEP"});
    const bool puj = muze(QStringLiteral("zapůjčené kusy karet"), {"SOR", "ZAP"});
    if (stav || majetek || puj) {
      const QString kontrola = nazvy({"SOR", "SKL", "DEN", "DEP"});
      hlidane(QStringLiteral("karty"), kontrola, [&] { kartyZDeniku(stav, majetek, puj); });
    }
    if (muze(QStringLiteral("nájemní účty"), {"SKP", "ZAP"}))
      hlidane(QStringLiteral("nájemní účty"), nazvy({"SKP", "ZAP"}), [&] { ucty(); });
    if (muze(QStringLiteral("rezervované kusy karet"), {"SOR", "PBL", "PBP"}))
      hlidane(QStringLiteral("rezervované kusy karet"), nazvy({"SOR", "PBL", "PBP"}), [&] { rezervovano(); });
  }

  // The totals of the headers whose lines the program sums again
  // (Ctrl+F12 of their overviews), by the same routines.
  void hlavicky() {
    qint64 pocet = 0;
    const int typCen = d_.TypCenDph;
    // Supplier deliveries: the purchase total and the document total, in
    // the price mode of the stock documents, as the overview's rebuild
    // computes them.
    if (muze(QStringLiteral("součty dodávek"), {"PPD", "DEP", "SOR", "CEN"}))
      pocet += hlavicky(QStringLiteral("PPD"), QStringLiteral("DEP"), [&](db::Table&, const QString& dok, Vypocet& r) {
        NastavTypCenSkladu();
        TData::SouctyHlavicky s;
        if (!d_.headerTotals(true, dok, soucty::Druh::Dodavka, s, &r.duvod)) return false;
        double celkem = 0;
        for (d_.DokladObsah.first(); !d_.DokladObsah.eof(); d_.DokladObsah.next())
          celkem += d_.DokladObsah[QStringLiteral("DOK_PCC")].asFloat();
        r.sazbyMimo = s.sazbyMimo;
        r.hodnoty = {{QStringLiteral("HLA_NCA"), s.nakup}, {QStringLiteral("HLA_PCA"), celkem}};
        return true;
      });
    // Sale-from-rental invoices: every line as one posting, finished to
    // whole crowns.
    if (muze(QStringLiteral("součty faktur odprodeje"), {"FAO", "DEP", "SOR", "CEN"}))
      pocet += hlavicky(QStringLiteral("FAO"), QStringLiteral("DEP"), [&](db::Table& h, const QString& dok, Vypocet& r) {
        if (!cenik(h, r)) return false;
        TData::SouctyHlavicky obsah;
        if (!d_.headerTotals(true, dok, soucty::Druh::Faktura, obsah, &r.duvod)) return false;
        const soucty::Sazby nastaveni = soucty::Sazby::Z(d_);
        QList<double> sazby;
        for (d_.DokladObsah.first(); !d_.DokladObsah.eof(); d_.DokladObsah.next()) {
          const double dan = d_.DokladObsah[QStringLiteral("DOK_DAN")].asFloat();
          if (!sazby.contains(dan)) sazby << dan;
          if (nastaveni.skupina(dan) == soucty::Skupina::Zadna && !r.sazbyMimo.contains(dan))
            r.sazbyMimo << dan;
        }
        const soucty::Sazby podleRadku = r.sazbyMimo.isEmpty() ? nastaveni : SazbyRadku(nastaveni, sazby);
        const soucty::Soucty s = soucty::ZObsahu(d_.DokladObsah, podleRadku, d_.TypCenDph);
        const soucty::Zaokrouhleni z = soucty::Dokonci(s.skupiny());
        r.hodnoty = {{QStringLiteral("HLA_Z00"), s.z00}, {QStringLiteral("HLA_Z05"), s.z05},
                     {QStringLiteral("HLA_Z22"), s.z22}, {QStringLiteral("HLA_D05"), s.d05},
                     {QStringLiteral("HLA_D22"), s.d22}, {QStringLiteral("HLA_PCA"), s.pca},
                     {QStringLiteral("HLA_NCA"), s.nca}, {QStringLiteral("HLA_CUH"), z.celkem},
                     {QStringLiteral("HLA_FHV"), z.rozdil}};
        r.prubezne = s.cuh;
        return true;
      });
    // Credit notes: the totals of the header recomputation.
    if (muze(QStringLiteral("součty dobropisů"), {"DOB", "DEN", "SOR", "CEN", "FAS"}))
      pocet += hlavicky(QStringLiteral("DOB"), QStringLiteral("DEN"), [&](db::Table& h, const QString& dok, Vypocet& r) {
        if (!cenik(h, r)) return false;
        TData::SouctyHlavicky s;
        if (!d_.headerTotals(false, dok, soucty::Druh::Dobropis, s, &r.duvod)) return false;
        if (!s.sazbyMimo.isEmpty()) {
          // Once more by the rates its lines and discounts carry.
          r.sazbyMimo = s.sazbyMimo;
          QList<double> sazby = s.sazbyMimo;
          for (d_.DokladObsah.first(); !d_.DokladObsah.eof(); d_.DokladObsah.next())
            sazby << d_.DokladObsah[QStringLiteral("DOK_DAN")].asFloat();
          SazbyBehem behem(d_, SazbyRadku(soucty::Sazby::Z(d_), sazby));
          if (!d_.headerTotals(false, dok, soucty::Druh::Dobropis, s, &r.duvod)) return false;
        }
        r.hodnoty = {{QStringLiteral("HLA_CUH"), s.celkem}, {QStringLiteral("HLA_FHV"), s.zaokrouhleni},
                     {QStringLiteral("HLA_Z00"), s.z00},    {QStringLiteral("HLA_Z05"), s.z05},
                     {QStringLiteral("HLA_Z22"), s.z22},    {QStringLiteral("HLA_D22"), s.d22},
                     {QStringLiteral("HLA_D05"), s.d05}};
        r.prubezne = s.prubezne;
        return true;
      });
    d_.TypCenDph = typCen;
    try {
      if (d_.DokladObsah.active()) d_.DokladObsah.close();
    } catch (const std::exception&) {
      // A memory table: nothing of the store.
    }
    souhrn_ << QStringLiteral("hlaviček dokladů %1").arg(pocet);
  }

  // A failure no step caught: what was found stays told, the rest is not
  // checked.
  void prerusena(const QString& why) {
    selhani(QStringLiteral("Kontrolu nelze dokončit: ") + why);
    nedokonceno_ << QStringLiteral("kontrola");
  }

  bool uplna() const { return !selhalo_; }
  int nesouladu() const { return nesouladu_; }
  QString souhrn() const {
    QString s = QStringLiteral("Souhrn: %1; nesouladů %2")
                    .arg(souhrn_.join(QStringLiteral(", ")))
                    .arg(nesouladu_);
    if (!nedokonceno_.isEmpty())
      s += QStringLiteral("; nedokončeno: ") + nedokonceno_.join(QStringLiteral(", "));
    if (!nezkontrolovano_.isEmpty())
      s += QStringLiteral("; nezkontrolováno: ") + nezkontrolovano_.join(QStringLiteral(", "));
    if (!necitelne_.isEmpty())
      s += QStringLiteral("; nepřečteno: ") + necitelne_.join(QStringLiteral(", "));
    return s;
  }

 private:
  // A rental account as its journal rows give it.
  struct Ucet {
    double kusy = 0;
    qint64 rad = -1;
    double sta = 0;  // ZAP_STA of the newest row
    int radku = 0;
  };
  // Rows of one table whose field points at a row of another that is not
  // there, grouped by what they point at.
  struct Odkaz {
    QString zdroj, pole;
    QString co;                  // "karta", "odběratel", "stavba", "doklad"
    QStringList cil;             // the tables of which one must hold it
    QString index;               // of the target: "KAV", "KOD", "DO1"
    std::vector<int> cast;       // the parts of the group's key it is found by
    bool skupiny;                // a group told with its number of rows
    QString kde = {};             // the tables as the line names them; empty: cil
    QHash<Klic, int> chybi = {};  // rows by the key they point at
  };
  // A header's values computed from its lines.
  struct Vypocet {
    std::vector<std::pair<QString, double>> hodnoty;
    QList<double> sazbyMimo;  // rates the configuration does not know
    QString duvod;            // why nothing could be computed
    std::optional<QString> bezCeniku;  // the price list of the header is not there
    // A document finished by rounding: the running total of its postings,
    // which its HLA_CUH holds while it is not finished (HLA_FHV empty or 0).
    std::optional<double> prubezne;
  };

  // A stored value's control characters (a line is one line, and shows
  // what it holds) as \xNN.
  void radek(const QString& text) {
    ++nesouladu_;
    zprava(text);
  }
  // A line of the output that is no disagreement.
  void zprava(const QString& text) {
    if (v_.radek) v_.radek(text::escapeControls(text));
  }
  void nesoulad(const QString& tabulka, const QString& klic, const QString& pole,
                const QString& ulozeno, const QString& spocteno, const QString& zdroj) {
    radek(QStringLiteral("%1 [%2] %3: uloženo %4, spočteno %5%6")
              .arg(tabulka, klic.trimmed(), pole, ulozeno, spocteno,
                   zdroj.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(zdroj)));
  }
  // A part of the store that could not be read: its reason on the error
  // output; the check goes on with the rest.
  void selhani(const QString& why) {
    selhalo_ = true;
    if (v_.chyba) v_.chyba(why);
  }
  void prubeh(const QString& co, qint64 hotovo, qint64 celkem) {
    if (!v_.prubeh || hodiny_.elapsed() < posledni_ + v_.intervalPrubehuMs) return;
    posledni_ = hodiny_.elapsed();
    v_.prubeh(QStringLiteral("Kontrola: %1 %2 z %3").arg(co).arg(hotovo).arg(celkem));
  }

  QString jmeno(const QString& key) const { return db_.physicalName(key); }
  QString nazvy(std::initializer_list<const char*> keys) const {
    QStringList n;
    for (const char* k : keys) n << jmeno(QString::fromLatin1(k));
    return n.join(QStringLiteral(", "));
  }

  // A table the store lacks is told once (a disagreement); one that could
  // not be read was told with its reason.
  bool pouzitelna(const QString& key) {
    const QString name = jmeno(key);
    if (necitelne_.contains(name)) return false;
    bool je = false;
    try {
      je = db_.engine().tableExists(name);
    } catch (const std::exception& e) {
      necitelna(name, db::reasonOf(e));
      return false;
    }
    if (je) return true;
    if (!chybejici_.contains(name)) {
      chybejici_ << name;
      radek(QStringLiteral("%1: tabulka v databázi chybí").arg(name));
    }
    return false;
  }
  // Whether the check co can be made: every table it needs is there and
  // readable; otherwise it is listed as not made.
  bool muze(const QString& co, std::initializer_list<const char*> keys) {
    QStringList chybi;
    for (const char* k : keys)
      if (!pouzitelna(QString::fromLatin1(k))) chybi << jmeno(QString::fromLatin1(k));
    if (chybi.isEmpty()) return true;
    nezkontrolovano_ << QStringLiteral("%1 (%2)").arg(co, chybi.join(QStringLiteral(", ")));
    return false;
  }
  void necitelna(const QString& name, const QString& why) {
    if (necitelne_.contains(name)) return;
    necitelne_ << name;
    selhani(QStringLiteral("Tabulku %1 nelze přečíst: %2").arg(name, why));
  }

  // Runs the check co reading the tables named; a failure ends it with the
  // tables and its reason, and the summary lists it as not finished.
  template <class F>
  void hlidane(const QString& co, const QString& tabulky, F fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      selhani(QStringLiteral("Tabulky %1 nelze přečíst: %2").arg(tabulky, db::reasonOf(e)));
      nedokonceno_ << co;
    }
  }

  // Every row of a table in stored order (no index of the store is
  // needed). radek binds its fields and returns what each row does. False,
  // with the table told, when it is missing or cannot be read whole.
  template <class F>
  bool nacti(const QString& key, F radek) {
    if (!pouzitelna(key)) return false;
    const QString name = jmeno(key);
    try {
      db::Table t(db_, key);
      if (!t.open()) {
        necitelna(name, t.lastError());
        return false;
      }
      const qint64 celkem = v_.prubeh ? t.recordCount() : 0;
      auto fn = radek(t);
      // Every date column: a value that is no date of the calendar the
      // program writes (years 1 to 9999) is named, with the first row.
      struct Datum {
        db::FieldRef pole;
        qint64 radku = 0, prvni = 0, den = 0;
        bool vKalendari = true;  // the first one is a date, out of those years
      };
      std::vector<Datum> data;
      for (const db::FieldDef& f : t.fieldDefs())
        if (f.type == db::FieldType::Date && f.isStored()) data.push_back({t[f.name]});
      // Every number column on the server, which keeps a NaN or an infinity
      // where the program would store none (the embedded store's own check
      // names them in every table: it keeps no NaN).
      struct Cislo {
        db::FieldRef pole;
        qint64 radku = 0, prvni = 0;
        QString klic;
        double hodnota = 0;
      };
      std::vector<Cislo> cisla;
      if (db_.spec().kind == db::ConnectionSpec::Kind::Server)
        for (const db::FieldDef& f : t.fieldDefs())
          if (f.type == db::FieldType::Float && f.isStored()) cisla.push_back(Cislo{t[f.name], 0, 0, QString(), 0});
      const QString co = QStringLiteral("čtení %1").arg(name);
      qint64 hotovo = 0;
      for (t.first(); !t.eof(); t.next()) {
        fn();
        for (Datum& d : data) {
          if (d.pole.isNull()) continue;
          const QDate den = d.pole.asDate();
          if (den.isValid() && den.year() >= 1 && den.year() <= 9999) continue;
          if (d.radku++ == 0) {
            d.prvni = t.rowId();
            d.vKalendari = den.isValid();
            d.den = den.toJulianDay();
          }
        }
        for (Cislo& c : cisla) {
          if (c.pole.isNull()) continue;
          const double v = c.pole.asFloat();
          if (std::isfinite(v)) continue;
          if (c.radku++ == 0) {
            c.prvni = t.rowId();
            c.klic = klicRadku(t);
            c.hodnota = v;
          }
        }
        ++precteno_;
        prubeh(co, ++hotovo, celkem);
      }
      for (const Datum& d : data)
        if (d.radku)
          Kontrola::radek(QStringLiteral("%1 %2: hodnota není datum, řádků %3 (první rowid %4: %5)")
                    .arg(name, d.pole.def().name)
                    .arg(d.radku)
                    .arg(d.prvni)
                    .arg(d.vKalendari ? QStringLiteral("juliánský den %1").arg(d.den) : nekonecneDatum()));
      for (const Cislo& c : cisla)
        if (c.radku)
          Kontrola::radek(QStringLiteral("%1 %2: hodnota není konečné číslo, řádků %3 (první rowid %4%5: %6)")
                    .arg(name, c.pole.def().name)
                    .arg(c.radku)
                    .arg(c.prvni)
                    .arg(c.klic.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(c.klic), cislo(c.hodnota)));
      return true;
    } catch (const std::exception& e) {
      necitelna(name, db::reasonOf(e));
      return false;
    }
  }

  // A date value no calendar date can be read from: on the server an
  // infinite date ('infinity' or '-infinity'); on the embedded store a day
  // number past every calendar.
  QString nekonecneDatum() const {
    return db_.spec().kind == db::ConnectionSpec::Kind::Server ? QStringLiteral("nekonečné datum")
                                                               : QStringLiteral("den mimo kalendář");
  }
  // The key of the current row by the table's first unique index ("" when
  // it has none), as the lines of the check show keys.
  static QString klicRadku(db::Table& t) {
    for (const db::IndexDef& ix : t.def().indexes) {
      if (!ix.unique) continue;
      QStringList k;
      for (const db::IndexField& f : ix.fields) k << t[f.field].asString();
      return text(k);
    }
    return QString();
  }

  // A table other rows point at, read whole: when it cannot be, what points
  // at it is not checked.
  template <class F>
  bool cil(const QString& co, const QString& key, F radek) {
    if (nacti(key, radek)) return true;
    nezkontrolovano_ << QStringLiteral("odkazy na %1 (%2)").arg(co, jmeno(key));
    return false;
  }

  // Numbers that two headers of one kind hold, counted over every header
  // table (one whose unique index "DO1" is its number alone), whatever
  // indexes the store keeps; the numbers of each kind are kept for the
  // rows that point at them.
  void cisla() {
    qint64 pocet = 0;
    for (const db::TableDef* def : db_.tables()) {
      QString pole;
      for (const auto& ix : def->indexes)
        if (ix.unique && ix.name.compare(QLatin1String("DO1"), Qt::CaseInsensitive) == 0 &&
            ix.fields.size() == 1 && ix.fields[0].field.endsWith(QLatin1String("_DO1")))
          pole = ix.fields[0].field;
      if (pole.isEmpty() || def->fieldIndex(pole) < 0) continue;
      hlavickyCisel_ << def->key;
      QHash<QString, int> kolik;
      if (!nacti(def->key, [&](db::Table& t) {
            auto f = t[pole];
            return [&, f]() mutable { ++kolik[f.asString()]; };
          })) {
        nezkontrolovano_ << QStringLiteral("čísla dokladů (%1)").arg(jmeno(def->key));
        continue;
      }
      QSet<QString>& cisla = cisla_[def->key];
      QStringList dvakrat;
      for (auto it = kolik.cbegin(); it != kolik.cend(); ++it) {
        cisla.insert(it.key());
        if (it.key().trimmed().isEmpty()) continue;  // not numbered yet
        pocet += it.value();
        if (it.value() > 1) dvakrat << it.key();
      }
      dvakrat.sort();
      for (const QString& c : dvakrat)
        nesoulad(jmeno(def->key), c, pole, QStringLiteral("%1 doklady").arg(kolik[c]),
                 QStringLiteral("1 doklad"), QString());
    }
    souhrn_ << QStringLiteral("čísel dokladů %1").arg(pocet);
  }
  // Whether a row's card number kav has its card: a card of the store, or
  // one being renumbered from or to it.
  bool maKartu(const QString& kav) const {
    return karty_.contains(kav) || precislovane_.contains(kav.trimmed());
  }
  bool maCislo(const QStringList& hlavicky, const QString& c) const {
    for (const QString& h : hlavicky) {
      const auto it = cisla_.constFind(h);
      if (it != cisla_.cend() && it->contains(c)) return true;
    }
    return false;
  }

  // The dangling rows of o, each key looked for once more (it may have been
  // written meanwhile) before it is told.
  void tell(Odkaz& o) {
    if (o.chybi.isEmpty()) return;
    QStringList cile;
    for (const QString& c : o.cil) {
      if (!pouzitelna(c)) {
        // What they would be found in is missing: nothing can be told.
        nezkontrolovano_ << QStringLiteral("odkazy %1 %2 (%3)").arg(jmeno(o.zdroj), o.pole, jmeno(c));
        return;
      }
      cile << jmeno(c);
    }
    std::vector<Klic> klice(o.chybi.keyBegin(), o.chybi.keyEnd());
    std::sort(klice.begin(), klice.end());
    const QString kde = o.kde.isEmpty() ? cile.join(QStringLiteral(" ani v ")) : o.kde;
    hlidane(QStringLiteral("odkazy %1 %2").arg(jmeno(o.zdroj), o.pole), cile.join(QStringLiteral(", ")), [&] {
      std::vector<std::unique_ptr<db::Table>> tabulky;
      for (const QString& c : o.cil) {
        tabulky.push_back(std::make_unique<db::Table>(db_, c));
        if (!tabulky.back()->open()) throw db::Error(tabulky.back()->lastError());
        tabulky.back()->setIndex(o.index);
      }
      for (const Klic& k : klice) {
        QVariantList hledat;
        for (int i : o.cast) hledat << k.value(i);
        bool je = false;
        for (const auto& t : tabulky) je = je || t->findKey(hledat);
        if (je) continue;
        QString r = QStringLiteral("%1 [%2] %3: %4 v %5 chybí")
                        .arg(jmeno(o.zdroj), text(k), o.pole, o.co, kde);
        if (o.skupiny) r += QStringLiteral(", řádků %1").arg(o.chybi.value(k));
        radek(r);
      }
    });
  }

  void kartyZDeniku(bool stav, bool majetek, bool puj) {
    db::Table sor(db_, QStringLiteral("SOR"));
    if (!sor.open()) throw db::Error(sor.lastError());
    sor.setIndex(QStringLiteral("KAV"));
    const QString sorName = jmeno(QStringLiteral("SOR"));
    const QString sklName = jmeno(QStringLiteral("SKL"));
    const QString zapName = jmeno(QStringLiteral("ZAP"));
    const QString journal[2] = {jmeno(QStringLiteral("DEN")), jmeno(QStringLiteral("DEP"))};
    const qint64 celkem = sor.recordCount();
    qint64 hotovo = 0;
    for (sor.first(); !sor.eof(); sor.next()) {
      const QString kav = sor[QStringLiteral("SOR_KAV")].asString();
      if (odlozene_.contains(kav.trimmed())) continue;  // a renumbering's, told with its mark
      for (bool pujc : {false, true}) {
        if (!(pujc ? majetek : stav)) continue;
        const QString varPole = pujc ? QStringLiteral("SKL_STP") : QStringLiteral("SKL_STA");
        const QString kartaPole = pujc ? QStringLiteral("SOR_MAJ") : QStringLiteral("SOR_STA");
        TData::StavKarty s;
        stavKarty(kav, pujc, s);
        bool jinak = lisi(s.ulozeno, s.spocteno, kKusy);
        for (const auto& v : s.varianty) jinak = jinak || lisi(v.ulozeno, v.spocteno, kKusy);
        // A posting between two reads: the card is read once more.
        if (jinak) stavKarty(kav, pujc, s);
        for (const auto& v : s.varianty)
          if (lisi(v.ulozeno, v.spocteno, kKusy))
            nesoulad(sklName, kav + QLatin1Char('/') + v.ind, varPole, cislo(v.ulozeno),
                     cislo(v.spocteno), journal[pujc]);
        if (lisi(s.ulozeno, s.spocteno, kKusy))
          nesoulad(sorName, kav, kartaPole, cislo(s.ulozeno), cislo(s.spocteno), journal[pujc]);
      }
      if (puj) {
        const double ulozeno = sor[QStringLiteral("SOR_PUJ")].asFloat();
        double spocteno = pujceno_.value(kav);
        if (lisi(ulozeno, spocteno, kKusy) && lisi(ulozeno, spocteno = pujcenoKarty(kav), kKusy))
          nesoulad(sorName, kav, QStringLiteral("SOR_PUJ"), cislo(ulozeno), cislo(spocteno), zapName);
      }
      prubeh(QStringLiteral("karty"), ++hotovo, celkem);
    }
    souhrn_ << QStringLiteral("karet %1").arg(hotovo);
  }

  // Every card's reserved pieces (SOR_PBL) against the lines of its active
  // reservations (a cancellation releases a line by setting its pieces to
  // 0); a card that differs is read once more before it is told.
  void rezervovano() {
    const QString sorName = jmeno(QStringLiteral("SOR"));
    const QString pbpName = jmeno(QStringLiteral("PBP"));
    db::Table pbl(db_, QStringLiteral("PBL")), pbp(db_, QStringLiteral("PBP")), sor(db_, QStringLiteral("SOR"));
    for (db::Table* t : {&pbl, &pbp, &sor})
      if (!t->open()) throw db::Error(t->lastError());
    pbl.setIndex(QStringLiteral("DO1"));
    pbp.setIndex(QStringLiteral("KAV"));
    sor.setIndex(QStringLiteral("KAV"));
    QSet<QString> aktivni;
    for (pbl.first(); !pbl.eof(); pbl.next())
      if (pbl[QStringLiteral("HLA_PRN")].asBoolean()) aktivni.insert(pbl[QStringLiteral("HLA_DO1")].asString());
    QHash<QString, double> kusy;
    for (pbp.first(); !pbp.eof(); pbp.next())
      if (aktivni.contains(pbp[QStringLiteral("BLO_DOK")].asString()))
        kusy[pbp[QStringLiteral("BLO_KAV")].asString()] += pbp[QStringLiteral("BLO_KUS")].asFloat();
    // One card again from its own lines, each header read as it stands.
    auto znovu = [&](const QString& kav) {
      double k = 0;
      pbp.setRange({kav}, {kav});
      for (pbp.first(); !pbp.eof(); pbp.next())
        if (pbl.findKey({pbp[QStringLiteral("BLO_DOK")].asString()}) && pbl[QStringLiteral("HLA_PRN")].asBoolean())
          k += pbp[QStringLiteral("BLO_KUS")].asFloat();
      pbp.cancelRange();
      return k;
    };
    const qint64 celkem = sor.recordCount();
    qint64 hotovo = 0;
    for (sor.first(); !sor.eof(); sor.next()) {
      prubeh(QStringLiteral("rezervace karet"), ++hotovo, celkem);
      const QString kav = sor[QStringLiteral("SOR_KAV")].asString();
      // A renumbering's card: its lines lie under either number, told with its mark.
      if (odlozene_.contains(kav.trimmed()) || precislovane_.contains(kav.trimmed())) continue;
      double ulozeno = sor[QStringLiteral("SOR_PBL")].asFloat();
      double spocteno = kusy.value(kav);
      if (!lisi(ulozeno, spocteno, kKusy)) continue;
      spocteno = znovu(kav);
      sor.refresh();
      ulozeno = sor[QStringLiteral("SOR_PBL")].asFloat();
      if (lisi(ulozeno, spocteno, kKusy))
        nesoulad(sorName, kav, QStringLiteral("SOR_PBL"), cislo(ulozeno), cislo(spocteno), pbpName);
    }
  }

  void ucty() {
    db::Table skp(db_, QStringLiteral("SKP"));
    if (!skp.open()) throw db::Error(skp.lastError());
    skp.setIndex(QStringLiteral("KAV"));
    const QString skpName = jmeno(QStringLiteral("SKP"));
    const QString zapName = jmeno(QStringLiteral("ZAP"));
    std::map<Klic, Ucet> bezRadku(ucty_.cbegin(), ucty_.cend());
    // The accounts of a card being renumbered: told with its mark.
    std::erase_if(bezRadku, [&](const auto& u) { return precislovane_.contains(u.first[2].trimmed()); });
    const qint64 uctu = skp.recordCount();
    qint64 hotovo = 0;
    for (skp.first(); !skp.eof(); skp.next()) {
      const Klic klic{skp[QStringLiteral("SKL_EXT")].asString(), skp[QStringLiteral("SKL_POS")].asString(),
                      skp[QStringLiteral("SKL_KAV")].asString()};
      if (precislovane_.contains(klic[2].trimmed())) continue;
      auto it = bezRadku.find(klic);
      Ucet u = it != bezRadku.end() ? it->second : Ucet();
      if (it != bezRadku.end()) bezRadku.erase(it);
      const double ulozeno = skp[QStringLiteral("SKL_STA")].asFloat();
      const bool jinak = lisi(ulozeno, u.kusy, kKusy) || (u.rad >= 0 && lisi(u.sta, u.kusy, kKusy));
      if (jinak) u = ucet(klic);
      const QString k = text(klic);
      if (lisi(ulozeno, u.kusy, kKusy))
        nesoulad(skpName, k, QStringLiteral("SKL_STA"), cislo(ulozeno), cislo(u.kusy), zapName);
      if (u.rad >= 0 && lisi(u.sta, u.kusy, kKusy))
        nesoulad(zapName, k + QLatin1Char('/') + QString::number(u.rad), QStringLiteral("ZAP_STA"),
                 cislo(u.sta), cislo(u.kusy), zapName);
      prubeh(QStringLiteral("nájemní účty"), ++hotovo, uctu);
    }
    // Journal rows of an account that has no row.
    for (const auto& [klic, u] : bezRadku)
      nesoulad(skpName, text(klic), QStringLiteral("SKL_STA"), QStringLiteral("chybí řádek"),
               cislo(u.kusy), zapName);
    souhrn_ << QStringLiteral("nájemních účtů %1").arg(hotovo);
  }

  void stavKarty(const QString& kav, bool pujc, TData::StavKarty& stav) {
    QString why;
    if (d_.StavKartyZDeniku(kav, pujc, stav, &why) || why.isEmpty()) return;  // gone meanwhile
    throw db::Error(QStringLiteral("karta %1: %2").arg(kav.trimmed(), why));
  }

  // One rental account read again from its own journal rows.
  Ucet ucet(const Klic& k) {
    Ucet u;
    db::Table zap(db_, QStringLiteral("ZAP"));
    if (!zap.open()) throw db::Error(zap.lastError());
    zap.setIndex(QStringLiteral("KAV"));
    const QVariantList key{k.value(0), k.value(1), k.value(2)};
    zap.setRange(key, key);
    for (zap.first(); !zap.eof(); zap.next()) {
      u.kusy += zap[QStringLiteral("ZAP_KUS")].asFloat();
      const qint64 rad = zap[QStringLiteral("ZAP_RAD")].asLargeInt();
      if (rad > u.rad) {
        u.rad = rad;
        u.sta = zap[QStringLiteral("ZAP_STA")].asFloat();
      }
    }
    return u;
  }

  double pujcenoKarty(const QString& kav) {
    db::Table zap(db_, QStringLiteral("ZAP"));
    if (!zap.open()) throw db::Error(zap.lastError());
    zap.setIndex(QStringLiteral("KAH"));
    zap.setRange({kav}, {kav});
    double s = 0;
    for (zap.first(); !zap.eof(); zap.next()) s += zap[QStringLiteral("ZAP_KUS")].asFloat();
    return s;
  }

  // The values of the journal rows of a document that are no finite
  // number, each named with its row ("Dep0001 [document/row] DEN_HPC").
  QStringList nekonecneHodnoty(const QString& denik, const QString& dok) {
    QStringList r;
    db::Table t(db_, denik);
    if (!t.open()) throw db::Error(t.lastError());
    t.setIndex(QStringLiteral("DOK"));
    std::vector<db::FieldRef> cisla;
    for (const db::FieldDef& f : t.fieldDefs())
      if (f.type == db::FieldType::Float && f.isStored()) cisla.push_back(t[f.name]);
    t.setRange({dok}, {dok});
    for (t.first(); !t.eof(); t.next())
      for (const db::FieldRef& f : cisla)
        if (!std::isfinite(f.asFloat()))
          r << QStringLiteral("%1 [%2/%3] %4: hodnota není konečné číslo (%5)")
                   .arg(jmeno(denik), dok.trimmed())
                   .arg(t[QStringLiteral("DEN_RAD")].asLargeInt())
                   .arg(f.def().name, cislo(f.asFloat()));
    return r;
  }

  // The price mode of the header's price list, as its overview takes it.
  bool cenik(db::Table& h, Vypocet& r) {
    const QString kod = h[QStringLiteral("HLA_CEN")].asString().trimmed();
    db::Table cen(db_, QStringLiteral("CEN"));
    if (!cen.open()) throw db::Error(cen.lastError());
    cen.setIndex(QStringLiteral("KOD"));
    if (kod.size() == 1 && cen.findKey({kod})) {
      d_.TypCenDph = cen[QStringLiteral("CEN_DPH")].asBoolean() ? 2 : 1;
      return true;
    }
    r.bezCeniku = kod;
    return false;
  }

  // Every numbered header of the table compared with what spocti computes
  // from its lines; a header whose values differ is read once more before
  // it is told. A rate its lines carry that the configuration does not
  // know is told for the header.
  qint64 hlavicky(const QString& key, const QString& denik,
                  const std::function<bool(db::Table&, const QString&, Vypocet&)>& spocti) {
    const QString jmenoH = jmeno(key);
    qint64 hotovo = 0;
    hlidane(QStringLiteral("součty %1").arg(jmenoH), QStringLiteral("%1, %2").arg(jmenoH, jmeno(denik)), [&] {
      db::Table h(db_, key);
      if (!h.open()) throw db::Error(h.lastError());
      h.setIndex(QStringLiteral("DO1"));
      const qint64 celkem = h.recordCount();
      const QString popis = QStringLiteral("hlavičky %1").arg(jmenoH);
      for (h.first(); !h.eof(); h.next()) {
        const QString dok = h[QStringLiteral("HLA_DO1")].asString();
        if (dok.trimmed().isEmpty()) continue;
        ++hotovo;
        // The fields that differ from what the lines give. A document
        // finished by rounding holds either its finished total (HLA_CUH
        // rounded, HLA_FHV the difference) or, not finished yet, the
        // running total of its postings with HLA_FHV empty or 0; a total
        // that is neither is held against the one its HLA_FHV points to
        // (nedokonceny: the running total).
        bool nedokonceny = false;
        auto rozdily = [&](const Vypocet& r) {
          std::vector<std::pair<QString, double>> jine;
          for (const auto& [pole, v] : r.hodnoty)
            if (lisi(h[pole].asFloat(), v, kPenize)) jine.push_back({pole, v});
          nedokonceny = false;
          const QString cuh = QStringLiteral("HLA_CUH"), fhv = QStringLiteral("HLA_FHV");
          auto je = [&](const QString& pole) {
            return std::any_of(jine.cbegin(), jine.cend(), [&](const auto& j) { return j.first == pole; });
          };
          if (r.prubezne && je(cuh) && (h[fhv].isNull() || !lisi(h[fhv].asFloat(), 0, kPenize))) {
            nedokonceny = true;
            std::erase_if(jine, [&](const auto& j) { return j.first == cuh || j.first == fhv; });
            if (lisi(h[cuh].asFloat(), *r.prubezne, kPenize)) jine.push_back({cuh, *r.prubezne});
          }
          return jine;
        };
        Vypocet r;
        bool ok = spocti(h, dok, r);
        auto jine = rozdily(r);
        if (ok && !jine.empty()) {
          h.refresh();
          r = Vypocet();
          ok = spocti(h, dok, r);
          jine = rozdily(r);
        }
        if (!ok && r.bezCeniku) {
          radek(QStringLiteral("%1 [%2] HLA_CEN: ceník „%3“ nebyl nalezen, součty nelze spočítat")
                    .arg(jmenoH, dok.trimmed(), *r.bezCeniku));
          continue;
        }
        if (!ok) {
          // A journal value that is no finite number is named with its
          // row; the document's totals cannot be computed, the others can.
          const QStringList nekonecne = nekonecneHodnoty(denik, dok);
          if (nekonecne.isEmpty())
            throw db::Error(QStringLiteral("doklad %1: %2").arg(dok.trimmed(), r.duvod));
          for (const QString& l : nekonecne) radek(l);
          radek(QStringLiteral("%1 [%2]: součty nelze spočítat (%3)")
                    .arg(jmenoH, dok.trimmed(), jmeno(denik)));
          continue;
        }
        std::sort(r.sazbyMimo.begin(), r.sazbyMimo.end());
        for (double s : r.sazbyMimo)
          radek(QStringLiteral("%1 [%2]: sazba %3 % není v nastavení (%4)")
                    .arg(jmenoH, dok.trimmed(), cislo(s), jmeno(denik)));
        const QString zdroj =
            nedokonceny ? jmeno(denik) + QStringLiteral(", nedokončený doklad") : jmeno(denik);
        for (const auto& [pole, v] : jine)
          nesoulad(jmenoH, dok, pole, cislo(h[pole].asFloat()), cislo(v), zdroj);
        prubeh(popis, hotovo, celkem);
      }
    });
    return hotovo;
  }

  TData& d_;
  db::Database& db_;
  const KontrolaVystup& v_;
  QStringList souhrn_;
  QStringList chybejici_;
  QStringList nezkontrolovano_;
  QStringList nedokonceno_;
  QStringList necitelne_;
  int nesouladu_ = 0;
  bool selhalo_ = false;
  QElapsedTimer hodiny_;
  qint64 posledni_ = 0;

  // What odkazy read for the other checks.
  QSet<QString> karty_, odberatele_;
  // The numbers of the cards being renumbered (old and new) and the hidden
  // numbers their rows are kept under, by the marks.
  QSet<QString> precislovane_, odlozene_;
  QSet<std::pair<QString, QString>> stavby_;
  QHash<QString, QSet<QString>> cisla_;  // header table key: its numbers
  QStringList hlavickyCisel_;            // the header tables
  std::map<Klic, Ucet> ucty_;            // the loan journal per account
  QHash<QString, double> pujceno_;       // the loan journal per card
  qint64 precteno_ = 0;                  // rows read by nacti
};

}  // namespace

KontrolaVysledek KontrolaDatabaze(TData& data, TDataPujc& pujc, const KontrolaVystup& vystup) {
  KontrolaVysledek vysledek;
  Moduly moduly(data, pujc);
  Kontrola k(data, vystup);
  try {
    k.integrita(data.database().spec());
    k.pristup(data.database().spec());
    k.velkeObjekty(data.database().spec());
    k.tabulky();
    k.odkazy();
    k.karty();
    k.hlavicky();
  } catch (const std::exception& e) {
    k.prerusena(db::reasonOf(e));
  }
  vysledek.provedena = k.uplna();
  vysledek.nesouladu = k.nesouladu();
  if (vystup.radek) vystup.radek(k.souhrn());
  return vysledek;
}

namespace {

// A store in WAL mode is read beside its "-wal" and "-shm" files, which the
// engine makes when they are not there; only a connection that may write
// takes them away, as the last one to close. When the check made them,
// such a connection (one that writes nothing) is opened and closed: with no
// other station on the store the engine removes them, with one it leaves
// them to it. The store file itself is not written.
class SouboryWal {
 public:
  explicit SouboryWal(const QString& folder) : db_(QDir(folder).filePath(QStringLiteral("dravix.db"))) {
    predtim_ = QFile::exists(db_ + QStringLiteral("-wal")) || QFile::exists(db_ + QStringLiteral("-shm"));
  }
  ~SouboryWal() {
    if (predtim_) return;  // another station's, or left by one: not ours to touch
    if (!QFile::exists(db_ + QStringLiteral("-wal")) && !QFile::exists(db_ + QStringLiteral("-shm")))
      return;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(db_).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
      sqlite3_busy_timeout(c, 2000);
      sqlite3_exec(c, "PRAGMA query_only=ON; SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                   nullptr);
    }
    sqlite3_close(c);  // a file only the system may read stays as the engine left it
  }

 private:
  QString db_;
  bool predtim_ = false;
};

}  // namespace

namespace {

KontrolaVysledek KontrolaInstalace(const QString& folderIn, const KontrolaVystup& vystup,
                                   bool& zkontrolovano) {
  KontrolaVysledek vysledek;
  auto chyba = [&](const QString& why) {
    if (vystup.chyba) vystup.chyba(why);
    return vysledek;
  };
  QString folder = QDir::fromNativeSeparators(QDir(folderIn).absolutePath());
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');

  TData data;
  TDataPujc pujc(data);
  {
    settings::IniFile ini(iniFilePath(folder));
    const QString proc = iniNelzePouzit(ini, folder);
    if (!proc.isEmpty()) return chyba(proc);
  }
  if (!IniPrepare(data, folder)) return chyba(QStringLiteral("Konfiguraci nelze přečíst"));
  if (!data.database().setBranchCode(data.KodVlastniPobocky))
    return chyba(data.database().lastError());
  db::ConnectionSpec spec = data.connectionSpec(nullptr);
  if (data.SingleExe) {
    if (!JeNazevSlozky(data.AliasName)) return chyba(chybnyAliasMessage(data.AliasName));
    spec.folder = folder + data.AliasName;
  }
  spec.readOnly = true;
  spec.mustExist = true;
  std::optional<SouboryWal> wal;
  if (spec.kind == db::ConnectionSpec::Kind::Embedded) wal.emplace(spec.folder);
  if (!data.database().open(spec))
    return chyba(QStringLiteral("Databázi nelze otevřít: ") + data.database().lastError());
  zkontrolovano = true;
  vysledek = KontrolaDatabaze(data, pujc, vystup);
  try {
    data.ZavriTabulky();
    data.database().close();
  } catch (const std::exception&) {
    // Only read: closing loses nothing, and the check has been told.
  }
  return vysledek;
}

}  // namespace

KontrolaVysledek KontrolaSkladu(const QString& folder, const KontrolaVystup& vystup) {
  bool zkontrolovano = false;
  KontrolaVysledek vysledek;
  try {
    vysledek = KontrolaInstalace(folder, vystup, zkontrolovano);
  } catch (const std::exception& e) {
    if (vystup.chyba) vystup.chyba(QStringLiteral("Kontrolu nelze dokončit: ") + db::reasonOf(e));
    vysledek.provedena = false;
  }
  // The summary ends every report, also of a store that could not be read.
  if (!zkontrolovano && vystup.radek)
    vystup.radek(QStringLiteral("Souhrn: databáze nezkontrolována; nesouladů %1").arg(vysledek.nesouladu));
  return vysledek;
}
