// The item code lists: new and changed rows through their editors, the
// editors' checks, refused and confirmed removals in browse mode.
#include <QPushButton>
#include <sqlite3.h>

#include "catalogs/ciselniky.h"
#include "catalogs/kodsortimentu.h"
#include "catalogs/picker.h"
#include "cis_fixture.h"
#include "controls/dbeditlumeta.h"
#include "platform/ui/grid.h"

namespace {

class ItemCodeTest : public CatalogFixture {
 protected:
  ui::Form main;
  void SetUp() override {
    CatalogFixture::SetUp();
    main.move(60, 30);
    main.show();
  }

  // Browses the list as from the main menu; act does what the user does.
  void browse(Ciselnik c, const std::function<void(TPicker&)>& act) {
    expectWindow(PopisCiselniku(c).okno, [&](QDialog& d) {
      auto& p = dynamic_cast<TPicker&>(d);
      act(p);
      if (d.isVisible()) QTest::keyClick(p.Grid, Qt::Key_Escape);
    });
    ProhlizejCiselnik(c, &main, 210, 40);
    EXPECT_EQ(ui::Modal::pending(), 0);
  }

  // The next editor is answered by act.
  static void expectEditor(const char* cls, const std::function<void(TKodEdit&)>& act) {
    expectWindow(QString::fromLatin1(cls), [act](QDialog& d) { act(dynamic_cast<TKodEdit&>(d)); });
  }

  // Moves the grid's cursor to the row with that code.
  static void goTo(TPicker& p, const QString& field, const QString& code) {
    QTest::keyClick(p.Grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 50 && p.tabulka()[field].asString() != code; ++i)
      QTest::keyClick(p.Grid, Qt::Key_Down);
    ASSERT_EQ(p.tabulka()[field].asString(), code);
  }

  void addCard(const QString& kav, std::initializer_list<std::pair<const char*, const char*>> codes) {
    Fields pole = {{"SOR_KAV", kav}, {"SOR_NAC", QStringLiteral("Karta ") + kav}};
    for (const auto& [f, v] : codes) pole.emplace_back(f, QString::fromLatin1(v));
    put("SOR", pole);
  }
};

struct Member {
  Ciselnik c;
  const char* editor;
  const char* caption;
  const char* codeField;
  const char* nameField;
};
const Member kMembers[] = {
    {Ciselnik::DruhSort, "TDruhSortiEdit", "Editace druhu sortimentu", "SDR_SKU", "SDR_NAC"},
    {Ciselnik::SkupSorti, "TSortiSkupEdit", "Editace položky skupiny", "SSK_SKU", "SSK_NAC"},
    {Ciselnik::PodSkSort, "TSortiPskEdit", "Editace položky podskupiny", "SPK_SKU", "SPK_NAC"},
    {Ciselnik::Vyrobci, "TSortiVyrobceEdit", "Editace položky výrobce", "SVR_CIS", "SVR_NAC"},
};

// F2 appends a row edited in the member's editor 30, 55 from the list; a
// kind code must have three characters (the field takes no more, and a
// shorter one says so), the other members take any code.
TEST_F(ItemCodeTest, NewRowsThroughTheEditors) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.editor);
    ui::Messages::clearRecorded();
    const CiselnikPopis p = PopisCiselniku(m.c);
    const bool kind = m.c == Ciselnik::DruhSort;
    browse(m.c, [&](TPicker& list) {
      expectEditor(m.editor, [&](TKodEdit& e) {
        EXPECT_EQ(e.windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(e.pos() - list.pos(), QPoint(30, 55));
        EXPECT_TRUE(e.EditKod->hasFocus());
        for (const char* code : {"45", "4"}) {
          typeInto(e.EditKod, QString::fromLatin1(code));
          EXPECT_EQ(e.EditKod->hasFocus(), kind) << code;
        }
        typeInto(e.EditKod, QStringLiteral("456"));
        EXPECT_TRUE(e.EditNazev->hasFocus());
        typeInto(e.EditNazev, QStringLiteral("Šalování"));
        QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      });
      QTest::keyClick(list.Grid, Qt::Key_F2);
      EXPECT_TRUE(list.Grid->hasFocus());
      EXPECT_EQ(list.tabulka()[p.kodPole].asString(), QStringLiteral("456"));
    });
    EXPECT_EQ(fieldOf(p.tabulka->key(), "KOD", {"456"}, m.nameField).toString(),
              QStringLiteral("Šalování"));
    if (m.c == Ciselnik::SkupSorti) {
      EXPECT_EQ(fieldOf("SSK", "KOD", {"456"}, "SSK_CMN"), QVariant(0.0)) << "a new group starts at 0";
    }
    const QStringList kratky = {QString::fromUtf8("Kód 45 nemá právě 3 znaky !"),
                                QString::fromUtf8("Kód 4 nemá právě 3 znaky !")};
    EXPECT_EQ(messages(), kind ? kratky : QStringList()) << messages().join('|').toStdString();
  }
}

