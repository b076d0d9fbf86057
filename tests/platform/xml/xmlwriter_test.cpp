// The XML writer of the transfer files and the hexadecimal escape, compared
// byte for byte.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/xml/xmlstreamwriter.h"

namespace {

// The tests send tags, attributes and text through a TXMLStreamWriter into memory or a file and
// compare the exact bytes, then do the same for the hexadecimal escape functions. An opening tag
// raises the writer's level and a closing one lowers it; a tag that starts a line puts the line
// break before itself, followed by two blanks per level. A buffered writer holds its text until
// Flush, an unbuffered one passes it on at once. The escape tests cover both directions and the
// digit reader HexToInt.
QByteArray bytes(const char* s) { return QByteArray(s); }

// A writer over a memory buffer it does not own.
struct MemWriter {
  // The order of the members matters: the buffer points to the byte array and the writer to the
  // buffer, so they are built in this order and destroyed in reverse. The buffer is opened only
  // after the writer has been constructed.
  QByteArray out;
  QBuffer buf{&out};
  TXMLStreamWriter w;
  explicit MemWriter(bool buffered) : w(&buf, buffered, false) { buf.open(QIODevice::WriteOnly); }
};

TEST(XmlWriter, DocumentOfTheTransferFilesLaysOutLinesAndIndentation) {
  MemWriter m(true);
  m.w.Clear();
  m.w.WriteHeader();
  m.w.WriteTag("R", TXMLWriter::tkOpen);
  // The last argument leaves the tag unfinished so that attributes can follow; CloseTag with the
  // same kind then ends it.
  m.w.WriteTag("A", TXMLWriter::tkOpen, true);
  m.w.WriteAttribute("X", "1");
  m.w.CloseTag(TXMLWriter::tkOpen);
  m.w.WriteTag("A", TXMLWriter::tkClose);
  m.w.WriteTag("R", TXMLWriter::tkClose);
  EXPECT_TRUE(m.out.isEmpty()) << "buffered text is written only by Flush";
  m.w.Flush();
  // Each line break belongs to the tag after it, so the header starts without one and the document
  // ends without one.
  EXPECT_EQ(m.out, bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                         "<R>\r\n"
                         "  <A X=\"1\">\r\n"
                         "  </A>\r\n"
                         "</R>"));
}

TEST(XmlWriter, EmptyAndInlineClosingTags) {
  MemWriter m(false);
  m.w.WriteTag("DOKLAD", TXMLWriter::tkOpen, true);
  m.w.WriteAttribute("TYP", "Vyd");
  m.w.CloseTag(TXMLWriter::tkOpen);
  // An empty tag with attributes needs tkEmpty in CloseTag too, which writes the slash and leaves
  // the level alone.
  m.w.WriteTag("POL", TXMLWriter::tkEmpty, true);
  m.w.WriteAttribute("KAV", "100001");
  m.w.CloseTag(TXMLWriter::tkEmpty);
  m.w.WriteTag("P", TXMLWriter::tkOpen);
  m.w.WriteText("x");
  // The inline close adds no line break but still lowers the level from 2 to 1, so B is again
  // indented by two blanks.
  m.w.WriteTag("P", TXMLWriter::tkCloseInline);
  m.w.WriteTag("B", TXMLWriter::tkEmpty);
  m.w.WriteTag("C", 7);  // no line break, no level change
  m.w.WriteTag("DOKLAD", TXMLWriter::tkClose);
  EXPECT_EQ(m.out, bytes("\r\n<DOKLAD TYP=\"Vyd\">"
                         "\r\n  <POL KAV=\"100001\"/>"
                         "\r\n  <P>x</P>"
                         "\r\n  <B/><C>"
                         "\r\n</DOKLAD>"));
  EXPECT_EQ(m.w.level(), 0);
}

