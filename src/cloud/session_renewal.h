#pragma once
#include "cloud/cloud_session.h"
#include "cloud/secret_redaction.h"

// Renews the session from the stored refresh token (no password) and proves the credentials
// by writing a test item; it reports only through log lines.
//
// The session takes the renewal's claims, identity and credentials only when the identity pool
// has granted both an identity and credentials. A renewal that fails anywhere before that (at
// sign-in, GetId or GetCredentialsForIdentity) leaves the session as it was, so a test item is
// then still written with the credentials of an earlier login. A new refresh token in the
// sign-in's answer (a user pool that rotates them) replaces the stored one.
void CloudRunTest(CloudSession& session);

// Writes one test item (random UUID, sub, username, time) to the test table with the call's
// configuration; false when not logged in (silently) or when the table refuses it (logged with
// the call's secrets blanked out).
bool PutTestItem(const CloudSession& session, const AwsClientConfig& config, const CallSecrets& secrets);
