/*
 * Checks reading and writing of INI settings against real files in a temporary folder, comparing
 * the saved result byte for byte. A test puts raw bytes on disk, loads them into an IniFile, reads
 * or changes values in memory, and calls save() to bring the changes back to the file. The static
 * write functions do the same round in one call. The rule behind most cases is that a write
 * touches its own line and leaves comments, order, line ends and encoding as they were found.
 */
#include "platform/settings/inifile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/file/safefile.h"
#include "platform/text/cp1250.h"

using settings::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("Test.ini")) const {
    return dir.filePath(name);
  }
  // Writes without text mode, so line ends reach the disk exactly as given. The file is closed
  // when the function returns, before a test loads it.
  void put(const QByteArray& bytes, const QString& name = QStringLiteral("Test.ini")) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened gives an empty array, the same as an empty file, so a test that
  // needs to tell them apart asks QFile::exists.
  QByteArray get(const QString& name = QStringLiteral("Test.ini")) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
};

// Holds the awkward cases together: a comment of each kind, blanks around a key and value,
// backslashes and quotes, a key given twice, an empty value, and the same key in two sections.
const QByteArray kSample =
    "; installation settings\r\n"
    "[Ostrel]\r\n"
    "Ostrel=0002\r\n"
    "  Host = 10.0.0.5  \r\n"
    "CestaData=C:\\Data\\\"x\"\\n\r\n"
    "# old key\r\n"
    "Neznamy=keep me\r\n"
    "Dan22=21\r\n"
    "Dan22=99\r\n"
    "Prazdny=\r\n"
    "\r\n"
    "[Jine]\r\n"
    "Dan22=5\r\n";

TEST_F(IniFileTest, ReadsByWindowsRules) {
  put(kSample);
  IniFile f(path());
  ASSERT_TRUE(f.load());
  struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Ostrel", "Ostrel", "0002"},
      {"OSTREL", "ostrel", "0002"},       // names without letter case
      {"ostrel", "HOST", "10.0.0.5"},      // blanks around key and value dropped
      {"Ostrel", "CestaData", "C:\\Data\\\"x\"\\n"},  // no escapes, quotes kept
      {"Ostrel", "Dan22", "21"},           // the first of two keys counts
      {"Jine", "Dan22", "5"},
      {"Ostrel", "Prazdny", ""},
      {"Ostrel", "Chybi", "<default>"},
      {"Chybi", "Ostrel", "<default>"},
      {"Ostrel", "; installation settings", "<default>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                           QStringLiteral("<default>")),
              QString::fromLatin1(c.expected))
        << c.section << "/" << c.key;
  // A key with an empty value still counts as present, unlike a missing one.
  EXPECT_TRUE(f.contains(QStringLiteral("ostrel"), QStringLiteral("prazdny")));
  EXPECT_EQ(f.sections(), QStringList({QStringLiteral("Ostrel"), QStringLiteral("Jine")}));
  // Ostrel, Host, CestaData, Neznamy, Dan22 and Prazdny: the repeated Dan22 counts once and the
  // comment lines not at all.
  EXPECT_EQ(f.keys(QStringLiteral("Ostrel")).size(), 6);
}

TEST_F(IniFileTest, IntegersAndBooleans) {
  put("[S]\nA=12\nB= -3 \nC=abc\nD=1\nE=0\nF=true\nG=7\nH=\n");
  IniFile f(path());
  ASSERT_TRUE(f.load());
  const QString s = QStringLiteral("S");
  EXPECT_EQ(f.readInteger(s, QStringLiteral("A"), 0), 12);
  EXPECT_EQ(f.readInteger(s, QStringLiteral("B"), 0), -3);
  EXPECT_EQ(f.readInteger(s, QStringLiteral("C"), 44), 44);
  // An empty value is not a number either, so the default is returned just as for text or a
  // missing key.
  EXPECT_EQ(f.readInteger(s, QStringLiteral("H"), 45), 45);
  EXPECT_EQ(f.readInteger(s, QStringLiteral("missing"), 46), 46);
  EXPECT_TRUE(f.readBool(s, QStringLiteral("D"), false));
  EXPECT_FALSE(f.readBool(s, QStringLiteral("E"), true));
  EXPECT_FALSE(f.readBool(s, QStringLiteral("F"), false));  // not a number: default
  EXPECT_TRUE(f.readBool(s, QStringLiteral("F"), true));
  // Any number other than 0 should read as true; 7 stands for those besides 1.
  EXPECT_TRUE(f.readBool(s, QStringLiteral("G"), false));
}

