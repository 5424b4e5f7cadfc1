// Writing a million cells through late-bound calls, then saving.
//   XlServerBench --benchmark_filter=MillionCells/0 (and /1, separately, for
//   the peak resident size of that run alone)
// Counters: seconds for the whole run (cells and save), heap bytes the model
// holds per cell before the save, the file size and the process's peak
// resident size (model plus the save's buffers).
#include "Bstr.h"
#include "ComRuntime.h"
#include "Variant.h"
#include "XlServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <malloc.h>
#include <sys/resource.h>
#include <string>
#include <unistd.h>

namespace {

// 62,500 rows by 16 columns make kCells exactly 1,000,000, so the heap growth divides straight
// into bytes per cell.
constexpr int kRows = 62500;
constexpr int kCols = 16;
constexpr double kCells = double(kRows) * kCols;

// The name is copied into a mutable string because GetIDsOfNames takes a non-const name pointer;
// its HRESULT is not checked.
DISPID Lookup(IDispatch* object, const char16_t* name)
{
    std::u16string text = name;
    LPOLESTR ptr = text.data();
    DISPID id = DISPID_UNKNOWN;
    object->GetIDsOfNames(IID_NULL, &ptr, 1, LOCALE_SYSTEM_DEFAULT, &id);
    return id;
}

// A get with positional arguments given last first, as the client sends them.
VARIANT Get(IDispatch* object, const char16_t* name, std::initializer_list<VARIANT> reversed = {})
{
    // DISPPARAMS points into this vector; a call meaning Cells(r, c) is passed as {c, r}.
    std::vector<VARIANT> args(reversed);
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    VARIANT result;
    VariantInit(&result);
    object->Invoke(Lookup(object, name), IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET, &params, &result,
                   nullptr, nullptr);
    // The argument variants belong to this call and are cleared here, so callers pass freshly made
    // ones without freeing them.
    for (VARIANT& v : args)
        VariantClear(&v);
    return result;
}

HRESULT Put(IDispatch* object, const char16_t* name, VARIANT value)
{
    // A property put carries its value as one named argument whose id is DISPID_PROPERTYPUT.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &putId, 1, 1};
    const HRESULT hr = object->Invoke(Lookup(object, name), IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT,
                                      &params, nullptr, nullptr, nullptr);
    // value is a copy owned here, so each call consumes the variant it is given.
    VariantClear(&value);
    return hr;
}

size_t HeapInUse()
{
    // glibc's uordblks counts bytes in allocated chunks, so two readings bracket what the calls
    // between them kept.
    return mallinfo2().uordblks;
}

// Arg 0: one Cells get and one Value put per cell. Arg 1: the saver's
// calls, which also put a number format through a second Cells get.
void MillionCells(benchmark::State& state)
{
    const bool withFormats = state.range(0) != 0;
    RegisterExcelServer();
    OleInitialize(nullptr);
    const auto path = std::filesystem::temp_directory_path() / ("xlserver-bench-" + std::to_string(::getpid()) + ".xls");
    for (auto _ : state) {
        // Read before the server is created, so the model's bytes include the application,
        // workbook and sheet objects too.
        const size_t heapBefore = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        CLSID clsid;
        CLSIDFromProgID(u"Excel.Application", &clsid);
        IDispatch* app = nullptr;
        CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&app));
        CVariant books(Get(app, u"Workbooks"));
        CVariant book(Get(books->pdispVal, u"Add"));
        CVariant sheet(Get(book->pdispVal, u"Worksheets", {MakeI2Variant(1)}));
        std::u16string text = u"Text ";
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kCols; ++c) {
                CVariant cell(Get(sheet->pdispVal, u"Cells", {MakeR8Variant(c), MakeR8Variant(r)}));
                // Odd columns get numbers (r = 1, c = 1 gives 1.5), even columns text.
                if (c % 2) {
                    Put(cell->pdispVal, u"Value", MakeR8Variant(r * 0.5 + c));
                    if (withFormats) {
                        // The format goes through a second Cells get of the same cell, as the
                        // saver's calls do.
                        CVariant again(Get(sheet->pdispVal, u"Cells", {MakeR8Variant(c), MakeR8Variant(r)}));
                        Put(again->pdispVal, u"NumberFormat", MakeBstrVariant(u"0.00"));
                    }
                } else {
                    if (withFormats) {
                        Put(cell->pdispVal, u"NumberFormat", MakeBstrVariant(u"@"));
                    }
                    // Cutting back to five characters keeps "Text " and drops the previous digits;
                    // r = 1, c = 2 gives "Text 18".
                    text.resize(5);
                    for (char ch : std::to_string(r * kCols + c))
                        text += char16_t(ch);
                    if (withFormats) {
                        CVariant again(Get(sheet->pdispVal, u"Cells", {MakeR8Variant(c), MakeR8Variant(r)}));
                        Put(again->pdispVal, u"Value", MakeBstrVariant(text));
                    } else {
                        Put(cell->pdispVal, u"Value", MakeBstrVariant(text));
                    }
                }
            }
        }
        // Taken before SaveAs, so model_bytes_per_cell leaves out the save's buffers.
        const size_t heapModel = HeapInUse();
        // names[1] = 0 passes the file name as a named argument with dispatch id 0.
        DISPID names[2] = {Lookup(book->pdispVal, u"SaveAs"), 0};
        VARIANT fileName = MakeBstrVariant(path.u16string());
        DISPPARAMS params{&fileName, &names[1], 1, 1};
        const HRESULT saved = book->pdispVal->Invoke(names[0], IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD,
                                                     &params, nullptr, nullptr, nullptr);
        VariantClear(&fileName);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (FAILED(saved))
            state.SkipWithError("SaveAs failed");
        state.counters["seconds"] = seconds;
        state.counters["model_bytes_per_cell"] = double(heapModel - heapBefore) / kCells;
        state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in KiB, so dividing by 1024 gives MiB; it is the whole process's peak,
        // earlier runs included.
        state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
        app->Release();
    }
    std::filesystem::remove(path);
    OleUninitialize();
}

BENCHMARK(MillionCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
