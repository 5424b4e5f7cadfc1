#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What every entry needs: a folder of the fuzzer's own for the input files
// (apart from the engine's private temp folder, which the entries watch),
// and quiet message and stop state.

// Writes the input to name in the fuzzer's folder, replacing what was there,
// and answers the path in engine text.
std::u16string WriteFuzzInput(const char* name, const uint8_t* data, size_t size);
// A path in the fuzzer's folder that does not exist (removed if it did).
std::u16string FreshFuzzPath(const char* name);

// Whether the file written as name still holds exactly the input.
bool FuzzInputUnchanged(const char* name, const uint8_t* data, size_t size);

// The input as UTF-16LE code units (an odd last byte is dropped).
std::u16string FuzzUtf16(const uint8_t* data, size_t size);

// Aborts with what on stderr unless condition holds.
void FuzzCheck(bool condition, const char* what);

// For the length of one input: messages go nowhere, the stop and pause
// flags are clear and the counters are 0; at the end the engine's private
// temp folder must be empty again.
class CFuzzRun {
public:
    CFuzzRun();
    ~CFuzzRun();
    CFuzzRun(const CFuzzRun&) = delete;
    CFuzzRun& operator=(const CFuzzRun&) = delete;
};
