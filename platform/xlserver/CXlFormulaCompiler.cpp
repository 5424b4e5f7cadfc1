/*
 * Compiles an Excel formula from its text into BIFF token bytes, for a formula placed a given
 * number of rows and columns away from where its references were written. CParser reads the text
 * by recursive descent into a tree of SNode values. While reading, it shifts each relative
 * reference, records the rewritten text of each reference, and collects the sheet pairs named by
 * sheet prefixes. CEmitter then walks the tree in postfix order, writing operands before their
 * operator and choosing each operand's token class from its context and from the function
 * parameter tables. CompileFormula runs the two in that order, checks the size limits, and fills
 * the result with the tokens, the array data and the shifted text.
 */
#include "CXlFormulaCompiler.h"

#include "CXlRecordWriter.h"
#include "FunctionTable.h"
#include "Text.h"
#include "XlConstants.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Token classes: reference, value and array, as the high bits of operand
// tokens (tRef 0x24 / 0x44 / 0x64 and so on).
enum EClass : uint8_t { kRefClass = 0x20, kValueClass = 0x40, kArrayClass = 0x60 };

// Base token numbers. Operand tokens get their class ORed into the high bits, so tRef with
// kRefClass is 0x24. tErr and tRefErr3d share a value because one is an operator-range token and
// the other an operand base.
enum : uint8_t {
    tAdd = 0x03, tSub, tMul, tDiv, tPower, tConcat, tLT, tLE, tEQ, tGE, tGT, tNE, tIsect, tUnion, tRange,
    tUplus, tUminus, tPercent, tParen, tMissArg, tStr, tErr = 0x1C, tBool, tInt, tNum,
    tArray = 0x00, tFunc = 0x01, tFuncVar = 0x02, tRef = 0x04, tArea = 0x05, tRefErr = 0x0A, tAreaErr = 0x0B,
    tRef3d = 0x1A, tArea3d = 0x1B, tRefErr3d = 0x1C, tAreaErr3d = 0x1D,
};

// Limits on formula text length, emitted token bytes, recursion depth of the parser, and the
// characters in one string constant. The string limit is what lets ShortString store a length in
// one byte.
constexpr size_t kMaxText = 8192;
constexpr size_t kMaxTokens = 1800;
constexpr int kMaxDepth = 64;
constexpr size_t kMaxStringConstant = 255;
constexpr size_t kFormulaRecordHead = 22;
constexpr size_t kArrayRecordHead = 14;

// Parameter classes of the functions whose parameters are not all values.
// The last letter repeats for further arguments.
struct SParamClasses {
    const char16_t* name;
    const char* classes;
};

// Looked up by upper-cased function name when Functions builds its table. R means reference, A
// means array and V means value. For example, IF has "VRR", so its condition is a value and both
// of its branches are references.
constexpr SParamClasses kParamClasses[] = {
    {u"COUNT", "R"}, {u"IF", "VRR"}, {u"SUM", "R"}, {u"AVERAGE", "R"}, {u"MIN", "R"}, {u"MAX", "R"},
    {u"ROW", "R"}, {u"COLUMN", "R"}, {u"NPV", "VR"}, {u"STDEV", "R"}, {u"LOOKUP", "VRR"}, {u"INDEX", "RVVV"},
    {u"AND", "R"}, {u"OR", "R"}, {u"COUNTA", "R"}, {u"PRODUCT", "R"}, {u"VAR", "R"}, {u"ROWS", "R"},
    {u"COLUMNS", "R"}, {u"OFFSET", "RVVVV"}, {u"SUMPRODUCT", "A"}, {u"MATCH", "VRR"}, {u"VLOOKUP", "VRVV"},
    {u"HLOOKUP", "VRVV"}, {u"CHOOSE", "VR"}, {u"AREAS", "R"}, {u"ISREF", "R"}, {u"CELL", "VR"},
    {u"SUMIF", "RVR"}, {u"COUNTIF", "RV"}, {u"COUNTBLANK", "R"}, {u"SUBTOTAL", "VR"}, {u"LARGE", "RV"},
    {u"SMALL", "RV"}, {u"RANK", "VRV"}, {u"MEDIAN", "R"}, {u"SUMSQ", "R"}, {u"AVEDEV", "R"}, {u"DEVSQ", "R"},
    {u"GEOMEAN", "R"}, {u"HARMEAN", "R"}, {u"KURT", "R"}, {u"SKEW", "R"}, {u"MODE", "R"},
    {u"QUARTILE", "RV"}, {u"PERCENTILE", "RV"}, {u"PERCENTRANK", "RVV"}, {u"STDEVP", "R"}, {u"VARP", "R"},
    {u"STDEVA", "R"}, {u"VARA", "R"}, {u"STDEVPA", "R"}, {u"VARPA", "R"}, {u"AVERAGEA", "R"}, {u"MAXA", "R"},
    {u"MINA", "R"}, {u"MMULT", "A"}, {u"TRANSPOSE", "A"}, {u"MINVERSE", "A"}, {u"MDETERM", "A"},
    {u"LINEST", "AAVV"}, {u"TREND", "AAAV"}, {u"GROWTH", "AAAV"}, {u"LOGEST", "AAVV"}, {u"SUMX2MY2", "A"},
    {u"SUMX2PY2", "A"}, {u"SUMXMY2", "A"}, {u"CORREL", "A"}, {u"COVAR", "A"}, {u"PEARSON", "A"},
    {u"RSQ", "A"}, {u"SLOPE", "A"}, {u"INTERCEPT", "A"}, {u"STEYX", "A"}, {u"FORECAST", "VA"},
    {u"FREQUENCY", "A"}, {u"TTEST", "AAV"}, {u"FTEST", "A"}, {u"CHITEST", "A"}, {u"PROB", "AAV"},
    {u"IRR", "RV"}, {u"MIRR", "RV"}, {u"DCOUNT", "R"}, {u"DSUM", "R"}, {u"DAVERAGE", "R"}, {u"DMIN", "R"},
    {u"DMAX", "R"}, {u"DSTDEV", "R"}, {u"DPRODUCT", "R"}, {u"DSTDEVP", "R"}, {u"DVAR", "R"}, {u"DVARP", "R"},
    {u"DCOUNTA", "R"}, {u"DGET", "R"}, {u"ZTEST", "RV"}, {u"N", "R"}, {u"T", "R"},
};

