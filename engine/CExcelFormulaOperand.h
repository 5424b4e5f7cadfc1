#pragma once

#include <cstdint>
#include <string>

// How tightly the outermost operator of an operand's text binds, loosest
// first, in Excel's order. Operators wrap an operand in parentheses only when
// it binds more loosely than they do, so a token stream written without
// tParen tokens still reads back with its own meaning.
enum EFormulaBinding : uint8_t {
    kBindLoosest = 0, // text whose inner operators are unknown
    kBindCompare,
    kBindConcat,
    kBindAdd,
    kBindMultiply,
    kBindPower,
    kBindPercent,
    kBindPrefix,
    kBindUnion,
    kBindIntersect,
    kBindRange,
    kBindAtom,
};

// One entry of the formula renderer's operand stack.
class CExcelFormulaOperand {
public:
    CExcelFormulaOperand() = default;
    explicit CExcelFormulaOperand(const std::u16string& text) : m_strText(text) {}
    CExcelFormulaOperand(const CExcelFormulaOperand&) = delete;
    CExcelFormulaOperand& operator=(const CExcelFormulaOperand&) = delete;
    virtual ~CExcelFormulaOperand() = default;

    std::u16string GetText() const { return m_strText; }
    void SetText(const std::u16string& text) { m_strText = text; }

    CExcelFormulaOperand* m_pNext = nullptr;
    // The entry below this one on the stack, so that a pop needs no walk.
    CExcelFormulaOperand* m_pPrev = nullptr;
    std::u16string m_strText;
    EFormulaBinding m_nBinding = kBindAtom;
};
