#pragma once

#include "GridTypes.h"

#include <QColor>
#include <QImage>

#include <chrono>
#include <functional>

class QWidget;

// The application object the widget tests need, made once on first use
// (offscreen unless a platform was chosen).
void EnsureGuiApp();

// Handles events until done answers true or the time runs out; answers done.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
void PumpEvents();

// The widget as it draws itself now.
QImage Render(QWidget* widget);
QColor ColorOf(COLORREF colour);
