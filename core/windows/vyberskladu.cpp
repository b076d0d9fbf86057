#include "core/windows/vyberskladu.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/hlaseni.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace {

SeznamSkladuFn& seznamHook() {
  static SeznamSkladuFn fn;
  return fn;
}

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

struct Presypaci {
  Presypaci() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Presypaci() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void SetSeznamSkladu(SeznamSkladuFn fn) { seznamHook() = std::move(fn); }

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

bool PrepniSklad(TData& data, const QString& kod) {
  db::Database& db = data.database();
  if (!db.isOpen() || db.inTransaction()) {
    ui::Messages::error(nelzePripojit(kod));
    return false;
  }
  db::ConnectionSpec nova;
  QString chyba;
  if (!UmisteniSkladu(data, kod, nova, &chyba)) {
    ui::Messages::error(chyba);
    return false;
  }
  // Tried on a connection of its own first, so that a store that cannot be
  // opened never costs the current one.
  {
    db::Database zkouska;
    if (!zkouska.open(nova)) {
      ui::Messages::error(nelzePripojit(kod));
      return false;
    }
  }
  const db::ConnectionSpec stara = db.spec();
  zavriTabulky(data);
  db.close();
  if (db.open(nova)) return true;
  db.open(stara);
  ui::Messages::error(nelzePripojit(kod));
  return false;
}

bool VyberLokalnihoSkladu(TData& data, QWidget* opener, QString* kod, QString* nazev) {
  bool vybran = false;
  db::Table& org = data.ffProdejny;
  ui::guarded(
      [&] {
        org.setFilter([](db::Dataset& d) { return d["ORG_LOK"].asBoolean(); });
        if (!hlaseni::Otevri(org, QStringLiteral("KOD"))) return;
        org.first();
        TSeznamLokalnichSkladu list(org, opener);
        list.placeAt(opener, 60, 40);
        if (ui::Modal::run(list) == ui::mrOk && !org.isEmpty()) {
          *kod = org["ORG_KOD"].asString();
          *nazev = org["ORG_NAC"].asString();
          vybran = true;
        }
      },
      ui::ErrorText::List);
  TData::CloseTable(org);
  org.clearFilter();
  return vybran;
}

bool ZmenaSkladu(TData& data, QWidget* okno) {
  QString kod, nazev;
  bool vybran = false;
  // A copy: the list may install another one.
  const SeznamSkladuFn seznam = seznamHook();
  if (seznam) ui::guarded([&] { vybran = seznam(okno, &kod, &nazev); }, ui::ErrorText::List);
  else vybran = VyberLokalnihoSkladu(data, okno, &kod, &nazev);
  kod = kod.trimmed();
  if (!vybran || kod.isEmpty()) return false;
  QCoreApplication::processEvents();  // the list is gone before the wait
  Presypaci cekani;
  if (!PrepniSklad(data, kod)) return false;
  if (okno) {
    QWidget* w = okno->window();
    w->setWindowTitle(w->windowTitle().left(10) + QStringLiteral(" - ") + kod +
                      QLatin1Char(' ') + nazev);
  }
  return true;
}

// ------------------------------------------------------------------ list

TSeznamLokalnichSkladu::TSeznamLokalnichSkladu(db::Table& prodejny, QWidget* parent)
    : ui::Form(parent), prodejny_(prodejny) {
  setObjectName(QStringLiteral("SeznamLokalnichSkladu"));
  setWindowTitle(QStringLiteral("Přehled  lokálních skladů"));
  Grid = new ui::Grid;
  if (prodejny_.active())
    Grid->setDataset(prodejny_, {{QStringLiteral("ORG_KOD"), 50}, {QStringLiteral("ORG_NAC"), 220}});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(320, 260);
  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (prodejny_.active() && !prodejny_.isEmpty()) setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TSeznamLokalnichSkladu::~TSeznamLokalnichSkladu() {
  // The grid lets go of the table before the window goes.
  delete Grid;
  Grid = nullptr;
}
