// The import of a transfer file of any kind.
//
// The whole file is read into plain records first (prenos_cteni.h) and
// every value is converted and checked; a file with anything wrong in it is
// refused before anything is stored. Then each document is checked against
// the store (branches, suppliers, customers, cards, variants, stock),
// which reports what it leaves out, and stored in parts of the long
// steps' mechanism (kroky::DoKonce): whole loans in a part, a receipt's
// lines in parts after its header, each part recording in KRK what it has
// done, so that a file chosen again finishes what was broken off. A part
// is stored whole or not at all, and a fault names what the parts before
// it stored.
//
// Nothing of an element, a document or an earlier import is kept for the
// next one, and the price basis of a document comes from its own data.

#include "transfer/prenos_import.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <memory>
#include <optional>
#include <utility>

#include "core/dlouhe_kroky.h"
#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/readtx.h"
#include "platform/db/table.h"
#include "platform/file/safefile.h"
#include "platform/text/clock.h"
#include "platform/text/fill.h"
#include "platform/text/rounding.h"
#include "rental/tdatapujc.h"
#include "transfer/prenos_cteni.h"
#include "transfer/prenos_format.h"
#include "transfer/prenos_mapy.h"

using prenos::ChybaSouboru;
using prenos::Prvek;

// ---------------------------------------------------------------- messages

QString ZpravyImportuPrenosu::ZpravaPoskozen() {
  return QString::fromUtf8("Soubor poškozen, nebo špatný formát.");
}
QString ZpravyImportuPrenosu::ZpravaVerze() {
  return QString::fromUtf8("Neplatný formát dat nebo jiná verze exportu ;");
}
QString ZpravyImportuPrenosu::ZpravaNeznamyTyp(const QString& typ) {
  return QString::fromUtf8("Soubor obsahuje doklad neznámého typu \"%1\"; nic nebylo uloženo.")
      .arg(typ);
}
QString ZpravyImportuPrenosu::ZpravaCiziPobocka(const QString& doklad, const QString& cil,
                                       const QString& vlastni) {
  return QString::fromUtf8("Výdejka %1 je určena pobočce %2, ne této pobočce %3; příjemka nebyla vytvořena.")
      .arg(doklad, cil, vlastni);
}
QString ZpravyImportuPrenosu::ZpravaPobockaNenalezena(const QString& kod) {
  return QString::fromUtf8("Pobočka %1 nenalezena ; příjemka nebyla vytvořena.").arg(kod);
}
QString ZpravyImportuPrenosu::ZpravaIcoNenalezeno(const QString& ico) {
  return QString::fromUtf8("IČO ") + ico + QString::fromUtf8(" nenalezeno ");
}
QString ZpravyImportuPrenosu::ZpravaOdberatelNenalezen(const QString& odberatel, const QString& pobocka) {
  return QString::fromUtf8("Odběratel ") + odberatel + pobocka + QString::fromUtf8(" nenalezen ");
}
QString ZpravyImportuPrenosu::ZpravaBezCeniku(const QString& odberatel, const QString& pobocka) {
  return QStringLiteral("U Odb ") + odberatel + QLatin1Char('/') + pobocka +
         QString::fromUtf8(" není zadán ceník.");
}
QString ZpravyImportuPrenosu::ZpravaKonecDokladu(const QString& odberatel, const QString& pobocka) {
  return QStringLiteral("Konec dokladu ") + odberatel + QLatin1Char('/') + pobocka;
}
QString ZpravyImportuPrenosu::ZpravaNeniVSortimentu(const QString& karta) {
  return QStringLiteral("Karta ") + karta + QString::fromUtf8(" není v sortimentu ");
}
QString ZpravyImportuPrenosu::ZpravaNeniVeSkladu(const QString& karta, const QString& varianta) {
  return QStringLiteral("Karta ") + karta + QLatin1Char('/') + varianta +
         QString::fromUtf8(" není ve skladu ");
}
QString ZpravyImportuPrenosu::ZpravaPrilisVelky(const QString& soubor, qint64 velikost) {
  auto mb = [](qint64 b) { return QString::number((b + (1 << 20) - 1) >> 20); };
  return QString::fromUtf8("Soubor %1 má %2 MB, víc než největší přenosový soubor, který import "
                           "přijme (%3 MB); nic nebylo uloženo.")
      .arg(soubor, mb(velikost), mb(prenos::NejvetsiSoubor));
}
QString ZpravyImportuPrenosu::ZpravaVydejkaPrijata(const QString& vydejka, const QString& pobocka,
                                          const QString& prijemka) {
  return QString::fromUtf8("Výdejka %1 pobočky %2 již byla přijata (příjemka %3); přijmout znovu ?")
      .arg(vydejka, pobocka, prijemka);
}
QString ZpravyImportuPrenosu::ZpravaDodavkaPrijata(const QString& faktura, const QString& dodavatel,
                                          const QString& nazev, const QString& prijemka) {
  return QString::fromUtf8(
             "Dodávka k faktuře %1 dodavatele %2 %3 již byla přijata (příjemka %4); přijmout znovu ?")
      .arg(faktura, dodavatel, nazev.trimmed(), prijemka);
}
QString ZpravyImportuPrenosu::ZpravaPrijataMezitim(bool dodavka, const QString& doklad,
                                                   const QString& partner) {
  return (dodavka ? QString::fromUtf8("Dodávku k faktuře %1 dodavatele %2 mezitím přijala jiná "
                                      "stanice; znovu se nepřijímá.")
                  : QString::fromUtf8("Výdejku %1 pobočky %2 mezitím přijala jiná stanice; znovu "
                                      "se nepřijímá."))
      .arg(doklad, partner);
}
QString ZpravyImportuPrenosu::ZpravaDoplnenaJinde(const QString& prijemka) {
  return QString::fromUtf8("Příjemku %1 mezitím doplnila jiná stanice; znovu se nedoplňuje.")
      .arg(prijemka.trimmed());
}
QString ZpravyImportuPrenosu::ZpravaUlozeno(const QStringList& ulozeno) {
  if (ulozeno.isEmpty()) return QString::fromUtf8("Nic nebylo uloženo.");
  // A file of a thousand loans would give a message no window shows whole.
  constexpr qsizetype kPrvnich = 5;
  QString t = QString::fromUtf8("Před chybou bylo uloženo: ") +
              ulozeno.mid(0, kPrvnich).join(QStringLiteral(", "));
  const qsizetype zbytek = ulozeno.size() - kPrvnich;
  if (zbytek == 1) t += QString::fromUtf8(" a další 1 doklad");
  else if (zbytek > 1 && zbytek < 5) t += QString::fromUtf8(" a další %1 doklady").arg(zbytek);
  else if (zbytek >= 5) t += QString::fromUtf8(" a dalších %1 dokladů").arg(zbytek);
  return t + QLatin1Char('.');
}

QString ZpravyImportuPrenosu::ZpravaZapujckyZcasti(const QString& soubor, qint64 hotovo, qint64 celkem) {
  return QString::fromUtf8("Soubor %1 byl již importován zčásti: %2 z %3 dokladů zápůjček bylo "
                           "zpracováno dříve a znovu se neukládá; ukládají se zbývající.")
      .arg(soubor)
      .arg(hotovo)
      .arg(celkem);
}
QString ZpravyImportuPrenosu::ZpravaZapujckyUlozeny(const QString& soubor, qint64 celkem) {
  return QString::fromUtf8("Zápůjčky souboru %1 již byly uloženy (dokladů %2); znovu se neukládají.")
      .arg(soubor)
      .arg(celkem);
}
QString ZpravyImportuPrenosu::ZpravaZapujckyBezZaznamu(const QString& duvod) {
  return ChybaZapisu(QString::fromUtf8("Zápůjčky nelze importovat: není kde zaznamenat, které jsou "
                                       "uloženy; nic nebylo uloženo."),
                     duvod);
}

// ---------------------------------------------------------------- records

namespace {

// A posting the store refused, naming the card (and variant).
QString nepotvrzeno(const QString& karta, const QString& duvod) {
  return ChybaZapisu(hlaseni::NepotvrzenZapis() + QLatin1Char(' ') + karta, duvod);
}

// A posting the store refused: the document is not stored.
class Odmitnuto : public std::exception {
 public:
  explicit Odmitnuto(QString text) : text_(std::move(text)), b_(text_.toUtf8()) {}
  const QString& text() const { return text_; }
  const char* what() const noexcept override { return b_.constData(); }

