// Variants of a card: the overview, new variants and their codes, the
// purchase-price check, rights, the variant picker of the variant check and
// the journal rows of a variant.
#include <QPushButton>

#include "catalogs/varianty.h"
#include "cis_fixture.h"
#include "controls/dbeditlumeta.h"
#include "controls/editlumeta.h"
#include "core/pohyby.h"
#include "core/windows/sluzby.h"
#include "platform/ui/grid.h"

namespace {

class VariantTest : public CatalogFixture {
 protected:
  ui::Form opener;
  void SetUp() override {
    CatalogFixture::SetUp();
    opener.move(20, 20);
    // The item table stands on another card than the one whose variants
    // are shown.
    addCard("999999", {"01"}, QStringLiteral("Jiná karta"));
    ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")));
    ASSERT_TRUE(data.ffSortiment.findKey({"999999"}));
  }
  void TearDown() override {
    TPrehledVariant::OknoKartyPohybu = {};
    CatalogFixture::TearDown();
  }

  // The overview of the card's variants; act does what the user does.
  void overview(const QString& kav, const std::function<void(TPrehledVariant&)>& act) {
    expectWindow(QStringLiteral("TPrehledVariant"), [&](QDialog& d) {
      auto& o = dynamic_cast<TPrehledVariant&>(d);
      EXPECT_EQ(o.windowTitle(), QStringLiteral("Přehled variant karty ") + kav);
      EXPECT_EQ(o.pos() - opener.pos(), QPoint(110, 90));
      act(o);
      if (d.isVisible()) QTest::keyClick(o.Grid, Qt::Key_Escape);
    });
    ZobrazVarianty(&opener, kav, 110, 90);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_FALSE(data.ffSklad.active());
  }

  static void expectEditor(const std::function<void(TEditaceVarianta&)>& act) {
    expectWindow(QStringLiteral("TEditaceVarianta"),
                 [act](QDialog& d) { act(dynamic_cast<TEditaceVarianta&>(d)); });
  }

