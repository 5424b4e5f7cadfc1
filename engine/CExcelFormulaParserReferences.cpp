// References, names, shared and array formulas, data tables.
#include "CByteBuffer.h"
#include "CExcelCelRange.h"
#include "CExcelFormulaParser.h"
#include "CExcelRecordMulOpTable.h"
#include "CExcelWorkBook.h"
#include "FormulaText.h"

namespace {

constexpr uint16_t kRowRelative = 0x8000;
constexpr uint16_t kColumnRelative = 0x4000;
constexpr uint8_t kMemArea = 0x06;
constexpr uint8_t kValueRef3d = 0x5A;
// Each area a tMemArea token keeps among the extra data: rows and columns.
constexpr uint32_t kMemAreaEntrySize = 8;
// Where the token length stands in the bodies a tExp token stands for.
constexpr uint32_t kSharedFormulaTokens = 8;
constexpr uint32_t kArrayFormulaTokens = 12;

const char16_t kRefError[] = u"#REF!";

// TABLE flags: which input cells a data table has.
constexpr uint8_t kColumnInput = 0;
constexpr uint8_t kRowInput = 4;
constexpr uint8_t kTwoInputs = 12;

// The text of the data table whose range starts at row and column; empty
// text when the sheet has no such table or its flags name no inputs.
std::u16string TableText(const CExcelWorkSheet* sheet, uint16_t row, uint16_t column)
{
    if (!sheet)
        return {};
    for (const CExcelRecordMulOpTable* table = sheet->m_TableList.m_pHead; table; table = table->m_pNext) {
        CExcelCelRange6 range;
        table->GetRange(range);
        if (range.GetFirstRow() != row || range.GetFirstColumn() != column)
            continue;
        switch (table->GetFlags()) {
        case kColumnInput:
            return u"{=TABLE(," + table->GetFirstInputText() + u")}";
        case kRowInput:
            return u"{=TABLE(" + table->GetFirstInputText() + u",)}";
        case kTwoInputs:
            return u"{=TABLE(" + table->GetFirstInputText() + u"," + table->GetSecondInputText() + u")}";
        default:
            return {};
        }
    }
    return {};
}

} // namespace

// A cell address; parts whose relative flag is clear are absolute ("$").
// Relative parts of shared-formula tokens are offsets from the formula cell
// and wrap around the sheet, as Excel resolves them; those of other tokens
// name their cell whatever the formula's cell.
void CExcelFormulaParser::AppendCell(std::u16string& text, uint16_t rowField, uint16_t columnField,
                                     bool relativeToCell)
{
    const bool rowRelative = columnField & kRowRelative;
    const bool columnRelative = columnField & kColumnRelative;
    uint32_t row = rowField;
    uint32_t column = columnField & 0xFF;
    if (!relativeToCell && (rowRelative || columnRelative))
        m_Reach.fixedRelative = true;
    if (relativeToCell && rowRelative) {
        m_Reach.AddRow(static_cast<int16_t>(rowField));
        row = static_cast<uint32_t>(int64_t{m_nRow} + static_cast<int16_t>(rowField)) & 0xFFFF;
    }
    if (relativeToCell && columnRelative) {
        m_Reach.AddColumn(static_cast<int8_t>(column));
        column = static_cast<uint32_t>(int64_t{m_nColumn} + static_cast<int8_t>(column)) & 0xFF;
    }
    if (!columnRelative)
        text += u'$';
    text += CExcelCelRange::ColumnLetters(column);
    if (!rowRelative)
        text += u'$';
    FormulaText::AppendDecimal(text, row + 1);
}

// An area payload: first row, last row, first column, last column.
void CExcelFormulaParser::AppendArea(std::u16string& text, uint32_t at, bool relativeToCell)
{
    AppendCell(text, WordAt(at), WordAt(at + 4), relativeToCell);
    text += u':';
    AppendCell(text, WordAt(at + 2), WordAt(at + 6), relativeToCell);
}

void CExcelFormulaParser::AppendSheet(std::u16string& text, uint16_t refIndex) const
{
    const CExcelRecordGWBEXTERNSHEET* externSheet = m_pWorkBook ? m_pWorkBook->m_ExternSheetList.m_pHead : nullptr;
    FormulaText::AppendSheetPrefix(text, externSheet ? externSheet->GetSheetName(refIndex, m_pWorkBook)
                                                     : std::u16string());
}

