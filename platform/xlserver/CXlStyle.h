#pragma once

#include "CXlBookObject.h"

// The workbook's Styles collection. The server keeps the Normal style only:
// its font is the workbook's standard font (font 0), which every cell shows
// that sets no font of its own.
class CXlStyles : public CXlBookObject {
public:
    CXlStyles(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book)
        : CXlBookObject(std::move(app), std::move(book), nullptr)
    {
    }

    // The style an index argument names.
    static HRESULT Item(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        const CXlCall& call, size_t arg, VARIANT* result);

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
};

// The Normal style: its name and its font.
class CXlStyle : public CXlBookObject {
public:
    CXlStyle(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book)
        : CXlBookObject(std::move(app), std::move(book), nullptr)
    {
    }

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
};

// The Normal style's font: changing it changes the standard font.
class CXlStyleFont : public CXlBookObject {
public:
    CXlStyleFont(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book)
        : CXlBookObject(std::move(app), std::move(book), nullptr)
    {
    }

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
};
