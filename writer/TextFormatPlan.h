#pragma once

#include <cstddef>

class CExcelData;

// The server's table holds a limited number of cell formats, and a text
// cell carries the number format "@": an XF that texts and other cells use
// needs two server formats. Whether the recovered workbooks need more formats
// that way than the table holds beside the few that cells pass through,
// counting each XF a cell, row or column uses once, and twice where texts and
// other cells share it. Then the texts are better sent with their XF's own
// number format from the start: their formats would take the places that the
// cells written after them need, and a full table leaves no room for the
// formats a look passes through on its way to one already there.
bool TextFormatsOverflow(const CExcelData& data, size_t tableSize);
