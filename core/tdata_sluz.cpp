// Small shared services of the central data module: the last chosen card /
// customer / supplier, the store's price type, workstation facts, values of a
// document's rows and the module's rounding routines.

#include <QStringList>
#include <optional>

#include "core/hlaseni.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/tdata_davka.h"
#include "platform/os/system.h"

// ---- the last chosen card, customer and supplier

namespace {

bool rememberRow(db::Table& t, const char* field, QString& code, QString& index, bool& flag) {
  try {
    if (!t.active() || t.eof() || t.isEmpty()) return false;
    code = t[field].asString();
    index = t.indexName();
    flag = true;
    return true;
  } catch (const db::Error&) {
    // Only where a picker opens next time: nothing is remembered, and the
    // picker stands on its first row.
    return false;
  }
}

// Positions the table on the remembered code by its key index, then puts the
// remembered index back (the key search itself may fail: the table stays).
bool restoreRow(db::Table& t, const QString& keyIndex, const QString& code, const QString& index,
                bool flag) {
  if (!flag) return false;
  try {
    if (!t.active()) return false;
    t.setIndex(keyIndex);
    t.findKey({code});
    t.setIndex(index);
    return true;
  } catch (const db::Error&) {
    return false;  // (as above) the picker opens where the table stands
  }
}

}  // namespace

bool TData::SetLastSor() {
  return rememberRow(ffSortiment, "SOR_KAV", PosledniKarta, PosledniIndex, JePosledniKarta);
}

bool TData::GetLastSor() {
  return restoreRow(ffSortiment, QStringLiteral("KAV"), PosledniKarta, PosledniIndex,
                    JePosledniKarta);
}

bool TData::SetLastOdb() {
  return rememberRow(ffOdberatele, "EXT_KOD", PosledniOdberatel, PosledniIndexOdb,
                     JePosledniOdberatel);
}

bool TData::GetLastOdb() {
  return restoreRow(ffOdberatele, QStringLiteral("KOD"), PosledniOdberatel, PosledniIndexOdb,
                    JePosledniOdberatel);
}

bool TData::SetLastDod() {
  if (!rememberRow(ffDodavatele, "DOD_KOD", PosledniDodavatel, PosledniIndexDod,
                   JePosledniDodavatel))
    return false;
  LastDod = PosledniDodavatel;
  return true;
}

bool TData::OpenffDodav(int, const QString& index) {
  bool wasOpen = ffDodavatele.active();
  if (!OpenTable(ffDodavatele, index)) return false;
  if (!wasOpen) SetLastDod();
  return true;
}

bool TData::GetLastDod() {
  return restoreRow(ffDodavatele, QStringLiteral("KOD"), PosledniDodavatel, PosledniIndexDod,
                    JePosledniDodavatel);
}

// ---- the store's price type

void NastavTypCenSkladu() {
  db::Table cen(Data->database(), QStringLiteral("CEN"));
  if (cen.open()) {
    cen.first();
    if (!cen.eof()) {
      Data->TypCenDph = cen["CEN_DPH"].asBoolean() ? 2 : 1;
      return;
    }
  }
  Data->TypCenDph = Data->TypCenDphNastaveny;
}

// ---- workstation

QString TData::GetLocalIP() const { return os::localIPv4(); }

QString TData::GetPersonalFolder() const { return os::documentsFolder(); }

QString TData::GetWinUserName() { return os::logonName(); }

// ---- values of a document's rows

