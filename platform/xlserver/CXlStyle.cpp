/*
 * Automation objects for the Styles collection, its one Normal style and that style's font. Item
 * accepts the name Normal or the index 1 and returns a fresh CXlStyle. CXlStyleFont reads the
 * table's font 0 and writes each change back as the standard font, so every cell that sets no font
 * of its own follows it.
 */
#include "CXlStyle.h"

#include "CXlRangeParts.h"

namespace {

// One numbering serves both member tables; each object's Call only sees its own table's ids.
enum : DISPID { kItem = 0, kCount, kName, kFont };

const SXlMember kStylesMembers[] = {
    {u"Item", kItem, kXlGet, {u"Index"}},
    {u"Count", kCount, kXlGet, {}},
};

const SXlMember kStyleMembers[] = {
    {u"Name", kName, kXlGet, {}},
    {u"Font", kFont, kXlGet, {}},
};

constexpr std::u16string_view kNormal = u"Normal";

} // namespace

const CXlMemberTable& CXlStyles::Members() const
{
    static const CXlMemberTable table(kStylesMembers);
    return table;
}

HRESULT CXlStyles::Item(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        const CXlCall& call, size_t arg, VARIANT* result)
{
    // A text argument is checked as a name before the integer form is tried. When it is neither,
    // the call fails with a type mismatch if the argument was given and as missing otherwise.
    if (const auto name = call.Text(arg)) {
        if (!SameSheetName(*name, kNormal))
            return DISP_E_BADINDEX;
    } else if (const auto index = call.Int(arg)) {
        if (*index != 1)
            return DISP_E_BADINDEX;
    } else {
        return call.Has(arg) ? call.Mismatch(arg) : CXlCall::Missing();
    }
    return ReturnObject(result, new CXlStyle(app, book));
}

HRESULT CXlStyles::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kItem:
        return Item(m_app, m_book, call, 0, result);
    case kCount:
        // Only the Normal style exists, so the count is always 1.
        if (result)
            *result = MakeI4Variant(1);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

const CXlMemberTable& CXlStyle::Members() const
{
    static const CXlMemberTable table(kStyleMembers);
    return table;
}

HRESULT CXlStyle::Call(DISPID id, CXlCall&, VARIANT* result)
{
    switch (id) {
    case kName:
        if (result)
            *result = MakeBstrVariant(kNormal);
        return S_OK;
    case kFont:
        return ReturnObject(result, new CXlStyleFont(m_app, m_book));
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

const CXlMemberTable& CXlStyleFont::Members() const
{
    return FontMembers();
}

HRESULT CXlStyleFont::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    CXlStyleTable& styles = m_book->Styles();
    // The setter re-reads font 0, applies the change to that copy and stores it as the standard
    // font.
    return CallFontMember(id, call, result, styles.Font(0), [&](const XlFontChange& change) {
        SXlFont font = styles.Font(0);
        change(font);
        styles.SetStandardFont(font);
        return S_OK;
    });
}
