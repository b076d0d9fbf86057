#pragma once
// The drawing surface of a report run. A layout draws every page through it
// and it records what was drawn (page.h); it never breaks a page by itself:
// the layout asks linesLeft() and calls newPage() where its rules say.
//
// Units: positions and widths in centimetres from the left and top edges
// of the paper; font sizes in points; the inner margin of a tab stop in
// hundredths of an inch, as the layouts give it.
//
// Lines: the height of a line comes from point sizes alone (size x 1.2 /
// 72 inch), never from installed font metrics, so linesLeft() and the page
// breaks that depend on it are the same on every machine and in tests. A
// new line moves down by the tallest font printed on the line (at least
// the current font's height); linesLeft() counts lines of the current font. Text width (needed only for text that continues
// after other text) goes through TextMeasure, which tests may replace.
//
// Tab stops: setTab() adds a stop at a position, or directly after the
// previous one (kNext). A printed text is cut at its tab characters: the
// text before the first tab goes to the cursor; each tab moves to the next
// stop of the line and the text after it goes into that cell with the
// cell's justification inside its margin (text longer than its cell is not
// cut, unless its stop says so: cutLastTab). Border lines and shade are drawn for every cell a tab enters, also
// an empty one, so a line of tabs alone draws the frame of a row; cells
// after the last tab of a line are not drawn. A tab beyond the last stop
// draws nothing and the text after it continues directly after the text
// printed last.
//
// Fonts: setFont() sets name and size and resets colour, character set and
// style (plain, black, the default character set); bold and the character
// set are set after it.
//
//   report::Canvas c;
//   c.setFont("Arial CE", 12);
//   c.clearTabs();
//   c.setTab(1.0, report::Align::Left, 7.0, 5, report::BorderLeft | report::BorderTop);
//   c.setTab(report::kNext, report::Align::Right, 3.5, 5, report::BorderTop);
//   c.println("\tVlastník:\t12345678");
//   if (c.linesLeft() < 3) c.newPage();

#include <QImage>
#include <QRectF>
#include <memory>
#include <vector>

#include "platform/report/page.h"

namespace report {

// Width of a text in a font, in centimetres.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double width(const FontSpec& font, const QString& text) const = 0;
};

// A measure that needs no fonts: every character is factor x the point
// size wide (in points). For tests that place continued text.
class FixedMeasure : public TextMeasure {
 public:
  explicit FixedMeasure(double factor = 0.5) : factor_(factor) {}
  double width(const FontSpec& font, const QString& text) const override;

 private:
  double factor_;
};

// The measure of the run: by default the metrics of the fonts the outputs
// draw with (the substituted fonts of fonts.h). nullptr restores it.
const TextMeasure& textMeasure();
void setTextMeasure(std::shared_ptr<const TextMeasure> measure);

// A tab stop starting where the previous one ends.
inline constexpr double kNext = -1.0;

// Line height of a font size, in centimetres.
double lineHeightOf(double points);

class Canvas {
 public:
  explicit Canvas(Orientation orientation = Orientation::Portrait, QSizeF paper = {21.0, 29.7});

  // ---- page
  // Margins of the page in cm. Before anything is drawn on a page the
  // cursor moves to the new top.
  void setMargins(double left, double top, double right, double bottom);
  double leftMargin() const { return left_; }
  double topMargin() const { return top_; }
  double rightMargin() const { return right_; }
  double bottomMargin() const { return bottom_; }
  double pageWidth() const { return doc_.paper.width(); }
  double pageHeight() const { return doc_.paper.height(); }
  Orientation orientation() const { return doc_.orientation; }
  // The current line becomes the top of the page section (home() and new
  // pages start there).
  void setTopOfPage();
  // Cursor to the top left of the page section.
  void home();
  void newLine();
  void newLines(int count);
  // The page counter advances; the cursor goes to the top left. Tab stops
  // and the font stay.
  void newPage();
  int pageNumber() const { return int(doc_.pages.size()); }  // 1 on the first page
  // Whole lines of the current font that still fit between the cursor and
  // the bottom margin.
  int linesLeft() const;
  // Room between the cursor and the bottom margin, in cm.
  double roomLeft() const;
  double lineHeight() const { return lineHeightOf(font_.size); }
  double x() const { return x_; }
  double y() const { return y_; }
  int line() const { return line_; }  // printed line of the page, 0 at the top

