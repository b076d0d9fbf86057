/*
 * Runs numbered reports and saves their data. TiskniDokument sets the number and copies and starts
 * the engine, which calls back into the handlers wired by the constructor: one picks printer and
 * folder, one draws the layout, one records the finished run. Handlers and caller share members:
 * CisloSestavy selects the layout, zruseniBehu_ carries the reason of a stop, and behu_ shows
 * whether a run took place at all. The save methods write text files and workbooks into one folder
 * and leave the path in zpravaUlozeni_, which the next finished run tells again.
 */
#include "reports/tdatasestavy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

#include "core/sklady.h"
#include "core/tdata.h"
#include "platform/db/readtx.h"
#include "platform/os/system.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/statusbar.h"
#include "platform/ui/waitcursor.h"
#include "platform/xlsx/workbook.h"
#include "rental/tdatapujc.h"
#include "reports/sestava.h"
#include "reports/tiskarny.h"

TDataSestavy* DataSestavy = nullptr;

namespace {
// Each kept run holds on to its drawn pages, so this bounds their memory: when a 17th run is
// added, the oldest is dropped.
constexpr int kKeptRuns = 16;
}

TDataSestavy::TDataSestavy(TData& data, TDataPujc& pujc, QObject* parent)
    : QObject(parent),
      ffSortiment(data.database(), QStringLiteral("SOR")),
      ffDenik(data.database(), QStringLiteral("DEN")),
      ffSesPok(data.database(), QStringLiteral("PLA")),
      RAWPrinter(this),
      data_(data),
      pujc_(pujc) {
  // The first instance takes the global and a later one leaves it alone; the destructor likewise
  // clears it only when it points to itself.
  if (!DataSestavy) DataSestavy = this;
  RAWPrinter.setPrinterName(QStringLiteral("Star SP342"));
  RAWPrinter.setDocumentTitle(QString::fromUtf8("Účtenka"));
  // The print-job title of every report of the system.
  Sestavy.Title = QStringLiteral("Dodavky od dodavatele");
  Sestavy.OnBeforePrint = [this] { SestavyBeforePrint(); };
  Sestavy.OnPrint = [this] { SestavyPrint(); };
  Sestavy.PrinterList = [] { return tiskarny::Seznam(); };
  Sestavy.DefaultPrinter = [] { return tiskarny::Vychozi(); };
  Sestavy.OnAfterRun = [this](const TReportSystem::Run& r) {
    // Counted apart from Behy, whose size stays at kKeptRuns once it is full and so could not show
    // TiskniDokument that a new run was made.
    ++behu_;
    Beh b;
    // Copies only the ParametrySestavy part of the module, a snapshot that later callers cannot
    // change by writing their own parameters.
    b.parametry = *this;
    b.cil = r.destination;
    b.kopie = r.copies;
    b.tiskarna = r.printer;
    b.orientace = r.orientation;
    b.zrusen = r.aborted;
    b.stranky = r.document;
    Behy << b;
    while (Behy.size() > kKeptRuns) Behy.removeFirst();
    // The preview has covered the main window: where the file went is told
    // again once the run is over.
    if (!zpravaUlozeni_.isEmpty()) ohlasUlozeni(zpravaUlozeni_);
    // ohlasUlozeni has just stored the path again, so it is cleared after the call; otherwise
    // every later run would repeat the same file.
    zpravaUlozeni_.clear();
  };
  DataModuleCreate();
  // Closed by a store choice with the tables of the other modules.
  PridejZavreniTabulek(this, [this] {
    for (db::Table* t : {&ffSortiment, &ffDenik, &ffSesPok}) TData::CloseTable(*t);
  });
}

TDataSestavy::~TDataSestavy() {
  // The registered closure holds pointers to this module's tables, so it has to go before they are
  // destroyed.
  OdeberZavreniTabulek(this);
  if (DataSestavy == this) DataSestavy = nullptr;
}

QString TDataSestavy::Beh::text() const {
  return stranky ? report::textDump(*stranky) : QString();
}

QString TDataSestavy::Beh::strana(int i) const {
  return stranky ? report::textDump(*stranky, i) : QString();
}

void TDataSestavy::SestavyBeforePrint() {
  const int index = data_.HlavniTiskarna;
  // A run into a file needs no printer (and asks the system for none).
  if (index >= -1 && Sestavy.ReportDest != TReportSystem::rdFile) {
    const QString name = tiskarny::Jmeno(index);
    // An empty name is passed on only for -1, the default printer. For an index outside the list
    // it would wipe the printer already set, so that one stays.
    if (!name.isEmpty() || index == -1) Sestavy.Printer = name;
  }
  // Files of a run (the preview's save, the file destination) go to the
  // report folder; the engine's windows stand over the window worked in.
  Sestavy.FileFolder = slozka(false);
  Sestavy.Owner = ui::Modal::currentWindow();
}

