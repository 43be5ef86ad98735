// The renewal test operation through the export, against moto.
#include <cstdio>
#include <regex>

#include "cloud/cloud_session.h"
#include "cloud_env.h"
#include "model/tesk_obj.h"
#include "tesk/tesk.h"

namespace {

// Matches the whole id as an upper-case version-4 UUID: the third group begins with 4 and the
// fourth with 8, 9, A or B.
const std::regex kUuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");

// Describes one way of reaching Test: which earlier logins ran, whether the token file survives,
// the log prefixes expected and whether a test-table item is written.
struct RenewalCase {
    const char* name;
    bool loginFirst;        // an earlier Login on the object that runs Test
    bool loginElsewhere;    // an earlier Login on another object (leaves the token file)
    bool removeTokenFile;   // the token file is gone before Test
    std::vector<std::string> lines;  // expected in this order (prefixes)
    // When true, exactly one put to the test table must be recorded. When false, none may be
    // recorded.
    bool itemWritten;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RenewalCase& c, std::ostream* os) { *os << c.name; }

class RenewalTest : public CloudMotoTest, public ::testing::WithParamInterface<RenewalCase> {};

// Keeps the recorded requests whose body contains the literal text "TableName":"<table>" with no
// blank after the colon, and parses each kept body. Every recorded request must carry a string
// "body", or the conversion throws.
std::vector<nlohmann::json> TablePuts(const std::vector<nlohmann::json>& recording, const std::string& table) {
    std::vector<nlohmann::json> puts;
    for (const nlohmann::json& request : recording) {
        const std::string body = request["body"];
        if (body.find("\"TableName\":\"" + table + "\"") != std::string::npos) {
            puts.push_back(nlohmann::json::parse(body));
        }
    }
    return puts;
}

std::vector<nlohmann::json> TestTablePuts(const std::vector<nlohmann::json>& recording) {
    return TablePuts(recording, CloudNames().testTable);
}

// Uses two objects, so a login on the other one can leave the token file behind while the object
// under test has never logged in itself.
TEST_P(RenewalTest, RenewsFromTheStoredTokenAndWritesATestItem) {
    const RenewalCase& c = GetParam();
    TeskObj* other = CreateTeskObj();
    TeskObj* obj = CreateTeskObj();
    const char* user = CloudNames().user.c_str();
    const char* password = CloudNames().password.c_str();
    if (c.loginElsewhere) {
        ASSERT_EQ(Login(other, user, password), 1);
    }
    if (c.loginFirst) {
        ASSERT_EQ(Login(obj, user, password), 1);
    }
    // Removes the file only after the logins, which wrote it. A file that is already missing is
    // harmless here.
    if (c.removeTokenFile) std::remove(TokenPath().c_str());

    // Recording starts after the logins, so only the puts made by Test are counted.
    StartRecording();
    ClearLog();
    ::Test(obj);
    const auto puts = TestTablePuts(StopRecording());
    ExpectLinesInOrder(log.lines, c.lines);
    ASSERT_EQ(puts.size(), c.itemWritten ? 1u : 0u);
    if (c.itemWritten) {
        const nlohmann::json& item = puts[0]["Item"];
        EXPECT_TRUE(std::regex_match(item["id"]["S"].get<std::string>(), kUuid));
        EXPECT_EQ(item["sub"]["S"].get<std::string>().size(), 36u) << "the ID token's sub";
        EXPECT_EQ(item["thename"]["S"], "UNKNOWN") << "the user pool's tokens carry cognito:username";
        EXPECT_EQ(item["ts"]["S"].get<std::string>().size(), 23u);
        // FetchDesigns giving 0 shows that Test left the object logged in. The -1 in the other
        // branch shows that it did not.
        EXPECT_EQ(FetchDesigns(obj, 1), 0) << "logged in afterwards";
    } else {
        EXPECT_EQ(FetchDesigns(obj, 1), -1);
    }
    DeleteTeskObj(obj);
    DeleteTeskObj(other);
}

// The third case shows that a failed renewal with no token still lets Test write its item with the
// credentials from the earlier login on the same object.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenewalTest,
    ::testing::Values(
        RenewalCase{"StoredTokenRenewsANewObject", false, true, false,
                    {"credForIdResult - IdentityId: us-east-1:", "Successfully added Item!"}, true},
        RenewalCase{"NoTokenAndNeverLoggedIn", false, false, false,
                    {"ERROR: RunTest InitAuth.", "ERROR: RunTest auth - ",
                     "RunTest() failed because this->creds was not set"},
                    false},
        RenewalCase{"NoTokenButLoggedInUsesTheLoginsCredentials", true, false, true,
                    {"ERROR: RunTest InitAuth.", "ERROR: RunTest auth - ", "Successfully added Item!"}, true}),
    [](const ::testing::TestParamInfo<RenewalCase>& info) { return std::string(info.param.name); });

