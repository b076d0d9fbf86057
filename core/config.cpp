/*
 * Finds the installation folder, decides whether its ini file can be used, and turns the file's
 * one section into a Config. programFolder gives the folder, iniNelzePouzit loads the file and
 * words any refusal, and IniPrepare reads the keys only when there is none. The remaining
 * functions read or write single settings, such as window sizes, the main window's position and
 * the printers, each opening the file anew. File names are appended directly to the folder, so it
 * has to end with a slash.
 */
#include "core/config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include "platform/file/safefile.h"
#include "platform/settings/inifile.h"
#include "platform/text/ridici.h"

namespace {

// Backslashes are converted only where the platform uses them as separators; a slash is added only
// when missing.
QString withSlash(QString folder) {
  folder = QDir::fromNativeSeparators(folder);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

struct WinHigh {
  const char* key;
  int fallback;
};
// Indexed by kind - 1: kind 1 is FakHeight with 361, and kind 18 is KalWidth with 530. The range
// tests below repeat the size 18 and must change with the table.
const WinHigh kWinHigh[18] = {
    {"FakHeight", 361}, {"DobHeight", 361}, {"DodHeight", 361}, {"PriHeight", 361},
    {"VydHeight", 361}, {"PrfHeight", 361}, {"OdbHeight", 361}, {"VstHeight", 361},
    {"PrcHeight", 361}, {"SklHeight", 361}, {"SorHeight", 361}, {"PohHeight", 361},
    {"UceHeight", 361}, {"InvHeight", 361}, {"PkdHeight", 361}, {"ObjHeight", 361},
    {"KalHeight", 180}, {"KalWidth", 530},
};

// A folder that happens to bear the ini file's name does not count.
bool iniExists(const QString& folder) { return QFileInfo(iniFilePath(folder)).isFile(); }

}  // namespace

QString programFolder() {
  // The variable wins over everything else, and a relative path in it is resolved against the
  // current directory.
  const QString home = qEnvironmentVariable("DRAVIX_HOME");
  if (!home.isEmpty()) return withSlash(QDir(home).absolutePath());
  // An ini file beside the program keeps the installation there, even when the menu entry exists.
  // Only without one does the menu entry send the account to its own data folder.
  const QString dir = withSlash(QCoreApplication::applicationDirPath());
  // A program installed among the system's programs (/usr/bin, with its
  // menu entry in share/applications beside) keeps no installation there:
  // each account has its own in its data folder.
  if (!iniExists(dir) && QFileInfo::exists(dir + QStringLiteral("../share/applications/dravix.desktop")))
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/dravix"));
  return dir;
}

QString iniFilePath(const QString& folder) { return folder + QStringLiteral("Ostrel.ini"); }

QString iniMissingMessage(const QString& folder) {
  // The whole path in the separators of the system ("/" here).
  return QStringLiteral("Konfigurační soubor ") + QDir::toNativeSeparators(iniFilePath(folder)) +
         QStringLiteral(" nenalezen !");
}

QString iniMissingAdvice(const QString& folder) {
  // The folder as the account types it: the home folder as "~".
  QString shown = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  const QString home = QDir::cleanPath(QDir::homePath());
  // The slash after the home folder is part of the test: with home /home/jana, the folder
  // /home/jana/dravix becomes ~/dravix, but /home/jana2 stays whole. A home of "/" is left out,
  // since every absolute path would match it.
  if (home != QLatin1String("/") && (shown == home || shown.startsWith(home + QLatin1Char('/'))))
    shown = QLatin1Char('~') + shown.mid(home.size());
  // A path the shell would split or expand is quoted whole (no "~" then).
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./~+,:@%-]+$"));
  // Quoting starts again from the full folder, because a shell does not expand "~" inside single
  // quotes. A quote within the path closes the string, adds an escaped quote and opens it again:
  // a'b becomes 'a'\''b'.
  if (!plain.match(shown).hasMatch())
    shown = QLatin1Char('\'') +
            QDir::cleanPath(QDir::fromNativeSeparators(folder)).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
            QLatin1Char('\'');
  // The one arg call fills both places of %1.
  return QString::fromUtf8(
             "Instalaci vytvoří v terminálu program dravix-init:\n"
             "  dravix-init --demo %1\n"
             "na zkoušku s ukázkovou firmou,\n"
             "  dravix-init SLOŽKA\n"
             "skutečnou instalaci; ve SLOŽCE jiné než %1 ji program najde, "
             "když ji určí proměnná DRAVIX_HOME.")
      .arg(shown);
}

bool JeNazevSlozky(const QString& name) {
  // "." and ".." contain no forbidden character, yet they would lead to the folder itself or its
  // parent, so they are refused by name.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name) {
    const char16_t u = c.unicode();
    // Both kinds of slash and the colon are refused on every platform, so "a/b", "a\b" and "c:"
    // all fail. Blanks and accented letters pass.
    if (u < 0x20 || u == 0x7f || u == u'/' || u == u'\\' || u == u':') return false;
  }
  return true;
}

