// The accounting batch file of a period, from the main-window command
// through its dialog and the save dialog: the records byte for byte as the
// file's layout lays them out (a golden file of one internal and one
// customer invoice), what the closing message names, and every way the
// export refuses, fails or is cancelled without leaving a file that looks
// complete.
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "controls/editlumeta.h"
#include "controls/holbekdateedit.h"
#include "platform/text/cp1250.h"
#include "tests/support/malydisk.h"
#include "tests/transfer/prenos_fixture.h"
#include "transfer/windows/exportucto.h"

namespace {

const QString kHotovo = QString::fromUtf8("Export dat ukončen.");

class Ucto : public PrenosFixture {
 protected:
  QWidget hlavni;

  void SetUp() override {
    PrenosFixture::SetUp();
    if (HasFatalFailure()) return;
    data.UctKodInt = QStringLiteral("2301");
    data.UctKodExt = QStringLiteral("2302");
    data.UctOrgPrvek = QStringLiteral("OJ06");
    radek("EXT", {{"EXT_KOD", QStringLiteral("0000001")}, {"EXT_ICO", QStringLiteral("87654321")}});
    radek("EXP", {{"POS_HLA", QStringLiteral("0000001")}, {"POS_KOD", QStringLiteral("001")}});
    // The firm's own unit of the internal invoices: a job number longer than
    // its 8 columns.
    radek("EXP", {{"POS_HLA", QStringLiteral("0000002")},
                  {"POS_KOD", QStringLiteral("001")},
                  {"POS_ZAK", QStringLiteral("ZAK-2026-000123")},
                  {"POS_PO1", QStringLiteral("4711")}});
    // November: an internal invoice on its last day, an invoice on its first
    // day with amounts at the reduced rate, one of a customer who is gone;
    // and an invoice on each side of the period.
    faktura("FAI", "5", QDate(2026, 11, 30), "0000002", {{"HLA_CUH", 12345.6}});
    faktura("FAI", "6", QDate(2026, 10, 31), "0000002", {{"HLA_CUH", 1.0}});
    faktura("FAN", "12", QDate(2026, 11, 1), "0000001",
            {{"HLA_DSP", QDate(2026, 11, 15)}, {"HLA_Z22", 1000.0}, {"HLA_D22", 190.0},
             {"HLA_Z05", 200.0}, {"HLA_D05", 10.0}, {"HLA_CUH", 1400.0}});
    faktura("FAN", "13", QDate(2026, 11, 20), "0000009", {{"HLA_Z22", 50.0}});
    faktura("FAN", "14", QDate(2026, 12, 1), "0000001", {{"HLA_Z22", 70.0}});
    hlavni.move(100, 80);
  }

  void faktura(const char* tabulka, const char* cislo, const QDate& vystaveno, const char* odb,
               std::initializer_list<std::pair<const char*, QVariant>> pole) {
    db::Table t(data.database(), QString::fromLatin1(tabulka));
    ASSERT_TRUE(t.open());
    t.append();
    t["HLA_DO1"] = QString::fromLatin1(cislo);
    t["HLA_DVS"] = vystaveno;
    t["HLA_ODB"] = QString::fromLatin1(odb);
    t["HLA_ODP"] = QStringLiteral("001");
    for (const auto& [p, v] : pole) t[QString::fromLatin1(p)] = v;
    ASSERT_TRUE(t.post()) << t.lastError().toStdString();
  }

