#include "CSectorChainOle.h"

#include "CDataContainerOle.h"
#include "CInterfaceOle.h"
#include "OleLayout.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

// Whether two entry names are the same name. Compound-file names compare
// upper-cased; the library looks only for ASCII names, which no other
// character upper-cases to.
bool SameEntryName(const std::u16string& a, const std::u16string& b)
{
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

// Chain elements a stream of size bytes needs in units of unit bytes; a
// chain never needs more, whatever its table says.
uint64_t StepsForSize(uint32_t size, uint32_t unit)
{
    return unit != 0 ? (static_cast<uint64_t>(size) + unit - 1) / unit : kNoLimit;
}

} // namespace

bool CSectorChainOle::HasRoot(const CDataContainerOle& container)
{
    const CDirEntryOle* first = container.m_entries.m_pHead;
    return first != nullptr && first->IsRoot();
}

CSectorChainOle::Table& CSectorChainOle::Prepare(Table& table, const CSectorListOle& source)
{
    if (!table.ready || table.source != &source || table.values.size() != static_cast<size_t>(source.m_nCount)) {
        table.source = &source;
        table.values = ValuesOf(source);
        table.inChain.assign(table.values.size(), 0);
        // A sound file gives every sector to one chain at most; the slack
        // lets damaged files with shared sectors still build their chains.
        table.budget = 2 * static_cast<uint64_t>(table.values.size());
        table.ready = true;
    }
    return table;
}

int32_t CSectorChainOle::ValueAt(const Table& table, int64_t index)
{
    if (index < 0 || static_cast<uint64_t>(index) >= table.values.size())
        return kOleEndOfChain;
    return table.values[static_cast<size_t>(index)];
}

int32_t CSectorChainOle::NextFatSector(int64_t index)
{
    return ValueAt(Prepare(m_fat, m_pContainer->m_fat), index);
}

int32_t CSectorChainOle::NextMiniSector(int64_t index)
{
    return ValueAt(Prepare(m_miniFat, m_pContainer->m_miniFat), index);
}

void CSectorChainOle::BuildChain(Table& table, CSectorListOle& chain, int32_t start, uint64_t stepLimit)
{
    chain.RemoveAll();
    const uint64_t limit = std::min<uint64_t>(stepLimit, table.values.size());
    int32_t value = start;
    // Values at or beyond the table's end have no successor, so only values
    // inside it can repeat; a repeat means a cycle and ends the chain.
    const auto repeats = [&table](int32_t v) {
        return static_cast<size_t>(v) < table.inChain.size() && table.inChain[static_cast<size_t>(v)] != 0;
    };
    for (uint64_t steps = 0; value >= 0 && steps < limit && !repeats(value); ++steps) {
        if (static_cast<size_t>(value) < table.inChain.size())
            table.inChain[static_cast<size_t>(value)] = 1;
        AppendValue(chain, value);
        value = ValueAt(table, value);
    }
    AppendValue(chain, value >= 0 && repeats(value) ? kOleEndOfChain : value);
    for (const CSectorNodeOle* node = chain.m_pHead; node != nullptr; node = node->m_pNext)
        if (node->m_nValue >= 0 && static_cast<size_t>(node->m_nValue) < table.inChain.size())
            table.inChain[static_cast<size_t>(node->m_nValue)] = 0;
}

void CSectorChainOle::BuildFatChain(CSectorListOle& chain, int32_t start, uint64_t stepLimit)
{
    BuildChain(Prepare(m_fat, m_pContainer->m_fat), chain, start, stepLimit);
}

void CSectorChainOle::BuildMiniChain(CSectorListOle& chain, int32_t start, uint64_t stepLimit)
{
    BuildChain(Prepare(m_miniFat, m_pContainer->m_miniFat), chain, start, stepLimit);
}

