#include "catalogs/vnitr_jednotky.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "catalogs/sleva.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/navigator.h"

namespace {

QString neplatnaData() { return QStringLiteral("Neplatná data vstupu"); }

TEditLumeta* pole(const char* name, int delka) {
  auto* e = new TEditLumeta;
  e->setObjectName(QString::fromLatin1(name));
  e->setEditType(TEditType::ttString);
  if (delka > 0) e->setMaxLength(delka);
  return e;
}

bool kodPouzit(const QString& kod) {
  db::Table t(Data->database(), QStringLiteral("ORG"));
  if (!t.open()) return false;
  t.setIndex(QStringLiteral("KOD"));
  return t.findKey({kod}) && t["ORG_KOD"].asString() == kod;
}

// The discount as typed: the run's decimal separator, or the other one.
bool cislo(const QString& text, double* hodnota) {
  bool ok = false;
  *hodnota = text::Format::strToFloat(text, &ok);
  if (ok) return true;
  QString jiny = text.trimmed();
  if (jiny.contains(QLatin1Char(','))) jiny.replace(QLatin1Char(','), QLatin1Char('.'));
  else jiny.replace(QLatin1Char('.'), QLatin1Char(','));
  *hodnota = text::Format::strToFloat(jiny, &ok);
  return ok;
}

}  // namespace

bool PlatnyKodJednotky(const QString& kod) {
  if (kod.size() != 4) return false;
  for (QChar c : kod)
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
  return true;
}

// ------------------------------------------------------------------ editor

TPobockaFormEdit::TPobockaFormEdit(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PobockaFormEdit"));
  setWindowTitle(QStringLiteral("Editace položky "));
  EditKod = pole("EditKod", 4);
  EditNazev = pole("EditNazev", 30);
  EditUlice = pole("EditUlice", 30);
  EditMesto = pole("EditMesto", 30);
  EditPsc = pole("EditPsc", 6);
  EditCenik = pole("EditCenik", 1);
  EditSleva = pole("EditSleva", 6);
  EditIp = pole("EditIp", 0);
  EditEmail = pole("EditEmail", 0);
  CheckLokalni = new QCheckBox(QStringLiteral("Lokální sklad ( Povolení přecházet do tohoto skladu )"));
  CheckLokalni->setObjectName(QStringLiteral("CheckLokalni"));
  EditAlias = pole("EditAlias", 0);
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  auto* g = new QGridLayout(this);
  const std::pair<const char*, QWidget*> rows[] = {
      {"Interní kód jednotky ( 4 místný )", EditKod},
      {"Název jednotky", EditNazev},
      {"Ulice", EditUlice},
      {"Město", EditMesto},
      {"PSČ", EditPsc},
      {"Ceník pro výdej na konsigneční sklad", EditCenik},
      {"Sleva v % od ceníku ", EditSleva},
      {"IP adresa", EditIp},
      {"Email Adresa", EditEmail},
      {nullptr, CheckLokalni},
      {"Alias jména skladu", EditAlias},
  };
  int r = 0;
  for (const auto& [label, w] : rows) {
    if (label) {
      auto* l = new QLabel(QString::fromUtf8(label));
      l->setBuddy(w);
      g->addWidget(l, r, 0);
      g->addWidget(w, r, 1);
    } else {
      g->addWidget(w, r, 0, 1, 2);
    }
    ++r;
  }
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonStorno);
  b->addWidget(ButtonZapis);
  g->addLayout(b, r, 0, 1, 2);
  BezVychozihoTlacitka(this);
  QWidget* order[] = {EditKod,  EditNazev, EditUlice,    EditMesto, EditPsc,      EditCenik,
                      EditSleva, EditIp,   EditEmail,    CheckLokalni, EditAlias, ButtonStorno,
                      ButtonZapis};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Left with Tab or Enter; a click elsewhere is checked when storing.
  connect(EditKod, &TEditLumeta::tabExit, this, [this](Qt::KeyboardModifiers) {
    if (MaFokus(ButtonStorno)) return;
    KontrolaKodu();
  });
  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    if (!OpustPole(ButtonZapis)) return;
    if (Ulozit ? Ulozit() : true) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
}

