/*
 * Replays recorded pages onto a paint device or writes them as HTML. PagePainter scales
 * centimetres to the dots of one device and draws a page's items in their recorded order; paintAll
 * runs it over all pages for both the PDF writer and the printer. HTML takes a path of its own:
 * htmlOf turns the same items into absolutely placed elements with lengths in centimetres.
 * writeFile chooses between PDF and HTML by the file name. Failures come back as false, with a
 * text for the caller who passed an error string.
 */
#include "platform/report/render.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "platform/file/safefile.h"
#include "platform/report/fonts.h"

namespace report {

// ---------------------------------------------------------------- painter

namespace {
// Text that is longer than its cell is not cut.
constexpr int kRight = Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
constexpr int kCenter = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
constexpr double kFar = 1e6;  // room of aligned free text, in pixels
}  // namespace

// Fonts built on first use and kept between pages, one slot per entry of the document's font list.
// Their pixel size depends on the painter's scale, so they serve that scale only.
struct PagePainter::Fonts {
  struct One {
    QFont font;
    bool made = false;
  };
  std::vector<One> fonts;
};

PagePainter::PagePainter(const Document& doc, double dotsPerCm)
    : doc_(doc), dpcm_(dotsPerCm), fonts_(std::make_unique<Fonts>()) {
  // Slots are matched to the document's fonts by index, so that list must not grow while the
  // painter lives.
  fonts_->fonts.resize(doc.fonts.size());
}

// Defined here, where Fonts is a complete type and can be deleted.
PagePainter::~PagePainter() = default;

// A page out of range draws nothing. origin is in device dots, while item positions are in
// centimetres. The font and pen set for texts stay on p afterwards.
void PagePainter::paint(QPainter& p, int page, QPointF origin) {
  if (page < 0 || page >= doc_.pageCount()) return;
  const double k = dpcm_;
  auto px = [&](double cm) { return cm * k; };
  int currentFont = -1;
  QFontMetricsF metrics(p.font(), p.device());
  // Skips the work when the font is already set; an index out of range keeps the font in use.
  // currentFont starts at -1 on each call, so the first text of a page sets its font whatever
  // state p came in.
  auto useFont = [&](int index) {
    if (index == currentFont || index < 0 || size_t(index) >= doc_.fonts.size()) return;
    Fonts::One& f = fonts_->fonts[size_t(index)];
    const FontSpec& spec = doc_.fonts[size_t(index)];
    if (!f.made) {
      f.font = qtFont(spec, pixelsOf(spec.size, k));
      f.made = true;
    }
    p.setFont(f.font);
    p.setPen(QColor::fromRgba(spec.color));
    metrics = QFontMetricsF(f.font, p.device());
    currentFont = index;
  };
  // Baseline of a text in a line box from top with height h (cm).
  auto baseline = [&](double top, double h) {
    // Centres the font's height in the box. With a box of 20 dots, ascent 12 and descent 4, the
    // baseline lies (20 - 16) / 2 + 12 = 14 dots below the top. The metrics are those of the last
    // useFont, which must therefore come first.
    const double box = px(h);
    const double used = metrics.ascent() + metrics.descent();
    return origin.y() + px(top) + (box - used) / 2 + metrics.ascent();
  };
  auto penOf = [&](int index) {
    PenSpec s;
    // An index out of range falls back to the default PenSpec.
    if (index >= 0 && size_t(index) < doc_.pens.size()) s = doc_.pens[size_t(index)];
    QPen pen(QColor::fromRgba(s.color));
    // At least one dot wide, so thin lines show on a screen: 0.0254 cm is 0.96 dots at 96 dpi, but
    // 6 at 600 dpi.
    pen.setWidthF(std::max(1.0, px(s.width)));
    pen.setStyle(s.style);
    // Square caps reach half a pen width past the end points, which closes the corners where two
    // borders meet.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
  };

  for (const Item& it : doc_.pages[size_t(page)].items) {
    switch (it.kind) {
      case Item::Kind::Text: {
        if (it.text.isEmpty()) break;
        useFont(it.font);
        // x is the anchor: left text starts there, the right-aligned box ends there, and the
        // centred box reaches equally far to both sides of it.
        const double x = origin.x() + px(it.x);
        const double top = origin.y() + px(it.y);
        // Aligned text is placed by the painter, which measures it once.
        if (it.align == Align::Right)
          p.drawText(QRectF(x - kFar, top, kFar, px(it.h)), kRight, it.text);
        else if (it.align == Align::Center)
          p.drawText(QRectF(x - kFar, top, 2 * kFar, px(it.h)), kCenter, it.text);
        else
          p.drawText(QPointF(x, baseline(it.y, it.h)), it.text);
        break;
      }
      case Item::Kind::Cell: {
        const QRectF r(origin.x() + px(it.x), origin.y() + px(it.y), px(it.w), px(it.h));
        if (it.shade) {
          // Per cent of black to a grey level in whole numbers: shade 10 gives 255 - 25 = 230,
          // shade 100 gives 0. Values above 100 would leave the colour range.
          const int g = 255 - it.shade * 255 / 100;
          p.fillRect(r, QColor(g, g, g));
        }
        if (!it.text.isEmpty()) {
          useFont(it.font);
          const double m = px(it.margin);
          // The margin moves left and right text in from its edge; centred text uses the full
          // width. Block is drawn like left.
          if (it.align == Align::Right)
            p.drawText(r.adjusted(0, 0, -m, 0), kRight, it.text);
          else if (it.align == Align::Center)
            p.drawText(r, kCenter, it.text);
          else
            p.drawText(QPointF(r.left() + m, baseline(it.y, it.h)), it.text);
        }
        if (it.borders) {
          // The pen also carries the text colour, and useFont does not set it again for an
          // unchanged font. Without the restore, the next text would take the border's colour.
          const QPen saved = p.pen();
          p.setPen(penOf(it.pen));
          if (it.borders & BorderLeft) p.drawLine(r.topLeft(), r.bottomLeft());
          if (it.borders & BorderRight) p.drawLine(r.topRight(), r.bottomRight());
          if (it.borders & BorderTop) p.drawLine(r.topLeft(), r.topRight());
          if (it.borders & BorderBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
          p.setPen(saved);
        }
        break;
      }
      case Item::Kind::Image: {
        // An item without a valid image is skipped. Otherwise the picture is stretched to the
        // rectangle, whatever its own proportions.
        if (it.image < 0 || size_t(it.image) >= doc_.images.size()) break;
        const QRectF r(origin.x() + px(it.x), origin.y() + px(it.y), px(it.w), px(it.h));
        p.drawImage(r, doc_.images[size_t(it.image)]);
        break;
      }
      case Item::Kind::Line: {
        const QPen saved = p.pen();
        p.setPen(penOf(it.pen));
        p.drawLine(QPointF(origin.x() + px(it.x), origin.y() + px(it.y)),
                   QPointF(origin.x() + px(it.x + it.w), origin.y() + px(it.y + it.h)));
        p.setPen(saved);
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- devices

namespace {

QPageLayout layoutOf(const Document& doc) {
  QSizeF portrait = doc.paper;
  // QPageLayout wants the size upright and the orientation apart, while the document keeps the
  // paper as it stands. Landscape 29.7 x 21 cm becomes 210 x 297 mm plus Landscape; without the
  // swap it would be turned twice.
  if (portrait.width() > portrait.height()) portrait.transpose();
  const QPageSize size(QSizeF(portrait.width() * 10, portrait.height() * 10),
                       QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  return QPageLayout(size,
                     doc.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                               : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// p must already be active on the device. Beginning opens the first page, so newPage is called
// only before the later ones. progress gets the 1-based number before the page is drawn.
bool paintAll(const Document& doc, QPagedPaintDevice& device, double dpcm, QPainter& p,
              const PageProgress& progress) {
  PagePainter painter(doc, dpcm);
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (progress) progress(i + 1);
    if (i > 0 && !device.newPage()) return false;
    painter.paint(p, i);
  }
  return true;
}

}  // namespace

bool writePdf(const Document& doc, const QString& path, QString* error,
              const PageProgress& progress) {
  file::SafeFile file(path);
  // Opened before any drawing, so a path that cannot be written fails early.
  if (!file.open()) {
    setError(error, file.errorString());
    return false;
  }
  // Drawn into memory, then written whole: a failed write leaves the old file.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&bytes);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Dravix"));
    writer.setResolution(600);
    // Resolution and layout have to be set before the painter begins, as the first page starts
    // there.
    writer.setPageLayout(layoutOf(doc));
    QPainter p;
    bool ok = p.begin(&writer);
    if (ok) {
      ok = paintAll(doc, writer, writer.resolution() / 2.54, p, progress);
      // Ending the painter completes the PDF in the buffer, so it must come before bytes is read
      // below.
      p.end();
    }
    if (!ok) {
      setError(error, file::writeFailureText(path, QString::fromUtf8("dokument nelze vykreslit")));
      return false;
    }
  }
  if (!file.write(bytes.data()) || !file.commit()) {
    setError(error, file.errorString());
    return false;
  }
  return true;
}

namespace {

// QString::number writes a decimal point in any locale, as CSS requires: 2.5 gives "2.500cm".
QString cssCm(double cm) { return QString::number(cm, 'f', 3) + QStringLiteral("cm"); }

QString cssFont(const FontSpec& f) {
  QString s = QStringLiteral("font-family:'%1';font-size:%2pt;")
                  .arg(substituteFont(f.name))
                  .arg(f.size);
  if (f.bold) s += QStringLiteral("font-weight:bold;");
  if (f.italic) s += QStringLiteral("font-style:italic;");
  if (f.underline) s += QStringLiteral("text-decoration:underline;");
  if (QColor::fromRgba(f.color) != Qt::black)
    s += QStringLiteral("color:%1;").arg(QColor::fromRgba(f.color).name());
  return s;
}

QString cssBorder(const PenSpec& pen) {
  // Pen styles other than dash and dot come out solid. The default pen gives "0.025cm solid
  // #000000".
  return QStringLiteral("%1 %2 %3")
      .arg(cssCm(pen.width), pen.style == Qt::DashLine  ? QStringLiteral("dashed")
                             : pen.style == Qt::DotLine ? QStringLiteral("dotted")
                                                        : QStringLiteral("solid"),
           QColor::fromRgba(pen.color).name());
}

}  // namespace

QByteArray htmlOf(const Document& doc) {
  const QString w = cssCm(doc.paper.width());
  const QString h = cssCm(doc.paper.height());
  QString out;
  // The page is the reference for all positions inside it. "pre" keeps runs of blanks, and
  // "border-box" counts padding and borders within a cell's width, so cells keep their recorded
  // size.
  out += QStringLiteral(
             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n<style>\n"
             "body{background:#888;margin:0}\n"
             ".page{position:relative;width:%2;height:%3;margin:1cm auto;background:#fff;"
             "overflow:hidden;page-break-after:always}\n"
             ".t{position:absolute;white-space:pre;box-sizing:border-box}\n"
             "@media print{body{background:#fff}.page{margin:0}}\n"
             "</style></head><body>\n")
             .arg(doc.title.toHtmlEscaped(), w, h);
  std::vector<QString> fonts;
  for (const FontSpec& f : doc.fonts) fonts.push_back(cssFont(f));
  auto font = [&](int i) { return i >= 0 && size_t(i) < fonts.size() ? fonts[size_t(i)] : QString(); };
  for (const Page& page : doc.pages) {
    out += QStringLiteral("<div class=\"page\">\n");
    // Line items are gathered here and written as one SVG after the page's other items, so they
    // lie on top of them.
    QString lines;
    for (const Item& it : page.items) {
      const QString text = it.text.toHtmlEscaped();
      switch (it.kind) {
        case Item::Kind::Text: {
          QString pos;
          // Right text is anchored by its distance from the right paper edge: x 20 on 21 cm paper
          // gives right:1.000cm. Centred text starts at x and is moved back by half its own width,
          // so no text has to be measured here.
          if (it.align == Align::Right)
            pos = QStringLiteral("right:%1;").arg(cssCm(doc.paper.width() - it.x));
          else if (it.align == Align::Center)
            pos = QStringLiteral("left:%1;transform:translateX(-50%);").arg(cssCm(it.x));
          else
            pos = QStringLiteral("left:%1;").arg(cssCm(it.x));
          // One arg call with all the values does not search the inserted ones for markers, so a
          // "%1" in a text survives. A line height equal to the box height centres the text
          // vertically.
          out += QStringLiteral("<div class=\"t\" style=\"%1top:%2;height:%3;line-height:%3;%4\">%5</div>\n")
                     .arg(pos, cssCm(it.y), cssCm(it.h), font(it.font), text);
          break;
        }
        case Item::Kind::Cell: {
          QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;line-height:%4;"
                                         "padding:0 %5;text-align:%6;")
                              .arg(cssCm(it.x), cssCm(it.y), cssCm(it.w), cssCm(it.h),
                                   cssCm(it.margin),
                                   it.align == Align::Right    ? QStringLiteral("right")
                                   : it.align == Align::Center ? QStringLiteral("center")
                                                               : QStringLiteral("left"));
          if (it.shade) {
            const int g = 255 - it.shade * 255 / 100;
            style += QStringLiteral("background:%1;").arg(QColor(g, g, g).name());
          }
          if (it.borders) {
            const PenSpec pen =
                it.pen >= 0 && size_t(it.pen) < doc.pens.size() ? doc.pens[size_t(it.pen)] : PenSpec();
            const QString b = cssBorder(pen);
            if (it.borders & BorderLeft) style += QStringLiteral("border-left:") + b + QLatin1Char(';');
            if (it.borders & BorderRight) style += QStringLiteral("border-right:") + b + QLatin1Char(';');
            if (it.borders & BorderTop) style += QStringLiteral("border-top:") + b + QLatin1Char(';');
            if (it.borders & BorderBottom) style += QStringLiteral("border-bottom:") + b + QLatin1Char(';');
          }
          out += QStringLiteral("<div class=\"t\" style=\"%1%2\">%3</div>\n")
                     .arg(style, font(it.font), text);
          break;
        }
        case Item::Kind::Image: {
          if (it.image < 0 || size_t(it.image) >= doc.images.size()) break;
          // Embedded as base64 PNG, so the page needs no other files.
          QByteArray png;
          QBuffer buf(&png);
          buf.open(QIODevice::WriteOnly);
          doc.images[size_t(it.image)].save(&buf, "PNG");
          out += QStringLiteral("<img class=\"t\" style=\"left:%1;top:%2;width:%3;height:%4\" "
                                "src=\"data:image/png;base64,%5\">\n")
                     .arg(cssCm(it.x), cssCm(it.y), cssCm(it.w), cssCm(it.h),
                          QString::fromLatin1(png.toBase64()));
          break;
        }
        case Item::Kind::Line: {
          const PenSpec pen =
              it.pen >= 0 && size_t(it.pen) < doc.pens.size() ? doc.pens[size_t(it.pen)] : PenSpec();
          // SVG coordinates carry no unit; the viewBox below makes them millimetres, hence the
          // factor 10: x 2.5 cm is written as 25.
          lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                  "stroke-width=\"%6\"/>")
                       .arg(it.x * 10)
                       .arg(it.y * 10)
                       .arg((it.x + it.w) * 10)
                       .arg((it.y + it.h) * 10)
                       .arg(QColor::fromRgba(pen.color).name())
                       .arg(pen.width * 10);
          break;
        }
      }
    }
    if (!lines.isEmpty())
      out += QStringLiteral("<svg class=\"t\" style=\"left:0;top:0;width:%1;height:%2\" "
                            "viewBox=\"0 0 %3 %4\">%5</svg>\n")
                 .arg(w, h)
                 .arg(doc.paper.width() * 10)
                 .arg(doc.paper.height() * 10)
                 .arg(lines);
    out += QStringLiteral("</div>\n");
  }
  out += QStringLiteral("</body></html>\n");
  return out.toUtf8();
}

bool writeHtml(const Document& doc, const QString& path, QString* error) {
  QString why;
  if (file::writeWhole(path, htmlOf(doc), &why)) return true;
  setError(error, why);
  return false;
}

bool writeFile(const Document& doc, const QString& path, QString* written, QString* error,
               const PageProgress& progress) {
  // The case of the suffix does not matter: "A.HTM" is written as HTML under its own name. Any
  // other suffix is kept and extended, so "a.txt" becomes "a.txt.pdf".
  const QString suffix = QFileInfo(path).suffix().toLower();
  QString name = path;
  const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
  if (!html && suffix != QLatin1String("pdf")) name += QStringLiteral(".pdf");
  // Set before the writing, so it holds the name after a failure as well. progress is used for PDF
  // only.
  if (written) *written = name;
  return html ? writeHtml(doc, name, error) : writePdf(doc, name, error, progress);
}

bool printOn(const Document& doc, QPrinter& printer, QString* error, const PageProgress& progress) {
  // Puts the origin at the paper's corner, from which the recorded positions count, not at the
  // printable area.
  printer.setFullPage(true);
  printer.setPageLayout(layoutOf(doc));
  // A job name set by the caller is kept.
  if (printer.docName().isEmpty()) printer.setDocName(doc.title);
  QPainter p;
  if (!p.begin(&printer)) {
    // Without a printer name the system has no printer at all.
    setError(error, printer.printerName().isEmpty()
                        ? QString::fromUtf8("Není k dispozici žádná tiskárna")
                        : QString::fromUtf8("Tiskárna %1 není dostupná").arg(printer.printerName()));
    return false;
  }
  // The scale comes from the printer's own resolution: 600 dpi gives 236.2 dots per centimetre.
  const bool ok = paintAll(doc, printer, printer.resolution() / 2.54, p, progress);
  p.end();
  if (!ok) setError(error, QStringLiteral("Tisk na tiskárnu %1 se nezdařil").arg(printer.printerName()));
  return ok;
}

}  // namespace report
