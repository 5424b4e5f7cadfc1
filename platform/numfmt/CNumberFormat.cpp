// Tokenizer and section analysis of number-format codes.
#include "CNumberFormat.h"

#include <array>
#include <charconv>

namespace {

using Kind = CNumberFormat::TokenKind;
using Token = CNumberFormat::Token;
using Section = CNumberFormat::Section;

// A fifth section separator makes the tokenizer reject the whole code.
constexpr size_t kMaxSections = 4;
constexpr int kFirstPaletteColor = 8;   // [Color1] is palette index 8
// ColorN accepts N from 1 to this count and maps it to palette index 7 + N, so Color56 is index
// 63.
constexpr int kPaletteColors = 56;
// Zeros beyond this count after the point stay ordinary characters: ss.0000 keeps three and shows
// the fourth 0 as text.
constexpr int kMaxSubSecondDigits = 3;

// Names match regardless of case but only at full length, so [Redder] is not a named color.
struct NamedColor {
    std::u16string_view name;
    int paletteIndex;
};
constexpr std::array<NamedColor, 8> kNamedColors = {{
    {u"black", 8}, {u"white", 9}, {u"red", 10}, {u"green", 11},
    {u"blue", 12}, {u"yellow", 13}, {u"magenta", 14}, {u"cyan", 15},
}};

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}

bool IsDateKind(Kind kind)
{
    switch (kind) {
    case Kind::Year: case Kind::Month: case Kind::Minute: case Kind::Day: case Kind::Hour:
    case Kind::Second: case Kind::AmPm: case Kind::ElapsedHours: case Kind::ElapsedMinutes:
    case Kind::ElapsedSeconds:
        return true;
    default:
        return false;
    }
}

// Date letters, and how a run of them becomes a token.
struct DateLetter {
    char16_t letter;
    Kind kind;
    int maxWidth;
};
// maxWidth caps the width recorded, not the run consumed: yyyyyy becomes one Year token of width
// 4.
constexpr std::array<DateLetter, 5> kDateLetters = {{
    {u'y', Kind::Year, 4}, {u'm', Kind::Month, 5}, {u'd', Kind::Day, 4},
    {u'h', Kind::Hour, 2}, {u's', Kind::Second, 2},
}};

// Spaces are dropped first, so [<1 000] reads 1000; any non-ASCII unit or leftover text fails, and
// from_chars takes no leading plus sign, so [>+5] fails.
bool ParseNumber(std::u16string_view text, double& value)
{
    std::string ascii;
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        if (c != u' ')
            ascii += static_cast<char>(c);
    }
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    return result.ec == std::errc() && result.ptr == ascii.data() + ascii.size() && !ascii.empty();
}

// Splits a code into sections of tokens in one left-to-right pass; a condition or color is stored
// on the section current when it appears. It starts with one empty section, so a code with no
// separator still has one section.
class CTokenizer {
public:
    explicit CTokenizer(std::u16string_view code) : m_code(code) { m_sections.emplace_back(); }

    bool Run();
    std::vector<Section>& Sections() { return m_sections; }

private:
    Section& Current() { return m_sections.back(); }
    void Add(Kind kind, int width = 0) { Current().tokens.push_back(Token{kind, 0, width, {}, {}}); }
    void AddLiteral(std::u16string_view text);
    bool Bracket(std::u16string_view content);
    bool Condition(std::u16string_view content);
    void Color(std::u16string_view content);
    size_t RunLength(size_t at) const;
    bool Letter(size_t& i);

    std::u16string_view m_code;
    std::vector<Section> m_sections;
};