  static QByteArray golden() {
    QFile f(QStringLiteral(DRAVIX_TEST_DATA "/ucto_listopad.dav"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
  }

  // The dialog filled in and confirmed with "Generuj" (pressed by Enter on
  // it); where it stood is kept.
  static void dialog(const char* od, const char* do_, const char* davka, QPoint* kde = nullptr) {
    next<TExportUctoForm>([=](TExportUctoForm& f) {
      if (kde) *kde = f.pos();
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Export do účetnictví"));
      EXPECT_EQ(f.ButtonStart->text(), QStringLiteral("Generuj"));
      EXPECT_EQ(f.EditDavka->text(), QStringLiteral("1"));
      EXPECT_EQ(f.DateEdit1->date(), QDate(2026, 12, 15));
      typeInto(f.DateEdit1, QString::fromLatin1(od), Qt::Key_Return);
      typeInto(f.DateEdit2, QString::fromLatin1(do_), Qt::Key_Return);
      typeInto(f.EditDavka, QString::fromLatin1(davka), Qt::Key_Return);
      // Enter moved from field to field and now stands on "Generuj".
      EXPECT_EQ(QApplication::focusWidget(), f.ButtonStart);
      press(Qt::Key_Return);
      if (f.modalResult() == ui::mrNone) press(Qt::Key_Escape);
    });
  }
  void exportuj() { prikazy[QStringLiteral("ExportUcto")](&hlavni); }
  static QByteArray precti(const QString& soubor) {
    QFile f(soubor);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<chybí>");
  }
};

TEST_F(Ucto, APeriodsInvoicesGiveTheRecordsByteForByte) {
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  QPoint kde;
  Dialog videno;
  dialog("01.11.2026", "30.11.2026", "7", &kde);
  vyberSoubor(soubor, &videno);
  exportuj();
  EXPECT_EQ(kde, hlavni.pos() + QPoint(50, 20));
  EXPECT_EQ(videno.soubor, QStringLiteral("UNIX.DAV"));
  EXPECT_EQ(videno.pripona, QStringLiteral("DAV"));
  EXPECT_EQ(videno.filtry, QStringList{QStringLiteral("Soubory DAV (*.DAV)")});
  const QByteArray b = precti(soubor);
  EXPECT_EQ(b, golden());
  EXPECT_EQ(b.size(), 3 * 458 + 2 * 2);
  EXPECT_EQ(messages(),
            QStringList{kHotovo +
                        QString::fromUtf8("\nVynechané faktury (odběratel nebo pobočka není v "
                                          "evidenci): 13 (0000009/001)"
                                          "\nFaktury s částkami v jiné než základní sazbě DPH, "
                                          "které dávka nenese (zaúčtujte je ručně): 12 (základ "
                                          "snížené sazby 200,00, DPH snížené sazby 10,00)")});
}

// The job invoices, which no window of this system writes, are read when
// they are there: after the internal rental invoices the internal job
// invoices, the job invoices last, their VAT on the job account; a due date
// without a value is the day zero of the date type.
TEST_F(Ucto, JobInvoicesAndADueDateWithoutAValue) {
  faktura("FMI", "J1", QDate(2026, 11, 10), "0000002", {{"HLA_CUH", 20.0}});
  faktura("FMA", "Z1", QDate(2026, 11, 11), "0000001", {{"HLA_Z22", 100.0}, {"HLA_D22", 19.0}});
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  dialog("01.11.2026", "30.11.2026", "1");
  vyberSoubor(soubor);
  exportuj();
  const QList<QByteArray> zaznamy = precti(soubor).split('\n');
  ASSERT_EQ(zaznamy.size(), 6);
  auto sloupce = [&](int zaznam, int od, int po) {
    return QString::fromLatin1(zaznamy[zaznam].mid(od - 1, po - od + 1));
  };
  struct Case {
    int zaznam;
    int od, po;
    const char* text;
  } cases[] = {
      {0, 39, 48, "         5"},  {1, 39, 48, "        J1"},  {1, 21, 23, "204"},
      {1, 184, 200, "            20.00"}, {2, 39, 48, "        12"}, {4, 39, 48, "        Z1"},
      {4, 11, 20, "30.12.1899"}, {4, 24, 29, "     5"},      {5, 202, 216, "342102         "},
      {3, 202, 216, "343102         "}, {5, 30, 33, "   1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("record %1, columns %2-%3").arg(c.zaznam + 1).arg(c.od).arg(c.po).toStdString());
    EXPECT_EQ(sloupce(c.zaznam, c.od, c.po), QString::fromLatin1(c.text));
  }
  for (const QByteArray& z : zaznamy) EXPECT_EQ(z.size(), z.endsWith('\r') ? 459 : 458);
}

// The period's invoices are found by their day of issue but written in the
// order of their numbers, whatever order their days are in; the first and
// the last day belong to the period, the days beside it do not.
TEST_F(Ucto, RecordsFollowTheInvoiceNumbersNotTheirDays) {
  faktura("FAN", "15", QDate(2026, 11, 30), "0000001", {{"HLA_Z22", 10.0}});
  faktura("FAN", "16", QDate(2026, 11, 2), "0000001", {{"HLA_Z22", 20.0}});
  faktura("FAN", "11", QDate(2026, 11, 30), "0000001", {{"HLA_Z22", 30.0}});
  faktura("FAN", "10", QDate(2026, 12, 1), "0000001", {{"HLA_Z22", 40.0}});
  faktura("FAI", "4", QDate(2026, 11, 2), "0000002", {{"HLA_CUH", 50.0}});
  faktura("FAI", "3", QDate(2026, 10, 31), "0000002", {{"HLA_CUH", 60.0}});
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  dialog("01.11.2026", "30.11.2026", "1");
  vyberSoubor(soubor);
  exportuj();
  QStringList cisla;
  for (const QByteArray& z : precti(soubor).split('\n'))
    cisla << QString::fromLatin1(z.mid(38, 10)).trimmed();
  // An internal invoice is one record, a customer's two.
  EXPECT_EQ(cisla, (QStringList{"4", "5", "11", "11", "12", "12", "15", "15", "16", "16"}));
}

TEST_F(Ucto, APeriodWithoutInvoicesGivesAnEmptyFile) {
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  dialog("01.01.2027", "31.01.2027", "1");
  vyberSoubor(soubor);
  exportuj();
  EXPECT_TRUE(QFile::exists(soubor));
  EXPECT_EQ(precti(soubor), QByteArray());
  EXPECT_EQ(messages(), QStringList{kHotovo});
}

// A setting longer than its 8 columns refuses the export before anything is
// asked or written; a batch number above 9999 keeps the dialog open.
TEST_F(Ucto, WhatDoesNotFitItsColumnsIsRefusedBeforeAnyFileExists) {
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  struct Case {
    const char* klic;
    QString* nastaveni;
  } cases[] = {{"UctKodInt", &data.UctKodInt}, {"UctKodExt", &data.UctKodExt},
               {"UctOrgPrvek", &data.UctOrgPrvek}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.klic);
    const QString predtim = *c.nastaveni;
    *c.nastaveni = QStringLiteral("123456789");
    ui::Messages::clearRecorded();
    dialog("01.11.2026", "30.11.2026", "7");
    exportuj();
    *c.nastaveni = predtim;
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                              "Nastavení %1 = „123456789“ má víc než 8 znaků, kolik pojme záznam "
                              "účetní dávky; export nebyl proveden.")
                                          .arg(QLatin1String(c.klic))});
    EXPECT_FALSE(QFile::exists(soubor));
    EXPECT_EQ(ui::Modal::unanswered(), QStringList());
  }
  // The batch number: the dialog says so and stays; Esc then leaves it.
  ui::Messages::clearRecorded();
  dialog("01.11.2026", "30.11.2026", "10000");
  exportuj();
  EXPECT_EQ(messages(), QStringList{TDataImport::ZpravaCisloDavky()});
  EXPECT_EQ(TDataImport::ZpravaCisloDavky(),
            QString::fromUtf8("Číslo dávky musí být celé číslo od 0 do 9999."));
  EXPECT_FALSE(QFile::exists(soubor));
  // The command refuses it as well, whoever calls it, and so does the
  // routine that writes the batch.
  ui::Messages::clearRecorded();
  EXPECT_FALSE(ExportUcto(*import, 10000, QDate(2026, 11, 1), QDate(2026, 11, 30)));
  EXPECT_EQ(messages(), QStringList{TDataImport::ZpravaCisloDavky()});
  EXPECT_EQ(import->KontrolaDavky(10000), TDataImport::ZpravaCisloDavky());
  SberZprav sber;
  EXPECT_FALSE(import->ZapisDavky(10000, QDate(2026, 11, 1), QDate(2026, 11, 30), soubor, sber));
  EXPECT_EQ(sber.zpravy.texty(), QStringList{TDataImport::ZpravaCisloDavky()});
  EXPECT_FALSE(QFile::exists(soubor));
}

