// The payments of one document shown, with the payments table put back as
// the caller had it; a deletion the user does not confirm deletes nothing.

#include <gtest/gtest.h>

#include <QTest>

#include "invoicing/prehleduhrad.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "tests/rental/pujc_fixture.h"

namespace {

// Three payments of two documents, with the one of 0000000002 entered between the two of
// 0000000001, so a list that ignored the document would show a wrong row.
class PrehledUhradTest : public PujcFixture {
 protected:
  void SetUp() override {
    PujcFixture::SetUp();
    payment("0000000001", "V1", 1000);
    payment("0000000002", "V2", 50);
    payment("0000000001", "V3", 234);
  }
  void payment(const char* dok, const char* do2, double hod) {
    put("VYP", {{"VYP_DO1", dok}, {"VYP_DO2", do2}, {"VYP_HOD", hod},
                {"VYP_DAT", QDate(2026, 12, 15)}, {"VYP_TYP", "BAN"}});
  }
  // Rows of the list as it is shown: statement number and amount.
  QStringList shown;
  // Call this before UkazUhrady: it only registers what to do once the dialog opens. The rows are
  // appended to shown, which is not cleared here, so a second call in one test would add to the
  // first list.
  void expectList() {
    ui::Modal::expect(QStringLiteral("TPrehledUhrad"), [this](QDialog& d) {
      (void)QTest::qWaitForWindowActive(&d);
      auto& w = static_cast<TPrehledUhrad&>(d);
      EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Přehled úhrad"));
      auto* m = w.DBGrid1->datasetModel();
      EXPECT_EQ(m->titleOf(0), QStringLiteral("Bav.Vyp."));
      // The amount is read as a number from the field behind column 3, not as the cell's text, so
      // 1000 gives "V1=1000" however the grid formats it.
      for (int r = 0; r < m->rowCount(); ++r)
        shown << m->text(r, 0) + "=" + QString::number(m->rowValues(r).at(m->fieldOf(3)).toDouble());
      // Ctrl+Del asks first; not confirmed, nothing goes.
      ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Cancel); });
      QTest::keyClick(w.DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
      EXPECT_EQ(ui::Messages::texts(), QStringList{QString::fromUtf8("Smazat záznam ?")});
      ui::Messages::startRecording();
      QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
      return ui::Modal::OwnResult;
    });
  }
};

TEST_F(PrehledUhradTest, PaymentsOfTheDocumentOnlyAndTheTableClosedAgain) {
  expectList();
  ASSERT_TRUE(TPrehledUhrad::UkazUhrady(QStringLiteral("0000000001"), nullptr));
  EXPECT_EQ(shown, (QStringList{"V1=1000", "V3=234"})) << shown.join(" ").toStdString();
  EXPECT_FALSE(data.ffVypisy.active());
  // Counts the payments of both documents, so a lost V2 would show too.
  EXPECT_EQ(rowCount("VYP"), 3) << "nothing deleted";
}

TEST_F(PrehledUhradTest, OpenTableIsPutBackWhereItStood) {
  ASSERT_TRUE(data.OpenffVyp(0, QStringLiteral("DAT")));
  data.ffVypisy.last();
  // All three payments share one date, so the statement number is what tells which row the table
  // stood on.
  const QString before = data.ffVypisy["VYP_DO2"].asString();
  expectList();
  ASSERT_TRUE(TPrehledUhrad::UkazUhrady(QStringLiteral("0000000002"), nullptr));
  EXPECT_EQ(shown.size(), 1);
  EXPECT_TRUE(data.ffVypisy.active());
  EXPECT_EQ(data.ffVypisy.indexName(), QStringLiteral("DAT"));
  // A range left behind would hide the other documents' payments from the caller.
  EXPECT_FALSE(data.ffVypisy.rangeActive());
  EXPECT_EQ(data.ffVypisy["VYP_DO2"].asString(), before);
}

}  // namespace
