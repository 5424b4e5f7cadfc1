/*
 * Drives one parse: it owns the container, runs the file reader, chain builder and header checks
 * over it, and ORs each step's error bits into a word that is never cleared. ParseFile must run
 * first. AnalizeFileStructureOle and CopyWorkbook read the container it leaves behind, and
 * CopyWorkbook opens the source again with its own reader.
 */
#include "CInterfaceOle.h"

#include "CDataContainerOle.h"
#include "CFileReaderOle.h"
#include "CHeaderCheckOle.h"
#include "CSectorChainOle.h"

CInterfaceOle::CInterfaceOle() = default;

CInterfaceOle::~CInterfaceOle()
{
    delete m_pContainer;
}

void CInterfaceOle::SetFileNameSrc(const std::u16string& path)
{
    m_strFileNameSrc = path;
}

void CInterfaceOle::AddError(uint32_t bit)
{
    m_nParseError |= bit;
}

EErrorCode CInterfaceOle::ParseFile()
{
    if (m_strFileNameSrc.empty()) {
        AddError(eOleEmptySourcePath);
        return eOleEmptySourcePath;
    }
    // A second parse starts from a fresh model rather than adding to the old one.
    delete m_pContainer;
    m_pContainer = new CDataContainerOle(m_strFileNameSrc);
    CFileReaderOle reader(m_pContainer);
    if (reader.Open() != 0) {
        AddError(eOleCannotOpenSource);
        return eOleCannotOpenSource;
    }
    AddError(reader.ReadHeader());
    AddError(reader.ReadDifat());
    AddError(reader.ReadFat());
    // The order is required: the mini FAT chain is built from the FAT, ReadMiniFat walks that
    // chain, the directory chain needs the FAT, and the entries' chains need the root's.
    CSectorChainOle chains(m_pContainer);
    chains.BuildMiniFatChain();
    AddError(reader.ReadMiniFat());
    chains.BuildDirectoryChain();
    AddError(reader.ReadDirectory());
    const uint32_t root = chains.BuildRootChain();
    AddError(root);
    chains.BuildEntryChains();
    reader.Close();
    // Only the root result is returned; table damage from earlier steps shows only in the
    // parse-error word.
    return static_cast<EErrorCode>(root);
}

unsigned long CInterfaceOle::GetParseError()
{
    return m_nParseError;
}

int CInterfaceOle::AnalizeFileStructureOle()
{
    if (m_pContainer == nullptr)
        return 0;
    CHeaderCheckOle check(m_pContainer);
    check.RunChecks();
    return check.IsStructureValid() ? 1 : 0;
}

int CInterfaceOle::CopyWorkbook(const std::u16string& outputPath)
{
    uint32_t result = eOleNoWorkbookEntry;
    // Without a parsed root there is no directory tree to search.
    if (m_pContainer != nullptr && CSectorChainOle::HasRoot(*m_pContainer)) {
        CSectorChainOle chains(m_pContainer);
        // HasRoot ensures m_pHead is non-null and a root entry; its child starts the directory
        // tree.
        const int32_t tree = m_pContainer->m_entries.m_pHead->Child();
        int32_t index = chains.FindEntry(tree, u"Workbook", m_pContainer->m_entries);
        // Some writers store BIFF8 under the older stream name; what an
        // older version wrote there the engine's scan refuses.
        if (index < 0)
            index = chains.FindEntry(tree, u"Book", m_pContainer->m_entries);
        if (index >= 0) {
            CFileReaderOle reader(m_pContainer);
            result = reader.Open();
            if (result == 0)
                result = reader.CopyStream(index, outputPath);
        }
    }
    // A result of 0 leaves the word unchanged.
    AddError(result);
    return static_cast<int>(result);
}

CDataContainerOle* CInterfaceOle::GetDataContainerOle()
{
    return m_pContainer;
}
