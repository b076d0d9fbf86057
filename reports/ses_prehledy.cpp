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
      // A destructor cannot throw; the document windows fill the content
      // afresh from the journal when they open.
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
      konec = Konec::chyba(db::reasonOf(e));
    }
    if (!konec.ok) {
      try {
        if (t.state() != db::Dataset::State::Browse) t.cancel();
        t.emptyTable();
      } catch (...) {
        // The failure itself is told below; the next run empties the table.
      }
    }
  }
  if (!konec.ok && !konec.duvod.isEmpty())
    ui::Messages::error(db::withReason(ui::errorText(ui::ErrorText::List), konec.duvod));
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

void obdobi(TDataSestavy& ses, const QDate& od, const QDate& do_) {
  ses.DatumOd = od;
  ses.DatumDo = do_;
}

// What a list is: its memory table, files, report number and orientation.
struct Seznam {
  const char* pamet;
  db::TableDef (*def)();
  const char* soubor;  // "" without a text file
  const char* sesit;   // the workbook's name before the date (UTF-8)
  int cislo;
  report::Orientation orientace = kNaSirku;
  bool sNastavenim = false;  // the engine's setup options as they stand
  bool prubeh = false;       // the progress window while collecting
};
using Sber = std::function<bool(mem::MemTable&, QString*, const std::function<void(qint64, qint64)>&)>;

// A list over the period: collected by sber, sorted by trid (when given),
// saved and printed.
void seznam(TDataSestavy& ses, QWidget* opener, const QDate& od, const QDate& do_,
            const Seznam& s, const Sber& sber,
            const std::function<void(mem::MemTable&)>& trid = {}) {
  behPrehledu(ses, opener, QString::fromLatin1(s.pamet), s.def,
              [&](BehSestavy& beh, mem::MemTable& t, const QString& slozka) {
                obdobi(ses, od, do_);
                if (s.prubeh) beh.prubeh();
                QString chyba;
                const auto krok = [&beh](qint64 a, qint64 b) { beh.krok(a, b); };
                if (!sber(t, &chyba, s.prubeh ? krok : std::function<void(qint64, qint64)>()))
                  return Konec::chyba(chyba);
                if (trid) trid(t);
                return ulozATiskni(beh, t, slozka, QString::fromLatin1(s.soubor),
                                   QString::fromUtf8(s.sesit), s.cislo, s.orientace,
                                   s.sNastavenim);
              });
}

}  // namespace

// ------------------------------------------------------------ routines

void SesPrehFak(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  seznam(ses, opener, od, do_,
         {"SesFakMem", &SesFakMemDef, "PrehledFaktur.txt", "Přehled faktur k ", 6, kNaSirku, false,
          true},
         [&](mem::MemTable& t, QString* chyba, const auto& krok) {
           return SberPrehleduFaktur(ses.data(), hlavicky, t, od, do_, chyba, krok);
         });
}

void SesVyp(TDataSestavy& ses, const QDate& od, const QDate& do_, QWidget* opener) {
  seznam(ses, opener, od, do_,
         {"SesVypMem", &SesVypMemDef, "", "Přehled ban.výpisů k ", 7,
          report::Orientation::Portrait},
         [&](mem::MemTable& t, QString* chyba, const auto&) {
           return SberPrehleduPlateb(ses.data(), t, od, do_, chyba);
         });
}

void SesPrehVyd(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  seznam(
      ses, opener, od, do_, {"SesVydMem", &SesVydMemDef, "PrehledVydejek.txt", "Přehled výdejek k ", 8},
      [&](mem::MemTable& t, QString* chyba, const auto&) {
        return SberPrehleduVydejek(ses.data(), hlavicky, t, od, do_, chyba);
      },
      [](mem::MemTable& t) { t.setIndex(QStringLiteral("Odberatel")); });
}

void SesPrehPRD(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener) {
  // The engine's setup dialog shows when the last run left it on.
  seznam(
      ses, opener, od, do_,
      {"SesDodMem", &SesDodMemDef, "PrehledDodavek.txt", "Přehled dodávek k ", 11, kNaSirku, true},
      [&](mem::MemTable& t, QString* chyba, const auto&) {
        return SberPrehleduDodavek(ses.data(), hlavicky, t, od, do_, chyba);
      },
      [&](mem::MemTable& t) {
        ses.Trideni = trideni == 1 ? 1 : 0;
        t.setIndex(ses.Trideni == 1 ? QStringLiteral("KodDod") : QStringLiteral("Doklad"));
      });
}

void SesPrehDob(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                int trideni, QWidget* opener) {
  seznam(
      ses, opener, od, do_,
      {"SesDobMem", &SesDobMemDef, "PrehledDobropisu.txt", "Přehled Dobropisů k ", 12, kNaSirku,
       true},
      [&](mem::MemTable& t, QString* chyba, const auto&) {
        return SberPrehleduDobropisu(ses.data(), hlavicky, t, od, do_, chyba);
      },
      [&](mem::MemTable& t) {
        ses.Trideni = trideni == 1 ? 1 : 0;
        t.setIndex(ses.Trideni == 1 ? QStringLiteral("Odberatel") : QStringLiteral("Doklad"));
        // The credit-note list shows the engine's setup dialog.
        ses.Nahled = true;
        ses.Sestavy.SystemSetups = true;
      });
}

void SesPrehPri(TDataSestavy& ses, const db::Table& hlavicky, const QDate& od, const QDate& do_,
                QWidget* opener) {
  seznam(ses, opener, od, do_,
         {"SesPriMem", &SesPriMemDef, "PrehledPrijemek.txt", "Přehled příjemek k ", 15},
         [&](mem::MemTable& t, QString* chyba, const auto&) {
           return SberPrehleduPrijemek(ses.data(), hlavicky, t, od, do_, chyba);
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
