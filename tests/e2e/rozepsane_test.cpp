// What a header field holds when a step of its document starts is what the
// step works with, typed with or without Enter: in a document of each kind
// a free header field is typed into and left as it is, and then a line is
// added and posted by F2 (on the new document and again on the numbered
// one), the document is printed by F8, or it is closed by Esc; the stored
// header holds every text as typed.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/form.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/okna.h"

namespace {

using namespace e2e;

struct Druh {
  const char* nazev;
  const char* prikaz;    // main-window command of the overview
  const char* doklad;    // the document window, opened by F2
  std::function<void(QDialog&)> hlavicka;  // what the header needs for a line
  const char* pole;      // the free header field
  const char* tabulka;   // the header table and its field
  const char* sloupec;
  const char* editor;    // the line editor F2 opens, and its fields
  std::vector<std::pair<const char*, const char*>> radek;
  const char* tisk;      // the print dialog
  int nahledu;           // previews the print shows
};

void PrintTo(const Druh& d, std::ostream* os) { *os << d.nazev; }

const Druh kDruhy[] = {
    {"Zapujcka", "Zapujcky", "TDokladZapujcka", vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta3", "PUJ", "HLA_DO2", "TPujPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "2"}}, "TVyberTiskuDokladu", 1},
    {"Vraceni", "ZapVratky", "TDokladZapVratka", vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta3", "VRA", "HLA_DO2", "TZapVraPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "1"}}, "TVyberTiskuDokladu", 1},
    {"Rezervace", "Blokace", "TDokladPujcBlokace", vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta5", "PBL", "HLA_KDO", "TBloPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "2"}}, "TVyberTiskuDokladu", 1},
    {"PrijemOdDodavatele", "Dodavky", "TDokladDodavka", vypln({{"DBEditLumeta1", "000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta2", "PPD", "HLA_DO2", "TDodavPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}},
     "TVyberTiskuDokladu", 1},
    {"Vydejka", "Vydejky", "TDokladVydejka",
     vypln({{"DBEditLumeta1", "0002"}, {"DBEditLumeta3", "V10"}}, std::vector<Qt::Key>{}), "DBEditLumeta2", "VPU",
     "HLA_DO2", "TVydPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}},
     "TVyberTiskuDokladu", 1},
    {"VratkaDodavateli", "Vratky", "TDokladVratka", vypln({{"DBEditLumeta1", "000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta2", "VRP", "HLA_DO2", "TVratkaPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}},
     "TVyberTiskuDokladu", 1},
    {"Prijemka", "Prijemky", "TDokladPrijemka",
     vypln({{"DBEditLumeta1", "0003"}, {"DBEditLumeta3", "P10"}}, std::vector<Qt::Key>{}), "DBEditLumeta2", "PPU",
     "HLA_DO2", "TPrijemPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}},
     "TVyberTiskuDokladu", 1},
    {"Inventura", "Inventury", "TDokladInventura", [](QDialog&) {}, "DBEditLumeta1", "IHL",
     "HLA_POP", "TInvePolEdit", {{"EditKarta", "000123"}, {"EditKusy", "2"}}, "TInveVyberTisku", 1},
    {"FakturaOdprodej", "FakturyOdprodej", "TDokladFakOdpro",
     vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}), "DBEditLumeta3", "FAO", "HLA_DO2",
     "TFakOdproPolozkaUpForm",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"EditLumeta1", "10"},
      {"DBEditLumeta3", "2"}, {"DBEditLumeta4", "19"}},
     "TVyberTiskuForm", 2},
    {"Dobropis", "Dobropisy", "TDokladDobropis", vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
     "DBEditLumeta3", "DOB", "HLA_DO2", "TDobropisPolozkaUpForm",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"DBEditLumeta3", "2"},
      {"EditLumeta1", "10"}, {"DBEditLumeta4", "19"}},
     "TVyberTiskuDobForm", 2},
    {"Nabidka", "Nabidky", "TDokladNabidka",
     vypln({{"DBEditLumeta1", "Lešení fasády"}, {"DBEditLumeta7", "C"}}, std::vector<Qt::Key>{}), "DBEditLumeta2",
     "NAH", "NAH_KDO", "TNabPolEdit",
     {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "1,5"}, {"DBEditLumeta3", "30"},
      {"DBEditLumeta5", "10"}},
     "TVyberTiskuDokladu", 1},
};

enum class Konec { Tisk, Zavreni };

class Rozepsane : public E2eFixture,
                  public ::testing::WithParamInterface<std::tuple<Druh, Konec>> {
 protected:
  // The values of the field in the stored headers of the kind.
  QStringList ulozeno(const Druh& k) {
    db::Table t(data.database(), QString::fromLatin1(k.tabulka));
    QStringList r;
    if (!t.open()) return r;
    for (t.first(); !t.eof(); t.next()) r << t[QString::fromLatin1(k.sloupec)].asString().trimmed();
    return r;
  }
  // Types into the free field and stays in it.
  static void napis(QDialog& d, const Druh& k, const char* text) {
    auto* e = qobject_cast<QLineEdit*>(pole(d, k.pole));
    ASSERT_NE(e, nullptr) << k.pole;
    typeInto(e, QString::fromUtf8(text), Qt::Key_unknown);
    ASSERT_TRUE(e->hasFocus());
  }
  // F2 with the field as typed: a line through the editor, posted by Enter
  // on "Zapiš".
  static void radek(QDialog& d, const Druh& k) {
    okno(k.editor, [k](QDialog& e) {
      vypln(k.radek, std::vector<Qt::Key>{})(e);
      auto* zapis = qobject_cast<QAbstractButton*>(pole(e, "[Zapiš]"));
      ASSERT_NE(zapis, nullptr);
      zapis->setFocus(Qt::TabFocusReason);
      press(Qt::Key_Return);
      EXPECT_FALSE(e.isVisible()) << "the line was not stored";
    });
    ASSERT_TRUE(activate(&d));
    press(Qt::Key_F2);
    ASSERT_TRUE(d.isVisible());
  }
  // F8 with the field as typed: to the preview, each preview closed.
  static void tiskni(const Druh& k) {
    okno(k.tisk, naNahled);
    for (int i = 0; i < k.nahledu; ++i) okno("PreviewWindow", [](QDialog&) { press(Qt::Key_Escape); });
    press(Qt::Key_F8);
  }
};

