#include "catalogs/odb_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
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
  e->setDataField(&Data->ffOdberatele, QString::fromLatin1(field));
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

TOdberateleForm::TOdberateleForm(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("OdberateleForm"));
  setWindowTitle(QStringLiteral("Editace odběratele"));

  EditIco = pole("EXT_ICO", "EditIco");
  EditDic = pole("EXT_DIC", "EditDic");
  EditNazev = pole("EXT_NAC", "EditNazev");
  EditUlice = pole("EXT_ULI", "EditUlice");
  EditPsc = pole("EXT_PSC", "EditPsc");
  EditMesto = pole("EXT_MES", "EditMesto");
  EditAlias = pole("EXT_ALI", "EditAlias");
  EditKontakt = pole("EXT_KO1", "EditKontakt");
  EditTelefon = pole("EXT_TEL", "EditTelefon");
  EditEmail = pole("EXT_EML", "EditEmail");
  EditFax = pole("EXT_FAX", "EditFax");
  EditUcet = pole("EXT_UCE", "EditUcet");
  EditBanka = pole("EXT_BAN", "EditBanka");
  EditWww = pole("EXT_WWW", "EditWww");
  EditSplatnost = pole("EXT_SPL", "EditSplatnost");
  EditFormaUhrady = pole("EXT_FUH", "EditFormaUhrady");
  EditFormaDopravy = pole("EXT_FDO", "EditFormaDopravy");
  EditTyp1 = pole("EXT_TY1", "EditTyp1");
  EditTyp2 = pole("EXT_TY2", "EditTyp2");
  EditStredisko = pole("EXT_STR", "EditStredisko");
  CheckStary = new QCheckBox(QStringLiteral("Starý odběratel - nepoužívat"));
  CheckStary->setObjectName(QStringLiteral("CheckStary"));
  RadioNakupni = new QRadioButton(QStringLiteral(
      "Prodejní ceny jsou odvozeny od nákupní ceny a udaje o poskytnoté slevě a udaje v tabulce "
      "slevy na kartu a skupinu jsou akceptovány jako % přirážky k nákupní ceně "));
  RadioCenik = new QRadioButton(QStringLiteral(
      "Prodejní ceny jsou dány ceníkem a od nej jsou poskytovány slevy na určitou skupinu zboží "
      "nebo konkrétní kartu zboží v %"));
  RadioCenik->setChecked(true);
  EditCenik = pole("EXT_CEN", "EditCenik");
  EditCenikNajem = pole("EXT_CEP", "EditCenikNajem");
  EditSleva = pole("EXT_SLE", "EditSleva");
  EditSleva->setEnterIsTab(false);  // Enter stays in the discount
  for (TDBEditLumeta* e : {EditFormaUhrady, EditFormaDopravy, EditTyp1, EditTyp2, EditCenik,
                           EditCenikNajem}) {
    e->setButtonVisible(true);
    e->setButtonWidth(21);
  }
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  ButtonZapis = new QPushButton(QStringLiteral("Zapiš"));

  StrankaZakladni =
      stranka({{QStringLiteral("IČO"), EditIco},
               {QStringLiteral("DIČ"), EditDic},
               {QStringLiteral("Oficiální název firmy"), EditNazev},
               {QStringLiteral("Ulice"), EditUlice},
               {QStringLiteral("PSČ - město"), dvojice(EditPsc, EditMesto)},
               {QStringLiteral("Alias firmy pro hledání"), EditAlias},
               {QStringLiteral("Kontaktní osoba"), EditKontakt},
               {QStringLiteral("Telefon"), EditTelefon},
               {QStringLiteral("E Mail"), EditEmail},
               {QStringLiteral("Fax"), EditFax}});
  StrankaObchodni =
      stranka({{QStringLiteral("Bankovní účet"), EditUcet},
               {QStringLiteral("Veden u banky"), EditBanka},
               {QStringLiteral("Odkaz WWW"), EditWww},
               {QStringLiteral("Splatnost faktur ve dnech"), EditSplatnost},
               {QStringLiteral("Nejčastější forma úhrady faktur"), EditFormaUhrady},
               {QStringLiteral("Nejčastější forma dopravy zboží"), EditFormaDopravy},
               {QStringLiteral("Typ odběratele "), EditTyp1},
               {QStringLiteral("Typ odběratele pro určení mn. slev"), EditTyp2},
               {QStringLiteral("Středisko v účetní evidenci"), EditStredisko},
               {QString(), CheckStary}});
  StrankaZakladniCeny =
      stranka({{QString(), RadioNakupni},
               {QString(), RadioCenik},
               {QStringLiteral("Základní prodejní ceny dle ceníku"), EditCenik},
               {QStringLiteral("Základní ceny pronájmu dle ceníku"), EditCenikNajem},
               {QStringLiteral("Poskytnuté slevy v % od zákl. ceníku"), EditSleva}});
  RadioNakupni->setMinimumWidth(420);
  StrankaSlevyKarta = new QWidget;
  StrankaSlevySkupina = new QWidget;
  for (QWidget* w : {StrankaSlevyKarta, StrankaSlevySkupina}) new QVBoxLayout(w);
  PodStranky = new QTabWidget;
  PodStranky->setObjectName(QStringLiteral("PodStranky"));
  PodStranky->addTab(StrankaZakladniCeny, QStringLiteral("Základní ceny"));
  PodStranky->addTab(StrankaSlevyKarta, QStringLiteral("Slevy na kartu"));
  PodStranky->addTab(StrankaSlevySkupina, QStringLiteral("Slevy na skupinu"));
  StrankaCeny = new QWidget;
  (new QVBoxLayout(StrankaCeny))->addWidget(PodStranky);
  Stranky = new QTabWidget;
  Stranky->setObjectName(QStringLiteral("Stranky"));
  Stranky->addTab(StrankaZakladni, QStringLiteral("Základní údaje"));
  Stranky->addTab(StrankaObchodni, QStringLiteral("Obchodní údaje"));
  Stranky->addTab(StrankaCeny, QStringLiteral("Ceny"));

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Stranky);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonStorno);
  b->addWidget(ButtonZapis);
  lay->addLayout(b);
  BezVychozihoTlacitka(this);

  QWidget* order[] = {EditIco,       EditDic,         EditNazev,        EditUlice,  EditPsc,
                      EditMesto,     EditAlias,       EditKontakt,      EditTelefon, EditEmail,
                      EditFax,       EditUcet,        EditBanka,        EditWww,    EditSplatnost,
                      EditFormaUhrady, EditFormaDopravy, EditTyp1,      EditTyp2,   EditStredisko,
                      CheckStary,    RadioNakupni,    RadioCenik,       EditCenik,  EditCenikNajem,
                      EditSleva,     ButtonStorno,    ButtonZapis};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  DalsiStranka(EditFax, Stranky, StrankaObchodni, EditUcet, ButtonZapis);

  EditNazev->setOnValid([this](TDBEditLumeta*, QString& text, bool& valid) {
    if (MaFokus(ButtonStorno)) return;
    if (text.trimmed().isEmpty()) {
      ui::Messages::show(QStringLiteral("Název firmy je prázdný !!!"));
      valid = false;
    }
  });
  struct Kod {
    TDBEditLumeta* edit;
    const char* field;
    Ciselnik seznam;
    int dx, dy;
    bool bezStorna;  // skipped while "Storno" has the focus
  };
  const Kod kody[] = {
      {EditFormaUhrady, "EXT_FUH", Ciselnik::FormaUhrady, 180, 180, true},
      {EditFormaDopravy, "EXT_FDO", Ciselnik::FormaDopravy, 180, 205, true},
      {EditTyp1, "EXT_TY1", Ciselnik::TypOdb, 180, 235, true},
      {EditTyp2, "EXT_TY2", Ciselnik::TypSlevOdb, 180, 255, true},
      {EditCenik, "EXT_CEN", Ciselnik::Ceniky, 120, 130, false},
      {EditCenikNajem, "EXT_CEP", Ciselnik::Ceniky, 120, 130, false},
  };
  for (const Kod& k : kody) {
    const QPushButton* storno = k.bezStorna ? ButtonStorno : nullptr;
    k.edit->setOnValid([this, k, storno](TDBEditLumeta*, QString& text, bool& valid) {
      KontrolaKodu(k.seznam, this, k.dx, k.dy, storno, text, valid);
    });
    const QString field = QString::fromLatin1(k.field);
    connect(k.edit, &TDBEditLumeta::clickButton, this, [this, k, field] {
      QString kod;
      if (!TlacitkoKodu(k.seznam, this, k.dx, k.dy, &kod)) return;
      db::Table& odb = Data->ffOdberatele;
      if (Upravuje(odb)) odb[field] = kod;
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

TOdberateleForm::~TOdberateleForm() {
  slevy_.reset();  // gives the discount tables back while their lists exist
}

void TOdberateleForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (!e->spontaneous()) {
    Stranky->setCurrentWidget(StrankaZakladni);
    EditIco->setFocus();
  }
}

void TOdberateleForm::SkryjSlevy() {
  PodStranky->setCurrentWidget(StrankaZakladniCeny);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevyKarta), false);
  PodStranky->setTabVisible(PodStranky->indexOf(StrankaSlevySkupina), false);
}

