#pragma once
// A store with the rental and report modules, the rights of the loan and
// return windows, the counters of loans at 41 and of returns at 17, three
// customers (one site; two sites; one without a rental price list) and the
// card 000123 with 10 pieces owned at a rent of 7.50 a day. Helpers run the
// overview and the windows it opens by scripts that act as the user.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "controls/dbeditlumeta.h"
#include "loans/pujpoledit.h"
#include "loans/zapdoklad.h"
#include "loans/zapprehled.h"
#include "platform/ui/grid.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "tests/reports/moduly_fixture.h"
#include "tests/support/deniky.h"
#include "tests/support/jina_stanice.h"
#include "tests/support/keys.h"

class ZapFixture : public ModulyFixture {
 protected:
  // The windows these tests leave by Esc drop what was typed.
  DroppingTyped zahodit_;
  void SetUp() override {
    ModulyFixture::SetUp();
    if (HasFatalFailure()) return;
    for (const char* r : {"020", "021", "022", "023"}) grant(r);
    data.TypCenDph = 1;
    setCounters({{"CIS_PUJ", "41"}, {"CIS_VRA", "17"}});
    customer("0000001", "Stavby Novák", 1, "C", {"001"});
    customer("0000002", "Mosty Dvořák", 2, "D", {"001", "002"});
    customer("0000003", "Bez ceníku", 1, "", {"001"});
    addCard(QStringLiteral("000123"), {QStringLiteral("01")}, QStringLiteral("Panel 120"));
    setFields(QStringLiteral("SOR"), {QStringLiteral("000123")},
              {{"SOR_MAJ", 10.0}, {"SOR_PC3", 7.5}});
    setFields(QStringLiteral("SKL"), {QStringLiteral("000123"), QStringLiteral("01")},
              {{"SKL_STP", 10.0}});
  }

  void customer(const char* ext, const char* name, int sites, const char* cep,
                std::initializer_list<const char*> kody) {
    db::Table odb(data.database(), QStringLiteral("EXT"));
    ASSERT_TRUE(odb.open());
    odb.append();
    odb["EXT_KOD"] = QString::fromLatin1(ext);
    odb["EXT_NAC"] = QString::fromUtf8(name);
    odb["EXT_CIS"] = sites;
    odb["EXT_CEP"] = QString::fromLatin1(cep);
    odb["EXT_SLE"] = 5.0;
    ASSERT_TRUE(odb.post()) << odb.lastError().toStdString();
    db::Table pob(data.database(), QStringLiteral("EXP"));
    ASSERT_TRUE(pob.open());
    for (const char* k : kody) {
      pob.append();
      pob["POS_HLA"] = QString::fromLatin1(ext);
      pob["POS_KOD"] = QString::fromLatin1(k);
      pob["POS_FIR"] = QString::fromUtf8(name) + QStringLiteral(" stavba ") + QString::fromLatin1(k);
      ASSERT_TRUE(pob.post()) << pob.lastError().toStdString();
    }
  }

  // The next document window of the class is answered by act.
  template <class Doklad>
  static void document(std::function<void(Doklad&)> act) {
    next<Doklad>(std::move(act));
  }

  // The next item editor takes the card (when not empty) and the pieces and
  // is confirmed with "Zapiš"; when it stays open (a refused quantity) it is
  // left with Esc. *zustal tells whether it stayed open.
  template <class Editor>
  static void item(const QString& kav, const QString& kusy, bool* zustal = nullptr) {
    expectWindow<Editor>(QString::fromLatin1(Editor::staticMetaObject.className()),
                         [kav, kusy, zustal](Editor& e) {
                           if (!kav.isEmpty()) typeInto(e.DBEditLumeta1, kav);
                           typeInto(e.DBEditLumeta3, kusy, Qt::Key_unknown);
                           click(e.Button2);
                           const bool open = e.modalResult() == ui::mrNone;
                           if (zustal) *zustal = open;
                           if (open) press(Qt::Key_Escape);
                         });
  }
  // A new item in the document (F2) through the kind's editor.
  template <class Editor>
  static void newItem(const QString& kav, const QString& kusy, bool* zustal = nullptr) {
    item<Editor>(kav, kusy, zustal);
    press(Qt::Key_F2);
  }

