#pragma once

#include "CIMageDC.h"

// The wizard background: the picture's four corners copied whole and its
// three bands stretched to the window, so any window size looks alike.
class CExcelIMageDC : public CIMageDC {
public:
    bool DrawBackground(int id, QPainter& painter, const QRect& client);
};