void TOdberateleForm::ZobrazSlevy(const QString& ext) {
  slevy_ = std::make_unique<TSlevyOdberatele>(this, ext, sleva::CeleOdberatel(), [] {
    return Data->ffOdberatele["EXT_CEP"].asString();
  });
  StrankaSlevyKarta->layout()->addWidget(slevy_->StrankaKarty());
  StrankaSlevySkupina->layout()->addWidget(slevy_->StrankaSkupiny());
}

void TOdberateleForm::NactiVolby() {
  db::Table& odb = Data->ffOdberatele;
  const QString kal = odb["EXT_KAL"].asString();
  if (kal == QLatin1String("B")) RadioNakupni->setChecked(true);
  else RadioCenik->setChecked(true);
  CheckStary->setChecked(odb["EXT_OLD"].asString() == QLatin1String("A"));
}

void TOdberateleForm::klavesa(bool nova) {
  if (!slevy_) return;
  if (Stranky->currentWidget() == StrankaCeny && PodStranky->currentWidget() == StrankaSlevyKarta) {
    if (nova) slevy_->NovaKarta();
    else slevy_->OpravaKarty();
  } else if (PodStranky->currentWidget() == StrankaSlevySkupina) {
    // Group discounts answer whenever their page is the chosen one.
    if (nova) slevy_->NovaSkupina();
    else slevy_->OpravaSkupiny();
  }
}

