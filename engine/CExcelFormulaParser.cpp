/*
 * Drives the rendering of BIFF8 formula tokens. A table built at compile time maps each token byte
 * to a handler. ParseFormula walks the tokens in order, and each handler reads its payload and
 * pushes to or pops from the operand stack. The stack is a linked list whose tail is the top;
 * popped entries go onto a spare list and are reused by later pushes. The text left on top is the
 * result, and a budget on copied characters gives up on renderings that grow far beyond any real
 * formula.
 */
#include "CExcelFormulaParser.h"

#include <array>
#include <bit>
#include <utility>

namespace {

// This is the value-class 3-D reference token; an empty text from it abandons the whole formula.
constexpr uint8_t kValueRef3d = 0x5A;
// Bytes stepped over after a tArray token once its handler has run.
constexpr uint32_t kArrayPayload = 7;
// Real formulas build a few thousand characters; a damaged stream of nested
// parentheses could otherwise copy its growing text once per token.
constexpr uint64_t kWorkBudget = uint64_t{1} << 22;

const std::u16string kNothing;

bool IsArrayToken(uint8_t token)
{
    return token == 0x20 || token == 0x40 || token == 0x60;
}

} // namespace

// Handlers by token byte. Operand tokens come in three classes (0x2X, 0x4X,
// 0x6X) that share one handler; null marks bytes that are stepped over.
struct CExcelFormulaParser::SHandlerTable {
    std::array<Handler, 256> handlers{};

    constexpr SHandlerTable()
    {
        using P = CExcelFormulaParser;
        handlers[0x01] = &P::ParseExp;
        handlers[0x02] = &P::ParseTbl;
        // From 0x03 to 0x11 the table holds the binary operators, and from 0x12 to 0x14 the unary
        // ones.
        for (int token = 0x03; token <= 0x11; ++token)
            handlers[token] = &P::ParseBinary;
        for (int token = 0x12; token <= 0x14; ++token)
            handlers[token] = &P::ParseUnary;
        handlers[0x15] = &P::ParseParen;
        handlers[0x16] = &P::ParseMissArg;
        handlers[0x17] = &P::ParseStr;
        handlers[0x18] = &P::ParseExtended;
        handlers[0x19] = &P::ParseAttr;
        handlers[0x1C] = &P::ParseErr;
        handlers[0x1D] = &P::ParseBool;
        handlers[0x1E] = &P::ParseInt;
        handlers[0x1F] = &P::ParseNum;
        // Each operand class repeats the same 32-slot layout, so 0x24, 0x44 and 0x64 all reach
        // ParseRef.
        for (int classBase = 0x20; classBase <= 0x60; classBase += 0x20) {
            const Handler operands[32] = {
                &P::ParseArray,  &P::ParseFunc,    &P::ParseFuncVar,  &P::ParseName,
                &P::ParseRef,    &P::ParseArea,    &P::ParseMem,      &P::ParseMem,
                &P::ParseMem,    &P::ParseMemFunc, &P::ParseRefErr,   &P::ParseAreaErr,
                &P::ParseRefN,   &P::ParseAreaN,   &P::ParseMemFunc,  &P::ParseMemFunc,
                nullptr,         nullptr,          nullptr,           nullptr,
                nullptr,         nullptr,          nullptr,           nullptr,
                nullptr,         &P::ParseNameX,   &P::ParseRef3d,    &P::ParseArea3d,
                &P::ParseRefErr3d, &P::ParseAreaErr3d, nullptr,       nullptr,
            };
            for (int i = 0; i < 32; ++i)
                handlers[classBase + i] = operands[i];
        }
    }
};

CExcelFormulaParser::CExcelFormulaParser() = default;

CExcelFormulaParser::~CExcelFormulaParser()
{
    ClearOperands();
}

std::u16string CExcelFormulaParser::ParseFormula(const uint8_t* tokens, const uint32_t& available,
                                                 uint32_t row, uint32_t column, CExcelData* data,
                                                 const CExcelWorkBook* workbook,
                                                 const CByteBuffer* sharedFormula,
                                                 const CByteBuffer* arrayFormula,
                                                 const CExcelWorkSheet* sheet)
{
    // Being static constexpr, the table is built once, at compile time.
    static constexpr SHandlerTable kTable;

    m_pData = data;
    m_pWorkBook = workbook;
    m_pSheet = sheet;
    m_pSharedFormula = sharedFormula;
    m_pArrayFormula = arrayFormula;
    // Only the low 16 bits of the column are kept.
    m_nColumn = column & 0xFFFF;
    m_nRow = row;
    ClearOperands();
    m_pOperands = new CTList<CExcelFormulaOperand>;
    m_pTokens = tokens;
    // A null tokens pointer counts as zero bytes available, so the check below returns an empty
    // text.
    m_nAvailable = tokens ? available : 0;
    // Tokens begin after the 16-bit token length.
    m_nPosition = 2;
    m_nWork = 0;
    m_bRendersTheFormula = true;
    m_Reach = {};

    if (m_nAvailable < 2)
        return {};
    if (tokens[1] == 0x40)
        return u"deleted";
    // end is counted from the buffer start, so a length of 5 gives end 7, with the tokens in bytes
    // 2-6. Extra data such as array values follows at m_nConstants.
    const uint32_t end = WordAt(0) + 2u;
    m_nConstants = end;
    if (m_nAvailable < end)
        return {};
    while (m_nPosition < end) {
        // The budget is checked before each token, so a runaway stream stops early.
        if (m_nWork > kWorkBudget)
            return {};
        const uint8_t token = m_pTokens[m_nPosition++];
        const Handler handler = kTable.handlers[token];
        if (!handler)
            continue;
        // The handler's result is read only to spot an empty 3-D reference.
        const std::u16string& text = (this->*handler)(token);
        if (IsArrayToken(token))
            Advance(kArrayPayload);
        else if (token == kValueRef3d && text.empty())
            return {};
    }
    if (m_nWork > kWorkBudget)
        return {};
    // Only the top text is kept; operands left below it by a damaged stream are dropped along with
    // the list.
    CExcelFormulaOperand* top = Pop();
    if (!top)
        return {};
    // The text is moved out before the entry is deleted.
    std::u16string result = std::move(top->m_strText);
    delete top;
    ClearOperands();
    return result;
}