const std::u16string& CExcelFormulaParser::ParseRef(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendCell(operand->m_strText, WordAt(m_nPosition), WordAt(m_nPosition + 2), false);
    Advance(4);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseArea(uint8_t)
{
    if (!Fits(8))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendArea(operand->m_strText, m_nPosition, false);
    Advance(8);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseRefN(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendCell(operand->m_strText, WordAt(m_nPosition), WordAt(m_nPosition + 2), true);
    Advance(4);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseAreaN(uint8_t)
{
    if (!Fits(8))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendArea(operand->m_strText, m_nPosition, true);
    Advance(8);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseRefErr(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    Advance(4);
    return PushAtom(kRefError);
}

const std::u16string& CExcelFormulaParser::ParseAreaErr(uint8_t)
{
    if (!Fits(8))
        return Nothing();
    Advance(8);
    return PushAtom(kRefError);
}

// The sub-expression's own tokens follow and render as usual. A tMemArea
// token also keeps a list of areas among the extra data, in token order with
// the array constants; it is stepped over so that later constants are found.
const std::u16string& CExcelFormulaParser::ParseMem(uint8_t token)
{
    if (!Fits(6))
        return Nothing();
    Advance(6);
    if ((token & 0x1F) != kMemArea)
        return Nothing();
    if (!FitsAt(m_nConstants, 2)) {
        m_nConstants = m_nAvailable;
        return Nothing();
    }
    const uint64_t next = uint64_t{m_nConstants} + 2 + uint64_t{kMemAreaEntrySize} * WordAt(m_nConstants);
    m_nConstants = next < m_nAvailable ? static_cast<uint32_t>(next) : m_nAvailable;
    return Nothing();
}

const std::u16string& CExcelFormulaParser::ParseMemFunc(uint8_t)
{
    if (Fits(2))
        Advance(2);
    return Nothing();
}

// An unknown name reads as the error Excel shows for one, never as a number
// that would turn into a different formula.
const std::u16string& CExcelFormulaParser::PushDefinedName(uint16_t index)
{
    const std::u16string name = m_pWorkBook ? m_pWorkBook->GetDefinedName(index) : std::u16string();
    if (name.empty())
        m_bRendersTheFormula = false;
    return PushAtom(name.empty() ? std::u16string_view(u"#NAME?") : std::u16string_view(name));
}

const std::u16string& CExcelFormulaParser::ParseName(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    const uint16_t index = WordAt(m_nPosition);
    Advance(4);
    return PushDefinedName(index);
}

bool CExcelFormulaParser::IsInternalReference(uint16_t refIndex) const
{
    const CExcelRecordGWBEXTERNSHEET* externSheet = m_pWorkBook ? m_pWorkBook->m_ExternSheetList.m_pHead : nullptr;
    const CExcelRecordGWBEXTERNSHEET_REFData* ref = externSheet ? externSheet->GetReference(refIndex) : nullptr;
    const CExcelRecordGWBSUPBOOK* supbook = ref ? ChainAt(m_pWorkBook->m_SupBookList.m_pHead, ref->GetSupBookIndex()) : nullptr;
    return supbook && supbook->IsInternal();
}

// Through the workbook's own SUPBOOK the name index counts NAME records;
// names of add-ins and other documents are not kept and read as empty text.
const std::u16string& CExcelFormulaParser::ParseNameX(uint8_t)
{
    if (!Fits(6))
        return Nothing();
    const uint16_t refIndex = WordAt(m_nPosition);
    const uint16_t index = WordAt(m_nPosition + 2);
    Advance(6);
    if (IsInternalReference(refIndex))
        return PushDefinedName(index);
    m_bRendersTheFormula = false;
    return PushAtom({});
}

const std::u16string& CExcelFormulaParser::ParseRef3d(uint8_t token)
{
    if (!Fits(6))
        return Nothing();
    if (token == kValueRef3d && !(m_pWorkBook && m_pWorkBook->m_ExternSheetList.m_pHead)) {
        Advance(2);
        return Nothing();
    }
    CExcelFormulaOperand* operand = NewOperand();
    AppendSheet(operand->m_strText, WordAt(m_nPosition));
    AppendCell(operand->m_strText, WordAt(m_nPosition + 2), WordAt(m_nPosition + 4), false);
    Advance(6);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseArea3d(uint8_t)
{
    if (!Fits(10))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendSheet(operand->m_strText, WordAt(m_nPosition));
    AppendArea(operand->m_strText, m_nPosition + 2, false);
    Advance(10);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseRefErr3d(uint8_t)
{
    if (!Fits(6))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendSheet(operand->m_strText, WordAt(m_nPosition));
    operand->m_strText += kRefError;
    Advance(6);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseAreaErr3d(uint8_t)
{
    if (!Fits(10))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendSheet(operand->m_strText, WordAt(m_nPosition));
    operand->m_strText += kRefError;
    Advance(10);
    return Push(operand, kBindAtom);
}

// The cell of a shared or array formula renders the tokens of the attached
// SHRFMLA or ARRAY record, on a fresh parser that is given neither body, so
// that a tExp among those tokens cannot start another rendering.
const std::u16string& CExcelFormulaParser::ParseExp(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    Advance(4);
    const CByteBuffer* body = m_pSharedFormula ? m_pSharedFormula : m_pArrayFormula;
    if (!body)
        return Nothing();
    const uint32_t offset = m_pSharedFormula ? kSharedFormulaTokens : kArrayFormulaTokens;
    const uint32_t length = body->GetPayloadSize();
    CExcelFormulaOperand* operand = NewOperand();
    if (length >= offset) {
        const uint32_t available = length - offset;
        CExcelFormulaParser nested;
        operand->m_strText = nested.ParseFormula(body->GetData() + offset, available, m_nRow, m_nColumn,
                                                 m_pData, m_pWorkBook, nullptr, nullptr, m_pSheet);
        m_bRendersTheFormula = m_bRendersTheFormula && nested.RendersTheFormula();
        m_Reach.Add(nested.Reach());
    }
    return Push(operand, kBindLoosest);
}

// A cell of a data table; the text names the table's input cells.
const std::u16string& CExcelFormulaParser::ParseTbl(uint8_t)
{
    if (!Fits(4))
        return Nothing();
    const uint16_t row = WordAt(m_nPosition);
    const uint16_t column = WordAt(m_nPosition + 2);
    Advance(4);
    return PushAtom(TableText(m_pSheet, row, column));
}
