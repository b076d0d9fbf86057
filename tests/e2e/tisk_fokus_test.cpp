// After a print to the preview the keyboard is back where the user was:
// every window that prints is opened from the main window as a user opens
// it, printed by F8 through its print dialog with the preview box ticked,
// each preview is closed with Esc, and then the window the print returned
// to (the document, or the overview of a document that closes after its
// print) holds the focus, so that Esc closes it at once.
//
// The windows answer by plain scripts: nothing in the test hands the
// keyboard back, the program has to.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include "platform/ui/form.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/okna.h"

namespace {

using namespace e2e;

struct Tisk {
  const char* nazev;
  const char* prikaz;       // main-window command
  std::vector<Krok> cesta;  // the windows before the printing one; the last step opens it
  const char* trida;        // the printing window
  std::function<void(QDialog&)> priprav;  // what the user does there before F8
  const char* dialog;       // the print dialog (nullptr: the preview comes at once)
  int nahledy;              // previews the print shows
  const char* zpet;         // the window that has the keyboard afterwards
};

void PrintTo(const Tisk& t, std::ostream* os) { *os << t.nazev; }

QString trida(const QWidget* w) {
  return w ? QString::fromLatin1(w->metaObject()->className()) : QString();
}

// A line typed into the line editor that F2 opens, stored with "Zapiš".
std::function<void(QDialog&)> radek(const char* editor,
                                    std::vector<std::pair<const char*, const char*>> pole_) {
  return [editor, pole_](QDialog&) {
    okno(editor, [pole_](QDialog& e) {
      vypln(pole_, std::vector<Qt::Key>{})(e);
      auto* zapis = qobject_cast<QAbstractButton*>(pole(e, "[Zapiš]"));
      ASSERT_NE(zapis, nullptr);
      zapis->setFocus(Qt::TabFocusReason);
      press(Qt::Key_Return);
      EXPECT_FALSE(e.isVisible()) << "the line was not stored";
    });
    press(Qt::Key_F2);
  };
}

// One thing after the other.
std::function<void(QDialog&)> sled(std::vector<std::function<void(QDialog&)>> kroky) {
  return [kroky](QDialog& d) {
    for (const auto& k : kroky) k(d);
  };
}

const Tisk kTisky[] = {
    // ---- stock documents: the document closes after its print
    {"PrijemOdDodavatele", "Dodavky", {{"TDodavkyPrehled", klavesa(Qt::Key_F4)}}, "TDokladDodavka",
     {}, "TVyberTiskuDokladu", 1, "TDodavkyPrehled"},
    {"PrehledPrijmu", "Dodavky", {}, "TDodavkyPrehled", {}, "TVyberTiskuDokladu", 1,
     "TDodavkyPrehled"},
    {"Vydejka", "Vydejky", {{"TVydejkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladVydejka",
     sled({vypln({{"DBEditLumeta1", "0002"}, {"DBEditLumeta3", "V10"}}, std::vector<Qt::Key>{}),
           radek("TVydPolEdit",
                 {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "01"}, {"DBEditLumeta3", "2"}})}),
     "TVyberTiskuDokladu", 1, "TVydejkyPrehled"},
    // ---- loans
    {"Zapujcka", "Zapujcky", {{"TZapujckyPrehled", klavesa(Qt::Key_F4)}}, "TDokladZapujcka", {},
     "TVyberTiskuDokladu", 1, "TZapujckyPrehled"},
    {"PrehledZapujcek", "Zapujcky", {}, "TZapujckyPrehled", {}, "TVyberTiskuDokladu", 1,
     "TZapujckyPrehled"},
    {"Vraceni", "ZapVratky", {{"TZapVratkyPrehled", klavesa(Qt::Key_F2)}}, "TDokladZapVratka",
     sled({vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
           radek("TZapVraPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "1"}})}),
     "TVyberTiskuDokladu", 1, "TZapVratkyPrehled"},
    {"Rezervace", "Blokace", {{"TPujcBlokPrehled", klavesa(Qt::Key_F2)}}, "TDokladPujcBlokace",
     sled({vypln({{"DBEditLumeta1", "0000001"}}, std::vector<Qt::Key>{}),
           radek("TBloPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta3", "2"}})}),
     "TVyberTiskuDokladu", 1, "TPujcBlokPrehled"},
    // ---- the loan state of a site prints at once to the preview and stays
    {"StavZapujcky", "Odberatele",
     {{"TPrehledOdb", klavesa(Qt::Key_F10)}, {"TPrehledOdbPob", klavesa(Qt::Key_F10)}},
     "TPrehledStavuZap", {}, nullptr, 1, "TPrehledStavuZap"},
    // ---- stocktaking: the lines of every card imported first
    {"Inventura", "Inventury", {{"TPrehledInventur", klavesa(Qt::Key_F2)}}, "TDokladInventura",
     [](QDialog& d) {
       okno("TInveVyberImport", stiskni("ButtonProved"));
       vypln({{"DBEditLumeta2", "002"}}, Qt::Key_F3)(d);
     },
     "TInveVyberTisku", 1, "TDokladInventura"},
    // ---- money documents: two documents, two previews
    {"FakturaOdprodej", "FakturyOdprodej", {{"TFakOdproPrehled", klavesa(Qt::Key_F2)}},
     "TDokladFakOdpro",
     sled({vypln({{"DBEditLumeta1", "0000001"}, {"DBEditLumeta2", "001"}}, std::vector<Qt::Key>{}),
           radek("TFakOdproPolozkaUpForm",
                 {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"EditLumeta1", "10"},
                  {"DBEditLumeta3", "2"}, {"DBEditLumeta4", "19"}})}),
     "TVyberTiskuForm", 2, "TFakOdproPrehled"},
    {"Dobropis", "Dobropisy", {{"TDobropisyPrehled", klavesa(Qt::Key_F2)}}, "TDokladDobropis",
     sled({vypln({{"DBEditLumeta1", "0000001"}, {"DBEditLumeta2", "001"}}, std::vector<Qt::Key>{}),
           radek("TDobropisPolozkaUpForm",
                 {{"DBEditLumeta1", "000123"}, {"DBEditLumeta5", "01"}, {"DBEditLumeta3", "2"},
                  {"EditLumeta1", "10"}, {"DBEditLumeta4", "19"}})}),
     "TVyberTiskuDobForm", 2, "TDobropisyPrehled"},
    {"Nabidka", "Nabidky", {{"TPrehledNabidek", klavesa(Qt::Key_F2)}}, "TDokladNabidka",
     sled({vypln({{"DBEditLumeta1", "Lešení fasády"}, {"DBEditLumeta7", "C"}},
                 std::vector<Qt::Key>{}),
           radek("TNabPolEdit", {{"DBEditLumeta1", "000123"}, {"DBEditLumeta2", "1,5"},
                                 {"DBEditLumeta3", "30"}, {"DBEditLumeta5", "10"}})}),
     "TVyberTiskuDokladu", 1, "TPrehledNabidek"},
    // ---- a report of the main window: the keyboard goes back to the main window
    {"SesKartaZapujcky", "SesKartaZapujcky", {}, "TSesKartaForm",
     vypln({{"EditKarta", "000123"}}, std::vector<Qt::Key>{}), "TVyberTiskuDokladu", 1,
     "ZakladniForm"},
};

class TiskVraciKlavesnici : public E2eFixture, public ::testing::WithParamInterface<Tisk> {
 protected:
  // Prints the window by F8: the dialog with the preview box ticked and
  // "Tisk" pressed by Enter, then Esc in each preview.
  void vytiskni(const Tisk& t, QDialog& d) {
    if (t.dialog)
      okno(t.dialog, naNahled);
    for (int i = 0; i < t.nahledy; ++i)
      okno("PreviewWindow", [this](QDialog& p) {
        ++nahledu;
        press(Qt::Key_Escape);
        EXPECT_FALSE(p.isVisible());
      });
    // F8 in the windows that print; a report dialog starts by its button.
    if (static_cast<ui::Form&>(d).hasKey(QKeySequence(Qt::Key_F8))) {
      press(Qt::Key_F8);
    } else {
      auto* start = qobject_cast<QAbstractButton*>(pole(d, "ButtonStart"));
      ASSERT_NE(start, nullptr);
      start->setFocus(Qt::TabFocusReason);
      press(Qt::Key_Return);
    }
  }

  // The focus is in the window w; then Esc closes it.
  void maKlavesnici(QWidget& w, bool esc) {
    const bool ma = QTest::qWaitFor([&] {
      QWidget* f = QApplication::focusWidget();
      return f && f->window() == &w;
    }, 3000);
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(ma) << "the focus is in " << (f ? trida(f->window()).toStdString() : "no window")
                    << ", not in " << trida(&w).toStdString();
    if (!ma || !esc) return;
    press(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000))
        << "Esc did not close " << trida(&w).toStdString();
  }

  int nahledu = 0;
};

TEST_P(TiskVraciKlavesnici, FocusReturnsToTheWindowAndEscClosesIt) {
  const Tisk& t = GetParam();
  ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });  // whatever closing asks
  bool vraceno = false;
  const bool zpetCestou = QString::fromLatin1(t.zpet) != QString::fromLatin1(t.trida);
  for (const Krok& k : t.cesta)
    okno(k.trida, [&, k](QDialog& d) {
      k.akce(d);  // opens the printing window, which prints and closes
      if (zpetCestou && QString::fromLatin1(k.trida) == QString::fromLatin1(t.zpet)) {
        vraceno = true;
        maKlavesnici(d, true);
      }
      if (!d.isVisible()) return;
      if (QGuiApplication::focusWindow() != d.windowHandle()) {
        ASSERT_TRUE(activate(&d));
      }
      press(Qt::Key_Escape);
    });
  okno(t.trida, [&](QDialog& d) {
    if (t.priprav) t.priprav(d);
    if (HasFatalFailure()) return;
    if (QGuiApplication::focusWindow() != d.windowHandle()) {
      ASSERT_TRUE(activate(&d));
    }
    vytiskni(t, d);
    if (!zpetCestou) {
      vraceno = true;
      maKlavesnici(d, true);
    }
    if (d.isVisible()) press(Qt::Key_Escape);
  });
  ASSERT_TRUE(hlavni->runCommand(QString::fromLatin1(t.prikaz)));
  EXPECT_EQ(nahledu, t.nahledy) << "previews shown; windows: "
                                << ui::Modal::shown().join(QLatin1Char(',')).toStdString()
                                << "; messages: " << messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(ui::Modal::pending(), 0) << "windows that did not come";
  if (QString::fromLatin1(t.zpet) == QLatin1String("ZakladniForm")) {
    vraceno = true;
    maKlavesnici(*hlavni, false);
  }
  EXPECT_TRUE(vraceno);
  ui::Modal::reset();
}

INSTANTIATE_TEST_SUITE_P(Okna, TiskVraciKlavesnici, ::testing::ValuesIn(kTisky),
                         [](const ::testing::TestParamInfo<Tisk>& i) {
                           return std::string(i.param.nazev);
                         });

}  // namespace
