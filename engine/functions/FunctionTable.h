#pragma once

#include <cstddef>
#include <cstdint>

// The built-in function table of BIFF8 formulas, indexed by function number.
// Shared by the formula text renderer and the formula compiler of the
// automation server.

constexpr size_t kFunctionTableSize = 512;
constexpr size_t kFunctionNameField = 24;
// A maximum argument count of 30 marks a function with a variable count.
constexpr uint8_t kVariableArgCount = 30;

struct SFunctionEntry {
    char16_t name[kFunctionNameField]; // upper case, zero-terminated; empty when unused
    uint8_t minArgs;
    uint8_t maxArgs;
};

// kFunctionTableSize entries.
extern const SFunctionEntry* const g_FunctionTable;
