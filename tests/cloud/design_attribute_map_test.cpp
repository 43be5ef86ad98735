// The design map of a stored design, both ways, with the log lines each refusal leaves.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "cloud/design_attribute_map.h"
#include "dynofiles/comma_locale.h"
#include "log_capture.h"

using nlohmann::json;

namespace {

// Describes one document to convert, where to look for the resulting entry, its expected wire
// form, and the log lines that must and must not appear.
struct ToMapCase {
    const char* name;
    const char* document;
    const char* section;   // "" for the top level, else "diag" or "pred"
    const char* key;
    const char* expected;  // wire form of the entry, or null when it must be absent
    std::vector<std::string> lines;     // each must be logged
    std::vector<std::string> notLines;  // none may be logged
};

void PrintTo(const ToMapCase& c, std::ostream* os) { *os << c.name; }

class DocumentToMap : public ::testing::TestWithParam<ToMapCase> {};

// Converts the whole document, then looks the key up in the top-level map or in the named
// section's nested map. Each line in lines must be logged exactly once.
TEST_P(DocumentToMap, StoresWhatItsRuleTakesAndLogsWhatItRefuses) {
    const ToMapCase& c = GetParam();
    LogCapture log;
    AttributeValue map;
    ASSERT_TRUE(JsonToAttributeValue(json::parse(c.document), &map));
    ASSERT_EQ(map.kind, AttributeKind::M);
    // at throws when the section is missing from the converted map, which fails the case instead
    // of reading an empty map.
    const AttributeMap& holder = std::string(c.section).empty() ? map.map : map.map.at(c.section).map;
    auto entry = holder.find(c.key);
    if (c.expected == nullptr) {
        // The streamed message is built only when the expectation fails, that is, when an entry
        // was found, so entry->second is then valid.
        EXPECT_EQ(entry, holder.end()) << AttributeValueToWire(entry->second).dump();
    } else {
        ASSERT_NE(entry, holder.end());
        EXPECT_EQ(AttributeValueToWire(entry->second), json::parse(c.expected));
    }
    for (const std::string& line : c.lines) EXPECT_EQ(log.Count(line), 1u) << line;
    for (const std::string& line : c.notLines) EXPECT_FALSE(log.Contains(line)) << line;
}

// Logged only for an empty dyn array. DynAbsent and DynNoArray require that it is never logged.
const char kNoDyn[] = "JsonToAttributeValue - No dyno points to add.";

// The cases show these rules. Float fields refuse integers. Floats are rounded to single precision
// (12345678.9 gives 12345679.0) and written in their shortest text, keeping a point (3000 gives
// "3000.0"). Coordinates below float range become 0.0. Lists keep only integers. upsc refuses
// 200.0 and 2^32 without a line. wellname and taper are not stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentToMap,
    ::testing::Values(
        ToMapCase{"DynAbsent", R"({"diag":{}})", "diag", "dyn", nullptr, {}, {kNoDyn}},
        ToMapCase{"DynNoArray", R"({"diag":{"dyn":5}})", "diag", "dyn", nullptr, {}, {kNoDyn}},
        ToMapCase{"DynEmpty", R"({"diag":{"dyn":[]}})", "diag", "dyn", nullptr, {kNoDyn}, {}},
        ToMapCase{"DynPointsKeepDoublePrecisionText", R"({"diag":{"dyn":[[0,1500.5],[12.25,3000]]}})", "diag", "dyn",
                  R"({"L":[{"L":[{"N":"0.0"},{"N":"1500.5"}]},{"L":[{"N":"12.25"},{"N":"3000.0"}]}]})",
                  {},
                  {}},
        ToMapCase{"IntegerWellDepthRefused", R"({"well_depth":10000})", "", "well_depth", nullptr,
                  {"ERROR: SetFloatOnMapAttr well_depth"}, {}},
        ToMapCase{"FloatWellDepth", R"({"well_depth":10000.0})", "", "well_depth", R"({"N":"10000.0"})", {},
                  {"SetFloatOnMapAttr well_depth"}},
        ToMapCase{"TenthInItsShortestText", R"({"diag":{"spm":0.1}})", "diag", "spm", R"({"N":"0.1"})", {}, {}},
        ToMapCase{"TinyValueKeepsItsDigits", R"({"diag":{"spm":1e-7}})", "diag", "spm", R"({"N":"1.0e-07"})", {}, {}},
        ToMapCase{"SinglePrecisionRounding", R"({"pred":{"fo":12345678.9}})", "pred", "fo", R"({"N":"12345679.0"})",
                  {}, {}},
        ToMapCase{"NegativeValue", R"({"pred":{"fo":-1.0}})", "pred", "fo", R"({"N":"-1.0"})", {}, {}},
        ToMapCase{"LargeFloatWithinDynamoDbDigits", R"({"pred":{"fo":3.4e38}})", "pred", "fo", R"({"N":"3.4e+38"})",
                  {}, {}},
        ToMapCase{"PowerOfTenKeepsItsPoint", R"({"well_depth":1e38})", "", "well_depth", R"({"N":"1.0e+38"})", {}, {}},
        ToMapCase{"TinyCoordinateIsZero", R"({"diag":{"dyn":[[1e-50,-1e-50]]}})", "diag", "dyn",
                  R"({"L":[{"L":[{"N":"0.0"},{"N":"0.0"}]}]})", {}, {}},
        ToMapCase{"BeyondSinglePrecisionRefused", R"({"pred":{"fo":1e300}})", "pred", "fo", nullptr,
                  {"ERROR: SetFloatOnMapAttr fo"}, {}},
        ToMapCase{"IntegerList", R"({"lib":[1,0,1,8]})", "", "lib", R"({"L":[{"N":"1"},{"N":"0"},{"N":"1"},{"N":"8"}]})",
                  {}, {}},
        ToMapCase{"ListSkipsNonIntegers", R"({"lib":[1,2.5,2]})", "", "lib", R"({"L":[{"N":"1"},{"N":"2"}]})",
                  {"SetListOnMapAttr unsupported type: lib list loop"}, {}},
        ToMapCase{"ListAsTextRefusedSilently", R"({"lib":"1.0.1.8"})", "", "lib", nullptr, {}, {"list loop"}},
        ToMapCase{"NestedMapByKind", R"({"diag":{"pump":{"dia":1.5,"len":144.0,"fit":0.003}}})", "diag", "pump",
                  R"({"M":{"dia":{"N":"1.5"},"fit":{"N":"0.003"},"len":{"N":"144.0"}}})", {}, {}},
        ToMapCase{"NestedBoolAndBadMember", R"({"pred":{"pump":{"on":true,"bad":[1],"n":3,"t":"x"}}})", "pred", "pump",
                  R"({"M":{"on":{"BOOL":true},"bad":{"S":"ERROR"},"n":{"N":"3"},"t":{"S":"x"}}})",
                  {"SetMapOnMapAttr unsupported type: bad (loop)"}, {}},
        ToMapCase{"NestedMapMissing", R"({"pred":{}})", "pred", "fourier", nullptr,
                  {"Error: SetMapOnMapAttr, key not found in object (fourier)"}, {}},
        ToMapCase{"NestedMapNotAnObject", R"({"pred":{"fourier":3}})", "pred", "fourier", nullptr,
                  {"SetMapOnMapAttr unsupported type: fourier"}, {"(loop)"}},
        ToMapCase{"IntegerMember", R"({"pred":{"upsc":200}})", "pred", "upsc", R"({"N":"200"})", {}, {}},
        ToMapCase{"FloatForIntegerRefusedSilently", R"({"pred":{"upsc":200.0}})", "pred", "upsc", nullptr, {},
                  {"upsc"}},
        ToMapCase{"IntegerBeyond32BitsRefused", R"({"pred":{"upsc":4294967296}})", "pred", "upsc", nullptr, {}, {}},
        ToMapCase{"BoolMember", R"({"pred":{"usePumpingUnitForPosition":true}})", "pred", "usePumpingUnitForPosition",
                  R"({"BOOL":true})", {}, {}},
        ToMapCase{"StringMember", R"({"platform":"WIN64"})", "", "platform", R"({"S":"WIN64"})", {}, {}},
        ToMapCase{"WellNameNotStored", R"({"wellname":"Smith"})", "", "wellname", nullptr, {}, {}},
        ToMapCase{"TapersNotStored", R"({"diag":{"taper":[{"L":1.0}],"damp_up":0.1}})", "diag", "taper", nullptr, {},
                  {"taper"}}),
    [](const ::testing::TestParamInfo<ToMapCase>& info) { return std::string(info.param.name); });

