#include "stock/inventura_uzaverka.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "catalogs/odb_kod.h"
#include "core/hlaseni.h"
#include "core/inventura_rozpocet.h"
#include "core/pohyby.h"
#include "core/dlouhe_kroky.h"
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

// What a mode changes on one line, worked out from the stored document and
// stock.
struct Plan {
  struct Radek {  // the line's recorded quantity follows the card
    double c = 0;  // added to IPO_STA
    double v = 0;  // taken from HLA_PCA
  };
  struct Stav {   // a variant state set to the current stock, or a new one
    QString ind;
    bool novy = false;
    double skl = 0, nc1 = 0;
  };
  struct Dil {    // a part of a difference posted on a variant
    QString ind;
    double kusy = 0, nc1 = 0;
  };
  bool obnovit = false;
  Radek radek;
  std::vector<Stav> stavy;
  std::vector<Dil> dily;
  QString zbytek;  // what no variant can take of the difference (empty: nothing)
};

// A stored line of the document.
struct RadekInventury {
  QString kav;
  double pc1 = 0, dan = 0, skl = 0, sta = 0;
  bool zauctovan = false;  // its difference is posted by a closing (IPO_EDT)
};

struct Kurzory {
  explicit Kurzory(db::Database& db)
      : ipl(db, QStringLiteral("IPL")),
        ips(db, QStringLiteral("IPS")),
        sor(db, QStringLiteral("SOR")),
        skl(db, QStringLiteral("SKL")),
        sklVar(db, QStringLiteral("SKL")),
        ihl(db, QStringLiteral("IHL")) {
    for (db::Table* t : {&ipl, &ips, &sor, &skl, &sklVar, &ihl})
      if (!t->open()) throw db::Error(t->lastError());
    ipl.setIndex(QStringLiteral("KAV"));
    ips.setIndex(QStringLiteral("KAV"));
    sor.setIndex(QStringLiteral("KAV"));
    skl.setIndex(QStringLiteral("KAV"));
    sklVar.setIndex(QStringLiteral("KAV"));
    ihl.setIndex(QStringLiteral("DO1"));
  }
  db::Table ipl, ips, sor, skl, sklVar, ihl;
};

RadekInventury radekZ(db::Table& ipl) {
  return {ipl["IPO_KAV"].asString(), ipl["IPO_PC1"].asFloat(), ipl["IPO_DAN"].asFloat(),
          ipl["IPO_SKL"].asFloat(),  ipl["IPO_STA"].asFloat(), ipl["IPO_EDT"].asBoolean()};
}

// Every stored line of the document, in card order.
std::vector<RadekInventury> radkyDokladu(Kurzory& k, const QString& cislo) {
  std::vector<RadekInventury> radky;
  k.ipl.setRange({cislo, QStringLiteral("000000")}, {cislo, QStringLiteral("Z99999")});
  for (k.ipl.first(); !k.ipl.eof(); k.ipl.next()) radky.push_back(radekZ(k.ipl));
  k.ipl.cancelRange();
  return radky;
}

qint64 pocetRadku(Kurzory& k, const QString& cislo) {
  k.ipl.setRange({cislo, QStringLiteral("000000")}, {cislo, QStringLiteral("Z99999")});
  const qint64 n = k.ipl.recordCount();
  k.ipl.cancelRange();
  return n;
}

