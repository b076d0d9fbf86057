#pragma once
// The commands of every module, installed in the main window's table.

void RegisterAllCommands();