// An amount that would need more than its 17 columns is never cut into
// another amount: the export stops, and no file is written.
TEST_F(Ucto, AnAmountTooLongForItsColumnsStopsTheExport) {
  faktura("FAI", "7", QDate(2026, 11, 2), "0000002", {{"HLA_CUH", 1e15}});
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  dialog("01.11.2026", "30.11.2026", "7");
  vyberSoubor(soubor);
  exportuj();
  EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Export do souboru %1 se nezdařil: částka "
                                                     "1000000000000000.00 faktury 7 se nevejde do "
                                                     "záznamu")
                                        .arg(soubor)});
  EXPECT_FALSE(QFile::exists(soubor));
}

TEST_F(Ucto, ACancelledDialogWritesNothing) {
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  next<TExportUctoForm>([](TExportUctoForm& f) { click(f.ButtonStorno); });
  exportuj();
  next<TExportUctoForm>([](TExportUctoForm&) { press(Qt::Key_Escape); });
  exportuj();
  dialog("01.11.2026", "30.11.2026", "7");
  zrusDialog();
  exportuj();
  EXPECT_FALSE(QFile::exists(soubor));
  EXPECT_TRUE(QDir(data.CestaImport).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(messages(), QStringList());
}

// A folder that has turned read-only: the earlier file stays as it was, the
// message says why, and "Export dat ukončen." is not shown. An existing
// file is replaced only when the user says so.
TEST_F(Ucto, AFailedWriteKeepsTheEarlierFileAndSaysWhy) {
  MalyDisk disk(dir.filePath(QStringLiteral("disk")));
  const QString soubor = disk.file(QStringLiteral("UNIX.DAV"));
  dialog("01.11.2026", "30.11.2026", "7");
  vyberSoubor(soubor);
  exportuj();
  ASSERT_EQ(precti(soubor), golden());
  // The user does not want it replaced.
  ui::Messages::clearRecorded();
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::No); });
  dialog("01.12.2026", "31.12.2026", "8");
  vyberSoubor(soubor);
  exportuj();
  EXPECT_EQ(messages(), QStringList{ui::FileDialog::replaceQuestion(soubor)});
  EXPECT_EQ(precti(soubor), golden());
  // Replaced, but the folder is read-only now.
  ui::Messages::startRecording([](const ui::Messages::Record&) { return int(ui::Messages::Yes); });
  {
    DiskJenProCteni ro(disk);
    dialog("01.12.2026", "31.12.2026", "8");
    vyberSoubor(soubor);
    exportuj();
  }
  EXPECT_EQ(messages(),
            (QStringList{ui::FileDialog::replaceQuestion(soubor),
                         QString::fromUtf8("Export do souboru %1 se nezdařil: složka je jen pro čtení")
                             .arg(soubor)}));
  EXPECT_EQ(precti(soubor), golden());
  EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"UNIX.DAV"});
}

