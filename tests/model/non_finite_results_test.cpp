// A card never hands out a number that is not finite as a result: a damping factor that is
// negative or not a number is refused by that card's solve, whichever road brought it in, and a
// solve whose results go non-finite by any other road is a failed solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "card_getters.h"
#include "designfiles/design_test_util.h"
#include "log_capture.h"
#include "tesk/tesk.h"

namespace {

using Json = nlohmann::json;

const char kSampleWell[] = TESK_DATA_DIR "/sample_well.json";

struct Well {
    TeskObj* obj = CreateTeskObj();
    Well() { EXPECT_EQ(ParseDesignFile(obj, kSampleWell), 1); }
    ~Well() { DeleteTeskObj(obj); }
};

// One getter of what a solve produces that answered 1, with every number it wrote.
struct Answer {
    std::string getter;
    std::vector<double> values;
};

void Ask(std::vector<Answer>* answers, const std::string& getter, uint8_t answer,
         std::initializer_list<const std::vector<double>*> written) {
    if (answer != 1) return;
    Answer a{getter, {}};
    for (const std::vector<double>* values : written) a.values.insert(a.values.end(), values->begin(), values->end());
    answers->push_back(a);
}

// Every getter of a solve's results for one card, each row of its intermediate tables included.
std::vector<Answer> AnsweredGetters(TeskObj* obj, const CardGetters& card) {
    const size_t points = static_cast<size_t>(std::max(card.pointCount(obj), 1));
    const int32_t gridPoints = std::max(card.rodLoadingCount(obj), 1);
    const size_t width = std::max(points, static_cast<size_t>(gridPoints));
    std::vector<double> a(width), b(width), c(width), d(width), e(width);
    std::vector<int32_t> colors(points);
    std::vector<Answer> answers;
    Ask(&answers, "pump", card.pump(obj, a.data(), b.data()), {&a, &b});
    Ask(&answers, "colours", card.colors(obj, colors.data()), {});
    if (card.number == kPredicted) Ask(&answers, "GetPredDyno", GetPredDyno(obj, a.data(), b.data()), {&a, &b});
    Ask(&answers, "rod loading", card.rodLoading(obj, a.data(), b.data(), c.data(), d.data(), e.data()),
        {&a, &b, &c, &d, &e});
    for (int32_t row = 0; row < gridPoints; ++row) {
        Ask(&answers, "intermediate row " + std::to_string(row),
            GetIntermediateCard(obj, row, card.number, a.data(), b.data()), {&a, &b});
    }
    Ask(&answers, "time slice", GetIntermediateTimeSlice(obj, 0, card.number, a.data(), b.data()), {&a, &b});
    return answers;
}

std::vector<double> PumpFigures(const WaveResults_t& r) {
    return {r.diagPumpStroke, r.diagPumpDisplacement, r.diagPumpVolume, r.diagPumpPosMin, r.diagPumpPosMax,
            r.predPumpStroke, r.predPumpDisplacement, r.predPumpVolume, r.predPumpPosMin, r.predPumpPosMax};
}

std::string Names(const std::vector<Answer>& answers) {
    std::string names;
    for (const Answer& a : answers) names += a.getter + "; ";
    return names;
}

// After a run: the refused or failed cards answer 0 everywhere, every other card solved (its pump
// getter answers 1), and no getter answers 1 with a number that is not finite.
void ExpectOnlyFiniteResults(TeskObj* obj, const std::vector<CardNumber>& failed) {
    for (const CardGetters& card : kCards) {
        SCOPED_TRACE("card " + std::to_string(card.number));
        const std::vector<Answer> answers = AnsweredGetters(obj, card);
        const bool refused = std::find(failed.begin(), failed.end(), card.number) != failed.end();
        if (refused) {
            EXPECT_TRUE(answers.empty()) << Names(answers);
        } else {
            ASSERT_FALSE(answers.empty());
            EXPECT_EQ(answers.front().getter, "pump");
        }
        for (const Answer& a : answers) {
            for (double v : a.values) ASSERT_TRUE(std::isfinite(v)) << a.getter;
        }
    }
    for (double figure : PumpFigures(GetWaveResults(obj))) EXPECT_TRUE(std::isfinite(figure));
}

// A damping field of WaveParams_t, by the name the refusal line gives it.
struct Field {
    const char* name;
    double WaveParams_t::*member;
    bool diag;
};

const Field kDiagUp{"diagDampUp", &WaveParams_t::diagDampUp, true};
const Field kDiagDn{"diagDampDn", &WaveParams_t::diagDampDn, true};
const Field kPredUp{"predDampUp", &WaveParams_t::predDampUp, false};
const Field kPredDn{"predDampDn", &WaveParams_t::predDampDn, false};

std::vector<CardNumber> CardsOf(const Field& f) {
    return f.diag ? std::vector<CardNumber>{kMeasured, kUpscaled} : std::vector<CardNumber>{kPredicted};
}

const char* CardName(CardNumber card) { return card == kMeasured ? "MEAS" : card == kUpscaled ? "UPSC" : "PRED"; }

std::string RefusalLine(CardNumber card, const Field& f, const char* value) {
    return std::string("Error: ") + CardName(card) + " damping factor " + f.name + " is " + value +
           ": a damping factor must be a finite number of 0 or more";
}

// Each refused card names each bad field once and is then not solved; the other cards solve.
void ExpectRefused(const LogCapture& log, TeskObj* obj, const std::vector<Field>& fields, const char* value) {
    std::vector<CardNumber> refused;
    size_t refusalLines = 0;
    for (const Field& f : fields) {
        for (CardNumber card : CardsOf(f)) {
            EXPECT_EQ(log.Count(RefusalLine(card, f, value)), 1u) << RefusalLine(card, f, value);
            ++refusalLines;
            if (std::find(refused.begin(), refused.end(), card) == refused.end()) refused.push_back(card);
        }
    }
    EXPECT_EQ(log.Count("damping factor"), refusalLines);
    EXPECT_EQ(log.Count("Cannot run"), refused.size());
    ExpectOnlyFiniteResults(obj, refused);
}

struct BadDamping {
    Field field;
    double value;
    const char* printed;
};

std::vector<BadDamping> BadDampings() {
    std::vector<BadDamping> cases;
    for (const Field& f : {kDiagUp, kDiagDn, kPredUp, kPredDn}) {
        cases.push_back({f, std::nan(""), "nan"});
        cases.push_back({f, INFINITY, "inf"});
        cases.push_back({f, -INFINITY, "-inf"});
        cases.push_back({f, -5.0, "-5"});
    }
    return cases;
}

std::string Readable(const char* printed) {
    const std::string p = printed;
    return p == "nan" ? "NaN" : p == "inf" ? "PlusInf" : p == "-inf" ? "MinusInf" : "Minus5";
}

void PrintTo(const BadDamping& c, std::ostream* os) { *os << c.field.name << " " << c.printed; }

class BadDampingFromParams : public testing::TestWithParam<BadDamping> {};

TEST_P(BadDampingFromParams, IsRefusedByItsCardsAloneUntilMended) {
    const BadDamping& c = GetParam();
    Well well;
    WaveParams_t params = GetWaveParams(well.obj);
    params.*c.field.member = c.value;
    ASSERT_EQ(SetWaveParams(well.obj, params), 1);
    {
        LogCapture log;
        ASSERT_EQ(RunDesign(well.obj), 1);
        ExpectRefused(log, well.obj, {c.field}, c.printed);
    }
    params.*c.field.member = 0.0;  // an undamped string is a sound input
    ASSERT_EQ(SetWaveParams(well.obj, params), 1);
    LogCapture log;
    ASSERT_EQ(RunDesign(well.obj), 1);
    EXPECT_FALSE(log.Contains("damping factor"));
    ExpectOnlyFiniteResults(well.obj, {});
}

INSTANTIATE_TEST_SUITE_P(EveryField, BadDampingFromParams, testing::ValuesIn(BadDampings()),
                         [](const testing::TestParamInfo<BadDamping>& info) {
                             return std::string(info.param.field.name) + "_" + Readable(info.param.printed);
                         });

// A design text, read over the sample well, that brings a bad damping in.
struct DesignDamping {
    const char* name;
    char type;
    std::function<std::string()> text;
    std::vector<Field> fields;  // the fields the format sets from that value
    const char* printed;
};

// The sample well's own design with one damping key written as `token`. JSON has no NaN, and the
// reader refuses a number too large for a double, so a negative one is what this format brings;
// an integer there is ignored, so the token is a floating-point text.
std::function<std::string()> JsonWith(const char* section, const char* key, const char* token) {
    return [=] {
        Json design = Json::parse(ReadFileText(kSampleWell));
        design[section][key] = 123456.75;
        std::string text = design.dump();
        const size_t at = text.find("123456.75");
        return text.replace(at, 9, token);
    };
}

// A fixture design file with the text of one element or key replaced.
std::function<std::string()> FixtureWith(const char* file, const std::string& from, const std::string& to) {
    return [=] {
        std::string text = ReadFileText(std::string(TESK_DATA_DIR "/fixtures/designfiles/") + file);
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
}

std::function<std::string()> Rodstar(const char* token) {
    return FixtureWith("cedar_bend.rsx", "<r:fluid-damping>0.135<", std::string("<r:fluid-damping>") + token + "<");
}

std::function<std::string()> Srod(const char* element, const char* value, const char* token) {
    return FixtureWith("willow_flats.inx", std::string("<") + element + ">" + value + "<",
                       std::string("<") + element + ">" + token + "<");
}

std::vector<DesignDamping> DesignDampings() {
    std::vector<DesignDamping> cases;
    const std::pair<const char*, const char*> textTokens[] = {
        {"nan", "nan"}, {"inf", "inf"}, {"-inf", "-inf"}, {"-5", "-5"}};
    cases.push_back({"Json_diag_damp_up", 'J', JsonWith("diag", "damp_up", "-5.0"), {kDiagUp}, "-5"});
    cases.push_back({"Json_diag_damp_dn", 'J', JsonWith("diag", "damp_dn", "-5.0"), {kDiagDn}, "-5"});
    cases.push_back({"Json_pred_damp_up", 'J', JsonWith("pred", "damp_up", "-5.0"), {kPredUp}, "-5"});
    cases.push_back({"Json_pred_damp_dn", 'J', JsonWith("pred", "damp_dn", "-5.0"), {kPredDn}, "-5"});
    for (const auto& t : textTokens) {
        const std::string token = t.first;
        cases.push_back({"Qrod_DampingFactor", 'Q', [token] { return "DampingFactor:" + token + "\n"; },
                         {kPredUp, kPredDn}, t.second});
        cases.push_back({"Rodstar_fluid_damping", 'R', Rodstar(t.first), {kPredUp, kPredDn}, t.second});
        cases.push_back({"Srod_UpStrokeDampingFactor", 'S', Srod("UpStrokeDampingFactor", "0.11", t.first),
                         {kPredUp}, t.second});
        cases.push_back({"Srod_DownStrokeDampingFactor", 'S', Srod("DownStrokeDampingFactor", "0.17", t.first),
                         {kPredDn}, t.second});
    }
    return cases;
}

void PrintTo(const DesignDamping& c, std::ostream* os) { *os << c.name << " " << c.printed; }

class BadDampingFromDesign : public testing::TestWithParam<DesignDamping> {};

TEST_P(BadDampingFromDesign, IsStoredAsTheFileSaysAndRefusedAtSolveTime) {
    const DesignDamping& c = GetParam();
    Well well;
    std::string text = c.text();
    ASSERT_EQ(ParseDesignFileContents(well.obj, &text[0], c.type), 1);
    const WaveParams_t params = GetWaveParams(well.obj);
    for (const Field& f : c.fields) {
        const double stored = params.*f.member;
        char printed[32];
        std::snprintf(printed, sizeof printed, "%g", stored);
        EXPECT_EQ(std::string(printed), c.printed) << f.name;
    }
    LogCapture log;
    ASSERT_EQ(RunDesign(well.obj), 1);
    ExpectRefused(log, well.obj, c.fields, c.printed);
}

// The own format cannot carry an infinite damping: the reader refuses the number before it
// applies anything.
TEST(BadDampingFromDesign, AnInfiniteOneIsRefusedByTheJsonReader) {
    for (const char* token : {"1e999", "-1e999"}) {
        Well well;
        std::string text = JsonWith("pred", "damp_up", token)();
        LogCapture log;
        EXPECT_EQ(ParseDesignFileContents(well.obj, &text[0], 'J'), 0) << token;
        EXPECT_TRUE(log.Contains("A JSON error occurred")) << token;
        EXPECT_EQ(GetWaveParams(well.obj).predDampUp, 0.15) << token;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BadDampingFromDesign, testing::ValuesIn(DesignDampings()),
                         [](const testing::TestParamInfo<DesignDamping>& info) {
                             return std::string(info.param.name) + "_" + Readable(info.param.printed);
                         });

// Inputs that pass every check before a solve and still drive its numbers beyond a double.
struct NonFiniteRoad {
    const char* name;
    std::function<void(TeskObj*)> apply;
    std::vector<CardNumber> failed;
    std::vector<std::string> lines;  // the start of each line that says why, in the log's order
};

void PrintTo(const NonFiniteRoad& c, std::ostream* os) { *os << c.name; }

void SetParam(TeskObj* obj, double WaveParams_t::*field, double value) {
    WaveParams_t params = GetWaveParams(obj);
    params.*field = value;
    ASSERT_EQ(SetWaveParams(obj, params), 1);
}

void UseLegacySolver(TeskObj* obj) {
    WaveSettings_t settings = GetWaveSettings(obj);
    settings.useLegacyPred = 1;
    ASSERT_EQ(SetWaveSettings(obj, settings), 1);
}

// The measured card with every load times `factor`: finite points whose march overflows.
void ScaleMeasuredLoads(TeskObj* obj, double factor) {
    const int32_t n = GetMeasuredDynoPointCount(obj);
    std::vector<double> positions(static_cast<size_t>(n)), loads(static_cast<size_t>(n));
    ASSERT_EQ(GetMeasuredDyno(obj, positions.data(), loads.data()), 1);
    for (double& load : loads) load *= factor;
    ASSERT_EQ(LoadDyn(obj, 8.0, positions.data(), loads.data(), n), 1);
}

void ReadQrod(TeskObj* obj, const char* text) {
    std::string copy = text;
    ASSERT_EQ(ParseDesignFileContents(obj, &copy[0], 'Q'), 1);
}

const std::vector<NonFiniteRoad>& NonFiniteRoads() {
    static const std::vector<NonFiniteRoad> roads = {
        {"MeasuredFluidGravityNotANumber", [](TeskObj* o) { SetParam(o, &WaveParams_t::diagSg, std::nan("")); },
         {kMeasured},
         {"Error: MEAS solve failed: pump position point 0 of 771 is nan, not a finite number"}},
        {"MeasuredLoadsNearTheLargestDouble", [](TeskObj* o) { ScaleMeasuredLoads(o, 1e303); },
         {kMeasured, kUpscaled},
         {"Error: MEAS solve failed: pump position point 0 of 771 is nan, not a finite number",
          "Error: UPSC surface card point 0 of 400 is not a finite number"}},
        {"PredictedFluidGravityNotANumber", [](TeskObj* o) { SetParam(o, &WaveParams_t::predSg, std::nan("")); },
         {kPredicted},
         {"Error: PRED predicted card holds values that are not numbers"}},
        {"PredictedFluidGravityNotANumberLegacySolver",
         [](TeskObj* o) {
             UseLegacySolver(o);
             SetParam(o, &WaveParams_t::predSg, std::nan(""));
         },
         {kPredicted},
         {"Error: PRED solve failed: surface load point 0 of "}},
        {"QrodFluidGravityNotANumberOnEveryCard", [](TeskObj* o) { ReadQrod(o, "FluidSpecificGravity:nan\n"); },
         {kMeasured, kUpscaled, kPredicted},
         {"Error: MEAS solve failed: pump position point 0 of 771 is nan",
          "Error: UPSC solve failed: pump position point 0 of 400 is nan",
          "Error: PRED predicted card holds values that are not numbers"}},
    };
    return roads;
}

class NonFiniteResults : public testing::TestWithParam<NonFiniteRoad> {};

// The solve ran and its numbers went beyond a double: a failed solve with its line, the getters
// answer 0 as after any failed solve, and the other cards still solve.
TEST_P(NonFiniteResults, FailTheSolveThatGaveThem) {
    const NonFiniteRoad& c = GetParam();
    Well well;
    c.apply(well.obj);
    LogCapture log;
    ASSERT_EQ(RunDesign(well.obj), 1);
    std::vector<std::string> why;
    for (const std::string& line : log.lines) {
        if (line.rfind("Error:", 0) == 0) why.push_back(line);
    }
    ASSERT_EQ(why.size(), c.lines.size()) << testing::PrintToString(why);
    for (size_t i = 0; i < why.size(); ++i) EXPECT_EQ(why[i].rfind(c.lines[i], 0), 0u) << why[i];
    ExpectOnlyFiniteResults(well.obj, c.failed);
}

INSTANTIATE_TEST_SUITE_P(Roads, NonFiniteResults, testing::ValuesIn(NonFiniteRoads()),
                         [](const testing::TestParamInfo<NonFiniteRoad>& info) { return info.param.name; });

}  // namespace
