// Operators, parentheses, tAttr and function calls.
#include "CExcelFormulaParser.h"
#include "FunctionTable.h"

namespace {

// Pairs an operator's text with its binding. Operands are wrapped by comparing their binding with
// this one with "<", so a lower binding value holds more loosely.
struct SOperator {
    const char16_t* text;
    EFormulaBinding binding;
};

// Binary operators by token byte less 0x03.
constexpr SOperator kBinary[] = {
    {u"+", kBindAdd},      {u"-", kBindAdd},      {u"*", kBindMultiply}, {u"/", kBindMultiply},
    {u"^", kBindPower},    {u"&", kBindConcat},   {u"<", kBindCompare},  {u"<=", kBindCompare},
    {u"=", kBindCompare},  {u">=", kBindCompare}, {u">", kBindCompare},  {u"<>", kBindCompare},
    {u" ", kBindIntersect}, {u",", kBindUnion},   {u":", kBindRange},
};

// Only these two tokens render as a prefix sign; ParseUnary renders any other token it gets as a
// trailing percent.
constexpr uint8_t kUnaryPlus = 0x12;
constexpr uint8_t kUnaryMinus = 0x13;

constexpr uint8_t kAttrVolatile = 0x01;
constexpr uint8_t kAttrIf = 0x02;
constexpr uint8_t kAttrChoose = 0x04;
constexpr uint8_t kAttrGoto = 0x08;
constexpr uint8_t kAttrSum = 0x10;
constexpr uint8_t kAttrBaxcel = 0x20;
constexpr uint8_t kAttrSpace = 0x40;
constexpr uint8_t kAttrSpaceVolatile = 0x41;

// ParseFuncVar takes the call's name from its first argument when the function number equals this.
constexpr uint16_t kAddInFunction = 255;
// RenderCall pops at most this many arguments, which keeps its fixed array in bounds.
constexpr uint32_t kMaxArguments = 128;

// Null and empty operands count alike, so an empty operand, such as a missing argument, is never
// wrapped.
bool IsEmpty(const CExcelFormulaOperand* operand)
{
    return !operand || operand->m_strText.empty();
}

void Parenthesize(std::u16string& text)
{
    text.insert(text.begin(), u'(');
    text += u')';
}

// An operand shown inside an operator's text, wrapped when it binds more
// loosely than the operator (or as loosely, on the right of a
// left-associative operator).
void AppendOperand(std::u16string& text, const CExcelFormulaOperand* operand, EFormulaBinding least)
{
    if (!operand)
        return;
    // ParseBinary passes the operator's binding plus one here. For "-", a right operand "2-3" with
    // kBindAdd falls below that and reads "1-(2-3)", while a left "1-2" is compared with kBindAdd
    // itself and stays "1-2-3".
    const bool wrap = !IsEmpty(operand) && operand->m_nBinding < least;
    if (wrap)
        text += u'(';
    text += operand->m_strText;
    if (wrap)
        text += u')';
}

// A union as a function argument keeps its parentheses, or it would read as
// several arguments.
void AppendArgument(std::u16string& text, const CExcelFormulaOperand* operand)
{
    if (!operand)
        return;
    // Only a union is wrapped; any other binding is shown as it is, since commas already separate
    // the arguments.
    const bool wrap = operand->m_nBinding == kBindUnion;
    if (wrap)
        text += u'(';
    text += operand->m_strText;
    if (wrap)
        text += u')';
}

} // namespace

const std::u16string& CExcelFormulaParser::ParseBinary(uint8_t token)
{
    // The table has 15 entries, covering token bytes 0x03 through 0x11.
    const SOperator& op = kBinary[token - 0x03];
    // Right is popped first because the left operand was pushed before it.
    CExcelFormulaOperand* right = Pop();
    CExcelFormulaOperand* left = Pop();
    // The left operand becomes the result, so its text is extended in place; with no left operand,
    // a fresh one starts from empty text.
    CExcelFormulaOperand* result = left ? left : NewOperand();
    const size_t leftSize = result->m_strText.size();
    const bool wrapLeft = !IsEmpty(left) && left->m_nBinding < op.binding;
    if (wrapLeft)
        Parenthesize(result->m_strText);
    result->m_strText += op.text;
    AppendOperand(result->m_strText, right, static_cast<EFormulaBinding>(op.binding + 1));
    Recycle(right);
    // Appending to the left operand's text copies only what is added.
    const size_t copied = result->m_strText.size() - (wrapLeft ? 0 : leftSize);
    // Example: "A1" plus "+B1" gives 5 characters, of which 3 are counted. For "(A1+B1)*C1" the
    // wrap inserts at the front and moves every character, so all 10 count.
    return PushCounted(result, op.binding, copied);
}

