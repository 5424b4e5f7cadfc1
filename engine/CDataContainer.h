#pragma once

// Common base of the data objects handed between pages, workers and savers;
// a saver tells the kinds apart with dynamic_cast.
class CDataContainer {
public:
    virtual ~CDataContainer() = default;
};
