#include "transfer/tdataimport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <vector>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/zpravy.h"
#include "platform/db/table.h"
#include "rental/tdatapujc.h"
#include "transfer/prenos_format.h"

TDataImport* DataImport = nullptr;

namespace {

QString osetreni() { return QStringLiteral("Osetreni vyjimky"); }

// The running flag, cleared however the import ends.
class Bezi {
 public:
  explicit Bezi(bool& flag) : flag_(flag) { flag_ = true; }
  ~Bezi() { flag_ = false; }

 private:
  bool& flag_;
};

// The tables of one line, opened on "KAV" and put back as they were
// (closed when they were closed) on every path.
struct TabulkyRadku {
  db::TableState sor, skl, dep;
  explicit TabulkyRadku(TData& d) : sor(d.ffSortiment), skl(d.ffSklad), dep(d.ffDenikPujc) {
    hlaseni::Otevrena(d.ffSortiment, QStringLiteral("KAV"));
    hlaseni::Otevrena(d.ffSklad, QStringLiteral("KAV"));
    hlaseni::Otevrena(d.ffDenikPujc, QString());
  }
};

}  // namespace

TDataImport::TDataImport(TData& data, TDataPujc& pujc, QObject* parent)
    : QObject(parent), data_(data), pujc_(pujc) {
  if (!DataImport) DataImport = this;
  DataModuleCreate();
}

TDataImport::~TDataImport() {
  if (DataImport == this) DataImport = nullptr;
}

void TDataImport::DataModuleCreate() { Podklady.close(); }

QString TDataImport::SlozkaPodkladu() const { return data_.CestaImport.trimmed(); }

QString TDataImport::SlozkaDavky() const {
  return slozkaUlozeni_.isEmpty() ? data_.CestaImport.trimmed() : slozkaUlozeni_;
}

QString TDataImport::SouborPodkladu() const {
  return SlozkaPodkladu() + QStringLiteral("Pod0000.dbf");
}

bool TDataImport::ImportSouboru(const QString& soubor, Ohlasovna& o) {
  if (prenosBezi_ || data_.UlohaImportuBezi) {
    o.informace(ZpravaBezi());
    return false;
  }
  prenosBezi_ = true;
  prijate_.clear();
  bool ok = false;
  try {
    ok = prenos::ImportujSoubor(data_, pujc_, soubor, o, &prijate_);
  } catch (const std::exception& e) {
    o.varovani(ChybaZapisu(ZpravaPoskozen(), db::reasonOf(e)));
  }
  prenosBezi_ = false;
  return ok;
}

QString TDataImport::ZpravaBezi() { return QString::fromUtf8("Úloha importu spuštěna"); }

QString TDataImport::ZpravaNenalezeno(const QString& slozka) {
  return QStringLiteral("Soubor ") + slozka + QStringLiteral("\\Pod0000.dbf") +
         QStringLiteral(" nebyl nalezen ");
}

QString TDataImport::ZpravaSpatneMnozstvi(int radek, const QString& karta,
                                          const QString& varianta, const QString& hodnota,
                                          const QString& proc) {
  return QString::fromUtf8("Řádek %1 souboru Pod0000.dbf (karta %2/%3): množství \"%4\" %5; "
                           "řádek nebyl převzat.")
      .arg(radek)
      .arg(karta, varianta, hodnota, proc);
}

QString TDataImport::ZpravaBezRadku(const QString& cislo) {
  return QString::fromUtf8("V souboru Pod0000.dbf nejsou žádné řádky podkladů dodávky ") + cislo;
}

bool TDataImport::PodkladyBezi() const { return data_.UlohaImportuBezi || prenosBezi_; }

namespace {
// A row of the delivery file: its line in the file, the card, the variant
// and the quantity as the file writes it.
struct RadekPodkladu {
  int cislo;
  QString kav, ind, kusy;
};

// The rows of the number, read before anything is posted: a file that
// cannot be read to its end gives its reason and changes nothing (false).
bool ctiPodklady(dbf::DbfTable& t, const QString& soubor, const QString& cislo,
                 std::vector<RadekPodkladu>& radky, Ohlasovna& o) {
  const int fKav = t.fieldIndex(QStringLiteral("POD_KAV"));
  const int fInd = t.fieldIndex(QStringLiteral("POD_IND"));
  const int fKsd = t.fieldIndex(QStringLiteral("POD_KSD"));
  const int fPcd = t.fieldIndex(QStringLiteral("POD_PCD"));
  if (fKav < 0 || fInd < 0 || fKsd < 0 || fPcd < 0) {
    o.informace(ChybaZapisu(
        osetreni(), QString::fromUtf8("Soubor %1 nemá pole POD_KAV, POD_IND, POD_KSD a POD_PCD")
                        .arg(soubor)));
    return false;
  }
  for (int r = 0; r < t.recordCount(); ++r) {
    if (!t.read(r)) {
      o.informace(ChybaZapisu(osetreni(), t.error()));
      return false;
    }
    if (t.isDeleted() || t.asString(fPcd) != cislo) continue;
    radky.push_back({r + 1, t.asString(fKav), t.asString(fInd), t.asString(fKsd)});
  }
  return true;
}

// The quantity as the file has it: whole pieces received, from 0 to what a
// quantity holds. Any other leaves its row out, for the reason in proc.
bool kusyPodkladu(const QString& text, double& kusy, QString& proc) {
  if (!prenos::CtiCislo(text, prenos::Mez::KusyPohybu, &kusy, &proc)) return false;
  if (kusy == std::trunc(kusy)) return true;
  proc = QString::fromUtf8("není celé číslo");
  return false;
}
}  // namespace

