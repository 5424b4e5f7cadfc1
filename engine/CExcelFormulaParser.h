#pragma once

#include "CExcelFormulaOperand.h"
#include "CTList.h"
#include "RelativeReach.h"

#include <cstdint>
#include <string>
#include <string_view>

class CByteBuffer;
class CExcelData;
class CExcelWorkBook;
class CExcelWorkSheet;

// Renders the parsed-expression bytes of a BIFF8 formula (reverse Polish
// tokens) as the infix text of the formula, without the leading "=". Operand
// tokens push texts on a stack; operators and functions pop their operands'
// texts and push the combined text. One object renders one formula.
//
// Damaged token bytes only shape the text: short payloads push nothing,
// unknown token bytes are stepped over, missing operands read as empty texts.
class CExcelFormulaParser {
public:
    CExcelFormulaParser();
    CExcelFormulaParser(const CExcelFormulaParser&) = delete;
    CExcelFormulaParser& operator=(const CExcelFormulaParser&) = delete;
    virtual ~CExcelFormulaParser();

    // tokens points at the 16-bit token length; available counts the bytes
    // from there to the end of the data (tokens and their extra data). row and
    // column are the formula cell's; relative references resolve against
    // them. sharedFormula and arrayFormula are the SHRFMLA and ARRAY bodies
    // attached to the FORMULA record, or null; sheet holds the TABLE records.
    std::u16string ParseFormula(const uint8_t* tokens, const uint32_t& available, uint32_t row,
                                uint32_t column, CExcelData* data, const CExcelWorkBook* workbook,
                                const CByteBuffer* sharedFormula, const CByteBuffer* arrayFormula,
                                const CExcelWorkSheet* sheet);
    // Whether the last text rendered is the formula itself. A call without a
    // function name (an add-in named by an external name, a function number
    // without an entry) or a defined name the workbook does not hold renders
    // as text that reads as another formula ("( A1, B1 )", "#NAME?"); the
    // text then only shows what is known of the formula.
    bool RendersTheFormula() const { return m_bRendersTheFormula; }
    // How far the last text's references that move with the formula's cell
    // (a shared formula's) reach from it.
    const SRelativeReach& Reach() const { return m_Reach; }

private:
    using Handler = const std::u16string& (CExcelFormulaParser::*)(uint8_t token);
    struct SHandlerTable;

    // Operand stack; the top is the list's tail.
    CExcelFormulaOperand* NewOperand();
    // Push counts the operand's whole text as built; PushCounted is told how
    // many characters the handler copied into an entry it reused.
    const std::u16string& Push(CExcelFormulaOperand* operand, EFormulaBinding binding);
    const std::u16string& PushCounted(CExcelFormulaOperand* operand, EFormulaBinding binding,
                                      uint64_t copied);
    const std::u16string& PushAtom(std::u16string_view text);
    CExcelFormulaOperand* Pop();
    void Recycle(CExcelFormulaOperand* operand);
    void ClearOperands();

    // Payload reads at the position, bounded by the data.
    bool Fits(uint32_t size) const;
    bool FitsAt(uint32_t at, uint32_t size) const;
    void Advance(uint32_t count);
    uint8_t ByteAt(uint32_t at) const { return m_pTokens[at]; }
    uint16_t WordAt(uint32_t at) const;
    double DoubleAt(uint32_t at) const;
    const std::u16string& Nothing();

    // Operators, parentheses and control tokens.
    const std::u16string& ParseBinary(uint8_t token);
    const std::u16string& ParseUnary(uint8_t token);
    const std::u16string& ParseParen(uint8_t token);
    const std::u16string& ParseAttr(uint8_t token);
    const std::u16string& ParseExtended(uint8_t token);
    const std::u16string& ParseFunc(uint8_t token);
    const std::u16string& ParseFuncVar(uint8_t token);
    const std::u16string& RenderCall(const char16_t* name, uint32_t count, bool spaced,
                                     bool nameFromFirstArgument);

    // Constants.
    const std::u16string& ParseMissArg(uint8_t token);
    const std::u16string& ParseStr(uint8_t token);
    const std::u16string& ParseErr(uint8_t token);
    const std::u16string& ParseBool(uint8_t token);
    const std::u16string& ParseInt(uint8_t token);
    const std::u16string& ParseNum(uint8_t token);
    const std::u16string& ParseArray(uint8_t token);
    bool AppendArrayValue(std::u16string& text);
    void AppendString(std::u16string& text, uint32_t at, uint32_t count, bool wide) const;

    // References, names, shared formulas and data tables.
    const std::u16string& ParseRef(uint8_t token);
    const std::u16string& ParseArea(uint8_t token);
    const std::u16string& ParseRefN(uint8_t token);
    const std::u16string& ParseAreaN(uint8_t token);
    const std::u16string& ParseRefErr(uint8_t token);
    const std::u16string& ParseAreaErr(uint8_t token);
    const std::u16string& ParseMem(uint8_t token);
    const std::u16string& ParseMemFunc(uint8_t token);
    const std::u16string& ParseName(uint8_t token);
    const std::u16string& ParseNameX(uint8_t token);
    const std::u16string& ParseRef3d(uint8_t token);
    const std::u16string& ParseArea3d(uint8_t token);
    const std::u16string& ParseRefErr3d(uint8_t token);
    const std::u16string& ParseAreaErr3d(uint8_t token);
    const std::u16string& ParseExp(uint8_t token);
    const std::u16string& ParseTbl(uint8_t token);
    void AppendCell(std::u16string& text, uint16_t rowField, uint16_t columnField, bool relativeToCell);
    void AppendArea(std::u16string& text, uint32_t at, bool relativeToCell);
    void AppendSheet(std::u16string& text, uint16_t refIndex) const;
    bool IsInternalReference(uint16_t refIndex) const;
    const std::u16string& PushDefinedName(uint16_t index);

    CExcelData* m_pData = nullptr;
    const CExcelWorkBook* m_pWorkBook = nullptr;
    const CExcelWorkSheet* m_pSheet = nullptr;
    const CByteBuffer* m_pSharedFormula = nullptr;
    const CByteBuffer* m_pArrayFormula = nullptr;
    uint32_t m_nColumn = 0;
    uint32_t m_nRow = 0;
    CTList<CExcelFormulaOperand>* m_pOperands = nullptr;
    const uint8_t* m_pTokens = nullptr;
    uint32_t m_nAvailable = 0;
    uint32_t m_nPosition = 0;
    uint32_t m_nConstants = 0;

    // Entries popped and no longer needed, reused by later pushes.
    CExcelFormulaOperand* m_pSpare = nullptr;
    // Characters copied into texts so far; a rendering that would copy far
    // more text than any real formula needs is given up.
    uint64_t m_nWork = 0;
    bool m_bRendersTheFormula = true;
    SRelativeReach m_Reach;
};
