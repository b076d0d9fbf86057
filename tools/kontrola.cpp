#include "tools/kontrola.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <exception>
#include <map>
#include <vector>

#include "core/config.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "invoicing/doklad_penezni.h"
#include "platform/db/engine.h"
#include "platform/db/integrity.h"
#include "platform/db/table.h"
#include "platform/settings/inifile.h"
#include "rental/tdatapujc.h"
#include "stock/skldruh.h"

namespace {

QString cislo(double v) { return QLocale::c().toString(v, 'g', 15); }

// Pieces compare to a millionth, money to half a haléř: sums taken in
// another order differ in their last bits, never by that much.
constexpr double kKusy = 1e-6;
constexpr double kPenize = 0.005;
bool lisi(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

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

class Kontrola {
 public:
  Kontrola(TData& d, const KontrolaVystup& v) : d_(d), db_(d.database()), v_(v) { hodiny_.start(); }

  void integrita(const db::ConnectionSpec& spec) {
    QStringList problemy;
    QString why;
    if (!db::engineIntegrity(spec, &problemy, &why)) {
      chyba(why);
      return;
    }
    for (const QString& p : problemy) radek(QStringLiteral("integrita: ") + p);
    souhrn_ << (problemy.isEmpty() ? QStringLiteral("integrita v pořádku")
                                   : QStringLiteral("integrita: chyb %1").arg(problemy.size()));
  }

  // The loan journal summed per rental account and per card, then every
  // card (its stock figures by the card rebuild's computation and its
  // pieces on loan) and every rental account compared.
  void karty() {
    if (chybi({"ZAP", "SOR", "SKL", "DEN", "DEP", "SKP"})) return;
    const QString zapName = db_.physicalName(QStringLiteral("ZAP"));
    std::map<std::tuple<QString, QString, QString>, Ucet> ucty;
    QHash<QString, double> pujceno;
    {
      db::Table zap(db_, QStringLiteral("ZAP"));
      if (!otevri(zap, QStringLiteral("KAV"))) return;
      auto ext = zap[QStringLiteral("ZAP_EXT")], pos = zap[QStringLiteral("ZAP_POS")],
           kav = zap[QStringLiteral("ZAP_KAV")], kus = zap[QStringLiteral("ZAP_KUS")],
           rad = zap[QStringLiteral("ZAP_RAD")], sta = zap[QStringLiteral("ZAP_STA")];
      for (zap.first(); !zap.eof(); zap.next()) {
        Ucet& u = ucty[{ext.asString(), pos.asString(), kav.asString()}];
        u.kusy += kus.asFloat();
        pujceno[kav.asString()] += kus.asFloat();
        if (rad.asLargeInt() > u.rad) {
          u.rad = rad.asLargeInt();
          u.sta = sta.asFloat();
        }
      }
    }

    db::Table sor(db_, QStringLiteral("SOR"));
    if (!otevri(sor, QStringLiteral("KAV"))) return;
    const QString sorName = db_.physicalName(QStringLiteral("SOR"));
    const QString sklName = db_.physicalName(QStringLiteral("SKL"));
    const QString journal[2] = {db_.physicalName(QStringLiteral("DEN")),
                                db_.physicalName(QStringLiteral("DEP"))};
    const qint64 celkem = sor.recordCount();
    qint64 hotovo = 0;
    for (sor.first(); !sor.eof(); sor.next()) {
      const QString kav = sor[QStringLiteral("SOR_KAV")].asString();
      for (bool pujc : {false, true}) {
        const QString varPole = pujc ? QStringLiteral("SKL_STP") : QStringLiteral("SKL_STA");
        const QString kartaPole = pujc ? QStringLiteral("SOR_MAJ") : QStringLiteral("SOR_STA");
        TData::StavKarty stav;
        if (!stavKarty(kav, pujc, stav)) return;
        bool jinak = lisi(stav.ulozeno, stav.spocteno, kKusy);
        for (const auto& v : stav.varianty) jinak = jinak || lisi(v.ulozeno, v.spocteno, kKusy);
        // A posting between two reads: the card is read once more.
        if (jinak && !stavKarty(kav, pujc, stav)) return;
        for (const auto& v : stav.varianty)
          if (lisi(v.ulozeno, v.spocteno, kKusy))
            nesoulad(sklName, kav + QLatin1Char('/') + v.ind, varPole, cislo(v.ulozeno),
                     cislo(v.spocteno), journal[pujc]);
        if (lisi(stav.ulozeno, stav.spocteno, kKusy))
          nesoulad(sorName, kav, kartaPole, cislo(stav.ulozeno), cislo(stav.spocteno),
                   journal[pujc]);
      }
      const double ulozeno = sor[QStringLiteral("SOR_PUJ")].asFloat();
      double spocteno = pujceno.value(kav);
      if (lisi(ulozeno, spocteno, kKusy) && lisi(ulozeno, spocteno = pujcenoKarty(kav), kKusy))
        nesoulad(sorName, kav, QStringLiteral("SOR_PUJ"), cislo(ulozeno), cislo(spocteno), zapName);
      prubeh(QStringLiteral("karty"), ++hotovo, celkem);
    }
    souhrn_ << QStringLiteral("karet %1").arg(hotovo);

    db::Table skp(db_, QStringLiteral("SKP"));
    if (!otevri(skp, QStringLiteral("KAV"))) return;
    const QString skpName = db_.physicalName(QStringLiteral("SKP"));
    const qint64 uctu = skp.recordCount();
    hotovo = 0;
    for (skp.first(); !skp.eof(); skp.next()) {
      const std::tuple<QString, QString, QString> klic{skp[QStringLiteral("SKL_EXT")].asString(),
                                                       skp[QStringLiteral("SKL_POS")].asString(),
                                                       skp[QStringLiteral("SKL_KAV")].asString()};
      auto it = ucty.find(klic);
      Ucet u = it != ucty.end() ? it->second : Ucet();
      if (it != ucty.end()) ucty.erase(it);
      const double ulozeno = skp[QStringLiteral("SKL_STA")].asFloat();
      const bool jinak = lisi(ulozeno, u.kusy, kKusy) || (u.rad >= 0 && lisi(u.sta, u.kusy, kKusy));
      if (jinak) u = ucet(klic);
      const QString k = klicUctu(klic);
      if (lisi(ulozeno, u.kusy, kKusy))
        nesoulad(skpName, k, QStringLiteral("SKL_STA"), cislo(ulozeno), cislo(u.kusy), zapName);
      if (u.rad >= 0 && lisi(u.sta, u.kusy, kKusy))
        nesoulad(zapName, k + QLatin1Char('/') + QString::number(u.rad), QStringLiteral("ZAP_STA"),
                 cislo(u.sta), cislo(u.kusy), zapName);
      prubeh(QStringLiteral("nájemní účty"), ++hotovo, uctu);
    }
    // Journal rows of an account that has no row.
    for (const auto& [klic, u] : ucty)
      nesoulad(skpName, klicUctu(klic), QStringLiteral("SKL_STA"), QStringLiteral("chybí řádek"),
               cislo(u.kusy), zapName);
    souhrn_ << QStringLiteral("nájemních účtů %1").arg(hotovo);
  }

  // The totals of the headers whose lines the program sums again
  // (Ctrl+F12 of their overviews), by the same routines.
  void hlavicky(TDataPujc& pujc) {
    if (chybi({"CEN", "DEN", "DEP", "SOR", "PPD", "FAO", "DOB", "FAS"})) return;
    qint64 pocet = 0;
    const int typCen = d_.TypCenDphNastaveny;
    // Supplier deliveries: the purchase total and the document total, in
    // the price mode of the stock documents, as the overview's rebuild
    // computes them.
    pocet += hlavicky(pujc.ffDodavkyPujc, QStringLiteral("DEP"), [&](db::Table& h, const QString& dok) {
      Hodnoty r;
      NastavTypCenSkladu();
      double nakup = 0, celkem = 0;
      if (!pujc.SouctyDodavky(dok, nakup, celkem)) return nenacteno(h, dok);
      r = Hodnoty{{QStringLiteral("HLA_NCA"), nakup}, {QStringLiteral("HLA_PCA"), celkem}};
      return r;
    });
    // Sale-from-rental invoices: every line as one posting, finished to
    // whole crowns.
    pocet += hlavicky(pujc.ffFakOdpro, QStringLiteral("DEP"), [&](db::Table& h, const QString& dok) {
      Hodnoty r;
      if (!cenik(h)) return r;
      d_.DokladObsah.open();
      d_.DokladObsah.emptyTable();
      if (!d_.GetDokladPujc(dok, {}, {}, {}, 5)) return nenacteno(h, dok);
      const soucty::Soucty s = soucty::ZObsahu(d_.DokladObsah, soucty::Sazby::Z(d_), d_.TypCenDph);
      const soucty::Zaokrouhleni z = soucty::Dokonci(s.skupiny());
      r = Hodnoty{{QStringLiteral("HLA_Z00"), s.z00}, {QStringLiteral("HLA_Z05"), s.z05},
                  {QStringLiteral("HLA_Z22"), s.z22}, {QStringLiteral("HLA_D05"), s.d05},
                  {QStringLiteral("HLA_D22"), s.d22}, {QStringLiteral("HLA_PCA"), s.pca},
                  {QStringLiteral("HLA_NCA"), s.nca}, {QStringLiteral("HLA_CUH"), z.celkem},
                  {QStringLiteral("HLA_FHV"), z.rozdil}};
      return r;
    });
    // Credit notes: the totals of the header recomputation.
    pocet += hlavicky(d_.ffDobropisy, QStringLiteral("DEN"), [&](db::Table& h, const QString& dok) {
      Hodnoty r;
      if (!cenik(h)) return r;
      double nakup = 0, celkem = 0, z22 = 0, z05 = 0, z00 = 0, d22 = 0, d05 = 0, zaokr = 0, fin = 0;
      if (!d_.HlaHod(dok, 7, nakup, celkem, z22, z05, z00, d22, d05, zaokr, fin))
        return nenacteno(h, dok);
      r = Hodnoty{{QStringLiteral("HLA_CUH"), celkem}, {QStringLiteral("HLA_FHV"), zaokr},
                  {QStringLiteral("HLA_Z00"), z00},    {QStringLiteral("HLA_Z05"), z05},
                  {QStringLiteral("HLA_Z22"), z22},    {QStringLiteral("HLA_D22"), d22},
                  {QStringLiteral("HLA_D05"), d05}};
      return r;
    });
    d_.TypCenDph = typCen;
    if (d_.DokladObsah.active()) d_.DokladObsah.close();
    souhrn_ << QStringLiteral("hlaviček dokladů %1").arg(pocet);
  }

  // Numbers that two headers of one kind hold: every header table (one
  // whose index "DO1" is its document number alone). The index keeps them
  // apart on a sound store; a store whose index was lost or damaged may not.
  void cisla() {
    qint64 pocet = 0;
    for (const db::TableDef* def : db_.tables()) {
      QString pole;
      for (const auto& ix : def->indexes)
        if (ix.name.compare(QLatin1String("DO1"), Qt::CaseInsensitive) == 0 && ix.fields.size() == 1 &&
            ix.fields[0].field.endsWith(QLatin1String("_DO1")))
          pole = ix.fields[0].field;
      if (pole.isEmpty() || def->fieldIndex(pole) < 0 || chybi({def->key})) continue;
      db::Table t(db_, def->key);
      if (!otevri(t, QStringLiteral("DO1"))) return;
      auto f = t[pole];
      QString minule;
      int kolik = 0;
      auto konec = [&] {
        if (kolik > 1)
          nesoulad(db_.physicalName(def->key), minule, pole, QStringLiteral("%1 doklady").arg(kolik),
                   QStringLiteral("1 doklad"), QString());
      };
      for (t.first(); !t.eof(); t.next()) {
        const QString c = f.asString().trimmed();
        if (c.isEmpty()) continue;  // not numbered yet
        ++pocet;
        if (c == minule) {
          ++kolik;
          continue;
        }
        konec();
        minule = c;
        kolik = 1;
      }
      konec();
    }
    souhrn_ << QStringLiteral("čísel dokladů %1").arg(pocet);
  }

  void chyba(const QString& why) {
    ok_ = false;
    if (v_.chyba) v_.chyba(why);
  }
  bool ok() const { return ok_; }
  int nesouladu() const { return nesouladu_; }
  QString souhrn() const {
    return QStringLiteral("Souhrn: %1; nesouladů %2")
        .arg(souhrn_.join(QStringLiteral(", ")))
        .arg(nesouladu_);
  }

 private:
  using Hodnoty = std::vector<std::pair<QString, double>>;
  // A rental account as its journal rows give it.
  struct Ucet {
    double kusy = 0;
    qint64 rad = -1;
    double sta = 0;  // ZAP_STA of the newest row
  };

  void radek(const QString& text) {
    ++nesouladu_;
    if (v_.radek) v_.radek(text);
  }
  void nesoulad(const QString& tabulka, const QString& klic, const QString& pole,
                const QString& ulozeno, const QString& spocteno, const QString& zdroj) {
    radek(QStringLiteral("%1 [%2] %3: uloženo %4, spočteno %5%6")
              .arg(tabulka, klic.trimmed(), pole, ulozeno, spocteno,
                   zdroj.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(zdroj)));
  }
  void prubeh(const QString& co, qint64 hotovo, qint64 celkem) {
    if (!v_.prubeh || hodiny_.elapsed() < posledni_ + v_.intervalPrubehuMs) return;
    posledni_ = hodiny_.elapsed();
    v_.prubeh(QStringLiteral("Kontrola: %1 %2 z %3").arg(co).arg(hotovo).arg(celkem));
  }

  // Tables the store lacks are told once each; what needs them is left out.
  bool chybi(std::initializer_list<QString> keys) {
    bool any = false;
    for (const QString& k : keys) {
      const QString name = db_.physicalName(k);
      if (db_.engine().tableExists(name)) continue;
      any = true;
      if (!chybejici_.contains(name)) {
        chybejici_ << name;
        radek(QStringLiteral("%1: tabulka v databázi chybí").arg(name));
      }
    }
    return any;
  }

  bool otevri(db::Table& t, const QString& index) {
    try {
      if (!t.open()) {
        chyba(QStringLiteral("Tabulku %1 nelze otevřít: %2").arg(db_.physicalName(t.key()), t.lastError()));
        return false;
      }
      t.setIndex(index);
      return true;
    } catch (const std::exception& e) {
      chyba(duvod(t.key(), e));
      return false;
    }
  }
  QString duvod(const QString& klic, const std::exception& e) const {
    const auto* dbe = dynamic_cast<const db::Error*>(&e);
    return QStringLiteral("Tabulku %1 nelze přečíst: %2")
        .arg(db_.physicalName(klic), dbe ? dbe->message() : QString::fromLocal8Bit(e.what()));
  }

  bool stavKarty(const QString& kav, bool pujc, TData::StavKarty& stav) {
    QString why;
    if (d_.StavKartyZDeniku(kav, pujc, stav, &why)) return true;
    if (why.isEmpty()) return true;  // gone meanwhile: nothing to compare
    chyba(QStringLiteral("Kartu %1 nelze přečíst: %2").arg(kav, why));
    return false;
  }

  static QString klicUctu(const std::tuple<QString, QString, QString>& k) {
    return std::get<0>(k).trimmed() + QLatin1Char('/') + std::get<1>(k).trimmed() +
           QLatin1Char('/') + std::get<2>(k).trimmed();
  }

  // One rental account read again from its own journal rows.
  Ucet ucet(const std::tuple<QString, QString, QString>& k) {
    Ucet u;
    db::Table zap(db_, QStringLiteral("ZAP"));
    if (!zap.open()) return u;
    zap.setIndex(QStringLiteral("KAV"));
    const QVariantList key{std::get<0>(k), std::get<1>(k), std::get<2>(k)};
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
    if (!zap.open()) return 0;
    zap.setIndex(QStringLiteral("KAH"));
    zap.setRange({kav}, {kav});
    double s = 0;
    for (zap.first(); !zap.eof(); zap.next()) s += zap[QStringLiteral("ZAP_KUS")].asFloat();
    return s;
  }

  // A document whose lines cannot be read: told, nothing compared.
  Hodnoty nenacteno(db::Table& h, const QString& dok) {
    radek(QStringLiteral("%1 [%2]: řádky dokladu nelze načíst")
              .arg(db_.physicalName(h.key()), dok.trimmed()));
    return {};
  }

  // The price mode of the header's price list, as its overview takes it.
  bool cenik(db::Table& h) {
    const QString kod = h[QStringLiteral("HLA_CEN")].asString().trimmed();
    if (TDokladPenezni::TypCenCeniku(kod)) return true;
    radek(QStringLiteral("%1 [%2] HLA_CEN: ceník „%3“ nebyl nalezen, součty nelze spočítat")
              .arg(db_.physicalName(h.key()), h[QStringLiteral("HLA_DO1")].asString().trimmed(), kod));
    return false;
  }

  // Every numbered header of h compared with what spocti computes from its
  // lines (nothing when it could not); read once more before it is told.
  qint64 hlavicky(db::Table& h, const QString& denik,
                  const std::function<Hodnoty(db::Table&, const QString&)>& spocti) {
    if (!otevri(h, QStringLiteral("DO1"))) return 0;
    const QString jmeno = db_.physicalName(h.key());
    const qint64 celkem = h.recordCount();
    qint64 hotovo = 0;
    for (h.first(); !h.eof(); h.next()) {
      const QString dok = h[QStringLiteral("HLA_DO1")].asString();
      if (dok.trimmed().isEmpty()) continue;
      ++hotovo;
      auto rozdily = [&](const Hodnoty& r) {
        Hodnoty jine;
        for (const auto& [pole, v] : r)
          if (lisi(h[pole].asFloat(), v, kPenize)) jine.push_back({pole, v});
        return jine;
      };
      Hodnoty jine;
      try {
        jine = rozdily(spocti(h, dok));
        if (!jine.empty()) {
          h.refresh();
          jine = rozdily(spocti(h, dok));
        }
      } catch (const std::exception& e) {
        chyba(duvod(h.key(), e));
        return hotovo;
      }
      for (const auto& [pole, v] : jine)
        nesoulad(jmeno, dok, pole, cislo(h[pole].asFloat()), cislo(v), db_.physicalName(denik));
      prubeh(QStringLiteral("hlavičky %1").arg(jmeno), hotovo, celkem);
    }
    h.close();
    return hotovo;
  }

  TData& d_;
  db::Database& db_;
  const KontrolaVystup& v_;
  QStringList souhrn_;
  QStringList chybejici_;
  int nesouladu_ = 0;
  bool ok_ = true;
  QElapsedTimer hodiny_;
  qint64 posledni_ = 0;
};

}  // namespace

KontrolaVysledek KontrolaDatabaze(TData& data, TDataPujc& pujc, const KontrolaVystup& vystup) {
  KontrolaVysledek vysledek;
  Moduly moduly(data, pujc);
  Kontrola k(data, vystup);
  k.integrita(data.database().spec());
  if (k.ok()) k.karty();
  if (k.ok()) k.hlavicky(pujc);
  if (k.ok()) k.cisla();
  if (!k.ok()) return vysledek;
  vysledek.provedena = true;
  vysledek.nesouladu = k.nesouladu();
  if (vystup.radek) vystup.radek(k.souhrn());
  return vysledek;
}

KontrolaVysledek KontrolaSkladu(const QString& folderIn, const KontrolaVystup& vystup) {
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
  if (!IniPrepare(data, folder, false)) return chyba(QStringLiteral("Konfiguraci nelze přečíst"));
  if (!data.database().setBranchCode(data.KodVlastniPobocky))
    return chyba(data.database().lastError());
  db::ConnectionSpec spec = data.connectionSpec(nullptr);
  if (data.SingleExe) {
    if (!JeNazevSlozky(data.AliasName)) return chyba(chybnyAliasMessage(data.AliasName));
    spec.folder = folder + data.AliasName;
  }
  spec.readOnly = true;
  spec.mustExist = true;
  if (!data.database().open(spec))
    return chyba(QStringLiteral("Databázi nelze otevřít: ") + data.database().lastError());
  vysledek = KontrolaDatabaze(data, pujc, vystup);
  data.ZavriTabulky();
  data.database().close();
  return vysledek;
}
