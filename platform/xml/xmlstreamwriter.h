#pragma once
// The small streaming writer of the XML transfer files. Callers emit the
// declaration, tags and attributes in order; the writer escapes, breaks
// lines (CR LF), indents two blanks per open element and buffers.
//
// Text is bytes of the run's single-byte code page (1250) and is written as
// it is: the files carry those bytes although the declaration names UTF-8,
// because their readers expect the same bytes back. QString arguments are
// turned into code-page bytes first; const char* arguments are UTF-8 text.

#include <QByteArray>
#include <QString>

class QIODevice;

class TXMLWriter {
 public:
  // Kinds of WriteTag.
  enum TagKind {
    tkOpen = 0,         // new line at the current level, then one level deeper
    tkClose = 1,        // one level up, then a new line
    tkEmpty = 2,        // new line at the current level, "/>"
    tkCloseInline = 3,  // one level up, on the same line
  };

  virtual ~TXMLWriter();

  // Writes bytes to the target.
  virtual void Write(const char* data, qint64 length) = 0;
  // Buffered: writes the whole buffer, which stays filled (a second flush
  // writes it again). Unbuffered: nothing.
  virtual void Flush();
  // Empties the buffer and sets the level to 0.
  virtual void Clear();
  // Buffered: appends to the buffer; unbuffered: writes at once. No escaping.
  virtual void WriteRaw(const QByteArray& text);
  void WriteRaw(const QString& text);
  void WriteRaw(const char* text) { WriteRaw(QString::fromUtf8(text)); }

  // The text with < > ' " & as entities; every other byte unchanged.
  void WriteText(const QByteArray& text);
  void WriteText(const QString& text);
  void WriteText(const char* text) { WriteText(QString::fromUtf8(text)); }
  // CR LF and two blanks per level.
  void NewLine();
  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?> without a line break.
  void WriteHeader();
  // "<" (or "</") and the name as it is; unless leaveOpen, ended by
  // CloseTag(kind). Any kind other than the four writes no line break and
  // keeps the level.
  void WriteTag(const QByteArray& name, int kind, bool leaveOpen = false);
  void WriteTag(const QString& name, int kind, bool leaveOpen = false);
  void WriteTag(const char* name, int kind, bool leaveOpen = false) {
    WriteTag(QString::fromUtf8(name), kind, leaveOpen);
  }
  // "/>" for an empty tag, ">" for any other kind.
  void CloseTag(int kind);
  // A blank, the name, ="value" with the value through WriteText.
  void WriteAttribute(const QByteArray& name, const QByteArray& value);
  void WriteAttribute(const QString& name, const QString& value);
  void WriteAttribute(const char* name, const QString& value) {
    WriteAttribute(QString::fromUtf8(name), value);
  }
  void WriteAttribute(const char* name, const char* value) {
    WriteAttribute(QString::fromUtf8(name), QString::fromUtf8(value));
  }

  bool buffered() const { return buffered_; }
  const QByteArray& buffer() const { return buffer_; }
  int level() const { return level_; }

 protected:
  explicit TXMLWriter(bool buffered) : buffered_(buffered) {}

 private:
  bool buffered_;
  QByteArray buffer_;
  int level_ = 0;
};

// The writer over a device (normally a file). An owned device is deleted
// with the writer, which does not flush: unflushed buffered text is lost.
class TXMLStreamWriter : public TXMLWriter {
 public:
  TXMLStreamWriter(QIODevice* stream, bool buffered, bool ownsStream);
  ~TXMLStreamWriter() override;
  TXMLStreamWriter(const TXMLStreamWriter&) = delete;
  TXMLStreamWriter& operator=(const TXMLStreamWriter&) = delete;

  void Write(const char* data, qint64 length) override;
  QIODevice* stream() const { return stream_; }

 private:
  QIODevice* stream_;
  bool ownsStream_;
};

// Protects a value for a transfer file: every byte outside blank , - 0-9
// A-Z a-z (loose also allows " / < = >) becomes &#xHH; with two upper-case
// hexadecimal digits. The full stop and accented letters are always escaped.
QByteArray XmlHexEscape(const QByteArray& text, bool loose);
QString XmlHexEscape(const QString& text, bool loose);
// The reverse: each &#x followed by two hexadecimal digits (either case) and
// one more character, with at least six characters from the "&", becomes
// the byte; then leading and trailing blanks (bytes up to 0x20) are removed.
QByteArray XmlHexUnescape(const QByteArray& text);
QString XmlHexUnescape(const QString& text);
// Hexadecimal digits to a number as the unescape reads them: a character up
// to code 96 counts as its digit (0 when it is no digit), any other as its
// code minus 87 after lower-casing. Empty gives 0.
int HexToInt(const QByteArray& text);
