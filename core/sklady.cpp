// Switching the open store to another local store of the installation.

#include "core/sklady.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "core/tdata.h"
#include "platform/db/database.h"

namespace {

struct Zavreni {
  const void* vlastnik;
  std::function<void()> zavri;
};
std::vector<Zavreni>& zavreni() {
  static std::vector<Zavreni> list;
  return list;
}

// The file of an embedded store in its folder.
const char* const kSouborSkladu = "dravix.db";

QString nelzePripojit(const QString& kod) {
  return QStringLiteral("Data skladu ") + kod + QStringLiteral(" nelze připojit !!");
}

void zavriTabulky(TData& data) {
  data.ZavriTabulky();
  // A copy: a routine may add or drop others.
  const std::vector<Zavreni> list = zavreni();
  for (const auto& z : list)
    if (z.zavri) z.zavri();
}

}  // namespace

void PridejZavreniTabulek(std::function<void()> zavri) {
  zavreni().push_back({nullptr, std::move(zavri)});
}

void PridejZavreniTabulek(const void* vlastnik, std::function<void()> zavri) {
  zavreni().push_back({vlastnik, std::move(zavri)});
}

void OdeberZavreniTabulek(const void* vlastnik) {
  auto& list = zavreni();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [vlastnik](const Zavreni& z) { return vlastnik && z.vlastnik == vlastnik; }),
             list.end());
}

bool UmisteniSkladu(TData& data, const QString& kod, db::ConnectionSpec& spec, QString* chyba) {
  // The code becomes a folder or database name: nothing but letters and
  // digits, over the whole text (a line break at the end included).
  static const QRegularExpression nazev(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]+")));
  if (!nazev.match(kod).hasMatch()) {
    if (chyba)
      *chyba = QStringLiteral("Kód skladu \"%1\" není platný: povolena jsou jen písmena a číslice")
                   .arg(kod);
    return false;
  }
  spec = data.database().spec();
  if (spec.kind == db::ConnectionSpec::Kind::Server) {
    spec.database = kod;
    return true;
  }
  const QString slozka = QDir(data.CestaProgramu).filePath(kod);
  // Opening a missing store would create an empty one.
  if (data.CestaProgramu.isEmpty() ||
      !QFileInfo(QDir(slozka).filePath(QString::fromLatin1(kSouborSkladu))).isFile()) {
    if (chyba) *chyba = nelzePripojit(kod);
    return false;
  }
  spec.folder = slozka;
  return true;
}

bool PrepniSklad(TData& data, const QString& kod, QString* chyba) {
  auto nepripojen = [&] {
    if (chyba) *chyba = nelzePripojit(kod);
    return false;
  };
  db::Database& db = data.database();
  if (!db.isOpen() || db.inTransaction()) return nepripojen();
  db::ConnectionSpec nova;
  if (!UmisteniSkladu(data, kod, nova, chyba)) return false;
  // Tried on a connection of its own first, so that a store that cannot be
  // opened never costs the current one.
  {
    db::Database zkouska;
    if (!zkouska.open(nova)) return nepripojen();
  }
  const db::ConnectionSpec stara = db.spec();
  zavriTabulky(data);
  db.close();
  if (db.open(nova)) return true;
  db.open(stara);
  return nepripojen();
}

