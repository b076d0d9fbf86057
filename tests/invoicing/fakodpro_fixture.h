#pragma once
// A store for the sale-from-rental invoices: the rights of the invoice
// windows, the counter of the invoices at 41, and
//   - the customer 0000001 "Stavby Novák" of calculation type "A"
//     (discounts), one site 001, 14 days to pay, payment form "P",
//     transport "O", discount 10 %; its site pays "H", transport "V",
//     30 days; the site holds 10 pieces of the card 000123 on loan;
//   - the customer 0000002 "Mosty Dvořák" of type "B" (markups, 20 %), two
//     sites 001 and 002;
//   - the card 000123 "Panel 120", price list "E" 200.00, VAT 19 %, with
//     the variants 01, 02, 03 holding 4, 0 and 9 pieces in the rental
//     store, bought at 50, 60 and 70; the card 000200 "Stojka", price 40.00
//     at the reduced rate, one variant 01 of 20 pieces bought at 10.
// Helpers read the journals of an invoice and run its windows by scripts.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <initializer_list>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "invoicing/fakodpro_doklad.h"
#include "invoicing/fakodpro_polozka.h"
#include "invoicing/fakodpro_prehled.h"
#include "platform/ui/grid.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/cenik.h"
#include "tests/support/deniky.h"

