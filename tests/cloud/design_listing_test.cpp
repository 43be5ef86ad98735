// The listing's paging, with scripted DynamoDB answers in place of the network:
// all pages or nothing, within its caps and the call's time limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/design_store.h"
#include "cloud/scripted_transport.h"
#include "log_capture.h"

namespace {

// A throttling error body. The cases below expect it to be retried with the same request.
const char kThrottled[] = R"({"__type":"ProvisionedThroughputExceededException","message":"slow down"})";

// Builds a 200 answer shaped like a scan page. An empty lastKey marks the final page by leaving
// out LastEvaluatedKey.
ScriptedAnswer Page(const std::vector<std::string>& ids, const std::string& lastKey) {
    nlohmann::json page = {{"Items", nlohmann::json::array()}, {"Count", ids.size()}};
    for (const std::string& id : ids) page["Items"].push_back({{"designId", {{"S", id}}}});
    if (!lastKey.empty()) page["LastEvaluatedKey"] = {{"designId", {{"S", lastKey}}}};
    return Json(200, page.dump());
}

// A page of `count` designs "<prefix>0", "<prefix>1", ...
ScriptedAnswer ManyDesigns(size_t count, const std::string& prefix, const std::string& lastKey) {
    std::vector<std::string> ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
    return Page(ids, lastKey);
}

// Each slow page takes seven seconds of the call's time limit.
ScriptedAnswer Slow(ScriptedAnswer answer) {
    answer.takes = std::chrono::seconds(7);
    return answer;
}

// This id is 86 characters long, three more than the 83 a summary holds, so the listing must cut
// it.
const std::string kLongId = "eu-central-1:0f2c4a9e-5b7d-4c1e-9a3f-8d6b2e4c7a10_" + std::string(36, 'A');

struct ListingCase {
    const char* name;
    // Built when the case runs: the capped listings' pages would otherwise be
    // built at every start of the test program, once per test it runs.
    std::vector<ScriptedAnswer> (*pages)();
    bool listed;
    std::vector<std::string> ids;  // summaries held afterwards ("earlier" is the listing before)
    const char* line;              // a line that must be logged once, or null
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class DesignListing : public ::testing::TestWithParam<ListingCase> {};

// The first request carries no start key. Each later request carries the previous page's
// LastEvaluatedKey, or repeats the previous body exactly when that page failed. The index is
// clamped to the last page, so extra requests are checked against it. For example, in the
// throttled case, sent[2] follows pages[1], a 400 answer, so it must equal sent[1].
void ExpectEachRequestFollowsItsPage(const std::vector<ScriptedAnswer>& pages) {
    const std::vector<HttpRequest>& sent = TheScript().sent;
    ASSERT_FALSE(sent.empty());
    EXPECT_FALSE(nlohmann::json::parse(sent[0].body).contains("ExclusiveStartKey"));
    for (size_t i = 1; i < sent.size(); ++i) {
        const ScriptedAnswer& before = pages[std::min(i, pages.size()) - 1];
        if (before.status != 200) {
            EXPECT_EQ(sent[i].body, sent[i - 1].body) << "a failed page is asked for again as it was";
            continue;
        }
        EXPECT_EQ(nlohmann::json::parse(sent[i].body)["ExclusiveStartKey"],
                  nlohmann::json::parse(before.body)["LastEvaluatedKey"]);
    }
}

// The session starts holding one summary, "earlier", and a count of 1. A failed listing must leave
// both untouched, and a successful one must replace them.
TEST_P(DesignListing, KeepsEveryPageOrNothing) {
    const ListingCase& c = GetParam();
    CloudSession session;
    const std::vector<ScriptedAnswer> pages = c.pages();
    UseScript(session.config, pages);
    session.creds.accessKeyId = "AKID";
    session.creds.secretKey = "secret";
    session.IdentityId = "us-east-1:me";
    session.designs = {DesignSummaryOf({{"designId", MakeS("earlier")}})};
    session.designCount = 1;
    LogCapture log;
    EXPECT_EQ(CloudFetchDesigns(session), c.listed);
    std::vector<std::string> ids;
    for (const DesignSummary& summary : session.designs) ids.push_back(summary.designId);
    // With ten or more ids, only the count is compared, so the capped case needs to give only its
    // size.
    if (c.ids.size() < 10) {
        EXPECT_EQ(ids, c.ids);
    } else {
        EXPECT_EQ(ids.size(), c.ids.size());
    }
    // The count must always equal the number of summaries held, whether or not the listing
    // succeeded.
    EXPECT_EQ(session.designCount, static_cast<int32_t>(c.ids.size()));
    if (c.line != nullptr) {
        EXPECT_EQ(log.Count(c.line), 1u);
    }
    ExpectEachRequestFollowsItsPage(pages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignListing,
    ::testing::Values(
        ListingCase{"PagesGathered",
                    [] {
                        // An empty middle page that still has a key does not end the listing; the
                        // next page is asked for.
                        return std::vector<ScriptedAnswer>{Page({"a", "b"}, "b"), Page({}, "x"), Page({"c"}, "")};
                    },
                    true,
                    {"a", "b", "c"},
                    nullptr},
        ListingCase{"EmptyListingReplacesTheLastOne",
                    [] { return std::vector<ScriptedAnswer>{Page({}, "")}; },
                    true,
                    {},
                    nullptr},
        ListingCase{"ThrottledPagesAreAskedForAgain",
                    [] {
                        // Two throttled answers in a row are retried, and the listing still
                        // completes.
                        return std::vector<ScriptedAnswer>{Page({"a"}, "a"), Json(400, kThrottled),
                                                           Json(400, kThrottled), Page({"b"}, "")};
                    },
                    true,
                    {"a", "b"},
                    nullptr},
        ListingCase{"FirstPageFailureKeepsTheLastListing",
                    [] {
                        return std::vector<ScriptedAnswer>{
                            Json(400, R"({"__type":"ValidationException","message":"bad"})")};
                    },
                    false,
                    {"earlier"},
                    "ERROR: FetchDesigns scan failed: bad"},
        ListingCase{"LaterFailureKeepsTheLastListingWhole",
                    [] {
                        // A page that stays throttled through all its attempts discards the pages
                        // already gathered and keeps the earlier listing.
                        return std::vector<ScriptedAnswer>{Page({"a"}, "a"), Json(400, kThrottled)};
                    },
                    false,
                    {"earlier"},
                    "ERROR: FetchDesigns scan failed: slow down "
                    "(ProvisionedThroughputExceededException, 11 attempts)"},
        ListingCase{"RepeatedKeyEndsTheListing",
                    [] {
                        // A key seen twice would loop forever, so the listing stops at the repeat
                        // and fails.
                        return std::vector<ScriptedAnswer>{Page({"a"}, "k"), Page({"b"}, "k"), Page({"c"}, "")};
                    },
                    false,
                    {"earlier"},
                    "ERROR: FetchDesigns scan failed: the scan repeats its last key"},
        ListingCase{"MoreThanItsCapEndsTheListing",
                    [] {
                        // 60000 + 40000 + 1 gives 100001 designs, one over the cap.
                        return std::vector<ScriptedAnswer>{ManyDesigns(60000, "p", "k1"), ManyDesigns(40000, "q", "k2"),
                                                           ManyDesigns(1, "r", "")};
                    },
                    false,
                    {"earlier"},
                    "ERROR: FetchDesigns scan failed: the listing holds more "
                    "than 100000 designs"},
        ListingCase{"ExactlyItsCapIsListed",
                    [] {
                        // 60000 + 40000 gives exactly 100000 designs, which are listed in full.
                        return std::vector<ScriptedAnswer>{ManyDesigns(60000, "p", "k1"), ManyDesigns(40000, "q", "")};
                    },
                    true, std::vector<std::string>(100000), nullptr},
        // Seven seconds a page: the ninth ends past the call's minute.
        ListingCase{"SlowPagesEndAtTheCallsTimeLimit",
                    [] {
                        // Eight pages use 56 seconds, which leaves the ninth only four of its
                        // seven. It is logged as a curl timeout after a single attempt.
                        return std::vector<ScriptedAnswer>{
                            Slow(Page({"a"}, "1")), Slow(Page({"b"}, "2")), Slow(Page({"c"}, "3")),
                            Slow(Page({"d"}, "4")), Slow(Page({"e"}, "5")), Slow(Page({"f"}, "6")),
                            Slow(Page({"g"}, "7")), Slow(Page({"h"}, "8")), Slow(Page({"i"}, "9"))};
                    },
                    false,
                    {"earlier"},
                    "ERROR: FetchDesigns scan failed: curlCode: 28, Timeout "
                    "was reached (1 attempt, the call's time is up)"},
        ListingCase{"AnIdTooLongForItsFieldIsNamedWhole",
                    [] {
                        // The summary holds the first 83 characters, while the warning names the
                        // full 86-character id.
                        return std::vector<ScriptedAnswer>{Page({kLongId, "short"}, "")};
                    },
                    true,
                    {kLongId.substr(0, 83), "short"},
                    "Warning: FetchDesigns - this design id is longer than 83 "
                    "characters and is listed cut: "
                    "eu-central-1:0f2c4a9e-5b7d-4c1e-9a3f-8d6b2e4c7a10_"
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

}  // namespace
