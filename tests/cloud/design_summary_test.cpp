// Listed designs as the host receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cloud/design_store.h"

namespace {

// A stored item as the store returns it, and the three summary fields it should yield.
struct SummaryCase {
    const char* name;
    AttributeMap item;
    std::string designId, ts, wellname;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class DesignSummaryFilling : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(DesignSummaryFilling, CutsEachFieldToFitAndLeavesMissingOnesEmpty) {
    const SummaryCase& c = GetParam();
    const DesignSummary summary = DesignSummaryOf(c.item);
    EXPECT_EQ(summary.designId, c.designId);
    EXPECT_EQ(summary.ts, c.ts);
    EXPECT_EQ(summary.wellname, c.wellname);
}

// 10 characters of prefix plus 80 'a' make 90. The expected summaries keep 83 of these, 23 of the
// 30-character ts and 63 of the 70-character wellname.
const std::string kLongId = "us-east-1:" + std::string(80, 'a');

// "MissingAndNonTextEmpty" has no ts, and its wellname is a number attribute made with MakeN. Both
// fields are expected empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignSummaryFilling,
    ::testing::Values(
        SummaryCase{"Whole",
                    {{"designId", MakeS("id_1")}, {"ts", MakeS("2024-03-05T07:08:09.045")}, {"wellname", MakeS("Smith")}},
                    "id_1", "2024-03-05T07:08:09.045", "Smith"},
        SummaryCase{"LongFieldsCut",
                    {{"designId", MakeS(kLongId)}, {"ts", MakeS(std::string(30, '1'))},
                     {"wellname", MakeS(std::string(70, 'w'))}},
                    kLongId.substr(0, 83), std::string(23, '1'), std::string(63, 'w')},
        SummaryCase{"MissingAndNonTextEmpty", {{"designId", MakeS("id_2")}, {"wellname", MakeN("5")}}, "id_2", "", ""}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// The output array is filled with the byte 0xA5 so that any byte CopyDesigns writes can be told
// from one it leaves alone.
TEST(CopyDesigns, CopiesExactlyTheListingAndNothingWithoutOne) {
    CloudSession session;
    DesignSummary out[3];
    std::memset(out, 0xA5, sizeof out);
    EXPECT_FALSE(CopyDesigns(session, out)) << "no listing yet";
    // A count of zero is set explicitly so that the case differs from the default session, which
    // has no listing.
    session.designCount = 0;
    EXPECT_FALSE(CopyDesigns(session, out)) << "an empty listing";
    session.designs = {DesignSummaryOf({{"designId", MakeS("a")}}), DesignSummaryOf({{"designId", MakeS("b")}})};
    session.designCount = 2;
    EXPECT_FALSE(CopyDesigns(session, nullptr));
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(out);
    // The refusal with a null output must not have touched the array.
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof out, [](unsigned char b) { return b == 0xA5; }));
    ASSERT_TRUE(CopyDesigns(session, out));
    EXPECT_STREQ(out[0].designId, "a");
    EXPECT_STREQ(out[1].designId, "b");
    // Only designCount entries are written; the third entry still holds the fill byte.
    EXPECT_TRUE(std::all_of(bytes + 2 * sizeof(DesignSummary), bytes + sizeof out,
                            [](unsigned char b) { return b == 0xA5; }));
}

}  // namespace
