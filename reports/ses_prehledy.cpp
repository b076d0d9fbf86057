// The document lists: the routines that collect, save and print them and
// the commands of their dialogs.

#include "reports/ses_prehledy.h"

#include <QDir>
#include <vector>

#include "core/tdata.h"
#include "platform/db/table.h"
#include "platform/mem/memtable.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "rental/tdatapujc.h"
#include "reports/behsestavy.h"
#include "reports/ses_prehledy_dialogy.h"
#include "reports/tdatasestavy.h"

namespace {

constexpr auto kNaSirku = report::Orientation::Landscape;

// The document content of TData as a list found it: the totals of every
// document are computed in it, and the list gives it back afterwards.
class ZalohaObsahu {
 public:
  explicit ZalohaObsahu(mem::MemTable& t) : t_(t), aktivni_(t.active()), index_(t.indexName()) {
    if (t_.totalRows() == 0) return;
    t_.open();
    t_.setIndex(QString());
    for (qint64 i = 0, n = t_.recordCount(); i < n; ++i) radky_.push_back(t_.rowValues(i));
  }
  ~ZalohaObsahu() {
    try {
      if (t_.active() && t_.state() != db::Dataset::State::Browse) t_.cancel();
      t_.emptyTable();
      if (!radky_.empty()) {
        t_.open();
        t_.setIndex(QString());
        const auto& pole = t_.fieldDefs();
        for (const QVariantList& r : radky_) {
          t_.append();
          for (size_t i = 0; i < pole.size() && i < size_t(r.size()); ++i)
            if (pole[i].isStored()) t_.setValue(int(i), r[qsizetype(i)]);
          t_.post();
        }
      }
      if (aktivni_) {
        t_.open();
        t_.setIndex(index_);
        t_.first();
      } else {
        t_.close();
      }
    } catch (...) {
    }
  }

 private:
  mem::MemTable& t_;
  bool aktivni_;
  QString index_;
  std::vector<QVariantList> radky_;
};

// How a list ended: ok, or a failure with its reason (empty when the
// reason has been shown already).
struct Konec {
  bool ok = true;
  QString duvod;
  static Konec chyba(const QString& d) { return {false, d}; }
};

// One run of a list over its memory table: telo collects, saves and
// prints. On a failure the memory table is emptied, and every table the
// run touched is given back before the reason is shown.
void behPrehledu(TDataSestavy& ses, QWidget* opener, const QString& pamet,
                 db::TableDef (*def)(),
                 const std::function<Konec(BehSestavy&, mem::MemTable&, const QString&)>& telo) {
  Konec konec;
  {
    ZalohaObsahu obsah(ses.data().DokladObsah);
    BehSestavy beh(ses, opener);
    if (!beh.ok()) return;
    const QString slozka = ses.SlozkaSestav();
    if (slozka.isEmpty()) return;  // the module said why
    mem::MemTable& t = beh.pamet(pamet, def);
    try {
      konec = telo(beh, t, slozka);
    } catch (const db::Error& e) {
      konec = Konec::chyba(e.message());
    } catch (const std::exception& e) {
      konec = Konec::chyba(QString::fromLocal8Bit(e.what()));
    }
    if (!konec.ok) {
      try {
        if (t.state() != db::Dataset::State::Browse) t.cancel();
        t.emptyTable();
      } catch (...) {
      }
    }
  }
  if (!konec.ok && !konec.duvod.isEmpty())
    ui::Messages::error(ui::errorText(ui::ErrorText::List) + QLatin1Char('\n') + konec.duvod);
}

// The text file of a list, replaced whole or left as it was; "" or the
// reason.
QString ulozText(mem::MemTable& t, const QString& slozka, const QString& soubor) {
  try {
    t.saveToTextFile(QDir(slozka).filePath(soubor));
  } catch (const db::Error& e) {
    return e.message();
  }
  return QString();
}

// The end of a list: the text file (when named), the workbook when asked
// (a failed one says so and the list goes on), the print from the first
// row.
Konec ulozATiskni(BehSestavy& beh, mem::MemTable& t, const QString& slozka,
                  const QString& soubor, const QString& sesit, int cislo,
                  report::Orientation orientace, bool sNastavenim = false) {
  if (!soubor.isEmpty()) {
    const QString duvod = ulozText(t, slozka, soubor);
    if (!duvod.isEmpty()) return Konec::chyba(duvod);
  }
  beh.uloz(t, QString(), sesit);
  t.first();
  if (sNastavenim) beh.spustSNastavenim(cislo, orientace);
  else beh.spust(cislo, orientace);
  return {};
}

Konec sberem(bool ok, const QString& chyba) { return ok ? Konec() : Konec::chyba(chyba); }

void obdobi(TDataSestavy& ses, const QDate& od, const QDate& do_) {
  ses.DatumOd = od;
  ses.DatumDo = do_;
}

}  // namespace

