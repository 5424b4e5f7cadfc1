#pragma once

#include "CTList.h"

#include <cstdint>

// Where one CONTINUE record's data begins in a merged record (counted from
// the first byte of the record header), and the first body byte it held
// back there.
class CExcelContinueRecordOffset {
public:
    CExcelContinueRecordOffset(uint32_t offset, uint8_t firstByte) : m_nOffset(offset), m_nFirstByte(firstByte) {}
    virtual ~CExcelContinueRecordOffset() = default;

    uint32_t m_nOffset;
    CExcelContinueRecordOffset* m_pNext = nullptr;
    uint32_t m_nFirstByte;
};

// The CONTINUE records merged into one record, in increasing order of offset.
class CExcelContinueRecordOffsetList {
public:
    CExcelContinueRecordOffsetList() = default;
    CExcelContinueRecordOffsetList(const CExcelContinueRecordOffsetList&) = delete;
    CExcelContinueRecordOffsetList& operator=(const CExcelContinueRecordOffsetList&) = delete;
    virtual ~CExcelContinueRecordOffsetList() { RemoveAll(); }

    // Appends an entry and takes ownership of it.
    void Add(CExcelContinueRecordOffset* entry) { LinkAtTail(m_pHead, m_pTail, m_nCount, entry); }

    // Deletes the head entry.
    void Remove()
    {
        CExcelContinueRecordOffset* head = m_pHead;
        if (!head)
            return;
        m_pHead = head->m_pNext;
        if (!m_pHead)
            m_pTail = nullptr;
        delete head;
        --m_nCount;
    }

    void RemoveAll() { DeleteChain(m_pHead, m_pTail, m_nCount); }

    CExcelContinueRecordOffset* m_pTail = nullptr;
    CExcelContinueRecordOffset* m_pHead = nullptr;
    int32_t m_nCount = 0;
};