// A renewal whose identity-pool half fails, after a login on the same object.
struct IdentityFailureCase {
    const char* name;
    const char* stubMode;            // how the identity-pool stand-in answers
    std::vector<std::string> lines;  // the whole log of Test
};

void PrintTo(const IdentityFailureCase& c, std::ostream* os) { *os << c.name; }

class RenewalIdentityFailureTest : public CloudMotoTest, public ::testing::WithParamInterface<IdentityFailureCase> {};

TEST_P(RenewalIdentityFailureTest, KeepsTheEarlierLoginWorking) {
    const IdentityFailureCase& c = GetParam();
    TeskObj* obj = CreateTeskObj();
    ASSERT_EQ(Login(obj, CloudNames().user.c_str(), CloudNames().password.c_str()), 1);
    // Holds a reference rather than a copy, so the checks after Test see the session as Test left
    // it.
    const CloudSession& session = WellSession(obj);
    const std::string identityId = session.IdentityId;
    const std::string accessKeyId = session.creds.accessKeyId;
    const std::string sub = session.sub;
    // The endpoint is switched only after the login, so only the renewal's identity-pool requests
    // reach the configured mode.
    SetEnv("AWS_ENDPOINT_URL_COGNITO_IDENTITY", IdentityStubUrl(c.stubMode));

    StartRecording();
    ClearLog();
    ::Test(obj);
    // Unlike the prefix checks elsewhere, the whole log must match line for line.
    EXPECT_EQ(log.lines, c.lines);
    EXPECT_EQ(session.IdentityId, identityId);
    EXPECT_EQ(session.creds.accessKeyId, accessKeyId);
    EXPECT_EQ(session.sub, sub);

    ClearLog();
    // A save after the failed renewal must still work with the login's credentials. On failure,
    // the last log line is shown.
    EXPECT_EQ(SaveCurrentDesign(obj, 0), 1) << (log.lines.empty() ? "" : log.lines.back());
    const auto recording = StopRecording();
    const auto testItems = TestTablePuts(recording);
    ASSERT_EQ(testItems.size(), 1u);
    EXPECT_EQ(testItems[0]["Item"]["sub"]["S"], sub);
    const auto designs = TablePuts(recording, CloudNames().designTable);
    ASSERT_EQ(designs.size(), 1u);
    // Calling rfind with position 0 and expecting 0 is a starts-with check: the design id must
    // begin with the login's identity id followed by an underscore.
    EXPECT_EQ(designs[0]["Item"]["designId"]["S"].get<std::string>().rfind(identityId + "_", 0), 0u);
    DeleteTeskObj(obj);
}

// The identity id is printed empty here, so two blanks come before the marker.
const char kNoIdentity[] = "credForIdResult - IdentityId:  <<<";
const char kTestItem[] = "Successfully added Item!";

// Every case still ends with the test item written. In grant-nothing, the answer's identity id is
// logged even though the answer is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenewalIdentityFailureTest,
    ::testing::Values(
        IdentityFailureCase{"BothStepsRefused", "refuse-all",
                            {"ERROR: idResult: Invalid login token. <<<",
                             "ERROR: credForIdResult: Invalid login token. <<<", kNoIdentity, kTestItem}},
        IdentityFailureCase{"BothStepsRefusedWithoutABody", "refuse-all-bare",
                            {"ERROR: idResult: No response body. <<<", "ERROR: credForIdResult: No response body. <<<",
                             kNoIdentity, kTestItem}},
        IdentityFailureCase{"CredentialsRefused", "refuse-credentials",
                            {"ERROR: credForIdResult: Invalid login token. <<<", kNoIdentity, kTestItem}},
        IdentityFailureCase{"NoCredentialsGranted", "grant-nothing",
                            {"ERROR: credForIdResult: the answer holds no credentials or no identity <<<",
                             "credForIdResult - IdentityId: us-east-1:00000000-0000-4000-8000-000000000000 <<<",
                             kTestItem}}),
    [](const ::testing::TestParamInfo<IdentityFailureCase>& info) { return std::string(info.param.name); });

}  // namespace
