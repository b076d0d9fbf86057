// The item picker and the item search: picking a card through the card
// check, the remembered card, searching by name (Czech order), number and
// price, and the removal of a card from a list opened for browsing.
#include <QPushButton>
#include <QRadioButton>

#include "catalogs/sortiment.h"
#include "cis_fixture.h"
#include "controls/editlumeta.h"
#include "core/pohyby.h"
#include "core/windows/sluzby.h"
#include "platform/ui/grid.h"

namespace {

class ItemPickerTest : public CatalogFixture {
 protected:
  ui::Form opener;
  void SetUp() override {
    CatalogFixture::SetUp();
    opener.move(30, 30);
    // Czech order of the names: Cihla, Čep, Hák, Chomout, Ibis.
    addCard("300001", {"01"}, QStringLiteral("Cihla plná"), 50);
    addCard("300002", {"01"}, QStringLiteral("Čep spojovací"), 40);
    addCard("300003", {"01"}, QStringLiteral("Hák kotevní"), 30);
    addCard("300004", {"01"}, QStringLiteral("Chomout"), 20);
    addCard("300005", {"01"}, QStringLiteral("Ibis"), 10);
    ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("NAC")));
  }

  QString card() { return data.ffSortiment["SOR_KAV"].asString(); }

  // The picker over ffSortiment; act does what the user does there.
  bool runPicker(bool vyber, const std::function<void(TPrehledSortimentu&)>& act) {
    TPrehledSortimentu picker(&opener);
    picker.Vyber = vyber;
    expectWindow(QStringLiteral("TPrehledSortimentu"), [&](QDialog& d) {
      EXPECT_TRUE(picker.Grid->hasFocus());
      act(picker);
      if (d.isVisible()) QTest::keyClick(picker.Grid, Qt::Key_Escape);
    });
    return ui::Modal::run(picker) == ui::mrOk;
  }
};

