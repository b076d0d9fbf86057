/*
 * Turns recorded pages into plain text that can be compared line by line. The one-page textDump
 * groups the page's items by printed line, renders each with itemText and joins them; the
 * whole-document form puts a heading before each page and calls it. Positions and sizes go through
 * cmText, so values that agree to two decimals print alike.
 */
#include "platform/report/page.h"

#include <algorithm>
#include <map>

namespace report {
namespace {

// The order is fixed, so equal cells give equal text: borders 5 (left 1 + top 4) with shade 10
// give "LT~10".
QString marks(const Item& it) {
  QString m;
  if (it.borders & BorderLeft) m += QLatin1Char('L');
  if (it.borders & BorderRight) m += QLatin1Char('R');
  if (it.borders & BorderTop) m += QLatin1Char('T');
  if (it.borders & BorderBottom) m += QLatin1Char('B');
  if (it.shade) m += QLatin1Char('~') + QString::number(it.shade);
  return m;
}

bool drawsNothing(const Item& it) {
  return it.kind == Item::Kind::Cell && it.text.isEmpty() && !it.borders && !it.shade;
}

QString styled(const Document& d, const Item& it) {
  const bool bold = it.font >= 0 && size_t(it.font) < d.fonts.size() && d.fonts[size_t(it.font)].bold;
  return bold && !it.text.isEmpty() ? QLatin1Char('*') + it.text + QLatin1Char('*') : it.text;
}

QString itemText(const Document& d, const Item& it) {
  switch (it.kind) {
    case Item::Kind::Cell: {
      const QString m = marks(it);
      return QLatin1Char('[') + (m.isEmpty() ? QString() : m + QLatin1Char(':')) + styled(d, it) +
             QLatin1Char(']');
    }
    case Item::Kind::Text: {
      const QString t = styled(d, it);
      if (!it.positioned) return t;
      switch (it.align) {
        case Align::Right: return t + QLatin1Char('{') + cmText(it.x) + QLatin1Char('}');
        case Align::Center: return QStringLiteral("{c") + cmText(it.x) + QLatin1Char('}') + t;
        default: return QLatin1Char('{') + cmText(it.x) + QLatin1Char('}') + t;
      }
    }
    case Item::Kind::Image:
      return QStringLiteral("{image %1,%2 %3x%4}")
          .arg(cmText(it.x), cmText(it.y), cmText(it.w), cmText(it.h));
    case Item::Kind::Line:
      return QStringLiteral("{line %1,%2-%3,%4}")
          .arg(cmText(it.x), cmText(it.y), cmText(it.x + it.w), cmText(it.y + it.h));
  }
  return QString();
}

}  // namespace

QString cmText(double cm) {
  QString s = QString::number(cm, 'f', 2);
  // Drops at most one closing zero: 2.00 gives "2.0", 10.50 gives "10.5", 2.25 stays. A tiny
  // negative such as -0.001 arrives as "-0.00" and the next check makes it "0.0".
  if (s.endsWith(QLatin1Char('0'))) s.chop(1);
  if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");
  return s;
}

QString textDump(const Document& doc, int page) {
  if (page < 0 || page >= doc.pageCount()) return QString();
  const Page& p = doc.pages[size_t(page)];
  // Items by printed line, in the order drawn; the footer line last.
  std::map<int, std::vector<const Item*>> lines;
  std::vector<const Item*> footer;
  for (const Item& it : p.items) {
    if (it.line < 0) footer.push_back(&it);
    else lines[it.line].push_back(&it);
  }
  // Works on its own copy of the list, because it pops the cells at the end that draw nothing. An
  // empty cell between others still prints as [].
  auto render = [&](std::vector<const Item*> items) {
    while (!items.empty() && drawsNothing(*items.back())) items.pop_back();
    QString s;
    for (const Item* it : items) s += itemText(doc, *it);
    return s;
  };
  QStringList out;
  if (!lines.empty()) {
    const int last = lines.rbegin()->first;
    for (int i = 0; i <= last; ++i) {
      auto it = lines.find(i);
      out << (it == lines.end() ? QString() : render(it->second));
    }
  }
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  // Added after the trailing empty lines are gone, so the footer directly follows the last line
  // with content.
  if (!footer.empty()) out << render(footer);
  QString s;
  for (const QString& l : out) s += l + QLatin1Char('\n');
  return s;
}

QString textDump(const Document& doc) {
  QString s;
  for (int i = 0; i < doc.pageCount(); ++i)
    s += QStringLiteral("=== page %1 ===\n").arg(i + 1) + textDump(doc, i);
  return s;
}

}  // namespace report
