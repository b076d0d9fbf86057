/*
 * Runs the engine manager on a real folder: an ini file is written there, a TFFEngineManager is
 * built on the folder, and its state, names, aliases and log text are checked. The ini has to be
 * on disk before ffBaseEngineManagerCreate, which decides from it whether an engine starts. The
 * clock is fixed before that too, because the log lines carry its time. The last test hands the
 * manager on to TData, to check that the two of them together report a bad ini once.
 */
#include "core/ffenginemanager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "core/tdata.h"

#include "core/config.h"
#include "platform/text/clock.h"

namespace {

using State = TFFEngineManager::EngineState;

class EngineTest : public ::testing::Test {
 protected:
  // The slash at the end matters: the manager and the expected paths append file and alias names
  // straight to folder. The fixed time gives the log lines a stamp that can be compared as text.
  void SetUp() override {
    folder = dir.path() + QLatin1Char('/');
    text::Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
  }
  // The fixed clock is static and would outlast the test.
  void TearDown() override { text::Clock::reset(); }
  // The body holds keys only, the section header is put before it. WriteOnly empties an older
  // file, and f closes on return, so the manager reads the whole text.
  void writeIni(const QByteArray& body) {
    QFile f(iniFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Ostrel]\r\n" + body);
  }
  // A log that cannot be opened reads as empty text, so a check for a line in it fails in the
  // ordinary way.
  QString logText() const {
    QFile f(folder + QStringLiteral("FFServer.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // A new folder for each test, removed with the fixture, so no log or ini carries over to the
  // next.
  QTemporaryDir dir;
  QString folder;
};

TEST_F(EngineTest, SingleExeWithDefaults) {
  writeIni("SingleExe=1\r\n");
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  EXPECT_TRUE(m.started());
  EXPECT_EQ(m.serverName(), QStringLiteral("Ubex"));
  EXPECT_EQ(m.configFolder(), folder);
  // Without AliasName there is still one alias, 0001, in a folder of the same name.
  EXPECT_EQ(m.aliasCount(), 1);
  EXPECT_EQ(m.aliasFolder(QStringLiteral("0001")), folder + QStringLiteral("0001"));
  EXPECT_EQ(m.eventLogFile(), folder + QStringLiteral("FFServer.log"));
  EXPECT_TRUE(logText().contains(QStringLiteral("06.05.2024 07:08:09  Server Ubex started")));
  EXPECT_EQ(m.IniChyba, QString());
  EXPECT_EQ(m.ChybaAliasu, QString());
}

TEST_F(EngineTest, ReadIniKeys) {
  writeIni("SingleExe=true\r\nPort=4000\r\nAliasName= Data2 \r\nServerName= Sklad \r\n");
  TFFEngineManager m(folder);
  ASSERT_TRUE(m.ReadIni());
  EXPECT_FALSE(m.SingleExe);  // not a number: the default
  EXPECT_EQ(m.Port, 4000);
  // The spaces around the value are cut, here and in ServerName.
  EXPECT_EQ(m.AliasName, QStringLiteral("Data2"));
  EXPECT_EQ(m.ServerName, QStringLiteral("Sklad"));
  m.ffBaseEngineManagerCreate();
  EXPECT_EQ(m.state(), State::Inactive);
}

TEST_F(EngineTest, ServerNameCutTo31) {
  const QByteArray name40 = QByteArray("Abcdefghij").repeated(4);
  writeIni("SingleExe=1\r\nServerName=" + name40 + "\r\n");
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  EXPECT_EQ(m.ServerName.size(), 40);
  // The field keeps all 40 characters, the running server only 31: three times the ten letters,
  // then one A.
  EXPECT_EQ(m.serverName(), QStringLiteral("AbcdefghijAbcdefghijAbcdefghijA"));
}

TEST_F(EngineTest, WithoutSingleExeNothingRuns) {
  writeIni("SingleExe=0\r\nAliasName=0001\r\n");
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  EXPECT_EQ(m.state(), State::Inactive);
  EXPECT_EQ(m.aliasCount(), 0);
  EXPECT_EQ(m.aliasFolder(QStringLiteral("0001")), QString());
  EXPECT_EQ(m.serverName(), QString());
  // The path of the log is known even so, but no start means no file.
  EXPECT_FALSE(QFile::exists(m.eventLogFile()));
}

TEST_F(EngineTest, AliasNamedByAliasName) {
  writeIni("SingleExe=1\r\nAliasName=Firma2\r\n");
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  EXPECT_EQ(m.aliasFolder(QStringLiteral("Firma2")), folder + QStringLiteral("Firma2"));
  // The alias is found whatever its case, and the folder comes back as the ini spells it.
  EXPECT_EQ(m.aliasFolder(QStringLiteral("FIRMA2")), folder + QStringLiteral("Firma2"));
  // The named alias takes the place of 0001, it is not added to it.
  EXPECT_EQ(m.aliasFolder(QStringLiteral("0001")), QString());
  // The folder is not there: the start goes on, the log says so.
  EXPECT_TRUE(m.started());
  EXPECT_TRUE(logText().contains(QStringLiteral("Error")));
}

TEST_F(EngineTest, Commands) {
  writeIni("SingleExe=1\r\n");
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  // The rows are one sequence, each starting from the state the row before left. So 2561 leaves a
  // stopped engine Stopped but takes a started one to Inactive, and 2560 starts it from Inactive
  // and from Stopped alike. 2559 and 2564, on either side of the handled numbers, change nothing.
  struct {
    int command;
    bool handled;
    State after;
  } steps[] = {
      {2563, true, State::Stopped},  {2561, true, State::Stopped},  // a stopped engine stays
      {2562, true, State::Started},  {2564, false, State::Started},
      {2559, false, State::Started}, {2561, true, State::Inactive},
      {2560, true, State::Started},  {2563, true, State::Stopped},
      {2560, true, State::Started},
  };
  for (const auto& s : steps) {
    // Starts as the opposite of what is expected, so a command that never sets the flag fails the
    // check.
    bool handled = !s.handled;
    m.HandleCommand(s.command, handled);
    EXPECT_EQ(handled, s.handled) << s.command;
    EXPECT_EQ(m.state(), s.after) << s.command;
  }
  const QString log = logText();
  EXPECT_TRUE(log.contains(QStringLiteral("Server Ubex stopped")));
  EXPECT_TRUE(log.contains(QStringLiteral("Server Ubex shut down")));
}

TEST_F(EngineTest, LogIsAppended) {
  writeIni("SingleExe=1\r\n");
  {
    TFFEngineManager m(folder);
    m.ffBaseEngineManagerCreate();
  }
  // A day later, so the two start lines differ and the first is seen to have survived the second
  // start.
  text::Clock::setFixed(QDateTime(QDate(2024, 5, 7), QTime(8, 0, 0)));
  TFFEngineManager m(folder);
  m.ffBaseEngineManagerCreate();
  const QString log = logText();
  EXPECT_TRUE(log.contains(QStringLiteral("06.05.2024 07:08:09  Server Ubex started")));
  EXPECT_TRUE(log.contains(QStringLiteral("07.05.2024 08:00:00  Server Ubex started")));
}

// A file that cannot point at a store ends the start with one message that
// names the file and what is wrong, said by the engine manager and not again
// by the data module (which says it itself when there is no manager);
// nothing is connected and no engine runs.
TEST_F(EngineTest, AFileThatCannotPointAtAStoreEndsTheStartWithOneMessage) {
  const QString soubor = QStringLiteral("Konfigurační soubor ") + folder + QStringLiteral("Ostrel.ini");
  const QString konec = QString::fromUtf8(". Opravte jej, program nelze spustit.");
  const QString oddil = QString::fromUtf8("chybí v něm oddíl [Ostrel] s nastavením databáze");
  struct {
    const char* name;
    std::optional<QByteArray> bytes;  // none: no file
    QString message;
  } cases[] = {
      {"missing", std::nullopt, soubor + QStringLiteral(" nenalezen !")},
      {"empty", QByteArray(), soubor + QString::fromUtf8(" je prázdný: ") + oddil + konec},
      {"random bytes", QByteArray::fromHex("8f00d2e35b1a9c7fff0a41be6e0233c7d90d5e"),
       soubor + QString::fromUtf8(" není textový soubor: ") + oddil + konec},
      {"another section", QByteArray("[Jiny]\r\nSingleExe=1\r\nAliasName=0001\r\n"),
       soubor + QString::fromUtf8(" neobsahuje oddíl [Ostrel] s nastavením databáze") + konec},
      {"damaged key", QByteArray("[Ostrel]\r\nSingleExe=ano\r\n"),
       soubor + QString::fromUtf8(" je poškozen: klíč SingleExe nelze přečíst (hodnota „ano“ "
                                  "není celé číslo)") + konec},
  };
  // A TData without a manager is handed no folder; this is how it comes to the test's ini.
  qputenv("DRAVIX_HOME", dir.path().toUtf8());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(iniFilePath(folder));
    if (c.bytes) {
      // Written directly, since writeIni would add the very section that some cases lack.
      QFile f(iniFilePath(folder));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(*c.bytes);
    }
    TFFEngineManager m(folder);
    m.ffBaseEngineManagerCreate();
    // Only an absent file counts as missing; an empty one is there, with other faults.
    EXPECT_EQ(m.IniChybi, !c.bytes.has_value());
    TData data;
    Zpravy zpravy;
    EXPECT_FALSE(data.DataCreate(&m, &zpravy));
    EXPECT_TRUE(data.KonecProgramu);
    EXPECT_FALSE(data.connected());
    // Said once: by the manager, or by the data module when the manager,
    // which reads only its own keys, found nothing wrong.
    const QStringList receno =
        (m.IniChyba.isEmpty() ? QStringList() : QStringList{m.IniChyba}) + zpravy.texty();
    // Comparing the whole list catches silence as well as a message said twice.
    EXPECT_EQ(receno, QStringList{c.message});
    {
      TData bezSpravce;
      Zpravy sama;
      EXPECT_FALSE(bezSpravce.DataCreate(nullptr, &sama));
      // Stops here unless there is exactly one message, as the next lines read element 0.
      ASSERT_EQ(sama.vse().size(), 1);
      EXPECT_EQ(sama.vse()[0].text, c.message);
      // A missing file is told as information, a damaged one as an error.
      EXPECT_EQ(sama.vse()[0].druh,
                c.bytes ? Zpravy::Druh::Chyba : Zpravy::Druh::Informace);
    }
    EXPECT_EQ(m.state(), State::Inactive);
    EXPECT_EQ(m.aliasCount(), 0);
    // The file is left as it was, for the administrator to mend.
    EXPECT_EQ(QFile::exists(iniFilePath(folder)), c.bytes.has_value());
  }
  // The environment belongs to the process, so later tests would see the variable.
  qunsetenv("DRAVIX_HOME");
}

}  // namespace