  // ---- font (sizes below 1 point are taken as 1 point)
  void setFont(const QString& name, double points);
  void setFontSize(double points);
  void setBold(bool on);
  void setItalic(bool on);
  void setUnderline(bool on);
  void setCharset(int charset);
  void setFontColor(QColor color);
  const FontSpec& font() const { return font_; }
  double textWidth(const QString& text) const;
  // The text as it fits room cm in the current font: whole, or cut and
  // ended with "…" (a name in a title or a column; never a figure).
  QString fitted(const QString& text, double room) const;

  // ---- tab stops
  void clearTabs();
  // position (or kNext), justification, width, inner margin in hundredths
  // of an inch, Border flags, shade in per cent.
  void setTab(double position, Align align, double width, double margin100 = 0,
              unsigned borders = BorderNone, int shade = 0);
  // The stop set last cuts a text wider than its cell to the cell, ending
  // it with "…" (a name in a column; never a figure).
  void cutLastTab();
  int tabCount() const { return int(tabs_.size()); }
  // The stops as they are, to set them again after a block that cleared them.
  struct TabStop {
    double x, w, margin;
    Align align;
    unsigned borders;
    int shade;
    bool cut = false;
  };
  const std::vector<TabStop>& tabStops() const { return tabs_; }
  void setTabStops(const std::vector<TabStop>& stops) { tabs_ = stops; }

  // ---- text
  void print(const QString& text);    // by the tab rules, the line goes on
  void println(const QString& text);  // print, then newLine
  // Positioned text on the current line; the cursor moves behind it.
  void printLeft(const QString& text, double x);    // starts at x
  void printRight(const QString& text, double x);   // ends at x
  void printCenter(const QString& text, double x);  // centred on x
  // Text on the footer line of the page (above the bottom margin), across
  // the width between the margins; the cursor does not move.
  void printFooter(const QString& text, Align align = Align::Left);

  // ---- graphics
  // Pen of border lines and lines: width in cm.
  void setPen(QColor color, double width = 0.0254, Qt::PenStyle style = Qt::SolidLine);
  void drawLine(double x1, double y1, double x2, double y2);
  // The image stretched into the rectangle (cm).
  void stretchImage(const QRectF& rect, const QImage& image);

  // ---- the run
  // Stops the run: nothing of it goes to the printer, preview or file.
  void abort() { aborted_ = true; }
  bool aborted() const { return aborted_; }
  void setTitle(const QString& title) { doc_.title = title; }

  const Document& document() const { return doc_; }
  Document take();

 private:
  using Tab = TabStop;
  Page& page() { return doc_.pages.back(); }
  int fontIndex();
  int penIndex();
  Item& add(Item::Kind kind);
  void putText(const QString& text, double x, Align align, bool positioned);
  double lastEnd() const;
  double itemEnd(const Item& it) const;

  Document doc_;
  double left_ = 1.0, top_ = 1.0, right_ = 1.0, bottom_ = 1.0;
  double sectionTop_ = 1.0;
  double x_ = 1.0, y_ = 1.0;
  int line_ = 0;
  int tabIndex_ = 0;            // tabs met on the current line
  int lastText_ = -1;           // item of the text printed last on the line
  double lineMax_ = 0;          // tallest line height printed on the line
  std::vector<Tab> tabs_;
  FontSpec font_;
  int fontIndex_ = -1;          // of font_ in doc_.fonts, -1 when not there yet
  PenSpec pen_;
  int penIndex_ = -1;
  bool aborted_ = false;
};

}  // namespace report
