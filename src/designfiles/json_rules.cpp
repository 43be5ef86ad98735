/*
 * Reads values from nlohmann::json documents for the design reader. Lookups treat a missing key or
 * a non-object as null; required readers throw a type_error through ThrowFormatError; optional
 * readers report whether a value of the wanted kind was there and leave the output otherwise.
 */
#include "designfiles/json_rules.h"

#include <cmath>

#include "log/log.h"

// The error derives from std::exception, so ParseDesignFileTesk's handler logs its what().
void ThrowFormatError(const std::string& what) { throw Json::type_error::create(302, what, nullptr); }

const Json& MemberOrNull(const Json& object, const char* key) {
    // A function-local static, so the reference returned for a missing key stays valid after the
    // call.
    static const Json missing;
    if (!object.is_object()) return missing;
    const auto found = object.find(key);
    return found != object.end() ? *found : missing;
}

double RequiredNumber(const Json& object, const char* key) {
    if (!object.is_object()) ThrowFormatError(std::string("a section holding \"") + key + "\" must be an object");
    const Json& value = MemberOrNull(object, key);
    if (!value.is_number()) ThrowFormatError(std::string("\"") + key + "\" must be a number");
    return value.get<double>();
}

double NumberAt(const Json& row, size_t index) {
    if (!row.is_array() || index >= row.size()) ThrowFormatError("a row is too short");
    const Json& value = row[index];
    if (!value.is_number()) ThrowFormatError("a row element must be a number");
    return value.get<double>();
}

double MemberNumber(const Json& element, const char* key) {
    const auto found = element.find(key);
    if (found == element.end()) return 0.0;
    if (!found->is_number()) ThrowFormatError(std::string("\"") + key + "\" must be a number");
    return found->get<double>();
}

int32_t RequiredInt32(const Json& value) {
    // Booleans count as numbers here: true gives 1, false gives 0.
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int32_t>(value.get<uint64_t>());
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int32_t>(number);
    } else if (value.is_number_float()) {
        // Floats are truncated toward zero before the range check: 3.9 gives 3 and -2.5 gives -2.
        const double number = std::trunc(value.get<double>());
        if (number >= INT32_MIN && number <= INT32_MAX) return static_cast<int32_t>(number);
    } else {
        ThrowFormatError("a version element must be a number");
    }
    // Reached only for integers out of range and floats outside it after truncation; it throws, so
    // nothing is returned.
    ThrowFormatError("a version element is out of range");
}

bool ReadOptionalFloat(const Json& object, const char* key, double* value) {
    const Json& member = MemberOrNull(object, key);
    if (!member.is_number_float()) return false;
    *value = member.get<double>();
    return true;
}

double OptionalFloat(const Json& object, const char* key, double fallback) {
    double value = fallback;
    ReadOptionalFloat(object, key, &value);
    return value;
}

bool OptionalCount(const Json& object, const char* key, int32_t fallback, int32_t cap, int32_t* count) {
    const Json& member = MemberOrNull(object, key);
    *count = fallback;
    // Absent, float and non-numeric values keep the fallback without a line; 10.0 is ignored while
    // 10 is read.
    if (!member.is_number_integer()) return true;
    // A negative integer is only warned about and the read goes on with the fallback.
    if (!member.is_number_unsigned() && member.get<int64_t>() < 0) {
        LogMessage("Warning: \"%s\" is negative; %d is used", key, fallback);
        return true;
    }
    // The cap is inclusive: with a cap of 100000, 100000 passes and 100001 refuses the design.
    if (member.get<uint64_t>() > static_cast<uint64_t>(cap)) {
        LogMessage("Error: \"%s\" is above %d; the design was not read", key, cap);
        return false;
    }
    *count = static_cast<int32_t>(member.get<uint64_t>());
    return true;
}

bool ReadOptionalBool(const Json& object, const char* key, uint8_t* value) {
    const Json& member = MemberOrNull(object, key);
    if (!member.is_boolean()) return false;
    *value = member.get<bool>() ? 1 : 0;
    return true;
}
