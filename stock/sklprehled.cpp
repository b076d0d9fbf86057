/*
 * Shows the overview window of each stock document kind: a list over the kind's header table with
 * commands to create, correct, find and print documents. TSklPrehled holds the common part, driven
 * by the TDruhSklDokladu description, while the subclasses supply the columns, the document dialog
 * through novyDoklad, and such import, export, report and repair commands as they have. Correcting
 * and printing both load the document's lines into the shared Data->DokladObsah, so only one
 * command may use it at a time. Guards on the stack empty that content again and release the
 * header and the list when a command ends.
 */
#include "stock/sklprehled.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "catalogs/odb_kod.h"
#include "core/config.h"
#include "core/tdata.h"
#include "core/windows/ukaz.h"
#include "platform/db/table.h"
#include "platform/text/clock.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"
#include "rental/tdatapujc.h"
#include "reports/ses_prehledy.h"
#include "reports/tdatasestavy.h"
#include "stock/skldoklad.h"
#include "stock/skldruh.h"
#include "stock/sklhle.h"
#include "transfer/prenos_format.h"
#include "transfer/tdataimport.h"
#include "transfer/windows/prenos_commands.h"

namespace {

// The document content is emptied and closed, and a header left in edit
// state dropped, however the command ends.
class UklidPrikazu {
 public:
  explicit UklidPrikazu(db::Table& h) : h_(h) {}
  ~UklidPrikazu() {
    try {
      if (Upravuje(h_)) h_.cancel();
      Data->DokladObsah.close();
      Data->DokladObsah.emptyTable();
    } catch (const std::exception&) {
      // Runs while the command unwinds, where nothing may be thrown; the
      // next command opens and empties the content again.
    }
  }

 private:
  db::Table& h_;
};

// The list of the overview leaves the header alone while a document is
// open: a grid that took the focus would move the table and store the
// header being edited.
class ZamekSeznamu {
 public:
  // The destructor enables each widget whatever its earlier state, so pass only widgets that are
  // meant to be enabled.
  explicit ZamekSeznamu(std::initializer_list<QWidget*> w) : w_(w) {
    for (QWidget* x : w_) x->setEnabled(false);
  }
  ~ZamekSeznamu() {
    for (QWidget* x : w_) x->setEnabled(true);
  }

 private:
  std::vector<QWidget*> w_;
};

void otevriObsah() {
  mem::MemTable& obs = Data->DokladObsah;
  obs.open();
  obs.emptyTable();
}

// Deliveries and returns both use this list, so a change here shows in the two windows.
const std::vector<ui::GridColumn> kSloupceDodavatelu = {
    "HLA_DAT", {QStringLiteral("HLA_DO1"), 75}, "HLA_DO2", {QStringLiteral("HLA_NAC"), 220},
    "HLA_PCA", "HLA_NCA", "HLA_DDO", "HLA_ODB", "HLA_EDT", "HLA_DO3"};

const std::vector<ui::GridColumn> kSloupceVydejek = {
    "HLA_DAT",
    "HLA_TYP",
    {QStringLiteral("HLA_DO1"), 75, QString::fromUtf8("Výdejka")},
    {QStringLiteral("HLA_DO2"), 75, QString::fromUtf8("Objednávka")},
    {QStringLiteral("HLA_NAC"), 220},
    "HLA_PCA",
    "HLA_NCA",
    "HLA_DVY",
    "HLA_ORG",
    "HLA_EDT",
    "HLA_DO3",
    "HLA_DVY"};

const std::vector<ui::GridColumn> kSloupcePrijemek = {
    {QStringLiteral("HLA_DAT"), 0, QStringLiteral("Vystaveno")},
    {QStringLiteral("HLA_DO1"), 75},
    "HLA_TYP",
    {QStringLiteral("HLA_DO2"), 75},
    {QStringLiteral("HLA_NAC"), 220},
    "HLA_NCA",
    "HLA_PCA",
    "HLA_DVY",
    "HLA_ORG",
    "HLA_EDT",
    "HLA_DO3"};

}  // namespace

// Points to the overview constructed last. The destructor clears it only if it still points to the
// window going away, so closing an older window does not lose a newer one.
TSklPrehled* TSklPrehled::Otevreny = nullptr;

