#pragma once
// The main-window command of the quotations: "Nabidky" opens the overview
// of quotations, placed 50, 20 from the main window.

#include <QString>
#include <functional>

class QWidget;

void RegisterNabidkyCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
