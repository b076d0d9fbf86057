#include "catalogs/pos_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "catalogs/odb_kod.h"
#include "catalogs/picker.h"
#include "catalogs/sle_edit.h"
#include "catalogs/sleva.h"
#include "controls/dbeditlumeta.h"
#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/ui/messages.h"

namespace {

TDBEditLumeta* pole(const char* field, const char* name) {
  auto* e = new TDBEditLumeta;
  e->setObjectName(QString::fromLatin1(name));
  e->setDataField(&Data->ffOdbPob, QString::fromLatin1(field));
  e->setEnterIsTab(true);
  return e;
}

QWidget* stranka(const std::vector<std::pair<QString, QWidget*>>& rows) {
  auto* w = new QWidget;
  auto* g = new QGridLayout(w);
  int r = 0;
  for (const auto& [text, f] : rows) {
    if (!text.isEmpty()) {
      auto* l = new QLabel(text);
      l->setBuddy(f);
      g->addWidget(l, r, 0);
      g->addWidget(f, r, 1);
    } else {
      g->addWidget(f, r, 0, 1, 2);
    }
    ++r;
  }
  g->setRowStretch(r, 1);
  return w;
}

QWidget* dvojice(QWidget* a, QWidget* b) {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(a);
  l->addWidget(b, 1);
  return w;
}

}  // namespace

TOdbPobForm::TOdbPobForm(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("OdbPobForm"));
  setWindowTitle(QStringLiteral("Editace pobočky odběratele"));

  EditNazev = pole("POS_FIR", "EditNazev");
  EditUlice = pole("POS_ULI", "EditUlice");
  EditPsc = pole("POS_PSC", "EditPsc");
  EditMesto = pole("POS_MES", "EditMesto");
  EditKontakt = pole("POS_KO1", "EditKontakt");
  EditTelefon = pole("POS_TE1", "EditTelefon");
  EditEmail = pole("POS_EM1", "EditEmail");
  EditFax = pole("POS_FA1", "EditFax");
  EditSplatnost = pole("POS_SPL", "EditSplatnost");
  EditFormaUhrady = pole("POS_FUH", "EditFormaUhrady");
  EditFormaDopravy = pole("POS_FDO", "EditFormaDopravy");
  EditTyp1 = pole("POS_TY1", "EditTyp1");
  EditTyp2 = pole("POS_TY2", "EditTyp2");
  EditStredisko = pole("POS_STR", "EditStredisko");
  EditStavba = pole("POS_ZAK", "EditStavba");
  EditUcetNajmu = pole("POS_PO1", "EditUcetNajmu");
  EditSmlouva = pole("POS_SML", "EditSmlouva");
  CheckStara = new QCheckBox(QStringLiteral("Stará pobočka - nepoužívat"));
  CheckStara->setObjectName(QStringLiteral("CheckStara"));
  EditCenik = pole("POS_CEN", "EditCenik");
  EditCenikNajem = pole("POS_CEP", "EditCenikNajem");
  EditSleva = pole("POS_SLE", "EditSleva");
  EditSleva->setEnterIsTab(false);  // Enter stays in the discount
  // The terms copied from the customer show a button but have no list here.
  for (TDBEditLumeta* e : {EditFormaUhrady, EditFormaDopravy, EditTyp1, EditTyp2, EditCenik,
                           EditCenikNajem}) {
    e->setButtonVisible(true);
    e->setButtonWidth(21);
  }
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  StrankaZakladni = stranka({{QStringLiteral("Dodací místo zboží"), EditNazev},
                             {QStringLiteral("Ulice"), EditUlice},
                             {QStringLiteral("PSČ - město"), dvojice(EditPsc, EditMesto)},
                             {QStringLiteral("Kontaktní osoba"), EditKontakt},
                             {QStringLiteral("Telefon"), EditTelefon},
                             {QStringLiteral("E Mail"), EditEmail},
                             {QStringLiteral("Fax"), EditFax}});
  StrankaObchodni =
      stranka({{QStringLiteral("Splatnost faktur ve dnech"), EditSplatnost},
               {QStringLiteral("Nejčastější forma úhrady faktur"), EditFormaUhrady},
               {QStringLiteral("Nejčastější forma dopravy zboží"), EditFormaDopravy},
               {QStringLiteral("Typ odběratele "), EditTyp1},
               {QStringLiteral("Typ odběratele pro určení slev"), EditTyp2},
               {QStringLiteral("Středisko v účetní evidenci"), EditStredisko},
               {QStringLiteral("Číslo stavby"), EditStavba},
               {QStringLiteral("Kód účtu pro pronájem"), EditUcetNajmu},
               {QStringLiteral("Číslo smlouvy o pronájmu"), EditSmlouva},
               {QString(), CheckStara}});
  StrankaZakladniCeny =
      stranka({{QStringLiteral("Základní prodejní ceny dle ceníku"), EditCenik},
               {QStringLiteral("Základní ceny pronájmu dle ceníku"), EditCenikNajem},
               {QStringLiteral("Poskytnuté slevy v % od zákl. ceníku"), EditSleva}});
  StrankaSlevyKarta = new QWidget;
  StrankaSlevySkupina = new QWidget;
  for (QWidget* w : {StrankaSlevyKarta, StrankaSlevySkupina}) new QVBoxLayout(w);
  PodStranky = new QTabWidget;
  PodStranky->setObjectName(QStringLiteral("PodStranky"));
  PodStranky->addTab(StrankaZakladniCeny, QStringLiteral("Základní ceny"));
  PodStranky->addTab(StrankaSlevyKarta, QStringLiteral("Slevy na kartu"));
  PodStranky->addTab(StrankaSlevySkupina, QStringLiteral("Slevy na skupinu"));
  StrankaCena = new QWidget;
  (new QVBoxLayout(StrankaCena))->addWidget(PodStranky);
  Stranky = new QTabWidget;
  Stranky->setObjectName(QStringLiteral("Stranky"));
  Stranky->addTab(StrankaZakladni, QStringLiteral("Základní údaje"));
  Stranky->addTab(StrankaObchodni, QStringLiteral("Obchodní údaje"));
  Stranky->addTab(StrankaCena, QStringLiteral("Cena"));

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonStorno);
  b->addWidget(ButtonZapis);
  lay->addLayout(b);
  BezVychozihoTlacitka(this);

  QWidget* order[] = {EditNazev,     EditUlice,       EditPsc,          EditMesto,
                      EditKontakt,   EditTelefon,     EditEmail,        EditFax,
                      EditSplatnost, EditFormaUhrady, EditFormaDopravy, EditTyp1,
                      EditTyp2,      EditStredisko,   EditStavba,       EditUcetNajmu,
                      EditSmlouva,   CheckStara,      EditCenik,        EditCenikNajem,
                      EditSleva,     ButtonStorno,    ButtonZapis};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  DalsiStranka(EditFax, Stranky, StrankaObchodni, EditSplatnost, ButtonZapis);

  // The price lists are always checked; the other terms are not.
  for (auto [edit, field] : {std::pair{EditCenik, "POS_CEN"}, std::pair{EditCenikNajem, "POS_CEP"}}) {
    edit->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
      KontrolaKodu(Ciselnik::Ceniky, this, 120, 130, nullptr, text, valid);
    });
    const QString f = QString::fromLatin1(field);
    connect(edit, &TDBEditLumeta::clickButton, this, [this, f] {
      QString kod;
      if (!TlacitkoKodu(Ciselnik::Ceniky, this, 120, 130, &kod)) return;
      db::Table& pob = Data->ffOdbPob;
      if (Upravuje(pob)) pob[f] = kod;
    });
  }

  connect(ButtonZapis, &QPushButton::clicked, this, [this] {
    if (Zapis()) setModalResult(ui::mrOk);
  });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_F2, [this] { klavesa(true); });
  addKey(Qt::Key_F4, [this] { klavesa(false); });
}

