// Two stations on one store save the same record through the windows: a
// change of a field that the other station changed since this one read the
// record is refused, never stored over it, and the window then shows what is
// stored; changes of different fields both stay. Both engines.
#include <QPushButton>

#include "catalogs/catalogs_commands.h"
#include "catalogs/ciselniky.h"
#include "catalogs/kodsortimentu.h"
#include "catalogs/dod_prehled.h"
#include "catalogs/odb_edit.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/picker.h"
#include "catalogs/popis_ciselniku.h"
#include "catalogs/pos_edit.h"
#include "catalogs/pos_prehled.h"
#include "catalogs/sle_edit.h"
#include "catalogs/soredit.h"
#include "catalogs/varianty.h"
#include "catalogs/vnitr_jednotky.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/grid.h"
#include "tests/catalogs/odb_fixture.h"
#include "tests/support/qtprint.h"
#include "tests/support/storefault.h"

namespace {

class DveStanice : public dbtest::OnBothStores<OdbFixture> {
 protected:
  // The other station: its own connection to the same store.
  std::unique_ptr<TData> druha;

  void SetUp() override {
    dbtest::OnBothStores<OdbFixture>::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    druha = std::make_unique<TData>();
    ASSERT_TRUE(druha->database().open(store.spec())) << druha->database().lastError().toStdString();
  }
  void TearDown() override {
    if (druha) druha->database().close();
    druha.reset();
    dbtest::OnBothStores<OdbFixture>::TearDown();
  }

  // The other station stores value into field of the row found by key.
  void jinaStanice(const char* table, const char* index, const QVariantList& key, const char* field,
                   const QVariant& value) {
    db::Table t(druha->database(), QString::fromLatin1(table));
    ASSERT_TRUE(t.open());
    t.setIndex(QString::fromLatin1(index));
    ASSERT_TRUE(t.findKey(key));
    t.edit();
    t[field] = value;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
  QVariant ulozeno(const char* table, const char* index, const QVariantList& key, const char* field) {
    db::Table t(data.database(), QString::fromLatin1(table));
    if (!t.open()) return {};
    t.setIndex(QString::fromLatin1(index));
    return t.findKey(key) ? t[field].value() : QVariant();
  }
};

// Which field each station changes, and whether this one is refused.
struct Pripad {
  const char* nazev;
  bool stejnePole;
};
const Pripad kPripady[] = {{"the same field", true}, {"different fields", false}};

TEST_P(DveStanice, CustomerChangedOnTheOtherStationIsNotOverwritten) {
  for (const Pripad& p : kPripady) {
    SCOPED_TRACE(p.nazev);
    ui::Messages::clearRecorded();
    const QString kod = p.stejnePole ? QStringLiteral("0000007") : QStringLiteral("0000008");
    addCustomer(kod, QStringLiteral("Alfa"), 1);
    ASSERT_TRUE(data.ffOdberatele.open());
    data.ffOdberatele.setIndex(QStringLiteral("KOD"));
    ASSERT_TRUE(data.ffOdberatele.findKey({kod}));
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
        jinaStanice("EXT", "KOD", {kod}, p.stejnePole ? "EXT_TEL" : "EXT_FAX", "222 222");
        typeInto(e.EditTelefon, QStringLiteral("333 333"));
        click(e.ButtonZapis);
        // Refused: the command ends, the row typed is discarded.
        EXPECT_EQ(e.isVisible(), false);
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
      if (p.stejnePole) {
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().front(), QStringLiteral("Zákazník uzamčen jinou stanicí"));
        // The list shows the customer as stored.
        EXPECT_EQ(data.ffOdberatele["EXT_TEL"].asString(), QStringLiteral("222 222"));
      } else {
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      }
    });
    EXPECT_EQ(ulozeno("EXT", "KOD", {kod}, "EXT_TEL").toString(),
              p.stejnePole ? QStringLiteral("222 222") : QStringLiteral("333 333"));
    if (!p.stejnePole) {
      EXPECT_EQ(ulozeno("EXT", "KOD", {kod}, "EXT_FAX").toString(), QStringLiteral("222 222"));
    }
  }
}

