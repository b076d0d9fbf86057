#pragma once
// A store for the credit notes: the rights "016" and "017", the counter of
// the credit notes at 11, and
//   - the customer 0000001 "Stavby Novák" of calculation type "A"
//     (discounts), one site 001, price list "A", 14 days to pay, payment
//     form "P", transport "O";
//   - the customer 0000002 "Mosty Dvořák" of type "B" (markups), two sites;
//   - the customer 0000003 "Obec Lhota" of type "C", one site;
//   - the card 000123 "Panel 120", prices 200 (A) and 150 (C), VAT 19 %,
//     group 010, variants 01 (10 pieces in stock, bought at 100) and 02
//     (none, bought at 60); the card 000200 "Stojka", price 40 at 5 %,
//     one variant of 20 pieces bought at 10; the card 000300 "Doprava",
//     not a stock item, price 50 at 19 %.
// Helpers read the stock journal of a credit note and drive its windows.

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/tdata.h"
#include "invoicing/dobropis_doklad.h"
#include "invoicing/dobropis_polozka.h"
#include "invoicing/dobropis_prehled.h"
#include "platform/ui/grid.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/cenik.h"
#include "tests/support/deniky.h"

class DobropisFixture : public ModulyFixture {
 protected:
  void SetUp() override {
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    grant("016");
    grant("017");
    data.TypCenDph = 1;
    setCounters({{"CIS_DOB", "11"}});
    customer("0000001", "Stavby Novák", "A", 1);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000001")},
              {{"EXT_SPL", 14.0}, {"EXT_FUH", "P"}, {"EXT_FDO", "O"}, {"EXT_ULI", "Dlouhá 1"},
               {"EXT_MES", "Praha"}, {"EXT_PSC", "110 00"}});
    site("0000001", "001", "Stavby Novák stavba 001");
    customer("0000002", "Mosty Dvořák", "B", 2);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000002")},
              {{"EXT_FUH", "H"}, {"EXT_FDO", "V"}});
    site("0000002", "001", "Most Vltava");
    site("0000002", "002", "Most Labe");
    customer("0000003", "Obec Lhota", "C", 1);
    setFields(QStringLiteral("EXT"), {QStringLiteral("0000003")},
              {{"EXT_FUH", "H"}, {"EXT_FDO", "V"}});
    site("0000003", "001", "Náves");

    addCard(QStringLiteral("000123"), {QStringLiteral("01"), QStringLiteral("02")},
            QStringLiteral("Panel 120"), 200.0, 19.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000123")},
              {{"SOR_PC3", 150.0}, {"SOR_SKU", "010"}, {"SOR_STA", 10.0}});
    variant("000123", "01", 10, 100);
    variant("000123", "02", 0, 60);
    addCard(QStringLiteral("000200"), {QStringLiteral("01")}, QStringLiteral("Stojka"), 40.0, 5.0);
    setFields(QStringLiteral("SOR"), {QStringLiteral("000200")},
              {{"SOR_SKU", "020"}, {"SOR_STA", 20.0}});
    variant("000200", "01", 20, 10);
    addCard(QStringLiteral("000300"), {QStringLiteral("01")}, QStringLiteral("Doprava"), 50.0,
            19.0, false);
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    db::Table& h = data.ffDobropisy;
    if (h.active() && h.state() != db::Dataset::State::Browse) h.cancel();
    data.CloseffDob();
    ModulyFixture::TearDown();
  }

  void customer(const char* ext, const char* name, const char* kal, int sites) {
    put("EXT", {{"EXT_KOD", ext}, {"EXT_NAC", QString::fromUtf8(name)}, {"EXT_KAL", kal},
                {"EXT_CIS", sites}, {"EXT_CEN", "A"}});
  }
  void site(const char* ext, const char* pos, const char* name) {
    put("EXP", {{"POS_HLA", ext}, {"POS_KOD", pos}, {"POS_FIR", QString::fromUtf8(name)}});
  }
  // Stock and purchase price of a variant, with its opening stock and a
  // journal row that ends at it, so that the stock journal agrees with it.
  void variant(const char* kav, const char* ind, double sta, double snc) {
    setFields(QStringLiteral("SKL"), {QString::fromLatin1(kav), QString::fromLatin1(ind)},
              {{"SKL_STA", sta}, {"SKL_POC", sta}, {"SKL_SNC", snc}});
    put("DEN", {{"DEN_DAT", QDate(2026, 1, 1)}, {"DEN_KAV", kav}, {"DEN_IND", ind},
                {"DEN_OPE", "010"}, {"DEN_DOK", "POCATEK"}, {"DEN_KUS", 0.0}, {"DEN_ZAS", sta}});
  }
  // The prices of the price list include VAT.
  void cenikSDph(const char* kod) { CenikSDph(data.database(), kod); }
  // Sets fields of the stored credit note cislo.
  void setHeader(const char* cislo, std::initializer_list<std::pair<const char*, QVariant>> values) {
    db::Table t(data.database(), QStringLiteral("DOB"));
    ASSERT_TRUE(t.open());
    t.setIndex(QStringLiteral("DO1"));
    ASSERT_TRUE(t.findKey({QString::fromLatin1(cislo)})) << cislo;
    t.edit();
    for (const auto& [name, value] : values) t[QString::fromLatin1(name)] = value;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  // The unit price of the line being edited.
  double cena() { return data.DokladObsah["DOK_PC1"].asFloat(); }
  double sta(const char* kav, const char* ind) {
    return figures(QString::fromLatin1(kav)).sta.value(QString::fromLatin1(ind));
  }

  // Rows of the stock journal of a credit note: "code card/variant pieces
  // value" in posting order.
  QStringList denRows(const QString& cislo) {
    return deniky::Skladovy(data.database(), "DEN", cislo);
  }
  // The lines of the document content: "card/variant pieces value VAT".
  QStringList lines() {
    mem::MemTable& obs = data.DokladObsah;
    QStringList r;
    if (!obs.active()) return r;
    for (obs.first(); !obs.eof(); obs.next())
      r << QStringLiteral("%1/%2 %3 %4 %5")
               .arg(obs["DOK_KAV"].asString(), obs["DOK_IND"].asString(),
                    QString::number(obs["DOK_KUS"].asFloat()),
                    QString::number(obs["DOK_PCC"].asFloat()),
                    QString::number(obs["DOK_DPH"].asFloat()));
    return r;
  }
  // The header totals of a stored credit note, rounded to hundredths:
  // "Z00 Z05 Z22 D05 D22 | CUH FHV".
  QString totals(const char* cislo) {
    const Values v = stored("DOB", QString::fromLatin1(cislo));
    auto f = [&v](const char* pole) {
      return QString::number(qRound64(v.value(QString::fromLatin1(pole)).toDouble() * 100) / 100.0);
    };
    return QStringLiteral("%1 %2 %3 %4 %5 | %6 %7")
        .arg(f("HLA_Z00"), f("HLA_Z05"), f("HLA_Z22"), f("HLA_D05"), f("HLA_D22"), f("HLA_CUH"),
             f("HLA_FHV"));
  }

  // ---- driving the windows
  // A line typed into the editor of the kind: card, variant, pieces, and
  // the unit price and rate when given; "Zapiš" at the end.
  struct Radek {
    const char* karta;
    const char* varianta;
    const char* kusy;
    const char* cena = nullptr;
    const char* sazba = nullptr;
  };
  template <class E>
  static void napis(E& e, const Radek& r) {
    typeInto(e.DBEditLumeta1, QString::fromLatin1(r.karta));
    typeInto(e.DBEditLumeta5, QString::fromLatin1(r.varianta));
    typeInto(e.DBEditLumeta3, QString::fromLatin1(r.kusy));
    if (r.cena) typeInto(e.DBEditLumeta2, QString::fromUtf8(r.cena));
    if (r.sazba) typeInto(e.DBEditLumeta4, QString::fromLatin1(r.sazba));
    click(e.Button1);
  }
  // F2 in the document with the discount editor answered by the line.
  static void novyRadek(const Radek& r) {
    next<TDobropisPolozkaForm>([r](TDobropisPolozkaForm& e) { napis(e, r); });
    press(Qt::Key_F2);
  }
  static void novyRadekUp(const Radek& r) {
    next<TDobropisPolozkaUpForm>([r](TDobropisPolozkaUpForm& e) { napis(e, r); });
    press(Qt::Key_F2);
  }
  // The customer and site typed into the document.
  static void zakaznik(TDokladDobropis& d, const char* ext = "0000001", const char* pos = "001") {
    typeInto(d.DBEditLumeta1, QString::fromLatin1(ext));
    typeInto(d.DBEditLumeta2, QString::fromLatin1(pos));
  }
  // F2 in the overview, act in the new credit note, then the overview
  // closes. The document's result is returned.
  int novyDobropis(const std::function<void(TDokladDobropis&)>& act) {
    int vysledek = -1;
    overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
      next<TDokladDobropis>([&](TDokladDobropis& d) {
        act(d);
        if (d.isVisible()) escDropping();
        vysledek = d.modalResult();
      });
      press(Qt::Key_F2);
    });
    return vysledek;
  }
  // F4 in the overview on the credit note cislo, act in the document.
  void oprava(const char* cislo, const std::function<void(TDokladDobropis&)>& act) {
    overview<TDobropisyPrehled>([&](TDobropisyPrehled&) {
      ASSERT_TRUE(data.ffDobropisy.findKey({QString::fromLatin1(cislo)}));
      next<TDokladDobropis>([&](TDokladDobropis& d) {
        act(d);
        if (d.isVisible()) escDropping();
      });
      press(Qt::Key_F4);
    });
  }
};
