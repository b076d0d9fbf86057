// The lines of a prepared supplier delivery taken from the delivery file
// into a receipt from a supplier with F9 in its document window.
#include <QDir>
#include <QLabel>
#include <functional>

#include "controls/editlumeta.h"
#include "tests/stock/skl_fixture.h"
#include "tests/support/dbfsoubor.h"
#include "transfer/windows/podkladyimport.h"

namespace {

// Writes a delivery file into the import folder, takes it over with F9 in the window of a new
// delivery and checks the messages, the number drawn, the journal, the stock and the stored
// header. A test queues the handler of each window first and then presses the key that opens it,
// so the calls nest: overview, delivery window, import dialog. The counter CIS_PPD stands at 41 at
// the start, so the first delivery that posts a row becomes 0000000042, and one that posts none
// leaves 41 and no PPD row. The last test sets the flag of a running import by hand to see what
// the window then refuses.
class Podklady : public SklFixture {
 protected:
  void SetUp() override {
    SklFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(data.CestaImport));
  }
  QString soubor() const { return data.CestaImport + QStringLiteral("Pod0000.dbf"); }
  // F9 in a new delivery of supplier 000001 with the number "D1": the
  // messages it gave and the number the delivery has then.
  void importujD1(QStringList& zpravy, QString& cislo) {
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
        // Cleared after the supplier is typed, so that the messages returned are those of F9
        // alone.
        ui::Messages::clearRecorded();
        podklady(QStringLiteral("D1"));
        press(Qt::Key_F9);
        zpravy = messages();
        cislo = d.LabelCislo->text();
        ASSERT_TRUE(activate(&d));
        press(Qt::Key_Escape);
      });
      press(Qt::Key_F2);
    });
  }
  // The number typed into the import dialog, confirmed with "Import".
  static void podklady(const QString& text) {
    // Only queues the answer and returns, so it has to be called before F9. The text is captured
    // by value because the handler runs later, when the caller's string may be gone.
    next<TFormPodkladyImport>([text](TFormPodkladyImport& f) {
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Import dat z modulu \"Kalkulace cen\""));
      EXPECT_EQ(f.Edit1->maxLength(), 10);
      typeInto(f.Edit1, text, Qt::Key_unknown);
      click(f.Button1);
    });
  }
};

TEST_F(Podklady, LinesOfOneNumberBecomeLinesOfTheDelivery) {
  // Of the D1 rows only the first can be posted: variant 09 gives the message and the deleted row
  // is passed over silently. The 8 pieces of the deleted row would show in the journal and in the
  // stock of variant 02.
  ASSERT_TRUE(zapisDbf(soubor(), polePodkladu(),
                       {{{"000123", "01", "4", "D1"}},
                        {{"000123", "02", "6", "D2"}},     // another delivery
                        {{"000123", "09", "3", "D1"}},     // no such variant
                        {{"000123", "02", "8", "D1"}, true}}));  // deleted
  QString cislo;
  QStringList zpravy1, zpravy2;
  int radku1 = -1;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      podklady(QStringLiteral("  d1 "));  // blanks and letter case do not matter
      press(Qt::Key_F9);
      zpravy1 = messages();
      cislo = d.LabelCislo->text();
      // Counted before the second import, when the delivery holds just the one line of D1.
      radku1 = int(data.DokladObsah.recordCount());
      ui::Messages::clearRecorded();
      ASSERT_TRUE(activate(&d));
      podklady(QStringLiteral("D2"));  // a second import keeps the number
      press(Qt::Key_F9);
      zpravy2 = messages();
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  EXPECT_EQ(zpravy1, QStringList{QString::fromUtf8("Karta 000123/09 není ve skladu ")});
  EXPECT_TRUE(zpravy2.isEmpty()) << zpravy2.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(radku1, 1);
  EXPECT_EQ(cislo, QStringLiteral("0000000042"));
  EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("42"));
  // The second import continues the same document: both lines are under number 42, and the counter
  // moved by one only.
  EXPECT_EQ(journal(cislo), (QStringList{"001 000123/01 4 400", "001 000123/02 6 600"}));
  EXPECT_DOUBLE_EQ(stp("01"), 14.0);
  EXPECT_DOUBLE_EQ(stp("02"), 6.0);
  const Values h = stored("PPD", cislo);
  // 4 + 6 = 10 pieces at 119 give 1190. The other sum takes 10 a piece for variant 01 and 20 for
  // variant 02: 40 + 120 = 160.
  EXPECT_DOUBLE_EQ(h["HLA_PCA"].toDouble(), 10 * 119.0);
  EXPECT_DOUBLE_EQ(h["HLA_NCA"].toDouble(), 4 * 10.0 + 6 * 20.0);
  EXPECT_FALSE(data.UlohaImportuBezi);
}