class FakOdproFixture : public ModulyFixture {
 protected:
  void SetUp() override {
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const char* r : {"018", "019", "024", "025"}) grant(r);
    data.TypCenDph = 1;
    setCounters({{"CIS_FAO", "41"}});
    customer("0000001", "Stavby Novák", "A", 1, 10.0);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000001")},
              {{"EXT_SPL", 14.0}, {"EXT_FUH", "P"}, {"EXT_FDO", "O"}, {"EXT_ULI", "Dlouhá 1"},
               {"EXT_MES", "Praha"}, {"EXT_PSC", "110 00"}});
    site("0000001", "001", "Stavby Novák stavba 001");
    setFields(QStringLiteral("EXP"), {QStringLiteral("0000001"), QStringLiteral("001")},
              {{"POS_FUH", "H"}, {"POS_FDO", "V"}, {"POS_SPL", 30.0}});
    customer("0000002", "Mosty Dvořák", "B", 2, 20.0);
    site("0000002", "001", "Most Vltava");
    site("0000002", "002", "Most Labe");

    addCard(QStringLiteral("000123"), {QStringLiteral("01"), QStringLiteral("02"),
                                       QStringLiteral("03")},
            QStringLiteral("Panel 120"), 180.0, 19.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000123")},
              {{"SOR_PC5", 200.0}, {"SOR_SKU", "010"}, {"SOR_MAJ", 13.0}});
    variant("000123", "01", 4, 50);
    variant("000123", "02", 0, 60);
    variant("000123", "03", 9, 70);
    addCard(QStringLiteral("000200"), {QStringLiteral("01")}, QStringLiteral("Stojka"), 40.0, 5.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")},
              {{"SOR_PC5", 40.0}, {"SOR_SKU", "020"}, {"SOR_MAJ", 20.0}});
    variant("000200", "01", 20, 10);
    lend("0000001", "001", "000123", 10);
    lend("0000001", "001", "000200", 6);
    ui::Messages::clearRecorded();
  }

  void customer(const char* ext, const char* name, const char* kal, int sites, double sle) {
    put("EXT", {{"EXT_KOD", ext}, {"EXT_NAC", QString::fromUtf8(name)}, {"EXT_KAL", kal},
                {"EXT_CIS", sites}, {"EXT_SLE", sle}, {"EXT_CEN", "E"}});
  }
  void site(const char* ext, const char* pos, const char* name) {
    put("EXP", {{"POS_HLA", ext}, {"POS_KOD", pos}, {"POS_FIR", QString::fromUtf8(name)}});
  }
  // Property stock and purchase price of a variant, with its opening
  // property stock, so that the rental-store journal agrees with it.
  void variant(const char* kav, const char* ind, double stp, double snc) {
    setFields(QStringLiteral("SKL"), {QString::fromLatin1(kav), QString::fromLatin1(ind)},
              {{"SKL_STP", stp}, {"SKL_POP", stp}, {"SKL_SNC", snc}});
  }
  // Pieces lent to a site, posted as a loan.
  void lend(const char* ext, const char* pos, const char* kav, double kusy) {
    ASSERT_TRUE(data.ZapisPohybuZap(QString::fromLatin1(ext), QString::fromLatin1(pos),
                                    QStringLiteral("Stavba"), QString::fromLatin1(kav),
                                    QStringLiteral("0000000007"), QStringLiteral("001"), 0, 0,
                                    kusy, QDate(2026, 12, 1)));
  }

  // The next discount editor takes the card, the percentage (when given)
  // and the pieces and is confirmed; when it stays open it is left with
  // Esc. *zustal tells whether it stayed open.
  static void slevova(const QString& kav, const QString& kusy, const QString& procento = {},
                      bool* zustal = nullptr) {
    next<TFakOdproPolozkaForm>([=](TFakOdproPolozkaForm& e) {
      if (!kav.isEmpty()) typeInto(e.DBEditLumeta1, kav);
      if (!procento.isEmpty()) typeInto(e.EditLumeta1, procento);
      typeInto(e.DBEditLumeta3, kusy, Qt::Key_unknown);
      click(e.Button1);
      const bool open = e.modalResult() == ui::mrNone;
      if (zustal) *zustal = open;
      if (open) press(Qt::Key_Escape);
    });
  }
  // The customer and its site typed into the document.
  static void zakaznik(TDokladFakOdpro& d, const char* ext, const char* pos = "001") {
    typeInto(d.DBEditLumeta1, QString::fromLatin1(ext));
    typeInto(d.DBEditLumeta2, QString::fromLatin1(pos));
  }
  // A new invoice from the overview: act works in the document window.
  void novaFaktura(const std::function<void(TDokladFakOdpro&)>& act) {
    overview<TFakOdproPrehled>([&](TFakOdproPrehled&) {
      next<TDokladFakOdpro>([&](TDokladFakOdpro& d) { act(d); });
      press(Qt::Key_F2);
    });
  }
  // An invoice of the customer 0000001's site 001 with these discount
  // items (card, pieces, percentage when given): its number. Then potom
  // works in the document, or Esc leaves it.
  struct Sleva {
    const char* kav;
    const char* kusy;
    const char* procento = "";
  };
  QString slevovaFaktura(std::initializer_list<Sleva> polozky,
                         const std::function<void(TDokladFakOdpro&)>& potom = {}) {
    QString cislo;
    novaFaktura([&](TDokladFakOdpro& d) {
      zakaznik(d, "0000001");
      for (const Sleva& p : polozky) {
        slevova(QString::fromLatin1(p.kav), QString::fromLatin1(p.kusy),
                QString::fromLatin1(p.procento));
        press(Qt::Key_F2);
      }
      cislo = d.LabelCislo->text();
      if (potom) potom(d);
      else press(Qt::Key_Escape);
    });
    return cislo;
  }
  // The document's lines as they stand, then Esc: a step for slevovaFaktura.
  auto radkyAEsc(QStringList& radky) {
    return [this, &radky](TDokladFakOdpro&) {
      radky = lines();
      press(Qt::Key_Escape);
    };
  }

  // The header's totals spoilt by hand: the fields at 1, the rounding
  // difference at 0.30.
  void pokazSoucty(const QString& cislo, std::initializer_list<const char*> pole) {
    db::Table t(data.database(), QStringLiteral("FAO"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(t.findKey({cislo}));
    t.edit();
    for (const char* f : pole) t[f] = 1.0;
    t["HLA_FHV"] = 0.3;
    ASSERT_TRUE(t.post());
  }

  // The prices of the price list include VAT.
  void cenikSDph(const char* kod) { CenikSDph(data.database(), kod); }

  // Rows of the rental-store journal of a document: "code card/variant
  // pieces price" in posting order.
  QStringList depRows(const QString& cislo) {
    return deniky::Skladovy(data.database(), "DEP", cislo);
  }
  // Rows of the loan journal of a document: "code card pieces".
  QStringList zapRows(const QString& cislo) {
    return deniky::Zapujcek(data.database(), cislo);
  }
  double held(const char* ext, const char* pos, const char* kav) {
    return account(QString::fromLatin1(ext), QString::fromLatin1(pos), QString::fromLatin1(kav))
        .value(QStringLiteral("SKL_STA"))
        .toDouble();
  }
  double stp(const char* kav, const char* ind) {
    return figures(QString::fromLatin1(kav)).stp.value(QString::fromLatin1(ind));
  }
  // The lines of the document content: "card/variant pieces".
  QStringList lines() {
    mem::MemTable& obs = data.DokladObsah;
    QStringList r;
    if (!obs.active()) return r;
    for (obs.first(); !obs.eof(); obs.next())
      r << QStringLiteral("%1/%2 %3")
               .arg(obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(),
                    QString::number(obs["DOK_KUS"].asFloat()));
    return r;
  }
};