  // Another station at the same store, and what it posts between the
  // editor's own check and the posting of an item.
  struct JinaStanice {
    const char* name;
    const char* oprava;  // the item first lent with 4 and corrected: its new pieces
    const char* kusy;    // the pieces typed into the editor
    double jinde;        // what the other station lends (+) or takes back (-) meanwhile
    const char* zprava;  // the refusal
    const char* stitek;  // the editor's figure label after it
    const char* potom;   // what the user types then
    QStringList zapisy;  // the journal of the document
  };
  // The editor of the next F2 (nova) or F4 is typed into; the other station
  // lends to 0000002 or takes back from 0000001 once "Zapiš" has passed the
  // editor's own check; then the user types c.potom. ukazano: the editor's
  // figure label after the refusal.
  template <class Editor>
  static void typedWhileAnotherPosts(TData& other, const JinaStanice& c,
                                     QLabel* Editor::*stitek, bool nova, PoOdmitnuti& v,
                                     QString& ukazano) {
    expectWindow<Editor>(
        QString::fromLatin1(Editor::staticMetaObject.className()), [&, stitek](Editor& e) {
          if (nova) typeInto(e.DBEditLumeta1, QStringLiteral("000123"));
          typeInto(e.DBEditLumeta3, QString::fromLatin1(c.kusy), Qt::Key_unknown);
          BeforeItsPosting(e, [&] {
            const bool pujcka = c.jinde > 0;
            QString why;
            EXPECT_TRUE(other.ZapisPohybuZap(
                QString::fromLatin1(pujcka ? "0000002" : "0000001"), QStringLiteral("001"),
                QString(), QStringLiteral("000123"), QStringLiteral("0000000900"),
                QString::fromLatin1(pujcka ? "001" : "002"), 0, 0, c.jinde, QDate(2026, 12, 15), {},
                &why))
                << why.toStdString();
          });
          v = ZapisAZnovu(e, e.DBEditLumeta3, e.Button2, QString::fromLatin1(c.potom),
                          [&] { ukazano = (e.*stitek)->text(); });
        });
  }

  // Every row of the table removed.
  void removeAll(const char* key) {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    for (t.first(); !t.eof();) ASSERT_TRUE(t.remove());
  }

  // The overview W opened: whether its F2 (new) and F4 (change) buttons
  // are enabled; then F2, F4 and the key are pressed, every window they
  // open closed at once.
  struct Tlacitka {
    bool f2 = false, f4 = false;
  };
  template <class W>
  Tlacitka tlacitkaPrehledu(int klavesa, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Tlacitka t;
    ui::Modal::reset();
    overview<W>([&](W& o) {
      t = {o.Button1->isEnabled(), o.Button2->isEnabled()};
      ui::Modal::setScript([](QDialog&) { return int(ui::mrCancel); });
      press(Qt::Key_F2);
      press(Qt::Key_F4);
      press(klavesa, mods);
    });
    return t;
  }

  // In the preview window w: Ctrl+S saves the pages as the file pdf through
  // its save dialog, then Esc closes the preview.

  static void ulozNahled(QDialog& w, const QString& pdf) {
    ui::Modal::expect(QStringLiteral("UlozeniSestavy"), [&](QDialog& f) {
      static_cast<QFileDialog&>(f).selectFile(pdf);
      return int(QDialog::Accepted);
    });
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Escape);
  }

  // The header part of a new document: customer and site typed in.
  static void header(TDokladPujcZaklad& d, const QString& ext, const QString& pos = QString()) {
    typeInto(d.DBEditLumeta1, ext);
    typeInto(d.DBEditLumeta4, pos.isEmpty() ? d.DBEditLumeta4->text() : pos);
  }

  // Journal rows of a document: "code card pieces" in posting order.
  QStringList journal(const QString& cislo) {
    return deniky::Zapujcek(data.database(), cislo);
  }

  double balance(const char* ext, const char* pos = "001") {
    return account(QString::fromLatin1(ext), QString::fromLatin1(pos), QStringLiteral("000123"))
        .value(QStringLiteral("SKL_STA"))
        .toDouble();
  }

  // A stored loan or return header, for tests that start from one.
  void storedHeader(const char* key, const char* cislo, const char* ext, QDate datum,
                    const char* cen = "C") {
    db::Table t(data.database(), QString::fromLatin1(key));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QString::fromLatin1(cislo);
    t["HLA_ODB"] = QString::fromLatin1(ext);
    t["HLA_ODP"] = QStringLiteral("001");
    t["HLA_CEN"] = QString::fromLatin1(cen);
    t["HLA_DAT"] = datum;
    t["HLA_DVS"] = datum;
    t["HLA_MAN"] = true;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }
};