// F4 edits the current row; Storno and Esc drop the change.
TEST_F(ItemCodeTest, ChangedRowAndCancelledEdits) {
  browse(Ciselnik::Vyrobci, [&](TPicker& list) {
    goTo(list, "SVR_CIS", "BET");
    expectEditor("TSortiVyrobceEdit", [](TKodEdit& e) {
      EXPECT_EQ(e.EditKod->text(), QStringLiteral("BET"));
      typeInto(e.EditNazev, QStringLiteral("Beta Bau"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
    expectEditor("TSortiVyrobceEdit", [](TKodEdit& e) {
      typeInto(e.EditNazev, QStringLiteral("Zahozeno"));
      QTest::keyClick(e.EditKod, Qt::Key_Escape);
    });
    QTest::keyClick(list.Grid, Qt::Key_F4);
    expectEditor("TSortiVyrobceEdit", [](TKodEdit& e) {
      typeInto(e.EditKod, QStringLiteral("XYZ"));
      QTest::mouseClick(e.ButtonStorno, Qt::LeftButton);
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(column("SVR", "SVR_CIS", "KOD"), (QStringList{"ALF", "BET", "GAM"}));
  EXPECT_EQ(column("SVR", "SVR_NAC", "KOD"), (QStringList{"Alfa", "Beta Bau", "Gama"}));
}

// A group's handling price must be a number not below 0, also when the
// focus moves to "Storno"; Esc still cancels.
TEST_F(ItemCodeTest, GroupHandlingPriceIsNotNegative) {
  browse(Ciselnik::SkupSorti, [&](TPicker& list) {
    expectEditor("TSortiSkupEdit", [](TKodEdit& e) {
      auto& g = dynamic_cast<TSortiSkupEdit&>(e);
      EXPECT_EQ(g.EditCena->text(), QStringLiteral("0,00"));
      typeInto(g.EditKod, QStringLiteral("030"));
      typeInto(g.EditNazev, QStringLiteral("Podpěry"));
      typeInto(g.EditCena, QStringLiteral("-1,5"));
      EXPECT_TRUE(g.EditCena->hasFocus());
      QTest::mouseClick(g.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(g.EditCena->hasFocus());
      EXPECT_TRUE(g.isVisible());
      // A click on "Storno" does not take the price out of its field either;
      // Esc leaves the editor without a row.
      QTest::mouseClick(g.ButtonStorno, Qt::LeftButton);
      EXPECT_TRUE(g.EditCena->hasFocus());
      EXPECT_TRUE(g.isVisible());
      DroppingTyped ano;
      QTest::keyClick(g.EditCena, Qt::Key_Escape);
      EXPECT_FALSE(g.isVisible());
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
    expectEditor("TSortiSkupEdit", [](TKodEdit& e) {
      auto& g = dynamic_cast<TSortiSkupEdit&>(e);
      typeInto(g.EditKod, QStringLiteral("030"));
      typeInto(g.EditNazev, QStringLiteral("Podpěry"));
      typeInto(g.EditCena, QStringLiteral("2,75"));
      QTest::mouseClick(g.ButtonZapis, Qt::LeftButton);
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(column("SSK", "SSK_SKU", "KOD"), (QStringList{"000", "010", "020", "030"}));
  EXPECT_DOUBLE_EQ(fieldOf("SSK", "KOD", {"030"}, "SSK_CMN").toDouble(), 2.75);
}

// The focus going to "Storno" does not let a negative handling price out
// of its field; Esc still leaves the editor without a row.
TEST_F(ItemCodeTest, NegativeHandlingPriceIsRefusedAlsoOnTheWayToStorno) {
  browse(Ciselnik::SkupSorti, [&](TPicker& list) {
    expectEditor("TSortiSkupEdit", [](TKodEdit& e) {
      auto& g = dynamic_cast<TSortiSkupEdit&>(e);
      typeInto(g.EditKod, QStringLiteral("030"));
      typeInto(g.EditNazev, QStringLiteral("Podpěry"));
      typeInto(g.EditCena, QStringLiteral("-1"), Qt::Key_unknown);
      g.ButtonStorno->setFocus(Qt::TabFocusReason);
      EXPECT_TRUE(g.EditCena->hasFocus());
      QTest::keyClick(g.EditCena, Qt::Key_Tab);
      EXPECT_TRUE(g.EditCena->hasFocus());
      DroppingTyped ano;
      QTest::keyClick(g.EditCena, Qt::Key_Escape);
      EXPECT_FALSE(g.isVisible());
      EXPECT_EQ(g.modalResult(), ui::mrCancel);
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
  });
  EXPECT_EQ(column("SSK", "SSK_SKU", "KOD"), (QStringList{"000", "010", "020"}));
}

// A refused or failed store says why and keeps the editor with what was
// typed: an empty code, a code that exists, a write the store refuses.
TEST_F(ItemCodeTest, RefusedAndFailedStoresKeepTheTypedText) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("dravix.db").toUtf8().constData(), &raw), SQLITE_OK);
  browse(Ciselnik::PodSkSort, [&](TPicker& list) {
    expectEditor("TSortiPskEdit", [&](TKodEdit& e) {
      typeInto(e.EditNazev, QStringLiteral("Bez kódu"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages(), QStringList{"Kód není vyplněn !"});
      EXPECT_TRUE(e.EditKod->hasFocus());

      typeInto(e.EditKod, QStringLiteral("002"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      EXPECT_EQ(messages().value(1), QStringLiteral("Kód 002 již existuje !"));
      EXPECT_EQ(e.EditKod->text(), QStringLiteral("002"));
      EXPECT_EQ(e.EditNazev->text(), QStringLiteral("Bez kódu"));

      const QByteArray sql = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" "
                                            "BEGIN SELECT RAISE(ABORT, 'disk plný'); END")
                                 .arg(data.database().physicalName("SPK"))
                                 .toUtf8();
      ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
      typeInto(e.EditKod, QStringLiteral("003"));
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_TRUE(e.isVisible());
      ASSERT_EQ(messages().size(), 3);
      EXPECT_TRUE(messages()[2].startsWith("Záznam nelze uložit: ")) << messages()[2].toStdString();
      EXPECT_TRUE(messages()[2].contains("disk plný")) << messages()[2].toStdString();
      EXPECT_EQ(e.EditKod->text(), QStringLiteral("003"));
      EXPECT_EQ(e.EditNazev->text(), QStringLiteral("Bez kódu"));

      sqlite3_exec(raw, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
      QTest::mouseClick(e.ButtonZapis, Qt::LeftButton);
      EXPECT_FALSE(e.isVisible());
    });
    QTest::keyClick(list.Grid, Qt::Key_F2);
  });
  sqlite3_close(raw);
  EXPECT_EQ(column("SPK", "SPK_SKU", "KOD"), (QStringList{"000", "001", "002", "003"}));
  EXPECT_EQ(fieldOf("SPK", "KOD", {"003"}, "SPK_NAC").toString(), QStringLiteral("Bez kódu"));
}

// Ctrl+Del in a list opened for browsing asks first; a code that a card
// (or a customer's group discount) uses stays, with the reason; an unused
// one goes; a cancelled question keeps it.
TEST_F(ItemCodeTest, RemovalOfCodesStillUsedIsRefused) {
  addCard("100001", {{"SOR_DRU", "100"}, {"SOR_SKU", "010"}, {"SOR_PSK", "001"}, {"SOR_VYR", "BET"}});
  put("SLS", {{"SLS_ODB", "0000007"}, {"SLS_SKU", "020"}});
  ASSERT_FALSE(HasFatalFailure());

  struct Case {
    Ciselnik c;
    const char* field;
    const char* nameField;
    const char* used;
    const char* reason;
    const char* unused;
  };
  const Case cases[] = {
      {Ciselnik::DruhSort, "SDR_SKU", "SDR_NAC", "100", "Kód 100 nelze odstranit, protože ho používá karta 100001", "200"},
      {Ciselnik::SkupSorti, "SSK_SKU", "SSK_NAC", "010", "Kód 010 nelze odstranit, protože ho používá karta 100001", "000"},
      {Ciselnik::SkupSorti, "SSK_SKU", "SSK_NAC", "020", "Kód 020 nelze odstranit, protože ho používá sleva odběratele 0000007", "000"},
      {Ciselnik::PodSkSort, "SPK_SKU", "SPK_NAC", "001", "Kód 001 nelze odstranit, protože ho používá karta 100001", "002"},
      {Ciselnik::Vyrobci, "SVR_CIS", "SVR_NAC", "BET", "Kód BET nelze odstranit, protože ho používá karta 100001", "GAM"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.used);
    const CiselnikPopis p = PopisCiselniku(k.c);
    const QStringList before = column(p.tabulka->key(), k.field, "KOD");
    QList<int> answers;
    ui::Messages::startRecording([&](const ui::Messages::Record& r) {
      return answers.isEmpty() ? int(ui::Messages::Ok) : answers.takeFirst();
    });
    browse(k.c, [&](TPicker& list) {
      goTo(list, k.field, k.used);
      QTest::keyClick(list.Grid, Qt::Key_Delete, Qt::ControlModifier);
      EXPECT_EQ(messages(), (QStringList{"Delete record?", QString::fromUtf8(k.reason)}));
      goTo(list, k.field, k.unused);
      answers = {ui::Messages::Cancel};
      QTest::keyClick(list.Grid, Qt::Key_Delete, Qt::ControlModifier);
      EXPECT_EQ(column(p.tabulka->key(), k.field, "KOD"), before) << "the question was cancelled";
      QTest::keyClick(list.Grid, Qt::Key_Delete, Qt::ControlModifier);
    });
    QStringList after = before;
    after.removeOne(QString::fromLatin1(k.unused));
    EXPECT_EQ(column(p.tabulka->key(), k.field, "KOD"), after);
    EXPECT_EQ(messages().size(), 4) << messages().join('|').toStdString();
    // Put the unused code back for the next case of the same list.
    fill(p.tabulka->key().toLatin1().constData(), {k.field, k.nameField}, {{k.unused, "Zpět"}});
  }
}

// In select mode Enter returns the current row; Ctrl+Del does nothing.
TEST_F(ItemCodeTest, SelectModeReturnsTheRowAndNeverDeletes) {
  ASSERT_TRUE(TData::OpenTable(data.ffSortiDruh, QStringLiteral("KOD")));
  data.ffSortiDruh.first();
  expectWindow(QStringLiteral("TPrehledDruhSort"), [](QDialog& d) {
    auto& p = dynamic_cast<TPicker&>(d);
    EXPECT_TRUE(p.Vyber);
    QTest::keyClick(p.Grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(p.Grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(p.Grid, Qt::Key_Return);
  });
  EXPECT_TRUE(ZobrazCiselnik(Ciselnik::DruhSort, &main, 160, 80, true));
  EXPECT_EQ(data.ffSortiDruh["SDR_SKU"].asString(), QStringLiteral("200"));
  EXPECT_EQ(column("SDR", "SDR_SKU", "KOD"), (QStringList{"000", "100", "200"}));
  EXPECT_TRUE(messages().isEmpty());
}

}  // namespace
