#include "invoicing/dobropis_zapis.h"

#include "core/hlaseni.h"
#include "core/kontrola_pohybu.h"
#include "core/pohyby.h"
#include "core/tdata.h"
#include "invoicing/doklad_penezni.h"
#include "platform/db/database.h"
#include "platform/db/table.h"

namespace dobropis {

namespace {
QString nepotvrzenaSleva() { return QString::fromUtf8("Nepotvrzen zápis slevy do karty"); }
}  // namespace

QString Zprava(bool sleva, const QString& odmitnuti, const QString& duvod) {
  return hlaseni::NezapsanaPolozka(odmitnuti, duvod,
                                   sleva ? nepotvrzenaSleva() : hlaseni::NepotvrzenZapis());
}

QString ChybaRadku(const Radek& r, const soucty::Sazby& sazby) {
  QString e;
  if (r.sleva) {
    e = pohyby::ChybaCeny(r.zmena, QString::fromUtf8("Částka"));
  } else {
    // A line takes back whole pieces at a price of its card.
    e = pohyby::ChybaKusu(r.zmena, true);
    if (e.isEmpty()) e = pohyby::ChybaKusu(r.drzeno, true);
    if (e.isEmpty()) e = pohyby::ChybaJednotkoveCeny(r.cena);
    if (e.isEmpty()) e = pohyby::ChybaCeny(r.zmena * r.cena, QString::fromUtf8("Hodnota pohybu"));
  }
  if (e.isEmpty()) e = sazby.chyba(r.dan);
  return e;
}

bool ZapisRadku(db::Table& h, const Radek& r, int typCen, const soucty::Sazby& sazby,
                Zapsano* zapsano, QString* duvod, QString* odmitnuti, Zpravy* zpravy) {
  Zapsano z;
  QString chyba, odm = ChybaRadku(r, sazby);
  Zpravy prepocet;
  const QString dok = h["HLA_DO1"].asString();
  const bool ok =
      odm.isEmpty() &&
      TDokladPenezni::ZapisKroku(
          h,
          [&](QString& why) {
            QString proc;
            if (r.sleva) {
              if (!Data->ZapisSleva(r.kav, r.ind, dok, pohyby::OpeDobropisSleva,
                                    soucty::CenaBezDph(r.zmena, r.dan, typCen), r.dan, &proc)) {
                odm = ChybaZapisu(nepotvrzenaSleva(), proc);
                return false;
              }
              soucty::Soucty s = soucty::Soucty::Z(h);
              z.castka = soucty::RozdelCastku(r.zmena, r.dan, typCen);
              s.cuh += z.castka.celkem;
              s.doSkupiny(sazby.skupina(r.dan), z.castka.zaklad, z.castka.dan);
              s.zapis(h);
              return true;
            }
            // The card and variant must be there.
            db::Table skl(h.database(), QStringLiteral("SKL"));
            if (!skl.open()) {
              why = skl.lastError();
              return false;
            }
            skl.setIndex(QStringLiteral("KAV"));
            if (!skl.findKey({r.kav, r.ind})) {
              odm = hlaseni::OdmitnutyZapis(
                  QStringLiteral("Varianta %1 karty %2 nenalezena").arg(r.ind, r.kav));
              return false;
            }
            // Fewer pieces must leave the stock whole as it is at this moment.
            prepocet.clear();
            if (!Data->ZapisPohybuVar(r.kav, r.ind, dok, pohyby::OpeDobropis,
                                      soucty::CenaBezDph(r.cena, r.dan, typCen), r.dan, r.zmena,
                                      {pohyby::Hlidani::Zasoba, r.drzeno}, &proc, &odm,
                                      &z.nakupni, &prepocet)) {
              if (odm.isEmpty()) odm = hlaseni::OdmitnutyZapis(proc);
              return false;
            }
            soucty::Soucty s = soucty::Soucty::Z(h);
            z.castka = s.pridej(sazby, typCen, r.zmena * r.cena, r.zmena * z.nakupni, r.dan);
            s.zapis(h);
            return true;
          },
          &chyba);
  if (zapsano) *zapsano = ok ? z : Zapsano();
  if (duvod) *duvod = ok ? QString() : chyba;
  if (odmitnuti) *odmitnuti = ok ? QString() : odm;
  if (ok && zpravy) zpravy->pridej(prepocet);
  return ok;
}

}  // namespace dobropis