TEST_F(IniFileTest, WritingChangesOnlyThatLine) {
  put(kSample);
  IniFile f(path());
  ASSERT_TRUE(f.load());
  // The names are matched without letter case, but the line keeps the file's own spelling,
  // "Dan22". The second Dan22=99 stays, as reads use the first.
  ASSERT_TRUE(f.writeInteger(QStringLiteral("OSTREL"), QStringLiteral("dan22"), 15));
  ASSERT_TRUE(f.writeString(QStringLiteral("ostrel"), QStringLiteral("host"), QStringLiteral("h")));
  ASSERT_TRUE(f.save());
  QByteArray expected = kSample;
  expected.replace("Dan22=21\r\n", "Dan22=15\r\n");
  // The blanks before the key and around the equals sign stay; those after the old value go with
  // it.
  expected.replace("  Host = 10.0.0.5  \r\n", "  Host = h\r\n");
  EXPECT_EQ(get(), expected);
}

TEST_F(IniFileTest, NewKeysAndSections) {
  put(kSample);
  ASSERT_TRUE(IniFile::writeIntegerTo(path(), QStringLiteral("Ostrel"), QStringLiteral("MainX"), 40));
  ASSERT_TRUE(IniFile::writeStringTo(path(), QStringLiteral("Nova"), QStringLiteral("K"),
                                     QStringLiteral("v")));
  QByteArray expected = kSample;
  // A new key goes after the last key of its section, before the blank line that separates it from
  // [Jine].
  expected.replace("Prazdny=\r\n", "Prazdny=\r\nMainX=40\r\n");
  // A new section is added at the end of the file, with no blank line put before it.
  expected += "[Nova]\r\nK=v\r\n";
  EXPECT_EQ(get(), expected);
}

TEST_F(IniFileTest, UnchangedFileIsNotRewritten) {
  put(kSample);
  IniFile f(path());
  ASSERT_TRUE(f.load());
  ASSERT_TRUE(f.writeInteger(QStringLiteral("Ostrel"), QStringLiteral("Dan22"), 21));  // same
  EXPECT_FALSE(f.isModified());
  // Removing the file makes a write visible: had save() written anything, the file would be there
  // again.
  QFile::remove(path());
  ASSERT_TRUE(f.save());
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, LineEndsKeptAsFound) {
  put("[S]\nA=1\n\n[T]\nB=2");  // LF, last line without a line end
  ASSERT_TRUE(IniFile::writeIntegerTo(path(), QStringLiteral("S"), QStringLiteral("C"), 3));
  ASSERT_TRUE(IniFile::writeIntegerTo(path(), QStringLiteral("T"), QStringLiteral("B"), 4));
  // C=3 takes the file's LF, and replacing B in place does not add the line end that the last line
  // lacked.
  EXPECT_EQ(get(), QByteArray("[S]\nA=1\nC=3\n\n[T]\nB=4"));
  ASSERT_TRUE(IniFile::writeIntegerTo(path(), QStringLiteral("T"), QStringLiteral("D"), 5));
  // Adding a line after B=4 first needs a line end there, or the two would join as "B=4D=5"; the
  // new line gets one as well.
  EXPECT_EQ(get(), QByteArray("[S]\nA=1\nC=3\n\n[T]\nB=4\nD=5\n"));
}

TEST_F(IniFileTest, MissingFileIsCreatedUtf8CrLf) {
  IniFile f(path());
  // A failed load still leaves a usable object: reads give their defaults, and save() creates the
  // file from what was written.
  EXPECT_FALSE(f.load());
  EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("A"), 9), 9);
  ASSERT_TRUE(f.writeString(QStringLiteral("Ostrel"), QStringLiteral("Jméno"),
                            QStringLiteral("Žluťoučký kůň")));
  ASSERT_TRUE(f.save());
  // The new file has no byte order mark.
  EXPECT_EQ(get(), QStringLiteral("[Ostrel]\r\nJméno=Žluťoučký kůň\r\n").toUtf8());
  IniFile g(path());
  ASSERT_TRUE(g.load());
  EXPECT_EQ(g.encoding(), IniFile::Encoding::Utf8);
  // Letter case is ignored for accented letters too: JMÉNO finds Jméno.
  EXPECT_EQ(g.readString(QStringLiteral("ostrel"), QStringLiteral("JMÉNO")),
            QStringLiteral("Žluťoučký kůň"));
}