// The work of the mode on the line r, from what is stored now.
Plan planRadku(Kurzory& k, const QString& cislo, RadekInventury r, int rezim) {
  Plan p;
  std::vector<InveVarianta> stavy = VariantyInventury(k.ips, cislo, r.kav);
  const bool karta = k.sor.findKey({r.kav});
  if (rezim != 3 && karta) {
    const double sta = k.sor["SOR_STA"].asFloat();
    if (sta != r.sta) {
      const double c = sta - r.sta;
      p.obnovit = true;
      p.radek = {c, r.pc1 * c};
      r.sta += c;
      k.sklVar.setRange({r.kav, QStringLiteral("   ")}, {r.kav, QStringLiteral("999")});
      for (k.sklVar.first(); !k.sklVar.eof(); k.sklVar.next()) {
        const QString ind = k.sklVar["SKL_IND"].asString();
        const double s = k.sklVar["SKL_STA"].asFloat();
        auto it = std::find_if(stavy.begin(), stavy.end(),
                               [&](const InveVarianta& v) { return v.ind == ind; });
        if (it != stavy.end()) {
          it->stav = s;
          p.stavy.push_back({ind, false, s, 0});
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
          p.stavy.push_back({ind, true, s, v.cena});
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
        if (roz.dily[i] != 0) p.dily.push_back({stavy[i].ind, roz.dily[i], stavy[i].cena});
      if (roz.zbytek != 0) p.zbytek = text::Format::floatToStr(roz.zbytek);
    }
  }
  return p;
}

QString zbytkyText(const std::vector<std::pair<QString, QString>>& zbytky) {
  QStringList radky;
  for (const auto& [kav, zbytek] : zbytky)
    radky << QString::fromUtf8("U karty ") + kav +
                 QString::fromUtf8(" nelze vyřešit diferenci ve výši ") + zbytek;
  return radky.join(QLatin1Char('\n'));
}

// The header totals of one posted part.
void pridejSoucty(db::Table& h, const Plan::Dil& d, double dan) {
  const double z = d.nc1 * d.kusy;
  h["HLA_NCA"] = h["HLA_NCA"].asFloat() + z;
  if (dan == double(Data->SazbaDphZakladni)) {
    h["HLA_Z22"] = h["HLA_Z22"].asFloat() + z;
    h["HLA_D22"] = h["HLA_D22"].asFloat() + soucty::Dph(z, Data->SazbaDphZakladni);
  }
  if (dan == double(Data->SazbaDphSnizena)) {
    h["HLA_Z05"] = h["HLA_Z05"].asFloat() + z;
    h["HLA_D05"] = h["HLA_D05"].asFloat() + soucty::Dph(z, Data->SazbaDphSnizena);
  }
  if (dan == double(Data->SazbaDphNulova)) h["HLA_Z00"] = h["HLA_Z00"].asFloat() + z;
}

// Stores the plan of the line r on which k.ipl stands; a closing marks the
// line posted with it, in the same transaction.
void provedRadek(Kurzory& k, db::Table& h, const QString& cislo, const RadekInventury& r,
                 const Plan& p, bool zauctovat, bool nicUlozeno, QStringList& prepocty) {
  if (p.obnovit || zauctovat) {
    k.ipl.edit();
    if (p.obnovit) k.ipl["IPO_STA"] = k.ipl["IPO_STA"].asFloat() + p.radek.c;
    if (zauctovat) k.ipl["IPO_EDT"] = true;
    if (!k.ipl.post()) throw db::Error(k.ipl.lastError());
    if (p.obnovit) h["HLA_PCA"] = h["HLA_PCA"].asFloat() - p.radek.v;
  }
  for (const Plan::Stav& s : p.stavy) {
    if (s.novy) {
      k.ips.append();
      k.ips["IPS_DO1"] = cislo;
      k.ips["IPS_KAV"] = r.kav;
      k.ips["IPS_IND"] = s.ind;
      k.ips["IPS_SKL"] = s.skl;
      k.ips["IPS_NC1"] = s.nc1;
    } else {
      if (!k.ips.findKey({cislo, r.kav, s.ind}))
        throw db::Error(QString::fromUtf8("stav varianty %1/%2 chybí").arg(r.kav, s.ind));
      k.ips.edit();
      k.ips["IPS_SKL"] = s.skl;
    }
    if (!k.ips.post()) throw db::Error(k.ips.lastError());
  }
  for (const Plan::Dil& d : p.dily) {
    QString duvod;
    Zpravy prepocet;
    if (!Data->ZapisPohybuVar(r.kav, d.ind, cislo, pohyby::OpeInventura, r.pc1, r.dan, d.kusy,
                              {}, &duvod, nullptr, nullptr, &prepocet))
      throw Odmitnuti{ChybaZapisu(
          hlaseni::NepotvrzenZapis() +
              QString::fromUtf8(" %1, varianta %2. ").arg(r.kav.trimmed(), d.ind.trimmed()) +
              (nicUlozeno ? QString::fromUtf8("Inventura zůstává neuzavřena, sklad se nezměnil.")
                          : QString::fromUtf8("Inventura zůstává neuzavřena; co bylo zaúčtováno, "
                                              "platí, a nové uzavření dokončí zbytek.")),
          duvod)};
    prepocty << prepocet.texty();
    pridejSoucty(h, d, r.dan);
  }
}

}  // namespace

VysledekUzaverky Uzavri(db::Table& h, const QString& cislo, int rezim,
                        const PrubehUzaverky& prubeh) {
  VysledekUzaverky v;
  if (rezim < 1 || rezim > 3 || cislo.isEmpty()) {
    v.stav = VysledekUzaverky::Stav::Chyba;
    return v;
  }
  const bool uzavrit = rezim != 1;
  const QString nelze =
      rezim == 1 ? QString::fromUtf8("Stavy inventury nelze upravit") : QString::fromUtf8("Inventuru nelze uzavřít");
  try {
    Kurzory k(h.database());
    // The lines a closing has not posted yet; the changes of every one of
    // them worked out first, without the writer lock, so that what no
    // variant can take is asked about before anything is stored.
    std::vector<RadekInventury> vsechny = radkyDokladu(k, cislo);
    qint64 radkuDokladu = qint64(vsechny.size());
    std::vector<QString> zbyva;
    QHash<QString, QString> zbytky;  // per card, as asked about
    {
      std::vector<std::pair<QString, QString>> seznam;
      std::vector<const RadekInventury*> zbyvajici;
      for (const RadekInventury& r : vsechny)
        if (!r.zauctovan) zbyvajici.push_back(&r);
      qint64 hotovo = 0;
      for (const RadekInventury* r : zbyvajici) {
        zbyva.push_back(r->kav);
        if (uzavrit) {
          const Plan p = planRadku(k, cislo, *r, rezim);
          if (!p.zbytek.isEmpty()) {
            seznam.emplace_back(r->kav, p.zbytek);
            zbytky.insert(r->kav, p.zbytek);
          }
        }
        if (prubeh.postup) prubeh.postup(++hotovo, qint64(zbyvajici.size()));
      }
      if (uzavrit && !seznam.empty() && prubeh.pokracovat && !prubeh.pokracovat(zbytkyText(seznam))) {
        v.stav = VysledekUzaverky::Stav::Zruseno;
        return v;
      }
    }
    vsechny.clear();

    // The parts: each stores its lines, their postings and the header
    // totals in one transaction; the last one marks the document closed.
    size_t i = 0;
    QStringList prepoctyCasti;
    kroky::Plneni krok;
    krok.zacatek = [&] {
      prepoctyCasti.clear();
      // The document as stored decides: a closing that committed
      // elsewhere (another window, another station) is never posted again.
      if (!k.ihl.findKey({cislo})) throw db::Error(QString::fromUtf8("doklad není uložen"));
      if (k.ihl["HLA_EDT"].asBoolean()) throw db::Error(QString::fromUtf8("inventura je již uzavřena"));
    };
    krok.zbyva = [&] { return i < zbyva.size(); };
    krok.polozka = [&] {
      const QString& kav = zbyva[i++];
      // Read again under the writer lock: a line posted meanwhile by
      // another window is not posted again.
      if (!k.ipl.findKey({cislo, kav})) return;
      const RadekInventury r = radekZ(k.ipl);
      if (r.zauctovan) return;
      const Plan p = planRadku(k, cislo, r, rezim);
      if (uzavrit && p.zbytek != zbytky.value(kav))
        throw db::Error(QString::fromUtf8("stav skladu se mezitím změnil, spusťte uzavření znovu"));
      provedRadek(k, h, cislo, r, p, uzavrit, v.casti == 0, prepoctyCasti);
    };
    // A line another window added since the lines were read is closed by
    // a further part.
    krok.hotovo = [&] { return !uzavrit || pocetRadku(k, cislo) == radkuDokladu; };
    krok.konec = [&](bool posledni) {
      if (uzavrit && posledni) h["HLA_EDT"] = true;
    };
    krok.poCasti = [&](bool posledni) {
      ++v.casti;
      v.prepocty << prepoctyCasti;
      if (prubeh.postupCasti) prubeh.postupCasti(qint64(i), qint64(zbyva.size()));
      if (posledni || i < zbyva.size()) return;
      const std::vector<RadekInventury> znovu = radkyDokladu(k, cislo);
      radkuDokladu = qint64(znovu.size());
      zbyva.clear();
      for (const RadekInventury& r : znovu)
        if (!r.zauctovan) zbyva.push_back(r.kav);
      i = 0;
    };
    PoCastechSHlavickou(h, krok);
  } catch (const Odmitnuti& o) {
    v.stav = VysledekUzaverky::Stav::Odmitnuto;
    v.text = o.text;
    return v;
  } catch (const db::Error& e) {
    v.stav = VysledekUzaverky::Stav::Chyba;
    v.text = ChybaZapisu(
        v.casti == 0 ? nelze
                     : nelze + QString::fromUtf8(" celou: co bylo uloženo, platí, a nové spuštění "
                                                 "dokončí zbytek"),
        e.message());
    return v;
  }
  v.stav = VysledekUzaverky::Stav::Ulozeno;
  return v;
}

namespace {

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
  std::unique_ptr<TProSesWin> okno;
  const auto ukaz = [&] {
    okno = std::make_unique<TProSesWin>(&doklad);
    okno->setWindowTitle(QStringLiteral("Inventura skladu"));
    okno->Label1->setText(QString::fromUtf8("Kontrola stavu zásob skladu"));
    okno->show();
  };
  PrubehUzaverky prubeh;
  prubeh.postup = [&](qint64 hotovo, qint64 vsech) {
    if (!okno) ukaz();
    okno->step(hotovo, vsech);
  };
  prubeh.pokracovat = [&](const QString& zbytky) {
    okno.reset();
    doklad.activateWindow();  // the keyboard back to the document
    return ui::Messages::ask(zbytky + QString::fromUtf8("\nPokračovat v uzavření inventury ?"),
                             ui::Messages::Yes | ui::Messages::No) == ui::Messages::Yes;
  };
  // Between the parts, outside their transactions: the gauge moves and the
  // window paints.
  prubeh.postupCasti = [&](qint64 hotovo, qint64 vsech) {
    if (!okno) ukaz();
    okno->step(hotovo, vsech);
  };
  ukaz();
  const VysledekUzaverky v = Uzavri(Data->ffInveHlav, cislo, rezim, prubeh);
  okno.reset();
  doklad.activateWindow();
  // What the postings rebuilt on their way, shown once their parts are stored.
  for (const QString& text : v.prepocty) ui::Messages::show(text);
  if (v.stav != VysledekUzaverky::Stav::Ulozeno) {
    if (v.stav != VysledekUzaverky::Stav::Zruseno) {
      obnovKartu();
      ui::Messages::warning(v.text);
    }
    if (v.casti == 0) return false;
  }
  try {
    db::Table& pol = Data->ffInvePol;
    if (pol.active() && !pol.isEmpty()) pol.refresh();
  } catch (const std::exception&) {
    // The closing is stored; a line that cannot be read again shows what it
    // read, and the stored line at the next move.
  }
  return v.stav == VysledekUzaverky::Stav::Ulozeno;
}

}  // namespace inventura