// A number the card check cannot find opens the picker in select mode at
// the place of the window that checks; the card picked is remembered, and
// the next picker opens on it.
TEST_F(ItemPickerTest, CardCheckPicksAndRemembersTheCard) {
  data.AktualniTop = 100;
  data.AktualniLeft = 200;
  expectWindow(QStringLiteral("TPrehledSortimentu"), [&](QDialog& d) {
    auto& p = dynamic_cast<TPrehledSortimentu&>(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Přehled položek sortimentu"));
    EXPECT_TRUE(p.Vyber);
    EXPECT_EQ(d.pos(), QPoint(250, 202));
    EXPECT_EQ(card(), QStringLiteral("300001")) << "name order, first row";
    QTest::keyClick(p.Grid, Qt::Key_Down);
    QTest::keyClick(p.Grid, Qt::Key_Return);
  });
  EXPECT_TRUE(SorValid(data, QStringLiteral("30000")));
  EXPECT_EQ(card(), QStringLiteral("300002"));
  EXPECT_EQ(data.PosledniKarta, QStringLiteral("300002"));

  EXPECT_TRUE(SorValid(data, QStringLiteral("300004")));
  EXPECT_EQ(data.PosledniKarta, QStringLiteral("300004"));
  EXPECT_EQ(ui::Modal::shown().size(), 1);

  // The picker opens on the remembered card; Esc picks nothing.
  data.ffSortiment.setIndex(QStringLiteral("NAC"));
  data.ffSortiment.first();
  data.SetLastSor();  // remembered: Cihla, by name
  data.ffSortiment.last();
  expectWindow(QStringLiteral("TPrehledSortimentu"), [&](QDialog& d) {
    auto& p = dynamic_cast<TPrehledSortimentu&>(d);
    EXPECT_EQ(card(), QStringLiteral("300001"));
    EXPECT_EQ(p.Grid->currentIndex().row(), 0);
    QTest::keyClick(p.Grid, Qt::Key_Escape);
  });
  EXPECT_FALSE(SorValid(data, QStringLiteral("X")));
  EXPECT_EQ(ui::Modal::pending(), 0);
}

// F5 searches: names in Czech order (typed in lower case), card numbers
// and prices; the table stays on the index of the search.
TEST_F(ItemPickerTest, SearchByNameNumberAndPrice) {
  struct Case {
    int option;  // 0 name, 1 number, 2 price
    const char* typed;
    const char* found;
    const char* index;
  };
  const Case cases[] = {
      {0, "ch", "300004", "NAC"},     {0, "či", "300003", "NAC"},  {0, "c", "300001", "NAC"},
      {0, "hák", "300003", "NAC"},    {0, "ib", "300005", "NAC"},  {1, "300003", "300003", "KAV"},
      {1, "300002", "300002", "KAV"}, {2, "25", "300003", "PC1"}, {2, "10", "300005", "PC1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    ui::Modal::reset();
    data.ffSortiment.setIndex(QStringLiteral("NAC"));
    data.ffSortiment.first();
    const bool picked = runPicker(true, [&](TPrehledSortimentu& p) {
      expectWindow(QStringLiteral("TSorHle"), [&](QDialog& d) {
        auto& h = dynamic_cast<TSorHle&>(d);
        EXPECT_EQ(h.windowTitle(), QStringLiteral("Hledej položku databáze"));
        EXPECT_TRUE(h.RadioNazev->isChecked());
        EXPECT_TRUE(h.RadioNazev->hasFocus());
        EXPECT_FALSE(h.ButtonHledej->isEnabled());
        for (int i = 0; i < k.option; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(h.EditText->hasFocus());
        typeKeys(h.EditText, QString::fromUtf8(k.typed));
        EXPECT_TRUE(h.ButtonHledej->isEnabled());
        QTest::keyClick(h.EditText, Qt::Key_Return);
        EXPECT_FALSE(h.isVisible());
      });
      QTest::keyClick(p.Grid, Qt::Key_F5);
      EXPECT_EQ(card(), QString::fromLatin1(k.found));
      EXPECT_EQ(p.Grid->datasetModel()->text(p.Grid->currentIndex().row(), 0),
                QString::fromLatin1(k.found));
      QTest::keyClick(p.Grid, Qt::Key_Return);
    });
    EXPECT_TRUE(picked);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_EQ(data.ffSortiment.indexName(), QString::fromLatin1(k.index));
    EXPECT_EQ(data.PosledniIndex, QString::fromLatin1(k.index));
    EXPECT_EQ(data.PosledniKarta, QString::fromLatin1(k.found));
  }
}

// Esc in the search moves nothing.
TEST_F(ItemPickerTest, CancelledSearchLeavesTheTable) {
  data.ffSortiment.findNearest({QStringLiteral("HÁK")});
  ASSERT_EQ(card(), QStringLiteral("300003"));
  runPicker(true, [&](TPrehledSortimentu& p) {
    expectWindow(QStringLiteral("TSorHle"), [&](QDialog& d) {
      auto& h = dynamic_cast<TSorHle&>(d);
      h.EditText->setFocus();
      typeKeys(h.EditText, QStringLiteral("ib"));
      QTest::keyClick(h.EditText, Qt::Key_Escape);
    });
    QTest::mouseClick(p.ButtonHledej, Qt::LeftButton);
    EXPECT_EQ(card(), QStringLiteral("300003"));
  });
  EXPECT_EQ(data.ffSortiment.indexName(), QStringLiteral("NAC"));
}

// Ctrl+Del in a list opened for browsing asks, then removes a card that
// nothing refers to, with its stock rows; a card with journal rows, stock,
// an account, a reservation or a customer discount stays, with the reason.
TEST_F(ItemPickerTest, CardRemovalIsRefusedWhileAnythingRefersToIt) {
  addCard("400001", {"01"}, QStringLiteral("S pohybem"));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("400001", "01", "D000000001", pohyby::OpeDodavka, 10, 21, 3));
  addCard("400002", {"01", "02"}, QStringLiteral("Se zásobou"));
  setFields("SKL", {"400002", "02"}, {{"SKL_POC", 5.0}});
  addCard("400003", {"01"}, QStringLiteral("S účtem"));
  {
    db::Table t(data.database(), QStringLiteral("SKP"));
    ASSERT_TRUE(t.open());
    t.append();
    t["SKL_EXT"] = QStringLiteral("0000001");
    t["SKL_POS"] = QStringLiteral("001");
    t["SKL_KAV"] = QStringLiteral("400003");
    ASSERT_TRUE(t.post());
  }
  addCard("400004", {"01"}, QStringLiteral("S rezervací"));
  {
    db::Table t(data.database(), QStringLiteral("BLO"));
    ASSERT_TRUE(t.open());
    t.append();
    t["BLO_DOK"] = QStringLiteral("R000000007");
    t["BLO_KAV"] = QStringLiteral("400004");
    ASSERT_TRUE(t.post());
  }
  addCard("400006", {"01"}, QStringLiteral("Se slevou"));
  {
    db::Table t(data.database(), QStringLiteral("SLK"));
    ASSERT_TRUE(t.open());
    t.append();
    t["SLK_ODB"] = QStringLiteral("0000009");
    t["SLK_KAV"] = QStringLiteral("400006");
    ASSERT_TRUE(t.post());
  }
  addCard("400005", {"01", "02", "03"}, QStringLiteral("Volná"));

  struct Case {
    const char* kav;
    const char* reason;  // empty: removed
  };
  const Case cases[] = {
      {"400001", "Kartu 400001 nelze odstranit, protože má pohyb na dokladu D000000001"},
      {"400002", "Kartu 400002 nelze odstranit, protože má zásobu na skladě"},
      {"400003", "Kartu 400003 nelze odstranit, protože má účet zápůjčky odběratele 0000001 pobočky 001"},
      {"400004", "Kartu 400004 nelze odstranit, protože je na dokladu R000000007"},
      {"400006", "Kartu 400006 nelze odstranit, protože má slevu odběratele 0000009"},
      {"400005", ""},
  };
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Ok); });
  data.ffSortiment.setIndex(QStringLiteral("KAV"));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kav);
    ui::Messages::clearRecorded();
    const auto before = snapshot();
    runPicker(false, [&](TPrehledSortimentu& p) {
      ASSERT_TRUE(data.ffSortiment.findKey({QString::fromLatin1(k.kav)}));
      QTest::keyClick(p.Grid, Qt::Key_Delete, Qt::ControlModifier);
    });
    const QString reason = QString::fromUtf8(k.reason);
    if (!reason.isEmpty()) {
      EXPECT_EQ(messages(), (QStringList{"Delete record?", reason}));
      EXPECT_EQ(snapshot(), before);
    } else {
      EXPECT_EQ(messages(), (QStringList{"Delete record?", "Karta 400005 Volná odstraněna "}));
      EXPECT_FALSE(fieldOf("SOR", "KAV", {"400005"}, "SOR_KAV").isValid());
      EXPECT_FALSE(fieldOf("SKL", "KAV", {"400005", "01"}, "SKL_KAV").isValid());
      EXPECT_EQ(rowCount("SKL"), before["SKL"].size() - 3);
    }
  }
}

// A cancelled question, or the list opened as a picker, removes nothing.
TEST_F(ItemPickerTest, PickerAndCancelledQuestionRemoveNothing) {
  const auto before = snapshot();
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Cancel); });
  runPicker(false, [&](TPrehledSortimentu& p) {
    QTest::keyClick(p.Grid, Qt::Key_Delete, Qt::ControlModifier);
  });
  EXPECT_EQ(messages(), QStringList{"Delete record?"});
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Ok); });
  runPicker(true, [&](TPrehledSortimentu& p) {
    QTest::keyClick(p.Grid, Qt::Key_Delete, Qt::ControlModifier);
  });
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(snapshot(), before);
}

}  // namespace
