#pragma once
// A store with the rental and report modules for tests of printed layouts:
// today fixed at 15.12.2026 10:11:12, "," as the decimal separator, three
// printers ("Laser", "Jehličková" the default, "Štítky"), the owner firm,
// a customer 0000001 with its site 001, and helpers that run a report to
// its text dump.
//
//   header("PUJ", "0000000041", ...); content(...);
//   EXPECT_EQ(vytiskni(29), expected);            // the dump of every page

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <functional>

#include "platform/mem/memtable.h"
#include "platform/report/canvas.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "reports/tdatasestavy.h"
#include "controls/editlumeta.h"
#include "platform/ui/modal.h"
#include "reports/tiskarny.h"
#include "reports/vybertiskudokladu.h"
#include "tests/rental/pujc_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/qtprint.h"

// The boxes of the owner firm and of the customer with its site (as the
// fixture makes them) as a loan and a credit note print them: the owner's
// box with its role, the document's label and number; the first five
// lines of the customer's box with its role.
inline QString vlastnikTisk(const char* role, const char* doklad, const char* cislo) {
  return QString::fromUtf8("[LT:%1][T:IČO:][RT:12345678][T:%2][RT:%3]\n"
                           "[L:Kalvory a.s.][DIČ:][R:CZ12345678][T:Název banky:][RT:Banka]\n"
                           "[L:Nádražní 5][][R:][Číslo ban.účtu:][R:123-456/0100]\n"
                           "[LB:602 00 Brno][B:][RB:][B:Konst.symbol:][RB:0308]\n")
      .arg(QString::fromUtf8(role), QString::fromUtf8(doklad), QString::fromLatin1(cislo));
}
inline QString partnerTisk(const char* role) {
  return QString::fromUtf8("[LT:%1][T:][T:IČO:][RT:87654321][LT:Příjemce:][RT:]\n"
                           "[L:][][DIČ:][R:CZ87654321][L:][R:Most přes Vltavu]\n"
                           "[L:][][][R:][L:][R:Nábřeží 3]\n"
                           "[L:][Stavby Novák s.r.o.][][R:][LB:120 00][RB:Praha 2]\n"
                           "[L:][Dlouhá 1][L:Datum vystavení:][R:14.12.2026]\n")
      .arg(QString::fromUtf8(role));
}

class SestavyFixture : public PujcFixture {
 protected:
  TDataSestavy ses{data, pujc};
  // The customer and the site the store has.
  const QString ext = QStringLiteral("0000001");
  const QString pos = QStringLiteral("001");