 private:
  QString text_;
  QByteArray b_;
};

struct Radek {  // a line of "Vyd", "Dod" and "Zap"
  qint64 radek = 0;
  QString karta, varianta;
  double kusy = 0, nc1 = 0, pc1 = 0;
};

struct PolozkaCeniku {  // a card of "Prc"
  qint64 radek = 0;
  prenos::Hodnoty karta;  // SOR_ fields of the card
  bool skl = false, old = false;
  bool maVariantu = false;
  QString var;
  double cne = 0, po2 = 0;
};

// One document of the file, its values converted.
struct DokladImportu {
  QString typ;
  // "Sor": KARTA (true) and VARIANTA rows; "Odb": ODBERATEL (true) and POBOCKA rows.
  std::vector<std::pair<bool, prenos::Hodnoty>> katalog;
  std::vector<PolozkaCeniku> cenik;
  // "Vyd", "Dod", "Zap": the header values and the lines.
  QString doklad, ucel, zdroj, cil, dodavatel, faktura, odberatel, provozovna;
  double faktcena = 0;
  std::vector<Radek> radky;
};

const std::vector<prenos::Pole>& poleCeniku() {
  using F = prenos::Forma;
  using C = prenos::Cteni;
  static const std::vector<prenos::Pole> p = {
      {"KARTA", "SOR_KAV", F::Nic, C::Text},     {"NAZEV", "SOR_NAC", F::Nic, C::Dekod},
      {"EAN", "SOR_EAN", F::Nic, C::Text},       {"DPH", "SOR_DAN", F::Nic, C::Cislo},
      {"SKUPINA", "SOR_SKU", F::Nic, C::Text},   {"VYROBCE", "SOR_VYR", F::Nic, C::Text},
      {"MJEDNOTKA", "SOR_MJE", F::Nic, C::Text}, {"DRUH", "SOR_DRU", F::Nic, C::Text},
      {"PODSKUPINA", "SOR_PSK", F::Nic, C::Text}, {"OBJEM", "SOR_OBJ", F::Nic, C::Cislo},
      {"HMOTNOST", "SOR_HMO", F::Nic, C::Cislo}, {"BALENI", "SOR_BAL", F::Nic, C::Cele},
      {"PC1", "SOR_PC1", F::Nic, C::Cislo},      {"PC2", "SOR_PC2", F::Nic, C::Cislo},
      {"PC3", "SOR_PC3", F::Nic, C::Cislo},      {"PC4", "SOR_PC4", F::Nic, C::Cislo},
      {"PC5", "SOR_PC5", F::Nic, C::Cislo},
  };
  return p;
}

bool jeCena(const char* pole) { return qstrncmp(pole, "SOR_PC", 6) == 0; }

[[noreturn]] void chybi(const Prvek& p, const char* atribut) {
  throw ChybaSouboru(QString::fromUtf8("řádek %1: prvek %2 nemá atribut %3")
                         .arg(p.radek)
                         .arg(p.jmeno, QString::fromLatin1(atribut)));
}

QString klic(const Prvek& p, const char* atribut) {
  const QString v = p.hodnota(atribut);
  if (v.trimmed().isEmpty()) chybi(p, atribut);
  return v;
}

Radek radek(const Prvek& p, bool ceny) {
  Radek r;
  r.radek = p.radek;
  r.karta = prenos::CtiKlic(p, "KARTA", prenos::Klic::Karta);
  r.varianta = prenos::CtiKlic(p, "VARIANTA", prenos::Klic::Varianta);
  r.kusy = prenos::CtiCislo(p, "KUSY", prenos::Mez::KusyPohybu);
  if (ceny) {
    r.nc1 = prenos::CtiCislo(p, "NC1", prenos::Mez::Castka);
    r.pc1 = prenos::CtiCislo(p, "PC1", prenos::Mez::Castka);
  }
  return r;
}

// The document in a message: its kind, its number when its HLAVICKA has
// one, and its line.
QString popisDokladu(const prenos::Doklad& d) {
  QString cislo;
  for (const Prvek& p : d.prvky)
    if (p.jmeno == QLatin1String("HLAVICKA")) {
      cislo = p.hodnota("DOKLAD").trimmed();
      break;
    }
  QString t = QString::fromUtf8("doklad %1").arg(d.typ);
  if (!cislo.isEmpty() && cislo != prenos::NulovyDoklad) t += QLatin1Char(' ') + cislo;
  return t + QString::fromUtf8(" (řádek %1)").arg(d.radek);
}

DokladImportu prevedDoklad(const prenos::Doklad& d);

// Converts one DOKLAD; ChybaSouboru for a value that does not convert or
// does not fit its field, naming the document: the whole document is
// refused.
DokladImportu preved(const prenos::Doklad& d) {
  try {
    return prevedDoklad(d);
  } catch (const ChybaSouboru& e) {
    throw ChybaSouboru(popisDokladu(d) + QString::fromUtf8(" je odmítnut, ") + e.text());
  }
}

DokladImportu prevedDoklad(const prenos::Doklad& d) {
  DokladImportu x;
  x.typ = d.typ;
  const bool sor = d.typ == prenos::TypSortiment, odb = d.typ == prenos::TypOdberatele,
             prc = d.typ == prenos::TypCenik, vyd = d.typ == prenos::TypVydejka,
             dod = d.typ == prenos::TypDodavka, zap = d.typ == prenos::TypZapujcky;
  std::map<int, size_t> polozkyCeniku;  // element index of a POLOZKA -> index in cenik
  for (size_t i = 0; i < d.prvky.size(); ++i) {
    const Prvek& p = d.prvky[i];
    const QString& j = p.jmeno;
    if (sor && j == QLatin1String("KARTA")) {
      klic(p, "KAV");
      x.katalog.emplace_back(true, prenos::CtiPrvek(p, prenos::PoleKarty()));
    } else if (sor && j == QLatin1String("VARIANTA")) {
      klic(p, "KAV");
      klic(p, "IND");
      x.katalog.emplace_back(false, prenos::CtiPrvek(p, prenos::PoleVarianty()));
    } else if (odb && j == QLatin1String("ODBERATEL")) {
      klic(p, "KOD");
      x.katalog.emplace_back(true, prenos::CtiPrvek(p, prenos::PoleOdberatele()));
    } else if (odb && j == QLatin1String("POBOCKA")) {
      klic(p, "HLA");
      klic(p, "KOD");
      x.katalog.emplace_back(false, prenos::CtiPrvek(p, prenos::PolePobocky()));
    } else if (prc && j == QLatin1String("HLAVICKA")) {
      prenos::CtiDatum(p, "VYSTAVENO");
    } else if (prc && j == QLatin1String("POLOZKA")) {
      klic(p, "KARTA");
      PolozkaCeniku c;
      c.radek = p.radek;
      c.karta = prenos::CtiPrvek(p, poleCeniku());
      // The flags of an outside price list: "A" is yes.
      c.skl = p.hodnota("SKL") == QLatin1String("A");
      c.old = p.hodnota("OLD") == QLatin1String("A");
      x.cenik.push_back(std::move(c));
      polozkyCeniku[int(i)] = x.cenik.size() - 1;
    } else if (prc && j == QLatin1String("VARIANTA")) {
      // It belongs to the POLOZKA it stands in; outside one it means nothing.
      int r = p.rodic;
      while (r >= 0 && d.prvky[size_t(r)].jmeno != QLatin1String("POLOZKA"))
        r = d.prvky[size_t(r)].rodic;
      auto it = polozkyCeniku.find(r);
      if (it == polozkyCeniku.end()) continue;
      PolozkaCeniku& c = x.cenik[it->second];
      c.maVariantu = true;
      c.var = prenos::CtiKlic(p, "VAR", prenos::Klic::Varianta);
      c.cne = prenos::CtiCislo(p, "CNE", prenos::Mez::Castka);
      c.po2 = prenos::CtiCislo(p, "PO2", prenos::Mez::Castka);
    } else if ((vyd || dod || zap) && j == QLatin1String("HLAVICKA")) {
      x.doklad = prenos::CtiText(p, "DOKLAD");
      prenos::CtiDatum(p, "VYSTAVENO");
      if (vyd) {
        x.ucel = prenos::CtiText(p, "UCEL");
        x.zdroj = prenos::CtiKlic(p, "STOCK_SOURCE", prenos::Klic::Pobocka);
        x.cil = prenos::CtiKlic(p, "STOCK_DESTINATION", prenos::Klic::Pobocka);
      } else if (dod) {
        x.dodavatel = prenos::CtiText(p, "DODAVATEL");
        x.faktura = prenos::CtiText(p, "FAKTURA");
        x.faktcena = prenos::CtiCislo(p, "FAKTCENA", prenos::Mez::Castka);
        prenos::CtiDekod(p, "POZNAMKA");
      } else {
        x.odberatel = prenos::CtiKlic(p, "ODBERATEL", prenos::Klic::Odberatel);
        x.provozovna = prenos::CtiKlic(p, "PROVOZOVNA", prenos::Klic::Misto);
      }
    } else if ((vyd || dod || zap) && j == QLatin1String("POLOZKA")) {
      x.radky.push_back(radek(p, !zap));
    }
  }
  return x;
}

}  // namespace

// ---------------------------------------------------------------- import