bool TOdberateleForm::Zapis() {
  db::Table& odb = Data->ffOdberatele;
  if (!Upravuje(odb) || !OpustPole(ButtonZapis)) return false;
  bool ulozeno = false;
  ui::guarded(
      [&] {
        if (odb["EXT_NAC"].asString().trimmed().isEmpty()) {
          Stranky->setCurrentWidget(StrankaZakladni);
          ui::Messages::show(QStringLiteral("Název firmy je prázdný !!!"));
          EditNazev->setFocus();
          return;
        }
        if (!sleva::PlatneProcento(odb["EXT_SLE"].asFloat())) {
          Stranky->setCurrentWidget(StrankaCeny);
          PodStranky->setCurrentWidget(StrankaZakladniCeny);
          ui::Messages::warning(sleva::ChybaProcenta());
          EditSleva->setFocus();
          return;
        }
        odb["EXT_KAL"] = RadioNakupni->isChecked() ? QStringLiteral("B") : QStringLiteral("A");
        odb["EXT_OLD"] = CheckStary->isChecked() ? QStringLiteral("A") : QStringLiteral("N");
        if (Ulozit) {
          ulozeno = Ulozit();
        } else {
          ulozeno = odb.post();
          if (!ulozeno)
            ui::Messages::warning(
                ChybaZapisu(QStringLiteral("Odběratele nelze uložit"), odb.lastError()));
        }
      },
      ui::ErrorText::List);
  return ulozeno;
}