// Functions whose result is a reference where one is wanted.
constexpr const char16_t* kReferenceFunctions[] = {u"INDEX", u"OFFSET", u"INDIRECT", u"IF", u"CHOOSE"};

// What the parser and the emitter need to know about one built-in function. number is its index in
// g_FunctionTable and goes into the tFunc or tFuncVar token.
struct SFunctionInfo {
    uint16_t number;
    uint8_t minArgs;
    uint8_t maxArgs;
    const char* classes;
    bool returnsReference;
};

// Built once, on first use, as a function-local static. The name keys are the table's names as
// stored, and FunctionCall looks them up with upper-cased text.
const std::unordered_map<std::u16string, SFunctionInfo>& Functions()
{
    static const auto table = [] {
        std::unordered_map<std::u16string, SFunctionInfo> map;
        for (uint16_t i = 0; i < kFunctionTableSize; ++i) {
            const SFunctionEntry& e = g_FunctionTable[i];
            // Table slots with an empty name have no function and get no entry.
            if (!e.name[0])
                continue;
            // Every parameter is a value unless kParamClasses says otherwise, and the result is a
            // value unless the name is in kReferenceFunctions.
            SFunctionInfo info{i, e.minArgs, e.maxArgs, "V", false};
            const std::u16string name(e.name);
            for (const auto& p : kParamClasses) {
                if (name == p.name)
                    info.classes = p.classes;
            }
            for (const char16_t* r : kReferenceFunctions)
                info.returnsReference = info.returnsReference || name == r;
            map.emplace(name, info);
        }
        return map;
    }();
    return table;
}

// The class of argument index, where the last letter covers every further argument. For IF
// ("VRR"), index 5 gives min(5, 2) = 2, which is 'R', so the result is kRefClass.
EClass ParamClass(const SFunctionInfo& f, size_t index)
{
    const size_t count = std::strlen(f.classes);
    const char c = f.classes[std::min(index, count - 1)];
    return c == 'R' ? kRefClass : c == 'A' ? kArrayClass : kValueClass;
}

// One reference as written: a cell or an area (whole rows or columns
// included), which parts are relative, and its sheets.
struct SRef {
    // Rows are zero-based, so the text "5" is stored as 4. For a single cell, row2 and col2 equal
    // row1 and col1 once Shift has run.
    uint32_t row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool row1Rel = true, col1Rel = true, row2Rel = true, col2Rel = true;
    bool isArea = false;
    bool wholeCols = false; // "A:C"
    bool wholeRows = false; // "1:3"
    bool hasSheet = false;
    const CXlSheet* sheetFirst = nullptr;
    const CXlSheet* sheetLast = nullptr;
    bool invalid = false; // shifted off the sheet
    size_t textStart = 0;  // where the cell part is written
    size_t textEnd = 0;
};

// One element of an array constant. code holds 0 or 1 for a Boolean and the BIFF error code for an
// error.
struct SArrayValue {
    enum Kind { Number, String, Boolean, Error } kind = Number;
    double number = 0;
    std::u16string text;
    uint8_t code = 0;
};

// A parse-tree node. Unary, Binary and Paren nodes hold their operands in children, and code holds
// their operator token. A Function node holds one child per argument, with Missing nodes for empty
// ones.
struct SNode {
    enum Kind { Number, String, Boolean, Error, Reference, Function, Unary, Binary, Paren, Missing, Array } kind;
    double number = 0;
    std::u16string text;
    uint8_t code = 0; // Boolean, error, operator token
    SRef ref;
    const SFunctionInfo* function = nullptr;
    std::vector<std::unique_ptr<SNode>> children;
    std::vector<std::vector<SArrayValue>> array;
};

using Node = std::unique_ptr<SNode>;

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsNameChar(char16_t c)
{
    return IsLetter(c) || IsDigit(c) || c == u'.' || c == u'_';
}

// Upper-cases ASCII letters only. Names, error literals and TRUE/FALSE are compared in upper case
// through this.
char16_t Upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Recursive-descent parser over the whole formula text, with m_pos as the only cursor. Each level
// calls the next tighter level, and a failure anywhere sets m_failed, which every level checks
// before going on.
class CParser {
public:
    CParser(std::u16string_view text, const SXlFormulaPlace& place) : m_text(text), m_place(place) {}

    // Succeeds only if the grammar produced a tree, nothing failed, and every character after the
    // "=" was used. Trailing text such as "=1 2x" therefore fails.
    bool Parse(Node& root)
    {
        m_pos = 1; // after "="
        root = Comparison();
        SkipSpaces();
        return root && !m_failed && m_pos == m_text.size();
    }

    // The text with each reference rewritten for the shifted place.
    std::u16string ShiftedText() const
    {
        // Splices the edits into the original text. This relies on m_edits being in ascending,
        // non-overlapping order, which holds because references are read left to right and the
        // probes and area merges trim edits from the back. With no shift there are no edits, and
        // the text comes back unchanged.
        std::u16string out;
        size_t from = 0;
        for (const auto& edit : m_edits) {
            out.append(m_text.substr(from, edit.start - from));
            out += edit.text;
            from = edit.end;
        }
        out.append(m_text.substr(from));
        return out;
    }

    // One entry per sheet-prefixed reference, in text order. Repeated sheet pairs are kept as
    // separate entries.
    const std::vector<SXlExternSheet>& Sheets() const { return m_sheets; }

private:
    struct SEdit {
        size_t start, end;
        std::u16string text;
    };

    // Sets the sticky failure flag. Callers return its null node so that each enclosing level
    // stops.
    Node Fail()
    {
        m_failed = true;
        return nullptr;
    }

