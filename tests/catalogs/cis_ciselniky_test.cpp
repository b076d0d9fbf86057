// The small code lists and their pickers: the code check of an editor's
// field, the pickers leaving their tables on the chosen row, browsing from
// the main menu, and that no picker deletes.
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogs/ciselniky.h"
#include "catalogs/cisprehledy.h"
#include "catalogs/kodsortimentu.h"
#include "catalogs/picker.h"
#include "cis_fixture.h"
#include "controls/dbeditlumeta.h"
#include "platform/mem/memtable.h"
#include "platform/ui/grid.h"

namespace {

class CodeListTest : public CatalogFixture {
 protected:
  // The window of an editor at a known place.
  ui::Form opener;
  void SetUp() override {
    CatalogFixture::SetUp();
    opener.move(100, 80);
    opener.resize(300, 200);
  }
};

struct Member {
  Ciselnik c;
  const char* window;
  const char* caption;
  const char* second;  // code of the second row in code order
};
const Member kMembers[] = {
    {Ciselnik::Ceniky, "TCenikyPrehled", "Přehled ceníků", "B"},
    {Ciselnik::FormaUhrady, "TPrehledFormaUhrady", "Přehled forem úhrady", "P"},
    {Ciselnik::FormaDopravy, "TPrehledFormaDopravy", "Přehled forem dopravy", "P"},
    {Ciselnik::TypOdb, "TPrehledTypOdb", "Přehled typů odběretelů", "002"},
    {Ciselnik::TypSlevOdb, "TPrehledTypSlevOdb", "Přehled množstevních slev", "200"},
    {Ciselnik::TypVydeje, "TTypVydeje", "Typy výdeje", "V02"},
    {Ciselnik::Pobocky, "TPrehledPobocek", "Přehled vnitřních poboček", "0002"},
    {Ciselnik::SkupSor, "TPrehledSkupSor", "Přehled skupin sortimentu", "010"},
    {Ciselnik::DruhSort, "TPrehledDruhSort", "Druhy sortimentu", "100"},
    {Ciselnik::SkupSorti, "TPrehledSkupSorti", "Přehled skupin sortimentu", "010"},
    {Ciselnik::PodSkSort, "TPrehledPodSkSort", "Podskupiny sortimentu", "001"},
    {Ciselnik::Vyrobci, "TPrehledVyrobci", "Přehled výrobců", "BET"},
    {Ciselnik::Mje, "TPrehledMje", "Přehled měr.jednotek", "m"},
};

// An unknown code opens the list's picker at the offset; the row the user
// moves to and confirms with Enter becomes the code, and the table (kept
// open by the opener) stands on it.
TEST_F(CodeListTest, EachPickerLeavesItsTableOnTheChosenRow) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.window);
    const CiselnikPopis p = PopisCiselniku(m.c);
    ASSERT_TRUE(TData::OpenTable(*p.tabulka, QStringLiteral("KOD")));
    p.tabulka->last();  // the check starts the picker on the first row
    QPoint at;
    expectWindow(QString::fromLatin1(m.window), [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8(m.caption));
      at = d.pos() - opener.pos();
      auto* picker = dynamic_cast<TPicker*>(&d);
      ASSERT_NE(picker, nullptr);
      EXPECT_TRUE(picker->Grid->hasFocus());
      QTest::keyClick(picker->Grid, Qt::Key_Down);
      QTest::keyClick(picker->Grid, Qt::Key_Return);
    });
    QString text = QStringLiteral("?");
    bool valid = true;
    KontrolaKodu(m.c, &opener, 120, 130, nullptr, text, valid);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_TRUE(valid);
    EXPECT_EQ(text, QString::fromLatin1(m.second));
    EXPECT_EQ(at, QPoint(120, 130));
    ASSERT_TRUE(p.tabulka->active()) << "the opener's table stays open";
    EXPECT_EQ((*p.tabulka)[p.kodPole].asString(), QString::fromLatin1(m.second));
    TData::CloseTable(*p.tabulka);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A code of the list's width that exists exactly passes without a window;