// Each document is refused as a whole, with one ERROR line and no exception: a top level that is
// not an object, a section that is not an object, a point that is not a pair of numbers, or a
// coordinate beyond float range.
TEST(DocumentToMap, RefusesDocumentsItCannotConvertWithoutThrowing) {
    for (const char* text : {R"(5)", R"({"diag":"x"})", R"({"pred":[1]})", R"({"diag":{"dyn":[[1]]}})",
                             R"({"diag":{"dyn":[["a",1]]}})", R"({"diag":{"dyn":[5]}})", R"({"diag":{"dyn":[[1e39,0]]}})",
                             R"({"diag":{"dyn":[[0,-1e300]]}})"}) {
        LogCapture log;
        AttributeValue map;
        EXPECT_FALSE(JsonToAttributeValue(json::parse(text), &map)) << text;
        EXPECT_EQ(log.Count("ERROR: JsonToAttributeValue"), 1u) << text;
    }
}

// Significant digits of a number text: those of its mantissa without leading or trailing zeros.
size_t SignificantDigits(const std::string& text) {
    // Collects the digits before any 'e', dropping the sign and point. For example, "1.0e+38"
    // gives "10", so first is 0, the last nonzero is 0, and the count is 1; "0.003" gives "0003",
    // which counts 1.
    std::string digits;
    for (char c : text.substr(0, text.find('e'))) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const size_t first = digits.find_first_not_of('0');
    // A text of zeros only, such as "0.0", has no significant digits.
    if (first == std::string::npos) return 0;
    return digits.find_last_not_of('0') - first + 1;
}

