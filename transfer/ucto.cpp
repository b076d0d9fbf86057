// The accounting batch file of a period.
//
// Every check comes before anything is written: the accounting codes of the
// settings fit their 8 columns, the batch number its 4, the records their
// 6-digit numbers. The records are built in memory and go through the one
// write routine of the program, so a failed write leaves no file that looks
// complete and an older file stays as it was. A text longer than its field
// is cut at the field: no record is ever longer or shorter than 458.

#include "transfer/ucto.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/readtx.h"
#include "platform/db/table.h"
#include "platform/file/safefile.h"
#include "platform/text/clock.h"
#include "platform/text/cp1250.h"
#include "platform/text/format.h"
#include "platform/text/rounding.h"
#include "transfer/prenos_mapy.h"
#include "transfer/tdataimport.h"

namespace ucto {

namespace {

// An amount into buf (text::kWriteRoom bytes) as Castka writes it; returns
// its length.
int castka(double v, char* buf) { return text::writeHalfAway(v, 2, buf); }

// The amounts of an invoice's records, each formatted once.
struct Castky {
  enum Kde { Celkem, Brutto, Zaklad, Dph, Pocet };
  explicit Castky(const Faktura& f) {
    const double v[Pocet] = {f.celkem, f.zaklad + f.dph, f.zaklad, f.dph};
    for (int i = 0; i < Pocet; ++i) delka[i] = castka(v[i], znaky[i]);
  }
  char znaky[Pocet][text::kWriteRoom];
  int delka[Pocet];
};

// A text in code page 1250, at most sirka bytes, into out; returns the
// bytes written. Plain ASCII (codes, numbers) goes over without a copy.
int bajty(QStringView t, int sirka, char* out) {
  const qsizetype n = std::min<qsizetype>(t.size(), sirka);
  bool ascii = true;
  for (qsizetype i = 0; i < n && ascii; ++i) ascii = t[i].unicode() < 0x80;
  if (ascii) {
    for (qsizetype i = 0; i < n; ++i) out[i] = char(t[i].unicode());
    return int(n);
  }
  const QByteArray b = text::toCp1250(t.left(n).toString());
  const int m = int(std::min<qsizetype>(b.size(), sirka));
  std::memcpy(out, b.constData(), size_t(m));
  return m;
}

// A record laid straight into its DelkaZaznamu bytes (blanks to start
// with); each field takes exactly its width, a longer value is cut.
class Zaznam {
 public:
  explicit Zaznam(char* p) : p_(p), zacatek_(p) { std::memset(p, ' ', DelkaZaznamu); }
  // Left-aligned (blanks on the right).
  Zaznam& vlevo(int sirka, const char* t, int n) {
    std::memcpy(p_, t, size_t(std::min(n, sirka)));
    p_ += sirka;
    return *this;
  }
  Zaznam& vlevo(int sirka, const char* t) { return vlevo(sirka, t, int(std::strlen(t))); }
  Zaznam& vlevo(int sirka, QStringView t) {
    bajty(t, sirka, p_);
    p_ += sirka;
    return *this;
  }
  // Right-aligned (blanks on the left); a longer text keeps its first
  // characters.
  Zaznam& vpravo(int sirka, const char* t, int n) {
    n = std::min(n, sirka);
    std::memcpy(p_ + sirka - n, t, size_t(n));
    p_ += sirka;
    return *this;
  }
  Zaznam& vpravo(int sirka, const char* t) { return vpravo(sirka, t, int(std::strlen(t))); }
  Zaznam& vpravo(int sirka, QStringView t) {
    char b[64];
    return vpravo(sirka, b, bajty(t, std::min(sirka, int(sizeof b)), b));
  }
  Zaznam& cislo(int sirka, int v) {
    char b[16];
    return vpravo(sirka, b, int(std::to_chars(b, b + sizeof b, v).ptr - b));
  }
  Zaznam& castka(int sirka, const Castky& c, Castky::Kde k) {
    return vpravo(sirka, c.znaky[k], c.delka[k]);
  }
  Zaznam& datum(const QDate& d) {
    const QDate x = d.isValid() ? d : QDate(1899, 12, 30);
    int y = 0, m = 0, den = 0;
    x.getDate(&y, &m, &den);
    if (y < 1 || y > 9999) return vlevo(10, x.toString(QStringLiteral("dd.MM.yyyy")));
    char b[10];
    dve(b, den);
    b[2] = '.';
    dve(b + 3, m);
    b[5] = '.';
    ctyri(b + 6, y);
    return vlevo(10, b, 10);
  }
  // "Pujcovna bedneni za MM.yyyy   ": the period of the invoice.
  Zaznam& obdobi(const QDate& d) {
    int y = 0, m = 0, den = 0;
    d.getDate(&y, &m, &den);
    char b[48];
    if (y < 0 || y > 9999)
      return vlevo(30, b, std::snprintf(b, sizeof b, "Pujcovna bedneni za %02d.%04d   ", m, y));
    std::memcpy(b, "Pujcovna bedneni za MM.yyyy   ", 30);
    dve(b + 20, m);
    ctyri(b + 23, y);
    return vlevo(30, b, 30);
  }
  Zaznam& mezery(int sirka) {
    p_ += sirka;
    return *this;
  }
  int delka() const { return int(p_ - zacatek_); }

