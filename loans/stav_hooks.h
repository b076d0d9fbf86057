#pragma once
// Connects the site list's rental commands to the loan module: "F10
// Zápůjčka" shows the loan state of the site, Ctrl+F12 writes its loan
// history file.

void InstallLoanStateHooks();