TSklPrehled::TSklPrehled(const TDruhSklDokladu& druh, const std::vector<ui::GridColumn>& sloupce,
                         QWidget* parent)
    : TPrehledDokladu(parent), druh_(druh) {
  setWindowTitle(QString::fromUtf8(druh.titulekPrehledu));
  Otevreny = this;
  db::Table& h = druh.hlavicka();
  // Without the table the list stays empty and every command does nothing.
  if (TData::OpenTable(h, QStringLiteral("DO1"))) h.last();

  // The rights are read once, so a change to them shows only in a window opened later.
  pravoNovy_ = Data->MaPravo(QString::fromLatin1(druh.pravoNovy));
  pravoOprava_ = Data->MaPravo(QString::fromLatin1(druh.pravoOprava));
  if (druh.pravoZalozeni) pravoZalozeni_ = Data->MaPravo(QString::fromLatin1(druh.pravoZalozeni));

  // The closing callback keeps a reference to druh beyond the constructor, so the description must
  // outlive the window.
  postav(h, sloupce,
         {[this] { Button1Click(); }, [this] { Button2Click(); }, [this] { Button3Click(); },
          [this] { Button4Click(); }},
         druh.vyskaPrehledu, [&druh] { TData::CloseTable(druh.hlavicka()); });
  Button1->setEnabled(SmiZalozit());
  // The subclass constructors add their reports here, so the menu must exist before they run.
  MenuSestavy = Menu->addMenu(QStringLiteral("Sestavy"));
  Menu->addAction(QStringLiteral("Konec"), this, [this] { Konec(); });

  addKey(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { Button4Click(); });
  addKey(Qt::Key_Escape, [this] { Konec(); });

  usad(361);
}

TSklPrehled::~TSklPrehled() {
  if (Otevreny == this) Otevreny = nullptr;
}

QPushButton* TSklPrehled::pridejTlacitko(const QString& text, const QKeySequence& klavesa,
                                          const std::function<void()>& akce) {
  QPushButton* b = KlavesoveTlacitko(*this, text, klavesa, akce);
  Nastroje->addWidget(b);
  return b;
}

bool TSklPrehled::SmiZalozit() const { return pravoNovy_ && pravoZalozeni_; }

bool TSklPrehled::smiOpravit() const {
  // Reads the date of the current row, so the caller must first make sure there is one;
  // Button2Click does so with maRadek.
  return TDruhSklDokladu::smiOpravit(druh_.hlavicka()["HLA_DAT"].asDate(), pravoNovy_,
                                     pravoOprava_);
}

void TSklPrehled::otevriDoklad(bool novy) {
  db::Table& h = druh_.hlavicka();
  // Locals are destroyed in reverse order: the dialog goes first, then uklid drops the header edit
  // and the lines, and zamek enables the list last, when no header is being edited any more.
  ZamekSeznamu zamek{DBGrid1, Navigator};
  UklidPrikazu uklid(h);
  NastavTypCenSkladu();
  QString cislo;
  if (novy) {
    h.append();
    h[QString::fromLatin1(druh_.datumVzniku)] = text::Clock::today();
  } else {
    cislo = h["HLA_DO1"].asString();
    h.edit();
  }
  otevriObsah();
  // The dialog is made with this window as its parent, yet unique_ptr deletes it when the command
  // ends. A QObject deleted early takes itself off its parent's list, so it is not deleted twice.
  std::unique_ptr<TSklDoklad> doklad(novyDoklad());
  doklad->placeAt(this, druh_.posunX, druh_.posunY);
  if (!novy) {
    doklad->PripravOpravu();
    Zpravy z;
    // A document that cannot be loaded is not shown; uklid then cancels the edit begun above.
    if (!Ukazano(Data->GetDokladPujc(cislo, {}, {}, {}, druh_.typ, &z), z)) return;
    Data->DokladObsah.first();
  }
  // The header is stored only after OK and only while it is still being edited. After any other
  // ending uklid cancels it, which for a new document discards the appended row.
  if (ui::Modal::run(*doklad) == ui::mrOk && Upravuje(h)) UlozHlavickuDokladu(h);
}

void TSklPrehled::Button1Click() {
  db::Table& h = druh_.hlavicka();
  // The table may have failed to open, and a header in edit state means that a document is already
  // open.
  if (SmiZalozit() && h.active() && !Upravuje(h)) ui::guarded([this] { otevriDoklad(true); });
  NastavOpravu();
  DBGrid1->setFocus();
}