    // Skips spaces, line feeds and carriage returns. Other white space, such as tabs, stays and
    // makes the parse fail.
    void SkipSpaces()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\n' || m_text[m_pos] == u'\r'))
            ++m_pos;
    }

    // Skips white space even when the character does not match. This is why Intersection has to
    // look back to find out whether a space was passed.
    bool Peek(char16_t c)
    {
        SkipSpaces();
        return m_pos < m_text.size() && m_text[m_pos] == c;
    }

    bool Accept(char16_t c)
    {
        if (!Peek(c))
            return false;
        ++m_pos;
        return true;
    }

    // Compares the literal text at the cursor after skipping white space, and advances past it
    // only on a match.
    bool AcceptText(std::u16string_view op)
    {
        SkipSpaces();
        if (m_text.substr(m_pos, op.size()) != op)
            return false;
        m_pos += op.size();
        return true;
    }

    static Node MakeNode(SNode::Kind kind)
    {
        auto node = std::make_unique<SNode>();
        node->kind = kind;
        return node;
    }

    // right is null for unary operators and parentheses, so such nodes get a single child.
    static Node Combine(SNode::Kind kind, uint8_t op, Node left, Node right)
    {
        Node node = MakeNode(kind);
        node->code = op;
        node->children.push_back(std::move(left));
        if (right)
            node->children.push_back(std::move(right));
        return node;
    }

    // Raises the shared depth counter for the lifetime of one call and lowers it on every return
    // path. Comparison and Unary check the counter against kMaxDepth, so deep nesting of
    // parentheses or chains like "=-----1" fail instead of exhausting the stack.
    struct SDepth {
        explicit SDepth(int& depth) : m_depth(++depth) {}
        ~SDepth() { --m_depth; }
        int& m_depth;
    };

    // Lowest precedence: comparison operators, left-associative, over concatenation operands.
    Node Comparison()
    {
        SDepth depth(m_depth);
        if (m_depth > kMaxDepth)
            return Fail();
        Node left = Concat();
        while (left && !m_failed) {
            uint8_t op = 0;
            // Two-character operators are tried first, so "<=" is not read as "<" followed by "=".
            if (AcceptText(u"<>"))
                op = tNE;
            else if (AcceptText(u"<="))
                op = tLE;
            else if (AcceptText(u">="))
                op = tGE;
            else if (Accept(u'<'))
                op = tLT;
            else if (Accept(u'>'))
                op = tGT;
            else if (Accept(u'='))
                op = tEQ;
            else
                break;
            Node right = Concat();
            if (!right)
                return Fail();
            left = Combine(SNode::Binary, op, std::move(left), std::move(right));
        }
        return left;
    }

    // Builds one left-associative binary level from a member pointer to the next tighter level and
    // its operator characters. For example, "1-2-3" becomes (1-2)-3.
    template <class Next>
    Node BinaryLevel(Next next, std::initializer_list<std::pair<char16_t, uint8_t>> ops)
    {
        Node left = (this->*next)();
        while (left && !m_failed) {
            uint8_t op = 0;
            // At most one operator is taken per round: once op is set, the later Accept calls are
            // not made.
            for (const auto& [c, token] : ops) {
                if (!op && Accept(c))
                    op = token;
            }
            if (!op)
                break;
            Node right = (this->*next)();
            if (!right)
                return Fail();
            left = Combine(SNode::Binary, op, std::move(left), std::move(right));
        }
        return left;
    }

    // Precedence from loosest to tightest: comparison, &, + and -, * and /, ^, postfix %, unary
    // sign, intersection, range, primary. Because unary sign sits below ^, "-2^2" parses as
    // (-2)^2.
    Node Concat() { return BinaryLevel(&CParser::Additive, {{u'&', tConcat}}); }
    Node Additive() { return BinaryLevel(&CParser::Multiplicative, {{u'+', tAdd}, {u'-', tSub}}); }
    Node Multiplicative() { return BinaryLevel(&CParser::Power, {{u'*', tMul}, {u'/', tDiv}}); }
    Node Power() { return BinaryLevel(&CParser::Percent, {{u'^', tPower}}); }

    // Percent may repeat, so "50%%" is two nested tPercent nodes.
    Node Percent()
    {
        Node operand = Unary();
        while (operand && Accept(u'%'))
            operand = Combine(SNode::Unary, tPercent, std::move(operand), nullptr);
        return operand;
    }

    // A sign recurses on itself, so "--1" nests two unary nodes. Each level passes the depth
    // guard.
    Node Unary()
    {
        SDepth depth(m_depth);
        if (m_depth > kMaxDepth)
            return Fail();
        if (Accept(u'-')) {
            Node operand = Unary();
            return operand ? Combine(SNode::Unary, tUminus, std::move(operand), nullptr) : Fail();
        }
        if (Accept(u'+')) {
            Node operand = Unary();
            return operand ? Combine(SNode::Unary, tUplus, std::move(operand), nullptr) : Fail();
        }
        return Intersection();
    }

    // Reference operators: ":" binds tighter than the space of an
    // intersection.
    Node Intersection()
    {
        // An intersection needs white space between two operands and a reference starting on the
        // right. Otherwise the loop ends and the space is left to the caller.
        Node left = RangeOp();
        while (left && !m_failed) {
            // Spaces may already have been stepped over by a look for ":".
            const size_t before = m_pos;
            SkipSpaces();
            // The look for ":" in RangeOp may already have skipped the spaces. In that case the
            // character just before the cursor shows that a space was there.
            const bool spaced = m_pos > before || (m_pos > 0 && m_text[m_pos - 1] == u' ');
            if (!spaced || !StartsReference())
                break;
            Node right = RangeOp();
            if (!right)
                return Fail();
            left = Combine(SNode::Binary, tIsect, std::move(left), std::move(right));
        }
        return left;
    }

    // Reads ":" chains. Two plain cells are folded into one area reference, and any other pair
    // becomes a tRange operator node.
    Node RangeOp()
    {
        Node left = Primary();
        while (left && !m_failed && Accept(u':')) {
            Node right = Primary();
            if (!right)
                return Fail();
            // Two plain cells on the same sheet make one area.
            if (left->kind == SNode::Reference && right->kind == SNode::Reference && !left->ref.isArea &&
                !right->ref.isArea && !right->ref.hasSheet) {
                SRef& a = left->ref;
                const SRef& b = right->ref;
                a.row2 = b.row1;
                a.col2 = b.col1;
                a.row2Rel = b.row1Rel;
                a.col2Rel = b.col1Rel;
                a.isArea = true;
                a.invalid = a.invalid || b.invalid;
                a.textEnd = b.textEnd;
                // The two cells' rewritten texts become one for the area.
                while (!m_edits.empty() && m_edits.back().start >= a.textStart)
                    m_edits.pop_back();
                // For "A1:B2", the edits of A1 and of B2 were dropped by the loop above, and one
                // edit now covers the whole area text from A1's start to B2's end.
                RecordEdit(a);
                continue;
            }
            // Reached for areas, sheet-prefixed right-hand cells and non-reference operands, such
            // as "A1:B2:C3" after its first fold.
            left = Combine(SNode::Binary, tRange, std::move(left), std::move(right));
        }
        return left;
    }

    // A pure look-ahead. ReadReference moves the cursor, may set the failure flag, and appends
    // edits and sheets, so all four are restored whatever the answer.
    bool StartsReference()
    {
        const size_t save = m_pos;
        const bool failed = m_failed;
        const size_t edits = m_edits.size();
        const size_t sheets = m_sheets.size();
        SRef ref;
        const bool isRef = ReadReference(ref, false);
        m_pos = save;
        m_failed = failed;
        m_edits.resize(edits);
        m_sheets.resize(sheets);
        return isRef;
    }

    // The first character picks the kind of operand. Anything not listed, such as a closing
    // parenthesis where an operand is expected, fails.
    Node Primary()
    {
        SkipSpaces();
        if (m_pos >= m_text.size())
            return Fail();
        const char16_t c = m_text[m_pos];
        if (c == u'(') {
            ++m_pos;
            Node inner = Comparison();
            // Inside parentheses, commas form a union of their operands. In function arguments,
            // commas instead end an argument, because Comparison stops at them.
            while (inner && Accept(u',')) {
                Node next = Comparison();
                if (!next)
                    return Fail();
                inner = Combine(SNode::Binary, tUnion, std::move(inner), std::move(next));
            }
            if (!inner || !Accept(u')'))
                return Fail();
            return Combine(SNode::Paren, tParen, std::move(inner), nullptr);
        }
        if (c == u'"')
            return StringConstant();
        if (c == u'{')
            return ArrayConstant();
        if (c == u'#')
            return ErrorConstant();
        // Text starting with a digit may be a whole-row reference such as "1:3", so a rows-only
        // reference is tried before the number.
        if (IsDigit(c) || c == u'.') {
            SRef ref;
            if (ReadReference(ref, true)) {
                Node node = MakeNode(SNode::Reference);
                node->ref = ref;
                return node;
            }
            return NumberConstant();
        }
        // Letters, "$", a quote or "_" start a cell reference, a sheet prefix, a function name or
        // a Boolean.
        if (IsLetter(c) || c == u'$' || c == u'\'' || c == u'_')
            return NameOrReference();
        return Fail();
    }

    // Reads digits and dots, and an exponent only when a digit follows the "e" and optional sign.
    // For "1e", the "e" is left unread, and Parse then fails on the leftover text.
    Node NumberConstant()
    {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && (IsDigit(m_text[m_pos]) || m_text[m_pos] == u'.'))
            ++m_pos;
        if (m_pos < m_text.size() && (m_text[m_pos] == u'e' || m_text[m_pos] == u'E')) {
            size_t p = m_pos + 1;
            if (p < m_text.size() && (m_text[p] == u'+' || m_text[p] == u'-'))
                ++p;
            if (p < m_text.size() && IsDigit(m_text[p])) {
                m_pos = p;
                while (m_pos < m_text.size() && IsDigit(m_text[m_pos]))
                    ++m_pos;
            }
        }
        // Only ASCII digits, dots, "e" and signs reach this point, so narrowing each character to
        // char loses nothing.
        std::string narrow;
        for (size_t i = start; i < m_pos; ++i)
            narrow += static_cast<char>(m_text[i]);
        char* end = nullptr;
        const double value = std::strtod(narrow.c_str(), &end);
        // strtod must use every character. "1.2.3" stops early and fails, and an overflow to
        // infinity fails.
        if (narrow.empty() || end != narrow.c_str() + narrow.size() || !std::isfinite(value))
            return Fail();
        Node node = MakeNode(SNode::Number);
        node->number = value;
        return node;
    }

    // Starts at the opening quote. A doubled quote stands for one quote in the text. Text with no
    // closing quote returns false, with the cursor at the end.
    bool ReadQuoted(char16_t quote, std::u16string& out)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == quote) {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                    out += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return true;
            }
            out += m_text[m_pos++];
        }
        return false;
    }

    Node StringConstant()
    {
        Node node = MakeNode(SNode::String);
        // A string over 255 characters fails, since its length must fit in the one-byte count that
        // ShortString writes.
        if (!ReadQuoted(u'"', node->text) || node->text.size() > kMaxStringConstant)
            return Fail();
        return node;
    }

    // Matches the error literals without regard to letter case. On a match, it moves past the
    // literal and returns its BIFF code. With no match, the cursor stays where it was.
    std::optional<uint8_t> ReadErrorLiteral()
    {
        for (std::u16string_view literal : {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"}) {
            // Only compares a literal that fits in the remaining text.
            if (m_text.size() - m_pos >= literal.size()) {
                std::u16string candidate;
                for (size_t i = 0; i < literal.size(); ++i)
                    candidate += Upper(m_text[m_pos + i]);
                if (candidate == literal) {
                    m_pos += literal.size();
                    return BiffErrorOfLiteral(literal);
                }
            }
        }
        return std::nullopt;
    }

    Node ErrorConstant()
    {
        const auto code = ReadErrorLiteral();
        if (!code)
            return Fail();
        Node node = MakeNode(SNode::Error);
        node->code = *code;
        return node;
    }

    // One element of an array constant: a string, an error, an optionally signed number, or
    // TRUE/FALSE. Cell references and expressions are not accepted here.
    bool ReadArrayValue(SArrayValue& value)
    {
        SkipSpaces();
        if (m_pos >= m_text.size())
            return false;
        const char16_t c = m_text[m_pos];
        if (c == u'"') {
            value.kind = SArrayValue::String;
            return ReadQuoted(u'"', value.text) && value.text.size() <= kMaxStringConstant;
        }
        if (c == u'#') {
            const auto code = ReadErrorLiteral();
            value.kind = SArrayValue::Error;
            value.code = code.value_or(0);
            return code.has_value();
        }
        // The sign is read here rather than as a unary operator, so that "-1" is stored as the
        // number -1.
        double sign = 1;
        if (c == u'-' || c == u'+') {
            sign = c == u'-' ? -1 : 1;
            ++m_pos;
            SkipSpaces();
        }
        if (m_pos < m_text.size() && (IsDigit(m_text[m_pos]) || m_text[m_pos] == u'.')) {
            Node number = NumberConstant();
            if (!number)
                return false;
            value.kind = SArrayValue::Number;
            value.number = sign * number->number;
            return true;
        }
        std::u16string word;
        while (m_pos < m_text.size() && IsLetter(m_text[m_pos]))
            word += Upper(m_text[m_pos++]);
        // A minus sign before a word fails, so "-TRUE" is refused.
        if (sign != 1 || (word != u"TRUE" && word != u"FALSE"))
            return false;
        value.kind = SArrayValue::Boolean;
        value.code = word == u"TRUE";
        return true;
    }

    // Rows are split by ";" and columns by ",". For example, "{1,2;3,4}" gives two rows of two. An
    // empty "{}" fails because at least one value is required.
    Node ArrayConstant()
    {
        ++m_pos;
        Node node = MakeNode(SNode::Array);
        node->array.emplace_back();
        while (true) {
            SArrayValue value;
            if (!ReadArrayValue(value))
                return Fail();
            node->array.back().push_back(value);
            if (Accept(u','))
                continue;
            if (Accept(u';')) {
                node->array.emplace_back();
                continue;
            }
            if (Accept(u'}'))
                break;
            return Fail();
        }
        // Every row must be as wide as the first, so "{1,2;3}" fails.
        const size_t width = node->array.front().size();
        for (const auto& row : node->array) {
            if (row.size() != width)
                return Fail();
        }
        // Bounds come from the one-byte column count and the 16-bit row count that EmitArray
        // writes, each stored minus one.
        if (width > 256 || node->array.size() > 65536)
            return Fail();
        return node;
    }

    // A sheet prefix: Sheet1!, 'My sheet'!, Sheet1:Sheet3!. Only sheets of
    // this workbook; anything else would be a link to another file.
    bool ReadSheetPrefix(SRef& ref)
    {
        // A failed look leaves the cursor at start, so the same text can then be read as a cell or
        // a name.
        const size_t start = m_pos;
        std::u16string first, last;
        auto readName = [&](std::u16string& name) {
            if (m_pos < m_text.size() && m_text[m_pos] == u'\'')
                return ReadQuoted(u'\'', name) && !name.empty();
            // Unquoted names take name characters and any non-ASCII character.
            while (m_pos < m_text.size() && (IsNameChar(m_text[m_pos]) || m_text[m_pos] > 0x7F))
                name += m_text[m_pos++];
            return !name.empty();
        };
        if (!readName(first)) {
            m_pos = start;
            return false;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == u':') {
            ++m_pos;
            if (!readName(last)) {
                m_pos = start;
                return false;
            }
        }
        if (m_pos >= m_text.size() || m_text[m_pos] != u'!') {
            m_pos = start;
            return false;
        }
        ++m_pos;
        // Names are resolved against the workbook. A missing sheet sets the failure flag, so the
        // whole formula fails rather than the name being read some other way.
        const CXlSheet* a = m_place.book->FindSheet(first);
        const CXlSheet* b = last.empty() ? a : m_place.book->FindSheet(last);
        if (!a || !b) {
            m_failed = true;
            m_pos = start;
            return false;
        }
        // "Sheet3:Sheet1!" is stored in workbook order, so the same range written either way gives
        // the same pair.
        if (m_place.book->IndexOf(a) > m_place.book->IndexOf(b))
            std::swap(a, b);
        ref.hasSheet = true;
        ref.sheetFirst = a;
        ref.sheetLast = b;
        return true;
    }

    struct SPart {
        std::optional<uint32_t> row, col;
        bool rowRel = true, colRel = true;
    };

    // "$C$5", "C5", "C" (with allowCol), "5" (with allowRow).
    bool ReadPart(SPart& part)
    {
        // Works on a copy of the cursor and commits it only on success. A part may hold a column,
        // a row or both, each with its own "$" flag.
        size_t p = m_pos;
        bool colAbs = false;
        if (p < m_text.size() && m_text[p] == u'$') {
            colAbs = true;
            ++p;
        }
        size_t used = 0;
        const auto col = ParseColumnLetters(m_text.substr(p), &used);
        if (col) {
            part.col = col;
            part.colRel = !colAbs;
            p += used;
        } else if (colAbs && !(p < m_text.size() && IsDigit(m_text[p]))) {
            return false;
        }
        bool rowAbs = false;
        if (col && p < m_text.size() && m_text[p] == u'$') {
            rowAbs = true;
            ++p;
        } else if (!col && colAbs) {
            rowAbs = true;
        }
        uint32_t row = 0;
        size_t digits = 0;
        // At most six digits are read. A seventh digit is then a name character, and the check
        // below rejects the part.
        while (p < m_text.size() && IsDigit(m_text[p]) && digits < 6) {
            row = row * 10 + uint32_t(m_text[p] - u'0');
            ++p;
            ++digits;
        }
        if (digits) {
            // Row numbers are one-based in the text. Row 0 or a row past the sheet fails.
            if (row == 0 || row > kXlRowCount)
                return false;
            part.row = row - 1;
            part.rowRel = !rowAbs;
        } else if (rowAbs) {
            return false;
        }
        if (!part.row && !part.col)
            return false;
        // A reference ends where a name could not go on.
        if (p < m_text.size() && (IsNameChar(m_text[p]) || m_text[p] == u'(' || m_text[p] == u'$'))
            return false;
        m_pos = p;
        return true;
    }

    // Reads an optional sheet prefix, then a cell, whole columns or whole rows. On success it also
    // shifts the reference, records its sheet pair and records its text edit. With numbersOnly,
    // used when the text starts with a digit, only whole rows are accepted, and no sheet prefix is
    // read.
    bool ReadReference(SRef& ref, bool numbersOnly)
    {
        const size_t start = m_pos;
        if (!numbersOnly)
            ReadSheetPrefix(ref);
        // An unknown sheet name in the prefix ends the attempt, leaving the failure flag set.
        if (m_failed)
            return false;
        const size_t refStart = m_pos;
        SPart a;
        if (!ReadPart(a)) {
            // The cursor goes back before any sheet prefix, so the caller can read the same text
            // again as a name.
            m_pos = start;
            return false;
        }
        if (!(a.row && a.col)) {
            // Whole columns or rows need both ends: "A:C", "$1:$3".
            SPart b;
            if (m_pos >= m_text.size() || m_text[m_pos] != u':') {
                m_pos = start;
                return false;
            }
            ++m_pos;
            if (!ReadPart(b) || a.row.has_value() != b.row.has_value() || a.col.has_value() != b.col.has_value()) {
                m_pos = start;
                return false;
            }
            ref.isArea = true;
            if (a.col) {
                ref.wholeCols = true;
                ref.col1 = *a.col;
                ref.col2 = *b.col;
                ref.col1Rel = a.colRel;
                ref.col2Rel = b.colRel;
                ref.row1 = 0;
                ref.row2 = kXlRowCount - 1;
                ref.row1Rel = ref.row2Rel = false;
            } else {
                ref.wholeRows = true;
                ref.row1 = *a.row;
                ref.row2 = *b.row;
                ref.row1Rel = a.rowRel;
                ref.row2Rel = b.rowRel;
                ref.col1 = 0;
                ref.col2 = kXlColumnCount - 1;
                ref.col1Rel = ref.col2Rel = false;
            }
        } else {
            // A full cell cannot start with a digit, so on this path it is not a reference and the
            // caller reads a number.
            if (numbersOnly) {
                m_pos = start;
                return false;
            }
            ref.row1 = ref.row2 = *a.row;
            ref.col1 = ref.col2 = *a.col;
            ref.row1Rel = ref.row2Rel = a.rowRel;
            ref.col1Rel = ref.col2Rel = a.colRel;
        }
        // Whole columns start with letters, so on the digit path they are refused as well.
        if (numbersOnly && ref.wholeCols) {
            m_pos = start;
            return false;
        }
        // The edit covers only the cell part after any sheet prefix, so the sheet name is kept as
        // written.
        Shift(ref);
        if (ref.hasSheet)
            m_sheets.push_back({ref.sheetFirst, ref.sheetLast});
        ref.textStart = refStart;
        ref.textEnd = m_pos;
        RecordEdit(ref);
        return true;
    }

    // Absolute parts never move. A relative part moved outside 0 to limit-1 reports failure and
    // leaves its value as it was.
    static bool ShiftOne(uint32_t& value, bool relative, int32_t shift, uint32_t limit)
    {
        if (!relative)
            return true;
        const int64_t moved = int64_t(value) + shift;
        if (moved < 0 || moved >= int64_t(limit))
            return false;
        value = static_cast<uint32_t>(moved);
        return true;
    }

    // For example, a relative row 0 with rowShift -1 gives -1, so the reference becomes invalid
    // and is later written as "#REF!". Whole columns have absolute rows, so only their columns
    // move.
    void Shift(SRef& ref) const
    {
        const int32_t dr = m_place.rowShift;
        const int32_t dc = m_place.colShift;
        bool ok = ShiftOne(ref.row1, ref.row1Rel, dr, kXlRowCount) && ShiftOne(ref.col1, ref.col1Rel, dc, kXlColumnCount);
        if (ref.isArea || ref.wholeCols || ref.wholeRows)
            ok = ok && ShiftOne(ref.row2, ref.row2Rel, dr, kXlRowCount) &&
                 ShiftOne(ref.col2, ref.col2Rel, dc, kXlColumnCount);
        else {
            ref.row2 = ref.row1;
            ref.col2 = ref.col1;
        }
        ref.invalid = !ok;
    }

    // Produces the reference's new text, with "$" kept on absolute parts. For example, "A1"
    // shifted one row down and one column right becomes "B2", while "$A$1" stays "$A$1".
    void RecordEdit(const SRef& ref)
    {
        // With no shift, no edits are recorded, and ShiftedText returns the original text.
        if (m_place.rowShift == 0 && m_place.colShift == 0)
            return;
        auto part = [](std::optional<uint32_t> row, bool rowRel, std::optional<uint32_t> col, bool colRel) {
            std::u16string text;
            if (col)
                text += (colRel ? u"" : u"$") + ColumnLetters(*col);
            if (row)
                text += (rowRel ? u"" : u"$") + FromUtf8(std::to_string(*row + 1));
            return text;
        };
        std::u16string text;
        if (ref.invalid)
            text = u"#REF!";
        else if (ref.wholeCols)
            text = part({}, false, ref.col1, ref.col1Rel) + u":" + part({}, false, ref.col2, ref.col2Rel);
        else if (ref.wholeRows)
            text = part(ref.row1, ref.row1Rel, {}, false) + u":" + part(ref.row2, ref.row2Rel, {}, false);
        else if (ref.isArea)
            text = part(ref.row1, ref.row1Rel, ref.col1, ref.col1Rel) + u":" + part(ref.row2, ref.row2Rel, ref.col2, ref.col2Rel);
        else
            text = part(ref.row1, ref.row1Rel, ref.col1, ref.col1Rel);
        m_edits.push_back({ref.textStart, ref.textEnd, text});
    }

    // A reference is tried first. Otherwise the name is a function call if "(" follows, or TRUE or
    // FALSE. Any other name fails.
    Node NameOrReference()
    {
        SRef ref;
        if (ReadReference(ref, false)) {
            Node node = MakeNode(SNode::Reference);
            node->ref = ref;
            return node;
        }
        // A reference attempt that failed on an unknown sheet has already set the failure flag, so
        // no name is read.
        if (m_failed)
            return nullptr;
        std::u16string name;
        while (m_pos < m_text.size() && IsNameChar(m_text[m_pos]))
            name += Upper(m_text[m_pos++]);
        // The name is upper-cased as it is read, so "sum(" finds SUM.
        if (Peek(u'('))
            return FunctionCall(name);
        if (name == u"TRUE" || name == u"FALSE") {
            Node node = MakeNode(SNode::Boolean);
            node->code = name == u"TRUE";
            return node;
        }
        // Defined names and add-in functions are not known here.
        return Fail();
    }

    // Unknown function names fail. Arguments are full comparisons, and the count is checked
    // against the function's limits.
    Node FunctionCall(const std::u16string& name)
    {
        const auto found = Functions().find(name);
        if (found == Functions().end())
            return Fail();
        // Cannot fail here, since the caller has just seen "(". This consumes it.
        Accept(u'(');
        Node node = MakeNode(SNode::Function);
        node->function = &found->second;
        if (!Accept(u')')) {
            while (true) {
                SkipSpaces();
                // An empty argument, as in "IF(A1,,2)" or a trailing comma, becomes a Missing node
                // and is emitted as tMissArg.
                if (Peek(u',') || Peek(u')'))
                    node->children.push_back(MakeNode(SNode::Missing));
                else if (Node arg = Comparison())
                    node->children.push_back(std::move(arg));
                else
                    return Fail();
                if (Accept(u','))
                    continue;
                if (Accept(u')'))
                    break;
                return Fail();
            }
        }
        const size_t count = node->children.size();
        const SFunctionInfo& f = *node->function;
        // Functions with a variable argument count accept up to 30 arguments.
        const size_t max = f.maxArgs == kVariableArgCount ? 30 : f.maxArgs;
        if (count < f.minArgs || count > max)
            return Fail();
        return node;
    }

    std::u16string_view m_text;
    const SXlFormulaPlace& m_place;
    size_t m_pos = 0;
    int m_depth = 0;
    bool m_failed = false;
    std::vector<SEdit> m_edits;
    std::vector<SXlExternSheet> m_sheets;
};

