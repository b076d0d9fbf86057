#include "catalogs/sleva.h"

#include "core/tdata.h"
#include "platform/db/table.h"

namespace sleva {

namespace {

// Exact search on the index "KOD" of a discount table; the row's percent.
bool hledej(TData& d, const QString& key, const QString& pole, const QVariantList& klic,
            double* procento) {
  db::Table t(d.database(), key);
  if (!t.open()) return false;
  t.setIndex(QStringLiteral("KOD"));
  if (!t.findKey(klic)) return false;
  *procento = t[pole].asFloat();
  return true;
}

template <typename Fn>
auto bezVyjimky(Fn fn, decltype(fn()) vychozi) -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::exception&) {
    return vychozi;
  }
}

}  // namespace

TNalez NajdiSlevuSkupiny(TData& d, const QString& ext, const QString& pos, const QString& kav,
                         const QString& skupina, const QString& cenik) {
  return bezVyjimky(
      [&] {
        const QString slk = QStringLiteral("SLK"), sls = QStringLiteral("SLS");
        const QString pk = QStringLiteral("SLK_SLE"), ps = QStringLiteral("SLS_SLE");
        const QString cele = CeleOdberatel();
        TNalez n;
        if (hledej(d, slk, pk, {ext, pos, kav, cenik}, &n.procento))
          n.uroven = TUroven::KartaPobocky;
        else if (hledej(d, sls, ps, {ext, pos, skupina, cenik}, &n.procento))
          n.uroven = TUroven::SkupinaPobocky;
        else if (hledej(d, slk, pk, {ext, cele, kav, cenik}, &n.procento))
          n.uroven = TUroven::KartaOdberatele;
        else if (hledej(d, sls, ps, {ext, cele, skupina, cenik}, &n.procento))
          n.uroven = TUroven::SkupinaOdberatele;
        else
          n.procento = 0;
        return n;
      },
      TNalez{});
}

TNalez NajdiSlevu(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik) {
  QString skupina = bezVyjimky(
      [&] {
        db::Table sor(d.database(), QStringLiteral("SOR"));
        if (!sor.open()) return QString();
        sor.setIndex(QStringLiteral("KAV"));
        return sor.findKey({kav}) ? sor["SOR_SKU"].asString() : QString();
      },
      QString());
  return NajdiSlevuSkupiny(d, ext, pos, kav, skupina, cenik);
}

double ZakladniCena(TData& d, const QString& kav, const QString& cenik, bool* kartaNalezena) {
  if (kartaNalezena) *kartaNalezena = false;
  return bezVyjimky(
      [&] {
        db::Table sor(d.database(), QStringLiteral("SOR"));
        if (!sor.open()) return 0.0;
        sor.setIndex(QStringLiteral("KAV"));
        if (!sor.findKey({kav})) return 0.0;
        if (kartaNalezena) *kartaNalezena = true;
        static const QString pismena = QStringLiteral("ABCDE");
        const int i = cenik.size() == 1 ? int(pismena.indexOf(cenik.at(0))) : -1;
        if (i < 0) return 0.0;
        return sor[QStringLiteral("SOR_PC%1").arg(i + 1)].asFloat();
      },
      0.0);
}

double CenaSeSlevou(double zaklad, double procento) { return zaklad - zaklad / 100.0 * procento; }

double CenaSPrirazkou(double nakupni, double procento) {
  return nakupni + nakupni / 100.0 * procento;
}

double DenniNajem(TData& d, const QString& ext, const QString& pos, const QString& kav,
                  const QString& cenik, TNalez* nalez) {
  const double zaklad = ZakladniCena(d, kav, cenik);
  const TNalez n = NajdiSlevu(d, ext, pos, kav, cenik);
  if (nalez) *nalez = n;
  return n.nalezena() ? CenaSeSlevou(zaklad, n.procento) : zaklad;
}

bool CenikovyModel(TData& d, const QString& ext) {
  return bezVyjimky(
      [&] {
        db::Table odb(d.database(), QStringLiteral("EXT"));
        if (!odb.open()) return false;
        odb.setIndex(QStringLiteral("KOD"));
        return odb.findKey({ext}) && odb["EXT_KAL"].asString() == QLatin1String("A");
      },
      false);
}

bool PlatneProcento(double procento) { return procento >= 0.0 && procento <= 100.0; }

QString ChybaProcenta() {
  return QStringLiteral("Sleva musí být v rozmezí 0 až 100 % !");
}

}  // namespace sleva
