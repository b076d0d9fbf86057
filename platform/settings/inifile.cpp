/*
 * Holds an INI file as a list of lines with their original text and line ends, so an edit changes
 * only the lines it concerns and comments, blanks and order survive. load() splits and classifies
 * the lines, reads look them up through an index built on first use, and save() joins them again
 * in the encoding found. Names compare without regard to case, and of repeated sections or keys
 * the first one counts. Whatever adds or removes a line must call changedLines(), because the
 * index stores line numbers.
 */
#include "platform/settings/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "platform/file/safefile.h"
#include "platform/text/cp1250.h"
#include "platform/text/format.h"

namespace settings {
namespace {

// A break inside a name or value would split it into two lines at the next load, so writeString()
// refuses such input.
bool hasLineBreak(const QString& s) {
  return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}
const QByteArray kBom("\xEF\xBB\xBF");

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

// Classifies one line without altering its text. In "key = value" the "=" is at 4, so the name is
// "key" and valueStart is 6, an offset into the untrimmed text. "[a] b" is a section named "a".
// Lines without "=" or with nothing before it, and those starting with ";" or "#", keep the
// default kind.
IniFile::Line IniFile::parse(QString text, QByteArray eol) {
  Line l;
  l.eol = std::move(eol);
  const QStringView t = QStringView(text).trimmed();
  if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
    l.kind = Kind::Section;
    l.name = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed().toString();
  } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
    const int eq = int(text.indexOf(QLatin1Char('=')));
    if (eq > 0) {
      const QStringView name = QStringView(text).left(eq).trimmed();
      if (!name.isEmpty()) {
        l.kind = Kind::Key;
        l.name = name.toString();
        int v = eq + 1;
        while (v < text.size() && (text.at(v) == u' ' || text.at(v) == u'\t')) ++v;
        l.valueStart = v;
      }
    }
  }
  // The move has to come last, because t and name are views into text.
  l.text = std::move(text);
  return l;
}

// Resets everything first, so the object can be loaded again. False has two meanings: a missing
// file leaves unreadable_ false and save() may create it, while one that could not be read keeps
// it true and save() refuses.
bool IniFile::load() {
  lines_.clear();
  changedLines();
  modified_ = false;
  encoding_ = Encoding::Utf8;
  bom_ = false;
  eol_ = "\r\n";
  unreadable_ = false;
  QFile f(path_);
  if (!f.exists()) return false;
  unreadable_ = true;  // until read whole
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = f.readAll();
  // readAll() returns what it got even after an error; without this check a partly read file could
  // later be saved over the whole one.
  if (f.error() != QFileDevice::NoError) return false;
  unreadable_ = false;
  if (bytes.startsWith(kBom)) {
    bom_ = true;
    bytes.remove(0, kBom.size());
  }
  QString content;
  // Plain ASCII is valid UTF-8 and stays Utf8; only bytes that break the UTF-8 rules switch the
  // file to Cp1250, and save() writes the same encoding back.
  if (text::isValidUtf8(bytes)) {
    content = QString::fromUtf8(bytes);
  } else {
    encoding_ = Encoding::Cp1250;
    content = text::fromCp1250(bytes);
  }
  // Added lines take the line end the file uses (its first one).
  const int firstBreak = content.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (firstBreak >= 0) {
    if (content.at(firstBreak) == u'\n')
      eol_ = "\n";
    else if (firstBreak + 1 < content.size() && content.at(firstBreak + 1) == u'\n')
      eol_ = "\r\n";
    else
      eol_ = "\r";
  }
  lines_.reserve(content.count(QLatin1Char('\n')) + 1);
  int pos = 0;
  const int n = content.size();
  while (pos < n) {
    int end = pos;
    while (end < n && content.at(end) != u'\n' && content.at(end) != u'\r') ++end;
    // Stays empty for a last line without a break, so save() does not add one: "a\r\nb" gives "a"
    // with "\r\n" and "b" with nothing.
    QByteArray eol;
    int next = end;
    if (end < n) {
      if (content.at(end) == u'\r' && end + 1 < n && content.at(end + 1) == u'\n') {
        eol = "\r\n";
        next = end + 2;
      } else {
        eol = content.at(end) == u'\r' ? "\r" : "\n";
        next = end + 1;
      }
    }
    lines_.append(parse(content.mid(pos, end - pos), eol));
    pos = next;
  }
  return true;
}

