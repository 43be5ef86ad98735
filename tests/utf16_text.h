#pragma once
// Test helper: ASCII text as a UTF-16 file would hold it, byte-order mark first.
#include <string>

inline std::string Utf16(const std::string& ascii, bool littleEndian) {
    std::string text = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) text += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return text;
}