// Adjacent literals merge, so "ab"\c becomes one Literal holding abc.
void CTokenizer::AddLiteral(std::u16string_view text)
{
    auto& tokens = Current().tokens;
    if (!tokens.empty() && tokens.back().kind == Kind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back(Token{Kind::Literal, 0, 0, std::u16string(text), {}});
}

// Counts the run of the same letter starting at at, ignoring case, so Mm counts as two.
size_t CTokenizer::RunLength(size_t at) const
{
    size_t end = at;
    while (end < m_code.size() && Lower(m_code[end]) == Lower(m_code[at]))
        ++end;
    return end - at;
}

// Fails only for an unclosed quote or bracket, a bracket that Bracket rejects, or a fifth section.
bool CTokenizer::Run()
{
    for (size_t i = 0; i < m_code.size();) {
        const char16_t c = m_code[i];
        switch (c) {
        case u'"': {
            const size_t close = m_code.find(u'"', i + 1);
            if (close == std::u16string_view::npos)
                return false;
            AddLiteral(m_code.substr(i + 1, close - i - 1));
            i = close + 1;
            break;
        }
        // A trailing backslash or underscore adds nothing; i moves past the end and the loop
        // stops.
        case u'\\':
            if (i + 1 < m_code.size())
                AddLiteral(m_code.substr(i + 1, 1));
            i += 2;
            break;
        case u'_':  // room for the next character: one blank in text
            if (i + 1 < m_code.size())
                AddLiteral(u" ");
            i += 2;
            break;
        // Both the star and the fill character after it are skipped.
        case u'*':  // repeat to fill the cell: text has no cell width to fill
            i += 2;
            break;
        case u'[': {
            const size_t close = m_code.find(u']', i + 1);
            if (close == std::u16string_view::npos || !Bracket(m_code.substr(i + 1, close - i - 1)))
                return false;
            i = close + 1;
            break;
        }
        case u';':
            if (m_sections.size() == kMaxSections)
                return false;
            m_sections.emplace_back();
            ++i;
            break;
        case u'0': case u'#': case u'?':
            Current().tokens.push_back(Token{Kind::Digit, c, 0, {}, {}});
            ++i;
            break;
        case u'.': Add(Kind::Point); ++i; break;
        case u',': Add(Kind::Comma); ++i; break;
        case u'%': Add(Kind::Percent); ++i; break;
        case u'@': Add(Kind::Text); ++i; break;
        case u'/': Add(Kind::Slash); ++i; break;
        default:
            if (!Letter(i)) {
                AddLiteral(m_code.substr(i, 1));
                ++i;
            }
            break;
        }
    }
    return true;
}

// Letters with a meaning; false leaves the character a literal.
bool CTokenizer::Letter(size_t& i)
{
    const std::u16string_view rest = m_code.substr(i);
    const char16_t lower = Lower(rest[0]);
    // E followed by a sign is an exponent and keeps the case as written; an E on its own falls
    // through and becomes a literal.
    if (lower == u'e' && rest.size() > 1 && (rest[1] == u'+' || rest[1] == u'-')) {
        Current().tokens.push_back(Token{Kind::Exponent, 0, 0, std::u16string(rest.substr(0, 2)), {}});
        i += 2;
        return true;
    }
    if (StartsWithNoCase(rest, u"General")) {
        Add(Kind::General);
        i += 7;
        return true;
    }
    // A/P keeps one letter for each half and AM/PM keeps two, in the case written: am/pm gives
    // "am" and "pm".
    if (StartsWithNoCase(rest, u"AM/PM") || StartsWithNoCase(rest, u"A/P")) {
        const bool longForm = StartsWithNoCase(rest, u"AM/PM");
        const size_t length = longForm ? 2 : 1;
        Current().tokens.push_back(Token{Kind::AmPm, 0, 0, std::u16string(rest.substr(0, length)),
                                         std::u16string(rest.substr(length + 1, length))});
        i += longForm ? 5 : 3;
        return true;
    }
    // An m here always becomes Month; AnalyzeDate later turns it into Minute based on the tokens
    // around it.
    for (const auto& letter : kDateLetters) {
        if (letter.letter == lower) {
            const size_t run = RunLength(i);
            Add(letter.kind, static_cast<int>(std::min<size_t>(run, letter.maxWidth)));
            i += run;
            return true;
        }
    }
    return false;
}

// Returns true for every bracket except a condition with an unknown operator or an unreadable
// number.
bool CTokenizer::Bracket(std::u16string_view content)
{
    if (content.empty())
        return true;
    // [$€-407] gives the literal €; with no dash, the whole rest of the bracket is the symbol.
    if (content[0] == u'$') {  // [$symbol-locale]: the symbol is shown, the locale is ours
        const size_t dash = content.find(u'-');
        AddLiteral(content.substr(1, dash == std::u16string_view::npos ? dash : dash - 1));
        return true;
    }
    if (content[0] == u'<' || content[0] == u'>' || content[0] == u'=')
        return Condition(content);
    const char16_t first = Lower(content[0]);
    // The letter must repeat exactly as written: [hh] is elapsed hours of width 2, while [hH]
    // falls through to Color and is ignored.
    if ((first == u'h' || first == u'm' || first == u's') &&
        content.find_first_not_of(content.substr(0, 1)) == std::u16string_view::npos) {
        const Kind kind = first == u'h'   ? Kind::ElapsedHours
                          : first == u'm' ? Kind::ElapsedMinutes
                                          : Kind::ElapsedSeconds;
        Add(kind, static_cast<int>(std::min<size_t>(content.size(), 10)));
        return true;
    }
    Color(content);
    return true;  // other brackets (calendars, number systems) change nothing here
}

bool CTokenizer::Condition(std::u16string_view content)
{
    struct Operator {
        std::u16string_view text;
        CNumberFormat::Compare compare;
    };
    // Two-character operators come first, so <= is not read as < followed by the operand =5.
    static constexpr Operator kOperators[] = {
        {u"<=", CNumberFormat::Compare::LessEqual}, {u">=", CNumberFormat::Compare::GreaterEqual},
        {u"<>", CNumberFormat::Compare::NotEqual},  {u"<", CNumberFormat::Compare::Less},
        {u">", CNumberFormat::Compare::Greater},    {u"=", CNumberFormat::Compare::Equal},
    };
    for (const auto& op : kOperators) {
        // The compare and operand are stored on the current section; a later condition in the same
        // section replaces them.
        if (content.substr(0, op.text.size()) == op.text) {
            Current().compare = op.compare;
            return ParseNumber(content.substr(op.text.size()), Current().operand);
        }
    }
    return false;
}

void CTokenizer::Color(std::u16string_view content)
{
    for (const auto& named : kNamedColors) {
        if (content.size() == named.name.size() && StartsWithNoCase(content, named.name)) {
            Current().color = named.paletteIndex;
            return;
        }
    }
    // ColorN needs a whole number in range: Color3 gives palette index 10, the same index as Red.
    double number = 0;
    if (StartsWithNoCase(content, u"color") && ParseNumber(content.substr(5), number) &&
        number >= 1 && number <= kPaletteColors && number == static_cast<int>(number))
        Current().color = kFirstPaletteColor - 1 + static_cast<int>(number);
}

std::u16string CharText(const Token& token)
{
    switch (token.kind) {
    case Kind::Digit: return std::u16string(1, token.digit);
    case Kind::Point: return std::u16string(1, u'.');
    case Kind::Comma: return std::u16string(1, u',');
    case Kind::Percent: return std::u16string(1, u'%');
    case Kind::Slash: return std::u16string(1, u'/');
    default: return token.text;
    }
}

// Number placeholders and punctuation that a kind of section does not use
// are shown as the characters they are.
void LiteralizeExcept(Section& section, std::initializer_list<Kind> kept)
{
    for (auto& token : section.tokens) {
        bool keep = token.kind == Kind::Literal;
        for (Kind kind : kept)
            keep = keep || token.kind == kind;
        if (!keep) {
            token.text = CharText(token);
            token.kind = Kind::Literal;
        }
    }
}

// Skips tokens that are not date kinds, such as ':' literals. Stepping back past index 0 wraps the
// unsigned index beyond the size, which ends the loop and answers tokens.size(), meaning none.
size_t NeighbourDateToken(const std::vector<Token>& tokens, size_t at, int step)
{
    for (size_t i = at + step; i < tokens.size(); i += step)
        if (IsDateKind(tokens[i].kind))
            return i;
    return tokens.size();
}

// Turns m and mm into minutes when they sit next to hours or seconds, sets twelve-hour mode when
// AM/PM appears, and turns the first point followed by zeros after a seconds token into a
// SubSecond token; it then demotes every other token to text.
void AnalyzeDate(Section& section)
{
    auto& tokens = section.tokens;
    bool seconds = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        // Example mm:ss.0: the Month is followed, past the ':' literal, by a Second, so it becomes
        // Minute; mmm and longer always stay months.
        if (token.kind == Kind::Month && token.width <= 2) {
            const size_t before = NeighbourDateToken(tokens, i, -1);
            const size_t after = NeighbourDateToken(tokens, i, 1);
            const bool afterHour = before < tokens.size() && (tokens[before].kind == Kind::Hour ||
                                                              tokens[before].kind == Kind::ElapsedHours);
            const bool beforeSecond = after < tokens.size() && (tokens[after].kind == Kind::Second ||
                                                                tokens[after].kind == Kind::ElapsedSeconds);
            if (afterHour || beforeSecond)
                token.kind = Kind::Minute;
        }
        section.twelveHour = section.twelveHour || token.kind == Kind::AmPm;
        seconds = seconds || token.kind == Kind::Second || token.kind == Kind::ElapsedSeconds;
        // seconds includes the current token, and only the first such point counts; a point before
        // any seconds token stays literal.
        if (seconds && token.kind == Kind::Point && section.subSecondDigits == 0) {
            size_t zeros = 0;
            while (i + 1 + zeros < tokens.size() && tokens[i + 1 + zeros].kind == Kind::Digit &&
                   tokens[i + 1 + zeros].digit == u'0')
                ++zeros;
            if (zeros > 0) {
                const size_t used = std::min<size_t>(zeros, kMaxSubSecondDigits);
                token.kind = Kind::SubSecond;
                token.width = static_cast<int>(used);
                section.subSecondDigits = token.width;
                // Only the zeros counted into the width are erased, and the loop goes on with the
                // token after them.
                tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(i + 1 + used));
            }
        }
    }
    std::initializer_list<Kind> kept = {Kind::Year, Kind::Month, Kind::Minute, Kind::Day, Kind::Hour,
                                        Kind::Second, Kind::SubSecond, Kind::AmPm, Kind::ElapsedHours,
                                        Kind::ElapsedMinutes, Kind::ElapsedSeconds};
    LiteralizeExcept(section, kept);
}

