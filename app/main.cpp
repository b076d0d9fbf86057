// Program entry: creates the modules in their order and runs the event loop.
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "app/app_commands.h"
#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "core/windows/spusteni.h"
#include "core/windows/zakladniform.h"
#include "platform/desktop/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/translations.h"
#include "rental/tdatapujc.h"
#include "reports/tdatasestavy.h"
#include "transfer/tdataimport.h"

namespace {

// DRAVIX_STARTUP_REPORT=1: the start-up's parts to the painted main window
// go to the error output, and the program ends after that first paint.
class StartupReport : public QObject {
 public:
  StartupReport() : on_(qEnvironmentVariableIntValue("DRAVIX_STARTUP_REPORT") > 0) { clock_.start(); }
  bool on() const { return on_; }
  void mark(const char* part) {
    if (!on_) return;
    const qint64 now = clock_.nsecsElapsed();
    std::fprintf(stderr, "start-up: %-34s %8.1f ms (at %8.1f ms)\n", part, (now - last_) / 1e6, now / 1e6);
    last_ = now;
  }
  void watch(QWidget* w) {
    if (on_) w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      // After this paint has finished.
      QTimer::singleShot(0, this, [this] {
        mark("main window painted");
        std::fprintf(stderr, "start-up: %.1f ms to the painted main window\n", clock_.nsecsElapsed() / 1e6);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(o, e);
  }

 private:
  bool on_;
  bool painted_ = false;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  StartupReport report;
  // An exception a step lets through is shown and logged; the program goes on.
  ui::Application app(argc, argv);
  report.mark("application");
  QApplication::setApplicationName(QStringLiteral("Dravix 1.0"));
  ui::installCzechQtTranslations(app);
  ui::showKeyboardFocus(app);

  // One running program per installation: a second start brings the first
  // one to the front and ends before it asks for a login.
  const QString folder = programFolder();
  const QByteArray id =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  desktop::SingleInstance instance(QStringLiteral("Dravix_") + QString::fromLatin1(id));
  if (!instance.start()) return 0;

  report.mark("single instance");
  TFFEngineManager engine(folder);
  SpustSpravce(engine);
  TData data;
  // Every table of the program is declared before the store opens, so that
  // start-up checks them all and refuses a store that lost one.
  DeklarujTabulkyPujc(data.database());
  report.mark("configuration, engine");
  SpustData(data, &engine);
  report.mark("store opened, user logged in");
  TDataPujc pujc(data);
  TDataSestavy sestavy(data, pujc);
  TDataImport import(data, pujc);
  // Start-up asked to end: no window is shown; the event loop never starts.
  // A start refused (no configuration, no store, a login refused) ends
  // with 1; a login dialog the user cancelled with 0.
  if (data.KonecProgramu) return KodUkonceniStartu(data);

  report.mark("modules");
  TZakladniForm hlavni(data);
  RegisterAllCommands();
  instance.setWindow(&hlavni);
  report.mark("main window and commands");
  report.watch(&hlavni);
  hlavni.show();
  return app.exec();
}