TEST_F(Podklady, WhatCannotBeImportedIsReportedAndChangesNothing) {
  // The message sets its own backslash between folder and name, so the expected text is built from
  // the folder and not from soubor().
  const QString slozka = data.CestaImport;
  struct Case {
    const char* jak;
    bool soubor;
    bool dodavatel;
    const char* cislo;
    QStringList zpravy;
  } cases[] = {
      {"no file", false, true, "D1",
       {QStringLiteral("Soubor ") + slozka + QStringLiteral("\\Pod0000.dbf nebyl nalezen ")}},
      {"no row of the number", true, true, "D7",
       {TDataImport::ZpravaBezRadku(QStringLiteral("D7"))}},
      {"no supplier", true, false, "D1", {QString::fromUtf8("Není zadán odběratel")}},
      {"card not in the catalogue", true, true, "X1",
       {QString::fromUtf8("Karta 000999/01 není v sortimentu ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    // The file of the case before would otherwise still be there, and the case without a file
    // needs the folder to have none.
    QFile::remove(soubor());
    if (c.soubor) {
      ASSERT_TRUE(zapisDbf(soubor(), polePodkladu(),
                           {{{"000123", "01", "4", "D1"}}, {{"000999", "01", "1", "X1"}}}));
    }
    // Taken once the file is in place and before the window opens, so it covers everything the
    // delivery does up to its closing.
    const Snapshot pred = snapshot();
    QStringList zpravy;
    overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
      next<TDokladDodavka>([&](TDokladDodavka& d) {
        if (c.dodavatel) typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
        podklady(QString::fromLatin1(c.cislo));
        press(Qt::Key_F9);
        zpravy = messages();
        // The next case reads messages() with no clearing of its own before F9, so what this one
        // recorded has to go here.
        ui::Messages::clearRecorded();
        ASSERT_TRUE(activate(&d));
        click(d.Button4);
      });
      press(Qt::Key_F2);
    });
    EXPECT_EQ(zpravy, c.zpravy);
    EXPECT_EQ(snapshot(), pred);
    // No row could be posted: no number is drawn and no receipt stays.
    EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("41"));
    EXPECT_EQ(rowCount(QStringLiteral("PPD")), 0);
  }
}

