#include "stock/inventura_uzaverka.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "catalogs/odb_kod.h"
#include "core/hlaseni.h"
#include "core/inventura_rozpocet.h"
#include "core/pohyby.h"
#include "core/soucty_dokladu.h"
#include "core/tdata.h"
#include "core/windows/progreswin.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/format.h"
#include "platform/ui/messages.h"
#include "stock/inventura_radky.h"

TInveVyberUkon::TInveVyberUkon(QWidget* parent) : ui::Form(parent) {
  setObjectName(QStringLiteral("InveVyberUkon"));
  setWindowTitle(QString::fromUtf8("Ukončení inventury "));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  RadioButton1 = new QRadioButton(QString::fromUtf8(
      "Inventuru zatím definitivně neuzavírat, pouze upravit stavy dle akt. stavu skladu."));
  RadioButton2 = new QRadioButton(
      QString::fromUtf8("Inventuru uzavřít, ale promítnout do stavů inventury aktuální stav skladu."));
  RadioButton3 =
      new QRadioButton(QString::fromUtf8("Inventuru uzavřít s původním výchozím stavem inventury. "));
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton1->setChecked(true);
  ButtonProved = new QPushButton(QString::fromUtf8("Prověď"));
  ButtonStorno = new QPushButton(QStringLiteral("Storno"));
  BezVychozihoTlacitka(this);
  connect(ButtonProved, &QPushButton::clicked, this, [this] { setModalResult(ui::mrOk); });
  connect(ButtonStorno, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Escape, [this] { setModalResult(ui::mrCancel); });
  addKey(Qt::Key_Return, [this] {
    QWidget* f = focusWidget();
    if (qobject_cast<QRadioButton*>(f)) ButtonStorno->setFocus(Qt::TabFocusReason);
    else if (auto* b = qobject_cast<QPushButton*>(f)) b->click();
  });
  auto* lay = new QVBoxLayout(this);
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) lay->addWidget(r);
  auto* b = new QHBoxLayout;
  b->addStretch();
  b->addWidget(ButtonProved);
  b->addWidget(ButtonStorno);
  lay->addLayout(b);
  setFixedSize(sizeHint());
  RadioButton1->setFocus();
}

int TInveVyberUkon::Rezim() const {
  if (RadioButton2->isChecked()) return 2;
  if (RadioButton3->isChecked()) return 3;
  return 1;
}

namespace inventura {

namespace {

// A refusal whose text is the whole message.
struct Odmitnuti {
  QString text;
};

// What a mode changes, worked out from the stored document and stock.
struct Plan {
  struct Radek {  // a line whose recorded quantity follows the card
    QString kav;
    double c = 0;  // added to IPO_STA
    double v = 0;  // taken from HLA_PCA
  };
  struct Stav {   // a variant state set to the current stock, or a new one
    QString kav, ind;
    bool novy = false;
    double skl = 0, nc1 = 0;
  };
  struct Dil {    // a part of a difference posted on a variant
    QString kav, ind;
    double kusy = 0, nc1 = 0, pc1 = 0, dan = 0;
  };
  std::vector<Radek> radky;
  std::vector<Stav> stavy;
  std::vector<Dil> dily;
  QStringList zbytky;  // "card;remainder" of differences no variant can take