// ------------------------------------------------------------ routines

void SesPrehFak(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesFakMem"), &SesFakMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                beh.prubeh();
                QString chyba;
                const Konec k = sberem(
                    SberPrehleduFaktur(ses.data(), hlavicky, t, od, do_, &chyba,
                                       [&beh](qint64 a, qint64 b) { beh.krok(a, b); }),
                    chyba);
                if (!k.ok) return k;
                return ulozATiskni(beh, t, slozka, QStringLiteral("PrehledFaktur.txt"),
                                   QString::fromUtf8("Přehled faktur k "), 6, kNaSirku);
              });
}

void SesVyp(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesVypMem"), &SesVypMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                QString chyba;
                const Konec k = sberem(SberPrehleduPlateb(ses.data(), t, od, do_, &chyba), chyba);
                if (!k.ok) return k;
                return ulozATiskni(beh, t, slozka, QString(),
                                   QString::fromUtf8("Přehled ban.výpisů k "), 7,
                                   report::Orientation::Portrait);
              });
}

void SesPrehVyd(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesVydMem"), &SesVydMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                QString chyba;
                const Konec k = sberem(
                    SberPrehleduVydejek(ses.data(), hlavicky, t, od, do_, &chyba), chyba);
                if (!k.ok) return k;
                t.setIndex(QStringLiteral("Odberatel"));
                return ulozATiskni(beh, t, slozka, QStringLiteral("PrehledVydejek.txt"),
                                   QString::fromUtf8("Přehled výdejek k "), 8, kNaSirku);
              });
}

void SesPrehPRD(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesDodMem"), &SesDodMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                QString chyba;
                const Konec k = sberem(
                    SberPrehleduDodavek(ses.data(), hlavicky, t, od, do_, &chyba), chyba);
                if (!k.ok) return k;
                ses.Trideni = trideni == 1 ? 1 : 0;
                t.setIndex(ses.Trideni == 1 ? QStringLiteral("KodDod") : QStringLiteral("Doklad"));
                // The engine's setup dialog shows when the last run left
                // it on.
                return ulozATiskni(beh, t, slozka, QStringLiteral("PrehledDodavek.txt"),
                                   QString::fromUtf8("Přehled dodávek k "), 11, kNaSirku, true);
              });
}

void SesPrehDob(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesDobMem"), &SesDobMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                QString chyba;
                const Konec k = sberem(
                    SberPrehleduDobropisu(ses.data(), hlavicky, t, od, do_, &chyba), chyba);
                if (!k.ok) return k;
                ses.Trideni = trideni == 1 ? 1 : 0;
                t.setIndex(ses.Trideni == 1 ? QStringLiteral("Odberatel")
                                            : QStringLiteral("Doklad"));
                // The credit-note list shows the engine's setup dialog.
                ses.Nahled = true;
                ses.Sestavy.SystemSetups = true;
                return ulozATiskni(beh, t, slozka, QStringLiteral("PrehledDobropisu.txt"),
                                   QString::fromUtf8("Přehled Dobropisů k "), 12, kNaSirku, true);
              });
}

void SesPrehPri(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  behPrehledu(ses, opener, QStringLiteral("SesPriMem"), &SesPriMemDef,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                QString chyba;
                const Konec k = sberem(
                    SberPrehleduPrijemek(ses.data(), hlavicky, t, od, do_, &chyba), chyba);
                if (!k.ok) return k;
                return ulozATiskni(beh, t, slozka, QStringLiteral("PrehledPrijemek.txt"),
                                   QString::fromUtf8("Přehled příjemek k "), 15, kNaSirku);
              });
}