class PrenosImport {
 public:
  PrenosImport(TData& data, TDataPujc& pujc, Ohlasovna& o)
      : data_(data), pujc_(pujc), db_(data.database()), o_(o) {}

  bool importuj(const QString& soubor);
  const std::vector<prenos::PrijatyDoklad>& prijate() const { return prijate_; }

 private:
  // The steps of importuj, each false when it told why the import stops.
  bool nactiSoubor(const QString& soubor, QByteArray& bajty);
  bool prevedSoubor(const QByteArray& bajty, std::vector<DokladImportu>& doklady);
  bool pripravZapujcky(const QString& soubor, const QByteArray& bajty,
                       const std::vector<DokladImportu>& doklady);
  bool ulozDoklady(const std::vector<DokladImportu>& doklady);

  void sortiment(const DokladImportu& d);
  void odberatele(const DokladImportu& d);
  void cenik(const DokladImportu& d);
  void prijemka(const DokladImportu& d, bool dodavka);
  // A loan document made ready outside the writer lock: its site and
  // price list found, its lines' cards read, and what it says before its
  // lines (a site the store lacks: that alone, no loan).
  struct Zapujcka {
    bool nalezen = false;
    QString ext, pos, firma, cenik;
    QStringList predem;
    // A line of the file: a card to lend, or the message of a line left
    // out (told once the loan is stored, in the order of the lines).
    struct Pohyb {
      QString kav;
      double kusy;
      QString zprava;
    };
    std::vector<Pohyb> pohyby;
  };
  std::size_t zapujcky(const std::vector<DokladImportu>& doklady, std::size_t od, qint64 poradi);
  Zapujcka pripravZapujcku(const DokladImportu& d);
  // Whether the store has the card.
  bool maKartu(const QString& kav);
  void nactiKarty(std::size_t radku);
  void ulozZapujcku(const Zapujcka& z, QStringList& zpravy, QStringList& ulozene);
  qint64 zapujcekHotovo();
  void zaznamenejZapujcky(qint64 hotovo);
  QStringList prijemkyDokladu(bool dodavka, const QString& partner, const QString& cizi);
  // A receipt's record of the file's lines it has done (KRK, kind "Vyd"
  // or "Dod", key the receipt's number).
  struct ZaznamPrijemky {
    qint64 hotovo = 0, celkem = 0;
    QString popis;  // the note (or delivery) and the partner it takes
  };
  bool zaznamPrijemky(const QString& druh, const QString& cislo, ZaznamPrijemky* z);
  void zaznamenejPrijemku(const QString& druh, const QString& cislo, const ZaznamPrijemky& z);
  // A journal row of a receipt: card, variant, pieces.
  struct RadekPrijemky {
    QString kav, ind;
    double kusy;
  };
  std::vector<RadekPrijemky> radkyPrijemky(const QString& cislo, const QString& ope);
  // A line of the file a receipt posts, with its place among the file's lines.
  struct PohybPrijemky {
    qint64 radek;
    QString kav, ind;
    bool novaVarianta;  // the variant is made with the line
    double kusy, pc1, dan, snc;
  };
  // A receipt of a note or a delivery as prijemka takes it, step by step.
  struct Prijem {
    bool dodavka = false;
    QString partner, nazev;  // the branch or supplier
    QString ope, cizi, druh;  // the journal's code, the note's number, the record's kind
    QString popis;  // what the receipt's record says it takes
    qint64 celkem = 0;  // the file's lines
    QStringList zpravyRadku;  // what the lines left out say
    std::vector<PohybPrijemky> pohyby;
    QStringList drive;  // the receipts of the note before
    QString cislo;  // the receipt finished or made (empty: a new one, not yet made)
    std::size_t od = 0;  // the first of pohyby to post
    qint64 hotovo = 0;  // what its record holds as the parts go (-1: none, a receipt from before)
    int rezim = 0;  // the price basis of the lines
    // The record after the lines before pohyby[i] are done.
    ZaznamPrijemky zaznamPo(std::size_t i) const;
    // Whether rows are the first n of pohyby (the journal rows of a receipt
    // are the lines of the file, in their order).
    bool shodne(const std::vector<RadekPrijemky>& rows, std::size_t n) const;
  };
  bool partnerPrijemky(const DokladImportu& d, Prijem& p);
  void radkyKPrijmu(const DokladImportu& d, Prijem& p);
  static int nejvyssiVarianta(db::Table& skl, const QString& karta);
  void nedokoncenaPrijemka(Prijem& p);
  bool zalozPrijemku(const DokladImportu& d, Prijem& p);
  void zapisRadkyPrijemky(Prijem& p);
  void zapisRadekPrijemky(const Prijem& p, const PohybPrijemky& x, db::Table& skl);

  // What one part of a catalogue added: its new keys and two counts.
  struct Pocty {
    QSet<QString> nove, nove2;
    int a = 0, b = 0;
  };
  void poCastech(std::size_t n, const std::function<QString()>& popis,
                 const std::function<void(std::size_t, Pocty&)>& prace,
                 const std::function<void(const Pocty&)>& hotovo);

  // The price basis of a price list: 2 when its prices include VAT, else
  // 1; a price list that is not there gives the configured basis. Sets
  // *nalezen when it is there.
  int rezimCen(const QString& cenik, bool* nalezen = nullptr);
  // A cursor of the import on the table (catalogue key), on the index;
  // one per table and index for the whole file. With pole: one of its own
  // that reads only those fields (and the index's), for the lookups that
  // need a few of a wide row and write nothing.
  db::Table* kurzor(const char* klic, const char* index, const QStringList& pole = {});
  void stop(const QString& zprava);

  TData& data_;
  TDataPujc& pujc_;
  db::Database& db_;
  Ohlasovna& o_;  // where the import tells and asks
  QStringList ulozeno_;  // what the documents before a fault stored
  std::vector<prenos::PrijatyDoklad> prijate_;  // the receipts stored
  std::map<std::string, std::unique_ptr<db::Table>> kurzory_;
  // The open loans of the file: the record of what an import of the same
  // bytes did (KRK, kind "Zap", key the hash of the file), the loan
  // documents of the file and how many of them were done before this run.
  QString klicSouboru_, nazevSouboru_;
  // The file's digest, reckoned on a thread of its own while the file is
  // parsed (a file that seems to hold loans only).
  std::future<QByteArray> otisk_;
  qint64 zapujcek_ = 0, zapujcekDrive_ = 0;
  // The price bases already looked up (the import writes no price list):
  // a file of loans names the same few lists in every document.
  QHash<QString, std::pair<int, bool>> rezimy_;
  // The cards found by one walk over the cards, when the loans of the file
  // name many of them (nactiKarty); empty without the walk.
  QSet<QString> karty_;
};

namespace {

void zpracujUdalosti() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Every key of a table on its index, read once: checking thousands of
// records against the store by single lookups costs more than one pass.
QSet<QString> klice(db::Table& t, std::initializer_list<const char*> pole) {
  std::vector<int> ix;
  for (const char* p : pole) ix.push_back(t.fieldIndex(QString::fromLatin1(p)));
  QSet<QString> s;
  for (t.first(); !t.eof(); t.next()) {
    QString k;
    for (int i : ix) k += t.value(i).toString() + QChar(0x1F);
    s.insert(k);
  }
  return s;
}

QString klic1(const QString& a) { return a + QChar(0x1F); }
QString klic2(const QString& a, const QString& b) { return a + QChar(0x1F) + b + QChar(0x1F); }

void uloz(db::Table& t) {
  if (!t.post()) throw db::Error(t.lastError());
}

}  // namespace

db::Table* PrenosImport::kurzor(const char* klic, const char* index, const QStringList& pole) {
  std::string jmeno = std::string(klic) + '/' + index;
  if (!pole.isEmpty()) jmeno += '/' + pole.join(QLatin1Char(',')).toStdString();
  std::unique_ptr<db::Table>& t = kurzory_[jmeno];
  if (t && t->active()) {
    if (t->state() != db::Dataset::State::Browse) t->cancel();
    t->cancelRange();
    return t.get();
  }
  t = std::make_unique<db::Table>(db_, QString::fromLatin1(klic));
  if (!t->open())
    throw db::Error(QString::fromUtf8("tabulku %1 nelze otevřít: %2")
                        .arg(t->tableName(), t->lastError()));
  t->setIndex(QString::fromLatin1(index));
  if (!pole.isEmpty()) t->setReadOnlyFields(pole);
  return t.get();
}

int PrenosImport::rezimCen(const QString& cenik, bool* nalezen) {
  const QString kod = cenik.trimmed();
  auto it = rezimy_.constFind(kod);
  if (it == rezimy_.cend()) {
    auto cen = kurzor("CEN", "KOD");
    const bool je = !kod.isEmpty() && cen->findKey({kod});
    it = rezimy_.insert(kod, {je ? ((*cen)["CEN_DPH"].asBoolean() ? 2 : 1) : 0, je});
  }
  if (nalezen) *nalezen = it->second;
  return it->second ? it->first : data_.TypCenDphNastaveny;
}

