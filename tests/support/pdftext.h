#pragma once
// The text of a PDF file as pdftotext lays it out; a failed check and
// "<pdftotext failed>" when the file cannot be read.

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

inline QString PdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  const bool ok = p.waitForFinished(20000) && p.exitCode() == 0;
  EXPECT_TRUE(ok) << "pdftotext " << path.toStdString();
  if (!ok) return QStringLiteral("<pdftotext failed>");
  return QString::fromUtf8(p.readAllStandardOutput());
}
