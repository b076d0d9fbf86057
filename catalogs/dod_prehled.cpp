#include "catalogs/dod_prehled.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogs/odb_hle.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_vazby.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/fill.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"
#include "platform/ui/statusbar.h"

namespace {

constexpr int kVstHeight = 8;  // VstHeight of the remembered window heights

QString uzamceno() { return QStringLiteral("Zákazník uzamčen jinou stanicí"); }

TDBEditLumeta* pole(const char* field, const char* name) {
  auto* e = new TDBEditLumeta;
  e->setObjectName(QString::fromLatin1(name));
  e->setDataField(&Data->ffDodavatele, QString::fromLatin1(field));
  e->setEnterIsTab(true);
  return e;
}

QWidget* stranka(const std::vector<std::pair<QString, QWidget*>>& rows) {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  int r = 0;
  for (const auto& [text, f] : rows) {
    auto* l = new QLabel(text);
    l->setBuddy(f);
    g->addWidget(l, r, 0);
    g->addWidget(f, r, 1);
    ++r;
  }
  g->setRowStretch(r, 1);
  return w;
}

}  // namespace

bool DodavatelNovyKod(TData& d, QString* chyba) {
  db::Table& dod = d.ffDodavatele;
  db::Database& db = d.database();
  try {
    if (dod.state() != db::Dataset::State::Insert && dod.state() != db::Dataset::State::Edit)
      throw db::Error(QStringLiteral("dodavatel není v úpravě"));
    db::Transaction tx(db);
    if (!tx.ok()) throw db::Error(db.lastError());
    db::Table cis(db, QStringLiteral("CIS"));
    if (!cis.open()) throw db::Error(cis.lastError());
    cis.first();
    if (cis.eof()) cis.append();
    else cis.edit();
    qint64 cislo = qint64(cis["CIS_ODB"].asFloat()) + 1;
    // A code some supplier already holds is passed over.
    db::Table jiny(db, QStringLiteral("DOD"));
    if (!jiny.open()) throw db::Error(jiny.lastError());
    jiny.setIndex(QStringLiteral("KOD"));
    while (jiny.findKey({text::fillLeft(cislo, 6)})) ++cislo;
    cis["CIS_ODB"] = double(cislo);
    if (!cis.post()) throw db::Error(cis.lastError());
    if (!tx.commit()) throw db::Error(db.lastError());
    dod["DOD_KOD"] = text::fillLeft(cislo, 6);
    dod["DOD_JED"] = d.KodVlastniPobocky;
    return true;
  } catch (const std::exception& e) {
    if (chyba) {
      auto* de = dynamic_cast<const db::Error*>(&e);
      *chyba = de ? de->message() : QString::fromLocal8Bit(e.what());
    }
    return false;
  }
}

// ------------------------------------------------------------------ editor