QString chybnyAliasMessage(const QString& alias) {
  // A control character (a line break, a NUL) is shown, not acted on.
  const QString shown = text::escapeControls(alias);
  return QStringLiteral("AliasName \"%1\" není název složky v instalaci (oddělovač cesty ani "
                        "\"..\" nejsou povoleny)")
      .arg(shown);
}

namespace {
// "Konfigurační soubor <path>" + what is wrong + what to do.
QString iniRefusal(const QString& folder, const QString& what) {
  // The common frame of the refusals: what begins with a blank and ends without a full stop,
  // because both are supplied around it.
  return QStringLiteral("Konfigurační soubor ") + QDir::toNativeSeparators(iniFilePath(folder)) +
         what + QString::fromUtf8(". Opravte jej, program nelze spustit.");
}
}  // namespace

QString iniDamagedMessage(const QString& folder, const QStringList& what) {
  return iniRefusal(folder, QString::fromUtf8(" je poškozen: ") + what.join(QStringLiteral("; ")));
}

namespace {

// The keys read as numbers at start-up (integers and Booleans).
const char* const kNumericKeys[] = {
    "Dan22", "Dan05", "Dan00", "DanOld22", "DanOld05", "DanOld00", "UserRequestType", "MainX",
    "MainY", "HlavniTiskarna", "SingleExe", "Port", "PosunParagonu", "ParagonovaTiskarna",
    "PocetTiskuFaktury", "PocetTiskuDodaku", "PocetTiskuDobropisu", "PocetTiskuVydejky",
    "PocetTiskuPrijemky", "PocetTiskuDodavky", "PocetTiskuPreceneni", "PocetTiskuInventury",
    "PocetTiskuProformy", "PocetTiskuObjednavky", "LoginForm", "MatrixPrinter", "IsSerialSuplik",
    "IsAutoCisSor"};

// What of the section cannot be read: a line the reader cannot take, a
// number key whose value is no number. Read with their defaults these
// would start the program on the wrong store or server, and its message
// would point elsewhere.
QStringList iniDamage(const settings::IniFile& ini) {
  // Every problem is collected rather than just the first, so one message can list them all. Lines
  // and values are cut to 60 characters before control characters are escaped.
  QStringList r;
  const QString s = iniSection();
  for (const QString& line : ini.unreadableLines(s)) {
    r << QString::fromUtf8("řádek „%1“ nelze přečíst").arg(text::escapeControls(line.left(60)));
  }
  // An absent or empty key is no damage, as it simply takes its default.
  for (const char* key : kNumericKeys)
    if (!ini.isIntegerOrEmpty(s, QLatin1String(key)))
      r << QString::fromUtf8("klíč %1 nelze přečíst (hodnota „%2“ není celé číslo)")
               .arg(QLatin1String(key), text::escapeControls(ini.readString(s, QLatin1String(key)).left(60)));
  return r;
}

}  // namespace

// An empty result means the file is usable and ini holds its loaded content. The tests run from
// the coarsest to the finest: existence, reading, the section, then the number keys, which klice =
// false leaves out. chybi becomes true only for a missing file and may be null.
QString iniNelzePouzit(settings::IniFile& ini, const QString& folder, bool* chybi, bool klice) {
  if (chybi) *chybi = false;
  const QString path = iniFilePath(folder);
  if (!iniExists(folder)) {
    if (chybi) *chybi = true;
    return iniMissingMessage(folder);
  }
  if (!ini.load()) {
    QByteArray bytes;
    QString reason;
    // Read again only to learn the reason, since load reports just success or failure; the bytes
    // are not used.
    file::readWhole(path, &bytes, &reason);
    if (reason.isEmpty()) reason = QString::fromUtf8("chyba čtení");
    return iniRefusal(folder, QString::fromUtf8(" nelze přečíst (%1)").arg(reason));
  }
  // Without its section the file names no store: every key would take its
  // default, and the program would look for a server it was never told of.
  if (!ini.containsSection(iniSection())) {
    // The raw bytes are needed to tell an empty file, a file of another kind and a text without
    // the section apart, as each gets its own message.
    QByteArray bytes;
    file::readWhole(path, &bytes);
    // Within this block the name chybi means this text and hides the pointer parameter.
    const QString chybi = QString::fromUtf8("chybí v něm oddíl [%1] s nastavením databáze")
                              .arg(iniSection());
    if (bytes.trimmed().isEmpty())
      return iniRefusal(folder, QString::fromUtf8(" je prázdný: ") + chybi);
    // Bytes no text file holds: a file of another kind, or one overwritten.
    const bool text = std::none_of(bytes.cbegin(), bytes.cend(), [](char c) {
      // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would
      // otherwise be negative and count as control characters.
      const auto b = uchar(c);
      return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7f;
    });
    if (!text) return iniRefusal(folder, QString::fromUtf8(" není textový soubor: ") + chybi);
    return iniRefusal(folder, QString::fromUtf8(" neobsahuje oddíl [%1] s nastavením databáze")
                                  .arg(iniSection()));
  }
  // A caller that does not need the number keys gets its answer before they are examined.
  if (!klice) return {};
  const QStringList damage = iniDamage(ini);
  if (!damage.isEmpty()) return iniDamagedMessage(folder, damage);
  return {};
}