 private:
  // Two and four digits with leading zeros (0 to 99, 0 to 9999).
  static void dve(char* b, int v) {
    b[0] = char('0' + v / 10);
    b[1] = char('0' + v % 10);
  }
  static void ctyri(char* b, int v) {
    dve(b, v / 100);
    dve(b + 2, v % 100);
  }
  char* p_;
  char* zacatek_;
};

// The records of one invoice appended to out, its amounts as c gives them.
void pripoj(const Faktura& f, const Castky& c, const Nastaveni& n, int cislo, QByteArray& out) {
  const QString doklad = f.cislo.trimmed();
  auto zacatek = [&](Zaznam& z, const char* typ, int poradi) -> Zaznam& {
    if (f.interni) z.vlevo(10, "  .  .    ");
    else z.datum(f.splatnost);
    return z.vlevo(3, typ).cislo(6, cislo + poradi).cislo(4, n.davka).mezery(5).vpravo(10, doklad);
  };
  auto novy = [&]() {
    const qsizetype kde = out.size();
    // Room grows by doubling: a year's batch is thousands of records.
    if (out.capacity() - kde < DelkaZaznamu)
      out.reserve(std::max<qsizetype>(2 * out.capacity(), kde + 64 * (DelkaZaznamu + 2)));
    out.resize(kde + DelkaZaznamu);
    return out.data() + kde;
  };
  if (f.interni) {
    Zaznam z(novy());
    z.datum(f.vystaveno);
    zacatek(z, "204", 0)
        .castka(17, c, Castky::Celkem)
        .vlevo(1, "+")
        .vlevo(15, "818101")
        .obdobi(f.vystaveno)
        .vpravo(8, QStringView(f.zakazkaMista).trimmed())
        .mezery(10 + 2 + 8 + 24)
        .vpravo(8, QStringView(f.uctMista).trimmed())
        .mezery(8)
        .vpravo(4, "1")
        .castka(17, c, Castky::Celkem)
        .vlevo(1, "+")
        .vlevo(15, "902101")
        .vlevo(7, "K tizi ")
        .vlevo(8, f.zakazkaMista)
        .vlevo(7, " k.pol.")
        .vlevo(8, f.uctMista)
        .vlevo(8, n.orgPrvek)
        .mezery(8 + 2 + 34)
        .vlevo(8, n.kodInt)
        .mezery(8)
        .vpravo(4, "1")
        .mezery(68 + 10 + 4)
        .vlevo(12, "BEDNENI_D6")
        .mezery(46);
    Q_ASSERT(z.delka() == DelkaZaznamu);
    return;
  }
  for (int druhy = 0; druhy < 2; ++druhy) {
    const char* strana = druhy ? "2" : "1";
    if (druhy) out += "\r\n";
    Zaznam z(novy());
    z.datum(f.vystaveno);
    zacatek(z, "501", druhy)
        .vpravo(17, druhy ? "0.00" : c.znaky[Castky::Brutto], druhy ? 4 : c.delka[Castky::Brutto])
        .vlevo(1, "+")
        .vlevo(15, "311101")
        .obdobi(f.vystaveno)
        .vlevo(8, n.orgPrvek)
        .mezery(10)
        .vlevo(2, "32")
        .vlevo(8, f.ico)
        .mezery(24 + 8 + 8)
        .vpravo(4, strana)
        .castka(17, c, druhy ? Castky::Dph : Castky::Zaklad)
        .vlevo(1, "+")
        .vlevo(15, druhy ? (f.zakazka ? "342102" : "343102") : "602101")
        .obdobi(f.vystaveno)
        .vlevo(8, n.orgPrvek)
        .mezery(8)
        .vlevo(2, druhy ? "53" : "03")
        .mezery(34)
        .vlevo(8, druhy ? QStringView() : QStringView(n.kodExt))
        .mezery(8)
        .vpravo(4, strana)
        .mezery(68)
        .vpravo(10, doklad)
        .mezery(4)
        .vlevo(12, "BEDNENI_D6")
        .mezery(46);
    Q_ASSERT(z.delka() == DelkaZaznamu);
  }
}

}  // namespace

QString Castka(double v) {
  char b[text::kWriteRoom];
  return QString::fromLatin1(b, castka(v, b));
}

std::vector<QByteArray> Zaznamy(const Faktura& f, const Nastaveni& n, int cislo) {
  QByteArray b;
  pripoj(f, Castky(f), n, cislo, b);
  std::vector<QByteArray> r;
  for (qsizetype i = 0; i < b.size(); i += DelkaZaznamu + 2) r.push_back(b.mid(i, DelkaZaznamu));
  return r;
}

QByteArray Soubor(const std::vector<QByteArray>& zaznamy) {
  QByteArray b;
  b.reserve(qsizetype(zaznamy.size()) * (DelkaZaznamu + 2));
  for (size_t i = 0; i < zaznamy.size(); ++i) {
    if (i > 0) b += "\r\n";
    b += zaznamy[i];
  }
  return b;
}

namespace {

// One invoice table of the walk.
struct Tabulka {
  const char* klic;
  bool interni, zakazka;
};
const Tabulka kTabulky[] = {
    {"FAI", true, false}, {"FMI", true, true}, {"FAN", false, false}, {"FMA", false, true}};

QString penize(double v) { return text::Format::fixed(v, 2); }

QString klic(const QString& odb, const QString& pob) { return odb + QChar(0) + pob; }

// An invoice of the period with the keys of its site and customer and the
// amounts of the other rates.
struct Radek {
  Faktura f;
  QString odb, pob;
  double z05 = 0, d05 = 0, z00 = 0;
};
using Radky = std::vector<Radek>[std::size(kTabulky)];

// The period's invoices of one table by their issue-date index, then in
// number order (numbers are unique in their table).
void ctiFaktury(db::Database& db, const Tabulka& t, const QDate& od, const QDate& do_,
                const std::function<void()>& prubeh, int& precteno, std::vector<Radek>& rt) {
  {
    auto fak = prenos::Kurzor(db, t.klic, "DVS",
                              {"HLA_DVS", "HLA_DO1", "HLA_DSP", "HLA_CUH", "HLA_Z22", "HLA_D22",
                               "HLA_ODB", "HLA_ODP", "HLA_Z05", "HLA_D05", "HLA_Z00"});
    fak->setReadsWholeRange(true);  // the period in one statement
    auto dvsP = (*fak)["HLA_DVS"], do1 = (*fak)["HLA_DO1"], dsp = (*fak)["HLA_DSP"],
         cuh = (*fak)["HLA_CUH"], z22 = (*fak)["HLA_Z22"], d22 = (*fak)["HLA_D22"],
         odbP = (*fak)["HLA_ODB"], odpP = (*fak)["HLA_ODP"], z05P = (*fak)["HLA_Z05"],
         d05P = (*fak)["HLA_D05"], z00P = (*fak)["HLA_Z00"];
    fak->setRange({od}, {do_});  // on its first row
    for (; !fak->eof(); fak->next()) {
      if (prubeh && ++precteno % 256 == 0) prubeh();
      const QDate dvs = dvsP.asDate();
      if (!dvs.isValid() || dvs < od || dvs > do_) continue;
      Radek r;
      r.f.interni = t.interni;
      r.f.zakazka = t.zakazka;
      r.f.cislo = do1.asString();
      r.f.vystaveno = dvs;
      r.f.splatnost = dsp.asDate();
      r.f.celkem = cuh.asFloat();
      r.f.zaklad = z22.asFloat();
      r.f.dph = d22.asFloat();
      r.odb = odbP.asString();
      r.pob = odpP.asString();
      if (!t.interni) {
        r.z05 = z05P.asFloat();
        r.d05 = d05P.asFloat();
        r.z00 = z00P.asFloat();
      }
      rt.push_back(std::move(r));
    }
  }
  std::sort(rt.begin(), rt.end(), [](const Radek& a, const Radek& b) { return a.f.cislo < b.f.cislo; });
}

// The job and account of a site.
struct Misto {
  QString zakazka, uct;
};

// The sites (by klic) and the customers' IDs the invoices name, each table
// in one statement. A row is kept under its own key, as stored: an invoice
// finds it only by that key exactly.
void ctiMistaAOdberatele(db::Database& db, const Radky& radky, QHash<QString, Misto>& mista,
                         QHash<QString, QString>& ica) {
  std::vector<QVariantList> hledanaMista, hledaniOdberatele;
  QSet<QString> videno;
  for (size_t ti = 0; ti < std::size(kTabulky); ++ti)
    for (const Radek& r : radky[ti]) {
      if (!videno.contains(klic(r.odb, r.pob))) {
        videno.insert(klic(r.odb, r.pob));
        hledanaMista.push_back({r.odb, r.pob});
      }
      if (!kTabulky[ti].interni && !videno.contains(r.odb)) {
        videno.insert(r.odb);
        hledaniOdberatele.push_back({r.odb});
      }
    }
  QString hla, kod, zak, po1;
  const db::Table::Lines pobocky = prenos::Kurzor(db, "EXP", "KOD", {"POS_HLA"})->linesOfKeys(
      hledanaMista, {"POS_HLA", "POS_KOD", "POS_ZAK", "POS_PO1"}, {});
  for (int i = 0; i < pobocky.size(); ++i) {
    pobocky.textAt(i, 0, hla);
    pobocky.textAt(i, 1, kod);
    pobocky.textAt(i, 2, zak);
    pobocky.textAt(i, 3, po1);
    mista.insert(klic(hla, kod), {zak, po1});
  }
  const db::Table::Lines odberatele =
      prenos::Kurzor(db, "EXT", "KOD", {"EXT_KOD"})->linesOfKeys(hledaniOdberatele, {"EXT_KOD", "EXT_ICO"}, {});
  QString ico;
  for (int i = 0; i < odberatele.size(); ++i) {
    odberatele.textAt(i, 0, hla);
    odberatele.textAt(i, 1, ico);
    ica.insert(hla, ico);
  }
}

// The records of one invoice onto the batch: its site's job and account,
// the customer's ID, the other rates named. An invoice whose site or
// customer is missing is listed as left out.
void pripojFakturu(Radek& r, bool interni, const QHash<QString, Misto>& mista,
                   const QHash<QString, QString>& ica, const Nastaveni& n, Davka& d) {
  Faktura& f = r.f;
  const QString& odb = r.odb;
  const QString& pob = r.pob;
  const auto misto = mista.constFind(klic(odb, pob));
  const auto odberatel = interni ? ica.cend() : ica.constFind(odb);
  if (misto == mista.cend() || (!interni && odberatel == ica.cend())) {
    d.vynechane << QStringLiteral("%1 (%2/%3)").arg(f.cislo.trimmed(), odb.trimmed(), pob.trimmed());
    return;
  }
  f.zakazkaMista = misto->zakazka;
  f.uctMista = misto->uct;
  if (!interni) {
    f.ico = *odberatel;
    // Only the standard rate has its columns: the other rates are
    // named for the accounting office to book by hand.
    QStringList castky;
    if (std::fabs(r.z05) >= 0.005) castky << QString::fromUtf8("základ snížené sazby ") + penize(r.z05);
    if (std::fabs(r.d05) >= 0.005) castky << QString::fromUtf8("DPH snížené sazby ") + penize(r.d05);
    if (std::fabs(r.z00) >= 0.005) castky << QString::fromUtf8("základ nulové sazby ") + penize(r.z00);
    if (!castky.isEmpty())
      d.jineSazby << QStringLiteral("%1 (%2)").arg(f.cislo.trimmed(), castky.join(QStringLiteral(", ")));
  }
  // An amount is never cut: one that needs more than its 17 columns
  // stops the export.
  const Castky c(f);
  for (int i = 0; i < Castky::Pocet; ++i)
    if (c.delka[i] > SirkaCastky)
      throw db::Error(QString::fromUtf8("částka %1 faktury %2 se nevejde do záznamu")
                          .arg(QString::fromLatin1(c.znaky[i], c.delka[i]), f.cislo.trimmed()));
  const int pocet = f.interni ? 1 : 2;
  if (d.zaznamu + pocet > NejvicZaznamu)
    throw db::Error(QString::fromUtf8("dávka by měla víc než %1 záznamů").arg(NejvicZaznamu));
  if (d.zaznamu > 0) d.soubor += "\r\n";
  pripoj(f, c, n, d.zaznamu + 1, d.soubor);
  d.zaznamu += pocet;
}

}  // namespace

Davka Sestav(db::Database& db, const Nastaveni& n, const QDate& od, const QDate& do_,
             const std::function<void()>& prubeh) {
  Davka d;
  // One read transaction: every table of the batch is read in one state
  // of the store, under one lock.
  db::ReadTransaction cteni(db);
  // The period's invoices of every table first: then only the sites and
  // customers they name are read, by their keys, however many the store
  // holds.
  Radky radky;
  int precteno = 0;
  for (size_t ti = 0; ti < std::size(kTabulky); ++ti)
    ctiFaktury(db, kTabulky[ti], od, do_, prubeh, precteno, radky[ti]);
  QHash<QString, Misto> mista;
  QHash<QString, QString> ica;
  ctiMistaAOdberatele(db, radky, mista, ica);
  for (size_t ti = 0; ti < std::size(kTabulky); ++ti)
    for (Radek& r : radky[ti]) pripojFakturu(r, kTabulky[ti].interni, mista, ica, n, d);
  return d;
}

}  // namespace ucto

