#pragma once

#include <QString>

// Creates every folder along a path.
class CDirectoryManager {
public:
    virtual ~CDirectoryManager() = default;

    // Creates each folder from the first separator on, and the whole path
    // (folders that exist already are passed over). Answers whether the
    // folder exists afterwards, so a caller learns of a path it cannot make;
    // a path without any separator names no folder and creates nothing.
    bool CreateDirectoryPath(const QString& path) const;
};
