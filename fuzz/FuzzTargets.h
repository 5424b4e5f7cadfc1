#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Every reader of outside bytes or text, each behind one entry function that
// takes a whole input. The libFuzzer programs call them, and so does the
// replay of the inputs in fuzz/regressions/<name>/ in the normal test suite.
// An entry aborts, with a line on stderr, when a reader breaks a promise the
// sanitizers cannot see (such as a temporary file left behind).
struct FuzzTarget {
    const char* name;
    void (*run)(const uint8_t* data, size_t size);
};

const std::vector<FuzzTarget>& FuzzTargets();
// The target of that name, or null.
const FuzzTarget* FindFuzzTarget(std::string_view name);

// The entries, one per file.
void FuzzScanFile(const uint8_t* data, size_t size);
void FuzzCompoundFile(const uint8_t* data, size_t size);
void FuzzGlobalsWalk(const uint8_t* data, size_t size);
void FuzzWorksheets(const uint8_t* data, size_t size);
void FuzzParseJob(const uint8_t* data, size_t size);
void FuzzSave(const uint8_t* data, size_t size);
void FuzzFormulaText(const uint8_t* data, size_t size);
void FuzzNumberFormat(const uint8_t* data, size_t size);
void FuzzAutomationFormula(const uint8_t* data, size_t size);