// ------------------------------------------------------------ commands

namespace {

// The dialog over opener (at dx, dy from its corner when given, else
// centred on it), then run on OK. Any failure shows "Ošetření vyjímky".
template <class Dialog, class Run>
void prikaz(QWidget* opener, const QPoint* misto, Run run) {
  TDataSestavy* ses = DataSestavy;
  if (!ses) return;
  ui::guarded(
      [&] {
        Dialog dlg(opener, ses);
        if (opener && misto) dlg.placeAt(opener, misto->x(), misto->y());
        if (ui::Modal::run(dlg) != ui::mrOk) return;
        obdobi(*ses, dlg.Od(), dlg.Do());
        run(*ses, dlg);
      },
      ui::ErrorText::List);
}

void faktury(QWidget* opener, const db::Table& hlavicky, const QPoint* misto) {
  prikaz<TSesPrehFakOdDo>(opener, misto, [&](TDataSestavy& ses, TSesPrehFakOdDo& d) {
    ses.TypSestavy = d.TypSestavy();
    ses.FiltrZapnut = d.FiltrZapnut();
    if (ses.FiltrZapnut) ses.FiltrKod = d.FiltrKod();
    SesPrehFak(ses, hlavicky, d.Od(), d.Do(), opener);
  });
}

void vydejky(QWidget* opener, const db::Table& hlavicky, const QPoint* misto) {
  prikaz<TSesPrehOdDo>(opener, misto, [&](TDataSestavy& ses, TSesPrehOdDo& d) {
    SesPrehVyd(ses, hlavicky, d.Od(), d.Do(), opener);
  });
}

void prijemky(QWidget* opener, const db::Table& hlavicky, const QPoint* misto) {
  prikaz<TSesPrehOdDo>(opener, misto, [&](TDataSestavy& ses, TSesPrehOdDo& d) {
    SesPrehPri(ses, hlavicky, d.Od(), d.Do(), opener);
  });
}

const QPoint kZHlavnihoOkna(140, 50);

}  // namespace

void SestavaPrehleduFaktur(QWidget* opener, const db::Table& hlavicky) {
  faktury(opener, hlavicky, nullptr);
}

void SestavaPrehleduPlateb(QWidget* opener) {
  prikaz<TSesPrehOdDo>(opener, nullptr, [&](TDataSestavy& ses, TSesPrehOdDo& d) {
    SesVyp(ses, d.Od(), d.Do(), opener);
  });
}

void SestavaPrehleduVydejek(QWidget* opener, const db::Table& hlavicky) {
  vydejky(opener, hlavicky, nullptr);
}

void SestavaPrehleduDodavek(QWidget* opener, const db::Table& hlavicky) {
  prikaz<TSesPrehDodOdDo>(opener, nullptr, [&](TDataSestavy& ses, TSesPrehDodOdDo& d) {
    SesPrehPRD(ses, hlavicky, d.Od(), d.Do(), d.Trideni(), opener);
  });
}

void SestavaPrehleduPrijemek(QWidget* opener, const db::Table& hlavicky) {
  prijemky(opener, hlavicky, nullptr);
}

void SestavaPrehleduDobropisu(QWidget* opener, const db::Table& hlavicky) {
  prikaz<TSesPrehDobOdDo>(opener, nullptr, [&](TDataSestavy& ses, TSesPrehDobOdDo& d) {
    SesPrehDob(ses, hlavicky, d.Od(), d.Do(), d.Trideni(), opener);
  });
}

void RegisterDocumentListCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg) {
  reg(QStringLiteral("PrehledFaktur"), [](QWidget* hlavni) {
    if (DataPujc) faktury(hlavni, DataPujc->ffFakOdpro, &kZHlavnihoOkna);
  });
  reg(QStringLiteral("SesVydejek"), [](QWidget* hlavni) {
    if (DataPujc) vydejky(hlavni, DataPujc->ffVydejkyPujc, &kZHlavnihoOkna);
  });
  reg(QStringLiteral("SesPrijemek"), [](QWidget* hlavni) {
    if (DataPujc) prijemky(hlavni, DataPujc->ffPrijemkyPujc, &kZHlavnihoOkna);
  });
}