  QStringList codes(const QString& kav) {
    db::Table t(data.database(), QStringLiteral("SKL"));
    t.open();
    t.setIndex(QStringLiteral("KAV"));
    t.setRange({kav}, {kav});
    QStringList r;
    for (t.first(); !t.eof(); t.next()) r << t["SKL_IND"].asString();
    return r;
  }
};

// The new code is the highest code read as a number plus one, filled with
// "0" to DelkaVarianty; the variant belongs to the card shown.
TEST_F(VariantTest, NewVariantGetsTheNextCode) {
  struct Case {
    QStringList existing;
    int width;
    const char* code;
  };
  const Case cases[] = {
      {{}, 2, "01"},
      {{"01", "02", "03", "04", "05", "06", "07", "08", "09"}, 2, "10"},
      {{"09", "100", "99"}, 2, "101"},  // text order ends with "99"
      {{"01", "02"}, 3, "003"},
      {{"   "}, 2, "01"},
  };
  int n = 0;
  for (const Case& k : cases) {
    const QString kav = QStringLiteral("50000%1").arg(++n);
    SCOPED_TRACE(kav.toStdString());
    addCard(kav, k.existing);
    data.DelkaVarianty = k.width;
    overview(kav, [&](TPrehledVariant& o) {
      const int rows = o.Grid->model()->rowCount();
      expectEditor([&](TEditaceVarianta& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("EditaceVarianta"));
        EXPECT_EQ(e.pos() - o.pos(), QPoint(80, -15));
        EXPECT_EQ(e.EditVarianta->text(), QString::fromLatin1(k.code));
        EXPECT_FALSE(e.EditVarianta->isEnabled());
        EXPECT_FALSE(e.EditMena->isEnabled());
        EXPECT_EQ(e.EditMena->text(), QStringLiteral("CZK"));
        EXPECT_TRUE(e.EditCena->hasFocus());
        typeInto(e.EditCena, QStringLiteral("12,5"));
        typeInto(e.EditPoz, QStringLiteral("Dodávka 2026"), Qt::Key_unknown);
        QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
        EXPECT_FALSE(e.isVisible());
      });
      QTest::keyClick(o.Grid, Qt::Key_F2);
      EXPECT_TRUE(o.Grid->hasFocus());
      EXPECT_EQ(o.Grid->model()->rowCount(), rows + 1);
    });
    const QVariantList key = {kav, QString::fromLatin1(k.code)};
    EXPECT_DOUBLE_EQ(fieldOf("SKL", "KAV", key, "SKL_SNC").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(fieldOf("SKL", "KAV", key, "SKL_POC").toDouble(), 0);
    EXPECT_DOUBLE_EQ(fieldOf("SKL", "KAV", key, "SKL_KUR").toDouble(), 1);
    EXPECT_EQ(fieldOf("SKL", "KAV", key, "SKL_MEN").toString(), QStringLiteral("CZK"));
    EXPECT_EQ(fieldOf("SKL", "KAV", key, "SKL_POZ").toString(), QStringLiteral("Dodávka 2026"));
    EXPECT_EQ(codes("999999"), QStringList{"01"});
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A code that is no whole number, or no code left, refuses the command.
TEST_F(VariantTest, NoNumberForTheNewVariant) {
  struct Case {
    const char* kav;
    QStringList existing;
    const char* message;
  };
  const Case cases[] = {
      {"510001", {"01", "0A"}, "Novou variantu nelze založit: kód varianty 0A není číslo"},
      {"510002", {"01", "999"}, "Novou variantu nelze založit: karta již má variantu 999"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kav);
    ui::Messages::clearRecorded();
    addCard(QString::fromLatin1(k.kav), k.existing);
    overview(QString::fromLatin1(k.kav), [](TPrehledVariant& o) { QTest::keyClick(o.Grid, Qt::Key_F2); });
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(k.message)});
    EXPECT_EQ(codes(QString::fromLatin1(k.kav)), k.existing);
  }
}

// The purchase price must be above 0: an empty, zero, negative or bad
// price keeps the focus and nothing is stored; Esc drops the new row.
TEST_F(VariantTest, PriceAboveZeroAndCancelledVariant) {
  addCard("520001", {"01"});
  overview("520001", [&](TPrehledVariant& o) {
    expectEditor([&](TEditaceVarianta& e) {
      for (const char* price : {"", "0", "-3", "abc"}) {
        typeInto(e.EditCena, QString::fromLatin1(price));
        EXPECT_TRUE(e.EditCena->hasFocus()) << price;
      }
      EXPECT_EQ(e.EditCena->text(), QStringLiteral("abc"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      EXPECT_TRUE(e.EditCena->hasFocus());
      DroppingTyped ano;
      QTest::keyClick(e.EditCena, Qt::Key_Escape);
      EXPECT_FALSE(e.isVisible());
    });
    QTest::keyClick(o.Grid, Qt::Key_F2);
    EXPECT_EQ(data.ffSklad.state(), db::Dataset::State::Browse);
    EXPECT_EQ(o.Grid->model()->rowCount(), 1);
  });
  EXPECT_EQ(codes("520001"), QStringList{"01"});
  // A price that is no number says so each time the field is left (typed,
  // then the click on "Zapiš"); a price not above 0 says that.
  const QString neniCislo = QString::fromUtf8("„abc“ není platné číslo");
  const QString kladna = QString::fromUtf8("Skladová cena varianty musí být větší než 0 !");
  EXPECT_EQ(messages(), (QStringList{kladna, kladna, kladna, neniCislo, neniCislo}));
}

// Without right "001": F2 in the overview does nothing, the picker has no
// "F2 Nový" and its F2 does nothing.
TEST_F(VariantTest, NewVariantNeedsRight001) {
  grant("001", 0);
  addCard("530001", {"01"});
  overview("530001", [](TPrehledVariant& o) {
    QTest::keyClick(o.Grid, Qt::Key_F2);
    QTest::mouseClick(o.ButtonNovy, Qt::LeftButton);
  });
  ASSERT_TRUE(data.OpenffSkl(0, QStringLiteral("KAV")));
  data.ffSklad.setRange({"530001", "000"}, {"530001", "999"});
  TPrehlNakCen picker(&opener);
  picker.Vyber = true;
  expectWindow(QStringLiteral("TPrehlNakCen"), [&](QDialog&) {
    EXPECT_TRUE(picker.ButtonNovy->isHidden());
    QTest::keyClick(picker.Grid, Qt::Key_F2);
    QTest::keyClick(picker.Grid, Qt::Key_Escape);
  });
  EXPECT_EQ(ui::Modal::run(picker), int(ui::mrCancel));
  EXPECT_EQ(ui::Modal::shown(), (QStringList{"TPrehledVariant", "TPrehlNakCen"}));
  EXPECT_EQ(codes("530001"), QStringList{"01"});
}

// An unknown variant opens the picker of the card's variants at the place
// of the checking window; F2 there adds a variant, which Enter then picks;
// Esc picks nothing.
TEST_F(VariantTest, VariantCheckPicksFromTheCardsVariants) {
  addCard("540001", {"01", "02"});
  addCard("540002", {"01"});
  ASSERT_TRUE(data.OpenffSkl(0, QStringLiteral("KAV")));
  data.AktualniTop = 50;
  data.AktualniLeft = 60;
  expectWindow(QStringLiteral("TPrehlNakCen"), [&](QDialog& d) {
    auto& p = dynamic_cast<TPrehlNakCen&>(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Přehl. nák. cen"));
    EXPECT_EQ(d.pos(), QPoint(290, 152));
    EXPECT_TRUE(p.Vyber);
    EXPECT_FALSE(p.ButtonNovy->isHidden());
    EXPECT_EQ(p.Grid->model()->rowCount(), 2);
    expectEditor([](TEditaceVarianta& e) {
      EXPECT_EQ(e.EditVarianta->text(), QStringLiteral("03"));
      typeInto(e.EditCena, QStringLiteral("99"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    });
    QTest::keyClick(p.Grid, Qt::Key_F2);
    EXPECT_EQ(p.Grid->model()->rowCount(), 3);
    QTest::keyClick(p.Grid, Qt::Key_Return);
  });
  EXPECT_TRUE(SklValid(data, QStringLiteral("540001"), QStringLiteral("07")));
  EXPECT_EQ(data.ffSklad["SKL_KAV"].asString(), QStringLiteral("540001"));
  EXPECT_EQ(data.ffSklad["SKL_IND"].asString(), QStringLiteral("03"));
  EXPECT_FALSE(data.ffSklad.rangeActive());

  expectWindow(QStringLiteral("TPrehlNakCen"), [](QDialog& d) {
    auto& p = dynamic_cast<TPrehlNakCen&>(d);
    QTest::keyClick(p.Grid, Qt::Key_Down);
    QTest::keyClick(p.Grid, Qt::Key_Escape);
  });
  EXPECT_FALSE(SklValid(data, QStringLiteral("540002"), QStringLiteral("02")));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(codes("540002"), QStringList{"01"});
}

// "F10 Karta": the journal rows of the current variant, 40, -50 from the
// overview; a variant without rows shows an empty list.
TEST_F(VariantTest, JournalRowsOfTheCurrentVariant) {
  addCard("550001", {"01", "02"});
  ASSERT_TRUE(data.ZapisPohybuVarPuj("550001", "01", "P000000001", pohyby::OpeDodavka, 10, 21, 4));
  ASSERT_TRUE(data.ZapisPohybuVarPuj("550001", "01", "P000000002", pohyby::OpeDodavka, 10, 21, 2));
  struct Shown {
    QVariantList from;
    qint64 rows;
    QPoint at;
  };
  QList<Shown> shown;
  TPrehledVariant::OknoKartyPohybu = [&](QWidget* o, int dx, int dy) {
    db::Table& dep = data.ffDenikPujc;
    shown << Shown{dep.rangeFrom(), dep.recordCount(), QPoint(dx, dy)};
    EXPECT_EQ(dep.indexName(), QStringLiteral("KAV"));
    EXPECT_NE(dynamic_cast<TPrehledVariant*>(o), nullptr);
  };
  overview("550001", [](TPrehledVariant& o) {
    QTest::keyClick(o.Grid, Qt::Key_F10);
    QTest::keyClick(o.Grid, Qt::Key_Down);
    QTest::mouseClick(o.ButtonKarta, Qt::LeftButton);
  });
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].from, (QVariantList{"550001", "01"}));
  EXPECT_EQ(shown[0].rows, 2);
  EXPECT_EQ(shown[0].at, QPoint(40, -50));
  EXPECT_EQ(shown[1].from, (QVariantList{"550001", "02"}));
  EXPECT_EQ(shown[1].rows, 0);
  EXPECT_FALSE(data.ffDenikPujc.active());
}

}  // namespace
