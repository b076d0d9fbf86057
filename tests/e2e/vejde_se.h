/*
 * Measures the texts of a shown window against the rectangles its controls leave for them; an
 * empty list means nothing was found cut. nevejdeSe walks the visible labels, buttons and grids
 * and hands each to stitek, tlacitko or mrizka, which append to one shared list. nevejdeSeSirokymi
 * makes that walk twice, with wide sample texts in the data labels the second time, and returns
 * only lines the first walk did not give. The window must be shown and laid out beforehand, since
 * hidden controls are skipped and sizes are read as they stand.
 */
#pragma once
// What of a window is cut on the screen: a visible label's or button's text
// wider (or taller) than the room its control gives it in the control's
// font, the button also as it is drawn with the focus; a grid column whose
// heading or one of whose shown values is wider than the column.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/fieldlink.h"

namespace e2e {

// A text as a control shows it: the '&' of an Alt letter drawn as an underline.
inline QString bezZnacek(QString t) {
  // "&&" is parked as a control character, so that removing the single ampersands does not take it
  // too: "A && &B" becomes "A & B".
  t.replace(QLatin1String("&&"), QString(QChar(0x1)));
  t.remove(QLatin1Char('&'));
  t.replace(QChar(0x1), QLatin1Char('&'));
  return t;
}

inline QString popis(const QWidget* w, const QString& text) {
  QString jmeno = w->objectName();
  if (jmeno.isEmpty()) jmeno = QString::fromLatin1(w->metaObject()->className());
  return QStringLiteral("%1 \"%2\"").arg(jmeno, text);
}

inline void stitek(const QLabel* l, QStringList& r) {
  const QString text = l->text();
  if (text.trimmed().isEmpty() || !l->pixmap().isNull()) return;
  const QFontMetrics fm(l->font());
  QRect cr = l->contentsRect();
  const int m = l->margin();
  cr.adjust(m, m, -m, -m);
  int indent = l->indent();
  // QLabel's own rule for a negative indent: half the width of an 'x' when the label has a frame,
  // otherwise none.
  if (indent < 0) indent = l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0;
  const int sirka = cr.width() - (indent > 0 ? indent : 0);
  // A wrapping label breaks its lines to the width it has, so the height they then need is what is
  // compared.
  if (l->wordWrap()) {
    const int vyska = l->heightForWidth(l->width());
    if (vyska > l->height())
      r << QStringLiteral("%1 potřebuje výšku %2, má %3").arg(popis(l, text)).arg(vyska).arg(l->height());
    return;
  }
  int potreba = 0, radku = 0;
  const bool bohaty = l->textFormat() == Qt::RichText ||
                      (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (bohaty) {
    QTextDocument doc;
    doc.setDefaultFont(l->font());
    // The label's margin is already taken off above; the document must not add one of its own.
    doc.setDocumentMargin(0);
    doc.setHtml(text);
    potreba = int(std::ceil(doc.idealWidth()));
    radku = std::max(1, doc.blockCount());
  } else {
    // Only with a buddy does QLabel take '&' as a mnemonic; without one the character is drawn and
    // needs its width.
    const QString shown = l->buddy() ? bezZnacek(text) : text;
    for (const QString& radek : shown.split(QLatin1Char('\n'))) {
      potreba = std::max(potreba, fm.horizontalAdvance(radek));
      ++radku;
    }
  }
  if (potreba > sirka)
    r << QStringLiteral("%1 potřebuje šířku %2, má %3").arg(popis(l, text)).arg(potreba).arg(sirka);
  // One font height plus the line spacing for each further line: with a height of 14 and a spacing
  // of 15, three lines need 44.
  const int vyska = fm.lineSpacing() * (radku - 1) + fm.height();
  if (vyska > cr.height())
    r << QStringLiteral("%1 potřebuje výšku %2, má %3").arg(popis(l, text)).arg(vyska).arg(cr.height());
}

inline void tlacitko(const QAbstractButton* b, QStringList& r) {
  const QString text = bezZnacek(b->text());
  if (text.trimmed().isEmpty()) return;
  QStyle::SubElement obsah;
  if (qobject_cast<const QPushButton*>(b)) obsah = QStyle::SE_PushButtonContents;
  else if (qobject_cast<const QCheckBox*>(b)) obsah = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<const QRadioButton*>(b)) obsah = QStyle::SE_RadioButtonContents;
  else return;
  const QFontMetrics fm(b->font());
  int potreba = 0, radku = 0;
  for (const QString& radek : text.split(QLatin1Char('\n'))) {
    potreba = std::max(potreba, fm.horizontalAdvance(radek));
    ++radku;
  }
  const int vyska = fm.lineSpacing() * (radku - 1) + fm.height();
  if (!b->icon().isNull()) potreba += b->iconSize().width() + 4;
  // As it stands and as it is drawn with the focus (a marked button).
  for (const bool fokus : {false, true}) {
    QStyleOptionButton o;
    o.initFrom(b);
    // initFrom takes over the focus the button has right now, so the flag is cleared first and
    // each pass sets its own state.
    o.state &= ~QStyle::State_HasFocus;
    if (fokus) o.state |= QStyle::State_HasFocus;
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    const QRect cr = b->style()->subElementRect(obsah, &o, b);
    const QString stav = fokus ? QStringLiteral(" s fokusem") : QString();
    if (potreba > cr.width())
      r << QStringLiteral("%1%2 potřebuje šířku %3, má %4")
               .arg(popis(b, text), stav).arg(potreba).arg(cr.width());
    if (vyska > cr.height())
      r << QStringLiteral("%1%2 potřebuje výšku %3, má %4")
               .arg(popis(b, text), stav).arg(vyska).arg(cr.height());
  }
}

inline void mrizka(const QTableView* g, QStringList& r) {
  const QAbstractItemModel* m = g->model();
  if (!m) return;
  const QHeaderView* h = g->horizontalHeader();
  // The margin a cell keeps on either side of its text: if the style gives 2, okraj is 3 and a
  // text 50 wide needs a column of 56.
  const int okraj = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
  const int prvni = std::max(0, g->rowAt(0));
  // rowAt gives -1 when the rows end above the bottom of the viewport; the model's last row is
  // then the limit. With an empty model that is -1 again and the value loop does not run.
  int posledni = g->rowAt(g->viewport()->height() - 1);
  if (posledni < 0) posledni = m->rowCount() - 1;
  for (int c = 0; c < m->columnCount(); ++c) {
    if (g->isColumnHidden(c) || g->columnWidth(c) <= 0) continue;
    const int sirka = g->columnWidth(c);
    const QString nadpis = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!nadpis.isEmpty() && h->isVisible()) {
      QStyleOptionHeader o;
      o.initFrom(h);
      o.rect = QRect(0, 0, h->sectionSize(c), h->height());
      o.section = c;
      o.text = nadpis;
      o.orientation = Qt::Horizontal;
      o.textAlignment = h->defaultAlignment();
      const QRect cr = h->style()->subElementRect(QStyle::SE_HeaderLabel, &o, h);
      const int potreba = h->fontMetrics().horizontalAdvance(nadpis);
      if (potreba > cr.width())
        r << QStringLiteral("%1 sloupec \"%2\" potřebuje šířku %3, má %4")
                 .arg(g->objectName(), nadpis).arg(potreba).arg(cr.width());
    }
    // The first screen shows no column cut at its right edge.
    const int x = h->sectionViewportPosition(c);
    // Only a column that begins inside the viewport and ends beyond it counts: in a viewport 400
    // wide, one at 380 and 50 wide is reported, one starting at 400 is not.
    if (x >= 0 && x < g->viewport()->width() && x + h->sectionSize(c) > g->viewport()->width())
      r << QStringLiteral("%1 sloupec \"%2\" stojí useknutý u pravého okraje (%3 + %4 > %5)")
               .arg(g->objectName(), nadpis).arg(x).arg(h->sectionSize(c)).arg(g->viewport()->width());
    for (int row = prvni; row <= posledni && row < m->rowCount(); ++row) {
      const QModelIndex i = m->index(row, c);
      const QString text = m->data(i, Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QVariant f = m->data(i, Qt::FontRole);
      const QFontMetrics fm(f.isValid() ? f.value<QFont>() : g->font());
      const int potreba = fm.horizontalAdvance(text) + 2 * okraj;
      if (potreba > sirka)
        r << QStringLiteral("%1 sloupec \"%2\" hodnota \"%3\" potřebuje šířku %4, má %5")
                 .arg(g->objectName(), nadpis, text).arg(potreba).arg(sirka);
    }
  }
}

// Every text of the window w that does not fit, one line each.
inline QStringList nevejdeSe(QWidget& w) {
  QStringList r;
  // findChildren goes down into child dialogs too; the window test keeps their controls out.
  for (QLabel* l : w.findChildren<QLabel*>())
    if (l->isVisible() && l->window() == &w) stitek(l, r);
  for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->isVisible() && b->window() == &w) tlacitko(b, r);
  for (QTableView* g : w.findChildren<QTableView*>())
    if (g->isVisible() && g->window() == &w) mrizka(g, r);
  const QString okno = QString::fromLatin1(w.metaObject()->className()) + QStringLiteral(": ");
  for (QString& s : r) s.prepend(okno);
  return r;
}

