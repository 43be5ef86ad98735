// Design files and templates at the edges of what a reader takes: bytes that are not UTF-8
// text, and sizes past each format's limit, are refused whole with one line saying why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "design_test_util.h"
#include "designfiles/design_dispatch.h"
#include "log_capture.h"
#include "model/tesk_obj.h"
#include "temp_folder.h"
#include "utf16_text.h"

namespace {

// The fixture path is pasted together at compile time from the data folder macro; its JSON text is
// the base that the NUL and UTF-16 cases below alter.
const char kSampleWell[] = TESK_DATA_DIR "/fixtures/designfiles/sample_well.json";
// A short qrod text; offsets 3 and 5 used below fall inside its first line, so the NUL replaces a
// byte of the title.
const char kQrod[] = "Title:Edge Well\nStrokeRate:7.5\n";
// 88 bytes.
const char kRodstar[] =
    "<r:rodstar-data><r:input><r:well-name>Edge Well</r:well-name></r:input></r:rodstar-data>";

// A file of the given name and bytes, and the one line its refusal logs.
struct EdgeCase {
    // File name under the temp folder; the extension is the only thing that tells the cases'
    // formats apart, since the reader is given just the path.
    const char* name;
    // Written to disk byte for byte, embedded NULs included, which is why a std::string and not a
    // C string holds it.
    std::string bytes;
    // The exact line the refusal must log after "Opening file: ".
    const char* line;
};

// Overwrites one byte rather than inserting one, so the text keeps its length and the offset in
// the expected line equals the argument; the offset must lie inside the text.
std::string WithNulAt(std::string text, size_t offset) {
    text[offset] = '\0';
    return text;
}

// Each case goes through disk and ReadDesignFile; a refusal must return false, log exactly two
// lines and leave the well name as a fresh TeskObj holds it, showing nothing was applied.
TEST(DesignFileEdges, BytesThatAreNotUtf8TextAreRefusedWhole) {
    const std::string json = ReadFileText(kSampleWell);
    // The rsx case appends the NUL after the 88-byte kRodstar, so its offset is 88; Utf16's second
    // argument picks the byte order, true giving the FF FE mark and false FE FF in the expected
    // lines.
    const EdgeCase cases[] = {
        {"edge.json", WithNulAt(json, 120), "Error: the design file holds a NUL byte at offset 120; it was not read"},
        {"edge.qrod", WithNulAt(kQrod, 3), "Error: the design file holds a NUL byte at offset 3; it was not read"},
        {"edge.rsx", std::string(kRodstar) + '\0' + "<junk/>",
         "Error: the design file holds a NUL byte at offset 88; it was not read"},
        {"edge.qrod", Utf16(kQrod, true),
         "Error: the design file is UTF-16 (it starts with the byte-order mark FF FE); only UTF-8 is read"},
        {"edge.json", Utf16(json, false),
         "Error: the design file is UTF-16 (it starts with the byte-order mark FE FF); only UTF-8 is read"},
        {"edge.ixml", Utf16("<SrodDesign/>", true),
         "Error: the design file is UTF-16 (it starts with the byte-order mark FF FE); only UTF-8 is read"},
    };
    // One folder serves every case; names repeat, so each write must replace the earlier file of
    // that name.
    TempFolder folder;
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = folder.Path(c.name);
        WriteFileText(path, c.bytes);
        TeskObj obj;
        // A fresh capture per case keeps earlier cases' lines out of the two-line comparison.
        LogCapture log;
        EXPECT_FALSE(ReadDesignFile(&obj, path.c_str()));
        // Exactly two lines: any warning logged by a partial parse before the refusal would fail
        // this.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Opening file: " + path, c.line}));
        EXPECT_STREQ(obj.wellName, "DEFAULT NAME");
    }
}

// Goes straight to ReadDesignText with no file; only 'Q' gets FF FE, so both byte-order marks are
// met across the four types.
TEST(DesignFileEdges, Utf16TextIsRefusedForEveryFormat) {
    for (char type : {'Q', 'R', 'S', 'J'}) {
        std::string text = Utf16("Title:x", type == 'Q');
        TeskObj obj;
        LogCapture log;
        EXPECT_FALSE(ReadDesignText(&obj, &text[0], type)) << type;
        ASSERT_EQ(log.lines.size(), 1u) << type;
        // rfind at position 0 matches only at the start, making this a starts-with check that
        // leaves the mark's wording free.
        EXPECT_EQ(log.lines[0].rfind("Error: the design text is UTF-16", 0), 0u) << log.lines[0];
    }
}