// Without changes this succeeds and leaves the disk alone. A failed write keeps modified_ set, so
// a later call tries again.
bool IniFile::save() {
  if (!modified_) return true;
  if (unreadable_) return false;  // never replace a file we could not read
  QString content;
  for (const Line& l : lines_) {
    content += l.text;
    content += QString::fromLatin1(l.eol);
  }
  QByteArray bytes = encoding_ == Encoding::Cp1250 ? text::toCp1250(content) : content.toUtf8();
  if (bom_) bytes.prepend(kBom);
  if (!file::writeWhole(path_, bytes, &error_)) return false;
  error_.clear();
  modified_ = false;
  return true;
}

namespace {
// A hash of a name that does not depend on the letter case of its
// characters, as the names compare (QString::compare, Qt::CaseInsensitive).
size_t foldedHash(QStringView s, size_t h = 1469598103934665603ull) {
  // Folding each character makes "Main" and "MAIN" hash alike. Equal hashes do not prove equal
  // names, so the lookups confirm with sameName().
  for (QChar c : s) h = (h ^ QChar::toCaseFolded(c.unicode())) * 1099511628211ull;
  return h;
}
// The section's hash seeds the key's, so that the same key in different sections normally lands
// under different hashes.
size_t keyHash(QStringView section, QStringView key) {
  return foldedHash(key, foldedHash(section) * 31 + 7);
}
bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// Needed after lines are inserted or removed, as each stored number may then be off. Replacing a
// value within its line does not need it.
void IniFile::changedLines() {
  indexed_ = false;
  sectionAt_.clear();
  sectionEnd_.clear();
  keyAt_.clear();
}

// One walk over the lines: the first section of each name with its end,
// and the keys of those sections, each by a hash of its section's and its
// own name (sorted, the first line of a hash first). Rebuilt after lines
// were added or removed, so that a read takes no walk of the file.
void IniFile::index() const {
  if (indexed_) return;
  sectionAt_.clear();
  sectionEnd_.clear();
  keyAt_.clear();
  // The headings by the hash of their names, in line order within a hash;
  // of several of one name the first stays.
  std::vector<std::pair<size_t, int>> headings;
  for (int i = 0; i < lines_.size(); ++i) {
    ++visited_;
    if (lines_.at(i).kind == Kind::Section) headings.push_back({foldedHash(lines_.at(i).name), i});
  }
  // The sort must be stable: headings with one hash stay in file order, which is how the first of
  // a name is found.
  std::stable_sort(headings.begin(), headings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t g = 0; g < headings.size();) {
    size_t e = g;
    while (e < headings.size() && headings[e].first == headings[g].first) ++e;
    for (size_t i = g; i < e; ++i) {
      bool first = true;
      for (size_t j = g; j < i && first; ++j)
        first = !sameName(lines_.at(headings[j].second).name, lines_.at(headings[i].second).name);
      if (first) sectionAt_.push_back(headings[i]);
    }
    g = e;
  }
  std::vector<char> counts(size_t(lines_.size()), 0);
  for (const auto& [h, line] : sectionAt_) counts[size_t(line)] = 1;
  int current = -1;  // the heading the walk is under, when it is the first of its name
  for (int i = 0; i < lines_.size(); ++i) {
    ++visited_;
    const Line& l = lines_.at(i);
    if (l.kind == Kind::Section) {
      if (current >= 0) sectionEnd_[current] = i;
      current = counts[size_t(i)] ? i : -1;
    } else if (l.kind == Kind::Key && current >= 0) {
      keyAt_.push_back({keyHash(lines_.at(current).name, l.name), i});
    }
  }
  if (current >= 0) sectionEnd_[current] = int(lines_.size());
  // Stable again, so of a key repeated in its section the upper line is found first.
  std::stable_sort(keyAt_.begin(), keyAt_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  indexed_ = true;
}

// Expects index() to have run and name to be trimmed. Line numbers start at 0, so searching for
// the pair (h, -1) lands on the first entry of that hash.
int IniFile::sectionLineOf(QStringView name) const {
  const size_t h = foldedHash(name);
  auto it = std::lower_bound(sectionAt_.cbegin(), sectionAt_.cend(), std::pair<size_t, int>(h, -1));
  for (; it != sectionAt_.cend() && it->first == h; ++it)
    if (sameName(lines_.at(it->second).name, name)) return it->second;
  return -1;
}

int IniFile::sectionLine(const QString& section) const {
  index();
  return sectionLineOf(QStringView(section).trimmed());
}

int IniFile::sectionEnd(int sectionIndex) const {
  index();
  const auto it = sectionEnd_.constFind(sectionIndex);
  if (it != sectionEnd_.cend()) return it.value();
  // Only the first heading of each name has a stored end; for other lines the next heading is
  // searched for.
  int i = sectionIndex + 1;
  while (i < lines_.size() && lines_.at(i).kind != Kind::Section) ++i, ++visited_;
  return i;
}

int IniFile::keyLine(const QString& section, const QString& key) const {
  index();
  const QStringView s = QStringView(section).trimmed(), k = QStringView(key).trimmed();
  const int sec = sectionLineOf(s);
  if (sec < 0) return -1;
  // The range check below rejects a key of another section whose hash happens to match. The
  // fallback sec makes the range empty.
  const int end = sectionEnd_.value(sec, sec);
  const size_t h = keyHash(s, k);
  auto it = std::lower_bound(keyAt_.cbegin(), keyAt_.cend(), h,
                             [](const auto& e, size_t v) { return e.first < v; });
  for (; it != keyAt_.cend() && it->first == h; ++it)
    if (it->second > sec && it->second < end && sameName(lines_.at(it->second).name, k))
      return it->second;
  return -1;
}

QString IniFile::valueOf(const Line& l) const { return l.text.mid(l.valueStart).trimmed(); }

QByteArray IniFile::newEol() const { return eol_; }

bool IniFile::contains(const QString& section, const QString& key) const {
  return keyLine(section, key) >= 0;
}
bool IniFile::containsSection(const QString& section) const { return sectionLine(section) >= 0; }

// Lists names in file order; a repeated heading is left out because the lookup returns the first
// line, not i.
QStringList IniFile::sections() const {
  index();
  QStringList r;
  for (int i = 0; i < lines_.size(); ++i) {
    ++visited_;
    if (lines_.at(i).kind == Kind::Section && sectionLineOf(lines_.at(i).name) == i)
      r << lines_.at(i).name;
  }
  return r;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList r;
  const int s = sectionLine(section);
  if (s < 0) return r;
  const int end = sectionEnd(s);
  for (int i = s + 1; i < end; ++i) {
    ++visited_;
    const Line& l = lines_.at(i);
    // A repeated key is listed once, at the line that keyLine() finds and the reads therefore use.
    if (l.kind == Kind::Key && keyLine(section, l.name) == i) r << l.name;
  }
  return r;
}

// The fallback is for a missing key only; a key with nothing after "=" gives an empty string.
QString IniFile::readString(const QString& section, const QString& key,
                            const QString& fallback) const {
  const int i = keyLine(section, key);
  return i < 0 ? fallback : valueOf(lines_.at(i));
}

// The fallback serves twice: for a missing key, and handed to strToIntDef() for the text of one
// that is there.
int IniFile::readInteger(const QString& section, const QString& key, int fallback) const {
  const int i = keyLine(section, key);
  if (i < 0) return fallback;
  return text::Format::strToIntDef(valueOf(lines_.at(i)), fallback);
}

bool IniFile::readBool(const QString& section, const QString& key, bool fallback) const {
  return readInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::isIntegerOrEmpty(const QString& section, const QString& key) const {
  const int i = keyLine(section, key);
  if (i < 0) return true;
  const QString v = valueOf(lines_.at(i));
  if (v.isEmpty()) return true;
  bool ok = false;
  // Parsed as 64 bits first, so that a number such as 3000000000 can be told apart as too large
  // for int.
  const qint64 n = text::Format::strToInt64(v, &ok);
  return ok && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Returns the trimmed text of key lines holding control characters other than tab, or the
// replacement character, and of lines that are neither key, blank nor comment, such as "abc"
// without "=". Comments are not reported, whatever they contain.
QStringList IniFile::unreadableLines(const QString& section) const {
  QStringList r;
  const int s = sectionLine(section);
  if (s < 0) return r;
  auto control = [](const QString& t) {
    for (QChar c : t)
      if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
        return true;
    return false;
  };
  const int end = sectionEnd(s);
  for (int i = s + 1; i < end; ++i) {
    ++visited_;
    const Line& l = lines_.at(i);
    const QString t = l.text.trimmed();
    if (l.kind == Kind::Key ? control(l.text) : !t.isEmpty() && !t.startsWith(QLatin1Char(';')) &&
                                                    !t.startsWith(QLatin1Char('#')))
      r << t;
  }
  return r;
}

// Returns false and changes nothing when a name is empty or would not be read back as written: "]"
// ends a section name early, "=" ends a key early, and a leading "[", ";" or "#" can make the line
// a heading or a comment.
bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QString s = section.trimmed();
  const QString k = key.trimmed();
  if (s.isEmpty() || k.isEmpty() || hasLineBreak(s) || hasLineBreak(k) || hasLineBreak(value) ||
      s.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')) ||
      k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) ||
      k.startsWith(QLatin1Char('#')))
    return false;
  const QString v = value.trimmed();  // blanks around a value are never read back

  const int existing = keyLine(s, k);
  if (existing >= 0) {
    Line& l = lines_[existing];
    // An equal value does not set modified_, so save() has nothing to write on its account.
    if (valueOf(l) == v) return true;
    // Keep the key as written and the blanks after "="; replace the value.
    l.text = l.text.left(l.valueStart) + v;
    modified_ = true;
    return true;
  }

  // The line before an insertion point must end with a line break.
  auto ensureBreakBefore = [this](int at) {
    if (at > 0 && lines_[at - 1].eol.isEmpty()) lines_[at - 1].eol = newEol();
  };
  // Built through parse(), so that kind, name and valueStart agree with what a load of this line
  // would give.
  Line keyLine = parse(k + QLatin1Char('=') + v, newEol());
  const int sec = sectionLine(s);
  if (sec >= 0) {
    // After the last key of the section, or right after its heading.
    int at = sec + 1;
    const int end = sectionEnd(sec);
    for (int i = sec + 1; i < end; ++i)
      if (lines_.at(i).kind == Kind::Key) at = i + 1;
    ensureBreakBefore(at);
    if (at == lines_.size()) keyLine.eol = newEol();
    lines_.insert(at, keyLine);
  } else {
    ensureBreakBefore(lines_.size());
    lines_.append(parse(QLatin1Char('[') + s + QLatin1Char(']'), newEol()));
    lines_.append(keyLine);
  }
  // Comes after the last lookup and insertion, so the next read builds its index from the new
  // lines.
  changedLines();
  modified_ = true;
  return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
  return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Removes only the line that reads use; a later duplicate of the key in the same section then
// becomes the one found.
bool IniFile::deleteKey(const QString& section, const QString& key) {
  const int i = keyLine(section, key);
  if (i < 0) return false;
  // Keep the last line's missing line end on the line that becomes last.
  if (i == lines_.size() - 1 && i > 0 && lines_.at(i).eol.isEmpty()) lines_[i - 1].eol.clear();
  lines_.removeAt(i);
  changedLines();
  modified_ = true;
  return true;
}

// Loads, changes and saves in one step. When the value is already there, the file is not rewritten
// and the result is still true.
bool IniFile::writeStringTo(const QString& path, const QString& section, const QString& key,
                            const QString& value) {
  IniFile f(path);
  f.load();  // a missing file is started; an unreadable one is refused by save()
  return f.writeString(section, key, value) && f.save();
}

bool IniFile::writeIntegerTo(const QString& path, const QString& section, const QString& key,
                             int value) {
  return writeStringTo(path, section, key, QString::number(value));
}

bool IniFile::writeBoolTo(const QString& path, const QString& section, const QString& key,
                          bool value) {
  return writeStringTo(path, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace settings