// Texts with Czech letters go into their columns in code page 1250, one
// byte a letter, cut at the column like any other text: every record stays
// 458 bytes and the columns after them stand where they belong.
TEST_F(Ucto, CzechLettersTakeOneByteOfTheirColumns) {
  data.UctOrgPrvek = QString::fromUtf8("ÚČ06");
  radek("EXP", {{"POS_HLA", QStringLiteral("0000003")},
                {"POS_KOD", QStringLiteral("001")},
                {"POS_ZAK", QString::fromUtf8("ŽĎÁR123456")},
                {"POS_PO1", QString::fromUtf8("Č4711")}});
  faktura("FAI", "8", QDate(2026, 11, 3), "0000003", {{"HLA_CUH", 5.0}});
  const QString soubor = cesta(QStringLiteral("UNIX.DAV"));
  dialog("01.11.2026", "30.11.2026", "7");
  vyberSoubor(soubor);
  exportuj();
  const QList<QByteArray> zaznamy = precti(soubor).split('\n');
  ASSERT_EQ(zaznamy.size(), 4);
  auto sloupce = [&](int zaznam, int od, int po) {
    return text::fromCp1250(zaznamy[zaznam].mid(od - 1, po - od + 1));
  };
  struct Case {
    int zaznam;
    int od, po;
    const char* text;
  } cases[] = {
      {1, 39, 48, "         8"},
      {1, 112, 119, "ŽĎÁR1234"},
      {1, 164, 171, "   Č4711"},
      {1, 217, 246, "K tizi ŽĎÁR1234 k.pol.Č4711   "},
      {1, 247, 254, "ÚČ06    "},
      {1, 299, 306, "2301    "},
      {1, 401, 412, "BEDNENI_D6  "},
      {2, 112, 119, "ÚČ06    "},
      {3, 247, 254, "ÚČ06    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("record %1, columns %2-%3").arg(c.zaznam + 1).arg(c.od).arg(c.po).toStdString());
    EXPECT_EQ(sloupce(c.zaznam, c.od, c.po), QString::fromUtf8(c.text));
  }
  for (const QByteArray& z : zaznamy) EXPECT_EQ(z.size(), z.endsWith('\r') ? 459 : 458);
}

}  // namespace
