/*
 * Records drawing calls as items of a Document, in centimetres, and measures text for the places
 * where one text follows another. The print methods append items at the cursor through add();
 * newLine(), newPage() and home() move that cursor and restart the per-line state (tab count, last
 * text, tallest height). Items refer to fonts, pens and images by index into tables of the
 * document, and a setter only drops the remembered index, so an entry is made when an item first
 * needs it. take() hands the document over and starts an empty one.
 */
#include "platform/report/canvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <cmath>
#include <mutex>

#include "platform/report/fonts.h"

namespace report {
namespace {

constexpr double kLineFactor = 1.2;
constexpr double kCmPerInch = 2.54;

// Metrics of the fonts the outputs draw with, measured at 100 dots per cm
// and cached per font.
class QtMeasure : public TextMeasure {
 public:
  double width(const FontSpec& font, const QString& text) const override {
    if (text.isEmpty()) return 0;
    constexpr double dpcm = 100.0;
    // Held through the measuring too: the iterator points into the hash, which an insert from
    // another thread could rearrange.
    std::lock_guard<std::mutex> lock(mutex_);
    // Underline, colour and character set are left out of the key because they do not change the
    // advance width.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(font.name)
                            .arg(font.size)
                            .arg(int(font.bold))
                            .arg(int(font.italic));
    auto it = cache_.find(key);
    if (it == cache_.end())
      it = cache_.insert(key, QFontMetricsF(qtFont(font, pixelsOf(font.size, dpcm))));
    // Pixels back to centimetres. The font has a whole pixel size: 10 points are 35.28 pixels at
    // this resolution, so it is measured at 35.
    return it->horizontalAdvance(text) / dpcm;
  }

