/*
 * Checks the reading and writing of the ini file on real files in a temporary folder that belongs
 * to one test. A test writes raw bytes, calls IniPrepare or one of the writing functions, and
 * compares the Config, the message or the exact bytes left on disk. Tests of files that must be
 * accepted go through read(), which also expects an empty message; tests of refused or missing
 * files call IniPrepare themselves to examine its result and text. The last two tests stand
 * outside the fixture, because they depend on environment variables, which they set and put back.
 */
#include "core/config.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "platform/settings/inifile.h"

namespace {

class ConfigTest : public ::testing::Test {
 protected:
  // The closing slash matters: the tests build expected paths by plain joining, such as folder +
  // "data/", and pass the same text to the functions under test.
  void SetUp() override { folder = dir.path() + QLatin1Char('/'); }
  // The body starts inside the section, because the header is written first. Opening with
  // WriteOnly truncates, so a second call in one test replaces the whole file, and the file is
  // closed when f goes out of scope, before the caller reads it.
  void writeIni(const QByteArray& body) {
    QFile f(iniFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Ostrel]\r\n" + body);
  }
  // The marker keeps a file that is not there apart from one that is there but empty.
  QByteArray iniBytes() const {
    QFile f(iniFilePath(folder));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // A file that is read gives no reason to refuse it.
  Config read() {
    Config cfg;
    QString proc;
    EXPECT_TRUE(IniPrepare(cfg, folder, &proc));
    EXPECT_EQ(proc, QString());
    return cfg;
  }
  // What was read, one "name=value" a field, in the order of the file's
  // keys (the copies of the prints apart).
  static QStringList values(const Config& c) {
    auto n = [](int v) { return QString::number(v); };
    auto b = [](bool v) { return QString::fromLatin1(v ? "true" : "false"); };
    // Related numbers share one entry, so MainX 10 and MainY 10 become "Main=10 10". The brackets
    // around UctOrgPrvek make an empty value or a leftover space visible in a failed comparison:
    // "[]" or "[OJ06]".
    return {QStringLiteral("KodVlastniPobocky=") + c.KodVlastniPobocky,
            QStringLiteral("SazbaDph=%1 %2 %3")
                .arg(n(c.SazbaDphZakladni), n(c.SazbaDphSnizena), n(c.SazbaDphNulova)),
            QStringLiteral("SazbaDphStara=%1 %2 %3")
                .arg(n(c.SazbaDphZakladniStara), n(c.SazbaDphSnizenaStara),
                     n(c.SazbaDphNulovaStara)),
            QStringLiteral("UserRequestType=") + n(c.UserRequestType),
            QStringLiteral("Main=%1 %2").arg(n(c.MainX), n(c.MainY)),
            QStringLiteral("HlavniTiskarna=") + n(c.HlavniTiskarna),
            QStringLiteral("Host=") + c.Host,
            QStringLiteral("SingleExe=") + b(c.SingleExe),
            QStringLiteral("Port=") + n(c.Port),
            QStringLiteral("AliasName=") + c.AliasName,
            QStringLiteral("PosunParagonu=") + n(c.PosunParagonu),
            QStringLiteral("LogoFile=") + c.LogoFile,
            QStringLiteral("tcpip=") + b(c.tcpip),
            QStringLiteral("ServerName=") + c.ServerName,
            QStringLiteral("StationName=") + c.StationName,
            QStringLiteral("ParagonovaTiskarna=") + n(c.ParagonovaTiskarna),
            QStringLiteral("TypImportu=") + c.TypImportu,
            QStringLiteral("UctKod=%1 %2 [%3]").arg(c.UctKodInt, c.UctKodExt, c.UctOrgPrvek),
            QStringLiteral("TypCenDph=") + n(c.TypCenDph),
            QStringLiteral("CestaData=") + c.CestaData,
            QStringLiteral("CestaPrivate=") + c.CestaPrivate,
            QStringLiteral("CestaExport=") + c.CestaExport,
            QStringLiteral("CestaImport=") + c.CestaImport,
            QStringLiteral("LoginForm=") + b(c.LoginForm),
            QStringLiteral("MatrixPrinter=") + b(c.MatrixPrinter),
            QStringLiteral("IsSerialSuplik=") + b(c.IsSerialSuplik),
            QStringLiteral("IsAutoCisSor=") + b(c.IsAutoCisSor),
            QStringLiteral("UctenkyCenik=") + c.UctenkyCenik};
  }
  // Each body of the file gives the field the value.
  template <class T>
  void readsAs(T Config::*field,
               std::initializer_list<std::pair<const char*, std::type_identity_t<T>>> cases) {
    // T is deduced from the member pointer alone, since type_identity_t shuts the braced list out
    // of deduction. Each case rewrites the file and reads into a new Config, so a value cannot
    // carry over from the case before, and the body is printed when a case fails.
    for (const auto& [body, value] : cases) {
      writeIni(body);
      EXPECT_EQ(read().*field, value) << body;
    }
  }
  QString missingText() const {
    // The path with "/" only, no backslash before the file name.
    return QStringLiteral("Konfigurační soubor ") + folder +
           QStringLiteral("Ostrel.ini nenalezen !");
  }
  QTemporaryDir dir;
  QString folder;
};

TEST_F(ConfigTest, FileWithoutKeysGivesTheDefaults) {
  writeIni("");
  Config c;
  c.SingleExe = true;  // values of an earlier reading must not survive
  c.TypCenDph = 1;
  c.Host = QStringLiteral("x");
  ASSERT_TRUE(IniPrepare(c, folder));
  EXPECT_EQ(c.CestaProgramu, folder);
  EXPECT_EQ(c.Protocol, QStringLiteral("LOCAL"));
  // Paths that depend on the installation are expected below the program folder, and the logo
  // likewise; the other defaults are fixed. MatrixPrinter is the one boolean here whose default is
  // true.
  EXPECT_EQ(values(c),
            (QStringList{"KodVlastniPobocky=0001", "SazbaDph=19 5 0", "SazbaDphStara=22 5 0",
                         "UserRequestType=0", "Main=10 10", "HlavniTiskarna=1",
                         "Host=127.0.0.1", "SingleExe=false", "Port=25445", "AliasName=0001",
                         "PosunParagonu=0", "LogoFile=" + folder + "Logo.bmp", "tcpip=false",
                         "ServerName=Ubex", "StationName=USER", "ParagonovaTiskarna=1",
                         "TypImportu=XRV", "UctKod=2301 2302 []", "TypCenDph=2",
                         "CestaData=" + folder + "data/", "CestaPrivate=" + folder + "Private/",
                         "CestaExport=" + folder + "Export/", "CestaImport=" + folder + "Import/",
                         "LoginForm=false", "MatrixPrinter=true", "IsSerialSuplik=false",
                         "IsAutoCisSor=false", "UctenkyCenik=A"}));
  // values() leaves the ten print counts out, so they are checked apart.
  for (int n : {c.PocetTiskuFaktury, c.PocetTiskuDodaku, c.PocetTiskuDobropisu,
                c.PocetTiskuVydejky, c.PocetTiskuPrijemky, c.PocetTiskuDodavky,
                c.PocetTiskuPreceneni, c.PocetTiskuInventury, c.PocetTiskuProformy,
                c.PocetTiskuObjednavky})
    EXPECT_EQ(n, 1);
}

// Every value in the file differs from its default, so a key that was skipped would show up as the
// default. The spaces around Host and UctOrgPrvek must be trimmed, while paths are taken exactly
// as written, backslashes included, without the program folder in front.
TEST_F(ConfigTest, EveryKeyIsRead) {
  writeIni(
      "Ostrel=0042\r\nDan22=21\r\nDan05=15\r\nDan00=1\r\nDanOld22=20\r\nDanOld05=10\r\n"
      "DanOld00=2\r\nUserRequestType=3\r\nMainX=120\r\nMainY=-5\r\nHlavniTiskarna=4\r\n"
      "Host= 192.168.1.9 \r\nSingleExe=1\r\nPort=3000\r\nAliasName=Data\r\nPosunParagonu=7\r\n"
      "LogoFile=C:\\Obr\\logo.bmp\r\nProtocol=TCPIP\r\nServerName=Sklad\r\nStationName=KASA\r\n"
      "ParagonovaTiskarna=0\r\nTypImportu=KORB\r\nPocetTiskuFaktury=2\r\nPocetTiskuDodaku=3\r\n"
      "PocetTiskuDobropisu=4\r\nPocetTiskuVydejky=5\r\nPocetTiskuPrijemky=6\r\n"
      "PocetTiskuDodavky=7\r\nPocetTiskuPreceneni=8\r\nPocetTiskuInventury=9\r\n"
      "PocetTiskuProformy=10\r\nPocetTiskuObjednavky=11\r\nUctKodInt=311\r\nUctKodExt=312\r\nUctOrgPrvek= OJ06 \r\n"
      "ZakladniCenySDPH=Ne\r\nCestaData=D:\\data\\\r\nCestaPrivate=/p/\r\nCestaExport=/e/\r\n"
      "CestaImport=/i/\r\nLoginForm=1\r\nMatrixPrinter=0\r\nIsSerialSuplik=1\r\n"
      "IsAutoCisSor=1\r\nUctenkyCenik=C\r\n");
  const Config c = read();
  EXPECT_EQ(values(c),
            (QStringList{"KodVlastniPobocky=0042", "SazbaDph=21 15 1", "SazbaDphStara=20 10 2",
                         "UserRequestType=3", "Main=120 -5", "HlavniTiskarna=4",
                         "Host=192.168.1.9", "SingleExe=true", "Port=3000", "AliasName=Data",
                         "PosunParagonu=7", "LogoFile=C:\\Obr\\logo.bmp", "tcpip=true",
                         "ServerName=Sklad", "StationName=KASA", "ParagonovaTiskarna=0",
                         "TypImportu=KORB", "UctKod=311 312 [OJ06]", "TypCenDph=1",
                         "CestaData=D:\\data\\", "CestaPrivate=/p/", "CestaExport=/e/",
                         "CestaImport=/i/", "LoginForm=true", "MatrixPrinter=false",
                         "IsSerialSuplik=true", "IsAutoCisSor=true", "UctenkyCenik=C"}));
  // The array follows the order of the keys in the file, which holds 2 to 11. All ten numbers
  // differ, so two swapped fields would be noticed: index 3 is PocetTiskuVydejky and must be 5.
  const int copies[] = {c.PocetTiskuFaktury,   c.PocetTiskuDodaku,    c.PocetTiskuDobropisu,
                        c.PocetTiskuVydejky,   c.PocetTiskuPrijemky,  c.PocetTiskuDodavky,
                        c.PocetTiskuPreceneni, c.PocetTiskuInventury, c.PocetTiskuProformy,
                        c.PocetTiskuObjednavky};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(copies[i], i + 2);
}

// Spaces around the value are dropped before the comparison, but letter case counts, although the
// names of keys are matched without it. Other text is no damage here: it simply leaves tcpip
// false.
TEST_F(ConfigTest, ProtocolSelectsTcpipOnlyWhenExact) {
  readsAs(&Config::tcpip,
          {{"Protocol=TCPIP\r\n", true}, {"Protocol=  TCPIP  \r\n", true},
           {"Protocol=tcpip\r\n", false}, {"Protocol=TcpIp\r\n", false},
           {"Protocol=LOCAL\r\n", false}, {"Protocol=\r\n", false}});
}

// The whole value has to be "ano" in whatever case to give 2, so "Ano ne" gives 1. A key with an
// empty value also gives 1, whereas a file without the key gives the default 2; the two cases must
// not be merged.
TEST_F(ConfigTest, PriceBasisFromZakladniCenySDPH) {
  readsAs(&Config::TypCenDph,
          {{"ZakladniCenySDPH=ano\r\n", 2}, {"ZakladniCenySDPH=ANO\r\n", 2},
           {"ZakladniCenySDPH=Ano\r\n", 2}, {"ZakladniCenySDPH=Ne\r\n", 1},
           {"ZakladniCenySDPH=\r\n", 1},    {"ZakladniCenySDPH=Ano ne\r\n", 1},
           {"", 2}});
}

// A nonzero integer counts as true, negative ones included, and an empty value takes the default,
// false for this key. A word such as "true" is not accepted at all; it makes the file damaged, as
// a later test shows.
TEST_F(ConfigTest, BooleansMustBeNumbers) {
  readsAs(&Config::SingleExe,
          {{"SingleExe=1\r\n", true}, {"SingleExe=0\r\n", false}, {"SingleExe=2\r\n", true},
           {"SingleExe=-1\r\n", true}, {"SingleExe=\r\n", false}});
}

// A key that cannot be read (a number key holding text, a line without its
// "=", a control character) is named with the file; the defaults are not
// taken, so the program never starts on another store or server than the
// file meant.
TEST_F(ConfigTest, ADamagedFileNamesTheFileAndTheKey) {
  const QString soubor = QStringLiteral("Konfigurační soubor ") + folder +
                         QString::fromUtf8("Ostrel.ini je poškozen: ");
  const QString konec = QString::fromUtf8(". Opravte jej, program nelze spustit.");
  // All damaged keys go into one message, joined by "; ", and the empty Host in the second case is
  // not among them. A line without "=" is quoted whole. A control character is shown as an escape,
  // so the byte 01 followed by the digit 1 reads \x011; in the body the literal is split there,
  // because the hex escape would otherwise swallow the digit.
  struct {
    const char* body;
    const char* what;
  } cases[] = {
      {"SingleExe=true\r\n", "klíč SingleExe nelze přečíst (hodnota „true“ není celé číslo)"},
      {"Dan22=dvacet\r\nPort=25x\r\nHost=\r\n",
       "klíč Dan22 nelze přečíst (hodnota „dvacet“ není celé číslo); "
       "klíč Port nelze přečíst (hodnota „25x“ není celé číslo)"},
      {"SingleExe 1\r\nAliasName=0001\r\n", "řádek „SingleExe 1“ nelze přečíst"},
      {"AliasName=00\x01" "1\r\n", "řádek „AliasName=00\\x011“ nelze přečíst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    writeIni(c.body);
    Config cfg;
    QString proc;
    // The result, the flag and the text are checked together: false alone would not tell a damaged
    // file from a missing one, which leaves IniPoskozen false.
    EXPECT_FALSE(IniPrepare(cfg, folder, &proc));
    EXPECT_TRUE(cfg.IniPoskozen);
    EXPECT_EQ(proc, soubor + QString::fromUtf8(c.what) + konec);
  }
  // Another section's lines and comments are not read, so they do not matter.
  writeIni("; poznámka\r\nPort=3000\r\n[Jina]\r\nnesmysl\r\nPort=x\r\n");
  EXPECT_EQ(read().Port, 3000);
}

// A file that names no store is refused with what it lacks, instead of
// starting on the defaults (a server at 127.0.0.1 that nobody configured).
// A section without keys is a configuration of defaults and is read.
TEST_F(ConfigTest, AFileWithoutItsSectionIsRefusedWithWhatItLacks) {
  const QString soubor = QStringLiteral("Konfigurační soubor ") + folder + QStringLiteral("Ostrel.ini");
  const QString konec = QString::fromUtf8(". Opravte jej, program nelze spustit.");
  const QString oddil = QString::fromUtf8("chybí v něm oddíl [Ostrel] s nastavením databáze");
  // Three kinds of refusal are told apart. No bytes, or nothing but blanks and line ends, counts
  // as empty; content with zero bytes is not a text file; readable text without the section lacks
  // it. Keys standing before the first header do not belong to the section, and [Ostrell] is not
  // accepted for [Ostrel].
  struct {
    QByteArray bytes;
    QString message;
  } cases[] = {
      {QByteArray(), soubor + QString::fromUtf8(" je prázdný: ") + oddil + konec},
      {QByteArray(" \r\n\r\n\t"), soubor + QString::fromUtf8(" je prázdný: ") + oddil + konec},
      {QByteArray::fromHex("504b03041400060008000000") + "[Content_Types].xml" + QByteArray(2, '\0'),
       soubor + QString::fromUtf8(" není textový soubor: ") + oddil + konec},
      {QByteArray("; kopie\r\nSingleExe=1\r\nAliasName=0001\r\n"),
       soubor + QString::fromUtf8(" neobsahuje oddíl [Ostrel] s nastavením databáze") + konec},
      {QByteArray("[Ostrell]\r\nSingleExe=1\r\n"),
       soubor + QString::fromUtf8(" neobsahuje oddíl [Ostrel] s nastavením databáze") + konec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    QFile f(iniFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    // Closing writes out what QFile has buffered; without it IniPrepare could find the file still
    // empty.
    f.close();
    Config cfg;
    QString proc;
    EXPECT_FALSE(IniPrepare(cfg, folder, &proc));
    EXPECT_TRUE(cfg.IniPoskozen);
    EXPECT_EQ(proc, c.message);
    EXPECT_EQ(iniBytes(), c.bytes);  // left as it was
  }
  writeIni("");
  Config cfg;
  cfg.IniPoskozen = true;  // of an earlier reading
  QString proc;
  EXPECT_TRUE(IniPrepare(cfg, folder, &proc));
  EXPECT_FALSE(cfg.IniPoskozen);
  EXPECT_EQ(proc, QString());
}

TEST_F(ConfigTest, EmptyTextsStayEmptyAndEmptyNumbersTakeTheirDefaults) {
  writeIni("Dan22=\r\nPort=\r\nHost=\r\nOstrel=\r\nCestaImport=\r\n");
  const Config c = read();
  EXPECT_EQ(c.SazbaDphZakladni, 19);
  EXPECT_EQ(c.Port, 25445);
  EXPECT_EQ(c.Host, QString());
  EXPECT_EQ(c.KodVlastniPobocky, QString());
  EXPECT_EQ(c.CestaImport, QString());
}

TEST_F(ConfigTest, KeysWithoutLetterCaseAndCp1250File) {
  // The file is written by hand because writeIni would put the header in its usual letter case,
  // and here the section name has to differ in case as well as the key.
  QFile f(iniFilePath(folder));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[OSTREL]\r\nstationname=Pokladna \x8A" "umperk\r\n");  // "Š" in code page 1250
  f.close();
  EXPECT_EQ(read().StationName, QStringLiteral("Pokladna Šumperk"));
}

// These four fields are not part of values(), so both their empty defaults and their reading are
// checked here. The address also shows the trimming of outer spaces while those inside remain, and
// orgprevkdivize6 in small letters still reaches its field.
TEST_F(ConfigTest, HeadOfficeLinesOfTheInternalInvoice) {
  writeIni("");
  const Config prazdne = read();
  for (const QString& v : {prazdne.CentralaAdresa, prazdne.CentralaRegistrace,
                           prazdne.OrgPrvekDivize6, prazdne.OrgPrvekDivize4})
    EXPECT_TRUE(v.isEmpty()) << v.toStdString();
  writeIni("CentralaAdresa= Dlouh\xe1 7, Brno \r\nCentralaRegistrace=OR KS Brno B 12\r\n"
           "orgprvekdivize6=6100\r\nOrgPrvekDivize4=4200\r\n");  // "á" in code page 1250
  const Config c = read();
  EXPECT_EQ(c.CentralaAdresa, QString::fromUtf8("Dlouhá 7, Brno"));
  EXPECT_EQ(c.CentralaRegistrace, QStringLiteral("OR KS Brno B 12"));
  EXPECT_EQ(c.OrgPrvekDivize6, QStringLiteral("6100"));
  EXPECT_EQ(c.OrgPrvekDivize4, QStringLiteral("4200"));
}

// Although the call returns false, the Config is filled with defaults and the program folder, so
// the 0099 and 500 set beforehand must be gone. Reading must not create the file either.
TEST_F(ConfigTest, MissingFile) {
  Config c;
  c.KodVlastniPobocky = QStringLiteral("0099");
  c.MainX = 500;
  QString proc;
  EXPECT_FALSE(IniPrepare(c, folder, &proc));
  EXPECT_FALSE(c.IniPoskozen);  // missing, not damaged
  EXPECT_EQ(proc, missingText());
  EXPECT_EQ(c.CestaProgramu, folder);
  EXPECT_EQ(c.KodVlastniPobocky, QStringLiteral("0001"));
  EXPECT_EQ(c.MainX, 10);
  EXPECT_EQ(c.MainY, 10);
  EXPECT_FALSE(QFile::exists(iniFilePath(folder)));
}

// Kinds 6 and 18 find their keys in the file; 1, 16 and 17 have none there and take their own
// defaults, 361 or 180. The numbers 0, 19 and -1 belong to no window and give 0.
TEST_F(ConfigTest, RememberedHeights) {
  writeIni("PrfHeight=400\r\nKalWidth=600\r\n");
  struct {
    int kind;
    int expected;
  } cases[] = {{6, 400}, {1, 361}, {16, 361}, {17, 180}, {18, 600}, {0, 0}, {19, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetIniWinHigh(folder, c.kind), c.expected) << c.kind;
  writeIni("");
  EXPECT_EQ(GetIniWinHigh(folder, 6), 361);
  EXPECT_EQ(GetIniWinHigh(folder, 18), 530);
  // Without a file the result is 0 even for a kind that has a default, so a caller can tell this
  // from a file that merely lacks the key.
  QFile::remove(iniFilePath(folder));
  EXPECT_EQ(GetIniWinHigh(folder, 6), 0);
}

// Kind 5 has its key in the file, so only the number on that line changes; kind 14 has none, so
// its line is added at the end. The comparison of bytes proves that the comment, the order of keys
// and the other values survive.
TEST_F(ConfigTest, StoringHeights) {
  writeIni("; vyska oken\r\nVydHeight=300\r\nDan22=21\r\n");
  SeTIniWinHigh(folder, 5, 455);
  SeTIniWinHigh(folder, 14, 500);
  EXPECT_EQ(iniBytes(),
            QByteArray("[Ostrel]\r\n; vyska oken\r\nVydHeight=455\r\nDan22=21\r\nInvHeight=500\r\n"));
  EXPECT_EQ(GetIniWinHigh(folder, 5), 455);
  const QByteArray before = iniBytes();
  // A kind out of range must leave the bytes untouched, and below, a missing file must stay
  // missing.
  SeTIniWinHigh(folder, 0, 1);
  SeTIniWinHigh(folder, 19, 1);
  EXPECT_EQ(iniBytes(), before);
  QFile::remove(iniFilePath(folder));
  SeTIniWinHigh(folder, 5, 455);
  EXPECT_FALSE(QFile::exists(iniFilePath(folder)));
}

// MainX is replaced where it stands and the absent MainY is appended after Host. With no file the
// call fails with the same text as a reading and creates nothing.
TEST_F(ConfigTest, MainWindowPosition) {
  writeIni("MainX=10\r\nHost=server\r\n");
  EXPECT_TRUE(IniPositionWrite(folder, 250, 60));
  EXPECT_EQ(iniBytes(), QByteArray("[Ostrel]\r\nMainX=250\r\nHost=server\r\nMainY=60\r\n"));
  Config c = read();
  EXPECT_EQ(c.MainX, 250);
  EXPECT_EQ(c.MainY, 60);

  QFile::remove(iniFilePath(folder));
  QString proc;
  EXPECT_FALSE(IniPositionWrite(folder, 1, 2, &proc));
  EXPECT_EQ(proc, missingText());
  EXPECT_FALSE(QFile::exists(iniFilePath(folder)));
}

// Unlike the heights and the window position, the printer settings create a missing file, section
// header included. The first call takes folder and numbers from the Config, the second gets them
// directly and overwrites the same two keys. A printer number of -1 is stored as it is.
TEST_F(ConfigTest, PrinterSettingsCreateTheFile) {
  Config c;
  c.CestaProgramu = folder;
  c.HlavniTiskarna = 3;
  c.ParagonovaTiskarna = -1;
  EXPECT_TRUE(ZapisNastaveniTiskaren(c));
  EXPECT_EQ(iniBytes(), QByteArray("[Ostrel]\r\nHlavniTiskarna=3\r\nParagonovaTiskarna=-1\r\n"));
  EXPECT_TRUE(ZapisNastaveniTiskaren(folder, 0, 2));
  const Config r = read();
  EXPECT_EQ(r.HlavniTiskarna, 0);
  EXPECT_EQ(r.ParagonovaTiskarna, 2);
}

TEST(ProgramFolder, FromDravixHomeOrTheProgramFile) {
  // A null array means the variable was not set, as opposed to set but empty; the last line relies
  // on this to restore only what was there.
  const QByteArray saved = qgetenv("DRAVIX_HOME");
  QTemporaryDir dir;
  qputenv("DRAVIX_HOME", dir.path().toLocal8Bit());
  EXPECT_EQ(programFolder(), dir.path() + QLatin1Char('/'));
  // With the variable gone the folder of the running program is used. Both sources must end in a
  // slash, because other paths are joined straight to the result.
  qunsetenv("DRAVIX_HOME");
  EXPECT_EQ(programFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  if (!saved.isNull()) qputenv("DRAVIX_HOME", saved);
}

}  // namespace

// The first start without an installation names the commands that make one
// in the folder the program looked in, as the account would type it.
TEST(IniMissingAdvice, NamesTheCommandsForTheFolderLookedIn) {
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/jnovak");
  // The home folder is shortened to ~ and the closing slash dropped. A path with a space is put in
  // single quotes and keeps its full home path, because a shell does not expand ~ inside quotes.
  // An apostrophe has to leave the quotes, be escaped, and open them again: it's becomes
  // 'it'\''s'.
  struct {
    const char* folder;
    const char* shown;
  } cases[] = {
      {"/home/jnovak/.local/share/dravix/", "~/.local/share/dravix"},
      {"/srv/dravix/pobocka/", "/srv/dravix/pobocka"},
      {"/home/jnovak/moje data/", "'/home/jnovak/moje data'"},
      {"/srv/it's/", "'/srv/it'\\''s'"},
  };
  for (const auto& c : cases) {
    const QString advice = iniMissingAdvice(QString::fromUtf8(c.folder));
    const QString shown = QString::fromUtf8(c.shown);
    // The line breaks in the searched text pin each command to a line of its own, with nothing
    // following the path.
    EXPECT_TRUE(advice.contains(QStringLiteral("\n  dravix-init --demo ") + shown + QLatin1Char('\n')))
        << advice.toStdString();
    EXPECT_TRUE(advice.contains(QString::fromUtf8("\n  dravix-init SLOŽKA\n"))) << advice.toStdString();
    EXPECT_TRUE(advice.contains(QStringLiteral("DRAVIX_HOME"))) << advice.toStdString();
  }
  qputenv("HOME", savedHome);
}
