#pragma once
// Installation settings from "Ostrel.ini" in the program folder, section
// [Ostrel]: read once at start-up into Config; written back only for the main
// window position, the printer indexes and remembered window heights.

#include <QString>

struct Config {
  QString CestaProgramu;  // program folder, with a trailing "/"

  QString KodVlastniPobocky = QStringLiteral("0001");  // key Ostrel
  int SazbaDphZakladni = 19;                           // Dan22
  int SazbaDphSnizena = 5;                             // Dan05
  int SazbaDphNulova = 0;                              // Dan00
  int SazbaDphZakladniStara = 22;                      // DanOld22
  int SazbaDphSnizenaStara = 5;                        // DanOld05
  int SazbaDphNulovaStara = 0;                         // DanOld00
  int UserRequestType = 0;
  int MainX = 10;
  int MainY = 10;
  int HlavniTiskarna = 1;
  QString Host = QStringLiteral("127.0.0.1");
  bool SingleExe = false;
  int Port = 25445;
  QString AliasName = QStringLiteral("0001");
  int PosunParagonu = 0;
  QString LogoFile;                              // default program folder + "Logo.bmp"
  QString Protocol = QStringLiteral("LOCAL");    // as written
  bool tcpip = false;                            // Protocol is exactly "TCPIP"
  QString ServerName = QStringLiteral("Ubex");
  QString StationName = QStringLiteral("USER");
  int ParagonovaTiskarna = 1;
  QString TypImportu = QStringLiteral("XRV");
  int PocetTiskuFaktury = 1;
  int PocetTiskuDodaku = 1;
  int PocetTiskuDobropisu = 1;
  int PocetTiskuVydejky = 1;
  int PocetTiskuPrijemky = 1;
  int PocetTiskuDodavky = 1;
  int PocetTiskuPreceneni = 1;
  int PocetTiskuInventury = 1;
  int PocetTiskuProformy = 1;
  int PocetTiskuObjednavky = 1;
  QString UctKodInt = QStringLiteral("2301");
  QString UctKodExt = QStringLiteral("2302");
  // The organisation unit the accounting system books the batch file's
  // records to (8 characters at the most); empty by default.
  QString UctOrgPrvek;  // UctOrgPrvek
  int TypCenDph = 2;  // ZakladniCenySDPH: 2 prices include VAT, 1 without
  // The mode as configured: windows set TypCenDph for their documents, and
  // a document without a price list of its own goes back to this one.
  int TypCenDphNastaveny = 2;
  QString CestaData;     // default program folder + "data/"
  QString CestaPrivate;  // default program folder + "Private/"
  QString CestaExport;   // default program folder + "Export/"
  QString CestaImport;   // default program folder + "Import/"
  bool LoginForm = false;
  bool MatrixPrinter = true;
  bool IsSerialSuplik = false;
  bool IsAutoCisSor = false;
  QString UctenkyCenik = QStringLiteral("A");
  // The head office and the organisation units printed on the internal
  // rental invoice (UserRequestType 2 to 4): the head office's street and
  // town and its registration line, the organisation unit of division 6
  // (UserRequestType 2 and 3) and of division 4 (4).
  QString CentralaAdresa;      // CentralaAdresa
  QString CentralaRegistrace;  // CentralaRegistrace
  QString OrgPrvekDivize6;     // OrgPrvekDivize6
  QString OrgPrvekDivize4;     // OrgPrvekDivize4
  // The file is there but cannot point at a store: it cannot be read, it is
  // empty, it has no section [Ostrel], or a key of it cannot be read
  // (IniPrepare told so). The program does not start.
  bool IniPoskozen = false;
};

namespace settings {
class IniFile;
}

// The folder that holds "Ostrel.ini", with a trailing "/": the folder named by
// the environment variable DRAVIX_HOME when set, else the program file's;
// for an installed program without Ostrel.ini beside it (/usr/bin/dravix),
// the account's data folder ~/.local/share/dravix.
QString programFolder();
// programFolder + "Ostrel.ini"
QString iniFilePath(const QString& programFolder);
// "Konfigurační soubor " + the file's path + " nenalezen !"
QString iniMissingMessage(const QString& programFolder);
// What the start of the program tells after iniMissingMessage: the
// commands that make an installation in that folder (a trial one with the
// demo firm, a real one) and how to start the program on another folder.
QString iniMissingAdvice(const QString& programFolder);
// "Konfigurační soubor " + the file's path + " je poškozen: " + what cannot
// be read (each key or line named) + what to do.
QString iniDamagedMessage(const QString& programFolder, const QStringList& what);
// Loads the configuration file into ini and tells why it cannot point at a
// store: "" when it can. Missing: iniMissingMessage (and *chybi is set).
// There but unreadable, empty, of no text, without its section [Ostrel], or
// with a key or line that cannot be read: "Konfigurační soubor " + the
// file's path + what is wrong + what to do. A file whose section holds no
// keys is usable: every key takes its default. klice false leaves out the
// test of the keys (a reader of a few keys that takes each as it reads).
QString iniNelzePouzit(settings::IniFile& ini, const QString& programFolder,
                       bool* chybi = nullptr, bool klice = true);
// True when name is one plain folder inside the installation, as AliasName of
// the embedded store must be: not empty, no path separator, neither "." nor
// "..", no drive colon and no control character (a line break included).
bool JeNazevSlozky(const QString& name);
// The message for an AliasName that is no such folder name.
QString chybnyAliasMessage(const QString& alias);
// The section of every key.
inline QString iniSection() { return QStringLiteral("Ostrel"); }

// Reads every key into cfg. First sets the program folder, the branch
// "0001", the main window position 10, 10 and the program-folder defaults of
// the folder keys; when the file is missing or cannot point at a store
// (iniNelzePouzit) returns false with the message in *proc (shown by the
// start-up; cfg.IniPoskozen tells a damaged file from a missing one).
bool IniPrepare(Config& cfg, const QString& programFolder, QString* proc = nullptr);

// Remembered window sizes, kinds 1..18 (FakHeight .. KalWidth).
QString winHighKey(int kind);  // "" outside 1..18
int winHighDefault(int kind);  // 361, 180 for 17, 530 for 18; 0 outside
// The stored value or the kind's default; 0 when the file is missing or the
// kind is outside 1..18. Silent.
int GetIniWinHigh(const QString& programFolder, int kind);
// Writes the value; nothing when the file is missing or the kind is outside
// 1..18. Silent.
void SeTIniWinHigh(const QString& programFolder, int kind, int value);

// Writes MainX and MainY. When the file is missing returns false with the
// message in *proc; false also when the file cannot be written.
bool IniPositionWrite(const QString& programFolder, int left, int top, QString* proc = nullptr);

// Writes HlavniTiskarna and ParagonovaTiskarna; creates the file when it is
// missing. False when the file cannot be written.
bool ZapisNastaveniTiskaren(const QString& programFolder, int hlavniTiskarna,
                            int paragonovaTiskarna);
inline bool ZapisNastaveniTiskaren(const Config& cfg) {
  return ZapisNastaveniTiskaren(cfg.CestaProgramu, cfg.HlavniTiskarna, cfg.ParagonovaTiskarna);
}
