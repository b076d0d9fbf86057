#pragma once
// Manager of the embedded store engine. With SingleExe the program keeps
// its data in the embedded store of its own process: the manager reads the
// engine's keys of "Ostrel.ini", names the server, registers the data alias
// and keeps the engine's state and event log ("FFServer.log" in the program
// folder). The store itself is opened later through db::Database in the
// alias folder. Without SingleExe it starts nothing and registers nothing.

#include <QList>
#include <QPair>
#include <QString>

class TFFEngineManager {
 public:
  enum class EngineState { Inactive, Started, Stopped };
  enum Command {
    CmdRestart = 2560,
    CmdShutdown = 2561,
    CmdStart = 2562,
    CmdStop = 2563,
  };
  static constexpr int kMaxServerName = 31;

  explicit TFFEngineManager(const QString& programFolder);

  // Reads SingleExe, Port, AliasName and ServerName. When "Ostrel.ini" is
  // missing or cannot point at a store (iniNelzePouzit) keeps the message in
  // IniChyba and returns false.
  bool ReadIni();
  // The creation steps: read the keys; with SingleExe set the engine's
  // configuration folder, the server name (first 31 characters), register
  // the alias AliasName for the program folder + AliasName and start the
  // engine. What it has to say stands in IniChyba and ChybaAliasu; the
  // start-up shows it (core/windows/spusteni.h).
  void ffBaseEngineManagerCreate();

  // 2560 restart, 2561 shut down, 2562 start, 2563 stop; handled tells
  // whether the number was one of these.
  void HandleCommand(int command, bool& handled);
  void RestartEngines();
  void ShutdownEngines();  // an engine that runs goes back to inactive
  void StartEngines();
  void StopEngines();

  EngineState state() const { return state_; }
  bool started() const { return state_ == EngineState::Started; }
  QString serverName() const { return serverName_; }  // as set in the engine
  QString configFolder() const { return configFolder_; }
  bool readOnly() const { return false; }
  bool autoSaveConfig() const { return false; }
  // The folder of a registered alias (names compare without letter case);
  // "" when no such alias is registered.
  QString aliasFolder(const QString& name) const;
  int aliasCount() const { return aliases_.size(); }
  QString eventLogFile() const;  // program folder + "FFServer.log"

  // The keys read by ReadIni.
  QString CestaProgramu;
  bool SingleExe = false;
  int Port = 25445;
  QString AliasName = QStringLiteral("0001");
  QString ServerName = QStringLiteral("Ubex");
  // Why ReadIni could not use the file, "" when it read it; IniChybi: the
  // file is missing (else it cannot point at a store).
  QString IniChyba;
  bool IniChybi = false;
  // Why no alias was registered for AliasName; "" when it was.
  QString ChybaAliasu;

 private:
  void log(const QString& text) const;
  void registerAlias(const QString& name, const QString& folder);

  EngineState state_ = EngineState::Inactive;
  QString serverName_;
  QString configFolder_;
  QList<QPair<QString, QString>> aliases_;  // name, folder
};