 private:
  mutable std::mutex mutex_;
  mutable QHash<QString, QFontMetricsF> cache_;
};

std::shared_ptr<const TextMeasure>& measureSlot() {
  static std::shared_ptr<const TextMeasure> m;
  return m;
}

}  // namespace

double FixedMeasure::width(const FontSpec& font, const QString& text) const {
  // Four characters at 12 points with factor 0.5 take 24 points, which is 0.847 cm.
  return text.size() * factor_ * font.size / 72.0 * kCmPerInch;
}

// The reference is not to be kept across setTextMeasure(), which may release the measure behind
// it. The standard one is built on first need and keeps its cache while another is set.
const TextMeasure& textMeasure() {
  if (const auto& m = measureSlot()) return *m;
  static const QtMeasure standard;
  return standard;
}

void setTextMeasure(std::shared_ptr<const TextMeasure> measure) {
  measureSlot() = std::move(measure);
}

// 10 points give 10 x 1.2 / 72 x 2.54 = 0.423 cm.
double lineHeightOf(double points) { return points * kLineFactor / 72.0 * kCmPerInch; }

Canvas::Canvas(Orientation orientation, QSizeF paper) {
  doc_.orientation = orientation;
  // The sides are swapped only when they contradict the orientation: 21 x 29.7 becomes 29.7 x 21
  // for landscape, while paper already given as 29.7 x 21 stays.
  if (orientation == Orientation::Landscape && paper.width() < paper.height()) paper.transpose();
  if (orientation == Orientation::Portrait && paper.width() > paper.height()) paper.transpose();
  doc_.paper = paper;
  // page() takes the last page without a check, so the document has one from the start.
  doc_.pages.emplace_back();
  font_.name = QStringLiteral("Arial");
  font_.size = 10;
  home();
}

// ---------------------------------------------------------------- page

void Canvas::setMargins(double left, double top, double right, double bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  // Also discards a section top set earlier by setTopOfPage().
  sectionTop_ = top;
  if (page().items.empty()) home();
}

void Canvas::setTopOfPage() { sectionTop_ = y_; }

void Canvas::home() {
  x_ = left_;
  y_ = sectionTop_;
  line_ = 0;
  tabIndex_ = 0;
  lastText_ = -1;
  lineMax_ = 0;
}

void Canvas::newLine() {
  // After a 20 point text and a change to 10 points the line still moves by 0.847 cm, the height
  // of the larger font. On a line without text lineMax_ is 0 and the current font decides.
  y_ += std::max(lineHeight(), lineMax_);
  x_ = left_;
  ++line_;
  tabIndex_ = 0;
  lastText_ = -1;
  lineMax_ = 0;
}

void Canvas::newLines(int count) {
  for (int i = 0; i < count; ++i) newLine();
}

void Canvas::newPage() {
  doc_.pages.emplace_back();
  home();
}

double Canvas::roomLeft() const { return std::max(0.0, pageHeight() - bottom_ - y_); }

int Canvas::linesLeft() const {
  const double room = pageHeight() - bottom_ - y_;
  if (room <= 0) return 0;
  // The small addend keeps a line that fits exactly: rounding in the summed y_ could turn 3 lines
  // into 2.9999999999, which floor would make 2.
  return int(std::floor(room / lineHeight() + 1e-9));
}

// ---------------------------------------------------------------- font

void Canvas::setFont(const QString& name, double points) {
  FontSpec f;
  f.name = name;
  f.size = std::max(1.0, points);
  font_ = f;
  fontIndex_ = -1;
}

void Canvas::setFontSize(double points) {
  font_.size = std::max(1.0, points);
  fontIndex_ = -1;
}

void Canvas::setBold(bool on) {
  font_.bold = on;
  fontIndex_ = -1;
}

void Canvas::setItalic(bool on) {
  font_.italic = on;
  fontIndex_ = -1;
}

void Canvas::setUnderline(bool on) {
  font_.underline = on;
  fontIndex_ = -1;
}

void Canvas::setCharset(int charset) {
  font_.charset = charset;
  fontIndex_ = -1;
}

void Canvas::setFontColor(QColor color) {
  font_.color = color.rgba();
  fontIndex_ = -1;
}

double Canvas::textWidth(const QString& text) const { return textMeasure().width(font_, text); }

// Finds the current font in the document's table or appends it, so going back to an earlier font
// reuses its entry. The remembered index stays valid because the table only grows until take().
int Canvas::fontIndex() {
  if (fontIndex_ >= 0) return fontIndex_;
  auto& fonts = doc_.fonts;
  for (size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == font_) return fontIndex_ = int(i);
  fonts.push_back(font_);
  return fontIndex_ = int(fonts.size() - 1);
}

int Canvas::penIndex() {
  if (penIndex_ >= 0) return penIndex_;
  auto& pens = doc_.pens;
  for (size_t i = 0; i < pens.size(); ++i)
    if (pens[i] == pen_) return penIndex_ = int(i);
  pens.push_back(pen_);
  return penIndex_ = int(pens.size() - 1);
}

// ---------------------------------------------------------------- tabs

void Canvas::clearTabs() { tabs_.clear(); }

void Canvas::setTab(double position, Align align, double width, double margin100,
                    unsigned borders, int shade) {
  double x = position;
  // Any negative position counts as kNext. Without a previous stop the cell starts at the left
  // margin in force now; a later setMargins() does not move it.
  if (position < 0) x = tabs_.empty() ? left_ : tabs_.back().x + tabs_.back().w;
  tabs_.push_back({x, width, margin100 / 100.0 * kCmPerInch, align, borders & BorderAll,
                   std::clamp(shade, 0, 100)});
}

void Canvas::cutLastTab() {
  if (!tabs_.empty()) tabs_.back().cut = true;
}

QString Canvas::fitted(const QString& text, double room) const {
  // Measured with the ellipsis included, one character less each time. Blanks before the ellipsis
  // are then dropped, and when no character fits the result is empty, not a lone ellipsis.
  if (textWidth(text) <= room) return text;
  const QString end = QStringLiteral("…");
  QString t = text;
  while (!t.isEmpty() && textWidth(t + end) > room) t.chop(1);
  while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
  return t.isEmpty() ? QString() : t + end;
}

// ---------------------------------------------------------------- text

Item& Canvas::add(Item::Kind kind) {
  // The reference returned by add() holds only until the next item is added to the page, since the
  // vector may move its items.
  Item& it = page().items.emplace_back();
  it.kind = kind;
  it.line = line_;
  it.y = y_;
  it.h = lineHeight();
  if (kind == Item::Kind::Text || kind == Item::Kind::Cell) lineMax_ = std::max(lineMax_, it.h);
  return it;
}

// Right edge of the text as drawn, measured in the item's own font, which may differ from the
// current one. A text 1 cm wide centred in a cell at 2 cm, 4 cm wide, ends at 2 + (4 + 1) / 2 =
// 4.5.
double Canvas::itemEnd(const Item& it) const {
  const FontSpec& f = doc_.fonts[size_t(it.font)];
  const double w = textMeasure().width(f, it.text);
  if (it.kind == Item::Kind::Cell) {
    switch (it.align) {
      case Align::Right: return it.x + it.w - it.margin;
      case Align::Center: return it.x + (it.w + w) / 2;
      default: return it.x + it.margin + w;
    }
  }
  switch (it.align) {
    case Align::Right: return it.x;
    case Align::Center: return it.x + w / 2;
    default: return it.x + w;
  }
}

double Canvas::lastEnd() const {
  if (lastText_ < 0) return x_;
  return itemEnd(doc_.pages.back().items[size_t(lastText_)]);
}

void Canvas::putText(const QString& text, double x, Align align, bool positioned) {
  Item& it = add(Item::Kind::Text);
  it.align = align;
  it.positioned = positioned;
  it.x = x;
  it.text = text;
  it.font = fontIndex();
  lastText_ = int(page().items.size() - 1);
}

// With one stop set, "a\tb\tc" puts a at the cursor, b into the cell and c directly after the end
// of b. tabIndex_ lives on between calls, so a second print() on the same line goes on with the
// next stop.
void Canvas::print(const QString& text) {
  // The pieces between the tabs, without a list of them.
  qsizetype from = 0;
  qsizetype tab = text.indexOf(QLatin1Char('\t'));
  auto piece = [&](qsizetype a, qsizetype b) { return a < b ? text.mid(a, b - a) : QString(); };
  const QString head = piece(0, tab < 0 ? text.size() : tab);
  if (!head.isEmpty()) {
    putText(head, x_, Align::Left, false);
    x_ = lastEnd();
  }
  while (tab >= 0) {
    from = tab + 1;
    tab = text.indexOf(QLatin1Char('\t'), from);
    const QString part = piece(from, tab < 0 ? text.size() : tab);
    if (tabIndex_ < int(tabs_.size())) {
      const Tab& t = tabs_[size_t(tabIndex_)];
      Item& it = add(Item::Kind::Cell);
      it.x = t.x;
      it.w = t.w;
      it.margin = t.margin;
      it.align = t.align;
      it.borders = std::uint8_t(t.borders);
      it.shade = std::uint8_t(t.shade);
      // A cut text keeps a hair from the cell's edge and the next text.
      it.text = t.cut ? fitted(part, t.w - 2 * t.margin - 0.05) : part;
      it.font = fontIndex();
      it.pen = penIndex();
      // An empty cell does not become the last text, so text beyond the stops still joins the last
      // one that shows.
      if (!part.isEmpty()) lastText_ = int(page().items.size() - 1);
      // The cursor goes to the cell's right edge, not to the end of its text; a following print()
      // without a tab starts there.
      x_ = t.x + t.w;
    } else if (!part.isEmpty()) {
      // No stop left: the text follows the text printed last.
      putText(part, lastEnd(), Align::Left, false);
      x_ = lastEnd();
    }
    ++tabIndex_;
  }
}

void Canvas::println(const QString& text) {
  print(text);
  newLine();
}

void Canvas::printLeft(const QString& text, double x) {
  putText(text, x, Align::Left, true);
  x_ = lastEnd();
}

void Canvas::printRight(const QString& text, double x) {
  putText(text, x, Align::Right, true);
  // The text ends at x by definition, so nothing is measured.
  x_ = x;
}

void Canvas::printCenter(const QString& text, double x) {
  putText(text, x, Align::Center, true);
  x_ = lastEnd();
}

void Canvas::printFooter(const QString& text, Align align) {
  const double lineMax = lineMax_;  // the footer is not on the cursor's line
  Item& it = add(Item::Kind::Text);
  lineMax_ = lineMax;
  it.line = -1;
  // The footer takes the last line that linesLeft() still counts, so a layout with a footer has to
  // leave that line free. On 29.7 cm paper with a 1 cm margin and 10 points it starts at 28.277
  // cm.
  it.y = pageHeight() - bottom_ - lineHeight();
  it.align = align;
  it.text = text;
  it.font = fontIndex();
  switch (align) {
    case Align::Right: it.x = pageWidth() - right_; break;
    case Align::Center: it.x = (left_ + pageWidth() - right_) / 2; break;
    default: it.x = left_; break;
  }
}

// ---------------------------------------------------------------- graphics

void Canvas::setPen(QColor color, double width, Qt::PenStyle style) {
  pen_.color = color.rgba();
  pen_.width = width;
  pen_.style = style;
  penIndex_ = -1;
}

void Canvas::drawLine(double x1, double y1, double x2, double y2) {
  Item& it = add(Item::Kind::Line);
  it.x = x1;
  it.y = y1;
  // Width and height are signed differences: a line drawn to the left or upwards has negative
  // ones.
  it.w = x2 - x1;
  it.h = y2 - y1;
  it.pen = penIndex();
}

void Canvas::stretchImage(const QRectF& rect, const QImage& image) {
  if (image.isNull()) return;
  auto& images = doc_.images;
  int index = -1;
  // Copies of one QImage share their cache key, so a picture repeated on many pages is stored
  // once; the same picture loaded twice is stored twice.
  for (size_t i = 0; i < images.size(); ++i)
    if (images[i].cacheKey() == image.cacheKey()) index = int(i);
  if (index < 0) {
    images.push_back(image);
    index = int(images.size() - 1);
  }
  Item& it = add(Item::Kind::Image);
  it.image = index;
  it.x = rect.x();
  it.y = rect.y();
  it.w = rect.width();
  it.h = rect.height();
}

Document Canvas::take() {
  Document d = std::move(doc_);
  // Paper, orientation and title return to the defaults of Document; margins, cursor, tab stops
  // and the current font stay. The new tables are empty, so both remembered indexes must be
  // dropped.
  doc_ = Document();
  doc_.pages.emplace_back();
  fontIndex_ = penIndex_ = -1;
  return d;
}

}  // namespace report