// Commas between integer placeholders group thousands; commas right after
// the last placeholder divide by a thousand each; others are literal.
void AnalyzeCommas(Section& section, size_t numberEnd)
{
    auto& tokens = section.tokens;
    size_t firstDigit = tokens.size(), lastDigit = tokens.size(), lastIntegerDigit = tokens.size();
    bool afterPoint = false;
    for (size_t i = 0; i < numberEnd; ++i) {
        afterPoint = afterPoint || tokens[i].kind == Kind::Point;
        if (tokens[i].kind != Kind::Digit)
            continue;
        if (firstDigit == tokens.size())
            firstDigit = i;
        lastDigit = i;
        if (!afterPoint)
            lastIntegerDigit = i;
    }
    std::vector<Token> kept;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind != Kind::Comma) {
            kept.push_back(std::move(token));
            continue;
        }
        // A comma is trailing when it follows the last digit inside the number part, with only
        // commas or points between. In #,##0, the last comma is trailing and scales by a thousand,
        // while the first one groups.
        bool trailing = lastDigit < i && i < numberEnd;
        for (size_t j = lastDigit + 1; trailing && j < i; ++j)
            trailing = tokens[j].kind == Kind::Comma || tokens[j].kind == Kind::Point;
        // Grouping is one flag for the whole section, so any number of grouping commas count once
        // and are all dropped.
        if (firstDigit < i && lastIntegerDigit != tokens.size() && i < lastIntegerDigit) {
            section.grouping = true;
        } else if (trailing) {
            ++section.scalingCommas;
        } else {
            kept.push_back(Token{Kind::Literal, 0, 0, u",", {}});
        }
    }
    tokens = std::move(kept);
}

