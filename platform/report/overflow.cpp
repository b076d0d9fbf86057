#include "platform/report/overflow.h"

#include <algorithm>
#include <cmath>

#include "platform/report/canvas.h"

namespace report {
namespace {

constexpr double kSlack = 0.005;  // cm: rounding of the measure
constexpr double kHair = 0.04;    // cm: texts closer than this read as one

// The text as it shows: without the blanks at the side it grows to.
QString shown(const QString& text, Align align) {
  switch (align) {
    case Align::Right: {
      qsizetype i = 0;
      while (i < text.size() && text.at(i).isSpace()) ++i;
      return text.mid(i);
    }
    case Align::Left: {
      qsizetype n = text.size();
      while (n > 0 && text.at(n - 1).isSpace()) --n;
      return text.left(n);
    }
    default: return text.trimmed();
  }
}

bool sameRow(const Item& a, const Item& b) {
  return a.kind == Item::Kind::Cell && b.kind == Item::Kind::Cell && a.line == b.line &&
         std::abs(a.y - b.y) < 1e-6;
}

}  // namespace

QString Overflow::describe() const {
  return QStringLiteral("strana %1, řádek %2: \"%3\" %4 cm v %5 cm")
      .arg(page + 1)
      .arg(line)
      .arg(text)
      .arg(width, 0, 'f', 2)
      .arg(room, 0, 'f', 2);
}

namespace {

// Where a shown text stands across the page and down it.
struct Extent {
  size_t item;
  double left, right, top, bottom;
};

Extent extentOf(size_t i, const Item& it, double width) {
  double left = it.x;
  switch (it.align) {
    case Align::Right:
      left = it.kind == Item::Kind::Cell ? it.x + it.w - it.margin - width : it.x - width;
      break;
    case Align::Center:
      left = (it.kind == Item::Kind::Cell ? it.x + it.w / 2 : it.x) - width / 2;
      break;
    default:
      left = it.kind == Item::Kind::Cell ? it.x + it.margin : it.x;
      break;
  }
  return {i, left, left + width, it.y, it.y + it.h};
}

}  // namespace

std::vector<Overflow> overflows(const Document& doc) {
  std::vector<Overflow> r;
  const TextMeasure& m = textMeasure();
  const double paper = doc.paper.width();
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    const std::vector<Item>& items = doc.pages[p].items;
    std::vector<Extent> texts;
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      if (it.kind != Item::Kind::Cell && it.kind != Item::Kind::Text) continue;
      const QString text = shown(it.text, it.align);
      if (text.isEmpty()) continue;
      const double width = m.width(doc.fonts[size_t(it.font)], text);
      texts.push_back(extentOf(i, it, width));
      double room = 0;
      if (it.kind == Item::Kind::Cell) {
        room = it.w - 2 * it.margin;
        // Empty cells of the row with no rule between take the text on.
        // Beyond the row's first or last cell there is only paper (what else
        // stands there is found by the overlap check below).
        if (it.align == Align::Right) {
          bool rule = it.borders & BorderLeft;
          size_t j = i;
          for (; !rule && j > 0; --j) {
            const Item& prev = items[j - 1];
            if (!sameRow(prev, it)) break;
            if (!prev.text.trimmed().isEmpty() || (prev.borders & BorderRight)) {
              rule = true;
              break;
            }
            room += prev.w;
            rule = prev.borders & BorderLeft;
          }
          if (!rule) room = it.x + it.w - it.margin;
        } else if (it.align != Align::Center) {
          bool rule = it.borders & BorderRight;
          for (size_t j = i + 1; !rule && j < items.size(); ++j) {
            const Item& next = items[j];
            if (!sameRow(next, it)) break;
            if (!next.text.trimmed().isEmpty() || (next.borders & BorderLeft)) {
              rule = true;
              break;
            }
            room += next.w;
            rule = next.borders & BorderRight;
          }
          if (!rule) room = paper - it.x - it.margin;
        }
      } else {
        switch (it.align) {
          case Align::Right: room = it.x; break;
          case Align::Center: room = 2 * std::min(it.x, paper - it.x); break;
          default: room = paper - it.x; break;
        }
      }
      if (width > room + kSlack) r.push_back({int(p), it.line, text, width, room});
    }
    // Texts of one line that overlap or touch.
    for (size_t a = 0; a < texts.size(); ++a)
      for (size_t b = a + 1; b < texts.size(); ++b) {
        const Extent& x = texts[a];
        const Extent& y = texts[b];
        if (x.bottom <= y.top + kSlack || y.bottom <= x.top + kSlack) continue;
        const double gap = std::max(y.left - x.right, x.left - y.right);
        if (gap >= kHair) continue;
        // The later text is named: its width, and the room it had short of
        // touching the other.
        const Item& later = items[y.item];
        const double width = y.right - y.left;
        r.push_back({int(p), later.line,
                     shown(later.text, later.align) + QStringLiteral(" | ") +
                         shown(items[x.item].text, items[x.item].align),
                     width, std::max(0.0, width + gap - kHair)});
      }
  }
  return r;
}

}  // namespace report
