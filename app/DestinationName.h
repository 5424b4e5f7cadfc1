#pragma once

#include <QString>

// The name offered for the recovered copy of source: suffix and a counter
// text ("", then "_0", "_1", ...) inserted before the file name's extension,
// or suffix, counter and ".xls" appended when the file name has none. The
// first candidate that names nothing on disk is the answer. A dot in a
// folder name is never taken for the extension.
QString DefaultDestinationName(const QString& source, const QString& suffix);
