#pragma once
// INI file reader/writer with the Windows rules:
// - section and key names compare without regard to letter case;
// - a value is the text after the first "=", without the blanks around it;
//   nothing else is processed (backslashes and quotes stay as written);
// - lines starting with ";" or "#" are comments; the first section of a name
//   and the first key of a name in it count;
// - writing a key changes only that line (or adds one line, and the section
//   heading when the section is missing); comments, blank lines, unknown keys
//   and sections and the line ends stay as they were;
// - a file that is valid UTF-8 is read as UTF-8, any other as code page 1250,
//   and it is written back in the encoding it was read in (a UTF-8 byte order
//   mark is kept); a new file is UTF-8 with CR LF line ends.
// QSettings is not used: it escapes backslashes and quotes values.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace settings {

class IniFile {
 public:
  enum class Encoding { Utf8, Cp1250 };

  explicit IniFile(QString path);

  // Reads the file. False when it is missing or cannot be read; the content
  // is then empty (reads give their defaults, writes start a new file).
  bool load();
  // Writes the file when something was changed since load(). A missing file
  // is created. The file is replaced whole or not at all, keeping its
  // permissions. False on a write error, with the reason in errorString().
  bool save();
  QString errorString() const { return error_; }

  const QString& path() const { return path_; }
  bool exists() const;  // the file is there on disk now
  bool isModified() const { return modified_; }
  Encoding encoding() const { return encoding_; }

  bool contains(const QString& section, const QString& key) const;
  bool containsSection(const QString& section) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;

  QString readString(const QString& section, const QString& key,
                     const QString& fallback = {}) const;
  // Plain string-to-integer conversion; text that is not a number gives the
  // default.
  int readInteger(const QString& section, const QString& key, int fallback) const;
  // Read as an integer: 0 false, any other number true, else the default.
  bool readBool(const QString& section, const QString& key, bool fallback) const;
  // True when readInteger takes the key's value as written: the key is
  // missing, empty, or holds a whole number.
  bool isIntegerOrEmpty(const QString& section, const QString& key) const;
  // Lines of the section that the reader cannot take: neither a key with a
  // value, a comment nor blank (a line whose "=" got lost), and keys whose
  // name or value holds a control character. Their text, trimmed.
  QStringList unreadableLines(const QString& section) const;

  // Lines looked at by the reads and walks since the object was made: a
  // read looks up an index built in one walk of the lines, so reading a
  // file of n lines visits a number of lines in proportion to n.
  qint64 linesVisited() const { return visited_; }

  // Sets a key (adds it, and its section, when missing). Refuses (false)
  // names or values that would break the line structure: line breaks, a
  // key with "=" or starting with "[", ";" or "#", a section with "]".
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInteger(const QString& section, const QString& key, int value);
  bool writeBool(const QString& section, const QString& key, bool value);
  // Removes the key's line; true when it was there.
  bool deleteKey(const QString& section, const QString& key);

  // One-shot helpers: load the file (or start it), set one key, save.
  static bool writeStringTo(const QString& path, const QString& section, const QString& key,
                            const QString& value);
  static bool writeIntegerTo(const QString& path, const QString& section, const QString& key,
                             int value);
  static bool writeBoolTo(const QString& path, const QString& section, const QString& key,
                          bool value);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    QString text;     // without line end
    QByteArray eol;   // "\r\n", "\n", "\r" or "" (last line without one)
    Kind kind = Kind::Other;
    QString name;     // section or key name, trimmed
    int valueStart = 0;  // Key: where the value begins in text
  };
  static Line parse(QString text, QByteArray eol);
  int sectionLine(const QString& section) const;           // -1 when missing
  int sectionEnd(int sectionIndex) const;                   // first line after it
  int keyLine(const QString& section, const QString& key) const;
  QString valueOf(const Line& l) const;
  QByteArray newEol() const;
  void index() const;    // builds sectionAt_ and keyAt_ when lines changed
  void changedLines();   // lines were added or removed: the index is rebuilt

  int sectionLineOf(QStringView name) const;               // on the index
  // The first heading of each section name by a hash of its name (sorted),
  // with the line after each such section; the keys of those sections by
  // a hash of their section's and their own name (sorted, in line order
  // within a hash).
  mutable std::vector<std::pair<size_t, int>> sectionAt_;
  mutable QHash<int, int> sectionEnd_;
  mutable std::vector<std::pair<size_t, int>> keyAt_;
  mutable bool indexed_ = false;
  mutable qint64 visited_ = 0;

  QString path_;
  QList<Line> lines_;
  Encoding encoding_ = Encoding::Utf8;
  bool bom_ = false;
  QByteArray eol_ = "\r\n";  // style of added lines
  bool modified_ = false;
  bool unreadable_ = false;  // the file is there but could not be read
  QString error_;            // why the last save failed
};

}  // namespace settings
