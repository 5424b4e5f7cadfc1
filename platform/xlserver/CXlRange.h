#pragma once

#include "CXlBookObject.h"

// A range of one worksheet: one cell, an area, whole rows or whole columns.
class CXlRange : public CXlBookObject {
public:
    CXlRange(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book, CXlSheet* sheet, const SXlArea& area)
        : CXlBookObject(std::move(app), std::move(book), sheet), m_area(area)
    {
    }

    const SXlArea& Area() const { return m_area; }
    CXlSheet* Sheet() const { return m_sheet; }

    // Cells(row, column) or Cells(k) counted from the top-left of within;
    // Cells() is within itself.
    static HRESULT Cells(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                         CXlSheet* sheet, const SXlArea& within, const CXlCall& call, VARIANT* result);
    // Range(cell1[, cell2]): addresses or ranges; two give their bounding area.
    static HRESULT Range(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                         CXlSheet* sheet, const CXlCall& call, VARIANT* result);

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    HRESULT PutValue(const CXlCall& call);
    HRESULT GetValue(VARIANT* result, bool asFormula) const;
    HRESULT PutFormulaArray(const CXlCall& call);
    HRESULT PutNumberFormat(const CXlCall& call);
    HRESULT PutColumnWidth(const CXlCall& call);
    HRESULT PutRowHeight(const CXlCall& call);
    HRESULT PutMerge(const CXlCall& call, std::optional<bool> merge);
    HRESULT AutoFill(const CXlCall& call);
    HRESULT Select(const CXlCall& call);
    HRESULT Address(const CXlCall& call, VARIANT* result) const;

    SXlArea m_area;
};

// Reads the range object an argument carries (null when it carries none).
const CXlRange* RangeArgument(const CXlCall& call, size_t arg);
