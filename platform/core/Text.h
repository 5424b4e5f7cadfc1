#pragma once

#include <string>
#include <string_view>

// Conversions at the boundary between the engine's UTF-16 text and the
// UTF-8 used by file names, the terminal and the GUI toolkit. Invalid
// sequences become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The first count UTF-16 units of text, one fewer where a cut there would
// leave the first half of a character that UTF-16 writes as two.
std::u16string_view Utf16Prefix(std::u16string_view text, size_t count);

#include <filesystem>

// A file-system path from the engine's text, and back.
std::filesystem::path PathFromText(std::u16string_view text);
std::u16string TextFromPath(const std::filesystem::path& path);

// The system's own words for an errno value ("Permission denied", "Is a
// directory"), as a message shows them after its text: " (reason)"; empty
// for 0.
std::u16string SystemReasonSuffix(int error);