// ---------------------------------------------------------------- export

QString TDataImport::ZpravaExportUkoncen() { return QString::fromUtf8("Export dat ukončen."); }

QString TDataImport::ZpravaCisloDavky() {
  return QString::fromUtf8("Číslo dávky musí být celé číslo od 0 do %1.").arg(ucto::NejvyssiDavka);
}

QString TDataImport::ZpravaDlouhyKod(const QString& klic, const QString& hodnota) {
  return QString::fromUtf8(
             "Nastavení %1 = „%2“ má víc než %3 znaků, kolik pojme záznam účetní dávky; "
             "export nebyl proveden.")
      .arg(klic, hodnota)
      .arg(ucto::DelkaKodu);
}

ucto::Nastaveni TDataImport::NastaveniDavky(int davka) const {
  ucto::Nastaveni n;
  n.davka = davka;
  n.kodInt = data_.UctKodInt;
  n.kodExt = data_.UctKodExt;
  n.orgPrvek = data_.UctOrgPrvek;
  return n;
}

QString TDataImport::KontrolaDavky(int davka) const {
  // Everything the records carry is checked before anything is written.
  const ucto::Nastaveni n = NastaveniDavky(davka);
  const std::pair<const char*, QString> kody[] = {
      {"UctKodInt", n.kodInt}, {"UctKodExt", n.kodExt}, {"UctOrgPrvek", n.orgPrvek}};
  for (const auto& [klic, hodnota] : kody)
    if (hodnota.size() > ucto::DelkaKodu) return ZpravaDlouhyKod(QString::fromLatin1(klic), hodnota);
  if (davka < 0 || davka > ucto::NejvyssiDavka) return ZpravaCisloDavky();
  return QString();
}

