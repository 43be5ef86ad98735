/*
 * Stores, lists and fetches a user's designs in the design table through DynamoDB calls.
 * CloudSaveDesign checks the document and the session, has BuildDesignItem make one item and
 * writes it with PutItemLogged. CloudFetchDesigns scans with a prefix filter on the identity id
 * and gathers each page through ListPage into a local vector, which replaces session.designs only
 * after the last page. CloudGetDesign reads one item by its whole id and decodes its design map
 * back to JSON for the log. Each text that came from a server goes through LogServerText, so the
 * session's secret key and token are blanked before logging.
 */
#include "cloud/design_store.h"

#include <cstring>
#include <string>
#include <vector>

#include "cloud/aws/dynamodb.h"
#include "cloud/aws/uuid_time.h"
#include "cloud/design_attribute_map.h"
#include "cloud/json_text.h"
#include "cloud/secret_redaction.h"
#include "common/bounded_text.h"
#include "log/log.h"

namespace {

// Characters of a design id that DesignSummary.designId holds (its last byte ends the text).
constexpr size_t kListedIdLength = sizeof(DesignSummary::designId) - 1;

// An empty identity id would turn the listing's begins_with filter into a match on every item, so
// it fails this check just as missing credentials do.
bool HasIdentity(const CloudSession& session) { return IsLoggedIn(session) && !session.IdentityId.empty(); }

// A missing attribute or one of another kind gives an empty field; a longer text is cut to `size`
// by CopyBoundedText.
void CopyStringAttribute(const AttributeMap& item, const char* name, char* field, size_t size) {
    auto it = item.find(name);
    const bool isText = it != item.end() && it->second.kind == AttributeKind::S;
    CopyBoundedText(field, size, isText ? it->second.text.c_str() : "");
}

// A value of another kind logs as empty text instead of failing the fetch.
const char* StringValue(const AttributeValue& value) {
    return value.kind == AttributeKind::S ? value.text.c_str() : "";
}

// Returns false so a caller can fail with `return ListingFailed(...)`; the reason may be server
// text, so it is redacted.
bool ListingFailed(const CallSecrets& secrets, const std::string& reason) {
    LogServerText(secrets, "ERROR: FetchDesigns scan failed: %s", reason);
    return false;
}

// Only the three attributes a summary holds are fetched, and only items whose designId starts with
// this user's identity id are kept.
DynamoScanRequest ListingRequest(const CloudSession& session) {
    DynamoScanRequest request;
    request.tableName = session.account.designTable;
    request.projectionExpression = "designId, ts, wellname";
    request.filterExpression = "begins_with(designId, :id)";
    request.expressionAttributeValues[":id"] = MakeS(session.IdentityId);
    return request;
}

// A summary holds the first 83 characters of an id; a longer one (any region name of more
// than 9 characters makes one) is named whole here, since GetDesign needs the whole id.
void WarnOfCutId(const AttributeMap& item, const CallSecrets& secrets) {
    auto id = item.find("designId");
    if (id == item.end() || id->second.kind != AttributeKind::S || id->second.text.size() <= kListedIdLength) return;
    LogServerText(secrets, "Warning: FetchDesigns - this design id is longer than 83 characters and is listed cut: %s",
                  id->second.text);
}

// Adds one page's summaries to the listing; false (logged) when they would pass its cap.
bool ListPage(const DynamoScanResult& page, const CallSecrets& secrets, std::vector<DesignSummary>* listed) {
    // Subtracting from the cap cannot wrap, because every earlier page passed this check and
    // listed never exceeds the cap; adding to listed->size could overflow. Example: 99,990 listed
    // and a page of 20 items: 20 > 10, so the listing fails.
    if (page.items.size() > kMaxListedDesigns - listed->size()) {
        return ListingFailed(secrets, "the listing holds more than " + std::to_string(kMaxListedDesigns) + " designs");
    }
    for (const AttributeMap& item : page.items) {
        // The warning comes before DesignSummaryOf cuts the id, so the log holds the whole id that
        // GetDesign needs.
        WarnOfCutId(item, secrets);
        listed->push_back(DesignSummaryOf(item));
    }
    return true;
}

// False, which makes CloudGetDesign fail although the item arrived, when the map does not decode
// or its text is not UTF-8.
bool LogDesign(const AttributeValue& design, const CallSecrets& secrets) {
    nlohmann::json decoded;
    std::string error;
    if (!AttributeValueToJson(design, &decoded, &error)) {
        LogServerText(secrets, "ERROR: AttributeValueToJson - %s", error);
        return false;
    }
    std::string text;
    if (!CompactJsonText(decoded, &text)) {
        LogMessage("ERROR: GetDesign - the stored design holds text that is not UTF-8");
        return false;
    }
    LogServerText(secrets, "Decoded design JSON: %s", text);
    return true;
}

void LogNotFound(const char* designId) {
    LogMessage("GetDesign - No item found for ID: %s", designId);
    // The caller has checked designId for null; an id of exactly kListedIdLength characters is as
    // long as a cut listed id can be.
    if (std::strlen(designId) == kListedIdLength) {
        LogMessage("Warning: GetDesign - an id of 83 characters may be a listed id cut short; "
                   "the listing's warning names the whole one");
    }
}

// The item of one save; false (logged) when it cannot be built.
bool BuildDesignItem(const CloudSession& session, const nlohmann::json& document, AttributeMap* item) {
    // A string well name is required before a UUID is drawn or the document converted.
    auto wellname = document.find("wellname");
    if (wellname == document.end() || !wellname->is_string()) {
        LogMessage("ERROR: SaveDesign - the design has no well name");
        return false;
    }
    const std::string uuid = RandomUuid();
    if (uuid.empty()) {
        LogMessage("ERROR: dynamodb: %s", "no random UUID could be drawn");
        return false;
    }
    AttributeValue design;
    // *item is filled only after every check has passed, so a failed build leaves it untouched;
    // designId starts with the identity id, which is what the listing's prefix filter matches.
    if (!JsonToAttributeValue(document, &design)) return false;
    (*item)["designId"] = MakeS(session.IdentityId + "_" + uuid);
    (*item)["userId"] = MakeS(uuid);
    (*item)["wellname"] = MakeS(wellname->get<std::string>());
    (*item)["ts"] = MakeS(IsoTimestampMillisNow());
    (*item)["design"] = std::move(design);
    return true;
}

}  // namespace

