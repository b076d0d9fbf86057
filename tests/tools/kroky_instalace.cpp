// The test build of dravix-init: DRAVIX_INIT_PRERUSIT names the step the
// run is killed at, as a run killed by its user ends there. DRAVIX_INIT_POCKAT
// names a step the run stands still at, as a run that hangs there: it says
// so on its error output ("dravix-init stojí v kroku N") and waits until it
// is killed or the file DRAVIX_INIT_POKRACUJ appears, then goes on.
#include <signal.h>
#include <unistd.h>

#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <cstdio>

#include "tools/installation.h"

namespace {
int gPrerusit = 0;
int gPockat = 0;
QString gPokracuj;
void krok(int k) {
  if (k == gPrerusit) ::kill(::getpid(), SIGKILL);
  if (k != gPockat) return;
  std::fprintf(stderr, "dravix-init stojí v kroku %d\n", k);
  std::fflush(stderr);
  while (gPokracuj.isEmpty() || !QFileInfo::exists(gPokracuj)) ::usleep(20000);
}
}  // namespace

void InstallTestSteps() {
  gPrerusit = qEnvironmentVariableIntValue("DRAVIX_INIT_PRERUSIT");
  gPockat = qEnvironmentVariableIntValue("DRAVIX_INIT_POCKAT");
  gPokracuj = qEnvironmentVariable("DRAVIX_INIT_POKRACUJ");
  if (gPrerusit > 0 || gPockat > 0) InstallationStepHook(krok);
}