TEST_P(DveStanice, SupplierChangedOnTheOtherStationIsNotOverwritten) {
  for (const Pripad& p : kPripady) {
    SCOPED_TRACE(p.nazev);
    ui::Messages::clearRecorded();
    const QString kod = p.stejnePole ? QStringLiteral("000007") : QStringLiteral("000008");
    put("DOD", {{"DOD_KOD", kod}, {"DOD_FIR", QStringLiteral("Dodavatel")}});
    ASSERT_TRUE(data.OpenffDodav(0, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffDodavatele.findKey({kod}));
    TPrehledDodav list;
    runList<TPrehledDodav>(list, [&](TPrehledDodav& l) {
      expectWindow<TZakazniciEdit>(QStringLiteral("TZakazniciEdit"), [&](TZakazniciEdit& e) {
        jinaStanice("DOD", "KOD", {kod}, p.stejnePole ? "DOD_TEL" : "DOD_FAX", "222 222");
        e.Stranky->setCurrentWidget(e.StrankaKontakt);
        typeInto(e.EditTelefon, QStringLiteral("333 333"));
        click(e.ButtonZapis);
        EXPECT_FALSE(e.isVisible());
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
      if (p.stejnePole) {
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages().front(), QStringLiteral("Zákazník uzamčen jinou stanicí"));
        EXPECT_EQ(data.ffDodavatele["DOD_TEL"].asString(), QStringLiteral("222 222"));
      } else {
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
      }
    });
    EXPECT_EQ(ulozeno("DOD", "KOD", {kod}, "DOD_TEL").toString(),
              p.stejnePole ? QStringLiteral("222 222") : QStringLiteral("333 333"));
    if (!p.stejnePole) {
      EXPECT_EQ(ulozeno("DOD", "KOD", {kod}, "DOD_FAX").toString(), QStringLiteral("222 222"));
    }
  }
}

// The card editor stays open on the card as stored, with the message.
TEST_P(DveStanice, CardChangedOnTheOtherStationIsShownAsStored) {
  grant("002");
  addCard("200001", {"01"}, QStringLiteral("Stojka"));
  ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
  ASSERT_TRUE(data.ffSortiment.findKey({"200001"}));
  ui::Form opener;
  bool refused = false;
  expectWindow<TSorEdit>(QStringLiteral("TSorEdit"), [&](TSorEdit& e) {
    jinaStanice("SOR", "KAV", {"200001"}, "SOR_NAC", QStringLiteral("Stojka rozpěrná"));
    typeInto(e.EditLumeta3, QStringLiteral("Stojka 3 m"));
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    refused = e.isVisible();
    EXPECT_EQ(messages(), QStringList{ui::changedElsewhereText()});
    EXPECT_EQ(e.EditLumeta3->text(), QStringLiteral("Stojka rozpěrná"));
    // A change typed on the stored card is kept.
    typeInto(e.EditLumeta8, QStringLiteral("9,25"));
    QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_TRUE(ZmenaKartySortimentu(&opener));
  EXPECT_TRUE(refused);
  EXPECT_EQ(ulozeno("SOR", "KAV", {"200001"}, "SOR_NAC").toString(), QStringLiteral("Stojka rozpěrná"));
  EXPECT_DOUBLE_EQ(ulozeno("SOR", "KAV", {"200001"}, "SOR_HMO").toDouble(), 9.25);
}

// Two stations give one card a new variant at once: the second is refused,
// the variant keeps the first one's purchase price, and the editor offers
// the next code with the price typed.
TEST_P(DveStanice, NewVariantOfTheOtherStationKeepsItsPurchasePrice) {
  grant("001");
  addCard("500001", {"01"});
  ui::Form opener;
  expectWindow(QStringLiteral("TPrehledVariant"), [&](QDialog& d) {
    auto& o = dynamic_cast<TPrehledVariant&>(d);
    expectWindow(QStringLiteral("TEditaceVarianta"), [&](QDialog& w) {
      auto& e = dynamic_cast<TEditaceVarianta&>(w);
      ASSERT_EQ(e.EditVarianta->text(), QStringLiteral("02"));
      db::Table skl(druha->database(), QStringLiteral("SKL"));
      ASSERT_TRUE(skl.open());
      skl.append();
      skl["SKL_KAV"] = QStringLiteral("500001");
      skl["SKL_IND"] = QStringLiteral("02");
      skl["SKL_SNC"] = 40.0;
      ASSERT_TRUE(skl.post()) << skl.lastError().toStdString();
      typeInto(e.EditCena, QStringLiteral("55"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages().front().startsWith(
          QStringLiteral("Variantu 02 karty 500001 mezitím založila jiná stanice")))
          << messages().front().toStdString();
      EXPECT_EQ(e.EditVarianta->text(), QStringLiteral("03"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_FALSE(e.isVisible());
    });
    QTest::keyClick(o.Grid, Qt::Key_F2);
    QTest::keyClick(o.Grid, Qt::Key_Escape);
  });
  ZobrazVarianty(&opener, QStringLiteral("500001"), 110, 90);
  EXPECT_DOUBLE_EQ(ulozeno("SKL", "KAV", {"500001", "02"}, "SKL_SNC").toDouble(), 40);
  EXPECT_DOUBLE_EQ(ulozeno("SKL", "KAV", {"500001", "03"}, "SKL_SNC").toDouble(), 55);
}

// A step of a document that the store refuses puts back only what was typed
// into its header: a field that the other station changed meanwhile keeps
// the stored value, and the next step does not store the old one over it.
TEST_P(DveStanice, RefusedStepKeepsWhatTheOtherStationStored) {
  addCustomer(QStringLiteral("0000009"), QStringLiteral("Alfa"), 1);
  db::Table h(data.database(), QStringLiteral("EXT"));
  ASSERT_TRUE(h.open());
  h.setIndex(QStringLiteral("KOD"));
  ASSERT_TRUE(h.findKey({QStringLiteral("0000009")}));
  h.edit();
  h["EXT_TEL"] = QStringLiteral("333 333");  // typed here
  // The other station changes the same field and another one.
  jinaStanice("EXT", "KOD", {QStringLiteral("0000009")}, "EXT_TEL", QStringLiteral("222 222"));
  jinaStanice("EXT", "KOD", {QStringLiteral("0000009")}, "EXT_FAX", QStringLiteral("444 444"));
  const auto krok = [](QString&) { return true; };
  QString proc;
  ASSERT_FALSE(UlozKrokDokladu(h, krok, &proc));
  EXPECT_TRUE(proc.contains(QStringLiteral("jiná stanice"))) << proc.toStdString();
  EXPECT_EQ(h["EXT_TEL"].asString(), QStringLiteral("333 333"));  // what was typed stays
  EXPECT_EQ(h["EXT_FAX"].asString(), QStringLiteral("444 444"));  // what is stored shows
  ASSERT_TRUE(UlozKrokDokladu(h, krok, &proc)) << proc.toStdString();
  h.cancel();
  EXPECT_EQ(ulozeno("EXT", "KOD", {QStringLiteral("0000009")}, "EXT_TEL").toString(), QStringLiteral("333 333"));
  EXPECT_EQ(ulozeno("EXT", "KOD", {QStringLiteral("0000009")}, "EXT_FAX").toString(), QStringLiteral("444 444"));
}

// The editors of sites, discounts, code lists and internal units: a field
// the other station changed while the editor was open is not stored over;
// the editor stays open showing the stored value with the message, and a
// value typed again on it is stored. A field the other station did not
// change is stored beside its change (the day stamp of a site's last
// change, written by both, included).
TEST_P(DveStanice, EditorsKeepWhatTheOtherStationStored) {
  const QString ext = QStringLiteral("0000042");
  addCustomer(ext, QStringLiteral("Horák"), 1, {QStringLiteral("001")});
  put("SLK", {{"SLK_ODB", ext}, {"SLK_ODP", QStringLiteral("000")}, {"SLK_KAV", QStringLiteral("100001")},
              {"SLK_CEN", QStringLiteral("C")}, {"SLK_SLE", 5.0}});
  fill("SVR", {"SVR_CIS", "SVR_NAC"}, {{"ALF", "Alfa"}});
  InstallCatalogPickersI();
  const QDate dnes = text::Clock::today();
  // The editor of each kind: opened as the user opens it, the editor's
  // field typed into and "Zapiš" clicked by the step.
  struct Ovladani {
    QLineEdit* pole;
    QPushButton* zapis;
  };
  struct Okno {
    const char* table;
    const char* index;
    QVariantList key;
    std::function<void(const std::function<void(QDialog&)>&)> open;
    std::function<Ovladani(QDialog&)> ovladani;  // the control typed into and "Zapiš"
    const char* pole;                            // the field that control edits
  };
  auto sites = [&](const std::function<void(QDialog&)>& act) {
    ASSERT_TRUE(TData::OpenTable(data.ffOdberatele, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffOdberatele.findKey({ext}));
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      ui::Modal::expect(QStringLiteral("TPrehledOdbPob"), [&](QDialog& d) {
        auto& s = dynamic_cast<TPrehledOdbPob&>(d);
        expectWindow(QStringLiteral("TOdbPobForm"), act);
        QTest::keyClick(s.Grid, Qt::Key_F4);
        QTest::keyClick(s.Grid, Qt::Key_Escape);
        return ui::Modal::OwnResult;
      });
      QTest::keyClick(l.Grid, Qt::Key_F10);
    });
  };
  auto discounts = [&](const std::function<void(QDialog&)>& act) {
    ASSERT_TRUE(TData::OpenTable(data.ffOdberatele, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffOdberatele.findKey({ext}));
    TPrehledOdb list;
    runList<TPrehledOdb>(list, [&](TPrehledOdb& l) {
      expectWindow<TOdberateleForm>(QStringLiteral("TOdberateleForm"), [&](TOdberateleForm& e) {
        e.Stranky->setCurrentWidget(e.StrankaCeny);
        e.PodStranky->setCurrentWidget(e.StrankaSlevyKarta);
        ASSERT_NE(e.Slevy(), nullptr);
        expectWindow(QStringLiteral("TPolozkaSlevaKarta"), act);
        QTest::keyClick(e.Slevy()->GridKarty, Qt::Key_F4);
        click(e.ButtonStorno);
      });
      QTest::keyClick(l.Grid, Qt::Key_F4);
    });
  };
  auto makers = [&](const std::function<void(QDialog&)>& act) {
    ui::Form main;
    expectWindow(PopisCiselniku(Ciselnik::Vyrobci).okno, [&](QDialog& d) {
      auto& p = dynamic_cast<TPicker&>(d);
      expectWindow(QStringLiteral("TSortiVyrobceEdit"), act);
      QTest::keyClick(p.Grid, Qt::Key_F4);
      QTest::keyClick(p.Grid, Qt::Key_Escape);
    });
    ProhlizejCiselnik(Ciselnik::Vyrobci, &main, 210, 40);
  };
  auto units = [&](const std::function<void(QDialog&)>& act) {
    ASSERT_TRUE(TData::OpenTable(data.ffProdejny, QStringLiteral("KOD")));
    ASSERT_TRUE(data.ffProdejny.findKey({QStringLiteral("0002")}));
    TPrehledJednotek list;
    runList<TPrehledJednotek>(list, [&](TPrehledJednotek& l) {
      expectWindow(QStringLiteral("TPobockaFormEdit"), act);
      QTest::keyClick(l.Grid, Qt::Key_F4);
    });
  };
  struct Pripad {
    const char* name;
    int okno;           // into okna
    QString napsano;    // what is typed
    const char* jinde;  // the field the other station changes
    QVariant hodnota;   // to this
    QString ukazano;    // the control after a refusal
    Fields razitko;     // what else the other station writes, as this editor would
  };
  const Okno okna[] = {
      {"EXP", "KOD", {ext, QStringLiteral("001")}, sites,
       [](QDialog& d) {
         auto& e = dynamic_cast<TOdbPobForm&>(d);
         return Ovladani{e.EditNazev, e.ButtonZapis};
       },
       "POS_FIR"},
      {"SLK", "KOD", {ext, QStringLiteral("000"), QStringLiteral("100001")}, discounts,
       [](QDialog& d) {
         auto& e = dynamic_cast<TPolozkaSlevaKarta&>(d);
         return Ovladani{e.EditSleva, e.ButtonZapis};
       },
       "SLK_SLE"},
      {"SVR", "KOD", {QStringLiteral("ALF")}, makers,
       [](QDialog& d) {
         auto& e = dynamic_cast<TKodEdit&>(d);
         return Ovladani{e.EditNazev, e.ButtonZapis};
       },
       "SVR_NAC"},
      {"ORG", "KOD", {QStringLiteral("0002")}, units,
       [](QDialog& d) {
         auto& e = dynamic_cast<TPobockaFormEdit&>(d);
         return Ovladani{e.EditMesto, e.ButtonZapis};
       },
       "ORG_MES"},
  };
  const QString jinde = QStringLiteral("Jinde");
  const Pripad pripady[] = {
      {"site, same field", 0, QStringLiteral("Náš název"), "POS_FIR", jinde, jinde, {{"POS_ZME", dnes}}},
      {"site, another field", 0, QStringLiteral("Náš název 2"), "POS_ULI", jinde, {}, {{"POS_ZME", dnes}}},
      {"card discount, same field", 1, QStringLiteral("12,5"), "SLK_SLE", 15.0, QStringLiteral("15"), {}},
      {"maker, same field", 2, QStringLiteral("Alfa Bau"), "SVR_NAC", jinde, jinde, {}},
      {"internal unit, same field", 3, QStringLiteral("Líšeň"), "ORG_MES", jinde, jinde, {}},
      {"internal unit, another field", 3, QStringLiteral("Slatina"), "ORG_ULI", jinde, {}, {}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.name);
    const Okno& o = okna[p.okno];
    // The site was last changed on another day (the case before saved it today).
    if (!p.razitko.empty()) setFields(QStringLiteral("EXP"), o.key, {{"POS_ZME", dnes.addDays(-3)}});
    const bool stejne = qstrcmp(o.pole, p.jinde) == 0;
    ui::Messages::clearRecorded();
    QStringList zpravy;
    QString ukazano;
    bool zustal = false;
    o.open([&](QDialog& e) {
      const auto [pole, zapis] = o.ovladani(e);
      {
        db::Table t(druha->database(), QString::fromLatin1(o.table));
        ASSERT_TRUE(t.open());
        t.setIndex(QString::fromLatin1(o.index));
        ASSERT_TRUE(t.findKey(o.key));
        t.edit();
        t[p.jinde] = p.hodnota;
        for (const auto& [f, v] : p.razitko) t[f] = v;
        ASSERT_TRUE(t.post()) << t.lastError().toStdString();
      }
      typeInto(pole, p.napsano);
      click(zapis);
      zustal = e.isVisible();
      zpravy = messages();
      ukazano = pole->text();
      if (zustal) {
        // Typed again on what is stored now.
        typeInto(pole, p.napsano);
        click(zapis);
        EXPECT_FALSE(e.isVisible()) << messages().join('|').toStdString();
      }
    });
    EXPECT_EQ(zustal, stejne);
    if (stejne) {
      EXPECT_EQ(zpravy, QStringList{ui::changedElsewhereText()});
      EXPECT_EQ(ukazano, p.ukazano);
    } else {
      EXPECT_TRUE(zpravy.isEmpty()) << zpravy.join('|').toStdString();
      EXPECT_EQ(ulozeno(o.table, o.index, o.key, p.jinde), p.hodnota);
    }
    const QVariant typed = ulozeno(o.table, o.index, o.key, o.pole);
    if (typed.typeId() == QMetaType::Double) EXPECT_DOUBLE_EQ(typed.toDouble(), 12.5);
    else EXPECT_EQ(typed.toString(), p.napsano);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DveStanice, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
