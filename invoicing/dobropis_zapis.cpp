/*
 * Checks one line of a credit note and stores it together with the header totals as one step.
 * ZapisRadku first asks ChybaRadku, then hands TDokladPenezni::ZapisKroku a function that posts
 * the line through Data and adds its value to the totals in h once the posting has succeeded. A
 * refusal of the line ends up in odmitnuti and a failure of the store in chyba, and zprava turns
 * them into the text for the user.
 */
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

// Meant for a result whose ok is false: a refusal text is built even when both strings are empty.
QString Vysledek::zprava(bool sleva) const {
  if (!odmitnuti.isEmpty()) return odmitnuti;
  return hlaseni::OdmitnutyZapis(sleva ? nepotvrzenaSleva() : hlaseni::NepotvrzenZapis(), chyba);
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
    // Pieces and price can each pass while their product is over the limit, so the value is tested
    // too: giving back 2 pieces at 100 tests -200.
    if (e.isEmpty()) e = pohyby::ChybaCeny(r.zmena * r.cena, QString::fromUtf8("Hodnota pohybu"));
  }
  if (e.isEmpty()) e = sazby.chyba(r.dan);
  return e;
}

Vysledek ZapisRadku(db::Table& h, const Radek& r, int typCen, const soucty::Sazby& sazby) {
  Vysledek v;
  v.odmitnuti = ChybaRadku(r, sazby);
  if (!v.odmitnuti.isEmpty()) return v;
  const QString dok = h["HLA_DO1"].asString();
  v.ok = TDokladPenezni::ZapisKroku(
      h,
      [&](QString& why) {
        if (r.sleva) {
          if (!Data->ZapisSleva(r.kav, r.ind, dok, pohyby::OpeDobropisSleva,
                                soucty::CenaBezDph(r.zmena, r.dan, typCen), r.dan)) {
            v.odmitnuti = hlaseni::OdmitnutyZapis(nepotvrzenaSleva(), Data->ChybaPohybu());
            return false;
          }
          soucty::Soucty s = soucty::Soucty::Z(h);
          v.castka = soucty::RozdelCastku(r.zmena, r.dan, typCen);
          s.cuh += v.castka.celkem;
          s.doSkupiny(sazby.skupina(r.dan), v.castka.zaklad, v.castka.dan);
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
          v.odmitnuti = hlaseni::OdmitnutyZapis(
              QStringLiteral("Varianta %1 karty %2 nenalezena").arg(r.ind, r.kav));
          return false;
        }
        // Fewer pieces must leave the stock whole as it is at this moment.
        if (!Data->ZapisPohybuVar(r.kav, r.ind, dok, pohyby::OpeDobropis,
                                  soucty::CenaBezDph(r.cena, r.dan, typCen), r.dan, r.zmena,
                                  {pohyby::Hlidani::Zasoba, r.drzeno})) {
          v.odmitnuti = Data->OdmitnutiPohybu();
          if (v.odmitnuti.isEmpty()) v.odmitnuti = hlaseni::OdmitnutyZapis(Data->ChybaPohybu());
          return false;
        }
        // Both are read right after the posting they belong to. The purchase price then values the
        // same pieces: zmena 3 at cena 100 and nakupni 60 passes 300 as sale value and 180 as
        // purchase value.
        v.nakupni = Data->NakupniPohybu();
        v.prepocet = Data->PrepocetPohybu();
        soucty::Soucty s = soucty::Soucty::Z(h);
        v.castka = s.pridej(sazby, typCen, r.zmena * r.cena, r.zmena * v.nakupni, r.dan);
        s.zapis(h);
        return true;
      },
      &v.chyba);
  // castka is filled before the step is stored, so it counts only when ok is true.
  return v;
}

}  // namespace dobropis
