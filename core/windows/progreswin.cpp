/*
 * Shows how far a long run has come while that run keeps the thread busy. The shared base sets,
 * paints and positions the gauge, and the two windows add their labels and layout. As no event
 * loop runs between the steps, step() itself must paint and let messages through.
 */
#include "core/windows/progreswin.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "platform/text/rounding.h"

namespace core {

// The gauge is created here but gets its place only in the layout of the derived window.
ProgressForm::ProgressForm(QWidget* owner, bool centreOnOwner)
    : ui::Form(owner), centreOnOwner_(centreOnOwner) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  Gauge1 = new QProgressBar(this);
  Gauge1->setRange(0, 100);
  Gauge1->setValue(0);
}

void ProgressForm::step(double percent) {
  // A value that is not a number could not be converted to int; infinity is also treated as 0, not
  // as 100.
  if (!std::isfinite(percent)) percent = 0;
  // Rounding comes before the limit, so 99.6 already counts as the end and is painted at once, and
  // 130 stays at 100.
  const int v = int(qBound(0.0, text::roundHalfEven(percent, 0), 100.0));
  Gauge1->setValue(v);
  // A paint takes longer than a step of most runs: the gauge is painted
  // (and window messages run) at most every few hundredths of a second,
  // and always when it reaches the end.
  if (v < 100 && painted_.isValid() && painted_.elapsed() < kPaintEvery) return;
  Gauge1->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Started after painting, so the time the paint itself took does not shorten the pause. Until
  // the first start the timer is invalid, which makes the first step paint.
  painted_.start();
}

void ProgressForm::step(qint64 done, qint64 count) {
  // An empty run shows 0 instead of dividing by zero. The conversion to double comes before the
  // multiplication, so large counts cannot overflow; 3 of 8 gives 37.5.
  step(count > 0 ? double(done) * 100.0 / double(count) : 0.0);
}

void ProgressForm::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (e->spontaneous()) return;
  QRect area;
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  // A hidden owner gives no useful place, so the free area of the screen is used then.
  if (centreOnOwner_ && owner && owner->isVisible()) area = owner->frameGeometry();
  else if (QScreen* s = screen()) area = s->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace core

TProgresWin::TProgresWin(QWidget* owner) : ProgressForm(owner, true) {
  setWindowTitle(QString::fromUtf8("Indexace datových souborů"));
  RxLabel1 = new QLabel(QStringLiteral("Indexace souboru :"), this);
  Label1 = new QLabel(this);
  // The fixed width keeps the layout steady while texts of different lengths follow one another.
  Label1->setFixedWidth(260);
  auto* top = new QHBoxLayout;
  top->addWidget(RxLabel1);
  top->addWidget(Label1);
  top->addStretch();
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(top);
  lay->addWidget(Gauge1);
  resize(420, 90);
}

TProSesWin::TProSesWin(QWidget* owner) : ProgressForm(owner, false) {
  setWindowTitle(QString::fromUtf8("Příprava dat pro sestavu"));
  Label1 = new QLabel(QString::fromUtf8("Příprava dat"), this);
  Label1->setAlignment(Qt::AlignCenter);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Gauge1);
  resize(360, 90);
}
