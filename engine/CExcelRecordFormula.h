#pragma once

#include "CByteBuffer.h"
#include "RelativeReach.h"

#include <cstdint>
#include <atomic>
#include <string>
#include <vector>

class CExcelData;
class CExcelWorkBook;
class CExcelWorkSheet;

// A FORMULA cell with the records that complete it: the ARRAY record of an
// array formula or the SHRFMLA record of a shared formula, and the STRING
// record that carries a text result. Holds the cached result, the token
// bytes and, once asked, the formula text.
class CExcelRecordFormula {
public:
    enum EResultKind : uint8_t { String = 0, Boolean = 1, Error = 2, EmptyString = 3, Number = 4 };

    // body holds length (at least 20) bytes of a FORMULA record; counts one
    // formula cell.
    CExcelRecordFormula(const uint8_t* body, uint32_t length);
    CExcelRecordFormula(const CExcelRecordFormula&) = delete;
    CExcelRecordFormula& operator=(const CExcelRecordFormula&) = delete;
    virtual ~CExcelRecordFormula();

    void SetArray(const uint8_t* body, uint32_t length);
    void SetSharedFormula(const uint8_t* body, uint32_t length);
    // The text result of a string-kind formula.
    void SetString(const uint8_t* body, uint32_t length);

    int GetResultKind() const { return m_nResultKind; }
    uint16_t GetRow() const { return m_nRow; }
    uint16_t GetColumn() const { return m_nColumn; }
    uint16_t GetXF() const { return m_nXF; }
    uint16_t GetOptionFlags() const { return m_nOptions; }
    // The cached result read as a double (meaningful for Number).
    double GetNumber() const;
    std::u16string GetNumberFormat(const CExcelWorkBook* book) const;
    // The cached result as text.
    std::u16string GetValueText(const CExcelWorkBook* book) const;
    // The text of the attached STRING record; empty when none.
    std::u16string GetString() const;

    const CByteBuffer* GetArray() const { return m_pArray; }
    const CByteBuffer* GetSharedFormula() const { return m_pShared; }
    uint16_t GetArrayFirstRow() const { return RangeWord(m_pArray, 0); }
    uint16_t GetArrayLastRow() const { return RangeWord(m_pArray, 2); }
    uint8_t GetArrayFirstColumn() const { return RangeByte(m_pArray, 4); }
    uint8_t GetArrayLastColumn() const { return RangeByte(m_pArray, 5); }
    uint16_t GetSharedFirstRow() const { return RangeWord(m_pShared, 0); }
    uint16_t GetSharedLastRow() const { return RangeWord(m_pShared, 2); }
    uint8_t GetSharedFirstColumn() const { return RangeByte(m_pShared, 4); }
    uint8_t GetSharedLastColumn() const { return RangeByte(m_pShared, 5); }

    // A copy of the token data from the body's offset 20: the 16-bit token
    // length, the tokens and any extra token data. Empty when there is none.
    std::vector<uint8_t> GetTokens() const;
    uint32_t GetTokenLength() const { return m_nTokenLength; }

    // The formula text without "=", rendered on the first call and kept.
    // Safe to call from several threads.
    std::u16string GetFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet);
    // The same text rendered anew and not kept, with whether it is the
    // formula itself: a save reads each formula once, and keeping every
    // text would hold them all until the workbook is closed.
    struct SRenderedText {
        std::u16string text;
        bool isFormula = true;
        // How far the references of a shared formula reach from the cell.
        SRelativeReach reach;
    };
    SRenderedText RenderFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet) const;
    // The text of a member of a shared formula, which holds only a tExp
    // naming the formula's first cell: the SHRFMLA tokens of that cell's
    // record (first) rendered at this record's own cell. Rendered anew and
    // not kept; empty when first carries no SHRFMLA.
    SRenderedText RenderMemberText(const CExcelRecordFormula& first, CExcelData* data, CExcelWorkBook* book,
                                   CExcelWorkSheet* sheet) const;
    // Whether the kept text is the formula itself, not one that only shows
    // what is known of it (CExcelFormulaParser::RendersTheFormula); valid
    // once the text was rendered.
    bool IsTextTheFormula() const
    {
        const SRenderedText* kept = m_pRendered.load(std::memory_order_acquire);
        return !kept || kept->isFormula;
    }

    static constexpr uint32_t kMinBodyLength = 20;

    CExcelRecordFormula* m_pNext = nullptr;

private:
    SRenderedText Render(const CByteBuffer* shared, CExcelData* data, CExcelWorkBook* book,
                         CExcelWorkSheet* sheet) const;
    static uint16_t RangeWord(const CByteBuffer* body, uint32_t offset)
    {
        return body ? body->GetWord(offset) : 0;
    }
    static uint8_t RangeByte(const CByteBuffer* body, uint32_t offset)
    {
        return body ? body->GetByte(offset) : 0;
    }

    // The text GetFormulaText rendered, once it did: most records are never
    // asked, and a sheet holds up to millions of them.
    std::atomic<const SRenderedText*> m_pRendered = nullptr;
    CByteBuffer* m_pArray = nullptr;
    CByteBuffer* m_pShared = nullptr;
    // The STRING record's body, once attached; it replaces the 8 result
    // bytes as the result.
    CByteBuffer* m_pString = nullptr;
    uint8_t* m_pTokens = nullptr;
    uint16_t m_nRow;
    uint16_t m_nColumn;
    uint16_t m_nXF;
    uint32_t m_nTokenLength = 0;
    uint16_t m_nOptions;
    uint8_t m_result[8];
    uint8_t m_nResultKind;
};