// What does not fit once the labels that show data show their widest: an
// amount a large one (a document of millions), a number or code its whole
// width in digits. The window keeps room for them.
inline QStringList nevejdeSeSirokymi(QWidget& w) {
  // Takes "1 234,50", with plain or no-break spaces; a number without exactly two decimals is no
  // amount here.
  static const QRegularExpression castka(QStringLiteral("^-?[0-9 \u00a0]+,[0-9]{2}$"));
  const QStringList predtim = nevejdeSe(w);
  QList<std::pair<QLabel*, QString>> puvodni;
  for (QLabel* l : w.findChildren<QLabel*>()) {
    if (!l->isVisible() || l->window() != &w) continue;
    const QString t = l->text().trimmed();
    QString sirsi;
    if (castka.match(t).hasMatch()) sirsi = QStringLiteral("9 999 999,99");
    if (const ui::FieldLink* f = ui::FieldLink::of(l); f && f->dataset())
      for (const auto& d : f->dataset()->fieldDefs()) {
        // A bound label goes by its field's definition, whatever it shows now: Float gets the
        // large amount, a Text field of size 10 gets ten zeros.
        if (d.name != f->fieldName()) continue;
        if (d.type == db::FieldType::Float) sirsi = QStringLiteral("9 999 999,99");
        else if (d.type == db::FieldType::Text && d.size <= 12) sirsi = QString(d.size, QLatin1Char('0'));
      }
    if (sirsi.isEmpty()) continue;
    puvodni.append({l, l->text()});
    l->setText(sirsi);
  }
  if (puvodni.isEmpty()) return {};
  // setText only asks for a new layout later; activating it now gives the sizes the second walk
  // measures.
  if (w.layout()) w.layout()->activate();
  QStringList r;
  // Lines are compared whole, text and sizes included, so a control that was already cut is left
  // out only if its line has stayed the same.
  for (const QString& s : nevejdeSe(w))
    if (!predtim.contains(s)) r << s + QStringLiteral(" (s nejširšími údaji)");
  // The labels get back their exact former texts, so that the caller goes on with the window as it
  // was.
  for (const auto& [l, text] : puvodni) l->setText(text);
  if (w.layout()) w.layout()->activate();
  return r;
}

}  // namespace e2e