// DynamoDB holds at most 38 significant digits; every float and every card coordinate a float
// can hold must fit and come back as the float it was, of the floating-point kind even where
// only its text tells the kind (a member of a nested map that is not one of the design's).
TEST(DocumentToMap, EveryFloatComesBackAsItselfWithinDynamoDbDigits) {
    // A fixed seed makes the 20000 draws the same on every run, so a failure can be reproduced.
    std::mt19937 random(20240305);
    std::uniform_real_distribution<double> mantissa(0.5, 1.0);
    std::uniform_int_distribution<int> exponent(-160, 128);
    for (int i = 0; i < 20000; ++i) {
        // Reinterpreting random bits as a float reaches every exponent, including subnormals. NaNs
        // and infinities are skipped because JSON cannot hold them.
        const uint32_t bits = static_cast<uint32_t>(random());
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        // The magnitude is between 0.5 and 1 times 2^-160 to 2^128. This spans values far below
        // the smallest float subnormal, which must flush to zero, and values above FLT_MAX, which
        // are skipped because the conversion refuses them.
        const double coordinate = std::ldexp(random() % 2 ? mantissa(random) : -mantissa(random), exponent(random));
        if (std::fabs(coordinate) > FLT_MAX) continue;
        // Puts the same float under a float-rule field, into a dyn point, and under an unknown
        // member of a nested map, where only the text decides its kind on the way back.
        const json document = {{"well_depth", value},
                               {"diag", {{"dyn", {{coordinate, value}}}}},
                               {"pred", {{"pump", {{"extra", value}}}}}};
        AttributeValue map;
        json back;
        ASSERT_TRUE(JsonToAttributeValue(document, &map));
        ASSERT_TRUE(AttributeValueToJson(map, &back));
        const std::string text = map.map["well_depth"].text;
        const std::string coordinateText = map.map["diag"].map["dyn"].list[0].list[0].text;
        SCOPED_TRACE(text + " " + coordinateText);
        // DynamoDB's limit of 38 significant digits applies to the stored text, not to the value
        // read back.
        EXPECT_LE(SignificantDigits(text), 38u);
        EXPECT_LE(SignificantDigits(coordinateText), 38u);
        EXPECT_EQ(back["well_depth"].get<double>(), static_cast<double>(value));
        // The unknown member must come back as a floating-point number, so its text must carry a
        // point or an exponent even for whole values.
        ASSERT_TRUE(back["pred"]["pump"]["extra"].is_number_float());
        EXPECT_EQ(back["pred"]["pump"]["extra"].get<double>(), static_cast<double>(value));
        // The coordinate comes back as its float rounding, because dyn points are stored in single
        // precision.
        EXPECT_EQ(back["diag"]["dyn"][0][0].get<double>(), static_cast<double>(static_cast<float>(coordinate)));
        EXPECT_EQ(back["diag"]["dyn"][0][1].get<double>(), static_cast<double>(value));
    }
}

