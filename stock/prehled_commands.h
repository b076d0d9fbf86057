#pragma once
// The main-window commands of the stock overview and the rental-store
// journal: "Přehled skladu" (and the toolbar's "Sklad", the command
// "Sortiment"), "Skladové pohyby - změna majetku". Also installs the
// variant list's "F10 Karta" window.

#include <QString>
#include <functional>

class QWidget;

void RegisterStockViewCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