bool PutItemLogged(const CloudSession& session, const AwsClientConfig& config, const std::string& table,
                   const AttributeMap& item, const CallSecrets& secrets) {
    AwsOutcome put = DynamoPutItem(config, session.creds, table, item);
    if (!put.ok) {
        LogServerText(secrets, "ERROR: dynamodb: %s", put.error.message);
        return false;
    }
    LogMessage("Successfully added Item!");
    return true;
}

DesignSummary DesignSummaryOf(const AttributeMap& item) {
    // Value-initialised, so every field starts as an empty text.
    DesignSummary summary{};
    CopyStringAttribute(item, "designId", summary.designId, sizeof summary.designId);
    CopyStringAttribute(item, "ts", summary.ts, sizeof summary.ts);
    CopyStringAttribute(item, "wellname", summary.wellname, sizeof summary.wellname);
    return summary;
}

bool CloudSaveDesign(CloudSession& session, const nlohmann::json& document) {
    std::string text;
    // The document is logged before the login check, so a save that fails for lack of identity
    // still leaves its text in the log.
    if (!CompactJsonText(document, &text)) {
        LogMessage("ERROR: SaveDesign - the design holds text that is not UTF-8");
        return false;
    }
    LogMessage("SaveDesign >>>%s<<<", text.c_str());
    if (!HasIdentity(session)) {
        LogMessage("ERROR: SaveDesign - not logged in");
        return false;
    }
    AttributeMap item;
    if (!BuildDesignItem(session, document, &item)) return false;
    return PutItemLogged(session, CallConfig(session), session.account.designTable, item, SessionSecrets(session));
}

bool CloudFetchDesigns(CloudSession& session) {
    LogMessage("FetchDesigns !!!");
    if (!HasIdentity(session)) return false;
    const AwsClientConfig config = CallConfig(session);
    const CallSecrets secrets = SessionSecrets(session);
    DynamoScanRequest request = ListingRequest(session);
    std::vector<DesignSummary> listed;
    // Each scan after the first starts from the previous page's last key.
    for (;;) {
        DynamoScanResult page;
        AwsOutcome scan = DynamoScan(config, session.creds, request, &page);
        if (!scan.ok) return ListingFailed(secrets, scan.error.message);
        LogMessage("FetchDesigns got page.");
        if (!ListPage(page, secrets, &listed)) return false;
        LogMessage("FetchDesigns page holds %d items", static_cast<int>(page.items.size()));
        // An empty last key ends the scan; a page that the filter emptied can still carry a key,
        // so the loop goes on past it.
        if (page.lastEvaluatedKey.empty()) break;
        // A server that hands back the same key would loop for ever; that is a failure instead. On
        // the first page exclusiveStartKey is empty, and an empty key has already ended the loop.
        if (page.lastEvaluatedKey == request.exclusiveStartKey) {
            return ListingFailed(secrets, "the scan repeats its last key");
        }
        request.exclusiveStartKey = std::move(page.lastEvaluatedKey);
    }
    // Only a complete listing gets here; every failure above returns first and leaves the
    // session's summaries as they were.
    session.designs = std::move(listed);
    // The cap of 100,000 keeps the count well within int32_t.
    session.designCount = static_cast<int32_t>(session.designs.size());
    return true;
}

bool CloudGetDesign(CloudSession& session, const char* designId) {
    // Checked before the %s logs below, which would read the null pointer.
    if (designId == nullptr) {
        LogMessage("ERROR: GetDesign needs a design id");
        return false;
    }
    LogMessage("GetDesign for ID: %s", designId);
    if (!HasIdentity(session)) {
        LogMessage("ERROR: GetDesign - credentials are empty");
        return false;
    }
    const CallSecrets secrets = SessionSecrets(session);
    bool found = false;
    AttributeMap item;
    AwsOutcome get = DynamoGetItem(CallConfig(session), session.creds, session.account.designTable,
                                   {{"designId", MakeS(designId)}}, &found, &item);
    if (!get.ok) {
        LogServerText(secrets, "ERROR: GetDesign dynamodb: %s", get.error.message);
        return false;
    }
    // Both a missing item and an item with no attributes count as not found.
    if (!found || item.empty()) {
        LogNotFound(designId);
        return false;
    }
    LogMessage("Successfully retrieved design for ID: %s", designId);
    for (const auto& [name, value] : item) {
        // A design that does not decode ends the call with false, after any attributes already
        // logged.
        if (name == "design" && !LogDesign(value, secrets)) return false;
        if (name == "ts") LogServerText(secrets, "Timestamp: %s", StringValue(value));
        if (name == "wellname") LogServerText(secrets, "Wellname: %s", StringValue(value));
    }
    return true;
}
