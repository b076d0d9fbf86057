#include "invoicing/fakodpro_zapis.h"

#include <algorithm>

#include "core/hlaseni.h"
#include "core/kontrola_pohybu.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "invoicing/doklad_penezni.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "platform/text/format.h"

namespace fakodpro {

namespace {

QString cislo(double x) { return text::Format::floatToStr(x); }

// Sums of binary fractions: a hair above zero is none.
bool kladne(double x) { return x > 1e-9; }

// The cursors of the caller, else ones of the routine's own.
struct Cteni {
  std::unique_ptr<Kurzory> vlastni;
  Kurzory* k;
  Cteni(db::Database& db, Kurzory* kurzory) : k(kurzory) {
    if (!k) {
      vlastni = std::make_unique<Kurzory>(db);
      k = vlastni.get();
    }
  }
};

struct Varianta {
  QString ind;
  double stp = 0;
};
std::vector<Varianta> variantyKarty(Kurzory& k, const QString& kav) {
  db::Table& skl = k.varianty();
  skl.setRange({kav}, {kav});
  std::vector<Varianta> r;
  const auto ind = skl["SKL_IND"], stp = skl["SKL_STP"];
  // setRange stands on the range's first row.
  for (; !skl.eof(); skl.next()) r.push_back({ind.asString(), stp.asFloat()});
  skl.cancelRange();
  return r;
}

QString naSkladeKarty(const QString& kav, double drzi) {
  return QString::fromUtf8("Na skladě půjčovny je u karty ") + kav + QString::fromUtf8(" pouze ") +
         cislo(drzi) + QString::fromUtf8(" kusů !");
}

// What a routine gives its caller: the lines, the item's own refusal and
// the store's reason, each when asked for.
struct Vystup {
  std::vector<Cast> casti;
  QString odmitnuti, chyba;
  bool vydej(bool ok, std::vector<Cast>* c, QString* duvod, QString* odm) {
    if (c) *c = ok ? std::move(casti) : std::vector<Cast>();
    if (duvod) *duvod = ok ? QString() : chyba;
    if (odm) *odm = ok ? QString() : odmitnuti;
    return ok;
  }
};

// The loan-journal row of the site for a change of kusy pieces sold; the
// site must hold them at that moment (drzeno: what the line sold already).
bool prodejZeStavby(db::Table& h, const QString& kav, double kusy, double drzeno,
                    Vystup& v, QString& why) {
  return Data->ZapisPohybuZap(h["HLA_ODB"].asString(), h["HLA_ODP"].asString(),
                              h["HLA_NAC"].asString(), kav, h["HLA_DO1"].asString(),
                              pohyby::OpeOdprodej, 0, 0, -kusy, h["HLA_DVS"].asDate(),
                              {pohyby::Hlidani::Stavba, drzeno}, &why, &v.odmitnuti);
}

// The rental-store row of a variant for a change of kusy pieces sold; the
// variant must hold them at that moment. *nakupni gets the purchase price
// per piece the row is valued with.
bool prodejZeSkladu(db::Table& h, const QString& kav, const QString& ind, double cenaBezDph,
                    double dan, double kusy, double drzeno, double* nakupni, Vystup& v,
                    QString& why) {
  return Data->ZapisPohybuVarPuj(kav, ind, h["HLA_DO1"].asString(), pohyby::OpeProdej,
                                 cenaBezDph, dan, -kusy, {pohyby::Hlidani::Zasoba, drzeno}, &why,
                                 &v.odmitnuti, nakupni);
}

// Why an item cannot be posted as given, or empty: whole pieces (above zero
// for a new item), finite prices within the limit and a unit price not
// below zero, a value within the limit, a configured VAT rate (a rate the
// header has no bucket for would fall out of its total).
QString chybaPolozky(double kusy, bool kladne, double cena, double dan, double nakupni,
                     const soucty::Sazby& sazby) {
  QString e = pohyby::ChybaKusu(kusy, true, kladne);
  if (e.isEmpty() && kusy < 0) e = QString::fromUtf8("Počet kusů nesmí být záporný");
  if (e.isEmpty()) e = pohyby::ChybaJednotkoveCeny(cena);
  if (e.isEmpty()) e = pohyby::ChybaCeny(nakupni, QStringLiteral("Nákupní cena"));
  if (e.isEmpty()) e = pohyby::ChybaCeny(kusy * cena, QStringLiteral("Hodnota pohybu"));
  if (e.isEmpty()) e = sazby.chyba(dan);
  return e;
}

}  // namespace

Kurzory::Kurzory(db::Database& db) : db_(db) {}
Kurzory::~Kurzory() = default;

namespace {
// pole: the only fields the cursor reads.
db::Table& kurzor(db::Database& db, std::unique_ptr<db::Table>& t, const char* klic,
                  const QStringList& pole) {
  // A table declared anew (another store) gets a cursor anew.
  if (t && (!t->active() || db.table(t->key()) != &t->def())) t.reset();
  if (!t) {
    t = std::make_unique<db::Table>(db, QString::fromLatin1(klic));
    if (!t->open()) throw db::Error(t->lastError());
    t->setIndex(QStringLiteral("KAV"));
    t->setReadOnlyFields(pole);
  } else if (t->state() != db::Dataset::State::Browse) {
    t->cancel();
  }
  return *t;
}
}  // namespace

db::Table& Kurzory::varianty() {
  return kurzor(db_, skl_, "SKL", {QStringLiteral("SKL_IND"), QStringLiteral("SKL_STP")});
}

bool SlevovaPolozka(db::Table& h, const QString& kav, double kusy, double cena, double dan,
                    int typCen, const soucty::Sazby& sazby, std::vector<Cast>* casti,
                    QString* duvod, QString* odmitnuti, Kurzory* k) {
  Vystup v;
  v.odmitnuti = chybaPolozky(kusy, true, cena, dan, 0, sazby);
  if (!v.odmitnuti.isEmpty()) return v.vydej(false, casti, duvod, odmitnuti);
  Cteni c(h.database(), k);
  const bool ok = TDokladPenezni::ZapisKroku(
      h,
      [&](QString& why) {
        v.casti.clear();
        // The variants' pieces, read inside the transaction: the item is
        // taken whole or not at all.
        double zbyva = kusy, drzi = 0;
        for (const Varianta& var : variantyKarty(*c.k, kav)) {
          if (!kladne(var.stp)) continue;
          drzi += var.stp;
          const double t = std::min(zbyva, var.stp);
          if (kladne(t)) v.casti.push_back({var.ind, t, 0, {}});
          zbyva -= t;
        }
        if (kladne(zbyva)) {
          v.odmitnuti = naSkladeKarty(kav, drzi);
          return false;
        }
        if (!prodejZeStavby(h, kav, kusy, 0, v, why)) return false;
        soucty::Soucty s = soucty::Soucty::Z(h);
        const double bezDph = soucty::CenaBezDph(cena, dan, typCen);
        for (Cast& cast : v.casti) {
          if (!prodejZeSkladu(h, kav, cast.ind, bezDph, dan, cast.kusy, 0, &cast.nakupni, v, why))
            return false;
          cast.castka = s.pridej(sazby, typCen, cast.kusy * cena, cast.kusy * cast.nakupni, dan);
        }
        s.zapis(h);
        return true;
      },
      &v.chyba);
  return v.vydej(ok, casti, duvod, odmitnuti);
}

bool PrirazkovaPolozka(db::Table& h, const QString& kav, const QString& ind, double kusy,
                       double cena, double dan, double nakupni, const soucty::Sazby& sazby,
                       std::vector<Cast>* casti, QString* duvod, QString* odmitnuti, Kurzory*) {
  Vystup v;
  v.odmitnuti = chybaPolozky(kusy, true, cena, dan, nakupni, sazby);
  if (!v.odmitnuti.isEmpty()) return v.vydej(false, casti, duvod, odmitnuti);
  const bool ok = TDokladPenezni::ZapisKroku(
      h,
      [&](QString& why) {
        double n = 0;
        if (!prodejZeSkladu(h, kav, ind, cena, dan, kusy, 0, &n, v, why)) return false;
        soucty::Soucty s = soucty::Soucty::Z(h);
        v.casti = {{ind, kusy, n, s.pridej(sazby, 1, kusy * cena, kusy * n, dan)}};
        s.zapis(h);
        return true;
      },
      &v.chyba);
  return v.vydej(ok, casti, duvod, odmitnuti);
}

bool OpravaPolozky(db::Table& h, bool sleva, const QString& kav, const QString& ind,
                   double stare, double nove, double cena, double dan, double nakupni,
                   int typCen, const soucty::Sazby& sazby, std::vector<Cast>* casti,
                   QString* duvod, QString* odmitnuti, Kurzory*) {
  Vystup v;
  v.odmitnuti = chybaPolozky(nove, false, cena, dan, nakupni, sazby);
  if (v.odmitnuti.isEmpty()) v.odmitnuti = pohyby::ChybaKusu(stare, true);
  if (!v.odmitnuti.isEmpty()) return v.vydej(false, casti, duvod, odmitnuti);
  const double zmena = nove - stare;
  const bool ok = TDokladPenezni::ZapisKroku(
      h,
      [&](QString& why) {
        // An increase is taken from the line's own variant only; the site
        // and the stock must hold it as they are at this moment.
        if (sleva && !prodejZeStavby(h, kav, zmena, stare, v, why)) return false;
        double n = 0;
        if (!prodejZeSkladu(h, kav, ind, soucty::CenaBezDph(cena, dan, typCen), dan, zmena, stare,
                            &n, v, why))
          return false;
        soucty::Soucty s = soucty::Soucty::Z(h);
        v.casti = {{ind, zmena, n, s.pridej(sazby, typCen, zmena * cena, zmena * n, dan)}};
        s.zapis(h);
        return true;
      },
      &v.chyba);
  return v.vydej(ok, casti, duvod, odmitnuti);
}

}  // namespace fakodpro
