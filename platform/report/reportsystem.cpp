/*
 * Carries a report run from its settings to its destination. Execute() asks for the settings, lets
 * OnPrint draw into a temporary Canvas, freezes the pages into a shared Document and hands them to
 * preview(), toPrinter() or toFile(). The preview and the run record share that Document, so the
 * pages outlive the canvas. canvas_ is set only while OnPrint draws, and this is what running()
 * reports and what blocks a nested run.
 */
#include "platform/report/reportsystem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "platform/desktop/desktop.h"
#include "platform/os/system.h"
#include "platform/report/preview.h"
#include "platform/report/render.h"
#include "platform/report/setupdialog.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace report {
namespace {

constexpr size_t kKeptRuns = 16;

// "Stav přípravy tisku": the page being printed or written. Shown without
// taking the focus from the window that started the run.
class StatusWindow : public QWidget {
 public:
  // form is the message with "%p" in place of the page number; page() fills a copy each time, so
  // the pattern survives for the next page.
  StatusWindow(QWidget* owner, const QString& form) : QWidget(owner, Qt::Tool), form_(form) {
    setWindowTitle(QString::fromUtf8("Stav přípravy tisku"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    label_ = new QLabel(this);
    label_->setMinimumWidth(240);
    label_->setAlignment(Qt::AlignCenter);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label_);
  }
  void page(int n) {
    label_->setText(QString(form_).replace(QLatin1String("%p"), QString::number(n)));
    if (!isVisible()) show();
    // The print loop blocks the event loop, so the label would not repaint without this. User
    // input is held back, so a click cannot start another action in the middle of the output.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QString form_;
  QLabel* label_ = nullptr;
};

// Clears the run's canvas pointer on every way out of the handler.
struct CanvasScope {
  Canvas*& slot;
  CanvasScope(Canvas*& s, Canvas* c) : slot(s) { slot = c; }
  ~CanvasScope() { slot = nullptr; }
};

}  // namespace

ReportSystem::ReportSystem() = default;
ReportSystem::~ReportSystem() = default;

// Owner is a QPointer and turns null when its window is destroyed; a null or hidden one gives way
// to the window being worked in.
QWidget* ReportSystem::owner() const {
  if (Owner && Owner->isVisible()) return Owner->window();
  return ui::Modal::currentWindow();
}

bool ReportSystem::setupDialog() {
  const QStringList printers = PrinterList ? PrinterList() : desktop::printerNames();
  const QString standard = DefaultPrinter ? DefaultPrinter() : desktop::defaultPrinterName();
  SetupDialog dlg(*this, printers, standard, owner());
  // Without a script waiting for the dialog, nothing is written back, so ReportDest stays at the
  // DefaultDest that Execute() has just set.
  if (ui::Modal::testMode() && !ui::Modal::expects(dlg)) return true;
  return ui::Modal::run(dlg) == ui::mrOk;
}

bool ReportSystem::Execute() {
  if (canvas_) return false;  // a run draws into one canvas at a time
  ReportDest = DefaultDest;
  if (OnBeforePrint) OnBeforePrint();
  // Storno leaves here before anything is drawn: no Run is recorded and OnAfterRun is not called.
  if (SystemSetups && !setupDialog()) return false;

  Canvas canvas(orientation);
  canvas.setTitle(Title);
  {
    CanvasScope scope(canvas_, &canvas);
    if (OnPrint) OnPrint();
  }
  // The settings are read after OnPrint, so changes the handler made to destination, copies,
  // printer or title count for this run.
  Run run;
  run.destination = ReportDest;
  run.copies = Copies;
  run.printer = Printer;
  run.orientation = orientation;
  run.title = Title;
  run.aborted = canvas.aborted();
  auto doc = std::make_shared<const Document>(canvas.take());
  run.document = doc;
  if (!run.aborted) {
    QString error;
    switch (ReportDest) {
      case rdPrinter:
        run.delivered = toPrinter(*doc, &error);
        break;
      case rdFile:
        run.delivered = toFile(*doc, &run.file, &error);
        break;
      // Every value other than rdPrinter and rdFile means preview, which counts as delivered once
      // preview() returns, whether or not the user printed from it.
      default:
        preview(doc);
        run.delivered = true;
        break;
    }
    if (!run.delivered && !error.isEmpty()) ui::Messages::error(error);
    run.error = error;
  }
  runs_.push_back(run);
  while (runs_.size() > kKeptRuns) runs_.pop_front();
  // The handler gets the local copy, so it may call clearRuns() without losing the Run it is
  // reading.
  if (OnAfterRun) OnAfterRun(run);
  return run.delivered;
}

void ReportSystem::preview(std::shared_ptr<const Document> doc) {
  PreviewWindow win(doc, owner());
  // Capturing win by reference holds because the modal run ends before win leaves scope. Printing
  // from here uses the Printer and Copies set at that moment.
  win.onPrint = [this, &win] { printDocument(win.document()); };
  if (!FileFolder.isEmpty()) win.saveFolder = FileFolder;
  if (ui::Modal::testMode() && !ui::Modal::expects(win)) return;
  ui::Modal::run(win);
}

bool ReportSystem::printDocument(const Document& doc) {
  QString error;
  if (toPrinter(doc, &error)) return true;
  if (!error.isEmpty()) ui::Messages::error(error);
  return false;
}

// Tries PrintDevice first, even in test mode, then the test shortcut, then a real QPrinter. error
// must not be null, as the failure branches write to it directly.
bool ReportSystem::toPrinter(const Document& doc, QString* error) {
  if (PrintDevice) return PrintDevice(doc, *this, error);
  if (ui::Modal::testMode()) return true;  // recorded in runs() only
  QPrinter printer(QPrinter::HighResolution);
  if (!Printer.isEmpty()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(Printer);
    if (info.isNull()) {
      *error = QString::fromUtf8("Tiskárna %1 není dostupná").arg(Printer);
      return false;
    }
    printer.setPrinterName(Printer);
  }
  if (!printer.isValid()) {
    *error = QString::fromUtf8("Není k dispozici žádná tiskárna");
    return false;
  }
  printer.setCopyCount(std::max(1, Copies));
  printer.setDocName(Title);
  // Created at the first page, so a job that fails before any page shows no status window.
  std::unique_ptr<StatusWindow> status;
  return printOn(doc, printer, error, [&](int p) {
    if (!status) status = std::make_unique<StatusWindow>(owner(), QStringLiteral("Tisknu stranu %p"));
    status->page(p);
  });
}

// Builds the full name and leaves the extension to writeFile(). With FileFolder "/data" and a
// blank OutputFileName, "Sestava" becomes "/data/Sestava" and is written as "/data/Sestava.pdf".
bool ReportSystem::toFile(const Document& doc, QString* written, QString* error) {
  QString name = OutputFileName.trimmed();
  if (name.isEmpty()) name = QStringLiteral("Sestava");
  if (QFileInfo(name).isRelative())
    name = QDir(FileFolder.isEmpty() ? os::documentsFolder() : FileFolder).filePath(name);
  std::unique_ptr<StatusWindow> status;
  return writeFile(doc, name, written, error, [&](int p) {
    if (ui::Modal::testMode()) return;
    if (!status) status = std::make_unique<StatusWindow>(owner(), QStringLiteral("Generuji stranu %p"));
    status->page(p);
  });
}

}  // namespace report