// Pairs a value already in stored form, built with the Make helpers, with the JSON text it must
// turn back into.
struct ToJsonCase {
    const char* name;
    AttributeValue stored;
    const char* expected;  // JSON text
};

void PrintTo(const ToJsonCase& c, std::ostream* os) { *os << c.name; }

class MapToJson : public ::testing::TestWithParam<ToJsonCase> {};

TEST_P(MapToJson, ReadsNumbersByTheirTextAndDropsOtherKinds) {
    const ToJsonCase& c = GetParam();
    json out;
    ASSERT_TRUE(AttributeValueToJson(c.stored, &out));
    // json equality treats 7 and 7.0 as equal, which is why the dump comparison below is also
    // needed.
    const json expected = json::parse(c.expected);
    EXPECT_EQ(out, expected);
    // Integers and floating-point numbers are different kinds and compare unequal in kind.
    EXPECT_EQ(out.dump(), expected.dump());
}

// Wraps one value in a single-entry map so that it can be converted as a document.
AttributeValue Entry(const char* key, AttributeValue value) { return MakeM({{key, std::move(value)}}); }

// The cases show these rules. A plain key reads its number as an integer up to the first non-digit
// ("1e5" gives 1), while a float-rule key such as fo reads the full text ("1e5" gives 100000.0).
// dyn points are always floats, and their non-numbers are dropped. Kinds other than maps, lists,
// numbers, strings and bools are dropped, and a top level that is not a map gives null.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapToJson,
    ::testing::Values(
        ToJsonCase{"IntegerText", Entry("n", MakeN("7")), R"({"n":7})"},
        ToJsonCase{"TextWithPointIsFloat", Entry("n", MakeN("7.000000")), R"({"n":7.0})"},
        ToJsonCase{"SinglePrecision", Entry("n", MakeN("0.850000")), R"({"n":0.8500000238418579})"},
        ToJsonCase{"IntegerReadingStopsAtExponent", Entry("n", MakeN("1e5")), R"({"n":1})"},
        ToJsonCase{"LeadingBlankAndPlus", Entry("n", MakeN(" +12")), R"({"n":12})"},
        ToJsonCase{"PointsAreFloatsWithOrWithoutPoint",
                   Entry("dyn", MakeL({MakeL({MakeN("3"), MakeS("x"), MakeN("1.5")})})), R"({"dyn":[[3.0,1.5]]})"},
        ToJsonCase{"ListKeepsNumbersAndLists", Entry("lib", MakeL({MakeN("2"), MakeS("x"), MakeN("2.5"), MakeBool(true)})),
                   R"({"lib":[2,2.5]})"},
        ToJsonCase{"OtherKindsDropped",
                   MakeM({{"b", MakeB("xy")}, {"ss", MakeSS({"a"})}, {"ns", MakeNS({"1"})}, {"bs", MakeBS({"z"})},
                          {"null", MakeNull()}, {"s", MakeS("kept")}}),
                   R"({"s":"kept"})"},
        ToJsonCase{"NestedMapsAndBool", Entry("pred", MakeM({{"pump", Entry("on", MakeBool(false))}})),
                   R"({"pred":{"pump":{"on":false}}})"},
        ToJsonCase{"NotAMap", MakeS("x"), "null"},
        // DynamoDB gives float-rule members back trimmed: they stay floats, other members do not.
        ToJsonCase{"TrimmedFloatMembers",
                   MakeM({{"well_depth", MakeN("5000")},
                          {"pred", MakeM({{"spm", MakeN("8")}, {"fo", MakeN("1e5")}, {"upsc", MakeN("200")},
                                          {"pump", Entry("dia", MakeN("2"))}, {"fourier", Entry("p", MakeN("8"))}})},
                          {"diag", MakeM({{"sg_fluid", MakeN("1")}, {"pump", Entry("len", MakeN("144"))}})}}),
                   R"({"well_depth":5000.0,"diag":{"pump":{"len":144.0},"sg_fluid":1.0},)"
                   R"("pred":{"fo":100000.0,"fourier":{"p":8},"pump":{"dia":2.0},"spm":8.0,"upsc":200}})"},
        ToJsonCase{"FloatNamesOnlyAtTheirPlace",
                   MakeM({{"spm", MakeN("8")}, {"other", Entry("well_depth", MakeN("5"))},
                          {"diag", Entry("pressure", Entry("spm", MakeN("3")))}}),
                   R"({"diag":{"pressure":{"spm":3}},"other":{"well_depth":5},"spm":8})"}),
    [](const ::testing::TestParamInfo<ToJsonCase>& info) { return std::string(info.param.name); });

