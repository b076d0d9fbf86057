#include "transfer/prenos_import.h"

#include "platform/ui/messages.h"

void ImportPrenosovehoSouboru(QWidget*) {
  ui::Messages::show(
      QString::fromUtf8("Import z přenosového souboru XML zatím není k dispozici"));
}
