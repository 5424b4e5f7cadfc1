#pragma once

class CDataContainer;

// A saver of recovered data: 0 saved, 1 failed or stopped, 2 the data is of
// a kind the saver does not write.
class CSaveProcessManager {
public:
    virtual int Save(CDataContainer* data) = 0;
    virtual ~CSaveProcessManager() = default;
};
