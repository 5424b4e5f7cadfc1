#pragma once

#include "CXlBookObject.h"

// The format objects of a range: Interior, Font, Borders and one Border.
// Each put changes the format of every cell of the range (or the row or
// column format of whole rows or columns) at once, or nothing.
class CXlRangePart : public CXlBookObject {
public:
    // The format of the range's top-left cell, which answers gets.
    const SXlCellFormat& TopLeftFormat() const;
    HRESULT ApplyToArea(const SXlArea& area, const CXlCall& call,
                        const std::function<bool(SXlCellFormat&)>& change);

    CXlRangePart(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book, CXlSheet* sheet,
                 const SXlArea& area)
        : CXlBookObject(std::move(app), std::move(book), sheet), m_area(area)
    {
    }

    HRESULT Apply(const CXlCall& call, const std::function<bool(SXlCellFormat&)>& change)
    {
        return ApplyToArea(m_area, call, change);
    }

    SXlArea m_area;
};

class CXlInterior : public CXlRangePart {
public:
    using CXlRangePart::CXlRangePart;

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
};

// The members of a Font object over one font: a get answers from font, a
// put hands the change it makes to apply.
using XlFontChange = std::function<void(SXlFont&)>;
const CXlMemberTable& FontMembers();
HRESULT CallFontMember(DISPID id, CXlCall& call, VARIANT* result, const SXlFont& font,
                       const std::function<HRESULT(const XlFontChange&)>& apply);

class CXlFont : public CXlRangePart {
public:
    using CXlRangePart::CXlRangePart;

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    HRESULT ChangeFont(const CXlCall& call, const XlFontChange& change);
};

class CXlBorders : public CXlRangePart {
public:
    using CXlRangePart::CXlRangePart;

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
};

// One border of a range, by Excel's border index (edges, diagonals, inside
// lines; 1 to 4 are the older names of the left, right, top and bottom edge).
class CXlBorder : public CXlRangePart {
public:
    CXlBorder(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book, CXlSheet* sheet,
              const SXlArea& area, int32_t index)
        : CXlRangePart(std::move(app), std::move(book), sheet, area), m_index(index)
    {
    }

    static bool IsValidIndex(int32_t index);
    // Sets line style and colour of the given border index on an area.
    static HRESULT SetLine(CXlRangePart& part, const SXlArea& area, int32_t index, const CXlCall& call,
                           const std::function<void(uint8_t& style, uint8_t& color)>& change);

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    int32_t m_index;
    friend class CXlBorders;
};