bool IniPrepare(Config& cfg, const QString& folder, QString* procOut) {
  // The date form "dd.mm.yyyy" is the only one of the run (text::Format).
  cfg.CestaProgramu = folder;
  cfg.KodVlastniPobocky = QStringLiteral("0001");
  cfg.MainX = 10;
  cfg.MainY = 10;
  cfg.LogoFile = folder + QStringLiteral("Logo.bmp");
  cfg.CestaData = folder + QStringLiteral("data/");
  cfg.CestaPrivate = folder + QStringLiteral("Private/");
  cfg.CestaExport = folder + QStringLiteral("Export/");
  cfg.CestaImport = folder + QStringLiteral("Import/");

  cfg.IniPoskozen = false;
  settings::IniFile ini(iniFilePath(folder));
  bool chybi = false;
  const QString proc = iniNelzePouzit(ini, folder, &chybi);
  if (!proc.isEmpty()) {
    // Marks a file that exists but cannot be used; a missing one leaves the flag false, so the
    // caller can tell the two apart.
    cfg.IniPoskozen = !chybi;
    if (procOut) *procOut = proc;
    return false;
  }
  const QString s = iniSection();
  auto str = [&](const char* key, const QString& fallback) {
    return ini.readString(s, QLatin1String(key), fallback);
  };
  // Used for values where stray blanks at the ends must not count, such as the host or the alias;
  // str keeps the value as the reader gives it.
  auto trimmed = [&](const char* key, const QString& fallback) {
    return str(key, fallback).trimmed();
  };
  auto integer = [&](const char* key, int fallback) {
    return ini.readInteger(s, QLatin1String(key), fallback);
  };
  auto boolean = [&](const char* key, bool fallback) {
    return ini.readBool(s, QLatin1String(key), fallback);
  };

  cfg.KodVlastniPobocky = str("Ostrel", QStringLiteral("0001"));
  cfg.SazbaDphZakladni = integer("Dan22", 19);
  cfg.SazbaDphSnizena = integer("Dan05", 5);
  cfg.SazbaDphNulova = integer("Dan00", 0);
  cfg.SazbaDphZakladniStara = integer("DanOld22", 22);
  cfg.SazbaDphSnizenaStara = integer("DanOld05", 5);
  cfg.SazbaDphNulovaStara = integer("DanOld00", 0);
  cfg.UserRequestType = integer("UserRequestType", 0);
  cfg.MainX = integer("MainX", 10);
  cfg.MainY = integer("MainY", 10);
  cfg.HlavniTiskarna = integer("HlavniTiskarna", 1);
  cfg.Host = trimmed("Host", QStringLiteral("127.0.0.1"));
  cfg.SingleExe = boolean("SingleExe", false);
  cfg.Port = integer("Port", 25445);
  cfg.AliasName = trimmed("AliasName", QStringLiteral("0001"));
  cfg.PosunParagonu = integer("PosunParagonu", 0);
  cfg.LogoFile = str("LogoFile", folder + QStringLiteral("Logo.bmp"));
  cfg.Protocol = trimmed("Protocol", QStringLiteral("LOCAL"));
  // "tcpip" or "Tcpip" in the file therefore leaves this false.
  cfg.tcpip = cfg.Protocol == QLatin1String("TCPIP");  // letter case matters
  cfg.ServerName = trimmed("ServerName", QStringLiteral("Ubex"));
  cfg.StationName = trimmed("StationName", QStringLiteral("USER"));
  cfg.ParagonovaTiskarna = integer("ParagonovaTiskarna", 1);
  cfg.TypImportu = str("TypImportu", QStringLiteral("XRV"));
  cfg.PocetTiskuFaktury = integer("PocetTiskuFaktury", 1);
  cfg.PocetTiskuDodaku = integer("PocetTiskuDodaku", 1);
  cfg.PocetTiskuDobropisu = integer("PocetTiskuDobropisu", 1);
  cfg.PocetTiskuVydejky = integer("PocetTiskuVydejky", 1);
  cfg.PocetTiskuPrijemky = integer("PocetTiskuPrijemky", 1);
  cfg.PocetTiskuDodavky = integer("PocetTiskuDodavky", 1);
  cfg.PocetTiskuPreceneni = integer("PocetTiskuPreceneni", 1);
  cfg.PocetTiskuInventury = integer("PocetTiskuInventury", 1);
  cfg.PocetTiskuProformy = integer("PocetTiskuProformy", 1);
  cfg.PocetTiskuObjednavky = integer("PocetTiskuObjednavky", 1);
  cfg.UctKodInt = trimmed("UctKodInt", QStringLiteral("2301"));
  cfg.UctKodExt = trimmed("UctKodExt", QStringLiteral("2302"));
  cfg.UctOrgPrvek = trimmed("UctOrgPrvek", QString());
  // Letter case does not matter: "Ano" and "ano" give 2, any other word gives 1, and a missing key
  // counts as "Ano".
  cfg.TypCenDph =
      str("ZakladniCenySDPH", QStringLiteral("Ano")).toUpper() == QLatin1String("ANO") ? 2 : 1;
  cfg.TypCenDphNastaveny = cfg.TypCenDph;
  // A folder from the file is taken as written and gets no closing slash here, whereas the
  // defaults already end with one.
  cfg.CestaData = str("CestaData", folder + QStringLiteral("data/"));
  cfg.CestaPrivate = str("CestaPrivate", folder + QStringLiteral("Private/"));
  cfg.CestaExport = str("CestaExport", folder + QStringLiteral("Export/"));
  cfg.CestaImport = str("CestaImport", folder + QStringLiteral("Import/"));
  cfg.LoginForm = boolean("LoginForm", false);
  cfg.MatrixPrinter = boolean("MatrixPrinter", true);
  cfg.IsSerialSuplik = boolean("IsSerialSuplik", false);
  cfg.IsAutoCisSor = boolean("IsAutoCisSor", false);
  cfg.UctenkyCenik = str("UctenkyCenik", QStringLiteral("A"));
  cfg.CentralaAdresa = trimmed("CentralaAdresa", QString());
  cfg.CentralaRegistrace = trimmed("CentralaRegistrace", QString());
  cfg.OrgPrvekDivize6 = trimmed("OrgPrvekDivize6", QString());
  cfg.OrgPrvekDivize4 = trimmed("OrgPrvekDivize4", QString());
  return true;
}