bool PrenosImport::importuj(const QString& soubor) {
  QByteArray bajty;
  if (!nactiSoubor(soubor, bajty)) return false;
  if (bajty.contains(QByteArrayView("\"" + prenos::TypZapujcky.toLatin1() + "\"")))
    otisk_ = std::async(std::launch::async,
                        [b = bajty] { return QCryptographicHash::hash(b, QCryptographicHash::Sha256); });
  std::vector<DokladImportu> doklady;
  if (!prevedSoubor(bajty, doklady)) return false;
  if (!pripravZapujcky(soubor, bajty, doklady)) return false;
  bajty.clear();
  return ulozDoklady(doklady);
}

// The bytes of the file, read whole; false, told, when it is too large or
// cannot be read. A file larger than any transfer file of a branch is
// refused before it is read: the import holds the whole file in memory
// several times over.
bool PrenosImport::nactiSoubor(const QString& soubor, QByteArray& bajty) {
  const qint64 velikost = QFileInfo(soubor).size();
  if (velikost > prenos::NejvetsiSoubor) {
    o_.varovani(ZpravyImportuPrenosu::ZpravaPrilisVelky(soubor, velikost));
    return false;
  }
  // The limit is held while the file is read too, whatever it is: a
  // named pipe or a file that grows has no size to look at beforehand.
  QString duvod;
  bool prilisVelky = false;
  qint64 precteno = 0;
  if (file::readWhole(soubor, prenos::NejvetsiSoubor, &bajty, &prilisVelky, &precteno, &duvod)) return true;
  if (prilisVelky)
    o_.varovani(ZpravyImportuPrenosu::ZpravaPrilisVelky(soubor, precteno));
  else
    o_.varovani(ChybaZapisu(ZpravyImportuPrenosu::ZpravaPoskozen(), duvod) + QLatin1Char('\n') +
                ZpravyImportuPrenosu::ZpravaUlozeno({}));
  return false;
}

// The file parsed and every value of every document converted and checked;
// false, told, when anything is wrong in it (nothing is stored then).
bool PrenosImport::prevedSoubor(const QByteArray& bajty, std::vector<DokladImportu>& doklady) {
  prenos::Soubor obsah;
  QString chyba;
  switch (prenos::CtiSoubor(bajty, obsah, &chyba)) {
    case prenos::Vysledek::Ok: break;
    case prenos::Vysledek::Verze:
      o_.varovani(ZpravyImportuPrenosu::ZpravaVerze());
      return false;
    case prenos::Vysledek::NeznamyTyp:
      o_.varovani(ZpravyImportuPrenosu::ZpravaNeznamyTyp(chyba));
      return false;
    case prenos::Vysledek::Poskozen:
      o_.varovani(ChybaZapisu(ZpravyImportuPrenosu::ZpravaPoskozen(), chyba) + QLatin1Char('\n') +
                  ZpravyImportuPrenosu::ZpravaUlozeno({}));
      return false;
  }
  try {
    doklady.reserve(obsah.doklady.size());
    for (const prenos::Doklad& d : obsah.doklady) doklady.push_back(preved(d));
  } catch (const ChybaSouboru& e) {
    o_.varovani(ChybaZapisu(ZpravyImportuPrenosu::ZpravaPoskozen(), e.text()) + QLatin1Char('\n') +
                ZpravyImportuPrenosu::ZpravaUlozeno({}));
    return false;
  }
  return true;
}

// The loans of a file carry no identity of their own (every document is
// numbered "0000000000"): the file is known by its bytes, and each part of
// loans stored moves the file's record on in its own transaction, so the
// same file chosen again after a break stores only the loans that were not
// stored, and a file changed in any way is a new import. False, told, when
// the record cannot be read.
bool PrenosImport::pripravZapujcky(const QString& soubor, const QByteArray& bajty,
                                   const std::vector<DokladImportu>& doklady) {
  zapujcek_ = std::count_if(doklady.begin(), doklady.end(),
                            [](const DokladImportu& d) { return d.typ == prenos::TypZapujcky; });
  if (zapujcek_ == 0) return true;
  klicSouboru_ = QString::fromLatin1(
      (otisk_.valid() ? otisk_.get() : QCryptographicHash::hash(bajty, QCryptographicHash::Sha256)).toHex());
  nazevSouboru_ = QFileInfo(soubor).fileName();
  try {
    zapujcekDrive_ = zapujcekHotovo();
  } catch (const std::exception& e) {
    o_.varovani(ZpravyImportuPrenosu::ZpravaZapujckyBezZaznamu(db::reasonOf(e)));
    return false;
  }
  if (zapujcekDrive_ >= zapujcek_)
    o_.informace(ZpravyImportuPrenosu::ZpravaZapujckyUlozeny(nazevSouboru_, zapujcek_));
  else if (zapujcekDrive_ > 0)
    o_.informace(ZpravyImportuPrenosu::ZpravaZapujckyZcasti(nazevSouboru_, zapujcekDrive_, zapujcek_));
  return true;
}

// Each document stored, in the order of the file; false, told with what
// the documents before stored, when one stops the import.
bool PrenosImport::ulozDoklady(const std::vector<DokladImportu>& doklady) {
  qint64 poradiZapujcky = 0;
  auto zastav = [&](const std::function<void()>& prace) {
    try {
      prace();
      return false;
    } catch (const Odmitnuto& e) {
      stop(e.text());
    } catch (const db::Error& e) {
      stop(ChybaZapisu(ZpravyImportuPrenosu::ZpravaPoskozen(), e.message()));
    } catch (const std::exception& e) {
      stop(ChybaZapisu(ZpravyImportuPrenosu::ZpravaPoskozen(), db::reasonOf(e)));
    }
    return true;
  };
  for (std::size_t i = 0; i < doklady.size();) {
    zpracujUdalosti();
    const DokladImportu& d = doklady[i];
    std::size_t dalsi = i + 1;
    const bool zastaveno = zastav([&] {
      const auto cekani = o_.cekani();  // the hourglass while a document is stored
      if (d.typ == prenos::TypSortiment) sortiment(d);
      else if (d.typ == prenos::TypOdberatele) odberatele(d);
      else if (d.typ == prenos::TypCenik) cenik(d);
      else if (d.typ == prenos::TypVydejka) prijemka(d, false);
      else if (d.typ == prenos::TypDodavka) prijemka(d, true);
      else if (d.typ == prenos::TypZapujcky) {
        // The loan documents that follow each other, one step.
        dalsi = zapujcky(doklady, i, poradiZapujcky);
        poradiZapujcky += qint64(dalsi - i);
      }
    });
    if (zastaveno) return false;
    i = dalsi;
  }
  return true;
}

void PrenosImport::stop(const QString& zprava) {
  o_.varovani(zprava + QLatin1Char('\n') + ZpravyImportuPrenosu::ZpravaUlozeno(ulozeno_));
}

// A catalogue's entries in parts full by the work done (kroky::DoKonce):
// prace does entry i inside its part's transaction and counts into the
// part's Pocty, which hotovo takes once the part has committed. When a
// part fails, what the parts before stored is told (popis) and the failure
// goes on.
void PrenosImport::poCastech(std::size_t n, const std::function<QString()>& popis,
                             const std::function<void(std::size_t, Pocty&)>& prace,
                             const std::function<void(const Pocty&)>& hotovo) {
  std::size_t i = 0, odCasti = 0;
  Pocty p;
  kroky::Plneni krok;
  krok.zacatek = [&] {
    p = Pocty();
    odCasti = i;
  };
  krok.zbyva = [&] { return i < n; };
  krok.polozka = [&] { prace(i++, p); };
  krok.poCasti = [&](bool) {
    hotovo(p);
    odCasti = i;  // a part broken off before it begins starts here
  };
  krok.poChybe = [&] {
    if (odCasti > 0) ulozeno_ << popis();
  };
  kroky::DoKonce(db_, krok);
}