CExcelFormulaOperand* CExcelFormulaParser::NewOperand()
{
    // An entry from the spare list is reused before any new one is allocated.
    if (!m_pSpare)
        return new CExcelFormulaOperand;
    CExcelFormulaOperand* operand = m_pSpare;
    m_pSpare = operand->m_pNext;
    return operand;
}

const std::u16string& CExcelFormulaParser::Push(CExcelFormulaOperand* operand, EFormulaBinding binding)
{
    return PushCounted(operand, binding, operand->m_strText.size());
}

const std::u16string& CExcelFormulaParser::PushCounted(CExcelFormulaOperand* operand, EFormulaBinding binding,
                                                       uint64_t copied)
{
    operand->m_nBinding = binding;
    // m_pPrev is linked before Add so that Pop can step back to the previous entry without walking
    // the list.
    operand->m_pPrev = m_pOperands->m_pTail;
    m_pOperands->Add(operand);
    // Every character copied counts toward kWorkBudget.
    m_nWork += copied;
    return operand->m_strText;
}

const std::u16string& CExcelFormulaParser::PushAtom(std::u16string_view text)
{
    CExcelFormulaOperand* operand = NewOperand();
    operand->m_strText.assign(text);
    return Push(operand, kBindAtom);
}

CExcelFormulaOperand* CExcelFormulaParser::Pop()
{
    CExcelFormulaOperand* top = m_pOperands->m_pTail;
    if (!top)
        return nullptr;
    // The new top is the popped entry's m_pPrev, and its m_pNext is cut so the list ends there.
    m_pOperands->m_pTail = top->m_pPrev;
    if (m_pOperands->m_pTail)
        m_pOperands->m_pTail->m_pNext = nullptr;
    else
        m_pOperands->m_pHead = nullptr;
    --m_pOperands->m_nCount;
    top->m_pPrev = nullptr;
    return top;
}

void CExcelFormulaParser::Recycle(CExcelFormulaOperand* operand)
{
    if (!operand)
        return;
    // The text is cleared so that a reused entry starts empty.
    operand->m_strText.clear();
    operand->m_pNext = m_pSpare;
    m_pSpare = operand;
}

void CExcelFormulaParser::ClearOperands()
{
    delete m_pOperands;
    m_pOperands = nullptr;
    // Spare entries are not in the stack list, so they are freed one by one.
    while (m_pSpare) {
        CExcelFormulaOperand* next = m_pSpare->m_pNext;
        delete m_pSpare;
        m_pSpare = next;
    }
}

bool CExcelFormulaParser::Fits(uint32_t size) const
{
    return FitsAt(m_nPosition, size);
}

bool CExcelFormulaParser::FitsAt(uint32_t at, uint32_t size) const
{
    // The 64-bit sum keeps at + size from wrapping past the bound.
    return uint64_t{at} + size <= m_nAvailable;
}

void CExcelFormulaParser::Advance(uint32_t count)
{
    const uint64_t next = uint64_t{m_nPosition} + count;
    // Advance clamps at UINT32_MAX instead of wrapping to a small position, which also ends the
    // token loop.
    m_nPosition = next > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(next);
}

uint16_t CExcelFormulaParser::WordAt(uint32_t at) const
{
    // The word is read little-endian; callers check the bounds first.
    return static_cast<uint16_t>(m_pTokens[at] | (m_pTokens[at + 1] << 8));
}

double CExcelFormulaParser::DoubleAt(uint32_t at) const
{
    uint64_t bits = 0;
    // The bytes are assembled from byte 7 down, so byte 0 ends up least significant, as in the
    // stored little-endian double.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_pTokens[at + static_cast<uint32_t>(i)];
    return std::bit_cast<double>(bits);
}

const std::u16string& CExcelFormulaParser::Nothing()
{
    // A shared empty string lets handlers return a reference that outlives the call.
    return kNothing;
}
