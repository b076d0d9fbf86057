#pragma once
// The main-window command of the credit notes: "Dobropisy" opens their
// overview, placed 50, 20 from the main window.

#include <QString>
#include <functional>

class QWidget;

void RegisterDobropisCommands(
    std::function<void(const QString& id, std::function<void(QWidget*)>)> reg);