// "Sor": cards and variants that the store lacks are added; those it has
// stay as they are.
void PrenosImport::sortiment(const DokladImportu& d) {
  auto sor = kurzor("SOR", "KAV");
  auto skl = kurzor("SKL", "KAV");
  QSet<QString> karty = klice(*sor, {"SOR_KAV"});
  QSet<QString> varianty = klice(*skl, {"SKL_KAV", "SKL_IND"});
  // A variant needs its card, in the store or earlier in the file.
  {
    QSet<QString> budou = karty;
    for (const auto& [jeKarta, h] : d.katalog) {
      const QString kav = prenos::Hodnota(h, jeKarta ? "SOR_KAV" : "SKL_KAV").toString();
      if (jeKarta) budou.insert(klic1(kav));
      else if (!budou.contains(klic1(kav)))
        o_.informace(ZpravyImportuPrenosu::ZpravaNeniVSortimentu(kav));
    }
  }
  int nKaret = 0, nVariant = 0;
  const std::vector<int> ixKarty = prenos::Indexy(prenos::PoleKarty(), *sor);
  const std::vector<int> ixVarianty = prenos::Indexy(prenos::PoleVarianty(), *skl);
  const int ixPoc = skl->fieldIndex(QStringLiteral("SKL_POC")),
            ixSta = skl->fieldIndex(QStringLiteral("SKL_STA"));
  // In parts: a card or variant that is there already is passed by, so a
  // rerun of the file after a part that did not commit adds what is left.
  const auto ulozeno = [&] {
    return QString::fromUtf8("sortiment (nových karet %1, variant %2)").arg(nKaret).arg(nVariant);
  };
  poCastech(d.katalog.size(), ulozeno, [&](std::size_t i, Pocty& n) {
    const auto& [jeKarta, h] = d.katalog[i];
    if (jeKarta) {
      const QString kav = prenos::Hodnota(h, "SOR_KAV").toString();
      if (karty.contains(klic1(kav))) return;
      sor->append();
      prenos::Uloz(h, *sor, ixKarty);
      uloz(*sor);
      n.nove.insert(klic1(kav));
      ++n.a;
    } else {
      const QString kav = prenos::Hodnota(h, "SKL_KAV").toString();
      const QString ind = prenos::Hodnota(h, "SKL_IND").toString();
      if ((!karty.contains(klic1(kav)) && !n.nove.contains(klic1(kav))) ||
          varianty.contains(klic2(kav, ind)) || n.nove2.contains(klic2(kav, ind)))
        return;
      skl->append();
      prenos::Uloz(h, *skl, ixVarianty);
      skl->setValue(ixPoc, 0.0);
      skl->setValue(ixSta, 0.0);
      uloz(*skl);
      n.nove2.insert(klic2(kav, ind));
      ++n.b;
    }
  }, [&](const Pocty& n) {
    karty.unite(n.nove);
    varianty.unite(n.nove2);
    nKaret += n.a;
    nVariant += n.b;
  });
  ulozeno_ << ulozeno();
}

// "Odb": customers and sites that the store lacks are added.
void PrenosImport::odberatele(const DokladImportu& d) {
  auto ext = kurzor("EXT", "KOD");
  auto exp = kurzor("EXP", "KOD");
  QSet<QString> odberatele = klice(*ext, {"EXT_KOD"});
  QSet<QString> pobocky = klice(*exp, {"POS_HLA", "POS_KOD"});
  {
    QSet<QString> budou = odberatele;
    for (const auto& [jeOdberatel, h] : d.katalog) {
      if (jeOdberatel) {
        budou.insert(klic1(prenos::Hodnota(h, "EXT_KOD").toString()));
      } else {
        const QString hla = prenos::Hodnota(h, "POS_HLA").toString();
        if (!budou.contains(klic1(hla)))
          o_.informace(ZpravyImportuPrenosu::ZpravaOdberatelNenalezen(
              hla, prenos::Hodnota(h, "POS_KOD").toString()));
      }
    }
  }
  int nOdb = 0, nPob = 0;
  const std::vector<int> ixOdb = prenos::Indexy(prenos::PoleOdberatele(), *ext);
  const std::vector<int> ixPob = prenos::Indexy(prenos::PolePobocky(), *exp);
  // In parts, as the cards.
  const auto ulozeno = [&] {
    return QString::fromUtf8("odběratelé (nových odběratelů %1, poboček %2)").arg(nOdb).arg(nPob);
  };
  poCastech(d.katalog.size(), ulozeno, [&](std::size_t i, Pocty& n) {
    const auto& [jeOdberatel, h] = d.katalog[i];
    if (jeOdberatel) {
      const QString kod = prenos::Hodnota(h, "EXT_KOD").toString();
      if (odberatele.contains(klic1(kod)) || n.nove.contains(klic1(kod))) return;
      ext->append();
      prenos::Uloz(h, *ext, ixOdb);
      uloz(*ext);
      n.nove.insert(klic1(kod));
      ++n.a;
    } else {
      const QString hla = prenos::Hodnota(h, "POS_HLA").toString();
      const QString kod = prenos::Hodnota(h, "POS_KOD").toString();
      if ((!odberatele.contains(klic1(hla)) && !n.nove.contains(klic1(hla))) ||
          pobocky.contains(klic2(hla, kod)) || n.nove2.contains(klic2(hla, kod)))
        return;
      exp->append();
      prenos::Uloz(h, *exp, ixPob);
      uloz(*exp);
      n.nove2.insert(klic2(hla, kod));
      ++n.b;
    }
  }, [&](const Pocty& n) {
    odberatele.unite(n.nove);
    pobocky.unite(n.nove2);
    nOdb += n.a;
    nPob += n.b;
  });
  ulozeno_ << ulozeno();
}

// "Prc": an outside price list. A card of the store takes the descriptive
// values (not the prices); a new card is added with its prices and the
// variant of the list.
void PrenosImport::cenik(const DokladImportu& d) {
  auto sor = kurzor("SOR", "KAV");
  auto skl = kurzor("SKL", "KAV");
  const QString typ = data_.TypImportu;
  int nNovych = 0, nZmen = 0;
  // In parts: a rerun writes the same values again into a card it changed
  // before and finds the cards it added, so nothing is added twice.
  const auto ulozeno = [&] {
    return QString::fromUtf8("ceník (nových karet %1, změněných %2)").arg(nNovych).arg(nZmen);
  };
  poCastech(d.cenik.size(), ulozeno, [&](std::size_t i, Pocty& n) {
    const PolozkaCeniku& c = d.cenik[i];
    const QString kav = prenos::Hodnota(c.karta, "SOR_KAV").toString();
    const bool nova = !sor->findKey({kav});
    if (nova) sor->append();
    else sor->edit();
    for (size_t k = 0; k < c.karta.pole.size(); ++k) {
      const prenos::Pole* p = c.karta.pole[k];
      if (!nova && (jeCena(p->pole) || qstrcmp(p->pole, "SOR_KAV") == 0)) continue;
      const QVariant& v = c.karta.hodnoty[int(k)];
      if (!v.isNull()) (*sor)[QString::fromLatin1(p->pole)] = v;
    }
    (*sor)["SOR_SKL"] = c.skl;
    (*sor)["SOR_OLD"] = c.old;
    uloz(*sor);
    if (!nova) {
      ++n.b;
      return;
    }
    ++n.a;
    if (!c.maVariantu || skl->findKey({kav, c.var})) return;
    skl->append();
    (*skl)["SKL_KAV"] = kav;
    (*skl)["SKL_IND"] = c.var;
    (*skl)["SKL_POC"] = 0.0;
    (*skl)["SKL_MEN"] = QStringLiteral("CZK");
    (*skl)["SKL_STA"] = 0.0;
    (*skl)["SKL_KUR"] = 1.0;
    if (typ == QLatin1String("XRV")) (*skl)["SKL_SNC"] = c.cne;
    else if (typ == QLatin1String("KORB")) (*skl)["SKL_SNC"] = c.po2;
    uloz(*skl);
  }, [&](const Pocty& n) {
    nNovych += n.a;
    nZmen += n.b;
  });
  ulozeno_ << ulozeno();
}

// The receipts that took the note of the branch (or the supplier's
// delivery of the invoice) before, in the order of the index.
QStringList PrenosImport::prijemkyDokladu(bool dodavka, const QString& partner, const QString& cizi) {
  if (cizi.trimmed().isEmpty()) return {};
  auto h = kurzor(dodavka ? "PPD" : "PPU", "DO2");
  const QString pole = dodavka ? QStringLiteral("HLA_ODB") : QStringLiteral("HLA_ORG");
  h->setRange({cizi}, {cizi});
  QStringList cisla;
  for (h->first(); !h->eof(); h->next())
    if ((*h)[pole].asString().trimmed() == partner.trimmed()) cisla << (*h)["HLA_DO1"].asString();
  h->cancelRange();
  return cisla;
}

bool PrenosImport::zaznamPrijemky(const QString& druh, const QString& cislo, ZaznamPrijemky* z) {
  auto k = kurzor("KRK", "KLI");
  if (!k->findKey({druh, cislo})) return false;
  z->hotovo = (*k)["KRK_HOT"].asInteger();
  z->celkem = (*k)["KRK_CEL"].asInteger();
  z->popis = (*k)["KRK_POP"].asString();
  return true;
}