void CSectorChainOle::BuildMiniFatChain()
{
    if (m_pContainer == nullptr)
        return;
    BuildFatChain(m_pContainer->m_miniFatChain, m_pContainer->m_header.FirstMiniFatSector(), kNoLimit);
}

void CSectorChainOle::BuildDirectoryChain()
{
    BuildFatChain(m_pContainer->m_directoryChain, m_pContainer->m_header.FirstDirectorySector(), kNoLimit);
}

void CSectorChainOle::BuildEntryChain(CDirEntryOle& entry, uint32_t cutoff)
{
    const CHeaderOle& header = m_pContainer->m_header;
    const bool mini = entry.StreamSize() < cutoff;
    Table& table = mini ? Prepare(m_miniFat, m_pContainer->m_miniFat) : Prepare(m_fat, m_pContainer->m_fat);
    const uint32_t unit = mini ? header.MiniSectorSize() : header.SectorSize();
    BuildChain(table, entry.m_chain, entry.StartSector(), std::min(StepsForSize(entry.StreamSize(), unit), table.budget));
    // The terminating element is not a step.
    table.budget -= std::min<uint64_t>(table.budget, static_cast<uint64_t>(entry.m_chain.m_nCount) - 1);
}

uint32_t CSectorChainOle::BuildRootChain()
{
    if (!HasRoot(*m_pContainer))
        return eOleNoRootEntry;
    // The root's chain is the mini stream, whose size is the root's stream size.
    BuildEntryChain(*m_pContainer->m_entries.m_pHead, 0);
    return 0;
}

void CSectorChainOle::BuildEntryChains()
{
    const CDirEntryOle* root = m_pContainer->m_entries.m_pHead;
    if (root == nullptr)
        return;
    const uint32_t cutoff = m_pContainer->m_header.MiniStreamCutoff();
    for (CDirEntryOle* entry = root->m_pNext; entry != nullptr; entry = entry->m_pNext)
        BuildEntryChain(*entry, cutoff);
}

bool CSectorChainOle::IsVisited(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_visited.size() && m_visited[static_cast<size_t>(index)] != 0;
}

int32_t CSectorChainOle::FindEntry(int32_t start, const std::u16string& name, const CTList<CDirEntryOle>& entries)
{
    std::vector<const CDirEntryOle*> byIndex;
    byIndex.reserve(static_cast<size_t>(entries.m_nCount));
    for (const CDirEntryOle* entry = entries.m_pHead; entry != nullptr; entry = entry->m_pNext)
        byIndex.push_back(entry);
    m_nEntryCount = static_cast<int32_t>(byIndex.size());
    m_visited.assign(byIndex.size(), 0);
    return FindEntryFrom(start, name, byIndex);
}

int32_t CSectorChainOle::FindEntryFrom(int32_t start, const std::u16string& name,
                                       const std::vector<const CDirEntryOle*>& entries)
{
    // Depth first: an entry, then the tree of its left sibling, of its right
    // sibling, of its child. An explicit stack keeps deep (or damaged) trees
    // off the call stack. Every index but the start is entered at most once,
    // so sibling and child loops end.
    std::vector<int32_t> pending;
    const auto enter = [&](int32_t index) {
        const CDirEntryOle& entry = *entries[static_cast<size_t>(index)];
        if (entry.IsStream() && SameEntryName(entry.GetName(), name))
            return true;
        for (const int32_t link : {entry.Child(), entry.RightSibling(), entry.LeftSibling()})
            if (link >= 0 && link < m_nEntryCount && !IsVisited(link))
                pending.push_back(link);
        return false;
    };
    if (start < 0 || start >= m_nEntryCount)
        return -1;
    if (enter(start))
        return start;
    while (!pending.empty()) {
        const int32_t index = pending.back();
        pending.pop_back();
        if (IsVisited(index))
            continue;
        m_visited[static_cast<size_t>(index)] = 1;
        if (enter(index))
            return index;
    }
    return -1;
}