// anything else opens the picker (here answered with the first row).
TEST_F(CodeListTest, CodeCheckAcceptsOnlyAnExactCodeOfItsWidth) {
  struct Case {
    Ciselnik c;
    const char* typed;
    bool picker;
    const char* result;
  };
  const Case cases[] = {
      {Ciselnik::Ceniky, "A", false, "A"},    {Ciselnik::Ceniky, " B ", false, " B "},
      {Ciselnik::Ceniky, "a", true, "A"},     {Ciselnik::Ceniky, "", true, "A"},
      {Ciselnik::Ceniky, "F", true, "A"},     {Ciselnik::TypOdb, "002", false, "002"},
      {Ciselnik::TypOdb, "02", true, "001"},  {Ciselnik::TypOdb, "004", true, "001"},
      {Ciselnik::TypSlevOdb, "300", false, "300"}, {Ciselnik::FormaDopravy, "v", true, "O"},
      {Ciselnik::Mje, "ks", false, "ks"},     {Ciselnik::Mje, "KS", true, "ks"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(PopisCiselniku(k.c).okno.toStdString()) + " '" + k.typed + "'");
    ui::Modal::reset();
    if (k.picker)
      expectWindow(PopisCiselniku(k.c).okno, [](QDialog& d) {
        QTest::keyClick(dynamic_cast<TPicker&>(d).Grid, Qt::Key_Return);
      });
    QString text = QString::fromUtf8(k.typed);
    bool valid = true;
    KontrolaKodu(k.c, &opener, 180, 180, nullptr, text, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(text, QString::fromUtf8(k.result));
    EXPECT_EQ(ui::Modal::shown().size(), k.picker ? 1 : 0);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_FALSE(PopisCiselniku(k.c).tabulka->active()) << "the check closes what it opened";
  }
}

// An editor's code field as the user meets it: Tab with an unknown code
// opens the picker; cancelling it empties the field and keeps the focus;
// a click on "Storno" leaves without any check.
TEST_F(CodeListTest, CodeFieldOfAnEditorWithItsPicker) {
  // The record being edited: a customer's payment form and a note.
  mem::MemTable zaznam(QStringLiteral("Odberatel"));
  zaznam.addField(QStringLiteral("EXT_FUH"), db::FieldType::Text, 1);
  zaznam.addField(QStringLiteral("EXT_POZ"), db::FieldType::Text, 30);
  ASSERT_TRUE(zaznam.open());
  zaznam.append();
  auto* lay = new QVBoxLayout(&opener);
  auto* forma = new TDBEditLumeta;
  forma->setEnterIsTab(true);
  forma->setDataField(&zaznam, QStringLiteral("EXT_FUH"));
  auto* dalsi = new TDBEditLumeta;
  dalsi->setDataField(&zaznam, QStringLiteral("EXT_POZ"));
  auto* storno = new QPushButton(QStringLiteral("Storno"));
  lay->addWidget(forma);
  lay->addWidget(dalsi);
  lay->addWidget(storno);
  forma->setOnValid([&](TDBEditLumeta*, QString& text, bool& valid) {
    KontrolaKodu(Ciselnik::FormaUhrady, &opener, 180, 180, storno, text, valid);
  });
  opener.show();
  ASSERT_TRUE(activate(&opener));

  // Cancel: refused, the typed code kept and named.
  expectWindow(QStringLiteral("TPrehledFormaUhrady"), [&](QDialog& d) {
    EXPECT_EQ(d.pos() - opener.pos(), QPoint(180, 180));
    QTest::keyClick(dynamic_cast<TPicker&>(d).Grid, Qt::Key_Escape);
  });
  ui::Messages::clearRecorded();
  typeInto(forma, QStringLiteral("x"));
  EXPECT_EQ(ui::Modal::pending(), 0);
  EXPECT_EQ(forma->text(), QStringLiteral("x"));
  EXPECT_TRUE(forma->hasFocus());
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Kód x není v číselníku Formy úhrady !")});

  // A pick replaces the text and the focus moves on (Enter acts as Tab).
  expectWindow(QStringLiteral("TPrehledFormaUhrady"), [&](QDialog& d) {
    auto& p = dynamic_cast<TPicker&>(d);
    QTest::keyClick(p.Grid, Qt::Key_Down);
    QTest::keyClick(p.Grid, Qt::Key_Down);
    QTest::keyClick(p.Grid, Qt::Key_Return);
  });
  typeInto(forma, QStringLiteral("h"), Qt::Key_Return);
  EXPECT_EQ(forma->text(), QStringLiteral("S"));
  EXPECT_EQ(zaznam["EXT_FUH"].asString(), QStringLiteral("S"));
  EXPECT_TRUE(dalsi->hasFocus());

  // "Storno" takes the focus without a check.
  const int shown = int(ui::Modal::shown().size());
  typeInto(forma, QStringLiteral("q"), Qt::Key_unknown);
  QTest::mouseClick(storno, Qt::LeftButton);
  EXPECT_EQ(int(ui::Modal::shown().size()), shown);
  EXPECT_TRUE(storno->hasFocus());
  EXPECT_EQ(forma->text(), QStringLiteral("q"));
  forma->setDataField(nullptr, QString());
  dalsi->setDataField(nullptr, QString());

  // The field's button: the picker on the first row.
  QString kod;
  expectWindow(QStringLiteral("TPrehledFormaUhrady"), [&](QDialog& d) {
    auto& p = dynamic_cast<TPicker&>(d);
    EXPECT_EQ(p.tabulka()["FUH_FUH"].asString(), QStringLiteral("H"));
    QTest::keyClick(p.Grid, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(p.Grid, Qt::Key_Return);
  });
  EXPECT_TRUE(TlacitkoKodu(Ciselnik::FormaUhrady, &opener, 180, 180, &kod));
  EXPECT_EQ(kod, QStringLiteral("S"));
  opener.hide();
}

// Lists opened from the main menu only browse: Enter does not close them,
// Esc does; the customer-type buttons do nothing; nothing is deleted.
TEST_F(CodeListTest, MainMenuListsBrowse) {
  QMap<QString, std::function<void(QWidget*)>> commands;
  RegisterCatalogCommandsI([&](const QString& id, std::function<void(QWidget*)> fn) {
    EXPECT_FALSE(commands.contains(id)) << id.toStdString();
    commands.insert(id, fn);
  });
  EXPECT_EQ(commands.keys(), (QStringList{"Druhy sortimentu", "Podskupiny sortimentu",
                                          "Skupiny sortimentu", "Typ odběratele",
                                          "Typ odběratele pro slevy", "Výrobci "}));
  ui::Form main;
  main.move(50, 40);
  struct Case {
    const char* id;
    const char* window;
    const char* table;
    QPoint at;
  };
  const Case cases[] = {
      {"Typ odběratele", "TPrehledTypOdb", "ESK", {210, 60}},
      {"Typ odběratele pro slevy", "TPrehledTypSlevOdb", "ESL", {210, 60}},
      {"Druhy sortimentu", "TPrehledDruhSort", "SDR", {210, 40}},
      {"Skupiny sortimentu", "TPrehledSkupSorti", "SSK", {210, 50}},
      {"Podskupiny sortimentu", "TPrehledPodSkSort", "SPK", {210, 60}},
      {"Výrobci ", "TPrehledVyrobci", "SVR", {210, 60}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    ui::Messages::clearRecorded();
    const qint64 rows = rowCount(QString::fromLatin1(k.table));
    bool stillOpen = false;
    expectWindow(QString::fromLatin1(k.window), [&](QDialog& d) {
      auto& p = dynamic_cast<TPicker&>(d);
      EXPECT_FALSE(p.Vyber);
      EXPECT_EQ(d.pos() - main.pos(), k.at);
      QTest::keyClick(p.Grid, Qt::Key_Return);
      stillOpen = d.isVisible();
      if (auto* t = dynamic_cast<TPrehledTypOdb*>(&d)) {
        QTest::keyClick(p.Grid, Qt::Key_F2);
        QTest::keyClick(p.Grid, Qt::Key_F4);
        EXPECT_TRUE(t->ButtonNovy->isVisible());
        // They have no action: shown disabled.
        EXPECT_FALSE(t->ButtonNovy->isEnabled());
        EXPECT_FALSE(t->ButtonOprava->isEnabled());
        EXPECT_EQ(p.tabulka().state(), db::Dataset::State::Browse);
      }
      QTest::keyClick(p.Grid, Qt::Key_Escape);
    });
    commands[QString::fromUtf8(k.id)](&main);
    EXPECT_EQ(ui::Modal::pending(), 0);
    EXPECT_TRUE(stillOpen) << "Enter does not close a list opened for browsing";
    EXPECT_EQ(rowCount(QString::fromLatin1(k.table)), rows);
    EXPECT_FALSE(PopisCiselniku(Ciselnik::TypOdb).tabulka->active());
  }
}

// A picker never deletes: Ctrl+Del in the price-list picker and in the
// customer-type list leaves every row and asks nothing.
TEST_F(CodeListTest, PickersAndReadOnlyListsNeverDelete) {
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Ok); });
  for (Ciselnik c : {Ciselnik::Ceniky, Ciselnik::FormaUhrady, Ciselnik::TypOdb,
                     Ciselnik::TypSlevOdb, Ciselnik::SkupSor, Ciselnik::Mje}) {
    const CiselnikPopis p = PopisCiselniku(c);
    SCOPED_TRACE(p.okno.toStdString());
    const qint64 rows = rowCount(p.tabulka->key());
    ASSERT_TRUE(TData::OpenTable(*p.tabulka, QStringLiteral("KOD")));
    p.tabulka->first();
    for (bool vyber : {true, false}) {
      if (!vyber && (c == Ciselnik::Ceniky || c == Ciselnik::FormaUhrady || c == Ciselnik::SkupSor ||
                     c == Ciselnik::Mje))
        continue;  // these lists are only pickers
      expectWindow(p.okno, [](QDialog& d) {
        auto& picker = dynamic_cast<TPicker&>(d);
        QTest::keyClick(picker.Grid, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(picker.Grid, Qt::Key_Escape);
      });
      EXPECT_FALSE(ZobrazCiselnik(c, &opener, 0, 0, vyber));
    }
    TData::CloseTable(*p.tabulka);
    EXPECT_EQ(rowCount(p.tabulka->key()), rows);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

}  // namespace