// Inside the transaction of the part that did the lines.
void PrenosImport::zaznamenejPrijemku(const QString& druh, const QString& cislo,
                                      const ZaznamPrijemky& z) {
  auto k = kurzor("KRK", "KLI");
  if (k->findKey({druh, cislo})) {
    k->edit();
  } else {
    k->append();
    (*k)["KRK_DRU"] = druh;
    (*k)["KRK_KLI"] = cislo;
  }
  (*k)["KRK_POP"] = z.popis;
  (*k)["KRK_HOT"] = z.hotovo;
  (*k)["KRK_CEL"] = z.celkem;
  (*k)["KRK_DAT"] = text::Clock::now();
  uloz(*k);
}

// The rows of the receipt numbered cislo posted with code ope, in the
// order they were posted.
std::vector<PrenosImport::RadekPrijemky> PrenosImport::radkyPrijemky(const QString& cislo,
                                                                     const QString& ope) {
  auto dep = kurzor("DEP", "DOK");
  dep->setRange({cislo}, {cislo});
  std::vector<RadekPrijemky> r;
  for (dep->first(); !dep->eof(); dep->next())
    if ((*dep)["DEN_OPE"].asString() == ope)
      r.push_back({(*dep)["DEN_KAV"].asString(), (*dep)["DEN_IND"].asString(),
                   (*dep)["DEN_KUS"].asFloat()});
  dep->cancelRange();
  return r;
}

// "Vyd" (dodavka false): a receipt from the branch that issued the note;
// "Dod": a receipt from the supplier of the delivery. The receipt is
// stored in parts (core/dlouhe_kroky.h): its header with its number and
// its record first, then its lines, each part's postings with the
// header's totals grown by them and the record moved past them. The
// record tells a receipt broken off (fewer of the file's lines done than
// it has) from a whole one: the file chosen again finishes the first
// receipt of the note broken off, asking nothing; when every receipt of
// the note is whole, it is received before: the user decides, and No
// stores nothing, whatever changed in the file or the receipts.
void PrenosImport::prijemka(const DokladImportu& d, bool dodavka) {
  Prijem p;
  p.dodavka = dodavka;
  if (!partnerPrijemky(d, p)) return;
  radkyKPrijmu(d, p);
  nedokoncenaPrijemka(p);
  const bool dokonceni = !p.cislo.isEmpty();
  if (!dokonceni && !p.drive.isEmpty()) {
    const QString otazka =
        dodavka ? ZpravyImportuPrenosu::ZpravaDodavkaPrijata(p.cizi, p.partner, p.nazev, p.drive.first())
                : ZpravyImportuPrenosu::ZpravaVydejkaPrijata(p.cizi, p.partner, p.drive.first());
    if (!o_.otazka(otazka)) return;
  }
  for (const QString& z : p.zpravyRadku) o_.informace(z);
  // The prices of the lines are those of price list "A".
  p.rezim = rezimCen(QStringLiteral("A"));
  if (!dokonceni && !zalozPrijemku(d, p)) return;
  prijate_.push_back({dodavka ? QStringLiteral("PPD") : QStringLiteral("PPU"), p.cislo});
  zapisRadkyPrijemky(p);
}

PrenosImport::ZaznamPrijemky PrenosImport::Prijem::zaznamPo(std::size_t i) const {
  return ZaznamPrijemky{i < pohyby.size() ? pohyby[i].radek : celkem, celkem, popis};
}

bool PrenosImport::Prijem::shodne(const std::vector<RadekPrijemky>& rows, std::size_t n) const {
  if (rows.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const PohybPrijemky& p = pohyby[i];
    if (p.kav != rows[i].kav || p.kusy != rows[i].kusy || (!p.novaVarianta && p.ind != rows[i].ind))
      return false;
  }
  return true;
}

// The branch of the note (which must be meant for this one) or the
// supplier of the delivery, found in the store; false, told, when not.
// Then what the receipt's record says it takes.
bool PrenosImport::partnerPrijemky(const DokladImportu& d, Prijem& p) {
  if (p.dodavka) {
    // The supplier's registration number, matched whole.
    const QString ico = d.dodavatel.trimmed();
    auto dod = kurzor("DOD", "ICO");
    if (ico.isEmpty() || !dod->findKey({ico})) {
      o_.informace(ZpravyImportuPrenosu::ZpravaIcoNenalezeno(d.dodavatel));
      return false;
    }
    p.partner = (*dod)["DOD_KOD"].asString();
    p.nazev = (*dod)["DOD_FIR"].asString();
  } else {
    const QString vlastni = data_.KodVlastniPobocky.trimmed();
    if (d.cil.trimmed() != vlastni) {
      o_.informace(ZpravyImportuPrenosu::ZpravaCiziPobocka(d.doklad, d.cil, vlastni));
      return false;
    }
    auto org = kurzor("ORG", "KOD");
    if (d.zdroj.trimmed().isEmpty() || !org->findKey({d.zdroj.trimmed()})) {
      o_.informace(ZpravyImportuPrenosu::ZpravaPobockaNenalezena(d.zdroj));
      return false;
    }
    p.partner = (*org)["ORG_KOD"].asString();
    p.nazev = (*org)["ORG_NAC"].asString();
  }
  p.ope = p.dodavka ? pohyby::OpeDodavka : pohyby::OpePrijem;
  p.cizi = p.dodavka ? d.faktura : d.doklad;
  p.druh = p.dodavka ? prenos::TypDodavka : prenos::TypVydejka;
  // Cut as the field cuts it.
  p.popis = (p.dodavka ? QString::fromUtf8("dodávka %1 dodavatele %2")
                       : QString::fromUtf8("výdejka %1 pobočky %2"))
                .arg(p.cizi.trimmed(), p.partner.trimmed())
                .left(60);
  p.celkem = qint64(d.radky.size());
  return true;
}

// The lines to post, each with its place among the file's lines: the card
// and variant must be there (a line left out is told in p.zpravyRadku
// once it is decided that the file is stored); "000" or "00" asks for a
// new variant, numbered after the card's highest numbered one.
void PrenosImport::radkyKPrijmu(const DokladImportu& d, Prijem& p) {
  auto sor = kurzor("SOR", "KAV");
  auto skl = kurzor("SKL", "KAV");
  QHash<QString, int> dalsiKod;  // card -> next new variant number
  qint64 n = 0;
  for (const Radek& r : d.radky) {
    const qint64 poradi = n;
    if (++n % 200 == 0) zpracujUdalosti();
    const QString popisRadku = p.dodavka ? r.karta + QLatin1Char('/') + r.varianta : r.karta;
    if (!sor->findKey({r.karta})) {
      p.zpravyRadku << ZpravyImportuPrenosu::ZpravaNeniVSortimentu(popisRadku);
      continue;
    }
    PohybPrijemky x;
    x.radek = poradi;
    x.kav = r.karta;
    x.kusy = text::roundHalfEven(r.kusy, 0);
    x.pc1 = (*sor)["SOR_PC1"].asFloat();
    x.dan = (*sor)["SOR_DAN"].asFloat();
    const QString ind = r.varianta.trimmed();
    x.novaVarianta = ind == QLatin1String("000") || ind == QLatin1String("00");
    if (x.novaVarianta) {
      auto it = dalsiKod.find(r.karta);
      if (it == dalsiKod.end()) it = dalsiKod.insert(r.karta, nejvyssiVarianta(*skl, r.karta) + 1);
      QString kod;
      do {
        kod = text::fillLeft(qint64(it.value()++), data_.DelkaVarianty);
      } while (skl->findKey({r.karta, kod}));
      if (kod.size() > 3) {
        p.zpravyRadku << ZpravyImportuPrenosu::ZpravaNeniVeSkladu(r.karta, r.varianta);
        continue;
      }
      x.ind = kod;
      x.snc = r.nc1;
    } else {
      if (!skl->findKey({r.karta, r.varianta})) {
        p.zpravyRadku << ZpravyImportuPrenosu::ZpravaNeniVeSkladu(r.karta, r.varianta);
        continue;
      }
      x.ind = (*skl)["SKL_IND"].asString();
      x.snc = (*skl)["SKL_SNC"].asFloat();
    }
    p.pohyby.push_back(x);
  }
}

// The highest variant number of the card (0 when it has none numbered).
int PrenosImport::nejvyssiVarianta(db::Table& skl, const QString& karta) {
  int nejvyssi = 0;
  skl.setRange({karta}, {karta});
  for (skl.first(); !skl.eof(); skl.next()) {
    bool ok = false;
    const int c = skl["SKL_IND"].asString().trimmed().toInt(&ok);
    if (ok && c > nejvyssi) nejvyssi = c;
  }
  skl.cancelRange();
  return nejvyssi;
}