// Writes the tree as BIFF tokens in postfix order. Array-constant values go to the separate extra
// buffer, in the order their tArray tokens appear in tokens.
class CEmitter {
public:
    CEmitter(const std::vector<SXlExternSheet>& sheets, std::vector<uint16_t> sheetIndexes)
        : m_sheets(sheets), m_indexes(std::move(sheetIndexes))
    {
        // Room for most formulas' tokens at once rather than growing a few
        // bytes at a time.
        tokens.reserve(64);
    }

    std::vector<uint8_t> tokens;
    std::vector<uint8_t> extra;

    // cls is the class the context wants from this node: reference, value or array. It sets the
    // high bits of operand tokens, and it selects how function arguments are classed.
    void Emit(const SNode& node, EClass cls)
    {
        // Ordinary operators take value operands, or array operands when the whole context is an
        // array.
        const EClass operand = cls == kArrayClass ? kArrayClass : kValueClass;
        switch (node.kind) {
        case SNode::Number:
            // Whole numbers from 0 to 65535 use the short tInt form. 3 becomes tInt with 3, while
            // 3.5 or 70000 becomes tNum with eight bytes. A negative literal reaches this point as
            // a positive number under tUminus.
            if (node.number >= 0 && node.number <= 65535 && node.number == std::floor(node.number)) {
                U8(tInt);
                U16(static_cast<uint16_t>(node.number));
            } else {
                U8(tNum);
                F64(tokens, node.number);
            }
            break;
        case SNode::String:
            U8(tStr);
            ShortString(tokens, node.text);
            break;
        case SNode::Boolean:
            U8(tBool);
            U8(node.code);
            break;
        case SNode::Error:
            U8(tErr);
            U8(node.code);
            break;
        case SNode::Missing:
            U8(tMissArg);
            break;
        case SNode::Reference:
            EmitReference(node.ref, cls);
            break;
        case SNode::Array:
            EmitArray(node, cls == kArrayClass ? kArrayClass : kValueClass);
            break;
        case SNode::Paren:
            // The parentheses token follows its operand, as every operator does in postfix order.
            Emit(*node.children[0], cls);
            U8(tParen);
            break;
        case SNode::Unary:
            Emit(*node.children[0], operand);
            U8(node.code);
            break;
        case SNode::Binary: {
            // Range, union and intersection need reference operands, so their sides are emitted in
            // reference class.
            const bool referenceOp = node.code == tRange || node.code == tUnion || node.code == tIsect;
            Emit(*node.children[0], referenceOp ? kRefClass : operand);
            Emit(*node.children[1], referenceOp ? kRefClass : operand);
            U8(node.code);
            break;
        }
        case SNode::Function:
            EmitFunction(node, cls);
            break;
        }
    }

private:
    void U8(uint8_t v) { tokens.push_back(v); }
    void U16(uint16_t v)
    {
        tokens.push_back(static_cast<uint8_t>(v));
        tokens.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put16(std::vector<uint8_t>& out, uint16_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void F64(std::vector<uint8_t>& out, double v)
    {
        uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        out.insert(out.end(), bytes, bytes + 8);
    }
    // True when every character fits in one byte, so the string can be stored with one byte per
    // character.
    static bool Compressed(const std::u16string& text)
    {
        for (char16_t c : text) {
            if (c > 0xFF)
                return false;
        }
        return true;
    }
    static void Chars(std::vector<uint8_t>& out, const std::u16string& text, bool compressed)
    {
        for (char16_t c : text) {
            if (compressed)
                out.push_back(static_cast<uint8_t>(c));
            else
                Put16(out, c);
        }
    }
    // The layout is a one-byte length, a flag of 0 for one-byte characters or 1 for UTF-16
    // characters, then the characters.
    static void ShortString(std::vector<uint8_t>& out, const std::u16string& text)
    {
        const bool compressed = Compressed(text);
        out.push_back(static_cast<uint8_t>(text.size()));
        out.push_back(compressed ? 0 : 1);
        Chars(out, text, compressed);
    }

    // The column goes in the low bits, 0x4000 marks a relative column, and 0x8000 marks a relative
    // row. For column 2 with both parts relative, the word is 0xC002.
    uint16_t ColumnWord(uint32_t col, bool colRel, bool rowRel)
    {
        return static_cast<uint16_t>(col | (colRel ? 0x4000 : 0) | (rowRel ? 0x8000 : 0));
    }

    // Picks cell or area, 2D or 3D, and normal or error token, then appends the sheet index and
    // the coordinates. An area is written as row1, row2, then both column words.
    void EmitReference(const SRef& ref, EClass cls)
    {
        const bool area = ref.isArea;
        uint16_t ixti = 0;
        if (ref.hasSheet) {
            // Finds the reference's sheet pair among the parser's pairs, to get the workbook index
            // that CompileFormula obtained for it.
            for (size_t i = 0; i < m_sheets.size(); ++i) {
                if (m_sheets[i] == SXlExternSheet{ref.sheetFirst, ref.sheetLast})
                    ixti = m_indexes[i];
            }
        }
        uint8_t base = area ? (ref.hasSheet ? tArea3d : tArea) : (ref.hasSheet ? tRef3d : tRef);
        // A reference shifted off the sheet keeps its token size but uses the error form, padded
        // with zeros in place of coordinates.
        if (ref.invalid)
            base = area ? (ref.hasSheet ? tAreaErr3d : tAreaErr) : (ref.hasSheet ? tRefErr3d : tRefErr);
        U8(static_cast<uint8_t>(base | uint8_t(cls)));
        if (ref.hasSheet)
            U16(ixti);
        if (ref.invalid) {
            tokens.insert(tokens.end(), area ? 8 : 4, 0);
            return;
        }
        if (area) {
            U16(static_cast<uint16_t>(ref.row1));
            U16(static_cast<uint16_t>(ref.row2));
            U16(ColumnWord(ref.col1, ref.col1Rel, ref.row1Rel));
            U16(ColumnWord(ref.col2, ref.col2Rel, ref.row2Rel));
        } else {
            U16(static_cast<uint16_t>(ref.row1));
            U16(ColumnWord(ref.col1, ref.col1Rel, ref.row1Rel));
        }
    }

    // The token itself carries seven reserved zero bytes. The values follow in extra: the column
    // count minus one, the row count minus one, then each element row by row. For example,
    // "{1,2;3,4}" writes 1, then 1, then four number entries.
    void EmitArray(const SNode& node, EClass cls)
    {
        U8(static_cast<uint8_t>(uint8_t(tArray) | uint8_t(cls)));
        tokens.insert(tokens.end(), 7, 0);
        const size_t cols = node.array.front().size();
        // Parsing ensures that every row has the first row's width and that the counts fit these
        // fields.
        extra.push_back(static_cast<uint8_t>(cols - 1));
        Put16(extra, static_cast<uint16_t>(node.array.size() - 1));
        for (const auto& row : node.array) {
            for (const SArrayValue& v : row) {
                switch (v.kind) {
                case SArrayValue::Number:
                    extra.push_back(0x01);
                    F64(extra, v.number);
                    break;
                case SArrayValue::String: {
                    extra.push_back(0x02);
                    const bool compressed = Compressed(v.text);
                    Put16(extra, static_cast<uint16_t>(v.text.size()));
                    extra.push_back(compressed ? 0 : 1);
                    Chars(extra, v.text, compressed);
                    break;
                }
                case SArrayValue::Boolean:
                case SArrayValue::Error:
                    // Booleans and errors are padded to nine bytes, the same size as a number
                    // entry.
                    extra.push_back(v.kind == SArrayValue::Boolean ? 0x04 : 0x10);
                    extra.push_back(v.code);
                    extra.insert(extra.end(), 7, 0);
                    break;
                }
            }
        }
    }

    // Arguments are emitted first, each in its parameter's class. The function token follows.
    void EmitFunction(const SNode& node, EClass cls)
    {
        const SFunctionInfo& f = *node.function;
        for (size_t i = 0; i < node.children.size(); ++i) {
            EClass param = ParamClass(f, i);
            // In an array context, value parameters become array parameters, while reference
            // parameters stay references.
            if (cls == kArrayClass && param == kValueClass)
                param = kArrayClass;
            Emit(*node.children[i], param);
        }
        // A function gives a reference only when one is wanted and it can return one, as INDEX
        // can. Otherwise it follows the context.
        const EClass own = (cls == kRefClass && f.returnsReference) ? kRefClass
                           : cls == kArrayClass                      ? kArrayClass
                                                                     : kValueClass;
        // Functions with a fixed argument count use tFunc, which needs no count. All others use
        // tFuncVar with a one-byte argument count before the function number.
        const bool fixed = f.minArgs == f.maxArgs && f.maxArgs != kVariableArgCount;
        if (fixed) {
            U8(static_cast<uint8_t>(uint8_t(tFunc) | uint8_t(own)));
            U16(f.number);
        } else {
            U8(static_cast<uint8_t>(uint8_t(tFuncVar) | uint8_t(own)));
            U8(static_cast<uint8_t>(node.children.size()));
            U16(f.number);
        }
    }

    // Refers to the parser's vector, so the parser must outlive the emitter, as it does in
    // CompileFormula.
    const std::vector<SXlExternSheet>& m_sheets;
    std::vector<uint16_t> m_indexes;
};

} // namespace

// Requires a workbook and a text of 2 to 8192 characters starting with "=". Returns false with out
// untouched on any parse or size failure.
bool CompileFormula(std::u16string_view text, const SXlFormulaPlace& place, SXlFormula& out)
{
    if (!place.book || text.size() < 2 || text.size() > kMaxText || text[0] != u'=')
        return false;
    CParser parser(text, place);
    Node root;
    if (!parser.Parse(root))
        return false;
    const auto& sheets = parser.Sheets();
    // Every sheet-prefixed reference is counted as a possible new entry, so the check holds even
    // if none of its pairs is in the table yet.
    if (place.book->ExternSheets().size() + sheets.size() > CXlBook::kMaxExternSheets)
        return false;
    // Sheet pairs join the workbook's table only once the formula compiled.
    std::vector<uint16_t> indexes;
    for (const SXlExternSheet& entry : sheets)
        indexes.push_back(place.book->ExternSheetIndex(entry));
    CEmitter emitter(sheets, std::move(indexes));
    // An array formula is emitted in array class, so its functions take array arguments. Any other
    // formula starts in value class.
    emitter.Emit(*root, place.isArray ? kArrayClass : kValueClass);
    // The token bytes and the array data each have their own bound before the combined record size
    // is checked.
    if (emitter.tokens.size() > kMaxTokens || emitter.extra.size() > kMaxTokens * 4)
        return false;
    // Tokens and array data together go into one record: the FORMULA record
    // (22 bytes before them) or, for an array formula, its ARRAY record (14).
    const size_t recordHead = place.isArray ? kArrayRecordHead : kFormulaRecordHead;
    if (recordHead + emitter.tokens.size() + emitter.extra.size() > CXlRecordWriter::kMaxBody)
        return false;
    out.tokens = std::move(emitter.tokens);
    out.extra = std::move(emitter.extra);
    out.text = parser.ShiftedText();
    out.isArray = false;
    out.arrayMember = false;
    return true;
}
