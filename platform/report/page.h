#pragma once
// The recorded pages of one report run: what the canvas drew, as a list of
// primitives per page, in centimetres from the top left corner of the
// paper. Every output (printer, preview, PDF, HTML, text dump) replays the
// same pages, so they all show the same thing.

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

namespace report {

enum class Align : std::uint8_t { Left, Right, Center, Block };

// Border lines of a tab-stop cell.
enum Border : unsigned {
  BorderNone = 0,
  BorderLeft = 1,
  BorderRight = 2,
  BorderTop = 4,
  BorderBottom = 8,
  BorderAll = 15,
};

enum class Orientation { Portrait, Landscape };

struct FontSpec {
  QString name;        // as the layout names it ("Arial CE"); outputs substitute it
  double size = 10;    // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int charset = 1;     // 1 the default character set, 238 Central European
  QRgb color = 0xff000000;
  bool operator==(const FontSpec& o) const {
    return name == o.name && size == o.size && bold == o.bold && italic == o.italic &&
           underline == o.underline && charset == o.charset && color == o.color;
  }
};

struct PenSpec {
  double width = 0.0254;  // cm (1/100 inch)
  QRgb color = 0xff000000;
  Qt::PenStyle style = Qt::SolidLine;
  bool operator==(const PenSpec& o) const {
    return width == o.width && color == o.color && style == o.style;
  }
};

struct Item {
  enum class Kind : std::uint8_t {
    Text,   // text at x (Left: starts there, Right: ends there, Center: centred on it)
    Cell,   // a tab-stop cell: rect x, y, w, h with borders, shade and its text
    Image,  // images[image] stretched into x, y, w, h
    Line,   // from (x, y) to (x + w, y + h) with the pen
  };
  Kind kind = Kind::Text;
  Align align = Align::Left;
  std::uint8_t borders = BorderNone;
  std::uint8_t shade = 0;    // per cent of black
  bool positioned = false;   // text put at a position (not at the cursor)
  int line = 0;              // printed line of the page; -1 the footer line
  int font = 0;              // index into Document::fonts
  int pen = 0;               // index into Document::pens
  int image = -1;            // index into Document::images
  double x = 0, y = 0, w = 0, h = 0;
  double margin = 0;         // inner margin of a cell, cm
  QString text;
};

struct Page {
  std::vector<Item> items;
};

struct Document {
  QString title;                     // the print-job title
  QSizeF paper{21.0, 29.7};          // cm, as the page stands (landscape: wide)
  Orientation orientation = Orientation::Portrait;
  std::vector<FontSpec> fonts;
  std::vector<PenSpec> pens;
  std::vector<QImage> images;
  std::vector<Page> pages;

  int pageCount() const { return int(pages.size()); }
};

// The plain-text form of the pages that tests compare: "=== page n ===",
// then one line per printed line of the page (empty lines kept, trailing
// ones dropped, the footer line last). On a line:
//   free text at the cursor        as it stands
//   text put at a position         {1.0}text  (left from 1.0 cm), text{20.0}
//                                  (ending at 20.0 cm), {c10.5}text (centred)
//   a tab-stop cell                [text], with its border lines and shade
//                                  before a colon: [LT:text], [~10:Karta],
//                                  [LRTB~10:x]; cells that draw nothing at
//                                  the end of a line are left out
//   bold text                      *text*
//   an image, a line               {image x,y wxh}, {line x,y-x2,y2}
// Every line ends with "\n".
QString textDump(const Document& doc);
QString textDump(const Document& doc, int page);  // one page, 0-based, without its heading

// Positions in the dump: up to two decimals, at least one ("1.0", "2.25").
QString cmText(double cm);

}  // namespace report
