#pragma once
// The import of an XML transfer file, started by the "F9 Import" key of
// the receipt overviews. Reading the transfer files comes with the data
// transfer between branches; until then the command tells the user that
// the import is not available and changes nothing.

class QWidget;

void ImportPrenosovehoSouboru(QWidget* opener);
