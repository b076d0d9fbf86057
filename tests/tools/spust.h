#pragma once
// A program of the build run to its end (two minutes at most, then
// killed): its exit code (-1: it crashed or did not end) and what it
// wrote to both outputs.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct Vysledek {
  int code = -1;
  QString output;
};

inline Vysledek spust(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  Vysledek r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.output = "did not end: " + QString::fromLocal8Bit(p.readAll());
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.output = QString::fromLocal8Bit(p.readAll());
  return r;
}