void TDataImport::PodkladyImport(const QString& cislo, bool& necislovany, Ohlasovna& o) {
  if (PodkladyBezi()) {
    o.informace(ZpravaBezi());
    return;
  }
  Bezi bezi(data_.UlohaImportuBezi);

  const QString soubor = SouborPodkladu();
  if (!QFileInfo(soubor).isFile()) {
    o.informace(ZpravaNenalezeno(SlozkaPodkladu()));
    return;
  }
  struct Zavri {
    dbf::DbfTable& t;
    ~Zavri() { t.close(); }
  } zavri{Podklady};
  if (!Podklady.open(soubor)) {
    o.informace(ChybaZapisu(osetreni(), Podklady.error()));
    return;
  }
  std::vector<RadekPodkladu> radky;
  if (!ctiPodklady(Podklady, soubor, cislo, radky, o)) return;

  for (const RadekPodkladu& radek : radky) {
    QCoreApplication::processEvents();
    if (!PodkladRadek(radek.cislo, radek.kav, radek.ind, radek.kusy, necislovany, o)) break;
  }
  if (radky.empty()) o.informace(ZpravaBezRadku(cislo));
}

bool TDataImport::PodkladRadek(int radekSouboru, const QString& kav, const QString& ind,
                               const QString& textKusu, bool& necislovany, Ohlasovna& o) {
  db::Table& h = pujc_.ffDodavkyPujc;
  mem::MemTable& obs = data_.DokladObsah;
  try {
    TabulkyRadku tabulky(data_);
    if (h["HLA_ODB"].asString().trimmed().isEmpty()) {
      o.informace(QString::fromUtf8("Není zadán odběratel"));
      return false;
    }
    double kusy = 0;
    QString proc;
    if (!kusyPodkladu(textKusu, kusy, proc)) {
      o.informace(ZpravaSpatneMnozstvi(radekSouboru, kav, ind, textKusu, proc));
      return true;
    }
    db::Table& sor = data_.ffSortiment;
    db::Table& skl = data_.ffSklad;
    const QString karta = QStringLiteral("Karta ") + kav + QLatin1Char('/') + ind;
    if (!sor.findKey({kav})) {
      o.informace(karta + QString::fromUtf8(" není v sortimentu "));
      return true;
    }
    if (!skl.findKey({kav, ind})) {
      o.informace(karta + QString::fromUtf8(" není ve skladu "));
      return true;
    }
    const double pc1 = sor["SOR_PC1"].asFloat();
    const double dan = sor["SOR_DAN"].asFloat();
    const double nc1 = skl["SKL_SNC"].asFloat();
    obs.open();
    obs.append();
    obs["DOK_KAV"] = kav;
    obs["DOK_IND"] = skl["SKL_IND"].asString();
    obs["DOK_NAZ"] = sor["SOR_NAC"].asString();
    obs["DOK_DAN"] = dan;
    soucty::ZapisHodnotyRadku(obs, kusy, pc1, nc1);
    const double cena = soucty::CenaBezDph(pc1, dan, data_.TypCenDph);
    // A delivery without a number draws it with its first line that is
    // posted, in the same transaction: a delivery of which no line can be
    // posted gets no number and no header.
    QString chyba;
    TDataPujc::RadekSkladu radek{kav, ind, pohyby::OpeDodavka, cena, dan, kusy, kusy * pc1,
                                 kusy, {}};
    double nakupni = nc1;
    const auto z =
        necislovany
            ? pujc_.ZapisRadkuNovehoDokladu(h, QStringLiteral("CIS_PPD"), radek, &chyba,
                                            nullptr, &nakupni)
            : pujc_.ZapisRadkuDokladu(h, radek, &chyba, nullptr, &nakupni);
    if (z == TDataPujc::ZapisRadku::Ok) {
      necislovany = false;
      // The purchase price the posting valued the row with.
      soucty::ZapisHodnotyRadku(obs, kusy, pc1, nakupni);
      obs["DOK_CIS"] = h["HLA_DO1"].asString();
      if (!obs.post()) throw db::Error(obs.lastError());
    } else if (z == TDataPujc::ZapisRadku::BezCisla) {
      obs.cancel();
      o.informace(ChybaZapisu(QString::fromUtf8("Číslo dokladu nelze přidělit"), chyba));
      return false;
    } else {
      obs.cancel();
      o.informace(ChybaZapisu(
          hlaseni::NepotvrzenZapis() + QLatin1Char(' ') + kav + QLatin1Char('/') + ind, chyba));
    }
  } catch (const std::exception& e) {
    try {
      if (obs.active() && Upravuje(obs)) obs.cancel();
    } catch (const std::exception&) {
      // The line's own failure is told next; the content is rebuilt from
      // the journal when the document is opened.
    }
    o.informace(ChybaZapisu(osetreni(), db::reasonOf(e)));
  }
  return true;
}