// The receipts of the note before (p.drive), and of them the one to
// finish (p.cislo, empty for a new receipt), from the file's line it
// lacks (p.od). A receipt from before the records were kept has none: it
// is taken for one broken off only when its rows are the file's first
// lines and fewer than them (as they were told apart then), else for a
// whole one. Odmitnuto when the rows of a receipt with its record are not
// the file's first lines.
void PrenosImport::nedokoncenaPrijemka(Prijem& p) {
  p.drive = prijemkyDokladu(p.dodavka, p.partner, p.cizi);
  qint64 odRadku = 0;   // the first of the file's lines it lacks
  bool zaznam = false;  // it has its record
  for (const QString& c : p.drive) {
    ZaznamPrijemky z;
    if (zaznamPrijemky(p.druh, c, &z) && z.popis.trimmed() == p.popis.trimmed() && z.hotovo < z.celkem) {
      p.cislo = c;
      odRadku = z.hotovo;
      zaznam = true;
      break;
    }
  }
  if (p.cislo.isEmpty())
    for (const QString& c : p.drive) {
      ZaznamPrijemky z;
      if (zaznamPrijemky(p.druh, c, &z)) continue;
      const std::vector<RadekPrijemky> rows = radkyPrijemky(c, p.ope);
      if (rows.size() < p.pohyby.size() && p.shodne(rows, rows.size())) {
        p.cislo = c;
        odRadku = p.pohyby[rows.size()].radek;
        break;
      }
    }
  while (p.od < p.pohyby.size() && p.pohyby[p.od].radek < odRadku) ++p.od;
  if (zaznam && !p.shodne(radkyPrijemky(p.cislo, p.ope), p.od))
    throw Odmitnuto(QString::fromUtf8("Příjemka %1 je uložena zčásti a soubor se s ní neshoduje; "
                                      "zbytek nelze doplnit.")
                        .arg(p.cislo.trimmed()));
  p.hotovo = p.cislo.isEmpty() ? 0 : (zaznam ? odRadku : -1);
}

// The new receipt's header with its number and its record, one part;
// false, told, when another station received the note meanwhile.
bool PrenosImport::zalozPrijemku(const DokladImportu& d, Prijem& p) {
  auto h = kurzor(p.dodavka ? "PPD" : "PPU", "DO1");
  bool mezitim = false;
  kroky::Cast(db_, [&] {
    // Read again under the writer lock: the receipts the user was asked about.
    QStringList ted = prijemkyDokladu(p.dodavka, p.partner, p.cizi), pred = p.drive;
    ted.sort();
    pred.sort();
    mezitim = ted != pred;
    if (mezitim) return;
    h->append();
    const QDate dnes = text::Clock::today();
    (*h)["HLA_NAC"] = p.nazev;
    if (p.dodavka) {
      (*h)["HLA_DDO"] = dnes;
      (*h)["HLA_DO2"] = d.faktura;
      (*h)["HLA_FAC"] = d.faktcena;
      (*h)["HLA_ODB"] = p.partner;
    } else {
      (*h)["HLA_DVY"] = dnes;
      (*h)["HLA_DO2"] = d.doklad;
      (*h)["HLA_ORG"] = p.partner;
      (*h)["HLA_TYP"] = d.ucel;
    }
    QString proc;
    if (!pujc_.PridelCisloDokladu(*h, p.dodavka ? QStringLiteral("CIS_PPD") : QStringLiteral("CIS_PPU"),
                                  &proc))
      throw db::Error(proc);
    (*h)["HLA_PCA"] = 0.0;
    (*h)["HLA_NCA"] = 0.0;
    uloz(*h);
    p.cislo = (*h)["HLA_DO1"].asString();
    zaznamenejPrijemku(p.druh, p.cislo, p.zaznamPo(0));
  });
  if (mezitim) {
    o_.informace(ZpravyImportuPrenosu::ZpravaPrijataMezitim(p.dodavka, p.cizi, p.partner));
    return false;
  }
  p.hotovo = p.zaznamPo(0).hotovo;
  return true;
}

// The lines from p.od on, in parts full by the work done (kroky::DoKonce).
// Each part reads the record again under the writer lock (the rerun of
// another station finishes the same receipt only once), posts its lines,
// grows the header's totals by them and moves the record past them. A
// part without lines moves the record of a receipt whose last lines are
// left out now to its end.
void PrenosImport::zapisRadkyPrijemky(Prijem& p) {
  const QString nazevDokladu = (p.dodavka ? QString::fromUtf8("příjemka od dodavatele %1")
                                          : QString::fromUtf8("příjemka %1"))
                                   .arg(p.cislo);
  if (p.od >= p.pohyby.size() && p.hotovo == p.celkem) {
    ulozeno_ << nazevDokladu;
    return;
  }
  auto h = kurzor(p.dodavka ? "PPD" : "PPU", "DO1");
  auto skl = kurzor("SKL", "KAV");
  std::size_t i = p.od, odCasti = p.od;  // the next line; the part's first
  bool jinde = false;                    // another station moved the record meanwhile
  double pca = 0, nca = 0;               // what the part's lines add to the header
  kroky::Plneni krok;
  krok.zacatek = [&] {
    ZaznamPrijemky z;
    const bool je = zaznamPrijemky(p.druh, p.cislo, &z);
    jinde = p.hotovo < 0 ? je : (!je || z.hotovo != p.hotovo);
    odCasti = i;
    pca = nca = 0;
  };
  krok.zbyva = [&] { return !jinde && i < p.pohyby.size(); };
  krok.polozka = [&] {
    const PohybPrijemky& x = p.pohyby[i];
    zapisRadekPrijemky(p, x, *skl);
    pca += x.kusy * x.pc1;
    nca += x.kusy * x.snc;
    ++i;
  };
  krok.konec = [&](bool) {
    if (jinde) return;
    if (i > odCasti) {
      if (!h->findKey({p.cislo}))
        throw db::Error(QString::fromUtf8("hlavička příjemky %1 nenalezena").arg(p.cislo));
      h->edit();
      (*h)["HLA_PCA"] = (*h)["HLA_PCA"].asFloat() + pca;
      (*h)["HLA_NCA"] = (*h)["HLA_NCA"].asFloat() + nca;
      uloz(*h);
    }
    zaznamenejPrijemku(p.druh, p.cislo, p.zaznamPo(i));
  };
  krok.poCasti = [&](bool) {
    if (!jinde) p.hotovo = p.zaznamPo(i).hotovo;
    odCasti = i;
  };
  krok.poChybe = [&] {
    i = odCasti;
    if (h->active() && h->state() != db::Dataset::State::Browse) h->cancel();
  };
  try {
    kroky::DoKonce(db_, krok);
  } catch (...) {
    // Its header and the parts before stay; the file chosen again finishes it.
    ulozeno_ << (p.hotovo == p.celkem ? nazevDokladu
                                      : nazevDokladu + QString::fromUtf8(" (uložena zčásti)"));
    throw;
  }
  if (jinde) {
    o_.informace(ZpravyImportuPrenosu::ZpravaDoplnenaJinde(p.cislo));
    return;
  }
  ulozeno_ << nazevDokladu;
}

// One line of the receipt, inside its part: a new variant added first.
void PrenosImport::zapisRadekPrijemky(const Prijem& p, const PohybPrijemky& x, db::Table& skl) {
  if (x.novaVarianta && !skl.findKey({x.kav, x.ind})) {
    skl.append();
    skl["SKL_KAV"] = x.kav;
    skl["SKL_IND"] = x.ind;
    skl["SKL_POC"] = 0.0;
    skl["SKL_MEN"] = QStringLiteral("CZK");
    skl["SKL_KUR"] = 1.0;
    skl["SKL_SNC"] = x.snc;
    skl["SKL_STA"] = 0.0;
    skl["SKL_POP"] = 0.0;
    skl["SKL_STP"] = 0.0;
    uloz(skl);
  }
  const double cena = soucty::CenaBezDph(x.pc1, x.dan, p.rezim);
  QString duvod;
  if (!data_.ZapisPohybuVarPuj(x.kav, x.ind, p.cislo, p.ope, cena, x.dan, x.kusy, {}, &duvod))
    throw Odmitnuto(nepotvrzeno(x.kav + QLatin1Char('/') + x.ind, duvod));
}

// The loan documents of the file done, as its record says (0 when it has
// none).
qint64 PrenosImport::zapujcekHotovo() {
  auto k = kurzor("KRK", "KLI");
  return k->findKey({prenos::TypZapujcky, klicSouboru_}) ? (*k)["KRK_HOT"].asInteger() : 0;
}

// The file's record says that its first hotovo loan documents are done
// (inside the transaction of the part that did them).
void PrenosImport::zaznamenejZapujcky(qint64 hotovo) {
  auto k = kurzor("KRK", "KLI");
  if (k->findKey({prenos::TypZapujcky, klicSouboru_})) {
    k->edit();
  } else {
    k->append();
    (*k)["KRK_DRU"] = prenos::TypZapujcky;
    (*k)["KRK_KLI"] = klicSouboru_;
  }
  (*k)["KRK_POP"] = nazevSouboru_;
  (*k)["KRK_HOT"] = hotovo;
  (*k)["KRK_CEL"] = zapujcek_;
  (*k)["KRK_DAT"] = text::Clock::now();
  uloz(*k);
}

