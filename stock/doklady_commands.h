#pragma once
// The main-window commands of the stock documents: "Dodavky" opens the
// overview of receipts from suppliers, "Vratky" the overview of returns to
// suppliers, "Vydejky" the issue notes to another branch, "Prijemky" the
// receipts from another branch, each placed 50, 20 from the main window.

#include <QString>
#include <functional>

class QWidget;

void RegisterStockDocumentCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