TEST_F(IniFileTest, Cp1250FileStaysCp1250) {
  const QString original = QStringLiteral(
      "[Firma]\r\nNazev=Lešení Čech\r\n; poznámka\r\nMesto=Šumperk\r\n");
  // In this encoding š is the byte 9A, which cannot begin a UTF-8 sequence, so the file can be
  // told from UTF-8 by its bytes.
  put(text::toCp1250(original));
  IniFile f(path());
  ASSERT_TRUE(f.load());
  EXPECT_EQ(f.encoding(), IniFile::Encoding::Cp1250);
  EXPECT_EQ(f.readString(QStringLiteral("firma"), QStringLiteral("nazev")),
            QStringLiteral("Lešení Čech"));
  ASSERT_TRUE(f.writeString(QStringLiteral("Firma"), QStringLiteral("Mesto"),
                            QStringLiteral("Říčany")));
  ASSERT_TRUE(f.save());
  QString expected = original;
  expected.replace(QStringLiteral("Šumperk"), QStringLiteral("Říčany"));
  // The comment line with its accented letter must come back in the same encoding too, not just
  // the changed value.
  EXPECT_EQ(get(), text::toCp1250(expected));
}

TEST_F(IniFileTest, Utf8ByteOrderMarkKept) {
  put("\xEF\xBB\xBF[S]\r\nA=1\r\n");
  IniFile f(path());
  ASSERT_TRUE(f.load());
  // The mark stands directly before [S], so it must not be taken as part of the section line, or
  // the section would not be found.
  EXPECT_EQ(f.readInteger(QStringLiteral("S"), QStringLiteral("A"), 0), 1);
  ASSERT_TRUE(f.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 2));
  ASSERT_TRUE(f.save());
  EXPECT_EQ(get(), QByteArray("\xEF\xBB\xBF[S]\r\nA=2\r\n"));
}

TEST_F(IniFileTest, RefusesTextThatWouldAddLines) {
  put("[S]\r\nA=1\r\n");
  IniFile f(path());
  ASSERT_TRUE(f.load());
  const QString s = QStringLiteral("S");
  // Written as it is, this value would end its line and start a section X with a key of its own.
  // The next calls try an equals sign or a leading bracket in the key, a closing bracket in the
  // section, and an empty key.
  EXPECT_FALSE(f.writeString(s, QStringLiteral("A"), QStringLiteral("1\r\n[X]\r\nB=2")));
  EXPECT_FALSE(f.writeString(s, QStringLiteral("K=V"), QStringLiteral("1")));
  EXPECT_FALSE(f.writeString(s, QStringLiteral("[K"), QStringLiteral("1")));
  EXPECT_FALSE(f.writeString(QStringLiteral("S]x"), QStringLiteral("K"), QStringLiteral("1")));
  EXPECT_FALSE(f.writeString(s, QString(), QStringLiteral("1")));
  EXPECT_FALSE(f.isModified());
  EXPECT_EQ(f.readString(s, QStringLiteral("A")), QStringLiteral("1"));
}

TEST_F(IniFileTest, DeleteKey) {
  put("[S]\r\nA=1\r\nB=2\r\n");
  IniFile f(path());
  ASSERT_TRUE(f.load());
  EXPECT_TRUE(f.deleteKey(QStringLiteral("s"), QStringLiteral("a")));
  // The key is gone after the first call, and deleting a missing key reports false.
  EXPECT_FALSE(f.deleteKey(QStringLiteral("s"), QStringLiteral("a")));
  ASSERT_TRUE(f.save());
  EXPECT_EQ(get(), QByteArray("[S]\r\nB=2\r\n"));
}

