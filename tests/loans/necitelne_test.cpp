// A loan when a table it reads cannot be read: the item's posting or the
// print stops with the reason, nothing is posted, and the window stays
// open with what was typed. No step is taken for done that failed.

#include "loans/pujpoledit.h"
#include "reports/vybertiskudokladu.h"
#include "tests/loans/zap_fixture.h"
#include "tests/support/zastaveny.h"
#include "tests/support/ztracenatabulka.h"

namespace {

const QString kKartaNecitelna = QStringLiteral("000123");

class NecitelnaZapujcka : public ZapFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  QString ztrat(const char* key) {
    return ZtratTabulku(data.database(), dir.path(), QString::fromLatin1(key));
  }
  // The card's pieces on loan, from its own row (the stock may be gone).
  double pujceno() {
    db::Table sor(data.database(), QStringLiteral("SOR"));
    if (!sor.open()) return -1;
    sor.setIndex(QStringLiteral("KAV"));
    return sor.findKey({kKartaNecitelna}) ? sor["SOR_PUJ"].asFloat() : -1;
  }
  // A new loan of the customer 0000001 from the overview: act works in it.
  void novaZapujcka(const std::function<void(TDokladZapujcka&)>& act) {
    overview<TZapujckyPrehled>([&](TZapujckyPrehled&) {
      document<TDokladZapujcka>([&](TDokladZapujcka& d) {
        header(d, QStringLiteral("0000001"));
        act(d);
      });
      press(Qt::Key_F2);
    });
  }
};

// The stock of the card's variants, which the posting checks the loan
// against, or the site's rental accounts cannot be read at "Zapiš": the
// store's reason after the window's text, the editor open with the pieces
// typed, nothing posted; leaving it gives the number back.
class PolozkaZapujcky : public NecitelnaZapujcka {};

TEST_P(PolozkaZapujcky, AnItemWhosePostingCannotReadStaysTypedAndPostsNothing) {
  QString tabulka, cislo;
  ZastavenyEditor editor;
  double obsah = -1;
  novaZapujcka([&](TDokladZapujcka& d) {
    expectWindow<TPujPolEdit>(QStringLiteral("TPujPolEdit"), [&](TPujPolEdit& e) {
      typeInto(e.DBEditLumeta1, kKartaNecitelna);
      typeInto(e.DBEditLumeta3, QStringLiteral("3"), Qt::Key_unknown);
      tabulka = ztrat(GetParam());
      ui::Messages::clearRecorded();
      cislo = d.LabelCislo->text();
      click(e.Button2);
      editor = Zastaveny(e, e.DBEditLumeta3);
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
    obsah = data.DokladObsah.totalRows();
    press(Qt::Key_Escape);
  });
  ASSERT_NO_FATAL_FAILURE(
      OcekavejDuvod(editor.zpravy, QString::fromUtf8("Nepotvrzen zápis do karty"), tabulka));
  EXPECT_TRUE(editor.otevreno) << "the editor stays";
  EXPECT_TRUE(editor.naPoli);
  EXPECT_EQ(editor.text, QStringLiteral("3"));
  EXPECT_DOUBLE_EQ(obsah, 0) << "left with Esc: the line is dropped";
  ASSERT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_TRUE(journal(cislo).isEmpty());
  EXPECT_DOUBLE_EQ(pujceno(), 0);
  EXPECT_EQ(counter("CIS_PUJ"), QStringLiteral("41")) << "the number went back";
  EXPECT_EQ(rowCount(QStringLiteral("PUJ")), 0);
}

INSTANTIATE_TEST_SUITE_P(Tabulky, PolozkaZapujcky, ::testing::Values("SKL", "SKP"),
                         [](const auto& info) { return std::string(info.param); });

// The owner firm or the site that the printed loan heads with cannot be
// read: the print tells why, goes nowhere, and the loan stays open (before,
// such a print closed it as printed); Esc then closes it kept.
class TiskZapujcky : public NecitelnaZapujcka {};

TEST_P(TiskZapujcky, APrintThatCannotReadItsHeadingLeavesTheLoanOpen) {
  QString tabulka, cislo;
  TiskBezTiskarny tisk;
  novaZapujcka([&](TDokladZapujcka& d) {
    newItem<TPujPolEdit>(kKartaNecitelna, QStringLiteral("2"));
    cislo = d.LabelCislo->text();
    tabulka = ztrat(GetParam());
    ui::Messages::clearRecorded();
    expectWindow<TVyberTiskuDokladu>("TVyberTiskuDokladu",
                                     [](TVyberTiskuDokladu& t) { click(t.Button2); });
    tisk = f8AEsc(d);
  });
  ASSERT_NO_FATAL_FAILURE(expectTiskBezTabulky(tisk, tabulka));
  EXPECT_EQ(journal(cislo), QStringList{QStringLiteral("001 000123 2")});
}

INSTANTIATE_TEST_SUITE_P(Tabulky, TiskZapujcky, ::testing::Values("VLA", "EXP"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