// Counts integer, decimal and exponent digits, percents and a scientific exponent; only the first
// Point and the first Exponent act, and later ones become literals. Engineering needs an integer
// placeholder other than 0 and more than one integer digit: ##0.0E+0 has three and qualifies,
// while 0.00E+00 does not.
void AnalyzeNumber(Section& section)
{
    auto& tokens = section.tokens;
    size_t exponent = tokens.size();
    // The first exponent bounds AnalyzeCommas; it is then searched for again, because removing
    // commas shifts the indices.
    for (size_t i = 0; i < tokens.size() && exponent == tokens.size(); ++i)
        if (tokens[i].kind == Kind::Exponent)
            exponent = i;
    AnalyzeCommas(section, exponent);
    exponent = tokens.size();
    bool afterPoint = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind == Kind::Exponent && exponent == tokens.size()) {
            exponent = i;
            section.scientific = true;
        } else if (token.kind == Kind::Digit && exponent < i) {
            // Only 0 placeholders after the exponent count toward exponentZeros; # and ? there
            // stay digits but are not counted.
            section.exponentZeros += token.digit == u'0';
        } else if (token.kind == Kind::Exponent || (token.kind == Kind::Point && (afterPoint || exponent < i))) {
            token.text = CharText(token);
            token.kind = Kind::Literal;
        } else if (token.kind == Kind::Point) {
            afterPoint = true;
        } else if (token.kind == Kind::Digit && exponent == tokens.size()) {
            ++(afterPoint ? section.decimalDigits : section.integerDigits);
            if (!afterPoint && token.digit != u'0')
                section.engineering = true;
        } else if (token.kind == Kind::Percent) {
            ++section.percents;
        }
    }
    section.engineering = section.engineering && section.integerDigits > 1;
    LiteralizeExcept(section, {Kind::Digit, Kind::Point, Kind::Percent, Kind::Exponent});
    for (auto& token : tokens)  // the percent sign itself is shown
        if (token.kind == Kind::Percent)
            token.text.assign(1, u'%');
}

