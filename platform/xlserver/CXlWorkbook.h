#pragma once

#include "CXlBookObject.h"

// A workbook, and its Worksheets / Sheets collection.
class CXlWorkbook : public CXlBookObject {
public:
    CXlWorkbook(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book)
        : CXlBookObject(std::move(app), std::move(book), nullptr)
    {
    }

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    HRESULT SaveAs(const CXlCall& call);
    // Colors(Index): a colour of the workbook's palette, 1-56.
    HRESULT Colors(const CXlCall& call, VARIANT* result);
};

class CXlSheets : public CXlBookObject {
public:
    CXlSheets(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book)
        : CXlBookObject(std::move(app), std::move(book), nullptr)
    {
    }

    // The sheet named by an index argument (1-based number or name).
    static HRESULT Item(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        const CXlCall& call, size_t arg, VARIANT* result);

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;

private:
    HRESULT Add(const CXlCall& call, VARIANT* result);
};
