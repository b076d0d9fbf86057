#pragma once
// Outputs of recorded pages: one painter backend draws a page onto any
// paint device (printer, PDF writer, preview image); HTML writes the same
// primitives as positioned boxes.

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>

#include "platform/report/page.h"

class QPainter;
class QPrinter;

namespace report {

// Draws the pages of one document. Fonts are made once per resolution.
class PagePainter {
 public:
  PagePainter(const Document& doc, double dotsPerCm);
  ~PagePainter();
  // Draws the page (0-based) with the paper's top left corner at origin.
  void paint(QPainter& p, int page, QPointF origin = {});
  double dotsPerCm() const { return dpcm_; }

 private:
  struct Fonts;
  const Document& doc_;
  double dpcm_;
  std::unique_ptr<Fonts> fonts_;
};

// Called with the page number (1-based) before the page is drawn.
using PageProgress = std::function<void(int page)>;

// Writes the pages as a PDF file (replaced when it exists; a failed write
// leaves an existing file as it was). False with the reason in *error.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr,
              const PageProgress& progress = {});
// The pages as one HTML file of positioned boxes, UTF-8.
QByteArray htmlOf(const Document& doc);
bool writeHtml(const Document& doc, const QString& path, QString* error = nullptr);
// PDF when the name ends in ".pdf", HTML for ".html" and ".htm"; any other
// name gets ".pdf" added. *written receives the name written.
bool writeFile(const Document& doc, const QString& path, QString* written, QString* error,
               const PageProgress& progress = {});

// Prints the pages on a printer that the caller set up (name, copies, job
// title); the paper follows the document's orientation.
bool printOn(const Document& doc, QPrinter& printer, QString* error = nullptr,
             const PageProgress& progress = {});

}  // namespace report