// A line on the new document, a line on the numbered one, then a print or
// a close.
TEST_P(Rozepsane, TheStepTakesTheFieldAsTyped) {
  const Druh& k = std::get<0>(GetParam());
  const bool tisk = std::get<1>(GetParam()) == Konec::Tisk;
  ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });  // whatever else asks
  QStringList poRadku;  // the field after each line
  QList<QStringList> poRadkuUlozeno;
  okno("", [&](QDialog& p) {  // the overview
    okno(k.doklad, [&](QDialog& d) {
      k.hlavicka(d);
      ASSERT_FALSE(HasFatalFailure());
      for (const char* text : {"RZ-11", "RZ-12"}) {
        napis(d, k, text);
        radek(d, k);
        ASSERT_FALSE(HasFatalFailure());
        poRadku << qobject_cast<QLineEdit*>(pole(d, k.pole))->text();
        poRadkuUlozeno << ulozeno(k);
        ASSERT_TRUE(activate(&d));
      }
      napis(d, k, "RZ-13");
      if (tisk) tiskni(k);
      else press(Qt::Key_Escape);
      EXPECT_FALSE(d.isVisible());
    });
    press(Qt::Key_F2);
    if (!p.isVisible()) return;
    ASSERT_TRUE(activate(&p));
    press(Qt::Key_Escape);
  });
  ASSERT_TRUE(hlavni->runCommand(QString::fromLatin1(k.prikaz)));
  EXPECT_EQ(poRadku, (QStringList{"RZ-11", "RZ-12"})) << "the field after the lines";
  ASSERT_EQ(poRadkuUlozeno.size(), 2);
  EXPECT_TRUE(poRadkuUlozeno[0].contains(QStringLiteral("RZ-11")))
      << "stored with the first line: " << poRadkuUlozeno[0].join('|').toStdString();
  EXPECT_TRUE(poRadkuUlozeno[1].contains(QStringLiteral("RZ-12")))
      << "stored with the line of the numbered document: "
      << poRadkuUlozeno[1].join('|').toStdString();
  EXPECT_TRUE(ulozeno(k).contains(QStringLiteral("RZ-13")))
      << ulozeno(k).join('|').toStdString() << "; windows "
      << ui::Modal::shown().join(',').toStdString() << "; " << messages().join('|').toStdString();
  EXPECT_EQ(ui::Modal::pending(), 0) << "windows that did not come";
  ui::Modal::reset();
}

INSTANTIATE_TEST_SUITE_P(
    Doklady, Rozepsane, ::testing::Combine(::testing::ValuesIn(kDruhy),
                                           ::testing::Values(Konec::Tisk, Konec::Zavreni)),
    [](const ::testing::TestParamInfo<std::tuple<Druh, Konec>>& i) {
      return std::string(std::get<0>(i.param).nazev) +
             (std::get<1>(i.param) == Konec::Tisk ? "_Tisk" : "_Zavreni");
    });

}  // namespace

namespace {

using namespace e2e;

// The terms of a rental invoice: the order number typed last and left as
// it is, "Zapiš" clicked; the invoice computed from them holds it.
class RozepsanaFakturaNajmu : public E2eFixture,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(RozepsanaFakturaNajmu, ZapisTakesTheOrderNumberAsTyped) {
  const bool interni = QLatin1String(GetParam()) == QLatin1String("FAI");
  ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });  // the preview
  okno("", [&](QDialog& p) {
    okno(interni ? "TFakNajemIntForm" : "TFakNajemForm", [&](QDialog& d) {
      vypln({{"DBEditLumeta1", "0000001"}, {"HolbekDBDateEdit1", "1.12"}, {"HolbekDBDateEdit2", "31.12"},
             {"DBEditLumeta3", "P"}},
            std::vector<Qt::Key>{})(d);
      auto* objednavka = qobject_cast<QLineEdit*>(pole(d, "DBEditLumeta6"));
      ASSERT_NE(objednavka, nullptr);
      typeInto(objednavka, QStringLiteral("OBJ-77"), Qt::Key_unknown);
      click(qobject_cast<QAbstractButton*>(pole(d, "[Zapiš]")));
      EXPECT_FALSE(d.isVisible()) << messages().join('|').toStdString();
    });
    press(Qt::Key_F2);
    if (!p.isVisible()) return;
    ASSERT_TRUE(activate(&p));
    press(Qt::Key_Escape);
  });
  ASSERT_TRUE(hlavni->runCommand(interni ? QStringLiteral("FakturyNajemInterni")
                                         : QStringLiteral("FakturyNajem")));
  db::Table t(data.database(), QString::fromLatin1(GetParam()));
  ASSERT_TRUE(t.open());
  QStringList objednavky;
  for (t.first(); !t.eof(); t.next()) objednavky << t["HLA_DO2"].asString().trimmed();
  EXPECT_EQ(objednavky, QStringList{"OBJ-77"}) << messages().join('|').toStdString();
  ui::Modal::reset();
}

INSTANTIATE_TEST_SUITE_P(Faktury, RozepsanaFakturaNajmu, ::testing::Values("FAN", "FAI"));

}  // namespace