// "Zap": the loan documents from doklady[od] on while they follow each
// other, the first of them the poradi-th of the file's loan documents
// (from 0); returns the index after the last. Each document is one loan
// of the customer site with its cards on loan. They are stored in parts
// full by the work done (kroky::DoKonce), a part taking whole loans only:
// each loan's header with its number, its lines, and the file's record
// moved past the part's last document commit together, so a run broken
// off after any part stores on its rerun only the loans after it. What a
// loan tells is told once its part has committed, in the file's order.
std::size_t PrenosImport::zapujcky(const std::vector<DokladImportu>& doklady, std::size_t od,
                                   qint64 poradi) {
  std::size_t po = od;
  while (po < doklady.size() && doklady[po].typ == prenos::TypZapujcky) ++po;
  // Those done by an earlier import of the file: passed by, with nothing to say.
  const std::size_t preskocit = std::size_t(std::clamp<qint64>(zapujcekDrive_ - poradi, 0, qint64(po - od)));
  const qint64 prvni = poradi + qint64(preskocit);  // the place of z[0]
  std::vector<Zapujcka> z;
  z.reserve(po - od - preskocit);
  {
    std::size_t radku = 0;
    for (std::size_t k = od + preskocit; k < po; ++k) radku += doklady[k].radky.size();
    nactiKarty(radku);
    // The sites, price lists and cards of 200 loans read in one state of
    // the store, its read lock taken once (not once a read); the events
    // between such runs are handled outside it.
    std::optional<db::ReadTransaction> cteni(std::in_place, db_);
    for (std::size_t k = od + preskocit; k < po; ++k) {
      z.push_back(pripravZapujcku(doklady[k]));
      if (z.size() % 200 == 0) {
        cteni.reset();
        zpracujUdalosti();
        cteni.emplace(db_);
      }
    }
  }
  if (z.empty()) return po;
  std::size_t i = 0, odCasti = 0;  // the next loan; the part's first
  qint64 zaznam = 0;                // the record as the part read it
  QStringList zpravy, ulozene;      // what the part's loans tell and stored
  kroky::Plneni krok;
  krok.zacatek = [&] {
    odCasti = i;
    zpravy.clear();
    ulozene.clear();
    // The record read again under the writer lock: the loans another
    // station stored meanwhile are passed by, with nothing to say.
    zaznam = zapujcekHotovo();
    if (zaznam > prvni + qint64(i)) i = std::size_t(std::min<qint64>(zaznam - prvni, qint64(z.size())));
  };
  krok.zbyva = [&] { return i < z.size(); };
  krok.polozka = [&] { ulozZapujcku(z[i++], zpravy, ulozene); };
  krok.konec = [&](bool) {
    if (prvni + qint64(i) > zaznam) zaznamenejZapujcky(prvni + qint64(i));
  };
  krok.poCasti = [&](bool) {
    odCasti = i;
    ulozeno_ << ulozene;
    const QStringList t = std::exchange(zpravy, {});
    for (const QString& x : t) o_.informace(x);
    zpracujUdalosti();
  };
  krok.poChybe = [&] { i = odCasti; };
  kroky::DoKonce(db_, krok);
  return po;
}

// The loan's site, price list and cards, read outside the writer lock (the
// posting checks what it must again under it).
PrenosImport::Zapujcka PrenosImport::pripravZapujcku(const DokladImportu& d) {
  Zapujcka z;
  z.ext = d.odberatel;
  z.pos = d.provozovna;
  {
    auto odb = kurzor("EXT", "KOD", {QStringLiteral("EXT_CEP")});
    auto pob = kurzor("EXP", "KOD", {QStringLiteral("POS_FIR")});
    z.nalezen = (z.ext + z.pos).trimmed().size() >= 10 && odb->findKey({z.ext}) &&
                pob->findKey({z.ext, z.pos});
    if (!z.nalezen) {
      // The export carries hidden sites too: a site the store lacks gets no loan.
      z.predem << ZpravyImportuPrenosu::ZpravaOdberatelNenalezen(z.ext, z.pos);
      return z;
    }
    z.firma = (*pob)["POS_FIR"].asString();
    z.cenik = (*odb)["EXT_CEP"].asString();
  }
  // The loan journal keeps no prices: the price list is only looked for.
  bool maCenik = false;
  rezimCen(z.cenik, &maCenik);
  if (!maCenik) z.predem << ZpravyImportuPrenosu::ZpravaBezCeniku(z.ext, z.pos);
  z.pohyby.reserve(d.radky.size());
  for (const Radek& r : d.radky) {
    if (!maKartu(r.karta)) z.pohyby.push_back({r.karta, 0, ZpravyImportuPrenosu::ZpravaNeniVSortimentu(r.karta)});
    else z.pohyby.push_back({r.karta, r.kusy, QString()});
  }
  return z;
}

bool PrenosImport::maKartu(const QString& kav) {
  if (karty_.contains(kav)) return true;
  // Not met by the walk (or no walk): looked up, as the index compares.
  return kurzor("SOR", "KAV", {QStringLiteral("SOR_KAV")})->findKey({kav});
}

// Lines of loans to make ready that name at least a quarter as many cards as
// the store has are cheaper checked against one walk over the cards' keys
// than by a lookup each; fewer are looked up one by one.
void PrenosImport::nactiKarty(std::size_t radku) {
  karty_.clear();
  if (radku == 0) return;
  db::ReadTransaction cteni(db_);
  auto sor = kurzor("SOR", "KAV", {QStringLiteral("SOR_KAV")});
  const qint64 karet = sor->recordCount();
  if (qint64(radku) * 4 < karet) return;
  karty_.reserve(qsizetype(karet));
  const int kav = sor->fieldIndex(QStringLiteral("SOR_KAV"));
  for (sor->first(); !sor->eof(); sor->next()) karty_.insert(sor->stringValue(kav));
}

// One loan inside its part: its header with its number and its lines;
// what it says goes to zpravy, what it stored to ulozene.
void PrenosImport::ulozZapujcku(const Zapujcka& z, QStringList& zpravy, QStringList& ulozene) {
  zpravy << z.predem;
  if (!z.nalezen) return;
  auto h = kurzor("PUJ", "DO1");
  h->append();
  const QDate dnes = text::Clock::today();
  (*h)["HLA_DVS"] = dnes;
  (*h)["HLA_ODB"] = z.ext;
  (*h)["HLA_ODP"] = z.pos;
  (*h)["HLA_NAC"] = z.firma;
  (*h)["HLA_CEN"] = z.cenik;
  QString proc;
  if (!pujc_.PridelCisloDokladu(*h, QStringLiteral("CIS_PUJ"), &proc)) throw db::Error(proc);
  const QString cislo = (*h)["HLA_DO1"].asString();
  // The card's free rental pieces (its variants' property stock less
  // its reserved pieces) are checked by the posting itself, under the
  // writer lock, against the figures as they are now: a line over them
  // is left out with the check's message, as is a card another station
  // removed meanwhile; a card without variants is left out with nothing
  // to say. The lines' cards and accounts are read at once.
  std::vector<TData::RadekZap> radky;
  radky.reserve(z.pohyby.size());
  for (const Zapujcka::Pohyb& p : z.pohyby)
    if (p.zprava.isEmpty()) radky.push_back({p.kav, p.kusy, false, {}, {}});
  data_.ZapisPohybyZap(z.ext, z.pos, z.firma, cislo, pohyby::OpeZapujcka, dnes,
                       {pohyby::Hlidani::SkladKarty, 0}, radky);
  std::size_t j = 0;
  for (const Zapujcka::Pohyb& p : z.pohyby) {
    if (!p.zprava.isEmpty()) {
      zpravy << p.zprava;
      continue;
    }
    const TData::RadekZap& r = radky[j++];
    if (!r.odmitnuti.isEmpty()) zpravy << r.odmitnuti;
    else if (!r.duvod.isEmpty()) throw Odmitnuto(nepotvrzeno(p.kav, r.duvod));
  }
  h->cancel();  // stored by the numbering; nothing changed since
  ulozene << QString::fromUtf8("zápůjčka %1 (%2/%3)").arg(cislo, z.ext, z.pos);
  zpravy << ZpravyImportuPrenosu::ZpravaKonecDokladu(z.ext, z.pos);
}

namespace prenos {

bool ImportujSoubor(TData& data, TDataPujc& pujc, const QString& soubor, Ohlasovna& o,
                    std::vector<PrijatyDoklad>* prijate) {
  PrenosImport imp(data, pujc, o);
  // The receipts stored before a fault that stops the import count too.
  struct Predej {
    PrenosImport& imp;
    std::vector<PrijatyDoklad>* kam;
    ~Predej() {
      if (kam) *kam = imp.prijate();
    }
  } predej{imp, prijate};
  return imp.importuj(soubor);
}

}  // namespace prenos