void TPobockaFormEdit::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) {
    if (EditKod->isEnabled()) EditKod->setFocus();
    else EditNazev->setFocus();
  }
}

bool TPobockaFormEdit::KontrolaKodu() {
  const QString kod = EditKod->text().trimmed();
  QString chyba;
  if (kod.size() != 4) chyba = QStringLiteral("Číslo pobočky musí být 4 místné !");
  else if (!PlatnyKodJednotky(kod))
    chyba = QStringLiteral("Číslo pobočky smí obsahovat jen písmena a číslice !");
  else if (kodPouzit(kod)) chyba = QStringLiteral("Toto číslo je již použito !");
  if (chyba.isEmpty()) return true;
  ui::Messages::show(chyba);
  EditKod->setFocus();
  return false;
}

// ------------------------------------------------------------------- list

TPrehledJednotek::TPrehledJednotek(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledJednotek"));
  setWindowTitle(QStringLiteral("Přehled vnitřních jednotek"));
  db::Table& org = Data->ffProdejny;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  if (org.active()) Grid->setDataset(org);
  Navigator = new ui::Navigator(nullptr, ui::Navigator::Moves);
  if (org.active()) Navigator->setDataset(&org);
  ButtonNovy = KlavesoveTlacitko(QStringLiteral("F2 Nový"));
  ButtonOprava = KlavesoveTlacitko(QStringLiteral("F4 Oprava"));
  connect(ButtonNovy, &QPushButton::clicked, this, [this] { NovaJednotka(); });
  connect(ButtonOprava, &QPushButton::clicked, this, [this] { OpravaJednotky(); });
  auto* lay = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Navigator);
  top->addStretch();
  top->addWidget(ButtonNovy);
  top->addWidget(ButtonOprava);
  lay->addLayout(top);
  lay->addWidget(Grid);
  resize(640, 320);
  addKey(Qt::Key_F2, [this] { NovaJednotka(); });
  addKey(Qt::Key_F4, [this] { OpravaJednotky(); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledJednotek::~TPrehledJednotek() {
  delete Grid;
  Grid = nullptr;
  delete Navigator;
  Navigator = nullptr;
}

bool TPrehledJednotek::uloz(TPobockaFormEdit& ed, bool nova) {
  db::Table& org = Data->ffProdejny;
  if (nova && !ed.KontrolaKodu()) return false;
  double sleva = 0;
  if (!cislo(ed.EditSleva->text(), &sleva)) {
    ui::Messages::show(neplatnaData());
    ed.EditSleva->setFocus();
    return false;
  }
  if (!sleva::PlatneProcento(sleva)) {
    ui::Messages::warning(sleva::ChybaProcenta());
    ed.EditSleva->setFocus();
    return false;
  }
  bool ulozeno = false;
  try {
    if (nova) {
      org.append();
      org["ORG_KOD"] = ed.EditKod->text().trimmed();
    } else {
      org.edit();
    }
    org["ORG_NAC"] = ed.EditNazev->text();
    org["ORG_ULI"] = ed.EditUlice->text();
    org["ORG_MES"] = ed.EditMesto->text();
    org["ORG_PSC"] = ed.EditPsc->text();
    org["ORG_CEN"] = ed.EditCenik->text().toUpper();
    org["ORG_SLE"] = sleva;
    org["ORG_EML"] = ed.EditEmail->text();
    org["ORG_DNS"] = ed.EditIp->text();
    org["ORG_LOK"] = ed.CheckLokalni->isChecked();
    org["ORG_ALI"] = ed.EditAlias->text();
    ulozeno = org.post();
  } catch (const std::exception&) {
    ulozeno = false;
  }
  if (!ulozeno) {
    if (org.state() == db::Dataset::State::Edit || org.state() == db::Dataset::State::Insert)
      org.cancel();
    ui::Messages::show(neplatnaData());
  }
  return ulozeno;
}

void TPrehledJednotek::NovaJednotka() {
  if (Data->ffProdejny.active())
    ui::guarded(
        [&] {
          TPobockaFormEdit ed(this);
          ed.EditCenik->setText(QStringLiteral("A"));
          ed.EditSleva->setText(QStringLiteral("0"));
          ed.Ulozit = [this, &ed] { return uloz(ed, true); };
          ed.placeAt(this, 30, 20);
          ui::Modal::run(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

void TPrehledJednotek::OpravaJednotky() {
  db::Table& org = Data->ffProdejny;
  if (org.active() && !org.isEmpty() && !org.eof())
    ui::guarded(
        [&] {
          TPobockaFormEdit ed(this);
          ed.EditKod->setText(org["ORG_KOD"].asString());
          ed.EditKod->setEnabled(false);
          ed.EditNazev->setText(org["ORG_NAC"].asString());
          ed.EditUlice->setText(org["ORG_ULI"].asString());
          ed.EditMesto->setText(org["ORG_MES"].asString());
          ed.EditPsc->setText(org["ORG_PSC"].asString());
          ed.EditCenik->setText(org["ORG_CEN"].asString());
          ed.EditSleva->setText(text::Format::floatToStr(org["ORG_SLE"].asFloat()));
          ed.EditIp->setText(org["ORG_DNS"].asString());
          ed.EditEmail->setText(org["ORG_EML"].asString());
          ed.CheckLokalni->setChecked(org["ORG_LOK"].asBoolean());
          ed.EditAlias->setText(org["ORG_ALI"].asString());
          ed.Ulozit = [this, &ed] { return uloz(ed, false); };
          ed.placeAt(this, 30, 20);
          ui::Modal::run(ed);
        },
        ui::ErrorText::List);
  Grid->setFocus();
}

// ----------------------------------------------------------- store choice

TPrehledVyberSkladu::TPrehledVyberSkladu(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("PrehledVyberSkladu"));
  setWindowTitle(QStringLiteral("Přehled  lokálních skladů"));
  db::Table& org = Data->ffProdejny;
  Grid = new ui::Grid;
  Grid->setObjectName(QStringLiteral("Grid"));
  if (org.active()) Grid->setDataset(org, {{QStringLiteral("ORG_KOD"), 50},
                                           {QStringLiteral("ORG_NAC"), 220}});
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Grid);
  resize(320, 260);
  connect(Grid, &ui::Grid::chosen, this, [this] {
    if (Data->ffProdejny.active() && !Data->ffProdejny.isEmpty()) setModalResult(ui::mrOk);
  });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  Grid->setFocus();
}

TPrehledVyberSkladu::~TPrehledVyberSkladu() {
  delete Grid;
  Grid = nullptr;
}

bool VyberSkladu(QWidget* hlavniOkno, QString* kod, QString* nazev) {
  bool vybran = false;
  db::Table& org = Data->ffProdejny;
  ui::guarded(
      [&] {
        if (!TData::OpenTable(org, QStringLiteral("KOD"))) return;
        org.setFilter([](db::Dataset& ds) { return ds["ORG_LOK"].asBoolean(); });
        org.first();
        {
          TPrehledVyberSkladu list(hlavniOkno);
          list.placeAt(hlavniOkno, 60, 40);
          if (ui::Modal::run(list) == ui::mrOk && !org.eof()) {
            *kod = org["ORG_KOD"].asString();
            *nazev = org["ORG_NAC"].asString();
            vybran = true;
          }
        }
      },
      ui::ErrorText::List);
  if (org.active()) org.close();
  org.clearFilter();
  return vybran;
}
