#include "CByteBuffer.h"
#include "CExcelData.h"
#include "CExcelFormulaParser.h"
#include "CExcelWorkBook.h"
#include "CFilePaser.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "SeedRecords.h"

#include <memory>

namespace {

// A parsed workbook for the renderer to look names, sheets and external
// references up in: the seed stream, walked once.
struct FormulaContext {
    std::unique_ptr<CExcelData> data = std::make_unique<CExcelData>();
    CExcelWorkBook* book = nullptr;
    CExcelWorkSheet* sheet = nullptr;

    FormulaContext()
    {
        const std::vector<uint8_t> stream = SeedWorkbookStream();
        const std::u16string path = WriteFuzzInput("formula-context.bin", stream.data(), stream.size());
        data->SetFileName(path);
        CFilePaser parser;
        parser.SetData(data.get());
        parser.ScanFile();
        book = data->m_pWorkBookList->m_pHead;
        FuzzCheck(book && book->m_SheetList.m_pHead, "the formula context did not parse");
        sheet = book->m_SheetList.m_pHead;
    }
};

} // namespace

// The formula renderer over token bytes. Input: row (2 bytes), column (2),
// a mode byte (bit 0: the rest is also the shared formula's body, bit 1: also
// the array formula's), then the token length and tokens as a FORMULA
// record holds them.
void FuzzFormulaText(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 5;
    static FormulaContext context;
    CFuzzRun run;
    if (size < kHeader)
        return;
    const uint32_t row = data[0] | (data[1] << 8);
    const uint32_t column = data[2] | (data[3] << 8);
    const uint8_t mode = data[4];
    const uint8_t* tokens = data + kHeader;
    const uint32_t available = static_cast<uint32_t>(size - kHeader);
    const CByteBuffer body(tokens, available);
    CExcelFormulaParser parser;
    parser.ParseFormula(tokens, available, row, column, context.data.get(), context.book,
                        (mode & 1) ? &body : nullptr, (mode & 2) ? &body : nullptr, context.sheet);
}
