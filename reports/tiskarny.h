#pragma once
// The printers the print dialogs offer and the report runs select: the
// system's printer list, replaceable so that tests have printers to choose.

#include <QString>
#include <QStringList>
#include <functional>

namespace tiskarny {

QStringList Seznam();  // names in the system's order
QString Vychozi();     // the default printer, "" when none
// Position of the default printer in the list, -1 when it is not listed.
int IndexVychozi();
// The printer of an index of the list; -1 the default printer; "" outside.
QString Jmeno(int index);
// The entry a print dialog selects for the main printer's index: that entry
// when the list has it; the default printer for -1 and for an index the list
// does not have (no printer chosen yet, or one no longer installed); -1 when
// the default printer is not listed either.
int IndexVolby(int index);

// Replaces the system's list (empty functions: the system's again).
void NastavZdroj(std::function<QStringList()> seznam, std::function<QString()> vychozi);

}  // namespace tiskarny
