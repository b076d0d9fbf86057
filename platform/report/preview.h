#pragma once
// The preview window "Náhled před tiskem": one page at a time, drawn when it
// is shown (never all pages up front), with page navigation, zoom, print
// and save to a file.
//
// Keys: PgDown / PgUp next and previous page, Ctrl+Home / Ctrl+End first
// and last page, "+" / "-" zoom, F8 print, Ctrl+S save, Esc close.

#include <functional>
#include <memory>

#include "platform/report/page.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

class PageView;

class PreviewWindow : public ui::Form {
  Q_OBJECT
 public:
  explicit PreviewWindow(std::shared_ptr<const Document> doc, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // "Tisk": prints the document (the report system sends it to the printer
  // of the run with its copies). Without it the button is hidden.
  std::function<void()> onPrint;
  // The folder the save dialog starts in.
  QString saveFolder;

  const Document& document() const { return *doc_; }
  int currentPage() const { return page_; }  // 0-based
  void showPage(int page);
  void nextPage() { showPage(page_ + 1); }
  void priorPage() { showPage(page_ - 1); }
  int zoom() const { return zoom_; }  // per cent
  void setZoom(int percent);
  // Pages drawn on the screen since the window was made.
  int pagesDrawn() const;
  // The page as the window shows it.
  QString pageLabel() const;

  // Asks for a file (PDF or HTML) and writes the document there; a failure
  // shows its reason. True when a file was written.
  bool save();

  QPushButton* ButtonPrvni = nullptr;
  QPushButton* ButtonPredchozi = nullptr;
  QPushButton* ButtonDalsi = nullptr;
  QPushButton* ButtonPosledni = nullptr;
  QComboBox* ComboZoom = nullptr;
  QLabel* LabelStrana = nullptr;
  QPushButton* ButtonTisk = nullptr;
  QPushButton* ButtonUlozit = nullptr;
  QPushButton* ButtonZavrit = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void showState();

  std::shared_ptr<const Document> doc_;
  int page_ = 0;
  int zoom_ = 100;
  QScrollArea* scroll_ = nullptr;
  PageView* view_ = nullptr;
};

}  // namespace report