// Raw text does not count as an opening tag, so the level is 0 when both closing tags arrive; they
// are written unindented and the level stays at 0.
TEST(XmlWriter, UnbufferedWritesAtOnceAndAnUnbalancedCloseNeverIndentsBelowZero) {
  MemWriter m(false);
  m.w.WriteRaw(QByteArray("<a>"));
  EXPECT_EQ(m.out, bytes("<a>"));
  m.w.WriteTag("a", TXMLWriter::tkClose);
  m.w.WriteTag("b", TXMLWriter::tkClose);
  EXPECT_EQ(m.w.level(), 0);
  EXPECT_EQ(m.out, bytes("<a>\r\n</a>\r\n</b>"));
  m.w.Flush();  // unbuffered: nothing more
  EXPECT_EQ(m.out, bytes("<a>\r\n</a>\r\n</b>"));
}

// Values get the same five replacements in attributes and in text. A reference already in the
// value has its ampersand escaped again, so callers must pass plain text.
TEST(XmlWriter, TextAndAttributeValuesAreEscapedNamesAreNot) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
      {"x>y", "x&gt;y"},
      {"it's", "it&apos;s"},
      {"&#xE9;", "&amp;#xE9;"},
      {"plain 1,5 - 2", "plain 1,5 - 2"},
  };
  for (const Case& c : cases) {
    MemWriter m(false);
    m.w.WriteAttribute(QByteArray("V"), QByteArray(c.value));
    EXPECT_EQ(m.out, QByteArray(" V=\"") + c.written + "\"") << c.value;
    MemWriter t(false);
    t.w.WriteText(QByteArray(c.value));
    EXPECT_EQ(t.out, bytes(c.written)) << c.value;
  }
  MemWriter m(false);
  // The name is written as given, which lets a caller put attributes into it; they must then be
  // escaped already.
  m.w.WriteTag("R a=\"1\"", TXMLWriter::tkOpen);
  EXPECT_EQ(m.out, bytes("\r\n<R a=\"1\">"));
}

TEST(XmlWriter, CodePageBytesAreKeptAsTheyAre) {
  MemWriter m(false);
  m.w.WriteAttribute("NAZ", QStringLiteral("Žluťoučký kůň"));
  // Code page 1250: Ž 8E, ť 9D, č E8, ý FD, ů F9, ň F2.
  EXPECT_EQ(m.out, QByteArray(" NAZ=\"\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\""));
  MemWriter raw(false);
  // These two bytes are not valid UTF-8, so a conversion on the way would change them.
  raw.w.WriteText(QByteArray("\xE9\x9A"));
  EXPECT_EQ(raw.out, QByteArray("\xE9\x9A"));
}