bool HasKind(const Section& section, Kind kind)
{
    for (const auto& token : section.tokens)
        if (token.kind == kind)
            return true;
    return false;
}

// A fraction needs a digit placeholder, a slash, and after it either a placeholder or a literal
// starting with 1-9; in # ?/8 the denominator 8 is the literal "8".
bool IsFraction(const Section& section)
{
    const auto& tokens = section.tokens;
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Slash || tokens[i - 1].kind != Kind::Digit)
            continue;
        if (i + 1 < tokens.size() && (tokens[i + 1].kind == Kind::Digit ||
                                      (tokens[i + 1].kind == Kind::Literal &&
                                       tokens[i + 1].text[0] >= u'1' && tokens[i + 1].text[0] <= u'9')))
            return true;
    }
    return false;
}

// The order decides mixed sections: any date token makes a date section even with @ or General, @
// wins over General, General wins over a fraction, and everything else is a number section.
void Analyze(Section& section)
{
    bool date = false;
    for (const auto& token : section.tokens)
        date = date || IsDateKind(token.kind);
    if (date) {
        section.kind = CNumberFormat::SectionKind::Date;
        AnalyzeDate(section);
    } else if (HasKind(section, Kind::Text)) {
        section.kind = CNumberFormat::SectionKind::Text;
        LiteralizeExcept(section, {Kind::Text});
    } else if (HasKind(section, Kind::General)) {
        section.kind = CNumberFormat::SectionKind::General;
        LiteralizeExcept(section, {Kind::General});
    } else if (IsFraction(section)) {
        section.kind = CNumberFormat::SectionKind::Fraction;
        LiteralizeExcept(section, {Kind::Digit, Kind::Slash});
    } else {
        AnalyzeNumber(section);
    }
}

}  // namespace

// Always returns a format object; a code longer than kMaxFormatCodeLength, or one the tokenizer
// rejects, comes back without being marked valid.
std::shared_ptr<const CNumberFormat> CNumberFormat::Parse(std::u16string_view code)
{
    auto format = std::make_shared<CNumberFormat>();
    if (code.size() > kMaxFormatCodeLength)
        return format;
    CTokenizer tokenizer(code);
    if (!tokenizer.Run())
        return format;
    format->m_sections = std::move(tokenizer.Sections());
    for (auto& section : format->m_sections)
        Analyze(section);
    format->m_bValid = true;
    return format;
}