// The text came from a server, so the reason goes back to the caller, which logs it with the
// session's secrets blanked out.
TEST(MapToJson, UnreadableNumbersFailWithTheReasonAndNoLine) {
    // These are texts that cannot be read as a number of their kind: no digits at all, an integer
    // too large, and a float beyond single precision.
    for (const char* text : {"abc", "99999999999", "1.0e39", "", "-"}) {
        LogCapture log;
        json out;
        std::string error;
        EXPECT_FALSE(AttributeValueToJson(Entry("pred", Entry("n", MakeN(text))), &out, &error)) << text;
        // The message quotes the text exactly as received, including an empty one.
        EXPECT_EQ(error, std::string("cannot read the number \"") + text + "\"");
        // The conversion itself writes nothing to the log; logging is left to the caller.
        EXPECT_TRUE(log.lines.empty()) << text;
    }
}

// Under a host locale whose decimal separator is a comma, numbers must still be written and read
// with a point, in both directions.
TEST_F(HostCommaLocale, DesignMapNumbersKeepTheirPoint) {
    LogCapture log;
    AttributeValue map;
    json back;
    ASSERT_TRUE(UnderCommaLocale([&] {
        return JsonToAttributeValue(json::parse(R"({"diag":{"spm":6.5,"dyn":[[1.25,2]]}})"), &map) &&
               AttributeValueToJson(map, &back);
    }));
    // "6.5" and not "6,5": the stored text does not follow the locale.
    EXPECT_EQ(map.map["diag"].map["spm"].text, "6.5");
    EXPECT_EQ(back["diag"]["spm"], 6.5);
    EXPECT_EQ(back["diag"]["dyn"], json::parse("[[1.25,2.0]]"));
}

}  // namespace
