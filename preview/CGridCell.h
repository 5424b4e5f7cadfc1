#pragma once

#include "GridTypes.h"

#include <QString>

// What every grid cell carries for borders: the range whose outline the cell
// describes (only the range's top-left cell holds one) and whether the cell
// takes part in a border.
class CGridCellBase {
public:
    CGridCellBase() = default;
    CGridCellBase(const CGridCellBase&) = default;
    CGridCellBase& operator=(const CGridCellBase&) = default;
    virtual ~CGridCellBase() = default;

    bool HasBorder() const { return m_bHasBorder; }
    CCellRange GetBorderRange() const { return m_BorderRange; }
    void SetHasBorder(bool flag) { m_bHasBorder = flag; }
    void SetBorderRange(int32_t minRow, int32_t minCol, int32_t maxRow, int32_t maxCol)
    {
        m_BorderRange = CCellRange{minRow, minCol, maxRow, maxCol};
    }
    // A reset keeps the range and the attributes; only the flag goes.
    virtual void Reset() { m_bHasBorder = false; }

private:
    CCellRange m_BorderRange;
    bool m_bHasBorder = false;
};

// An ordinary grid cell: text, layout bits, colours, font and the border's
// pen. Colours and font are optional; without them the grid's defaults apply.
class CGridCell : public CGridCellBase {
public:
    // The layout of a cell that was never given one.
    static constexpr uint32_t kDefaultFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    static constexpr int16_t kNoFont = -1;

    // A number's text shows as "#" characters filling the cell when it is
    // wider than the cell; other text keeps the ellipsis of its format.
    void SetText(const QString& text, bool number = false)
    {
        m_strText = text;
        m_bNumber = number;
        m_bGeneral = false;
    }
    // A number in the General format keeps its value too: when its text is
    // too wide it shows with fewer decimals, or in E notation, before "#".
    void SetGeneralNumber(const QString& text, double value)
    {
        SetText(text, true);
        m_dValue = value;
        m_bGeneral = true;
    }
    void SetFormat(uint32_t format) { m_nFormat = format; }
    void SetBackClr(COLORREF colour) { m_nBkColour = colour; m_bHasBk = true; }
    void SetTextClr(COLORREF colour) { m_nFgColour = colour; m_bHasFg = true; }
    // An index into the grid's font table.
    void SetFontIndex(int16_t index) { m_nFont = index; }
    void SetBorderWidth(int32_t width) { m_nBorderWidth = width; }
    void SetBorderPenStyle(int32_t style) { m_nBorderPenStyle = style; }
    void SetBorderSide(int32_t side) { m_nBorderSide = side; }
    void SetBorderColor(COLORREF colour) { m_nBorderColour = colour; }

    const QString& GetText() const { return m_strText; }
    bool IsNumber() const { return m_bNumber; }
    bool IsGeneral() const { return m_bGeneral; }
    double GetValue() const { return m_dValue; }
    uint32_t GetFormat() const { return m_nFormat; }
    bool HasBackClr() const { return m_bHasBk; }
    COLORREF GetBackClr() const { return m_nBkColour; }
    bool HasTextClr() const { return m_bHasFg; }
    COLORREF GetTextClr() const { return m_nFgColour; }
    int16_t GetFontIndex() const { return m_nFont; }
    int32_t GetBorderWidth() const { return m_nBorderWidth; }
    int32_t GetBorderPenStyle() const { return m_nBorderPenStyle; }
    int32_t GetBorderSide() const { return m_nBorderSide; }
    COLORREF GetBorderColor() const { return m_nBorderColour; }

private:
    QString m_strText;
    double m_dValue = 0;
    uint32_t m_nFormat = kDefaultFormat;
    COLORREF m_nBkColour = 0;
    COLORREF m_nFgColour = 0;
    int32_t m_nBorderWidth = 0;
    int32_t m_nBorderPenStyle = 0;
    int32_t m_nBorderSide = 0;
    COLORREF m_nBorderColour = 0;
    int16_t m_nFont = kNoFont;
    bool m_bHasBk = false;
    bool m_bHasFg = false;
    bool m_bNumber = false;
    bool m_bGeneral = false;
};
