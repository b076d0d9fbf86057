// What each kind of stock document does with a line, kind by kind: the
// quantities its editor accepts, the stock check with its change and held
// quantity, the stock label, and the sign and code it posts.
#include <QLabel>

#include "tests/stock/skl_fixture.h"

namespace {

// Checks the description that DruhSklDokladu returns for the four kinds of document, first on its
// own and then at work in a line editor. One test compares its codes, counter, rights and signed
// movement with a table. The other hands it to NovyEditorRadku and lets a script act as the user
// in the modal editor. Both loop over cases, so every case has to set up its own state. In the
// editor test the script is registered before the window runs, and what it saw is copied to locals
// and compared after the window closes.
class Druhy : public SklFixture {
 protected:
  void SetUp() override {
    SklFixture::SetUp();
    // The base fixture leaves 10 pieces in variant 01. With 3, a change of -4 is one piece too
    // many and a change of -3 just passes, which is the border the editor cases use.
    setFields(QStringLiteral("SKL"), {karta, QStringLiteral("01")},
              {{"SKL_STP", 3.0}, {"SKL_POP", 3.0}});
    ui::Messages::clearRecorded();
  }
};

TEST_F(Druhy, EachKindPostsItsCodeWithItsSign) {
  struct Case {
    SklDruh druh;
    const char* kod;
    double nova4, oprava5na2;  // posted for a new line of 4 / a correction 5 -> 2
    int typ, sestava;
    const char* citac;
    const char* pravoNovy;
    const char* pravoOprava;
  } cases[] = {
      {SklDruh::Dodavka, "001", 4, -3, 3, 2, "CIS_PPD", "030", "031"},
      {SklDruh::Vratka, "009", -4, 3, 4, 13, "CIS_VRP", "032", "033"},
      {SklDruh::Vydejka, "002", -4, 3, 2, 1, "CIS_VPU", "034", "035"},
      {SklDruh::Prijemka, "003", 4, -3, 1, 14, "CIS_PPU", "036", "037"},
  };
  for (const Case& c : cases) {
    const TDruhSklDokladu& d = DruhSklDokladu(c.druh);
    SCOPED_TRACE(d.titulekDokladu);
    EXPECT_EQ(QString::fromLatin1(d.kod), QString::fromLatin1(c.kod));
    // The arguments are the old and the new quantity, so a new line starts from 0. A correction
    // posts only the difference: 5 -> 2 gives -3 for a kind that adds stock and 3 for one that
    // takes it.
    EXPECT_DOUBLE_EQ(d.pohyb(0, 4), c.nova4);
    EXPECT_DOUBLE_EQ(d.pohyb(5, 2), c.oprava5na2);
    EXPECT_EQ(d.typ, c.typ);
    EXPECT_EQ(TData::KodyDokladuPujc(d.typ), QString::fromLatin1(c.kod));  // read back as its own
    EXPECT_EQ(d.sestava, c.sestava);
    EXPECT_EQ(QString::fromLatin1(d.citac), QString::fromLatin1(c.citac));
    EXPECT_EQ(QString::fromLatin1(d.pravoNovy), QString::fromLatin1(c.pravoNovy));
    EXPECT_EQ(QString::fromLatin1(d.pravoOprava), QString::fromLatin1(c.pravoOprava));
    // Two calls must give the same object, because the windows and the tests reach the header
    // through separate calls and have to see one record.
    EXPECT_EQ(&d.hlavicka(), &d.hlavicka());
    EXPECT_EQ(d.hlavicka().key(), QString::fromLatin1(d.klicHlavicky));
  }
}

// The editor of each kind over a line of variant 01 (property stock 3).
TEST_F(Druhy, EditorAcceptsAndChecksTheQuantityByItsKind) {
  const QString nic;
  // A typed text that is no number of pieces says why.
  auto u8 = [](const char* text) { return QString::fromUtf8(text); };
  auto zprava = [](const char* kusu) {
    return QString::fromUtf8("Na skladě půjčovny je pouze %1 kusů !").arg(QString::fromLatin1(kusu));
  };
  // Each row is one run of the editor, with stare as the quantity already on the line. For a kind
  // that holds its own pieces the limit is stock plus stare: a Vydejka line of 2 over a stock of 3
  // may grow to 5, and 6 is refused with 5 in the message.
  struct Case {
    SklDruh druh;
    bool nova;
    double stare;
    const char* kusy;
    bool prijato;
    QString zprava;  // the check's message, if any
    const char* stav;  // "Zásoba na skladě", nullptr when the kind shows none
  } cases[] = {
      {SklDruh::Dodavka, true, 0, "5", true, nic, nullptr},
      {SklDruh::Dodavka, true, 0, "-1", false, u8("Číslo musí být nejméně 0"), nullptr},
      {SklDruh::Dodavka, true, 0, "2,5", false, u8("Číslo musí být celé"), nullptr},
      {SklDruh::Dodavka, true, 0, "1e5", false, u8("„1e5“ není platné číslo"), nullptr},
      {SklDruh::Dodavka, false, 5, "1", false, zprava("3"), nullptr},  // -4, held 0
      {SklDruh::Dodavka, false, 5, "3", true, nic, nullptr},
      {SklDruh::Vratka, true, 0, "4", false, zprava("3"), nullptr},
      {SklDruh::Vratka, true, 0, "3", true, nic, nullptr},
      {SklDruh::Vratka, true, 0, "-2", true, nic, nullptr},  // any whole number
      {SklDruh::Vratka, false, 2, "6", false, zprava("5"), nullptr},  // -4, held 2
      {SklDruh::Vydejka, true, 0, "3", true, nic, "3"},
      {SklDruh::Vydejka, true, 0, "4", false, zprava("3"), "3"},
      {SklDruh::Vydejka, true, 0, "-1", false, u8("Číslo musí být nejméně 0"), "3"},
      {SklDruh::Vydejka, false, 2, "6", false, zprava("5"), "5"},
      {SklDruh::Vydejka, false, 2, "5", true, nic, "5"},
      {SklDruh::Prijemka, true, 0, "4", true, nic, "3"},
      // -4: the label shows 3 - 5, the message the stock with the line's
      // pieces, 3 + 5.
      {SklDruh::Prijemka, false, 5, "1", false, zprava("8"), "-2"},
      {SklDruh::Prijemka, false, 5, "9", true, nic, "-2"},
  };
  for (const Case& c : cases) {
    const TDruhSklDokladu& d = DruhSklDokladu(c.druh);
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 -> %4")
                     .arg(QString::fromUtf8(d.titulekEditoru), c.nova ? "new" : "correction")
                     .arg(c.stare)
                     .arg(QString::fromLatin1(c.kusy))
                     .toStdString());
    // The message check below expects the exact list, so anything recorded by the case before must
    // go first.
    ui::Messages::clearRecorded();
    mem::MemTable& obs = data.DokladObsah;
    obs.open();
    // The table belongs to the shared data module and outlives the case, so it is emptied to keep
    // one case's line out of the next.
    obs.emptyTable();
    ASSERT_TRUE(data.OpenffSor(0, QStringLiteral("KAV")) && data.OpenffSkl(0, QStringLiteral("KAV")));
    if (c.nova) {
      obs.append();
    } else {
      // A correction needs a line that already exists: it is posted first and then reopened for
      // editing. The prices equal those a new line takes from the card, so the same totals hold
      // for both modes.
      obs.append();
      obs["DOK_KAV"] = karta;
      obs["DOK_IND"] = QStringLiteral("01");
      obs["DOK_PC1"] = 119.0;
      obs["DOK_NC1"] = 10.0;
      obs["DOK_DAN"] = 19.0;
      obs["DOK_KUS"] = c.stare;
      ASSERT_TRUE(obs.post());
      obs.edit();
      // No card or variant is typed in a correction, so the stock record of the variant has to be
      // found here for the check to work on.
      ASSERT_TRUE(data.ffSklad.findKey({karta, QStringLiteral("01")}));
    }
    std::unique_ptr<TSklPolEdit> ed(NovyEditorRadku(d, c.nova, c.stare, nullptr));
    EXPECT_EQ(ed->windowTitle(), QString::fromUtf8(d.titulekEditoru));
    QString stav;
    int maxDelka = 0;
    // This only registers the script; it runs inside ui::Modal::run below. The locals it captures
    // by reference must therefore live until that call returns.
    expectWindow(QString::fromLatin1(ed->metaObject()->className()), [&](QDialog&) {
      if (c.nova) {
        typeInto(ed->DBEditLumeta1, karta);
        typeInto(ed->DBEditLumeta2, QStringLiteral("01"));
      }
      // Read before the pieces are typed, and for a new line after the card and variant are known,
      // so the text is the stock without the quantity being entered.
      if (ed->LabelStav) stav = ed->LabelStav->text();
      maxDelka = ed->DBEditLumeta3->maxLength();
      typeInto(ed->DBEditLumeta3, QString::fromLatin1(c.kusy), Qt::Key_unknown);
      click(ed->Button1);
      // A refused quantity leaves the editor open with mrNone. Without Esc the modal run would not
      // return.
      if (ed->modalResult() == ui::mrNone) press(Qt::Key_Escape);
    });
    const int vysledek = ui::Modal::run(*ed);
    EXPECT_EQ(vysledek == ui::mrOk, c.prijato);
    EXPECT_EQ(messages(), c.zprava.isEmpty() ? QStringList() : QStringList{c.zprava});
    EXPECT_EQ(ed->LabelStav != nullptr, c.stav != nullptr);
    if (c.stav) {
      EXPECT_EQ(stav, QString::fromLatin1(c.stav));
    }
    // Kinds with a positive maxZnaku limit the field to 6 characters; for the others the field
    // keeps 32767, the default of a Qt line edit.
    EXPECT_EQ(maxDelka, d.maxZnaku > 0 ? 6 : 32767);
    if (c.prijato) {
      // Only accepted texts get here, so each is a plain whole number. The totals keep its sign:
      // -2 pieces give -238 at the selling price and -20 at the purchase price.
      const double n = QString::fromLatin1(c.kusy).toDouble();
      EXPECT_DOUBLE_EQ(obs["DOK_KUS"].asFloat(), n);
      EXPECT_DOUBLE_EQ(obs["DOK_PCC"].asFloat(), n * 119);
      EXPECT_DOUBLE_EQ(obs["DOK_NCC"].asFloat(), n * 10);
    }
    // The values are compared while the row is still current; cancel then ends any open edit
    // before the tables are closed and the next case empties the lines.
    obs.cancel();
    data.CloseffSor();
    data.CloseffSkl();
  }
}

}  // namespace
