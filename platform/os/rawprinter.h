#pragma once
// Raw data to a named printer: the bytes go unchanged to a print queue of
// the system (CUPS) as one raw job, "lp -d NAME -o raw -t TITLE". The
// printer name and the title are passed as arguments of their own, never
// through a shell.
//
// States: 0 closed, 1 printer open, 2 document started. Written bytes are
// kept until endDoc() sends them as one job; close() abandons a started
// document (nothing is printed) and closes the printer.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TRAWPrinter : public QObject {
  Q_OBJECT
 public:
  // Runs program with args, input on its standard input; returns the exit
  // code (-1 when it could not run) and its error output.
  using Runner = std::function<int(const QString& program, const QStringList& args,
                                   const QByteArray& input, QString* errorOutput)>;

  explicit TRAWPrinter(QObject* owner = nullptr);
  ~TRAWPrinter() override;  // closes while not closed

  QString printerName() const { return printerName_; }
  void setPrinterName(const QString& name) { printerName_ = name; }
  QString documentTitle() const { return documentTitle_; }
  void setDocumentTitle(const QString& title) { documentTitle_ = title; }

  int state() const { return state_; }
  bool open();      // 0 -> 1; false for a name no print queue can have
  bool startDoc();  // 1 -> 2
  bool write(const QByteArray& data);  // while a document is started
  bool endDoc();    // sends the job; 2 -> 1; true when the queue took it
  bool close();     // true when the printer is then closed
  QString lastError() const { return lastError_; }

  // A print queue's name: printable, no blank, '/' or '#', not starting
  // with '-'.
  static bool validPrinterName(const QString& name);
  static QString program() { return QStringLiteral("lp"); }
  static QStringList jobArguments(const QString& printer, const QString& title);

  void setRunner(Runner r) { runner_ = std::move(r); }
  static int runProcess(const QString& program, const QStringList& args, const QByteArray& input,
                        QString* errorOutput);

 private:
  QString printerName_, documentTitle_, lastError_;
  int state_ = 0;
  QString openName_;
  QByteArray data_;
  Runner runner_;
};
