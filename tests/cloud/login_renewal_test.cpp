// Login and renewal against scripted Cognito answers: what becomes of the token file, what a
// rotated token does, and what of the answers reaches the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cloud/aws/base64.h"
#include "cloud/cloud_login.h"
#include "cloud/scripted_transport.h"
#include "cloud/session_renewal.h"
#include "cloud/temp_appdata.h"
#include "log_capture.h"

namespace {

// Turns standard base64 into base64url by swapping '+' and '/' and dropping the '=' padding. When
// there is no padding, find gives npos and substr keeps the whole text.
std::string Base64Url(const std::string& bytes) {
    std::string text = Base64Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text.substr(0, text.find('='));
}

// Three dot-separated parts: a header with alg "none", the payload, and the encoded text "sig" as
// the signature.
std::string Jwt(const nlohmann::json& payload) {
    return Base64Url(R"({"alg":"none"})") + "." + Base64Url(payload.dump()) + "." + Base64Url("sig");
}

const std::string kIdToken = Jwt({{"sub", "sub-1"}, {"username", "bob"}});
const std::string kAccessToken = Jwt({{"scope", "aws.cognito.signin.user.admin"}});

// RefreshToken is added only when it is non-empty, so Tokens("") is an answer that does not rotate
// the token.
ScriptedAnswer Tokens(const std::string& refreshToken) {
    nlohmann::json result = {{"AccessToken", kAccessToken}, {"IdToken", kIdToken}};
    if (!refreshToken.empty()) result["RefreshToken"] = refreshToken;
    return Json(200, nlohmann::json({{"AuthenticationResult", result}}).dump());
}

// kIdentity and kCredentials answer the identity id and credentials steps, and kStored is an empty
// success. SECRETKEY-1 and SESSIONTOKEN-1 are later required never to appear in the log.
const ScriptedAnswer kIdentity = Json(200, R"({"IdentityId":"us-east-1:id-1"})");
const ScriptedAnswer kCredentials =
    Json(200, R"({"IdentityId":"us-east-1:id-1","Credentials":{"AccessKeyId":"AKID","SecretKey":"SECRETKEY-1",)"
              R"("SessionToken":"SESSIONTOKEN-1"}})");
const ScriptedAnswer kStored = Json(200, "{}");

class ScriptedCloud : public ::testing::Test {
protected:
    std::string StoredToken() const { return appData.StoredToken(); }
    // Each call installs a fresh script, so TheScript().sent counts only this call's requests.
    bool LogIn(const char* password, std::vector<ScriptedAnswer> answers) {
        UseScript(session.config, std::move(answers));
        return CloudLogin(session, "bob", password);
    }
    TempAppData appData;
    CloudSession session;
    LogCapture log;
};

// A good login first stores a token; each failing case then starts from a fresh good login, so a
// token exists when the failure happens.
TEST_F(ScriptedCloud, AFailedLoginForgetsTheEarlierUsersToken) {
    ASSERT_TRUE(LogIn("right", {Tokens("bobs-token"), kIdentity, kCredentials}));
    EXPECT_EQ(StoredToken(), "bobs-token");
    struct Case {
        const char* name;
        std::vector<ScriptedAnswer> answers;
    };
    // The cases fail at successive stages: tokens refused, a challenge instead of tokens, the
    // identity refused after tokens, and credentials refused after the identity.
    const Case cases[] = {
        {"wrong password", {Json(400, R"({"__type":"NotAuthorizedException","message":"Incorrect username or password."})")}},
        {"challenge", {Json(200, R"({"ChallengeName":"NEW_PASSWORD_REQUIRED","Session":"s"})")}},
        {"identity pool refuses", {Tokens("carols-token"), Json(400, R"({"__type":"NotAuthorizedException"})")}},
        {"no credentials", {Tokens("carols-token"), kIdentity, Json(400, R"({"__type":"NotAuthorizedException"})")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(LogIn("right", {Tokens("bobs-token"), kIdentity, kCredentials}));
        EXPECT_FALSE(LogIn("typo", c.answers));
        EXPECT_EQ(StoredToken(), "<missing>");
        EXPECT_FALSE(IsLoggedIn(session));
    }
    // So a renewal now has no token to resume Bob's session with.
    UseScript(session.config, {Json(400, R"({"__type":"NotAuthorizedException","message":"Invalid Refresh Token"})")});
    log.Clear();
    CloudRunTest(session);
    // The single request carries an empty REFRESH_TOKEN because the failed logins removed the
    // stored token.
    ASSERT_EQ(TheScript().sent.size(), 1u);
    EXPECT_NE(TheScript().sent[0].body.find(R"("REFRESH_TOKEN":"")"), std::string::npos) << TheScript().sent[0].body;
    EXPECT_TRUE(log.Contains("RunTest() failed because this->creds was not set"));
}

TEST_F(ScriptedCloud, ARenewalKeepsARotatedRefreshTokenAndOnlyThen) {
    ASSERT_TRUE(LogIn("right", {Tokens("first"), kIdentity, kCredentials}));
    // The fourth answer is for the write that follows the renewal; that write produces the
    // "Successfully added Item!" line.
    UseScript(session.config, {Tokens("rotated"), kIdentity, kCredentials, kStored});
    CloudRunTest(session);
    // The renewal must send the token saved by the login.
    EXPECT_NE(TheScript().sent[0].body.find(R"("REFRESH_TOKEN":"first")"), std::string::npos);
    EXPECT_EQ(StoredToken(), "rotated");
    EXPECT_TRUE(log.Contains("Successfully added Item!"));

    UseScript(session.config, {Tokens(""), kIdentity, kCredentials, kStored});
    CloudRunTest(session);
    EXPECT_EQ(StoredToken(), "rotated") << "an answer without a new token keeps the stored one";
}

// Two throttled answers, then tokens, let the first request succeed on its third attempt. The 503
// on the next step is mended by one retry. Attempts that a retry mends must log nothing.
TEST_F(ScriptedCloud, AttemptsThatARetryMendsLeaveNoLineAndTheLastFailureOneLine) {
    const ScriptedAnswer throttled = Json(400, R"({"__type":"TooManyRequestsException","message":"Rate exceeded"})");
    EXPECT_TRUE(LogIn("right", {throttled, throttled, Tokens("t"), Json(503, ""), kIdentity, kCredentials}));
    // The message is built only when the check fails, which is when lines is non-empty, so
    // lines[0] exists then.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];

    EXPECT_FALSE(LogIn("right", {throttled}));
    // The script repeats its only answer, so all 11 sent requests are attempts of the one failing
    // step. The summary line then reports that count.
    EXPECT_EQ(TheScript().sent.size(), 11u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ERROR: Login() failed.",
                                                   "ERROR: initiateAuth - Rate exceeded (TooManyRequestsException, 11 attempts)"}));
}

// A proxy that echoes the request puts the password, and later the tokens and keys, into the
// texts it answers with; none of them may reach a line.
TEST_F(ScriptedCloud, SecretsEchoedByAServerAreBlankedOutOfEveryLine) {
    // Three stages are covered: the first request's error echoes the password as JSON; the
    // identity step's error echoes the password, both tokens and the refresh token; and, after a
    // good login, the renewal's identity and credentials errors echo the keys. Each echoed secret
    // must become ***.
    const std::string password = "hunter2-Pass";
    EXPECT_FALSE(LogIn(password.c_str(), {Json(400, R"({"__type":"X","message":"echo: {\"PASSWORD\":\"hunter2-Pass\"}"})")}));
    EXPECT_TRUE(log.Contains(R"(ERROR: initiateAuth - echo: {"PASSWORD":"***"})"));

    const std::string echo = "echo " + password + " " + kIdToken + " " + kAccessToken + " refresh-1";
    EXPECT_FALSE(LogIn(password.c_str(), {Tokens("refresh-1"), Json(400, nlohmann::json({{"message", echo}}).dump())}));
    EXPECT_TRUE(log.Contains("ERROR: GetId failed: echo *** *** *** ***"));

    ASSERT_TRUE(LogIn(password.c_str(), {Tokens("refresh-1"), kIdentity, kCredentials}));
    const std::string keys = "keys SECRETKEY-1 SESSIONTOKEN-1 refresh-1";
    UseScript(session.config, {Tokens("refresh-1"), Json(400, nlohmann::json({{"message", keys}}).dump()),
                               Json(400, nlohmann::json({{"message", keys + " " + kIdToken}}).dump())});
    CloudRunTest(session);
    EXPECT_TRUE(log.Contains("ERROR: idResult: keys *** *** *** <<<"));
    EXPECT_TRUE(log.Contains("ERROR: credForIdResult: keys *** *** *** *** <<<"));
    // A final sweep: no line may hold any of the six secrets as they are.
    for (const std::string& line : log.lines) {
        for (const std::string& secret : {password, kIdToken, kAccessToken, std::string("refresh-1"),
                                          std::string("SECRETKEY-1"), std::string("SESSIONTOKEN-1")}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

// A server that echoes the request body writes the password as JSON does: `"` and `\` escaped,
// other characters as they are or as \uXXXX. Every form must be blanked.
struct EchoCase {
    const char* name;
    const char* password;
    // Builds the echoed message from the request body, so the password reaches the log in the form
    // that function writes it.
    std::string (*echo)(const std::string& requestBody);
    const char* echoedForm;  // how the password appears in the echo
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

std::string AsSent(const std::string& body) { return body; }
std::string AsAsciiJson(const std::string& body) { return nlohmann::json::parse(body).dump(-1, ' ', true); }

class EchoedPassword : public ScriptedCloud, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(EchoedPassword, IsBlankedInEveryForm) {
    const EchoCase& c = GetParam();
    ScriptedAnswer echo = Json(400, "");
    echo.echo = c.echo;
    EXPECT_FALSE(LogIn(c.password, {echo}));
    // Two lines are expected: the general failure line, then the line carrying the echo, which is
    // checked below.
    ASSERT_EQ(log.lines.size(), 2u);
    const std::string& line = log.lines[1];
    EXPECT_NE(line.find(R"("PASSWORD":"***")"), std::string::npos) << line;
    EXPECT_EQ(line.find(c.echoedForm), std::string::npos) << line;
    EXPECT_EQ(line.find(c.password), std::string::npos) << line;
}

// The cases cover quote and backslash, the same with ASCII escapes, tab and newline that JSON
// writes as \t and \n, and a password with nothing to escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoedPassword,
    ::testing::Values(EchoCase{"QuoteAndBackslashAsSent", "Pa\"ss\\wörd", &AsSent, R"(Pa\"ss\\wörd)"},
                      EchoCase{"QuoteAndBackslashAsAsciiJson", "Pa\"ss\\wörd", &AsAsciiJson, R"(Pa\"ss\\w\u00f6rd)"},
                      EchoCase{"ControlCharacters", "tab\tand\nline", &AsSent, R"(tab\tand\nline)"},
                      EchoCase{"NothingToEscape", "hunter2-Pass", &AsSent, "hunter2-Pass"}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string(info.param.name); });

}  // namespace