  void SetUp() override {
    PujcFixture::SetUp();
    text::Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12)));
    text::Format::setDecimalSeparator(QLatin1Char(','));
    tiskarny::NastavZdroj([] { return QStringList{"Laser", "Jehličková", "Štítky"}; },
                          [] { return QStringLiteral("Jehličková"); });
    data.HlavniTiskarna = 2;
    data.UzivatelJmeno = QString::fromUtf8("Jan Novák");
    put("VLA", {{"VLA_KRA", "KALVORY"},
                {"VLA_FIR", "Kalvory a.s."},
                {"VLA_NAC", "Divize 6"},
                {"VLA_ICO", "12345678"},
                {"VLA_DIC", "CZ12345678"},
                {"VLA_ULI", "Nádražní 5"},
                {"VLA_PSC", "602 00"},
                {"VLA_MES", "Brno"},
                {"VLA_BAN", "Banka"},
                {"VLA_UCE", "123-456/0100"},
                {"VLA_ZAP", "OR KS Brno B 1"},
                {"VLA_KOS", "0308"}});
    put("EXT", {{"EXT_KOD", "0000001"},
                {"EXT_NAC", "Stavby Novák s.r.o."},
                {"EXT_ICO", "87654321"},
                {"EXT_DIC", "CZ87654321"},
                {"EXT_ULI", "Dlouhá 1"},
                {"EXT_PSC", "110 00"},
                {"EXT_MES", "Praha"}});
    put("EXP", {{"POS_HLA", "0000001"},
                {"POS_KOD", "001"},
                {"POS_FIR", "Most přes Vltavu"},
                {"POS_ULI", "Nábřeží 3"},
                {"POS_PSC", "120 00"},
                {"POS_MES", "Praha 2"}});
    ui::Messages::clearRecorded();
  }

  void TearDown() override {
    tiskarny::NastavZdroj({}, {});
    report::setTextMeasure(nullptr);
    text::Format::resetToLocale();
    PujcFixture::TearDown();
  }

  // Runs report cislo to the preview without a dialog (the preview is not
  // shown) and returns the dump of its pages; "" when the run drew nothing
  // that went out.
  QString vytiskni(int cislo) {
    ses.CisloSestavy = cislo;
    ses.Sestavy.SystemSetups = false;
    ses.Sestavy.DefaultDest = TReportSystem::rdPreview;
    const qsizetype before = ses.Behy.size();
    ses.Sestavy.Execute();
    if (ses.Behy.size() == before || ses.Behy.last().zrusen) return QString();
    return ses.Behy.last().text();
  }
  const TDataSestavy::Beh& posledni() const { return ses.Behy.last(); }
  // The dump of the last run, "" when none ran since n runs.
  QString dumpAfter(qsizetype n) { return ses.Behy.size() > n ? ses.Behy.last().text() : QString(); }
  // A file of the documents folder ("<none>" when it is not there) and the
  // workbooks there.
  QByteArray file(const QString& name) {
    QFile f(QDir(documents()).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  QStringList workbooks() {
    return QDir(documents()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
  }
  // The next print dialog is confirmed with "Tisk" (F8) and the copies.
  static void printDialog(int kopie = 1) {
    ui::Modal::expect(QStringLiteral("TVyberTiskuDokladu"), [kopie](QDialog& d) {
      auto& w = static_cast<TVyberTiskuDokladu&>(d);
      w.EditLumeta1->setText(QString::number(kopie));
      QTest::keyClick(&w, Qt::Key_F8);
      return ui::Modal::OwnResult;
    });
  }

  // The rows of a memory table in its current order, the named fields of
  // each joined by "|": a null value empty, any other as bunka writes it.
  static QStringList radkyTabulky(mem::MemTable& t, const QStringList& fields,
                                  const std::function<QString(const QVariant&)>& bunka) {
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
      QStringList v;
      for (const QString& f : fields) {
        const QVariant x = t[f].value();
        v << (x.isNull() ? QString() : bunka(x));
      }
      out << v.join(QLatin1Char('|'));
    }
    return out;
  }

  // ---- windows driven by the keyboard
  // The next window of class W (or of the class named okno, shown as a W)
  // is answered by act (its own keys and buttons decide the result). Once
  // it has closed, the window that had the keyboard before gets it back
  // (the offscreen platform activates none).
  template <class W>
  static void expect(std::function<void(W&)> act) {
    expect<W>(QString::fromLatin1(W::staticMetaObject.className()), act);
  }
  template <class W>
  static void expect(const QString& okno, std::function<void(W&)> act) {
    ui::Modal::expect(okno, [act](QDialog& d) {
      QPointer<QWindow> before = QGuiApplication::focusWindow();
      EXPECT_TRUE(activate(&d));
      auto* w = dynamic_cast<W*>(&d);
      EXPECT_NE(w, nullptr);
      if (w) act(*w);
      if (!d.isVisible() && before && before != d.windowHandle() && before->isVisible()) {
        before->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == before; }));
      }
      return ui::Modal::OwnResult;
    });
  }

  // A card with its weight per piece.
  void card(const char* kav, const char* name, double weight, double price3 = 0) {
    addCard(QString::fromLatin1(kav), {QStringLiteral("01")}, QString::fromUtf8(name));
    setFields(QStringLiteral("SOR"), {QString::fromLatin1(kav)},
              {{"SOR_HMO", weight}, {"SOR_PC3", price3}});
  }
  // The header table of the key standing on the document.
  db::Table& standOn(const char* key, const char* cislo) {
    db::Table& h = QLatin1String(key) == QLatin1String("PUJ")   ? pujc.ffPujcky
                   : QLatin1String(key) == QLatin1String("VRA") ? pujc.ffZapVratky
                                                                : pujc.ffPujcBloHlav;
    EXPECT_TRUE(TData::OpenTable(h, QStringLiteral("DO1")));
    EXPECT_TRUE(h.findKey({QString::fromLatin1(cislo)})) << cislo;
    return h;
  }
  // DokladObsah filled from the journal as the document windows keep it.
  void content(const char* cislo, int typ) {
    data.DokladObsah.open();
    data.DokladObsah.emptyTable();
    ASSERT_TRUE(pujc.GetDokladZap(QString::fromLatin1(cislo), typ));
  }
  // Rows of a standard text or of notes.
  void standardText(const char* cis, int size, const QStringList& rows) {
    for (const QString& r : rows)
      put("MSG", {{"MSG_CIS", cis}, {"MSG_FNT", size}, {"MSG_TXT", r}});
  }
  void notes(const char* dok, const QStringList& rows) {
    for (const QString& r : rows) put("POZ", {{"POZ_DOK", dok}, {"POZ_TEX", r}});
  }
  // Every file under the test's folder but the store's, by relative path.
  QStringList allFiles() {
    QStringList r;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = QDir(dir.path()).relativeFilePath(it.next());
      if (!f.startsWith(QStringLiteral("dravix.db"))) r << f;
    }
    r.sort();
    return r;
  }
  // Lines of a dump page between two markers (first line containing from,
  // up to the line before the one containing to; to empty: to the end).
  static QStringList between(const QString& page, const QString& from, const QString& to = {}) {
    const QStringList lines = page.split(QLatin1Char('\n'));
    QStringList r;
    bool in = false;
    for (const QString& l : lines) {
      if (!in && l.contains(from)) in = true;
      else if (in && !to.isEmpty() && l.contains(to)) break;
      if (in) r << l;
    }
    while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
    return r;
  }
};
