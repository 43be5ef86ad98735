// Numbers at the edges of what a float holds, saved to the design table and read back, against
// moto: every one comes back as the float it was, and the table stays listable.
#include <cfloat>
#include <cstring>

#include "cloud_env.h"
#include "tesk/tesk.h"

namespace {

// Each value is used twice: as the well depth and as the load of the card's second point, and both
// must come back as the float nearest to it.
struct NumberCase {
    const char* name;
    double value;  // the well depth, and one load of the measured card
};

// gtest prints a parameter through this overload, so a failure names the case rather than dumping
// its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class DesignNumbersTest : public CloudMotoTest, public ::testing::WithParamInterface<NumberCase> {
protected:
    // obj is made in the test body; deleting it here also covers an ASSERT that ends the test
    // early.
    void TearDown() override {
        DeleteTeskObj(obj);
        CloudMotoTest::TearDown();
    }
    TeskObj* obj = nullptr;
};

// Finds the recorded request whose body names the design table and carries an Item, which is the
// write made by the save, and returns its designId string attribute. Returns an empty string when
// no request matches.
std::string SavedDesignId(const std::vector<nlohmann::json>& recording) {
    for (const nlohmann::json& request : recording) {
        // Passing nullptr and false makes a body that is not JSON parse to a discarded value
        // instead of throwing; is_object() is false for it, so such requests are skipped.
        const nlohmann::json body = nlohmann::json::parse(request["body"].get<std::string>(), nullptr, false);
        if (body.is_object() && body.value("TableName", "") == CloudNames().designTable && body.contains("Item")) {
            return body["Item"]["designId"]["S"];
        }
    }
    return "";
}

// The design that GetDesign wrote to the log.
nlohmann::json LoggedDesign(const std::vector<std::string>& lines) {
    const std::string prefix = "Decoded design JSON: ";
    for (const std::string& line : lines) {
        // rfind(prefix, 0) == 0 tests whether the line starts with the prefix, and the first such
        // line wins. With no match the result is null, which the is_object check in the test
        // rejects.
        if (line.rfind(prefix, 0) == 0) return nlohmann::json::parse(line.substr(prefix.size()), nullptr, false);
    }
    return nullptr;
}

TEST_P(DesignNumbersTest, ComesBackAsTheSameFloatAndTheTableStaysListable) {
    const NumberCase& c = GetParam();
    obj = CreateTeskObj();
    ASSERT_EQ(Login(obj, CloudNames().user.c_str(), CloudNames().password.c_str()), 1);
    WaveParams_t params = GetWaveParams(obj);
    params.wellDepth = c.value;
    ASSERT_EQ(SetWaveParams(obj, params), 1);
    // A four-point card in which the value under test is the load at position 40, index 1.
    const double positions[] = {0.0, 40.0, 80.0, 40.0};
    const double loads[] = {12000.0, c.value, 14000.0, 9000.0};
    ASSERT_EQ(LoadDyn(obj, 6.5, positions, loads, 4), 1);

    // Recording covers only the save, so the design-table write found is this save's.
    StartRecording();
    ASSERT_EQ(SaveCurrentDesign(obj, 0), 1);
    const std::string designId = SavedDesignId(StopRecording());
    ASSERT_FALSE(designId.empty());
    // Clearing the log first means LoggedDesign reads the line written by this GetDesign, not an
    // older one.
    ClearLog();
    // Listing at least one design is the "stays listable" half of the test. On failure, the last
    // log line shows why.
    ASSERT_GE(FetchDesigns(obj, 1), 1) << (log.lines.empty() ? "" : log.lines.back());
    ASSERT_EQ(GetDesign(obj, designId.c_str()), 1);

    const nlohmann::json design = LoggedDesign(log.lines);
    ASSERT_TRUE(design.is_object());
    // The expectation is the double rounded to float and widened back. For example, 12345678.9
    // becomes 12345679 because floats near that size are one apart.
    const double asFloat = static_cast<float>(c.value);
    // A float type is required so that a value such as 10000.0 does not come back as the integer
    // 10000.
    ASSERT_TRUE(design["well_depth"].is_number_float());
    EXPECT_EQ(design["well_depth"].get<double>(), asFloat);
    const nlohmann::json& point = design["diag"]["dyn"].at(1);
    EXPECT_EQ(point.at(0).get<double>(), 40.0);
    EXPECT_EQ(point.at(1).get<double>(), asFloat);
}

// The name generator turns each case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Cases, DesignNumbersTest,
                         ::testing::Values(NumberCase{"LargestFloat", FLT_MAX}, NumberCase{"ThreePointFourE38", 3.4e38},
                                           NumberCase{"TenToThe38", 1e38}, NumberCase{"NegativeLarge", -3.4e38},
                                           NumberCase{"BeyondSinglePrecisionDigits", 12345678.9},
                                           NumberCase{"BelowSixDecimals", 1e-7}, NumberCase{"Subnormal", 1e-40},
                                           NumberCase{"Ordinary", 10000.0}),
                         [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

}  // namespace
