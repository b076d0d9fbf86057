/*
 * Shows a recorded document one page at a time in a scrollable window with paging, zoom, print and
 * save. Buttons and keys end in the same few methods: showPage and setZoom change the window's
 * state and pass it to the PageView, which only schedules a repaint. The drawing itself happens in
 * the view's paint event, through a PagePainter made for the current zoom. The window shares
 * ownership of the document, and the view and its painter work on a reference to it.
 */
#include "platform/report/preview.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/os/system.h"
#include "platform/report/render.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

namespace report {

namespace {
// Must stay in ascending order: the "+" and "-" keys take the first step above or below the
// current zoom.
constexpr int kZooms[] = {25, 50, 75, 100, 125, 150, 200, 300};
}

// The page shown: drawn in its paint event, at the window's zoom.
class PageView : public QWidget {
 public:
  // The document is held by reference and must outlive the painting. The attribute tells Qt not to
  // clear the background, so paintEvent has to fill the whole widget itself.
  PageView(const Document& doc, QWidget* parent) : QWidget(parent), doc_(doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void setPage(int page) {
    page_ = page;
    update();
  }
  // Turns per cent into pixels per centimetre: at 96 dpi and 100 % that is 96 / 2.54 = 37.8, so
  // paper 21 cm wide takes 793 pixels plus 8 of border on each side. The painter keeps fonts sized
  // for one scale, so a new scale needs a new painter, while the same scale keeps the old one.
  void setZoom(int percent) {
    const double screenDpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    const double dpcm = screenDpi / 2.54 * percent / 100.0;
    if (!painter_ || painter_->dotsPerCm() != dpcm) painter_ = std::make_unique<PagePainter>(doc_, dpcm);
    setFixedSize(int(doc_.paper.width() * dpcm) + 2 * kBorder,
                 int(doc_.paper.height() * dpcm) + 2 * kBorder);
    update();
  }
  int drawn() const { return drawn_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    // Nothing to draw with until the first setZoom has made a painter.
    if (!painter_) return;
    const QRect paper(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    painter_->paint(p, page_, paper.topLeft());
    // Counts paint events, so a repaint of the same page counts again.
    ++drawn_;
  }

 private:
  static constexpr int kBorder = 8;
  const Document& doc_;
  std::unique_ptr<PagePainter> painter_;
  int page_ = 0;
  int drawn_ = 0;
};

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> doc, QWidget* parent)
    : ui::Form(parent), doc_(std::move(doc)) {
  setObjectName(QStringLiteral("NahledTisku"));
  setWindowTitle(QString::fromUtf8("Náhled před tiskem"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

  ButtonPrvni = new QPushButton(QStringLiteral("|<"), this);
  ButtonPredchozi = new QPushButton(QStringLiteral("<"), this);
  LabelStrana = new QLabel(this);
  ButtonDalsi = new QPushButton(QStringLiteral(">"), this);
  ButtonPosledni = new QPushButton(QStringLiteral(">|"), this);
  ComboZoom = new QComboBox(this);
  for (int z : kZooms) ComboZoom->addItem(QStringLiteral("%1 %").arg(z), z);
  ButtonTisk = new QPushButton(QStringLiteral("Tisk"), this);
  ButtonUlozit = new QPushButton(QString::fromUtf8("Uložit do souboru"), this);
  ButtonZavrit = new QPushButton(QString::fromUtf8("Zavřít"), this);
  for (QPushButton* b : {ButtonPrvni, ButtonPredchozi, ButtonDalsi, ButtonPosledni, ButtonTisk,
                         ButtonUlozit, ButtonZavrit}) {
    // Without default handling and focus the buttons do not take Enter, Space or the arrow keys
    // while the user pages by keyboard.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  ComboZoom->setFocusPolicy(Qt::NoFocus);

  view_ = new PageView(*doc_, this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{ButtonPrvni, ButtonPredchozi, LabelStrana,
                                                    ButtonDalsi, ButtonPosledni, ComboZoom})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(ButtonTisk);
  bar->addWidget(ButtonUlozit);
  bar->addWidget(ButtonZavrit);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(bar);
  lay->addWidget(scroll_, 1);

  connect(ButtonPrvni, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(ButtonPredchozi, &QPushButton::clicked, this, [this] { priorPage(); });
  connect(ButtonDalsi, &QPushButton::clicked, this, [this] { nextPage(); });
  connect(ButtonPosledni, &QPushButton::clicked, this,
          [this] { showPage(doc_->pageCount() - 1); });
  connect(ComboZoom, &QComboBox::activated, this,
          [this](int i) { setZoom(ComboZoom->itemData(i).toInt()); });
  // onPrint is looked up at the click, because the caller can set it only after the constructor
  // has run.
  connect(ButtonTisk, &QPushButton::clicked, this, [this] {
    if (onPrint) onPrint();
  });
  connect(ButtonUlozit, &QPushButton::clicked, this, [this] { save(); });
  connect(ButtonZavrit, &QPushButton::clicked, this, [this] { setModalResult(ui::mrCancel); });

  addKey(QKeySequence(Qt::Key_PageDown), [this] { nextPage(); });
  addKey(QKeySequence(Qt::Key_PageUp), [this] { priorPage(); });
  addKey(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { showPage(0); });
  addKey(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { showPage(doc_->pageCount() - 1); });
  addKey(QKeySequence(Qt::Key_Plus), [this] {
    // From 100 this picks 125; at 300 or above no step is larger and the key does nothing.
    for (int z : kZooms)
      if (z > zoom_) return setZoom(z);
  });
  addKey(QKeySequence(Qt::Key_Minus), [this] {
    for (auto it = std::rbegin(kZooms); it != std::rend(kZooms); ++it)
      if (*it < zoom_) return setZoom(*it);
  });
  addKey(QKeySequence(Qt::Key_F8), [this] {
    if (onPrint) onPrint();
  });
  addKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
  addKey(QKeySequence(Qt::Key_Escape), [this] { setModalResult(ui::mrCancel); });

  saveFolder = os::documentsFolder();
  // Needs view_ and ComboZoom to exist, and makes the view's first painter. showState is called on
  // its own, since showPage(0) would return early with page_ already 0.
  setZoom(100);
  showState();
  resize(900, 760);
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // Decided at showing time, when the caller has had its chance to set onPrint.
  ButtonTisk->setVisible(bool(onPrint));
}

void PreviewWindow::showPage(int page) {
  const int last = std::max(0, doc_->pageCount() - 1);
  // Lets nextPage and priorPage step past either end without a check of their own. A document
  // without pages stays at page 0.
  page = std::clamp(page, 0, last);
  if (page == page_) return;
  page_ = page;
  view_->setPage(page_);
  showState();
}

void PreviewWindow::setZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 400);
  view_->setZoom(zoom_);
  // A zoom that is not in the list, such as 110, leaves the combo as it was. Setting the index
  // from code does not emit activated, so this does not call setZoom again.
  const int i = ComboZoom->findData(zoom_);
  if (i >= 0) ComboZoom->setCurrentIndex(i);
}

int PreviewWindow::pagesDrawn() const { return view_->drawn(); }

QString PreviewWindow::pageLabel() const {
  return QStringLiteral("Strana %1 z %2").arg(page_ + 1).arg(std::max(1, doc_->pageCount()));
}

void PreviewWindow::showState() {
  LabelStrana->setText(pageLabel());
  // For an empty document this is -1, which disables all four paging buttons.
  const int last = doc_->pageCount() - 1;
  ButtonPrvni->setEnabled(page_ > 0);
  ButtonPredchozi->setEnabled(page_ > 0);
  ButtonDalsi->setEnabled(page_ < last);
  ButtonPosledni->setEnabled(page_ < last);
}

bool PreviewWindow::save() {
  QFileDialog dlg(this, QString::fromUtf8("Uložit sestavu do souboru"), saveFolder);
  dlg.setObjectName(QStringLiteral("UlozeniSestavy"));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setNameFilters({QStringLiteral("Adobe Acrobat (PDF) (*.pdf)"),
                      QString::fromUtf8("Stánky WWW (HTML) (*.html *.htm)")});
  // writeFile chooses the format by the suffix, so a name typed without one becomes a PDF.
  dlg.setDefaultSuffix(QStringLiteral("pdf"));
  dlg.selectFile(QStringLiteral("Sestava.pdf"));
  if (ui::Modal::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  QString written, error;
  if (!writeFile(*doc_, dlg.selectedFiles().first(), &written, &error)) {
    ui::Messages::error(error);
    return false;
  }
  return true;
}

}  // namespace report
