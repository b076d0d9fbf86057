#include "core/ffenginemanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/config.h"
#include "platform/settings/inifile.h"
#include "platform/text/clock.h"
#include "platform/text/format.h"
#include "platform/text/ridici.h"

TFFEngineManager::TFFEngineManager(const QString& programFolder)
    : CestaProgramu(programFolder) {}

QString TFFEngineManager::eventLogFile() const {
  return CestaProgramu + QStringLiteral("FFServer.log");
}

void TFFEngineManager::log(const QString& text) const {
  QFile f(eventLogFile());
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;  // a log is never fatal
  const QString line = text::Format::formatDateTime(text::Clock::now()) + QStringLiteral("  ") +
                       text + QStringLiteral("\r\n");
  f.write(line.toUtf8());
}

bool TFFEngineManager::ReadIni() {
  settings::IniFile ini(iniFilePath(CestaProgramu));
  bool chybi = false;
  // Its four keys are read as the file holds them; a key that cannot be
  // read is the data module's to name with all the others.
  IniChyba = iniNelzePouzit(ini, CestaProgramu, &chybi, false);
  IniChybi = chybi;
  if (!IniChyba.isEmpty()) return false;
  const QString s = iniSection();
  SingleExe = ini.readBool(s, QStringLiteral("SingleExe"), false);
  Port = ini.readInteger(s, QStringLiteral("Port"), 25445);
  AliasName = ini.readString(s, QStringLiteral("AliasName"), QStringLiteral("0001")).trimmed();
  ServerName = ini.readString(s, QStringLiteral("ServerName"), QStringLiteral("Ubex")).trimmed();
  return true;
}

void TFFEngineManager::ffBaseEngineManagerCreate() {
  ChybaAliasu.clear();
  if (!ReadIni() || !SingleExe) return;
  configFolder_ = CestaProgramu;
  serverName_ = ServerName.left(kMaxServerName);
  // The data module opens the alias named by AliasName, so that is the one
  // registered (an alias always named "0001" would leave any other
  // AliasName without data).
  // The alias folder lies inside the installation: a name that would lead
  // elsewhere is refused, and then no alias is registered.
  if (JeNazevSlozky(AliasName)) {
    registerAlias(AliasName, CestaProgramu + AliasName);
  } else {
    ChybaAliasu = chybnyAliasMessage(AliasName);
    log(QStringLiteral("Error: alias %1 refused: not a folder of the installation").arg(text::escapeControls(AliasName)));
  }
  StartEngines();
}

void TFFEngineManager::registerAlias(const QString& name, const QString& folder) {
  for (auto& a : aliases_) {
    if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
      a.second = folder;
      return;
    }
  }
  aliases_.append({name, folder});
  log(QStringLiteral("Alias %1 registered: %2").arg(name, folder));
  if (!QFileInfo(folder).isDir())
    log(QStringLiteral("Error: the folder of alias %1 does not exist: %2").arg(name, folder));
}

QString TFFEngineManager::aliasFolder(const QString& name) const {
  for (const auto& a : aliases_)
    if (a.first.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return a.second;
  return {};
}

void TFFEngineManager::HandleCommand(int command, bool& handled) {
  handled = true;
  switch (command) {
    case CmdRestart: RestartEngines(); break;
    case CmdShutdown: ShutdownEngines(); break;
    case CmdStart: StartEngines(); break;
    case CmdStop: StopEngines(); break;
    default: handled = false;
  }
}

void TFFEngineManager::RestartEngines() {
  ShutdownEngines();
  StartEngines();
}

void TFFEngineManager::ShutdownEngines() {
  if (state_ == EngineState::Inactive || state_ == EngineState::Stopped) return;
  state_ = EngineState::Inactive;
  log(QStringLiteral("Server %1 shut down").arg(serverName_));
}

void TFFEngineManager::StartEngines() {
  if (state_ == EngineState::Started) return;
  state_ = EngineState::Started;
  log(QStringLiteral("Server %1 started").arg(serverName_));
}

void TFFEngineManager::StopEngines() {
  if (state_ == EngineState::Stopped) return;
  state_ = EngineState::Stopped;
  log(QStringLiteral("Server %1 stopped").arg(serverName_));
}