QString winHighKey(int kind) {
  // Kinds count from 1, so 0 and 19 both give an empty key.
  if (kind < 1 || kind > 18) return {};
  return QLatin1String(kWinHigh[kind - 1].key);
}

int winHighDefault(int kind) {
  if (kind < 1 || kind > 18) return 0;
  return kWinHigh[kind - 1].fallback;
}

int GetIniWinHigh(const QString& folder, int kind) {
  // 0 means that nothing could be read: an unknown kind, no file or a failed load. The table's
  // default comes back only when the file loads but lacks a usable key.
  if (kind < 1 || kind > 18 || !iniExists(folder)) return 0;
  settings::IniFile ini(iniFilePath(folder));
  if (!ini.load()) return 0;
  return ini.readInteger(iniSection(), winHighKey(kind), winHighDefault(kind));
}

void SeTIniWinHigh(const QString& folder, int kind, int value) {
  // Without an ini file the size is silently not kept, so closing a window cannot create an
  // incomplete one.
  if (kind < 1 || kind > 18 || !iniExists(folder)) return;
  settings::IniFile::writeIntegerTo(iniFilePath(folder), iniSection(), winHighKey(kind), value);
}

bool IniPositionWrite(const QString& folder, int left, int top, QString* proc) {
  if (!iniExists(folder)) {
    if (proc) *proc = iniMissingMessage(folder);
    return false;
  }
  settings::IniFile ini(iniFilePath(folder));
  // A file that cannot be loaded is not saved over. proc is filled only for a missing file, so
  // after a failed load or save the result alone tells of it.
  if (!ini.load()) return false;
  // Both coordinates change in memory and reach the file in one save.
  ini.writeInteger(iniSection(), QStringLiteral("MainX"), left);
  ini.writeInteger(iniSection(), QStringLiteral("MainY"), top);
  return ini.save();
}

bool ZapisNastaveniTiskaren(const QString& folder, int hlavniTiskarna, int paragonovaTiskarna) {
  settings::IniFile ini(iniFilePath(folder));
  ini.load();  // a missing file is created by save()
  ini.writeInteger(iniSection(), QStringLiteral("HlavniTiskarna"), hlavniTiskarna);
  ini.writeInteger(iniSection(), QStringLiteral("ParagonovaTiskarna"), paragonovaTiskarna);
  // The result reports the save alone; whether the earlier load succeeded does not show in it.
  return ini.save();
}
