/*
 * Picks a customer or one of its sites by running a list modally on the shared tables
 * Data->ffOdberatele and Data->ffOdbPob; the result is the row the table stands on, so callers
 * read it from there. The two functions for a document header save the state of ffOdbPob, let a
 * caller's picker move it, and read the site's code before the state is put back.
 */
#include "catalogs/vyber_odb.h"

#include "catalogs/odb_prehled.h"
#include "catalogs/pos_prehled.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

bool VyberOdberatele(QWidget* okno, QWidget* kde, int x, int y) {
  db::Table& odb = Data->ffOdberatele;
  TPrehledOdberatelu vyber(okno);
  vyber.Vyber = true;
  vyber.placeAt(kde, x, y);
  return ui::Modal::run(vyber) == ui::mrOk && !odb.isEmpty() && !odb.eof();
}

bool NajdiOdberatele(const QString& kod, QWidget* okno, QWidget* kde, int x, int y) {
  db::Table& odb = Data->ffOdberatele;
  const QString k = kod.trimmed();
  if (!k.isEmpty() && odb.findKey({k})) return true;
  if (!odb.isEmpty()) Data->GetLastOdb();
  return VyberOdberatele(okno, kde, x, y);
}

bool VyberPobocky(QWidget* okno, const QString& ext, const QString& nazev, QWidget* kde, int x,
                  int y) {
  db::Table& pob = Data->ffOdbPob;
  pob.setRange({ext, QStringLiteral("000")}, {ext, QStringLiteral("999")});
  pob.first();
  TPrehledOdbPob vyber(okno);
  vyber.Vyber = true;
  vyber.KodOdberatele = ext;
  vyber.setWindowTitle(QString::fromUtf8("Přehled distr. míst ") + nazev);
  vyber.placeAt(kde, x, y);
  return ui::Modal::run(vyber) == ui::mrOk && !pob.isEmpty() && !pob.eof();
}

void TlacitkoPobocky(db::Table& h, TDBEditLumeta* pole, const std::function<bool()>& vyber,
                     const std::function<void()>& vybrano) {
  pole->setFocus();
  ui::guarded([&] {
    if (h["HLA_ODB"].asString().trimmed().size() != 7) return;
    db::Table& pob = Data->ffOdbPob;
    db::TableState puvodni(pob);
    if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return;
    if (!vyber()) return;
    vybrano();
    pole->setText(pob["POS_KOD"].asString());
  });
}

QString PlatnaPobocka(db::Table& h, const QString& kod, const std::function<bool()>& vyber,
                      const std::function<void()>& nalezena,
                      const std::function<void()>& nenalezena) {
  db::Table& pob = Data->ffOdbPob;
  db::TableState puvodni(pob);
  if (!hlaseni::Otevri(pob, QStringLiteral("KOD"))) return QString();
  // VyberPobocky leaves its range on the table, and a range of another customer would hide the
  // site sought.
  pob.cancelRange();
  const QString ext = h["HLA_ODB"].asString();
  const QString k = kod.trimmed();
  // Customer and site together need ten characters: "1234567" with "001" makes 10, while "01"
  // makes 9 and goes to the picker even if the key was found.
  bool nalezen = pob.findKey({ext, k}) && (ext + k).size() >= 10;
  if (!nalezen) nalezen = vyber();
  if (!nalezen) {
    nenalezena();
    return QString();
  }
  nalezena();
  return pob["POS_KOD"].asString();
}