  bool zmeni() const { return !radky.empty() || !stavy.empty(); }
};

struct Kurzory {
  explicit Kurzory(db::Database& db)
      : ipl(db, QStringLiteral("IPL")),
        ips(db, QStringLiteral("IPS")),
        sor(db, QStringLiteral("SOR")),
        skl(db, QStringLiteral("SKL")),
        sklVar(db, QStringLiteral("SKL")) {
    for (db::Table* t : {&ipl, &ips, &sor, &skl, &sklVar})
      if (!t->open()) throw db::Error(t->lastError());
    ipl.setIndex(QStringLiteral("KAV"));
    ips.setIndex(QStringLiteral("KAV"));
    sor.setIndex(QStringLiteral("KAV"));
    skl.setIndex(QStringLiteral("KAV"));
    sklVar.setIndex(QStringLiteral("KAV"));
  }
  db::Table ipl, ips, sor, skl, sklVar;
};

Plan sestavPlan(Kurzory& k, const QString& cislo, int rezim,
                const std::function<void(qint64, qint64)>& postup) {
  struct Radek {
    QString kav;
    double pc1, dan, skl, sta;
  };
  std::vector<Radek> radky;
  k.ipl.setRange({cislo, QStringLiteral("000000")}, {cislo, QStringLiteral("Z99999")});
  for (k.ipl.first(); !k.ipl.eof(); k.ipl.next())
    radky.push_back({k.ipl["IPO_KAV"].asString(), k.ipl["IPO_PC1"].asFloat(),
                     k.ipl["IPO_DAN"].asFloat(), k.ipl["IPO_SKL"].asFloat(),
                     k.ipl["IPO_STA"].asFloat()});
  k.ipl.cancelRange();

  Plan p;
  qint64 hotovo = 0;
  for (Radek& r : radky) {
    std::vector<InveVarianta> stavy = VariantyInventury(k.ips, cislo, r.kav);
    const bool karta = k.sor.findKey({r.kav});
    if (rezim != 3 && karta) {
      const double sta = k.sor["SOR_STA"].asFloat();
      if (sta != r.sta) {
        const double c = sta - r.sta;
        p.radky.push_back({r.kav, c, r.pc1 * c});
        r.sta += c;
        k.sklVar.setRange({r.kav, QStringLiteral("   ")}, {r.kav, QStringLiteral("999")});
        for (k.sklVar.first(); !k.sklVar.eof(); k.sklVar.next()) {
          const QString ind = k.sklVar["SKL_IND"].asString();
          const double s = k.sklVar["SKL_STA"].asFloat();
          auto it = std::find_if(stavy.begin(), stavy.end(),
                                 [&](const InveVarianta& v) { return v.ind == ind; });
          if (it != stavy.end()) {
            it->stav = s;
            p.stavy.push_back({r.kav, ind, false, s, 0});
          } else {
            InveVarianta v;
            v.ind = ind;
            v.stav = s;
            v.cena = k.sklVar["SKL_SNC"].asFloat();
            stavy.insert(std::upper_bound(stavy.begin(), stavy.end(), v,
                                          [](const InveVarianta& a, const InveVarianta& b) {
                                            return a.ind < b.ind;
                                          }),
                         v);
            p.stavy.push_back({r.kav, ind, true, s, v.cena});
          }
        }
        k.sklVar.cancelRange();
      }
    }
    if (rezim != 1) {
      const double d = r.skl - r.sta;
      if (d != 0) {
        for (InveVarianta& v : stavy) {
          v.omezitZasobou = true;
          v.veSkladu = karta && k.skl.findKey({r.kav, v.ind});
          v.zasoba = v.veSkladu ? k.skl["SKL_STA"].asFloat() : 0.0;
        }
        const InveRozpocet roz = RozpocitejDiferenci(stavy, d);
        for (size_t i = 0; i < stavy.size(); ++i)
          if (roz.dily[i] != 0)
            p.dily.push_back({r.kav, stavy[i].ind, roz.dily[i], stavy[i].cena, r.pc1, r.dan});
        if (roz.zbytek != 0)
          p.zbytky << r.kav + QLatin1Char(';') + text::Format::floatToStr(roz.zbytek);
      }
    }
    if (postup) postup(++hotovo, qint64(radky.size()));
  }
  return p;
}

QString zbytkyText(const QStringList& zbytky) {
  QStringList radky;
  for (const QString& z : zbytky) {
    const QStringList c = z.split(QLatin1Char(';'));
    radky << QString::fromUtf8("U karty ") + c.value(0) +
                 QString::fromUtf8(" nelze vyřešit diferenci ve výši ") + c.value(1);
  }
  return radky.join(QLatin1Char('\n'));
}

// The header totals of one posted part.
void pridejSoucty(db::Table& h, const Plan::Dil& d) {
  const double z = d.nc1 * d.kusy;
  h["HLA_NCA"] = h["HLA_NCA"].asFloat() + z;
  if (d.dan == double(Data->SazbaDphZakladni)) {
    h["HLA_Z22"] = h["HLA_Z22"].asFloat() + z;
    h["HLA_D22"] = h["HLA_D22"].asFloat() + soucty::Dph(z, Data->SazbaDphZakladni);
  }
  if (d.dan == double(Data->SazbaDphSnizena)) {
    h["HLA_Z05"] = h["HLA_Z05"].asFloat() + z;
    h["HLA_D05"] = h["HLA_D05"].asFloat() + soucty::Dph(z, Data->SazbaDphSnizena);
  }
  if (d.dan == double(Data->SazbaDphNulova)) h["HLA_Z00"] = h["HLA_Z00"].asFloat() + z;
}

void provedPlan(Kurzory& k, db::Table& h, const QString& cislo, const Plan& p, int rezim,
                QStringList& prepocty) {
  for (const Plan::Radek& r : p.radky) {
    if (!k.ipl.findKey({cislo, r.kav})) throw db::Error(QString::fromUtf8("řádek karty %1 chybí").arg(r.kav));
    k.ipl.edit();
    k.ipl["IPO_STA"] = k.ipl["IPO_STA"].asFloat() + r.c;
    if (!k.ipl.post()) throw db::Error(k.ipl.lastError());
    h["HLA_PCA"] = h["HLA_PCA"].asFloat() - r.v;
  }
  for (const Plan::Stav& s : p.stavy) {
    if (s.novy) {
      k.ips.append();
      k.ips["IPS_DO1"] = cislo;
      k.ips["IPS_KAV"] = s.kav;
      k.ips["IPS_IND"] = s.ind;
      k.ips["IPS_SKL"] = s.skl;
      k.ips["IPS_NC1"] = s.nc1;
    } else {
      if (!k.ips.findKey({cislo, s.kav, s.ind}))
        throw db::Error(QString::fromUtf8("stav varianty %1/%2 chybí").arg(s.kav, s.ind));
      k.ips.edit();
      k.ips["IPS_SKL"] = s.skl;
    }
    if (!k.ips.post()) throw db::Error(k.ips.lastError());
  }
  for (const Plan::Dil& d : p.dily) {
    QString duvod;
    Zpravy prepocet;
    if (!Data->ZapisPohybuVar(d.kav, d.ind, cislo, pohyby::OpeInventura, d.pc1, d.dan, d.kusy, {},
                              &duvod, nullptr, nullptr, &prepocet))
      throw Odmitnuti{ChybaZapisu(
          hlaseni::NepotvrzenZapis() +
              QString::fromUtf8(" %1, varianta %2. Inventura zůstává neuzavřena, sklad se nezměnil.")
                  .arg(d.kav.trimmed(), d.ind.trimmed()),
          duvod)};
    prepocty << prepocet.texty();
    pridejSoucty(h, d);
  }
  if (rezim != 1) h["HLA_EDT"] = true;
}

// The postings re-read the item card the shared table stands on; after a
// rollback it is read again as stored.
void obnovKartu() {
  try {
    db::Table& sor = Data->ffSortiment;
    if (sor.active() && sor.state() == db::Dataset::State::Browse && !sor.isEmpty()) sor.refresh();
  } catch (const std::exception&) {
    // After a failure that is being told: a card that cannot be read again
    // is read at the next move of the list.
  }
}

}  // namespace

bool UkonceniInventury(QWidget& doklad, const QString& cislo, int rezim) {
  if (rezim < 1 || rezim > 3 || cislo.isEmpty()) return false;
  db::Table& h = Data->ffInveHlav;
  db::Database& db = h.database();
  const QString nelze = rezim == 1 ? QString::fromUtf8("Stavy inventury nelze upravit")
                                   : QString::fromUtf8("Inventuru nelze uzavřít");
  try {
    Kurzory k(db);
    Plan plan;
    {
      TProSesWin okno(&doklad);
      okno.setWindowTitle(QStringLiteral("Inventura skladu"));
      okno.Label1->setText(QString::fromUtf8("Kontrola stavu zásob skladu"));
      okno.show();
      plan = sestavPlan(k, cislo, rezim, [&](qint64 hotovo, qint64 vsech) { okno.step(hotovo, vsech); });
    }
    doklad.activateWindow();  // the keyboard back to the document
    if (rezim != 1 && !plan.zbytky.isEmpty() &&
        ui::Messages::ask(zbytkyText(plan.zbytky) +
                              QString::fromUtf8("\nPokračovat v uzavření inventury ?"),
                          ui::Messages::Yes | ui::Messages::No) != ui::Messages::Yes)
      return false;
    // What the postings rebuilt on their way, shown once the closing is stored.
    QStringList prepocty;
    ZapisSHlavickou(h, [&] {
      prepocty.clear();
      // The document as stored decides: a closing that committed elsewhere
      // (another window, another station) is never posted again.
      db::Table ulozena(db, QStringLiteral("IHL"));
      if (!ulozena.open()) throw db::Error(ulozena.lastError());
      ulozena.setIndex(QStringLiteral("DO1"));
      if (!ulozena.findKey({cislo})) throw db::Error(QString::fromUtf8("doklad není uložen"));
      if (ulozena["HLA_EDT"].asBoolean())
        throw db::Error(QString::fromUtf8("inventura je již uzavřena"));
      // Worked out again inside the transaction, from what is stored now.
      const Plan p = sestavPlan(k, cislo, rezim, {});
      if (p.zbytky != plan.zbytky)
        throw db::Error(QString::fromUtf8("stav skladu se mezitím změnil, spusťte uzavření znovu"));
      provedPlan(k, h, cislo, p, rezim, prepocty);
    });
    for (const QString& text : prepocty) ui::Messages::show(text);
  } catch (const Odmitnuti& o) {
    obnovKartu();
    ui::Messages::warning(o.text);
    return false;
  } catch (const db::Error& e) {
    obnovKartu();
    ui::Messages::warning(ChybaZapisu(nelze, e.message()));
    return false;
  }
  try {
    db::Table& pol = Data->ffInvePol;
    if (pol.active() && !pol.isEmpty()) pol.refresh();
  } catch (const std::exception&) {
    // The closing is stored; a line that cannot be read again shows what it
    // read, and the stored line at the next move.
  }
  return true;
}

}  // namespace inventura