void TiskSestavy::zrus(const QString& zprava) {
  if (!zprava.isEmpty()) ui::Messages::error(zprava);
  // Stored even when empty: TiskniDokument takes an aborted run without a reason as Nic, and one
  // with a reason as Selhal.
  ses.zruseniBehu_ = zprava;
  c.abort();
}

void TDataSestavy::SestavyPrint() {
  report::Canvas* c = Sestavy.canvas();
  if (!c) return;
  const RozvrzeniSestavy fn = NajdiRozvrzeni(CisloSestavy);
  if (!fn) {
    // A number without a layout draws nothing: no empty page goes out.
    c->abort();
    return;
  }
  TiskSestavy t{*this, data_, pujc_, *c, CisloSestavy};
  try {
    // Declared inside the try block, so the read transaction has ended before the handler below
    // shows its message and waits for the user.
    db::ReadTransaction cteni(data_.database());  // a layout writes nothing
    fn(t);
  } catch (const std::exception& e) {
    // Half a document never goes out: the print failed, and says why.
    c->abort();
    // Keeping the reason makes TiskniDokument report Selhal and hand the text to its caller; an
    // abort alone would count as nothing printed.
    zruseniBehu_ = db::withReason(ui::errorText(ui::ErrorText::List), db::reasonOf(e));
    ui::Messages::error(zruseniBehu_);
  }
}

// ---------------------------------------------------------------- folder

QString TDataSestavy::GetPersonalFolderSestavy() const { return os::documentsFolder(); }

QString TDataSestavy::SlozkaSestav() { return slozka(true); }

// Tries the documents folder, then the home folder. zprava decides whether a failure is shown: a
// save asks with true, the preparation of a run with false, and both get an empty string.
QString TDataSestavy::slozka(bool zprava) {
  // Blank, relative and root paths are refused. A folder that does not exist is created, and is
  // refused only when that fails.
  auto usable = [](const QString& f) {
    if (f.trimmed().isEmpty()) return false;
    const QDir d(f);
    if (!d.isAbsolute() || d.isRoot()) return false;
    return d.exists() || QDir().mkpath(f);
  };
  const QString docs = GetPersonalFolderSestavy();
  if (usable(docs)) return QDir::cleanPath(docs);
  const QString home = QDir::homePath();
  if (usable(home)) return QDir::cleanPath(home);
  if (zprava)
    ui::Messages::error(QString::fromUtf8("Není složka, do které by se uložila data sestavy: "
                                        "složka dokumentů ani domovská složka uživatele "
                                        "nejsou k dispozici."));
  return QString();
}

// ---------------------------------------------------------------- memory tables

mem::MemTable& TDataSestavy::Pamet(const QString& jmeno,
                                   const std::function<db::TableDef()>& def) {
  // def is called only when the name is new; a later call with another def still gets the first
  // table. The tables are held by pointer, so a returned reference stays valid while others are
  // added.
  auto it = pamet_.find(jmeno);
  if (it == pamet_.end()) {
    db::TableDef d = def ? def() : db::TableDef();
    // A definition with neither a key nor a fixed name takes jmeno as its fixed name.
    if (d.key.isEmpty() && d.fixedName.isEmpty()) d.fixedName = jmeno;
    it = pamet_.emplace(jmeno, std::make_unique<mem::MemTable>(d)).first;
  }
  return *it->second;
}

bool TDataSestavy::MaPamet(const QString& jmeno) const { return pamet_.count(jmeno) > 0; }

// ---------------------------------------------------------------- saving

void TDataSestavy::ohlasUlozeni(const QString& soubor) {
  // The name whole: in a narrow bar the folder gives way.
  const QFileInfo f(soubor);
  zpravaUlozeni_ = soubor;
  ui::StatusBar::tellFile(QStringLiteral("Soubor "), f.fileName(), QString::fromUtf8(" uložen do "),
                          QDir::toNativeSeparators(f.absolutePath()));
}

bool TDataSestavy::UlozText(mem::MemTable& tabulka, const QString& soubor) {
  const QString folder = SlozkaSestav();
  if (folder.isEmpty()) return false;
  // Only the file name of soubor counts: a folder given with it is dropped and the file lands in
  // the report folder.
  const QString path = QDir(folder).filePath(QFileInfo(soubor).fileName());
  try {
    tabulka.saveToTextFile(path);
    ohlasUlozeni(path);
    return true;
  } catch (const db::Error& e) {
    ui::Messages::error(db::withReason(ui::errorText(ui::ErrorText::List), e.message()));
  }
  return false;
}

namespace {
QList<std::pair<QString, db::Dataset*>> listySesitu(
    const QList<std::pair<QString, mem::MemTable*>>& listy) {
  QList<std::pair<QString, db::Dataset*>> l;
  for (const auto& [name, t] : listy) l.push_back({name, t});
  return l;
}
// A null table counts as empty, so callers may pass one. A memory table is judged by its total row
// count, any other dataset must be open and not empty.
bool maRadky(db::Dataset* t) {
  if (!t) return false;
  if (auto* m = dynamic_cast<mem::MemTable*>(t)) return m->totalRows() > 0;
  return t->active() && !t->isEmpty();
}
QString sDatem(const QString& nazev) {
  return nazev + text::Format::formatDate(text::Clock::today()) + QStringLiteral(".xlsx");
}
}  // namespace