// A quantity that is not whole pieces received (no number, an exponent,
// below 0, part of a piece) is reported with its row and left out; a
// delivery of which no row is posted draws no number and stores no header.
TEST_F(Podklady, ARowWhoseQuantityIsNoNumberIsReportedAndLeftOut) {
  // Both values go into one arg() call, which fills %1 and %2 in a single pass, so a percent sign
  // in a value would not be taken for a place to fill.
  auto zprava = [](const char* hodnota, const char* proc) {
    return QString::fromUtf8("Řádek 1 souboru Pod0000.dbf (karta 000123/01): množství \"%1\" %2; "
                             "řádek nebyl převzat.")
        .arg(QString::fromLatin1(hodnota), QString::fromUtf8(proc));
  };
  const QString spatne = QString::fromUtf8(
      "Řádek 1 souboru Pod0000.dbf (karta 000123/01): množství \"x\" není číslo; řádek nebyl převzat.");
  // An empty denik means that nothing is posted. The case that does post has to stay last: it
  // moves the counter to 42 and leaves a PPD row, while the cases before it expect 41 and none.
  struct Case {
    const char* jak;
    QList<DbfRadek> radky;
    QStringList zpravy;
    QStringList denik;
  } cases[] = {
      {"only the bad row", {{{"000123", "01", "x", "D1"}}}, {spatne}, {}},
      {"an exponent",
       {{{"000123", "01", "1e5", "D1"}}},
       {zprava("1e5", "není prosté číslo (exponent jen u čísel menších než 0,00001)")},
       {}},
      {"not a number", {{{"000123", "01", "NaN", "D1"}}}, {zprava("NaN", "není číslo")}, {}},
      {"pieces below 0",
       {{{"000123", "01", "-5", "D1"}}},
       {zprava("-5", "se nevejde do pole: množství od 0 do 99 999 999,999")},
       {}},
      {"part of a piece", {{{"000123", "01", "2.5", "D1"}}}, {zprava("2.5", "není celé číslo")}, {}},
      {"a bad row and a good one",
       {{{"000123", "01", "x", "D1"}}, {{"000123", "02", "3", "D1"}}},
       {spatne},
       {"001 000123/02 3 300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    ASSERT_TRUE(zapisDbf(soubor(), polePodkladu(), c.radky));
    QStringList zpravy;
    QString cislo;
    importujD1(zpravy, cislo);
    EXPECT_EQ(zpravy, c.zpravy);
    if (c.denik.isEmpty()) {
      EXPECT_EQ(cislo, QString());
      EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("41"));
      EXPECT_EQ(rowCount(QStringLiteral("PPD")), 0);
    } else {
      EXPECT_EQ(cislo, QStringLiteral("0000000042"));
      EXPECT_EQ(journal(cislo), c.denik);
      EXPECT_DOUBLE_EQ(stored("PPD", cislo)["HLA_NCA"].toDouble(), 3 * 20.0);
    }
    // Holds for every case, since each bad row is for variant 01 and the one good row is for
    // variant 02.
    EXPECT_DOUBLE_EQ(stp("01"), 10.0);
  }
}

// A delivery file whose header claims more than the file holds is refused
// before a row is read, with one message naming the file and what is wrong,
// and nothing is posted; one that counts fewer rows than it holds gives the
// rows it counts.
TEST_F(Podklady, AFileThatClaimsMoreThanItHoldsIsRefusedAndPostsNothing) {
  const QString odmitnuto =
      QStringLiteral("Osetreni vyjimky\nSoubor %1 není čitelný soubor DBF: ").arg(soubor());
  // The DBF header keeps the record count in 4 bytes at offset 4 and the record length in 2 bytes
  // at offset 10. The count 0xffffffff has to be reported as 4294967295, so it must be read
  // without a sign. Cutting 1 + 7 bytes is less than one record of 25, so one whole record is
  // left. The case that imports goes last, because it draws number 42 and the others expect 41.
  struct Case {
    const char* jak;
    std::function<bool(const QString&)> poskod;
    QString zprava;  // empty: imported
    QStringList denik = {};
  } cases[] = {
      {"2^31 - 1 records", [](const QString& c) { return prepisDbf(c, 4, 0x7fffffffu, 4); },
       odmitnuto + QString::fromUtf8("hlavička udává 2147483647 záznamů po 25 bajtech, soubor "
                                     "jich obsahuje celých jen 2")},
      {"2^32 - 1 records", [](const QString& c) { return prepisDbf(c, 4, 0xffffffffu, 4); },
       odmitnuto + QString::fromUtf8("hlavička udává 4294967295 záznamů po 25 bajtech, soubor "
                                     "jich obsahuje celých jen 2")},
      {"a million records", [](const QString& c) { return prepisDbf(c, 4, 1000000, 4); },
       odmitnuto + QString::fromUtf8("hlavička udává 1000000 záznamů po 25 bajtech, soubor jich "
                                     "obsahuje celých jen 2")},
      {"a record beyond the file", [](const QString& c) { return prepisDbf(c, 10, 30000, 2); },
       odmitnuto + QString::fromUtf8("hlavička udává 2 záznamů po 30000 bajtech, soubor jich "
                                     "obsahuje celých jen 0")},
      {"the last record cut", [](const QString& c) { return zkratDbf(c, 1 + 7); },
       odmitnuto + QString::fromUtf8("hlavička udává 2 záznamů po 25 bajtech, soubor jich "
                                     "obsahuje celých jen 1")},
      {"fewer records than present", [](const QString& c) { return prepisDbf(c, 4, 1, 4); },
       QString(), {"001 000123/01 4 400"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jak);
    ASSERT_TRUE(zapisDbf(soubor(), polePodkladu(),
                         {{{"000123", "01", "4", "D1"}}, {{"000123", "02", "6", "D1"}}}));
    ASSERT_TRUE(c.poskod(soubor()));
    // Taken after the file is damaged, so that only what the import does can make a difference.
    const Snapshot pred = snapshot();
    QStringList zpravy;
    QString cislo;
    importujD1(zpravy, cislo);
    // The flag has to fall after a refusal too; left set, it would block the next import and keep
    // the window from closing, as the last test shows.
    EXPECT_FALSE(data.UlohaImportuBezi);
    if (c.zprava.isEmpty()) {
      EXPECT_EQ(zpravy, QStringList());
      // The header counts one record, so the 6 pieces of variant 02, though present in the file,
      // are not posted.
      EXPECT_EQ(journal(cislo), c.denik);
      continue;
    }
    EXPECT_EQ(zpravy, QStringList{c.zprava});
    EXPECT_EQ(snapshot(), pred);
    EXPECT_EQ(cislo, QString());
    EXPECT_EQ(counter("CIS_PPD"), QStringLiteral("41"));
    EXPECT_EQ(rowCount(QStringLiteral("PPD")), 0);
  }
}

TEST_F(Podklady, WhileAnImportRunsTheDeliveryNeitherImportsNorPrintsNorCloses) {
  ASSERT_TRUE(zapisDbf(soubor(), polePodkladu(), {{{"000123", "01", "4", "D1"}}}));
  QStringList zpravy;
  bool zustalo = false;
  overview<TDodavkyPrehled>([&](TDodavkyPrehled&) {
    next<TDokladDodavka>([&](TDokladDodavka& d) {
      typeInto(d.DBEditLumeta1, QStringLiteral("000001"));
      // No podklady() call goes before F9 here, as the import dialog is not to open at all.
      data.UlohaImportuBezi = true;  // an import is under way
      press(Qt::Key_F9);
      press(Qt::Key_F8);
      press(Qt::Key_Escape);
      d.close();
      zpravy = messages();
      // Read while the flag is still set: mrNone means that neither Escape nor close() has ended
      // the window.
      zustalo = d.modalResult() == ui::mrNone;
      // Without this the second Escape would be refused as well, and the F2 that opened the window
      // would not return.
      data.UlohaImportuBezi = false;
      press(Qt::Key_Escape);
    });
    press(Qt::Key_F2);
  });
  // Four attempts, F9, F8, Escape and close(), leave one message between them.
  EXPECT_EQ(zpravy, QStringList{QString::fromUtf8("Úloha importu spuštěna")});
  EXPECT_TRUE(zustalo);
  EXPECT_TRUE(sestavy->Behy.isEmpty());
  EXPECT_EQ(ui::Modal::unanswered(), QStringList());
}

}  // namespace