TZakazniciEdit::TZakazniciEdit(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("ZakazniciEdit"));
  setWindowTitle(QStringLiteral("ZakazniciEdit"));
  EditIco = pole("DOD_ICO", "EditIco");
  EditDic = pole("DOD_DIC", "EditDic");
  EditNazev1 = pole("DOD_FIR", "EditNazev1");
  EditNazev2 = pole("DOD_NAC", "EditNazev2");
  EditUlice = pole("DOD_ULI", "EditUlice");
  EditMesto = pole("DOD_MES", "EditMesto");
  EditPsc = pole("DOD_PSC", "EditPsc");
  EditStat = pole("DOD_STA", "EditStat");
  EditTyp = pole("DOD_SKU", "EditTyp");
  EditTyp->setButtonVisible(true);  // no list of supplier types exists
  EditTyp->setButtonWidth(21);
  EditTelefon = pole("DOD_TEL", "EditTelefon");
  EditFax = pole("DOD_FAX", "EditFax");
  EditEmail = pole("DOD_EML", "EditEmail");
  EditKontakt = pole("DOD_JME", "EditKontakt");
  EditMobil = pole("DOD_MOB", "EditMobil");
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  auto* psc = new QWidget;
  auto* pscLay = new QHBoxLayout(psc);
  pscLay->setContentsMargins(0, 0, 0, 0);
  pscLay->addWidget(EditPsc);
  pscLay->addWidget(EditStat, 1);
  StrankaZakladni = stranka({{QStringLiteral("IČO dodavatele"), EditIco},
                             {QStringLiteral("DIČ dodavatele"), EditDic},
                             {QStringLiteral("Název 1ř."), EditNazev1},
                             {QStringLiteral("Název 2ř."), EditNazev2},
                             {QStringLiteral("Ulice"), EditUlice},
                             {QStringLiteral("Město"), EditMesto},
                             {QStringLiteral("PSČ - Stát"), psc}});
  StrankaKontakt = stranka({{QStringLiteral("Typ dodavatele"), EditTyp},
                            {QStringLiteral("Telefon"), EditTelefon},
                            {QStringLiteral("Fax"), EditFax},
                            {QStringLiteral("E Mail"), EditEmail},
                            {QStringLiteral("Kontaktní osoba"), EditKontakt},
                            {QStringLiteral("Mobilní telefon"), EditMobil}});
  Stranky = new QTabWidget;
  Stranky->setObjectName(QStringLiteral("Stranky"));
  Stranky->addTab(StrankaZakladni, QStringLiteral("&Základní údaje"));
  Stranky->addTab(StrankaKontakt, QStringLiteral("&Kontaktní údaje"));

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonStorno);
  b->addWidget(ButtonZapis);
  lay->addLayout(b);
  BezVychozihoTlacitka(this);
  QWidget* order[] = {EditIco,  EditDic,     EditNazev1, EditNazev2, EditUlice,
                      EditMesto, EditPsc,    EditStat,   EditTyp,    EditTelefon,
                      EditFax,  EditEmail,   EditKontakt, EditMobil, ButtonStorno,
                      ButtonZapis};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  DalsiStranka(EditStat, Stranky, StrankaKontakt, EditTyp, ButtonZapis);

  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

void TZakazniciEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) {
    Stranky->setCurrentWidget(StrankaZakladni);
    EditIco->setFocus();
  }
}

bool TZakazniciEdit::Zapis() {
  db::Table& dod = Data->ffDodavatele;
  if (!Upravuje(dod) || !OpustPole(ButtonZapis)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        // A supplier without a code could never be found again by it.
        if (dod["DOD_KOD"].asString().trimmed().isEmpty() && !DodavatelNovyKod(*Data)) {
          ui::Messages::warning(
              QStringLiteral("Dodavateli nelze přidělit kód, dodavatel nebyl uložen !"));
          return;
        }
        if (!dod.post()) {
          ui::Messages::warning(uzamceno());
          return;
        }
        ulozeno = true;
      },
      ui::ErrorText::List);
  return ulozeno;
}

// ------------------------------------------------------------ common list

