/*
 * Gathers a raw print job in memory and passes it in one piece to the standard input of an
 * external print program. The order of calls is kept in state_: 0 closed, 1 open, 2 document
 * started. Nothing is sent before endDoc(), which returns to state 1, ready for another startDoc()
 * or for close().
 */
#include "platform/os/rawprinter.h"

#include <QProcess>

TRAWPrinter::TRAWPrinter(QObject* owner) : QObject(owner), runner_(&TRAWPrinter::runProcess) {}

TRAWPrinter::~TRAWPrinter() {
  if (state_ != 0) close();
}

// The name becomes a command argument, where a leading '-' could be read as an option. 127
// characters pass, 128 do not.
bool TRAWPrinter::validPrinterName(const QString& name) {
  if (name.isEmpty() || name.size() > 127 || name.startsWith(QLatin1Char('-'))) return false;
  for (QChar c : name) {
    if (!c.isPrint() || c.isSpace() || c == u'/' || c == u'#' || c == u'\\') return false;
  }
  return true;
}

QStringList TRAWPrinter::jobArguments(const QString& printer, const QString& title) {
  QStringList args{QStringLiteral("-d"), printer, QStringLiteral("-o"), QStringLiteral("raw")};
  if (!title.isEmpty()) args << QStringLiteral("-t") << title;
  return args;
}

bool TRAWPrinter::open() {
  lastError_.clear();
  if (state_ != 0) return true;
  if (!validPrinterName(printerName_)) {
    lastError_ = QString::fromUtf8("Neplatný název tiskárny: %1").arg(printerName_);
    return false;
  }
  // endDoc() prints to this copy, so a printerName_ changed while open has no effect until close()
  // and a new open().
  openName_ = printerName_;
  state_ = 1;
  return true;
}

bool TRAWPrinter::startDoc() {
  lastError_.clear();
  if (state_ != 1) {
    lastError_ = QString::fromUtf8("Tiskárna není otevřena.");
    return false;
  }
  data_.clear();
  state_ = 2;
  return true;
}

bool TRAWPrinter::write(const QByteArray& data) {
  if (state_ != 2) {
    lastError_ = QString::fromUtf8("Dokument není zahájen.");
    return false;
  }
  data_ += data;
  return true;
}

bool TRAWPrinter::endDoc() {
  lastError_.clear();
  if (state_ != 2) {
    lastError_ = QString::fromUtf8("Dokument není zahájen.");
    return false;
  }
  QString err;
  const int rc = runner_ ? runner_(program(), jobArguments(openName_, documentTitle_), data_, &err)
                         : -1;
  // Dropped on failure too: a retry must start the document and write its bytes again.
  data_.clear();
  state_ = 1;
  if (rc != 0) {
    lastError_ = err.trimmed().isEmpty()
                     ? QString::fromUtf8("Tisk na tiskárnu %1 se nezdařil.").arg(openName_)
                     : err.trimmed();
    return false;
  }
  return true;
}

bool TRAWPrinter::close() {
  // A started document is abandoned: its bytes were never sent.
  if (state_ > 1) {
    data_.clear();
    state_ = 1;
  }
  if (state_ == 1) {
    openName_.clear();
    state_ = 0;
  }
  return state_ == 0;
}

int TRAWPrinter::runProcess(const QString& program, const QStringList& args,
                            const QByteArray& input, QString* errorOutput) {
  QProcess p;
  p.start(program, args, QIODevice::ReadWrite);
  if (!p.waitForStarted(10000)) {
    if (errorOutput) *errorOutput = p.errorString();
    return -1;
  }
  p.write(input);
  // Marks the end of input; a program reading to the end would otherwise wait until the 60 s
  // timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(1000);
    if (errorOutput) *errorOutput = QString::fromUtf8("Tiskový program neodpověděl.");
    return -1;
  }
  if (errorOutput) *errorOutput = QString::fromLocal8Bit(p.readAllStandardError());
  // After a crash the exit code means nothing, so -1 reports the failure.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