const std::u16string& CExcelFormulaParser::ParseUnary(uint8_t token)
{
    CExcelFormulaOperand* operand = Pop();
    if (!operand)
        operand = NewOperand();
    const EFormulaBinding binding = token == kUnaryPlus || token == kUnaryMinus ? kBindPrefix : kBindPercent;
    const bool wrap = !IsEmpty(operand) && operand->m_nBinding < binding;
    if (wrap)
        Parenthesize(operand->m_strText);
    if (binding != kBindPercent) {
        // The sign goes in at the front, which moves the whole text, so the result is pushed
        // uncounted.
        operand->m_strText.insert(operand->m_strText.begin(), token == kUnaryPlus ? u'+' : u'-');
        return Push(operand, binding);
    }
    operand->m_strText += u'%';
    // Without a wrap only the one '%' is new; a wrap inserted at the front, so the whole text is
    // pushed uncounted.
    return wrap ? Push(operand, binding) : PushCounted(operand, binding, 1);
}

const std::u16string& CExcelFormulaParser::ParseParen(uint8_t)
{
    CExcelFormulaOperand* operand = Pop();
    if (!operand)
        operand = NewOperand();
    // Pushed as an atom, so a later operator never adds a second pair of parentheses.
    Parenthesize(operand->m_strText);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseExtended(uint8_t)
{
    return Nothing();
}

const std::u16string& CExcelFormulaParser::ParseAttr(uint8_t)
{
    if (!Fits(1))
        return Nothing();
    const uint8_t type = ByteAt(m_nPosition);
    Advance(1);
    switch (type) {
    case kAttrVolatile:
    case kAttrIf:
    case kAttrGoto:
    case kAttrBaxcel:
    case kAttrSpace:
    case kAttrSpaceVolatile:
        // Each of these types has a two-byte field after the type byte. It is skipped without
        // rendering, leaving the operand stack unchanged.
        Advance(2);
        return Nothing();
    case kAttrChoose:
        // The jump table holds one offset per choice and one past the last.
        if (Fits(2))
            Advance(2 + 2 * (uint32_t{WordAt(m_nPosition)} + 1));
        return Nothing();
    case kAttrSum: {
        Advance(2);
        // A union "A1,B1" becomes "SUM((A1,B1))", and a null from Pop renders "SUM()".
        CExcelFormulaOperand* operand = Pop();
        CExcelFormulaOperand* result = NewOperand();
        result->m_strText = u"SUM(";
        AppendArgument(result->m_strText, operand);
        result->m_strText += u')';
        Recycle(operand);
        return Push(result, kBindAtom);
    }
    default:
        // An unknown type consumes only the type byte.
        return Nothing();
    }
}

const std::u16string& CExcelFormulaParser::ParseFunc(uint8_t)
{
    if (!Fits(2))
        return Nothing();
    const uint16_t number = WordAt(m_nPosition);
    Advance(2);
    // A number past the table pushes nothing and clears m_bRendersTheFormula, which ParseExp folds
    // into an outer parser's result.
    if (number >= kFunctionTableSize) {
        m_bRendersTheFormula = false;
        return Nothing();
    }
    const SFunctionEntry& entry = g_FunctionTable[number];
    // A fixed-argument call pops as many operands as the entry's maxArgs and renders without
    // spaces.
    return RenderCall(entry.name, entry.maxArgs, false, false);
}

const std::u16string& CExcelFormulaParser::ParseFuncVar(uint8_t)
{
    if (!Fits(3))
        return Nothing();
    // The top bit of the count byte and of the function number are dropped before use.
    const uint32_t count = ByteAt(m_nPosition) & 0x7F;
    const uint16_t number = WordAt(m_nPosition + 1) & 0x7FFF;
    Advance(3);
    if (number >= kFunctionTableSize) {
        m_bRendersTheFormula = false;
        return Nothing();
    }
    // Add-in and macro functions carry their name as the first argument.
    return RenderCall(g_FunctionTable[number].name, count, true, number == kAddInFunction);
}

const std::u16string& CExcelFormulaParser::RenderCall(const char16_t* name, uint32_t count, bool spaced,
                                                      bool nameFromFirstArgument)
{
    CExcelFormulaOperand* arguments[kMaxArguments];
    count = count < kMaxArguments ? count : kMaxArguments;
    // Filling from the last slot down puts the first argument in arguments[0]. Arguments past the
    // 128 cap stay on the stack.
    for (uint32_t i = count; i > 0; --i)
        arguments[i - 1] = Pop();
    uint32_t first = 0;
    CExcelFormulaOperand* result = NewOperand();
    std::u16string& text = result->m_strText;
    // Example: an add-in call over operands "F", "x", "y" renders "F( x, y )"; the name operand is
    // recycled with the rest.
    if (nameFromFirstArgument && count > 0) {
        if (arguments[0])
            text = arguments[0]->m_strText;
        first = 1;
    } else {
        text = name;
    }
    // An empty name, whether from the table or the first argument, clears m_bRendersTheFormula,
    // but the call still renders.
    if (text.empty())
        m_bRendersTheFormula = false;
    text += spaced ? u"( " : u"(";
    for (uint32_t i = first; i < count; ++i) {
        if (i > first)
            text += spaced ? u", " : u",";
        AppendArgument(text, arguments[i]);
    }
    text += spaced ? u" )" : u")";
    for (uint32_t i = 0; i < count; ++i)
        Recycle(arguments[i]);
    return Push(result, kBindAtom);
}
