#pragma once
// A workbook the program wrote, read back from the parts of its .xlsx file
// (by unzip): the cells of a sheet with their values and number formats.
//
//   const auto bunky = sesit::Nacti(cesta);
//   bunky["B2"].hodnota  -> "12396.69"      bunky["B2"].format -> "0.00"
//   bunky["A2"].datum()  -> true            (a date cell, "dd.mm.yyyy")

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace sesit {

struct Bunka {
  QString hodnota;  // a text cell's text; a number as the file holds it
  QString format;   // the cell's number format, "" for the general one
  bool text = false;
  bool datum() const { return !text && format.contains(QLatin1String("yy")); }
};

inline QString Cast(const QString& soubor, const QString& cast) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), soubor, cast});
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The cells of sheet list (1 for the first) by their references ("B2").
inline QMap<QString, Bunka> Nacti(const QString& soubor, int list = 1) {
  QStringList texty;
  {
    QXmlStreamReader x(Cast(soubor, QStringLiteral("xl/sharedStrings.xml")));
    QString si;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("si")) si.clear();
      if (x.isStartElement() && x.name() == QLatin1String("t")) si += x.readElementText();
      if (x.isEndElement() && x.name() == QLatin1String("si")) texty << si;
    }
  }
  // Styles: the number format of each cell format (the built-in ones the
  // writer uses for whole numbers and two decimals by their numbers).
  QMap<int, QString> formaty{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
  QList<int> styly;
  {
    QXmlStreamReader x(Cast(soubor, QStringLiteral("xl/styles.xml")));
    bool xfs = false;
    while (!x.atEnd()) {
      x.readNext();
      if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
        formaty[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
            x.attributes().value(QLatin1String("formatCode")).toString();
      if (x.name() == QLatin1String("cellXfs")) xfs = x.isStartElement();
      if (xfs && x.isStartElement() && x.name() == QLatin1String("xf"))
        styly << x.attributes().value(QLatin1String("numFmtId")).toInt();
    }
  }
  QMap<QString, Bunka> bunky;
  QXmlStreamReader x(Cast(soubor, QStringLiteral("xl/worksheets/sheet%1.xml").arg(list)));
  QString ref;
  Bunka b;
  while (!x.atEnd()) {
    x.readNext();
    if (x.isStartElement() && x.name() == QLatin1String("c")) {
      ref = x.attributes().value(QLatin1String("r")).toString();
      b = Bunka();
      b.text = x.attributes().value(QLatin1String("t")) == QLatin1String("s");
      const int s = x.attributes().value(QLatin1String("s")).toInt();
      if (s > 0 && s < styly.size()) b.format = formaty.value(styly[s]);
    } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
      const QString v = x.readElementText();
      b.hodnota = b.text ? texty.value(v.toInt()) : v;
      bunky[ref] = b;
    }
  }
  return bunky;
}

}  // namespace sesit
