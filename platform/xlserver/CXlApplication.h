#pragma once

#include "CXlBookObject.h"

// The server's root object ("Excel.Application") and its Workbooks
// collection.
class CXlApplication : public CXlDispatchObject {
public:
    CXlApplication();

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
    bool IsAlive() const override { return !m_app->quit; }

private:
    std::shared_ptr<SXlAppState> m_app;
};

class CXlWorkbooks : public CXlDispatchObject {
public:
    explicit CXlWorkbooks(std::shared_ptr<SXlAppState> app) : m_app(std::move(app)) {}

    // The workbook named by an index argument (1-based number or name).
    static HRESULT Item(const std::shared_ptr<SXlAppState>& app, const CXlCall& call, size_t arg, VARIANT* result);

protected:
    const CXlMemberTable& Members() const override;
    HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) override;
    bool IsAlive() const override { return !m_app->quit; }

private:
    HRESULT Add(const CXlCall& call, VARIANT* result);

    std::shared_ptr<SXlAppState> m_app;
};