double TData::GetHodOper(const QString& doklad, const QString& kody, const QString& skupiny) {
  db::Table sor(db_, QStringLiteral("SOR"));
  db::Table den(db_, QStringLiteral("DEN"));
  hlaseni::Otevrena(sor, QStringLiteral("KAV"));
  hlaseni::Otevrena(den, QStringLiteral("DOK"));
  double sum = 0;
  if (!den.findKey({doklad})) return 0;
  for (; !den.eof() && den["DEN_DOK"].asString() == doklad; den.next()) {
    if (!sor.findKey({den["DEN_KAV"].asString()})) continue;
    const QString sku = sor["SOR_SKU"].asString().trimmed();
    if (!sku.isEmpty() && pohyby::KodVSeznamu(sku, skupiny)) continue;
    if (!pohyby::KodVSeznamu(den["DEN_OPE"].asString(), kody)) continue;
    const double hpc = den["DEN_HPC"].asFloat();
    if (TypCenDph == 1) sum -= hpc;
    else if (TypCenDph == 2) sum -= hpc + soucty::Dph(hpc, den["DEN_DAN"].asFloat());
  }
  return sum;
}

double TData::GetSlevaKarta(const QString& doklad, const QString& karta, const QString&,
                            const QString& kody) {
  db::Table den(db_, QStringLiteral("DEN"));
  hlaseni::Otevrena(den, QStringLiteral("DOK"));
  double sum = 0;
  if (!den.findKey({doklad})) return 0;
  for (; !den.eof() && den["DEN_DOK"].asString() == doklad; den.next()) {
    if (den["DEN_KAV"].asString() == karta &&
        pohyby::KodVSeznamu(den["DEN_OPE"].asString(), kody))
      sum += den["DEN_HPC"].asFloat();
  }
  return sum;
}

double TData::GetPlacenoFaktura(const QString& faktura) {
  // A cursor of its own (or of a batch of totals): the shared payment table
  // keeps its index and range.
  db::Table* davka = kurzorDavky(QStringLiteral("VYP"), QStringLiteral("Do1"));
  std::optional<db::Table> vlastni;
  if (!davka) {
    vlastni.emplace(db_, QStringLiteral("VYP"));
    hlaseni::Otevrena(*vlastni, QStringLiteral("Do1"));
  }
  db::Table& vyp = davka ? *davka : *vlastni;
  double sum = 0;
  try {
    if (davka) {
      const int fDo1 = vyp.fieldIndex(QStringLiteral("VYP_DO1")), fHod = vyp.fieldIndex(QStringLiteral("VYP_HOD"));
      for (davka::NaDoklad(vyp, fDo1, faktura); davka::DokladuRadek(vyp, fDo1, faktura); vyp.next())
        sum += vyp.value(fHod).toDouble();
    } else {
      // The range stands on its first row.
      vyp.setRange({faktura}, {faktura});
      for (; !vyp.eof(); vyp.next()) sum += vyp["VYP_HOD"].asFloat();
    }
  } catch (const db::Error&) {
    if (davka) davka->close();  // stopped inside an invoice: opened again at the next one
    throw;
  }
  return sum;
}

db::Table::RangeRead TData::platbyRozsahu(db::Table& vyp, const QString& od, const QString& do_) {
  return {vyp, {od}, {do_}, {QStringLiteral("VYP_DO1")}, {QStringLiteral("VYP_HOD")}};
}

QHash<QString, double> TData::platbyFaktur(const std::vector<db::Table::Group>& skupiny) {
  QHash<QString, double> r;
  r.reserve(qsizetype(skupiny.size()));
  for (const db::Table::Group& x : skupiny) r.insert(x.keys.at(0).toString(), x.sums.at(0));
  return r;
}

QHash<QString, double> TData::PlacenoFaktur(const QString& od, const QString& do_) {
  db::Table vyp(db_, QStringLiteral("VYP"));
  hlaseni::Otevrena(vyp, QStringLiteral("Do1"));
  const db::Table::RangeRead r = platbyRozsahu(vyp, od, do_);
  return platbyFaktur(vyp.sumRange(r.from, r.to, r.by, r.summed));
}

// ---- rounding

double TData::ZaokrNahoruDesetiny(double x) { return soucty::NahoruNaDesetiny(x); }

double TData::ZaokrNahoruCele(double x) { return soucty::NahoruNaCele(x); }

double TData::ZaokrNaPolovinu(double x) { return soucty::NaPolovinu(x); }

QString TData::Mezery(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }
