#pragma once
// The program's home for a whole test program: a folder of its own, so
// that a report or a history saved by a test lands there and never among
// the user's documents.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void DomovTestu(const QTemporaryDir& home) {
  if (!home.isValid()) return;
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
}
