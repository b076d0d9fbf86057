// The test build of dravix-init: DRAVIX_INIT_PRERUSIT names the step the
// run is killed at, as a run killed by its user ends there.
#include <signal.h>
#include <unistd.h>

#include <QtGlobal>

#include "tools/installation.h"

namespace {
int gPrerusit = 0;
void prerusit(int krok) {
  if (krok == gPrerusit) ::kill(::getpid(), SIGKILL);
}
}  // namespace

void InstallTestSteps() {
  gPrerusit = qEnvironmentVariableIntValue("DRAVIX_INIT_PRERUSIT");
  if (gPrerusit > 0) InstallationStepHook(prerusit);
}