TOdbPobForm::~TOdbPobForm() { slevy_.reset(); }

void TOdbPobForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) {
    Stranky->setCurrentWidget(StrankaZakladni);
    EditNazev->setFocus();
  }
}

void TOdbPobForm::SkryjSlevy() {
  PodStranky->setCurrentWidget(StrankaZakladniCeny);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevyKarta), false);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevySkupina), false);
}

void TOdbPobForm::ZobrazSlevy(const QString& ext, const QString& pos, const QString& cenik) {
  slevy_ = std::make_unique<TSlevyOdberatele>(this, ext, pos, [cenik] { return cenik; });
  StrankaSlevyKarta->layout()->addWidget(slevy_->StrankaKarty());
  StrankaSlevySkupina->layout()->addWidget(slevy_->StrankaSkupiny());
}

void TOdbPobForm::NactiVolby() {
  CheckStara->setChecked(Data->ffOdbPob["POS_OLD"].asString() == QLatin1String("A"));
}

void TOdbPobForm::klavesa(bool nova) {
  if (!slevy_) return;
  if (Stranky->currentWidget() == StrankaCena && PodStranky->currentWidget() == StrankaSlevyKarta) {
    if (nova) slevy_->NovaKarta();
    else slevy_->OpravaKarty();
  } else if (PodStranky->currentWidget() == StrankaSlevySkupina) {
    if (nova) slevy_->NovaSkupina();
    else slevy_->OpravaSkupiny();
  }
}

bool TOdbPobForm::Zapis() {
  db::Table& pob = Data->ffOdbPob;
  if (!Upravuje(pob) || !OpustPole(ButtonZapis)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        if (pob["POS_FIR"].asString().trimmed().isEmpty()) {
          Stranky->setCurrentWidget(StrankaZakladni);
          ui::Messages::show(QStringLiteral("Dodací místo zboží není vyplněno !!!"));
          EditNazev->setFocus();
          return;
        }
        if (!sleva::PlatneProcento(pob["POS_SLE"].asFloat())) {
          Stranky->setCurrentWidget(StrankaCena);
          PodStranky->setCurrentWidget(StrankaZakladniCeny);
          ui::Messages::warning(sleva::ChybaProcenta());
          EditSleva->setFocus();
          return;
        }
        pob["POS_OLD"] = CheckStara->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
        if (Ulozit) {
          ulozeno = Ulozit();
        } else {
          ulozeno = pob.post();
          if (!ulozeno)
            ui::Messages::warning(
                ChybaZapisu(QStringLiteral("Pobočku nelze uložit"), pob.lastError()));
        }
      },
      ui::ErrorText::List);
  return ulozeno;
}
