#pragma once

#include <QString>

#include <functional>

// Opens a file with the desktop's handler for it, never through a shell.
// Answers whether the desktop took it.
bool ShellOpen(const QString& path);

// Replaces the opener (tests record instead of opening); an empty function
// restores the desktop's.
void SetShellOpenHandler(std::function<bool(const QString&)> handler);
