#pragma once

#include "CSectorNodeOle.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataContainerOle;
class CDirEntryOle;

// Builds the sector chains of a parsed container and searches its directory
// tree. Every walk is bounded: a chain holds each sector at most once and no
// more elements than its table plus one, and the chains of all entries
// together share a budget, so damaged tables cannot exhaust memory.
class CSectorChainOle {
public:
    explicit CSectorChainOle(CDataContainerOle* container) : m_pContainer(container) {}
    virtual ~CSectorChainOle() = default;

    void BuildDirectoryChain();
    void BuildMiniFatChain();
    // 0, or 2048 when directory entry 0 is not the root storage.
    uint32_t BuildRootChain();
    void BuildEntryChains();

    // Replace chain by the walk from start through the FAT or the mini FAT,
    // of at most stepLimit steps (and never more than the table's size).
    void BuildFatChain(CSectorListOle& chain, int32_t start, uint64_t stepLimit);
    void BuildMiniChain(CSectorListOle& chain, int32_t start, uint64_t stepLimit);
    // The table's value at index, or -2 outside the table.
    int32_t NextFatSector(int64_t index);
    int32_t NextMiniSector(int64_t index);

    // The index of the stream named name in the tree reached from start, or
    // -1. Names compare as the compound-file rule says, whatever their case;
    // entries of other types with that name do not count.
    int32_t FindEntry(int32_t start, const std::u16string& name, const CTList<CDirEntryOle>& entries);
    bool IsVisited(int32_t index) const;

    // True when entry 0 of the directory is the root storage. Its name is not
    // looked at: several writers leave it empty.
    static bool HasRoot(const CDataContainerOle& container);

private:
    struct Table {
        const CSectorListOle* source = nullptr;
        std::vector<int32_t> values;     // by position
        std::vector<uint8_t> inChain;    // marks of the chain being built
        uint64_t budget = 0;             // elements left for entry chains
        bool ready = false;
    };

    Table& Prepare(Table& table, const CSectorListOle& source);
    void BuildChain(Table& table, CSectorListOle& chain, int32_t start, uint64_t stepLimit);
    static int32_t ValueAt(const Table& table, int64_t index);
    void BuildEntryChain(CDirEntryOle& entry, uint32_t cutoff);
    int32_t FindEntryFrom(int32_t start, const std::u16string& name, const std::vector<const CDirEntryOle*>& entries);

    std::vector<uint8_t> m_visited; // entry indexes reached by the search
    int32_t m_nEntryCount = 0;
    CDataContainerOle* m_pContainer;
    Table m_fat;
    Table m_miniFat;
};