bool TDataSestavy::UlozSesit(const QString& nazev,
                             const QList<std::pair<QString, mem::MemTable*>>& listy) {
  return ulozSesit(sDatem(nazev), listySesitu(listy));
}

bool TDataSestavy::UlozSesit(const QString& nazev, const QString& list, db::Dataset& tabulka) {
  return ulozSesit(sDatem(nazev), {{list, &tabulka}});
}

bool TDataSestavy::UlozSesitPevny(const QString& nazev,
                                  const QList<std::pair<QString, mem::MemTable*>>& listy) {
  return ulozSesit(nazev + QStringLiteral(".xlsx"), listySesitu(listy));
}

bool TDataSestavy::ulozSesit(const QString& soubor,
                             const QList<std::pair<QString, db::Dataset*>>& listy) {
  bool rows = false;
  for (const auto& [name, t] : listy)
    if (maRadky(t)) rows = true;
  if (!rows) {
    // Within a run the run tells it: that nothing was found, or at its end
    // that the workbook was not made.
    if (pripravuje_ > 0) sesitPrazdny_ = true;
    else ui::Messages::show(ZpravaSesitPrazdny());
    // No rows is not a failure, so the result is true although no file was written; PosledniSesit
    // still names the earlier workbook.
    return true;
  }
  const QString folder = SlozkaSestav();
  if (folder.isEmpty()) return false;
  // Held in an optional so that the wait cursor can be ended by reset() before a message box
  // opens, not only at the end of the method.
  std::optional<ui::WaitCursor> cekani(std::in_place);
  // Lets pending repaints through while the user's clicks and keys are held back, so no other
  // command starts in the middle of the save.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QString name = soubor;
  // A separator in the name would be read as a folder: "A/B.xlsx" becomes "A_B.xlsx".
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.replace(QLatin1Char('\\'), QLatin1Char('_'));
  const QString path = QDir(folder).filePath(name);
  QString error;
  bool ok = false;
  try {
    xlsx::Workbook wb(path);
    for (const auto& [sheet, t] : listy)
      if (maRadky(t)) xlsx::addDataset(wb, sheet, *t);
    // A failed save fills error here and an exception fills it in the handler; in both cases ok
    // stays false and one message below covers them.
    ok = wb.save(&error);
  } catch (const db::Error& e) {
    error = e.message();
  }
  cekani.reset();
  if (!ok) {
    ui::Messages::error(db::withReason(QStringLiteral("Nejze komunikovat s MS Excel"), error));
    return false;
  }
  PosledniSesit = path;
  ohlasUlozeni(path);
  return true;
}

QString TDataSestavy::ZpravaPrazdna() { return QString::fromUtf8("Zadání nesplňuje žádný záznam"); }

QString TDataSestavy::ZpravaSesitPrazdny() {
  return QString::fromUtf8("Sestava neobsahuje žádný záznam, sešit nebyl vytvořen.");
}

QString TDataSestavy::ZpravaPripravuje() {
  return QString::fromUtf8("Připravuje se jiná sestava. Další lze spustit, až bude hotová.");
}

// ---------------------------------------------------------------- printing

VysledekTisku TDataSestavy::TiskniDokument(int cislo, int kopie, QString* duvod) {
  if (duvod) duvod->clear();
  Sestavy.Copies = kopie;
  CisloSestavy = cislo;
  zruseniBehu_.clear();
  // If behu_ is 7 before and after Execute, the engine made no run, and the last entry of runs()
  // would belong to an earlier print.
  const quint64 pred = behu_;
  if (Sestavy.Execute()) return VysledekTisku::Vytisteno;
  // No run was made (the engine is busy with another one): nothing went out.
  if (behu_ == pred || Sestavy.runs().empty()) return VysledekTisku::Nic;
  const TReportSystem::Run& r = Sestavy.runs().back();
  // A layout that stopped without a word drew nothing (a number without a
  // layout): no failure. Every other stop has said why.
  if (r.aborted && zruseniBehu_.isEmpty()) return VysledekTisku::Nic;
  // An aborted run gives the reason its layout left; a run that was drawn but not delivered gives
  // the engine's own error.
  if (duvod) *duvod = r.aborted ? zruseniBehu_ : r.error;
  return VysledekTisku::Selhal;
}

// The destination is set for both choices, so a preview chosen for one print does not carry over
// to the next.
void TDataSestavy::nastavNahled(bool nahled) {
  Nahled = nahled;
  Sestavy.DefaultDest = Nahled ? TReportSystem::rdPreview : TReportSystem::rdPrinter;
}
