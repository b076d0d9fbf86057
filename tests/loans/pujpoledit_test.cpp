// The loan item editor: a quantity above the card's free pieces keeps it
// open and says so; within them it closes with OK and the line total
// follows. A card that is not there is refused with its number.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "controls/dbeditlumeta.h"
#include "loans/pujpoledit.h"
#include "tests/catalogs/cis_fixture.h"
#include "tests/support/keys.h"

namespace {

class PujPolEditTest : public CatalogFixture {
 protected:
  // The windows these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  void SetUp() override {
    CatalogFixture::SetUp();
    addCard(QStringLiteral("000123"));
    setFields(QStringLiteral("SOR"), {QStringLiteral("000123")},
              {{"SOR_MAJ", 10.0}, {"SOR_PC3", 7.5}});
    ASSERT_TRUE(TData::OpenTable(data.ffSortiment, QStringLiteral("KAV")));
    data.DokladObsah.open();
    data.DokladObsah.emptyTable();
    data.DokladObsah.append();
  }
  void TearDown() override {
    if (data.DokladObsah.state() != db::Dataset::State::Browse) data.DokladObsah.cancel();
    data.DokladObsah.close();
    TData::CloseTable(data.ffSortiment);
    CatalogFixture::TearDown();
  }
};

TEST_F(PujPolEditTest, QuantityIsLimitedByTheFreePieces) {
  // Above the free pieces: refused, naming the free pieces; a text that is
  // no whole number of pieces says why; each once.
  struct Case {
    const char* kusy;
    bool closes;
    const char* zprava;
    double pcc;
  } cases[] = {{"10", true, "", 75.0},
               {"3.0", true, "", 22.5},
               {"11", false, "Volně na skladě je u karty 000123 pouze 10 kusů !", 0},
               {"", false, "Číslo není zadáno", 0},
               {"-1", false, "Číslo musí být nejméně 0", 0},
               {"-0", false, "Číslo musí být nejméně 0", 0},
               {"x", false, "„x“ není platné číslo", 0},
               {"1e5", false, "„1e5“ není platné číslo", 0},
               {"1E5", false, "„1E5“ není platné číslo", 0},
               {"inf", false, "„inf“ není platné číslo", 0},
               {"NaN", false, "„NaN“ není platné číslo", 0},
               {"2,5", false, "Číslo musí být celé", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kusy);
    ui::Messages::clearRecorded();
    data.DokladObsah["DOK_KUS"] = QVariant();
    TPujPolEdit ed(true, 0);
    int result = ui::mrNone;
    ui::Modal::expect(QStringLiteral("TPujPolEdit"), [&](QDialog& d) {
      EXPECT_TRUE(activate(&d));
      typeInto(ed.DBEditLumeta1, QStringLiteral("000123"));
      typeInto(ed.DBEditLumeta3, QString::fromLatin1(c.kusy), Qt::Key_unknown);
      QTest::mouseClick(ed.Button2, Qt::LeftButton);
      result = ed.modalResult();
      if (result == ui::mrNone) QTest::keyClick(&d, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
    ui::Modal::run(ed);
    EXPECT_EQ(result == ui::mrOk, c.closes) << c.kusy;
    EXPECT_EQ(ed.LabelVol->text(), QStringLiteral("10")) << c.kusy;
    EXPECT_EQ(messages(), *c.zprava ? QStringList{QString::fromUtf8(c.zprava)} : QStringList());
    if (c.closes) {
      EXPECT_EQ(data.DokladObsah["DOK_KAV"].asString(), QStringLiteral("000123"));
      EXPECT_DOUBLE_EQ(data.DokladObsah["DOK_PCC"].asFloat(), c.pcc);
    }
  }
}

TEST_F(PujPolEditTest, ACardThatIsNotThereIsNamed) {
  data.VyberSortimentu = [](db::Table&, int, int) { return false; };  // the picker cancelled
  TPujPolEdit ed(true, 0);
  bool drzi = false;
  QString zustalo;
  ui::Modal::expect(QStringLiteral("TPujPolEdit"), [&](QDialog& d) {
    EXPECT_TRUE(activate(&d));
    typeInto(ed.DBEditLumeta1, QStringLiteral("000999"), Qt::Key_Return);
    drzi = ed.DBEditLumeta1->hasFocus();
    zustalo = ed.DBEditLumeta1->text();
    QTest::keyClick(&d, Qt::Key_Escape);
    return ui::Modal::OwnResult;
  });
  ui::Modal::run(ed);
  EXPECT_TRUE(drzi);
  EXPECT_EQ(zustalo, QStringLiteral("000999"));
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Karta sortimentu 000999 neexistuje !")});
}

}  // namespace