// Flush does not empty the buffer, so a second call repeats the same text; only Clear drops it and
// sets the level back to 0. A writer used for several documents needs Clear between them.
TEST(XmlWriter, FlushTwiceWritesTwiceClearEmptiesAndResetsTheLevel) {
  MemWriter m(true);
  m.w.WriteTag("R", TXMLWriter::tkOpen);
  m.w.Flush();
  m.w.Flush();
  EXPECT_EQ(m.out, bytes("\r\n<R>\r\n<R>"));
  EXPECT_EQ(m.w.level(), 1);
  m.w.Clear();
  EXPECT_EQ(m.w.level(), 0);
  EXPECT_TRUE(m.w.buffer().isEmpty());
  m.w.WriteHeader();
  m.out.clear();
  // The device still stands behind the text written earlier; without going back to the start, the
  // header would land after a gap in the emptied array.
  m.buf.seek(0);
  m.w.Flush();
  EXPECT_EQ(m.out, bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
}

TEST(XmlWriter, OwnedFileIsClosedWithTheWriterAndUnflushedTextIsLost) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString lost = dir.filePath(QStringLiteral("lost.xml"));
  const QString kept = dir.filePath(QStringLiteral("kept.xml"));
  {
    // The file is allocated without a delete here because the writer, given true as its last
    // argument, owns it.
    auto* f = new QFile(lost);
    ASSERT_TRUE(f->open(QIODevice::WriteOnly));
    TXMLStreamWriter w(f, true, true);
    w.WriteHeader();
    w.WriteTag("R", TXMLWriter::tkOpen);
  }
  {
    auto* f = new QFile(kept);
    ASSERT_TRUE(f->open(QIODevice::WriteOnly));
    TXMLStreamWriter w(f, true, true);
    w.Clear();
    w.WriteHeader();
    w.WriteTag("R", TXMLWriter::tkOpen);
    w.WriteTag("R", TXMLWriter::tkClose);
    w.Flush();
  }
  QFile a(lost), b(kept);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  // Opening the file created it, so it exists but is empty: the destructor does not flush for the
  // caller.
  EXPECT_EQ(a.readAll(), QByteArray());
  EXPECT_EQ(b.readAll(),
            bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<R>\r\n</R>"));
}

// In these cases the strict mode keeps letters, digits, blanks, commas and hyphens; the loose one
// also keeps the slash, the equals sign, double quotes and angle brackets. The full stop is
// escaped in both. Each escaped byte becomes two upper-case digits.
TEST(XmlHexEscape, StrictAndLooseModes) {
  struct Case {
    QByteArray text;
    bool loose;
    QByteArray escaped;
  } cases[] = {
      {QByteArray("Cena 12.5 K\xE8"), false, "Cena 12&#x2E;5 K&#xE8;"},
      {"a/b", true, "a/b"},
      {"a/b", false, "a&#x2F;b"},
      {"x=\"<y>\"", true, "x=\"<y>\""},
      {"x=\"<y>\"", false, "x&#x3D;&#x22;&#x3C;y&#x3E;&#x22;"},
      {"a.b", true, "a&#x2E;b"},
      {"Az, 09 - z", false, "Az, 09 - z"},
      {"&;_'", true, "&#x26;&#x3B;&#x5F;&#x27;"},
      {QByteArray("\x01\xFF", 2), false, "&#x01;&#xFF;"},
      {"", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlHexEscape(c.text, c.loose), c.escaped) << c.text.toStdString();
  // The text goes through code page 1250 first, so č becomes the single byte E8 and not its
  // Unicode number.
  EXPECT_EQ(XmlHexEscape(QStringLiteral("Cena 12.5 Kč"), false),
            QStringLiteral("Cena 12&#x2E;5 K&#xE8;"));
}

// An escape takes six characters, and the result is trimmed at both ends. Working from the end
// lets one result complete another: in &#x&#x34;1; the inner escape gives 4, which makes &#x41;
// and then A.
TEST(XmlHexEscape, UnescapeRestoresTheBytes) {
  struct Case {
    QByteArray text;
    QByteArray plain;
  } cases[] = {
      {"&#x41;BC ", "ABC"},
      {"AB&#x4", "AB&#x4"},          // fewer than six characters left
      {"&#X41;", "&#X41;"},          // upper-case X is not an escape
      {"&#xe9;", "\xE9"},            // either case of the digits
      {"&#xE9;", "\xE9"},
      {"&#x41?x", "Ax"},             // the sixth character goes whatever it is
      {"  a&#x2E;b  ", "a.b"},
      {"K&#xE8;&#x2F;", "K\xE8/"},
      {"&#x&#x34;1;", "A"},          // read from the end: the inner one first
      {"&#x20;", ""},                // an unescaped blank at an edge is trimmed
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlHexUnescape(c.text), c.plain) << c.text.toStdString();
  // The round trip holds in both modes for these samples, none of which begins or ends with a
  // blank; trimming would lose such a blank.
  for (const QByteArray& s : {QByteArray("Cena 12.5 K\xE8"), QByteArray("a/b=\"<c>\""),
                              QByteArray("100,5 % \x8A\x9A")})
    for (bool loose : {false, true})
      EXPECT_EQ(XmlHexUnescape(XmlHexEscape(s, loose)), s) << s.toStdString();
  EXPECT_EQ(XmlHexUnescape(QStringLiteral("K&#xE8;")), QStringLiteral("Kč"));
}

// Each character multiplies the value so far by 16 and adds its own. There is no error result: G
// counts on from F as 16, so 1G gives 16 + 16 = 32, while the minus sign adds 0 and -1 gives 1.
TEST(XmlHexEscape, HexToIntReadsDigitsAsTheUnescapeDoes) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"", 0},      {"0", 0},    {"9", 9},      {"a", 10},    {"F", 15},
               {"e9", 233},  {"E9", 233}, {"ff", 255},   {"1G", 32},   {"10", 16},
               {"-1", 1},    {"100", 256}};
  for (const Case& c : cases) EXPECT_EQ(HexToInt(QByteArray(c.text)), c.value) << c.text;
}

}  // namespace