// A file that cannot be replaced (a full disk, a folder the user may not
// write to) stays as it was, and the reason is told in Czech.
TEST_F(IniFileTest, AFailedSaveKeepsTheFileAndSaysWhy) {
  put("[S]\r\nA=1\r\n");
  IniFile f(path());
  ASSERT_TRUE(f.load());
  ASSERT_TRUE(f.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 2));
  file::testing::injectFault(file::testing::Step::Write, ENOSPC, 4);
  EXPECT_FALSE(f.save());
  file::testing::clearFault();
  EXPECT_EQ(f.errorString(), QString::fromUtf8("Soubor %1 nelze zapsat: disk je plný").arg(path()));
  EXPECT_EQ(get(), QByteArray("[S]\r\nA=1\r\n"));
  EXPECT_TRUE(f.isModified());  // still to be written
  // The change was kept in memory when the first save failed, so a second save needs no new write
  // call to succeed.
  ASSERT_TRUE(f.save());
  EXPECT_EQ(get(), QByteArray("[S]\r\nA=2\r\n"));
}

// A configuration of a million keys is read in one walk of its lines: every
// read looks the key up, the damaged line near its end is found, and the
// lines visited by all the reads stay in proportion to the file's lines
// (walking the section again for each key or line would visit 10^12).
TEST_F(IniFileTest, AMillionKeysAreReadInOneWalk) {
  constexpr int kKeys = 1000000;
  QByteArray bytes = "[Ostrel]\r\n";
  bytes.reserve(kKeys * 24);
  for (int i = 0; i < kKeys; ++i) {
    bytes += "Klic";
    bytes += QByteArray::number(i);
    bytes += "=hodnota ";
    bytes += QByteArray::number(i);
    bytes += "\r\n";
    // Puts one line without an equals sign after key 999990, so that finding it takes a walk
    // through nearly the whole section.
    if (i == kKeys - 10) bytes += "bez rovnitka\r\n";
  }
  bytes += "Dan22=21\r\n[Jine]\r\nDan22=5\r\n";
  put(bytes);
  IniFile ini(path());
  ASSERT_TRUE(ini.load());
  // The five besides the keys are the two section lines, the damaged line and the two Dan22 lines.
  const qint64 lines = kKeys + 5;
  EXPECT_EQ(ini.unreadableLines(QStringLiteral("ostrel")), QStringList{QStringLiteral("bez rovnitka")});
  EXPECT_EQ(ini.readString(QStringLiteral("Ostrel"), QStringLiteral("klic0")), QStringLiteral("hodnota 0"));
  EXPECT_EQ(ini.readString(QStringLiteral("Ostrel"), QStringLiteral("Klic999999")),
            QStringLiteral("hodnota 999999"));
  EXPECT_EQ(ini.readInteger(QStringLiteral("Ostrel"), QStringLiteral("Dan22"), 0), 21);
  EXPECT_EQ(ini.readInteger(QStringLiteral("Jine"), QStringLiteral("Dan22"), 0), 5);
  // Missing keys are the dearest case for a search by lines: a thousand of them over a million
  // lines would visit about 10^9, while the limit below is 4 x 1000005 = 4000020.
  for (int i = 0; i < 1000; ++i)
    EXPECT_TRUE(ini.isIntegerOrEmpty(QStringLiteral("Ostrel"), QStringLiteral("Chybi%1").arg(i)));

  EXPECT_LE(ini.linesVisited(), 4 * lines);

  // A key added and one taken away: the reads follow the lines as they are.
  ASSERT_TRUE(ini.writeString(QStringLiteral("Ostrel"), QStringLiteral("Novy"), QStringLiteral("1")));
  // Klic0 is the first key, so taking it away moves the lines after it; the reads below must not
  // use positions from before the change.
  ASSERT_TRUE(ini.deleteKey(QStringLiteral("Ostrel"), QStringLiteral("Klic0")));
  EXPECT_EQ(ini.readString(QStringLiteral("Ostrel"), QStringLiteral("Novy")), QStringLiteral("1"));
  EXPECT_FALSE(ini.contains(QStringLiteral("Ostrel"), QStringLiteral("Klic0")));
  EXPECT_EQ(ini.readString(QStringLiteral("Jine"), QStringLiteral("Dan22")), QStringLiteral("5"));
}

}  // namespace
