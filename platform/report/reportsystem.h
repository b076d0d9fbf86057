#pragma once
// The report system: the one engine through which every report and document
// of a run is printed. Its settings are sticky: destination, setup options,
// copies, orientation and printer keep their last value between runs; the
// callers set what they need before Execute().
//
// A run (Execute):
//   1. the current destination becomes the default one (DefaultDest);
//   2. OnBeforePrint (the owner selects the printer);
//   3. with SystemSetups the setup dialog "Nastavení tisku sestavy" lets the
//      user change destination, printer, copies and file; Storno ends the run;
//   4. OnPrint draws the pages on canvas() (a fresh Canvas of the run's
//      orientation); a handler may abort() the canvas, then nothing goes out;
//   5. the pages go to the destination: the preview window (modal; it can
//      print with the run's copies and save a PDF or HTML file), the printer
//      (copies, orientation, job title Title; the status window shows
//      "Tisknu stranu %p") or the file OutputFileName (PDF or HTML by its
//      extension, ".pdf" when it has none; relative names go into
//      FileFolder; "Generuji stranu %p").
// The run is kept in runs() (the last 16) and passed to OnAfterRun.
//
// Under the offscreen platform (tests) windows the engine opens on its own
// are shown only when a ui::Modal script waits for them (by class name
// "PreviewWindow" / "SetupDialog"), otherwise the preview counts as closed
// at once and the setup dialog as confirmed; nothing reaches a printer
// device unless PrintDevice is set: the job is only recorded.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

#include "platform/report/canvas.h"
#include "platform/report/runsetup.h"

namespace report {

// The destination, printer, copies and output file of the runs are those of
// RunSetup (platform/report/runsetup.h), which the setup dialog edits.
class ReportSystem : public RunSetup {
 public:
  using Orientation = report::Orientation;

  ReportSystem();
  ~ReportSystem();
  ReportSystem(const ReportSystem&) = delete;
  ReportSystem& operator=(const ReportSystem&) = delete;

  bool SystemSetups = true;     // the setup dialog before each run
  Orientation orientation = Orientation::Portrait;
  QString Title = QStringLiteral("Sestava");              // print-job title
  QString FileFolder;           // folder of relative file names; "" the documents folder

  std::function<void()> OnBeforePrint;
  std::function<void()> OnPrint;
  // The printers the setup dialog offers; empty: the system's list.
  std::function<QStringList()> PrinterList;
  // The system's default printer, which the setup dialog selects while the
  // run's printer is none of the list; empty: the system's.
  std::function<QString()> DefaultPrinter;
  // Sends a document to a printer device. Empty: a QPrinter by Printer,
  // Copies and Title (only recorded under the offscreen platform).
  std::function<bool(const Document&, const ReportSystem&, QString* error)> PrintDevice;
  // The window the engine's windows stand over; none, or one closed
  // meanwhile: the window being worked in (ui::Modal::currentWindow). The
  // windows closing give the keyboard back to it.
  QPointer<QWidget> Owner;

  // Runs one report; true when its pages went to the destination.
  bool Execute();
  bool running() const { return canvas_ != nullptr; }
  // The canvas of the run while OnPrint draws; nullptr outside a run.
  Canvas* canvas() const { return canvas_; }

  struct Run {
    int destination = rdPreview;
    int copies = 1;
    QString printer;
    Orientation orientation = Orientation::Portrait;
    QString title;
    bool aborted = false;      // the handler stopped it; nothing went out
    bool delivered = false;    // the pages reached the destination
    QString error;             // why they did not (shown when the run ended)
    QString file;              // rdFile: the file written
    std::shared_ptr<const Document> document;
    QString text() const { return document ? textDump(*document) : QString(); }
  };
  const std::deque<Run>& runs() const { return runs_; }
  void clearRuns() { runs_.clear(); }
  std::function<void(const Run&)> OnAfterRun;

  // Prints a finished document on the run's printer with its copies (the
  // preview's "Tisk"); a failure shows its reason.
  bool printDocument(const Document& doc);

 private:
  QWidget* owner() const;
  bool setupDialog();
  bool toPrinter(const Document& doc, QString* error);
  bool toFile(const Document& doc, QString* written, QString* error);
  void preview(std::shared_ptr<const Document> doc);

  Canvas* canvas_ = nullptr;
  std::deque<Run> runs_;
};

}  // namespace report
