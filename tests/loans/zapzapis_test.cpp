// Loans and returns when the store fails under them, on both engines: the
// store's reason after the window's text, no numbered empty documents
// piling up, an item and its header committed together; and Ctrl+F12 of the
// overviews repairing the document's own header.

#include <QLabel>

#include "tests/loans/zap_fixture.h"
#include "tests/support/storefault.h"

namespace {

const QString kKartaZapisu = QStringLiteral("000123");
const QString kNepotvrzen = QString::fromUtf8("Nepotvrzen zápis do karty");
const QString kPoskozena = QString::fromUtf8("tabulka poškozena");

class ZapStores : public dbtest::OnBothStores<ZapFixture> {
 protected:
  void SetUp() override {
    dbtest::OnBothStores<ZapFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The site holds 5 pieces, so that returns have something to take back.
    ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                    QStringLiteral("Stavba"), kKartaZapisu, QStringLiteral("0000000040"),
                                    QStringLiteral("001"), 0, 0, 5, QDate(2026, 12, 1)));
  }

  // The document of the kind, run from its overview: act does what the
  // user does in it; Esc closes it.
  void dokument(int typ, const std::function<void(TDokladZap&)>& act) {
    auto v = [&](auto& o) {
      using Doklad = std::conditional_t<std::is_same_v<std::decay_t<decltype(o)>, TZapujckyPrehled>,
                                        TDokladZapujcka, TDokladZapVratka>;
      document<Doklad>([&](Doklad& d) {
        act(d);
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    };
    if (typ == 1) overview<TZapujckyPrehled>(v);
    else overview<TZapVratkyPrehled>(v);
  }
  // A new item of the kind through its editor.
  static void polozka(int typ, const QString& kusy) {
    if (typ == 1) newItem<TPujPolEdit>(kKartaZapisu, kusy);
    else newItem<TZapVraPolEdit>(kKartaZapisu, kusy);
  }

  // The one message shown: the window's text and the store's reason.
  void expectReason(const QStringList& zpravy) {
    ASSERT_EQ(zpravy.size(), 1) << zpravy.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(zpravy[0].startsWith(kNepotvrzen + QLatin1Char('\n'))) << zpravy[0].toStdString();
    EXPECT_TRUE(zpravy[0].contains(kPoskozena)) << zpravy[0].toStdString();
  }
};

struct Druh {
  int typ;
  const char* hlavicky;  // header table
  const char* citac;
  const char* pred;      // the counter before
  const char* dalsi;     // the next number
  double ucet;           // the site's balance after one item of 3 pieces
};
// The loan runs first: 5 + 3 pieces, then the return takes 3 back.
const Druh kDruhy[] = {{1, "PUJ", "CIS_PUJ", "41", "0000000042", 8},
                       {2, "VRA", "CIS_VRA", "17", "0000000018", 5}};

TEST_P(ZapStores, StoreRefusingEveryItemLeavesNoNumberedDocumentsBehind) {
  for (const Druh& k : kDruhy) {
    SCOPED_TRACE(k.hlavicky);
    {
      auto f = fault(QStringLiteral("ZAP"), "INSERT", kPoskozena);
      // Two tries, each closed after its item failed.
      for (int pokus = 0; pokus < 2; ++pokus) {
        QStringList zpravy;
        QString cislo;
        bool zamceno = true;
        dokument(k.typ, [&](TDokladZap& d) {
          header(d, QStringLiteral("0000001"));
          typeInto(d.DBEditLumeta5, QStringLiteral("1AB 2345"));
          ui::Messages::clearRecorded();
          polozka(k.typ, QStringLiteral("3"));
          zpravy = messages();
          cislo = d.LabelCislo->text();
          zamceno = !d.DBEditLumeta1->isEnabled();
          // What was typed stays in the document.
          EXPECT_EQ(d.DBEditLumeta5->text(), QStringLiteral("1AB 2345"));
          EXPECT_EQ(d.DBEditLumeta1->text(), QStringLiteral("0000001"));
        });
        expectReason(zpravy);
        EXPECT_EQ(cislo, QString()) << "the number went back";
        EXPECT_FALSE(zamceno) << "customer and site can be changed again";
        EXPECT_EQ(rowCount(QString::fromLatin1(k.hlavicky)), 0);
        EXPECT_EQ(counter(k.citac), QString::fromLatin1(k.pred));
      }
    }
    // The store takes writes again: the next document gets the next number.
    QString cislo;
    dokument(k.typ, [&](TDokladZap& d) {
      header(d, QStringLiteral("0000001"));
      polozka(k.typ, QStringLiteral("3"));
      cislo = d.LabelCislo->text();
    });
    EXPECT_EQ(cislo, QString::fromLatin1(k.dalsi));
    EXPECT_EQ(rowCount(QString::fromLatin1(k.hlavicky)), 1);
    EXPECT_EQ(journal(cislo).size(), 1);
    EXPECT_DOUBLE_EQ(balance("0000001"), k.ucet);
  }
}

// The header is stored with each item, in the item's transaction: when the
// store refuses the header, the item's posting goes back with it, and what
// was typed into the header stays.
TEST_P(ZapStores, ItemAndItsHeaderCommitTogether) {
  for (const Druh& k : kDruhy) {
    SCOPED_TRACE(k.hlavicky);
    QStringList zpravy;
    QString cislo, ridic;
    double obsah = -1, ucet = -1, pujceno = -1;
    dokument(k.typ, [&](TDokladZap& d) {
      header(d, QStringLiteral("0000001"));
      polozka(k.typ, QStringLiteral("1"));
      cislo = d.LabelCislo->text();
      typeInto(d.DBEditLumeta2, QStringLiteral("Dvořák"));
      auto f = fault(QString::fromLatin1(k.hlavicky), "UPDATE", kPoskozena);
      ui::Messages::clearRecorded();
      polozka(k.typ, QStringLiteral("2"));
      zpravy = messages();
      obsah = data.DokladObsah.totalRows();
      ucet = balance("0000001");
      pujceno = figures(kKartaZapisu).sorPuj;
      ridic = d.DBEditLumeta2->text();
      f->lift();
    });
    expectReason(zpravy);
    EXPECT_EQ(journal(cislo).size(), 1) << "the second item's posting went back";
    EXPECT_DOUBLE_EQ(obsah, 1);
    const double jeden = k.typ == 1 ? 6 : 4;  // the site's balance after the first item
    EXPECT_DOUBLE_EQ(ucet, jeden);
    EXPECT_DOUBLE_EQ(pujceno, jeden);
    EXPECT_EQ(ridic, QString::fromUtf8("Dvořák"));
    // Closing stores the header with what was typed.
    EXPECT_EQ(stored(k.hlavicky, cislo)["HLA_DRV"].toString(), QString::fromUtf8("Dvořák"));
    // Back to 5 pieces at the site for the next kind.
    ASSERT_TRUE(data.ZapisPohybuZap(QStringLiteral("0000001"), QStringLiteral("001"),
                                    QString(), kKartaZapisu, QStringLiteral("X"),
                                    QStringLiteral("001"), 0, 0, 5 - jeden, QDate(2026, 12, 15)));
  }
}

TEST_P(ZapStores, CorrectionRefusedByTheStoreSaysWhyAndKeepsTheItem) {
  for (const Druh& k : kDruhy) {
    SCOPED_TRACE(k.hlavicky);
    QStringList zpravy;
    QString cislo;
    double kusy = -1;
    dokument(k.typ, [&](TDokladZap& d) {
      header(d, QStringLiteral("0000001"));
      polozka(k.typ, QStringLiteral("2"));
      cislo = d.LabelCislo->text();
      auto f = fault(QStringLiteral("ZAP"), "INSERT", kPoskozena);
      ui::Messages::clearRecorded();
      if (k.typ == 1) item<TPujPolEdit>(QString(), QStringLiteral("3"));
      else item<TZapVraPolEdit>(QString(), QStringLiteral("3"));
      press(Qt::Key_F4);
      zpravy = messages();
      kusy = data.DokladObsah["DOK_KUS"].asFloat();
    });
    expectReason(zpravy);
    EXPECT_DOUBLE_EQ(kusy, 2);
    EXPECT_EQ(journal(cislo).size(), 1);
    EXPECT_EQ(rowCount(QString::fromLatin1(k.hlavicky)), 1) << "a numbered document with items stays";
  }
}

// ------------------------------------------------------------ Ctrl+F12

TEST_P(ZapStores, CtrlF12PutsTheDocumentsOwnHeaderInStepWithItsRows) {
  struct Case {
    int typ;
    const char* hlavicky;
    const char* kod;      // the kind's code in the loan journal
    const char* cizi;     // a code of the other kind with the same number
    bool prava;
  } cases[] = {{1, "PUJ", "001", "002", true},
               {2, "VRA", "002", "001", true},
               {1, "PUJ", "001", "002", false}};
  // A sale invoice of the same number stands current: it is never touched.
  {
    db::Table fak(data.database(), QStringLiteral("FAK"));
    ASSERT_TRUE(fak.open());
    fak.append();
    fak["HLA_DO1"] = QStringLiteral("0000000007");
    fak["HLA_CUH"] = 999.0;
    fak["HLA_FHV"] = 0.4;
    ASSERT_TRUE(fak.post()) << fak.lastError().toStdString();
  }
  ASSERT_TRUE(data.OpenffFak(0, QStringLiteral("DO1")));
  ASSERT_TRUE(data.ffFaktury.findKey({QStringLiteral("0000000007")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hlavicky << (c.prava ? "" : " without the right"));
    for (const char* key : {"PUJ", "VRA"}) {
      db::Table t(data.database(), QString::fromLatin1(key));
      ASSERT_TRUE(t.open());
      for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
    }
    // An earlier day's document whose header lost its actual date.
    storedHeader(c.hlavicky, "0000000007", "0000001", QDate(2026, 12, 10));
    {
      db::Table t(data.database(), QString::fromLatin1(c.hlavicky));
      ASSERT_TRUE(t.open());
      t.setIndex(QStringLiteral("DO1"));
      ASSERT_TRUE(t.findKey({QStringLiteral("0000000007")}));
      t.edit();
      t["HLA_DVS"] = QDate(2026, 12, 1);
      ASSERT_TRUE(t.post()) << t.lastError().toStdString();
    }
    // Its own rows (the newest posted with 12.12.) and another kind's row
    // of the same number.
    for (const auto& [datum, kus] : {std::pair{QDate(2026, 12, 11), 1.0}, {QDate(2026, 12, 12), 1.0}})
      ASSERT_TRUE(data.ZapisPohybuZap("0000001", "001", "F", kKartaZapisu, "0000000007",
                                      QString::fromLatin1(c.kod), 0, 0, kus, datum));
    ASSERT_TRUE(data.ZapisPohybuZap("0000001", "001", "F", kKartaZapisu, "0000000007",
                                    QString::fromLatin1(c.cizi), 0, 0, 1, QDate(2026, 12, 20)));
    grant(c.typ == 1 ? "021" : "023", c.prava);
    ui::Messages::clearRecorded();
    auto act = [&](TZapPrehled& o) {
      EXPECT_EQ(o.druh().hlavicka()["HLA_DO1"].asString(), QStringLiteral("0000000007"));
      press(Qt::Key_F12, Qt::ControlModifier);
      EXPECT_TRUE(o.DBGrid1->hasFocus());
    };
    if (c.typ == 1) overview<TZapujckyPrehled>(act);
    else overview<TZapVratkyPrehled>(act);
    const Values h = stored(c.hlavicky, QStringLiteral("0000000007"));
    if (c.prava) {
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Hlavička dokladu rekonstruována")});
      EXPECT_EQ(h["HLA_DVS"].toDate(), QDate(2026, 12, 12));
    } else {
      EXPECT_TRUE(messages().isEmpty());
      EXPECT_EQ(h["HLA_DVS"].toDate(), QDate(2026, 12, 1));
    }
    EXPECT_EQ(h["HLA_ODB"].toString(), QStringLiteral("0000001"));
    EXPECT_EQ(h["HLA_ODP"].toString(), QStringLiteral("001"));
    const Values fak = stored("FAK", QStringLiteral("0000000007"));
    EXPECT_DOUBLE_EQ(fak["HLA_CUH"].toDouble(), 999.0);
    EXPECT_DOUBLE_EQ(fak["HLA_FHV"].toDouble(), 0.4);
    EXPECT_EQ(data.ffFaktury.state(), db::Dataset::State::Browse);
    grant(c.typ == 1 ? "021" : "023", true);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, ZapStores, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
