// Two stations on one store save the same record through the windows: a
// change of a field that the other station changed since this one read the
// record is refused, never stored over it, and the window then shows what is
// stored; changes of different fields both stay. Both engines.
#include <QPushButton>

#include "catalogs/dod_prehled.h"
#include "catalogs/odb_edit.h"
#include "catalogs/odb_kod.h"
#include "catalogs/odb_prehled.h"
#include "catalogs/soredit.h"
#include "catalogs/varianty.h"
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
    if (!p.stejnePole) EXPECT_EQ(ulozeno("EXT", "KOD", {kod}, "EXT_FAX").toString(), QStringLiteral("222 222"));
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
    if (!p.stejnePole) EXPECT_EQ(ulozeno("DOD", "KOD", {kod}, "DOD_FAX").toString(), QStringLiteral("222 222"));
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

INSTANTIATE_TEST_SUITE_P(Engines, DveStanice, dbtest::StoreKinds(), dbtest::StoreKindName);

}  // namespace
