#pragma once

#include <cstdint>

class CDataContainerOle;

// The eleven structure checks of a parsed header. Each failed check sets its
// bit (0x001 signature ... 0x400 number of DIFAT sectors).
class CHeaderCheckOle {
public:
    explicit CHeaderCheckOle(const CDataContainerOle* container) : m_pContainer(container) {}
    virtual ~CHeaderCheckOle() = default;

    // Runs every check, whatever the earlier ones found.
    void RunChecks();
    bool IsStructureValid() const { return m_nFailedChecks == 0; }
    uint32_t FailedChecks() const { return m_nFailedChecks; }

private:
    const CDataContainerOle* m_pContainer;
    uint32_t m_nFailedChecks = 0;
};
