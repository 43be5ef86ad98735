/*
 * Covers the scanner for dyno text. StartLines makes a reader over NUL-terminated text, and
 * NextLine yields each non-empty line as a begin/end pointer pair with its line number.
 * ScanPointLine reads a position and load pair from one such line. ParseFieldNumber and
 * ParseLeadingInteger read a number within given bounds, or, for the integer, from NUL-terminated
 * text. The tests check that line numbers count every line feed, that nothing is read past a
 * line's end, and that integers clamp on overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/dyno_scan.h"

namespace {

std::string Text(const TextLine& line) { return std::string(line.begin, line.end); }

TextLine LineOf(const std::string& text) { return TextLine{text.data(), text.data() + text.size(), 1}; }

}  // namespace

TEST(DynoScan, LinesSkipEmptyOnesAndCountEveryLineFeed) {
    const std::string text = "\n\na\r\n\nb\n c";
    LineReader reader = StartLines(text.c_str());
    std::vector<std::string> lines;
    std::vector<int32_t> numbers;
    TextLine line;
    while (NextLine(&reader, "\n", &line)) {
        lines.push_back(Text(line));
        numbers.push_back(line.number);
    }
    EXPECT_EQ(lines, std::vector<std::string>({"a\r", "b", " c"}));
    EXPECT_EQ(numbers, std::vector<int32_t>({3, 5, 6}));
    EXPECT_FALSE(NextLine(&reader, "\n", &line));
}

// Separators are given per call, so the first line can end at the CR. The next line is still
// number 2, so the CR LF pair counts as one line end.
TEST(DynoScan, FirstLineMayEndAtACarriageReturn) {
    const std::string text = "12\r\n1,2\n";
    LineReader reader = StartLines(text.c_str());
    TextLine line;
    ASSERT_TRUE(NextLine(&reader, "\r\n", &line));
    EXPECT_EQ(Text(line), "12");
    ASSERT_TRUE(NextLine(&reader, "\n", &line));
    EXPECT_EQ(Text(line), "1,2");
    EXPECT_EQ(line.number, 2);
}

// Leading spaces, exponents, text after a number ("12.5in") and a third field are accepted.
// Quoted, tab-separated, blank, nan, inf and out-of-range fields are refused, and a refused line
// writes neither output, so both stay -1.
TEST(DynoScan, PointLinesNeedTwoNumbers) {
    struct Case {
        const char* line;
        bool point;
        double pos, load;
    };
    for (const Case& c : {Case{"1.5,2.5\r", true, 1.5, 2.5}, Case{" -3 , 4e2", true, -3, 400},
                          Case{"1,2,3", true, 1, 2}, Case{"12.5in, 9000 lb", true, 12.5, 9000},
                          Case{"abc,def", false, 0, 0}, Case{"x,y", false, 0, 0}, Case{"Card: a, b", false, 0, 0},
                          Case{"1, ", false, 0, 0}, Case{"1,\r", false, 0, 0}, Case{"nan,1", false, 0, 0},
                          Case{"1,inf", false, 0, 0}, Case{"1e999,1", false, 0, 0}, Case{"1,-", false, 0, 0},
                          Case{"7", false, 0, 0}, Case{"7,", false, 0, 0}, Case{",7", false, 0, 0},
                          Case{"'1','2'", false, 0, 0}, Case{"1','2'", false, 0, 0}, Case{"1,'2'", false, 0, 0},
                          Case{"1\t2", false, 0, 0}, Case{"", false, 0, 0}}) {
        const std::string text = c.line;
        double pos = -1;
        double load = -1;
        EXPECT_EQ(ScanPointLine(LineOf(text), &pos, &load), c.point) << c.line;
        EXPECT_EQ(pos, c.point ? c.pos : -1) << c.line;
        EXPECT_EQ(load, c.point ? c.load : -1) << c.line;
    }
}

// A field or a line is read up to its end, never into the next line.
TEST(DynoScan, NumbersStopAtTheEndOfTheirLine) {
    const std::string text = "1, \n5,6\n";
    LineReader reader = StartLines(text.c_str());
    TextLine line;
    ASSERT_TRUE(NextLine(&reader, "\n", &line));
    double pos = -1;
    double load = -1;
    // The blank load field ends at the line feed, so the 5 of the next line must not be taken as
    // the load.
    EXPECT_FALSE(ScanPointLine(line, &pos, &load)) << "a blank load field is no number, not the 5 of the next line";
    const std::string blank = " \n7";
    double value = -1;
    // The range [data, data + 1) holds only a space, which is no number, and value keeps its -1.
    EXPECT_FALSE(ParseFieldNumber(blank.data(), blank.data() + 1, &value));
    EXPECT_EQ(value, -1);
    int64_t integer = -1;
    EXPECT_FALSE(ParseLeadingInteger(blank.data(), blank.data() + 1, &integer));
}

TEST(DynoScan, IntegersReadLikeAtoiWithoutOverflow) {
    struct Case {
        const char* text;
        bool found;
        int64_t value;
    };
    // As with atoi, leading whitespace including tab and vertical tab is skipped, one sign is
    // allowed, and reading stops at the first non-digit. Overflow clamps to INT64_MAX, or to
    // -INT64_MAX for negatives.
    for (const Case& c : {Case{"42", true, 42}, Case{"  +7x", true, 7}, Case{"-12", true, -12},
                          Case{"\t\v9", true, 9}, Case{"abc", false, 0}, Case{"-", false, 0},
                          Case{"+-3", false, 0}, Case{"99999999999999999999999", true, INT64_MAX},
                          Case{"-99999999999999999999999", true, -INT64_MAX}}) {
        int64_t value = 0;
        EXPECT_EQ(ParseLeadingInteger(c.text, &value), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}
