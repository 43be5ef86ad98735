/*
 * Logs a user in. The user pool's USER_PASSWORD_AUTH answer must hold access and ID tokens that
 * both decode, and the ID token's claims fill the session. The identity pool's two calls then turn
 * the ID token into an identity id and credentials. Claims, credentials and the stored refresh
 * token are cleared before any check, and the new refresh token is saved only once every step has
 * succeeded.
 */
#include "cloud/cloud_login.h"

#include <chrono>
#include <string>

#include "cloud/aws/cognito_identity.h"
#include "cloud/aws/cognito_idp.h"
#include "cloud/aws/jwt.h"
#include "cloud/cloud_identity.h"
#include "cloud/json_text.h"
#include "cloud/refresh_token_file.h"
#include "cloud/secret_redaction.h"
#include "log/log.h"

namespace {

// Null is checked before IsUtf8 reads either pointer, and both checks run before anything goes to
// the user pool.
bool UsableCredentialsText(const char* userName, const char* password) {
    if (userName == nullptr || password == nullptr) {
        LogMessage("ERROR: Login() needs a user name and a password.");
        return false;
    }
    if (!IsUtf8(userName) || !IsUtf8(password)) {
        LogMessage("ERROR: Login() user name and password must be UTF-8 text.");
        return false;
    }
    return true;
}

// The ID token's payload, when both tokens of the answer decode.
bool DecodeTokens(const AwsOutcome& auth, const CognitoTokens& tokens, const CallSecrets& secrets,
                  nlohmann::json* idPayload) {
    JwtContent access;
    JwtContent id;
    if (DecodeJwt(tokens.accessToken, &access) && DecodeJwt(tokens.idToken, &id)) {
        *idPayload = id.payload;
        return true;
    }
    // When the tokens do not decode, the answer may name a challenge instead; only a ChallengeName
    // that is a string is logged.
    auto challenge = auth.result.find("ChallengeName");
    if (challenge != auth.result.end() && challenge->is_string()) {
        LogServerText(secrets, "ERROR: Login() the user pool asks for %s first.", challenge->get<std::string>());
    } else {
        LogMessage("ERROR: Login() the answer holds no usable tokens.");
    }
    return false;
}

// The identity pool's half of a login; true once credentials and an identity were obtained.
bool ObtainIdentity(CloudSession& session, const AwsClientConfig& config, const std::string& idToken,
                    const CallSecrets& secrets) {
    const auto logins = IdentityLogins(session, idToken);
    AwsOutcome identity = CognitoGetId(config, session.account.identityPoolId, logins);
    if (!identity.ok) {
        LogServerText(secrets, "ERROR: GetId failed: %s", identity.error.message);
        return false;
    }
    AwsOutcome credentials =
        CognitoGetCredentialsForIdentity(config, CognitoIdentityIdFromResult(identity.result), logins);
    // A failure is logged but not returned on here. IdentityGrantOf makes an empty grant from it,
    // and that grant still replaces the session's identity id and credentials before false is
    // returned.
    if (!credentials.ok) LogServerText(secrets, "ERROR: GetCredentialsForId: %s", credentials.error.message);
    const IdentityGrant grant = IdentityGrantOf(credentials);
    SetIdentityCredentials(session, grant);
    // This is logged only for a successful call, since a failed one was already logged above.
    if (credentials.ok && !IsUsableGrant(grant)) {
        LogMessage("ERROR: GetCredentialsForId: %s", "the answer holds no credentials or no identity");
    }
    return IsUsableGrant(grant);
}

}  // namespace

bool CloudLogin(CloudSession& session, const char* userName, const char* password) {
    session.sub.clear();
    session.username.clear();
    session.creds = AwsCredentials{};
    // Whatever happens next, an earlier user's token must not stay: a later renewal would
    // resume that user's session, and saves would go into their designs.
    RemoveRefreshToken();
    // This runs after the reset, so even a rejected call leaves the session logged out.
    if (!UsableCredentialsText(userName, password)) return false;

    const AwsClientConfig config = CallConfig(session);
    CallSecrets secrets;
    // The password is registered before the call, so an error message that carries it passes
    // through the secrets.
    AddSecret(secrets, password);
    AwsOutcome auth = CognitoInitiateAuth(config, "USER_PASSWORD_AUTH",
                                          {{kUserNameParamKey, userName}, {kPasswordParamKey, password}},
                                          session.account.clientId);
    if (!auth.ok) {
        LogMessage("ERROR: Login() failed.");
        LogServerText(secrets, "ERROR: initiateAuth - %s", auth.error.message);
        return false;
    }
    const CognitoTokens tokens = CognitoTokensFromResult(auth.result);
    // The tokens are registered as soon as they arrive, before any decode or identity step can log
    // server text.
    for (const std::string* token : {&tokens.accessToken, &tokens.idToken, &tokens.refreshToken}) {
        AddSecret(secrets, *token);
    }
    nlohmann::json idPayload;
    // On failure the claims and credentials stay as they were reset above.
    if (!DecodeTokens(auth, tokens, secrets, &idPayload)) return false;
    SetIdentityClaims(session, idPayload);
    if (!ObtainIdentity(session, config, tokens.idToken, secrets)) return false;
    // The token is saved only after a usable grant, so a later renewal resumes only a completed
    // login.
    SaveRefreshToken(tokens.refreshToken);
    return true;
}

bool CloudLogout(CloudSession* session) {
    RemoveRefreshToken();
    if (session != nullptr) {
        session->creds.accessKeyId.clear();
        session->creds.secretKey.clear();
        session->creds.sessionToken.clear();
        // The expiration becomes now rather than being left at the largest time that a grant sets.
        session->creds.expiration = std::chrono::system_clock::now();
        session->username.clear();
        session->sub.clear();
        session->IdentityId.clear();
    }
    LogMessage("Logged out of cloud.");
    // This returns false whether or not a session was given.
    return false;
}
