#pragma once
#include <cstdint>

// One line of a text that is read in place and never written: the characters [begin, end), and
// the line's number in the text, counting from 1 at every LF.
struct TextLine {
    const char* begin;
    const char* end;
    int32_t number;
};

// Walks a NUL-terminated text line by line the way strtok would cut it (runs of delimiters are
// skipped, so empty lines vanish), but reads only: the host's text stays as it was.
struct LineReader {
    const char* next;
    int32_t lineNumber;  // the line `next` lies on
};

LineReader StartLines(const char* text);

// The next line up to any of `delimiters`; false when the text is used up.
bool NextLine(LineReader* reader, const char* delimiters, TextLine* line);

// A point line holds a position field, a comma and a load field; each field runs to the next
// comma or apostrophe and must start, after blanks, with a finite number, read as atof reads it
// (text after the number is ignored). False, and nothing written, for any other line.
bool ScanPointLine(const TextLine& line, double* pos, double* load);

// The finite number that starts [begin, end) after blanks, never read past `end`; false when
// the field holds none (blank, text, NaN, infinity, an overflow).
bool ParseFieldNumber(const char* begin, const char* end, double* value);

// The decimal number at the start of `text` as atof reads it (leading white space, a sign,
// trailing text ignored; no number gives 0), with '.' as the decimal point in every locale.
// `numberEnd`, when given, receives the first character after the number (`text` when there
// is none).
double ParseLeadingDouble(const char* text, const char** numberEnd = nullptr);

// The decimal integer at the start of [begin, end) as atoi reads it, without overflow: false
// when there is no digit, otherwise the value saturated to the int64 range.
bool ParseLeadingInteger(const char* begin, const char* end, int64_t* value);
// The same for a NUL-terminated text.
bool ParseLeadingInteger(const char* text, int64_t* value);
