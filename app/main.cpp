// Program entry: creates the modules in their order and runs the event loop.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "core/config.h"
#include "core/ffenginemanager.h"
#include "core/tdata.h"
#include "rental/tdatapujc.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravix 1.0"));
  QApplication::setApplicationDisplayName(QStringLiteral("Dravix 1.0"));

  TFFEngineManager engine(programFolder());
  engine.ffBaseEngineManagerCreate();
  TData data;
  data.DataCreate(&engine);
  TDataPujc pujc(data);
  if (data.KonecProgramu) return 1;

  QMainWindow main;
  main.setWindowTitle(QStringLiteral("Dravix 1.01"));
  main.setCentralWidget(new QLabel(data.connected() ? QStringLiteral("Připojeno: ") +
                                                          data.database().spec().folder
                                                    : QStringLiteral("Bez připojení")));
  main.move(data.MainX, data.MainY);
  main.resize(800, 600);
  main.show();
  return app.exec();
}