void TSklPrehled::Button2Click() {
  if (maRadek() && smiOpravit()) ui::guarded([this] { otevriDoklad(false); });
  NastavOpravu();
  DBGrid1->setFocus();
}

void TSklPrehled::Button3Click() {
  db::Table& h = druh_.hlavicka();
  if (h.active() && !Upravuje(h)) {
    std::unique_ptr<TSklHle> hle(NoveHledani(druh_, h, this));
    // The result is ignored because the search moves this very table: the row and sort order
    // reached stay even after Storno.
    ui::Modal::run(*hle);
  }
  NastavOpravu();
  DBGrid1->setFocus();
}

void TSklPrehled::Button4Click() {
  if (maRadek() && DataSestavy)
    ui::guarded([this] {
      db::Table& h = druh_.hlavicka();
      UklidPrikazu uklid(h);
      NastavTypCenSkladu();
      otevriObsah();
      Zpravy z;
      if (!Ukazano(Data->GetDokladPujc(h["HLA_DO1"].asString(), {}, {}, {}, druh_.typ, &z), z))
        return;
      Data->DokladObsah.first();
      // The lines are emptied as soon as this scope ends, so the report has to take them during
      // the call.
      DataSestavy->TiskDokladu(druh_.sestava, this);
    });
  DBGrid1->setFocus();
}

void TSklPrehled::Konec() { setModalResult(ui::mrCancel); }

void TSklPrehled::ImportSouboru() {
  // Stays false if the import throws, and the list is then not read anew.
  bool importovano = false;
  ui::guarded([&] { importovano = ImportPrenosovehoSouboru(this); });
  db::Table& h = druh().hlavicka();
  if (importovano && DataImport && h.active() && !Upravuje(h))
    ui::guarded(
        [&] {
          // The import stored through cursors of its own: the list is read
          // anew and stands on the receipt of this kind it stored last.
          h.refresh();
          const auto& prijate = DataImport->PrijateDoklady();
          // Read from the end, the first match is the document stored last. If the import stored
          // delivery 12, receipt 13 and delivery 14, the deliveries window stops at 14 and the
          // receipts window at 13; with no match the list is not moved any further.
          for (auto it = prijate.rbegin(); it != prijate.rend(); ++it)
            if (it->tabulka == QLatin1String(druh().klicHlavicky)) {
              h.locate(QStringLiteral("HLA_DO1"), it->cislo);
              break;
            }
        },
        ui::ErrorText::List);
  NastavOpravu();
  DBGrid1->setFocus();
}

// ---------------------------------------------------------------- kinds

TDodavkyPrehled::TDodavkyPrehled(QWidget* parent)
    : TSklPrehled(DruhSklDokladu(SklDruh::Dodavka), kSloupceDodavatelu, parent) {
  setObjectName(QStringLiteral("DodavkyPrehled"));
  Button5 = pridejTlacitko(QStringLiteral("F9 Import"), Qt::Key_F9, [this] { Import(); });
  MenuSestavy->addAction(QString::fromUtf8("Sestava dodávek"), this, [this] { SestavaDodavek(); });
  // The header repair gets no button or menu item here, only this key.
  addKey(QKeySequence(Qt::CTRL | Qt::Key_F12), [this] { OpravaHlavicky(); });
}

TSklDoklad* TDodavkyPrehled::novyDoklad() { return new TDokladDodavka(this); }

void TDodavkyPrehled::Import() { ImportSouboru(); }

void TDodavkyPrehled::OpravaHlavicky() {
  if (!maRadek()) return;
  ui::guarded([this] {
    db::Table& h = druh().hlavicka();
    NastavTypCenSkladu();  // the price mode the document's lines were entered in
    Zpravy z;
    if (Ukazano(DataPujc->OpravaHlavicky(h["HLA_DO1"].asString(), druh().typ, &z), z))
      ui::Messages::show(QString::fromUtf8("Hlavička dokladu rekonstruována"));
  });
}

void TDodavkyPrehled::SestavaDodavek() {
  ui::guarded([this] { SestavaPrehleduDodavek(this, DataPujc->ffDodavkyPujc); },
              ui::ErrorText::List);
  DBGrid1->setFocus();
}

