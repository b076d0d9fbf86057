// An exception that a step lets through to the event loop: told with its
// reason, logged, and the program goes on with the next event.
#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/db/dataset.h"
#include "platform/db/log.h"
#include "platform/ui/form.h"
#include "platform/ui/messages.h"

namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db::setLogFile(dir.filePath(QStringLiteral("dravix.log")));
    ui::Messages::startRecording();
  }
  void TearDown() override {
    ui::Messages::stopRecording();
    db::setLogFile(QString());
  }
  QString log() const {
    QFile f(dir.filePath(QStringLiteral("dravix.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir;
};

TEST_F(ApplicationTest, TheProgramRunsOnItsOwnApplicationObject) {
  EXPECT_NE(dynamic_cast<ui::Application*>(QCoreApplication::instance()), nullptr);
}

// A window's key whose handler throws (no catch of its own), as every way an
// event reaches a handler: a key of the window's key table, and a queued
// call from the event loop; an exception that is no std::exception too.
TEST_F(ApplicationTest, AnExceptionThatReachesTheEventLoopIsToldLoggedAndTheProgramGoesOn) {
  const QString chybi = QString::fromUtf8("tabulka SLK0000 v databázi chybí");
  ui::Form w;
  w.setObjectName(QStringLiteral("Doklad"));
  int f4 = 0;
  w.addKey(Qt::Key_F2, [&] { throw db::Error(chybi, db::Fault::Missing); });
  w.addKey(Qt::Key_F3, [] { throw 42; });
  w.addKey(Qt::Key_F4, [&] { ++f4; });
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  QTest::keyClick(&w, Qt::Key_F2);
  QTest::keyClick(&w, Qt::Key_F3);
  QTest::keyClick(&w, Qt::Key_F4);
  QTimer::singleShot(0, &w, [] { throw std::runtime_error("rozpis nelze sestavit"); });
  QTest::qWait(20);
  QTest::keyClick(&w, Qt::Key_F4);

  EXPECT_EQ(ui::Messages::texts(),
            (QStringList{ui::Application::failureText(chybi),
                         ui::Application::failureText(QString::fromUtf8("neznámá chyba")),
                         ui::Application::failureText(QStringLiteral("rozpis nelze sestavit"))}));
  EXPECT_EQ(ui::Messages::texts().value(0),
            QString::fromUtf8("Nastala chyba, krok nebyl dokončen.\n") + chybi);
  EXPECT_EQ(f4, 2) << "the events after a failure are handled";
  EXPECT_TRUE(w.isVisible()) << "the window stays";
  const QString l = log();
  EXPECT_TRUE(l.contains(chybi)) << l.toStdString();
  EXPECT_TRUE(l.contains(QStringLiteral("rozpis nelze sestavit"))) << l.toStdString();
  EXPECT_TRUE(l.contains(QStringLiteral("\"Doklad\""))) << "the log names where it failed";
  EXPECT_EQ(l.count(QString::fromUtf8("Nastala chyba, krok nebyl dokončen.")), 3);
}

}  // namespace

// The windows are drawn in a proportional sans-serif face the program asks
// for by name (the package depends on DejaVu Sans), not in whatever
// fontconfig takes for "sans-serif"; that face has every letter and sign the
// windows' texts use.
TEST(ApplicationFont, IsAProportionalSansSerifWithEveryLetterOfTheTexts) {
  const QFont f = QApplication::font();
  EXPECT_EQ(f.families(), ui::Application::windowFamilies());
  EXPECT_EQ(f.styleHint(), QFont::SansSerif);
  const QFontInfo info(f);
  EXPECT_TRUE(ui::Application::windowFamilies().contains(info.family()))
      << info.family().toStdString() << ": none of the windows' faces is installed (scripts/setup "
      << "installs fonts-dejavu-core)";
  EXPECT_FALSE(info.fixedPitch()) << info.family().toStdString();
  const QFontMetrics m(f);
  EXPECT_LT(m.horizontalAdvance(QLatin1Char('i')) * 2, m.horizontalAdvance(QLatin1Char('W')));
  const QString letters = QString::fromUtf8(
      "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽáčďéěíňóřšťúůýž“„…−×");
  for (const QChar c : letters) EXPECT_TRUE(m.inFont(c)) << QString(c).toStdString();
}
