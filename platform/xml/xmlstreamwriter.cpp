/*
 * Builds XML text piece by piece, in a memory buffer or straight on a device, and turns values
 * into hexadecimal character references and back. Tags and line breaks end in WriteRaw, which
 * chooses between the buffer and Write; the nesting level moves with opening and closing tags and
 * sets the indent. Buffered text reaches the device only on Flush, so a caller must flush before
 * the writer goes. The QString overloads convert to code page 1250 and call the byte versions.
 */
#include "platform/xml/xmlstreamwriter.h"

#include <QIODevice>
#include <algorithm>
#include <typeinfo>

#include "platform/text/cp1250.h"

namespace {

// Room for n more bytes, doubling the buffer: a document is built from
// hundreds of thousands of small pieces.
void room(QByteArray& b, qsizetype n) {
  if (b.capacity() - b.size() >= n) return;
  // An empty buffer asked for 10 bytes reserves 4106; a full one of 10000 grows to 20000.
  b.reserve(std::max<qsizetype>(2 * b.capacity(), b.size() + n + 4096));
}

void escapeInto(QByteArray& out, const QByteArray& text) {
  // The longest entities, &apos; and &quot;, take six bytes, so the loop never has to grow the
  // buffer.
  room(out, 6 * text.size());
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

}  // namespace

TXMLWriter::~TXMLWriter() = default;

void TXMLWriter::Flush() {
  if (buffered_ && !buffer_.isEmpty()) Write(buffer_.constData(), buffer_.size());
}

void TXMLWriter::Clear() {
  buffer_.clear();
  level_ = 0;
}

void TXMLWriter::WriteRaw(const QByteArray& text) {
  if (buffered_) {
    room(buffer_, text.size());
    buffer_ += text;
  } else if (!text.isEmpty()) {
    Write(text.constData(), text.size());
  }
}

void TXMLWriter::WriteRaw(const QString& text) { WriteRaw(text::toCp1250(text)); }

void TXMLWriter::WriteText(const QByteArray& text) {
  // A buffered writer escapes straight into its buffer (transfer files
  // write hundreds of thousands of values).
  if (buffered_ && typeid(*this) == typeid(TXMLStreamWriter)) {
    // Bypassing WriteRaw suits this exact class only: a subclass may override that virtual method,
    // so it takes the path below.
    escapeInto(buffer_, text);
    return;
  }
  QByteArray out;
  out.reserve(text.size());
  escapeInto(out, text);
  WriteRaw(out);
}

void TXMLWriter::WriteText(const QString& text) { WriteText(text::toCp1250(text)); }

void TXMLWriter::NewLine() {
  QByteArray line("\r\n");
  line += QByteArray(2 * level_, ' ');
  WriteRaw(line);
}

void TXMLWriter::WriteHeader() {
  WriteRaw(QByteArray(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
}

void TXMLWriter::WriteTag(const QByteArray& name, int kind, bool leaveOpen) {
  QByteArray prefix("<");
  switch (kind) {
    // The line break comes before the level rises: at level 1 the tag is indented by 2 blanks and
    // its children by 4.
    case tkOpen:
      NewLine();
      ++level_;
      break;
    case tkEmpty:
      NewLine();
      break;
    // Here the level drops first, so the end tag lines up with its start tag.
    case tkClose:
      prefix += '/';
      // An unbalanced close must not indent by a negative level.
      if (level_ > 0) --level_;
      NewLine();
      break;
    case tkCloseInline:
      prefix += '/';
      if (level_ > 0) --level_;
      break;
    default:
      break;
  }
  WriteRaw(prefix + name);
  // A caller that leaves the tag open adds the attributes and then calls CloseTag with the same
  // kind.
  if (!leaveOpen) CloseTag(kind);
}

void TXMLWriter::WriteTag(const QString& name, int kind, bool leaveOpen) {
  WriteTag(text::toCp1250(name), kind, leaveOpen);
}

void TXMLWriter::CloseTag(int kind) { WriteRaw(QByteArray(kind == tkEmpty ? "/>" : ">")); }

void TXMLWriter::WriteAttribute(const QByteArray& name, const QByteArray& value) {
  if (buffered_ && typeid(*this) == typeid(TXMLStreamWriter)) {
    // The 4 are the blank, the equals sign and two quotes; escapeInto makes room for the value
    // itself.
    room(buffer_, name.size() + 4);
    buffer_ += ' ';
    buffer_ += name;
    buffer_ += "=\"";
    escapeInto(buffer_, value);
    buffer_ += '"';
    return;
  }
  WriteRaw(' ' + name + "=\"");
  WriteText(value);
  WriteRaw(QByteArray("\""));
}

void TXMLWriter::WriteAttribute(const QString& name, const QString& value) {
  WriteAttribute(text::toCp1250(name), text::toCp1250(value));
}

// ---------------------------------------------------------------- stream

TXMLStreamWriter::TXMLStreamWriter(QIODevice* stream, bool buffered, bool ownsStream)
    : TXMLWriter(buffered), stream_(stream), ownsStream_(ownsStream) {}

TXMLStreamWriter::~TXMLStreamWriter() {
  if (ownsStream_) delete stream_;
}

void TXMLStreamWriter::Write(const char* data, qint64 length) {
  if (stream_ && length > 0) stream_->write(data, length);
}

// ---------------------------------------------------------------- escape

namespace {

// The ampersand is refused in both modes, so a value that already looks like an escape is escaped
// itself and comes back as it was.
bool allowed(unsigned char c, bool loose) {
  if (c == ' ' || c == ',' || c == '-') return true;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return loose && (c == '"' || c == '/' || c == '<' || c == '=' || c == '>');
}

}  // namespace

QByteArray XmlHexEscape(const QByteArray& text, bool loose) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray out;
  out.reserve(text.size());
  for (char ch : text) {
    // Unsigned, since a plain char above 127 may be negative and would index outside the digits.
    // Byte 0xE1 becomes "&#xE1;".
    const auto c = static_cast<unsigned char>(ch);
    if (allowed(c, loose)) {
      out += ch;
    } else {
      out += "&#x";
      out += hex[c >> 4];
      out += hex[c & 0x0F];
      out += ';';
    }
  }
  return out;
}

QString XmlHexEscape(const QString& text, bool loose) {
  return QString::fromLatin1(XmlHexEscape(text::toCp1250(text), loose));
}

int HexToInt(const QByteArray& text) {
  quint32 result = 0;  // wraps like the 32-bit integer it stands for
  for (char ch : text.toLower()) {
    const auto c = static_cast<unsigned char>(ch);
    quint32 v;
    // "1F" is lower-cased to "1f": 1, then 102 - 87 = 15, giving 1 * 16 + 15 = 31.
    if (c <= 96) v = (c >= '0' && c <= '9') ? quint32(c - '0') : 0;
    else v = quint32(c) - 87;
    result = result * 16 + v;
  }
  return static_cast<int>(result);
}

QByteArray XmlHexUnescape(const QByteArray& text) {
  QByteArray s = text;
  // From the end, so that a replacement never moves what is still to be read.
  for (qsizetype i = s.size() - 1; i >= 0; --i) {
    // An escape needs six bytes; this also keeps the reads at i + 1 and i + 2 inside the text.
    if (s.size() - i < 6) continue;
    if (s[i] != '&' || s[i + 1] != '#' || s[i + 2] != 'x') continue;
    const int value = HexToInt(s.mid(i + 3, 2));
    s.replace(i, 6, QByteArray(1, static_cast<char>(static_cast<unsigned>(value) & 0xFF)));
  }
  // Trimming follows the decoding, so blanks that were escaped, such as "&#x09;", are removed from
  // the ends too.
  qsizetype from = 0, to = s.size();
  while (from < to && static_cast<unsigned char>(s[from]) <= 0x20) ++from;
  while (to > from && static_cast<unsigned char>(s[to - 1]) <= 0x20) --to;
  return s.mid(from, to - from);
}

QString XmlHexUnescape(const QString& text) {
  return text::fromCp1250(XmlHexUnescape(text::toCp1250(text)));
}
