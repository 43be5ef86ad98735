/*
 * Gathers the texts a cloud call must keep out of the log and blanks them in server text before it
 * is logged. AddSecret stores each secret once, together with the forms it takes inside a JSON
 * string; Redacted replaces them, longest first; LogServerText formats the redacted text into a
 * log line.
 */
#include "cloud/secret_redaction.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cloud/json_text.h"
#include "log/log.h"

namespace {

// A dumped JSON string always starts and ends with a quote, so it is at least two characters long.
std::string WithoutQuotes(const std::string& jsonString) { return jsonString.substr(1, jsonString.size() - 2); }

// The secret inside a JSON string, as a server that echoes a request body writes it: with
// non-ASCII characters as they are, and with them escaped as \uXXXX. A text that is not UTF-8
// has no JSON form.
std::vector<std::string> JsonEscapedForms(const std::string& secret) {
    const nlohmann::json value(secret);
    std::string kept;
    if (!CompactJsonText(value, &kept)) return {};
    return {WithoutQuotes(kept), WithoutQuotes(value.dump(-1, ' ', true))};
}

void AddText(CallSecrets& secrets, const std::string& text) {
    // A linear search keeps each text in the list only once.
    if (std::find(secrets.texts.begin(), secrets.texts.end(), text) == secrets.texts.end()) {
        secrets.texts.push_back(text);
    }
}

}  // namespace

CallSecrets SessionSecrets(const CloudSession& session) {
    CallSecrets secrets;
    AddCredentialSecrets(secrets, session.creds);
    return secrets;
}

void AddCredentialSecrets(CallSecrets& secrets, const AwsCredentials& creds) {
    AddSecret(secrets, creds.secretKey);
    AddSecret(secrets, creds.sessionToken);
}

void AddSecret(CallSecrets& secrets, const std::string& secret) {
    if (secret.empty()) return;
    AddText(secrets, secret);
    for (const std::string& escaped : JsonEscapedForms(secret)) AddText(secrets, escaped);
}

std::string Redacted(const CallSecrets& secrets, std::string text) {
    std::vector<const std::string*> longestFirst;
    for (const std::string& secret : secrets.texts) longestFirst.push_back(&secret);
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    for (const std::string* secret : longestFirst) {
        // The search resumes just past the inserted "***", so the stars are never searched again:
        // for a secret "*" the loop would otherwise keep matching its own replacement.
        for (size_t at = text.find(*secret); at != std::string::npos; at = text.find(*secret, at + 3)) {
            text.replace(at, secret->size(), "***");
        }
    }
    return text;
}

void LogServerText(const CallSecrets& secrets, const char* format, const std::string& serverText) {
    LogMessage(format, Redacted(secrets, serverText).c_str());
}