bool TDataImport::ZapisDavky(int davka, const QDate& od, const QDate& do_, const QString& soubor,
                             Ohlasovna& o) {
  if (const QString proc = KontrolaDavky(davka); !proc.isEmpty()) {
    o.varovani(proc);
    return false;
  }
  if (prenosBezi_ || data_.UlohaImportuBezi) {
    o.informace(ZpravaExportBezi());
    return false;
  }
  prenosBezi_ = true;
  struct Konec {
    bool& b;
    ~Konec() { b = false; }
  } konec{prenosBezi_};
  ucto::Davka vysledek;
  QString chyba;
  try {
    vysledek = ucto::Sestav(data_.database(), NastaveniDavky(davka), od, do_, [] {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    file::SafeFile f(soubor);
    if (!f.open() || !f.write(vysledek.soubor) || !f.commit()) chyba = f.reason();
  } catch (const db::Error& e) {
    chyba = e.message();
  } catch (const std::exception& e) {
    chyba = db::reasonOf(e);
  }
  if (!chyba.isEmpty()) {
    o.varovani(ZpravaExportSelhal(soubor, chyba));
    return false;
  }
  QString zprava = ZpravaExportUkoncen();
  const QStringList& vynechane = vysledek.vynechane;
  const QStringList& jineSazby = vysledek.jineSazby;
  if (!vynechane.isEmpty())
    zprava += QString::fromUtf8("\nVynechané faktury (odběratel nebo pobočka není v evidenci): ") +
              vynechane.join(QStringLiteral(", "));
  if (!jineSazby.isEmpty())
    zprava += QString::fromUtf8("\nFaktury s částkami v jiné než základní sazbě DPH, které dávka "
                                "nenese (zaúčtujte je ručně): ") +
              jineSazby.join(QStringLiteral("; "));
  o.informace(zprava);
  return true;
}
