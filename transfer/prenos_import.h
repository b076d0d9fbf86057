#pragma once
// The import of an XML transfer file of any kind, as the main-window
// command "Import zápůjček ( převod roku )" and the "F9 Import" keys of the
// receipt overviews start it: the open dialog in the import folder, then
// TDataImport::ImportSouboru. Cancel does nothing; an import or export that
// runs already refuses it.

class QWidget;

void ImportPrenosovehoSouboru(QWidget* opener);
