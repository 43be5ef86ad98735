#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "cloud/aws/aws_outcome.h"
#include "cloud/aws/credentials.h"
#include "cloud/cloud_session.h"

// Steps that a login and a renewal share once the user pool has answered with an ID token.

// The Logins map of the identity pool's calls: the login provider's name to the ID token.
std::map<std::string, std::string> IdentityLogins(const CloudSession& session, const std::string& idToken);

// sub and username from the ID token's payload; "UNKNOWN" for a claim that is missing or no
// string. The user pool's tokens name the user under "cognito:username", not "username", so
// username reads "UNKNOWN" with them; the item attribute it feeds has always held that.
void SetIdentityClaims(CloudSession& session, const nlohmann::json& payload);

// What a GetCredentialsForIdentity outcome grants: the identity id and the credentials, both
// empty when it failed. The credentials never expire on this side: the expiration is the
// largest time.
struct IdentityGrant {
    std::string identityId;
    AwsCredentials creds;
};
IdentityGrant IdentityGrantOf(const AwsOutcome& credentials);

// A grant that makes a login: credentials and an identity id to file designs under.
bool IsUsableGrant(const IdentityGrant& grant);

// The session's IdentityId and credentials become the grant's.
void SetIdentityCredentials(CloudSession& session, const IdentityGrant& grant);
