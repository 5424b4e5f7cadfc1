// Two million numbers through number-format codes, the codes parsed once.
#include "CFormatNumberApiFormating.h"
#include "CNumberFormat.h"
#include "CNumberFormatCache.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kNumbers = 2000000;

const std::vector<double>& Numbers()
{
    // Built once on the first call, so every benchmark formats the same two million values, drawn
    // from -1e6 up to 1e6 with seed 7, and generating them stays out of the timings.
    static const std::vector<double> numbers = [] {
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> spread(-1e6, 1e6);
        std::vector<double> list(kNumbers);
        for (auto& n : list)
            n = spread(random);
        return list;
    }();
    return numbers;
}

const std::u16string kCodes[] = {u"#,##0.00", u"0.00%", u"General", u"0.00E+00", u"$#,##0_);($#,##0)"};

// Cycles the five codes by i modulo their count, so each code formats 400,000 numbers per
// iteration. Format is any callable taking the code text and the value; the summed result sizes go
// to DoNotOptimize so that the calls cannot be discarded.
void RunCodes(benchmark::State& state, auto format)
{
    const auto& numbers = Numbers();
    for (auto _ : state) {
        size_t characters = 0;
        for (int i = 0; i < kNumbers; ++i)
            characters += format(kCodes[i % std::size(kCodes)], numbers[static_cast<size_t>(i)]).size();
        benchmark::DoNotOptimize(characters);
    }
    // Counting items as iterations times kNumbers makes items per second read as numbers formatted
    // per second.
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

void TwoMillionThroughParsedFormats(benchmark::State& state)
{
    // Each code is parsed once, outside the timed loop, so only Format is measured; parsed[i % 5]
    // follows the same code order that RunCodes uses.
    std::vector<std::shared_ptr<const CNumberFormat>> parsed;
    for (const auto& code : kCodes)
        parsed.push_back(CNumberFormat::Parse(code));
    const auto& numbers = Numbers();
    for (auto _ : state) {
        size_t characters = 0;
        for (int i = 0; i < kNumbers; ++i)
            characters += parsed[i % parsed.size()]->Format(numbers[static_cast<size_t>(i)]).text.size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

void TwoMillionThroughTheCodeCache(benchmark::State& state)
{
    // Same numbers and codes as the parsed run, but the code text is passed on every call, so the
    // difference shows the cost of getting from text to a format.
    RunCodes(state, [](const std::u16string& code, double value) { return FormatNumberCode(code, value); });
}

void TwoMillionThroughThePreviewWrapper(benchmark::State& state)
{
    // The formatter is made once, outside the timed loop, and captured by reference.
    const CFormatNumberApiFormating formatter;
    RunCodes(state, [&](const std::u16string& code, double value) { return formatter.Format(code, value); });
}

void TwoMillionDates(benchmark::State& state)
{
    // Serials run from 30000 up to 50000 in steps of 0.01 day, so the time of day changes at every
    // value.
    const auto format = CNumberFormat::Parse(u"m/d/yyyy h:mm:ss AM/PM");
    for (auto _ : state) {
        size_t characters = 0;
        for (int i = 0; i < kNumbers; ++i)
            characters += format->Format(30000.0 + i * 0.01).text.size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kNumbers);
}

}  // namespace

BENCHMARK(TwoMillionThroughParsedFormats)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoMillionThroughTheCodeCache)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoMillionThroughThePreviewWrapper)->Unit(benchmark::kMillisecond);
BENCHMARK(TwoMillionDates)->Unit(benchmark::kMillisecond);