TDodSeznam::TDodSeznam(QWidget* parent) : ui::Form(parent) {
  db::Table& dod = Data->ffDodavatele;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  if (dod.active()) Grid->setDataset(dod);
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (dod.active()) Navigator->setDataset(&dod);
  ButtonHledej = KlavesoveTlacitko(QStringLiteral("F5 Hledej"));
  ButtonNovy = KlavesoveTlacitko(QStringLiteral("F2 Nový"));
  ButtonOprava = KlavesoveTlacitko(QStringLiteral("F4 Oprava"));
  connect(ButtonHledej, &QPushButton::clicked, this, [this] { HledejDodavatele(); });
  connect(ButtonNovy, &QPushButton::clicked, this, [this] { NovyDodavatel(); });
  connect(ButtonOprava, &QPushButton::clicked, this, [this] { OpravaDodavatele(); });
  addKey(Qt::Key_F2, [this] { NovyDodavatel(); });
  addKey(Qt::Key_F4, [this] { OpravaDodavatele(); });
  addKey(Qt::Key_F5, [this] { HledejDodavatele(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

TDodSeznam::~TDodSeznam() {
  delete Grid;
  Grid = nullptr;
  delete Navigator;
  Navigator = nullptr;
}

void TDodSeznam::sestav(const QList<QPushButton*>& dalsi, QWidget* spodek) {
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  for (QPushButton* b : QList<QPushButton*>{ButtonHledej, ButtonNovy, ButtonOprava} + dalsi)
    top->addWidget(b);
  lay->addLayout(top);
  lay->addWidget(Grid);
  if (spodek) lay->addWidget(spodek);
  resize(720, 361);
  Grid->setFocus();
}

void TDodSeznam::editor() {
  TZakazniciEdit ed(this);
  int dx = 0, dy = 0;
  if (umisteniEditoru(&dx, &dy)) ed.placeAt(this, dx, dy);
  ui::Modal::run(ed);
  db::Table& dod = Data->ffDodavatele;
  if (Upravuje(dod)) dod.cancel();
}

void TDodSeznam::NovyDodavatel() {
  db::Table& dod = Data->ffDodavatele;
  if (dod.active()) {
    try {
      dod.insert();
      DodavatelNovyKod(*Data);  // a failure leaves the row without a code
      editor();
    } catch (const std::exception&) {
      if (Upravuje(dod)) dod.cancel();
      ui::Messages::warning(uzamceno());
    }
  }
  Grid->setFocus();
}

void TDodSeznam::OpravaDodavatele() {
  db::Table& dod = Data->ffDodavatele;
  if (dod.active() && !dod.isEmpty() && !dod.eof()) {
    try {
      dod.edit();
      editor();
    } catch (const std::exception&) {
      if (Upravuje(dod)) dod.cancel();
      ui::Messages::warning(uzamceno());
    }
  }
  Grid->setFocus();
}

void TDodSeznam::HledejDodavatele() {
  if (Data->ffDodavatele.active()) {
    TDodHle hle(this);
    ui::Modal::run(hle);
  }
  Grid->setFocus();
}

// ---------------------------------------------------------- main-menu list

TPrehledDodav::TPrehledDodav(QWidget* parent) : TDodSeznam(parent) {
  setObjectName(QStringLiteral("PrehledDodav"));
  setWindowTitle(QStringLiteral("Přehled dodavatelů"));
  StatusBar = new ui::StatusBar(nullptr, ui::StatusBar::Caps | ui::StatusBar::Num |
                                             ui::StatusBar::Clock);
  Grid->setDeleteHandler([this] { SmazDodavatele(); });
  sestav({}, StatusBar);
}

bool TPrehledDodav::umisteniEditoru(int* dx, int* dy) const {
  *dx = 50;
  *dy = -20;
  return true;
}

void TPrehledDodav::SmazDodavatele() {
  db::Table& dod = Data->ffDodavatele;
  if (!dod.active() || dod.isEmpty() || dod.eof()) return;
  ui::guarded(
      [&] {
        const QString kod = dod["DOD_KOD"].asString();
        const QString odkazy = OdkazyNaDodavatele(*Data, kod);
        if (!odkazy.isEmpty()) {
          ui::Messages::warning(
              QStringLiteral("Dodavatele %1 nelze smazat, vedou se na něj %2.").arg(kod, odkazy));
          return;
        }
        Grid->deleteCurrent();
      },
      ui::ErrorText::List);
  Grid->setFocus();
}

// ------------------------------------------------------------------ picker

TPrehledZakazniku::TPrehledZakazniku(QWidget* parent) : TDodSeznam(parent) {
  setObjectName(QStringLiteral("PrehledZakazniku"));
  setWindowTitle(QStringLiteral("Přehled dodavatelů"));
  ButtonTisk = KlavesoveTlacitko(QStringLiteral("F8 Tisk"));
  ButtonExport = KlavesoveTlacitko(QStringLiteral("F9 Export"));
  sestav({ButtonTisk, ButtonExport}, nullptr);
  const int vyska = GetIniWinHigh(Data->CestaProgramu, kVstHeight);
  if (vyska > 0) resize(width(), vyska);
  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (Vyber && Data->ffDodavatele.active() && !Data->ffDodavatele.isEmpty())
      setModalResult(ui::mrOk);
  });
}

TPrehledZakazniku::~TPrehledZakazniku() {
  SeTIniWinHigh(Data->CestaProgramu, kVstHeight, height());
}

void TPrehledZakazniku::done(int result) {
  db::Table& dod = Data->ffDodavatele;
  if (result == ui::mrOk && dod.active() && !dod.eof()) Data->SetLastDod();
  TDodSeznam::done(result);
}
