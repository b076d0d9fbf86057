#pragma once
// The main-window commands of the transfer files ("Nastavení" / "Servis"):
// the six exports, each asking for the file in the save dialog (the import
// folder, the proposed name, asking before it replaces a file), and the
// import of a transfer file.

#include <QString>
#include <functional>

class QWidget;

void RegisterTransferCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);

// The save dialog of an export with the proposed name; the chosen file, or
// empty when the user cancelled or would not replace an existing file.
QString VyberSouborExportu(QWidget* opener, const QString& navrh);

// The import of a transfer file as the main-window command "Import zápůjček
// ( převod roku )" and the "F9 Import" keys of the receipt overviews start
// it: the open dialog in the import folder, then TDataImport::ImportSouboru
// telling and asking in message boxes. Cancel does nothing; an import or
// export that runs already refuses it. True when a file was imported
// (TDataImport::PrijateDoklady then names the receipts it stored).
bool ImportPrenosovehoSouboru(QWidget* opener);
