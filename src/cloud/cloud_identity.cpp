/*
 * Turns the identity pool's answers into session state. The Logins map keys the ID token by the
 * account's login provider, and the token payload supplies sub and username. A
 * GetCredentialsForIdentity outcome becomes a grant whose identity id and credentials are assigned
 * to the session.
 */
#include "cloud/cloud_identity.h"

#include <chrono>

#include "cloud/aws/cognito_identity.h"
#include "cloud/aws/jwt.h"

std::map<std::string, std::string> IdentityLogins(const CloudSession& session, const std::string& idToken) {
    return {{session.account.loginProvider, idToken}};
}

void SetIdentityClaims(CloudSession& session, const nlohmann::json& payload) {
    session.sub = JwtStringClaim(payload, "sub", "UNKNOWN");
    session.username = JwtStringClaim(payload, "username", "UNKNOWN");
}

IdentityGrant IdentityGrantOf(const AwsOutcome& credentials) {
    // A failed outcome is read as an empty object, so the extractors never see the error's result.
    const nlohmann::json answer = credentials.ok ? credentials.result : nlohmann::json::object();
    IdentityGrant grant;
    grant.identityId = CognitoIdentityIdFromResult(answer);
    grant.creds = CognitoCredentialsFromResult(answer);
    grant.creds.expiration = std::chrono::system_clock::time_point::max();
    grant.creds.accountId.clear();
    return grant;
}

bool IsUsableGrant(const IdentityGrant& grant) { return !grant.creds.IsEmpty() && !grant.identityId.empty(); }

void SetIdentityCredentials(CloudSession& session, const IdentityGrant& grant) {
    session.IdentityId = grant.identityId;
    session.creds = grant.creds;
}
