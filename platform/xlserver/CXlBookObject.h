#pragma once

#include "CXlBook.h"
#include "CXlDispatchObject.h"

#include <memory>
#include <vector>

// What one running instance of the server holds: its open workbooks, the
// active one, and the application's own settings.
struct SXlAppState {
    std::vector<std::shared_ptr<CXlBook>> books;
    std::shared_ptr<CXlBook> activeBook;
    uint32_t nextBookNumber = 1;
    bool visible = false;
    bool displayAlerts = true;
    bool quit = false;
};

// An object that lives inside one workbook (and maybe one sheet of it). It
// stops answering once the application quits, the workbook is closed, or the
// sheet is no longer in the workbook.
class CXlBookObject : public CXlDispatchObject {
protected:
    CXlBookObject(std::shared_ptr<SXlAppState> app, std::shared_ptr<CXlBook> book, CXlSheet* sheet)
        : m_app(std::move(app)), m_book(std::move(book)), m_sheet(sheet)
    {
    }

    bool IsAlive() const override
    {
        return !m_app->quit && !m_book->IsClosed() && (!m_sheet || m_book->IndexOf(m_sheet) < m_book->SheetCount());
    }
    // True when the sheet is the one the user sees: the active sheet of the
    // active workbook. Selecting cells works only there.
    bool SheetIsShown() const { return m_app->activeBook == m_book && m_book->ActiveSheet() == m_sheet; }

    std::shared_ptr<SXlAppState> m_app;
    std::shared_ptr<CXlBook> m_book;
    CXlSheet* m_sheet;
};
