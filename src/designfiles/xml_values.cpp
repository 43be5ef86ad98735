/*
 * Turns the text of XML elements and attributes into numbers and delimited lists, and runs the
 * shared read of an outside XML design. LoadDesignXml bounds the text, parses it in place and
 * finds the format's element. ReadXmlDesign then checks the format's limits before its apply step
 * runs. It catches every exception, so a failed read ends in false and a log line.
 */
#include "designfiles/xml_values.h"

#include <cstring>
#include <new>
#include <string>

#include "common/dyno_scan.h"
#include "log/log.h"

namespace {

// Calls `take` with each of the first `maxPieces` pieces of the text, NUL-terminated.
template <typename Take>
void ForEachPiece(const char* text, char delimiter, size_t maxPieces, Take take) {
    if (text == nullptr) return;
    std::string piece;
    size_t taken = 0;
    // A piece is cut at each delimiter even when it is empty, so "1::2" gives "1", "" and "2".
    // Once maxPieces pieces have been handed over the loop stops and the rest of the text stays
    // unread.
    for (const char* c = text; *c != '\0' && taken < maxPieces; ++c) {
        if (*c == delimiter) {
            take(piece.c_str());
            ++taken;
            piece.clear();
        } else {
            piece.push_back(*c);
        }
    }
    // The text after the last delimiter counts only when it is not empty, so "1:2:" and "1:2" each
    // give two pieces. It is skipped when the cap was already reached inside the loop.
    if (!piece.empty() && taken < maxPieces) take(piece.c_str());
}

int64_t IntegerOrZero(const char* text) {
    int64_t value = 0;
    return ParseLeadingInteger(text, &value) ? value : 0;
}

int32_t ParseInt32OrZero(const char* text) {
    int64_t value = 0;
    // A value outside the int32 range reads 0, not a clamped value as ClampToInt32 would give:
    // "3000000000" becomes 0.
    if (!ParseLeadingInteger(text, &value) || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

double XmlNumber(pugi::xml_node element) { return ParseLeadingDouble(element.text().get()); }

int64_t XmlInteger(pugi::xml_node element) { return IntegerOrZero(element.text().get()); }

int64_t XmlInteger(pugi::xml_attribute attribute) { return IntegerOrZero(attribute.value()); }

int32_t ClampToInt32(int64_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}

std::vector<double> SplitDoubleList(const char* text, char delimiter, size_t maxPieces) {
    std::vector<double> values;
    ForEachPiece(text, delimiter, maxPieces, [&](const char* piece) { values.push_back(ParseLeadingDouble(piece)); });
    return values;
}

std::vector<int32_t> SplitIntList(const char* text, char delimiter, size_t maxPieces) {
    std::vector<int32_t> values;
    ForEachPiece(text, delimiter, maxPieces, [&](const char* piece) { values.push_back(ParseInt32OrZero(piece)); });
    return values;
}

namespace {

pugi::xml_node LoadDesignXml(pugi::xml_document* doc, char* text, const char* format, const char* inputName) {
    if (text == nullptr) {
        LogMessage("Error: no %s design text", format);
        return pugi::xml_node();
    }
    // strnlen stops one byte past the limit, so a longer text is found too long without scanning
    // all of it.
    const size_t length = strnlen(text, static_cast<size_t>(kMaxXmlDesignBytes) + 1);
    if (length > static_cast<size_t>(kMaxXmlDesignBytes)) {
        LogMessage("Error: the %s design is larger than the limit of %lld bytes; it was not read", format,
                   static_cast<long long>(kMaxXmlDesignBytes));
        return pugi::xml_node();
    }
    // Parsing in place rewrites `text`, and the document's nodes point into it, so the text must
    // outlive `doc`.
    const pugi::xml_parse_result parsed = doc->load_buffer_inplace(text, length);
    if (!parsed) {
        LogMessage("Error: the %s design is not well-formed XML: %s at byte %lld", format, parsed.description(),
                   static_cast<long long>(parsed.offset));
        return pugi::xml_node();
    }
    // The format's element is looked for only under the document's first child. When it is missing
    // the result is a null node, which tests false in ReadXmlDesign.
    const pugi::xml_node input = doc->first_child().child(inputName);
    if (!input) LogMessage("Error: the %s design has no \"%s\" element", format, inputName);
    return input;
}

}  // namespace

bool ReadXmlDesign(TeskObj* obj, char* text, const XmlDesignFormat& format) {
    try {
        pugi::xml_document doc;
        const pugi::xml_node input = LoadDesignXml(&doc, text, format.name, format.inputName);
        // withinLimits runs before apply, so a design past a limit leaves the object untouched.
        if (!input || !format.withinLimits(input)) return false;
        format.apply(obj, input);
        return true;
    } catch (const std::bad_alloc&) {
        LogMessage("MALLOC ERROR");
    } catch (...) {
        LogMessage("Error: the %s design could not be read", format.name);
    }
    return false;
}

size_t CountChildren(pugi::xml_node parent, const char* name, size_t cap) {
    size_t count = 0;
    for (pugi::xml_node child = parent.child(name); child && count < cap; child = child.next_sibling(name)) ++count;
    return count;
}
