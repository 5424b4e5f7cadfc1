#pragma once

#include "CXlBookObject.h"

// One worksheet: its name, selection, place among the sheets, and the ways
// to reach its cells (Cells, Range, Rows, Columns).
class CXlWorksheet : public CXlBookObject {
public:
    CXlWorksheet(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book, CXlSheet* sheet)
        : CXlBookObject(std::move(app), std::move(book), sheet)
    {
    }

    CXlSheet* Sheet() const { return m_sheet; }
    const CXlBook* Book() const { return m_book.get(); }

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    HRESULT Move(const CXlCall& call);
};