// Templates given to SaveDesignFileWithTemplate get the same NUL, UTF-16 and size checks, and a
// refused template must leave no output file.
TEST(DesignFileEdges, TemplatesAreCheckedAsDesignFilesAre) {
    TempFolder folder;
    const std::string out = folder.Path("out.rsx");
    const EdgeCase cases[] = {
        {"nul.rsx", WithNulAt(kRodstar, 40), "Error: the design template holds a NUL byte at offset 40; it was not read"},
        {"wide.rsx", Utf16(kRodstar, true),
         "Error: the design template is UTF-16 (it starts with the byte-order mark FF FE); only UTF-8 is read"},
        {"big.rsx", std::string(kRodstar) + std::string(1024 * 1024, ' '),
         "Error: the design template is 1048664 bytes, above the limit of 1048576; it was not read"},
        {"missing.rsx", "", "Couldn't load custom rodstar file template: File was not found"},
        {"empty.rsx", "", "Couldn't load custom rodstar file template: No document element found"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        // "missing.rsx" is never written, so its path does not exist; "empty.rsx" is written with
        // zero bytes, and the two expected messages differ.
        if (std::string(c.name) != "missing.rsx") WriteFileText(path, c.bytes);
        TeskObj obj;
        LogCapture log;
        EXPECT_FALSE(SaveDesignFileWithTemplate(&obj, out.c_str(), path.c_str()));
        // Only the last line is checked, because a save may log lines of its own before it reaches
        // the template.
        EXPECT_EQ(log.lines.back(), c.line);
        // The output must not exist, so a template refused here makes the save stop before
        // anything is written to disk.
        EXPECT_FALSE(FileExists(out));
    }
    // The qrod template is checked as well, with a NUL at offset 5 of kQrod.
    const std::string qrod = folder.Path("nul.qrod");
    WriteFileText(qrod, WithNulAt(kQrod, 5));
    TeskObj obj;
    LogCapture log;
    EXPECT_FALSE(SaveDesignFileWithTemplate(&obj, folder.Path("out.qrod").c_str(), qrod.c_str()));
    EXPECT_EQ(log.lines.back(), "Error: the design template holds a NUL byte at offset 5; it was not read");
}

// Sparse files: their size is what counts, and they take no disk.
TEST(DesignFileEdges, EachFormatHasItsOwnSizeLimit) {
    struct Case {
        const char* name;
        long long limit;
    };
    TempFolder folder;
    // The limits are 32 MiB for rsx and ixml, 64 MiB for json and 256 MiB for qrod; each file is
    // made one byte longer than its limit, for example 33554433 bytes for rsx.
    for (const Case& c : {Case{"big.rsx", 32LL << 20}, Case{"big.ixml", 32LL << 20}, Case{"big.json", 64LL << 20},
                          Case{"big.qrod", 256LL << 20}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        // An empty file is created first, because truncate only resizes a path that already
        // exists.
        WriteFileText(path, "");
        // Extending with truncate leaves a hole of zeros, so the reported size is reached without
        // writing the data.
        ASSERT_EQ(truncate(path.c_str(), c.limit + 1), 0);
        TeskObj obj;
        LogCapture log;
        EXPECT_FALSE(ReadDesignFile(&obj, path.c_str()));
        EXPECT_EQ(log.lines.back(), "Error: the design file is " + std::to_string(c.limit + 1) +
                                        " bytes, above the limit of " + std::to_string(c.limit) + "; it was not read");
        // Removed within the loop so the large files do not stay in the folder until it is
        // destroyed.
        std::remove(path.c_str());
    }
}

// Text handed to ReadDesignText is measured against the same limits as files, with its own
// wording; 32u << 20 is 33554432 and 64u << 20 is 67108864, as the lines show.
TEST(DesignFileEdges, XmlAndJsonTextsPastTheirLimitAreRefused) {
    struct Case {
        char type;
        size_t limit;
        const char* line;
    };
    for (const Case& c : {Case{'R', 32u << 20, "Error: the Rodstar design is larger than the limit of 33554432 bytes"},
                          Case{'S', 32u << 20, "Error: the SROD design is larger than the limit of 33554432 bytes"},
                          Case{'J', 64u << 20, "Error: the JSON design is larger than the limit of 67108864 bytes"}}) {
        // limit + 1 spaces, one byte past the limit; for 'J' this allocates 64 MiB plus one.
        std::string text(c.limit + 1, ' ');
        TeskObj obj;
        LogCapture log;
        EXPECT_FALSE(ReadDesignText(&obj, &text[0], c.type)) << c.type;
        EXPECT_TRUE(log.Contains(c.line)) << c.type;
        EXPECT_STREQ(obj.wellName, "DEFAULT NAME");
    }
}

}  // namespace