TVratkyPrehled::TVratkyPrehled(QWidget* parent)
    : TSklPrehled(DruhSklDokladu(SklDruh::Vratka), kSloupceDodavatelu, parent) {
  setObjectName(QStringLiteral("VratkyPrehled"));
}

TSklDoklad* TVratkyPrehled::novyDoklad() { return new TDokladVratka(this); }

// ------------------------------------------------------ branch kinds

TVydejkyPrehled::TVydejkyPrehled(QWidget* parent)
    : TSklPrehled(DruhSklDokladu(SklDruh::Vydejka), kSloupceVydejek, parent) {
  setObjectName(QStringLiteral("VydejkyPrehled"));
  Button5 = pridejTlacitko(QStringLiteral("F9 Export"), Qt::Key_F9, [this] { Export(); });
  MenuExport = new QMenu(this);
  MenuExport->setObjectName(QStringLiteral("MenuExport"));
  MenuExport->addAction(QStringLiteral("Export do souboru"), this, [this] { ExportDoSouboru(); });
  // The system sends nothing by e-mail: the item is there, disabled.
  MenuExport->addAction(QString::fromUtf8("Odeslat elektronickou poštou"))->setEnabled(false);
  ui::giveMenuLetters(MenuExport);
  MenuSestavy->addAction(QString::fromUtf8("Přehled výdejek"), this, [this] { PrehledVydejek(); });
  NastavTypCenSkladu();
}

TSklDoklad* TVydejkyPrehled::novyDoklad() { return new TDokladVydejka(this); }

void TVydejkyPrehled::Export() {
  // The menu opens under the button: for a height of 24 that is the button's point (0, 24). popup
  // returns at once, so the chosen export runs later from the menu action.
  MenuExport->popup(Button5->mapToGlobal(QPoint(0, Button5->height())));
}

void TVydejkyPrehled::ExportDoSouboru() {
  // Lets pending repaints finish before the file dialog comes up; leaving user input out keeps
  // another command from starting meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (maRadek() && DataImport)
    ui::guarded([this] {
      // The number goes to the export as stored; only the suggested file name is trimmed, and a
      // blank number ends the command.
      const QString cislo = druh().hlavicka()["HLA_DO1"].asString();
      if (cislo.trimmed().isEmpty()) return;
      ui::FileDialogSpec spec;
      spec.title = QStringLiteral("Uložení XML File");
      spec.folder = Data->CestaImport.trimmed();
      spec.filter = prenos::FiltrVydejky;
      spec.defaultSuffix = QStringLiteral("*.xml");
      spec.fileName = cislo.trimmed();
      spec.objectName = QStringLiteral("SaveDialog1");
      const QString soubor = ui::FileDialog::save(this, spec);
      if (soubor.isEmpty() || !ui::FileDialog::confirmReplace(soubor)) return;
      OknaOhlasovna okna;
      DataImport->ExportVydejky(cislo, soubor, okna);
    });
  DBGrid1->setFocus();
}

void TVydejkyPrehled::PrehledVydejek() {
  ui::guarded([this] { SestavaPrehleduVydejek(this, DataPujc->ffVydejkyPujc); },
              ui::ErrorText::List);
  DBGrid1->setFocus();
}

TPrijemkyPrehled::TPrijemkyPrehled(QWidget* parent)
    : TSklPrehled(DruhSklDokladu(SklDruh::Prijemka), kSloupcePrijemek, parent) {
  setObjectName(QStringLiteral("PrijemkyPrehled"));
  // The base constructor has finished by now, so the toolbar and MenuSestavy are ready for the
  // kind's additions.
  Button5 = pridejTlacitko(QStringLiteral("F9 Import"), Qt::Key_F9, [this] { Import(); });
  MenuSestavy->addAction(QString::fromUtf8("Přehled příjemek "), this,
                         [this] { PrehledPrijemek(); });
  NastavTypCenSkladu();
}

TSklDoklad* TPrijemkyPrehled::novyDoklad() { return new TDokladPrijemka(this); }

void TPrijemkyPrehled::Import() { ImportSouboru(); }

void TPrijemkyPrehled::PrehledPrijemek() {
  // A report that fails ends inside guarded, so the focus still returns to the list.
  ui::guarded([this] { SestavaPrehleduPrijemek(this, DataPujc->ffPrijemkyPujc); },
              ui::ErrorText::List);
  DBGrid1->setFocus();
}
