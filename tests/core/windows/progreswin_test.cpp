// The progress windows: captions, texts, and the gauge after each step.
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "core/windows/progreswin.h"

namespace {

// Checks the two progress windows with no real work behind them: their first texts, the gauge and
// the placing over an owner. Each step call takes a done and total pair or a percentage, and
// Gauge1 is read right after it, so the value must be set when step returns.
TEST(ProgressWindows, ShowTheirCaptionsAndTexts) {
  QWidget owner;
  TProgresWin p(&owner);
  EXPECT_EQ(p.windowTitle(), QString::fromUtf8("Indexace datových souborů"));
  EXPECT_EQ(p.RxLabel1->text(), QStringLiteral("Indexace souboru :"));
  EXPECT_TRUE(p.windowFlags() & Qt::Tool);
  EXPECT_FALSE(p.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(p.Gauge1->minimum(), 0);
  EXPECT_EQ(p.Gauge1->maximum(), 100);

  TProSesWin s;
  EXPECT_EQ(s.windowTitle(), QString::fromUtf8("Příprava dat pro sestavu"));
  EXPECT_EQ(s.Label1->text(), QString::fromUtf8("Příprava dat"));
  EXPECT_TRUE(s.Label1->alignment() & Qt::AlignHCenter);
}

TEST(ProgressWindows, StepsSetTheRoundedShareDone) {
  TProSesWin s;
  s.Label1->setText(QString::fromUtf8("Příprava údajů pro sestavu"));
  s.show();
  EXPECT_TRUE(s.isVisible());  // shown without waiting
  // Halves go to the even number: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. More
  // done than the total stops at 100, and a total of 0 gives 0.
  const struct {
    qint64 done, count;
    int gauge;
  } cases[] = {{0, 3, 0}, {1, 3, 33}, {2, 3, 67}, {1, 8, 12}, {3, 8, 38}, {3, 3, 100},
               {5, 3, 100}, {1, 0, 0}};
  for (const auto& c : cases) {
    s.step(c.done, c.count);
    EXPECT_EQ(s.Gauge1->value(), c.gauge) << c.done << "/" << c.count;
  }
  s.step(-4.0);
  EXPECT_EQ(s.Gauge1->value(), 0);
  s.step(49.5);
  EXPECT_EQ(s.Gauge1->value(), 50);
}

TEST(ProgressWindows, CardRebuildWindowStandsCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  owner.show();
  TProgresWin p(&owner);
  p.setWindowTitle(QString::fromUtf8("Rekonstrukce skladové karty"));
  p.RxLabel1->setText(QStringLiteral("Název sortimentu "));
  p.Label1->setText(QStringLiteral("Lešení"));
  p.show();
  const QPoint centre = p.geometry().center();
  // Two pixels are allowed for rounding.
  EXPECT_LE(std::abs(centre.x() - owner.frameGeometry().center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - owner.frameGeometry().center().y()), 2);
  p.step(10, 40);
  EXPECT_EQ(p.Gauge1->value(), 25);
}

}  // namespace
