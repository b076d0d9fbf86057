#pragma once
// The main-window command of stocktaking: "Inventury" opens the overview of
// stocktaking documents 50, 20 from the main window.

#include <QString>
#include <functional>

class QWidget;

// The overview of stocktakings, placed from the main window, shown modally.
void InventuryShow(QWidget* hlavni);

void RegisterInventuraCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
