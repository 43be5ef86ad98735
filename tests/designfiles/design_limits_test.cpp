// A design past a limit of its reader (points, survey stations, taper and tubing lists, the
// Fourier counts and work) is refused whole: the read gives 0 with the limit's line, and the
// well keeps every card it had, solved results included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "design_test_util.h"
#include "engine/fourier.h"
#include "engine/taper_list.h"
#include "engine/tubing_list.h"
#include "log_capture.h"
#include "model/tesk_obj.h"
#include "tesk/tesk.h"

namespace {

using json = nlohmann::json;

// The same sample well as in the edge tests; SolvedWell and JsonDesign both start from it.
const char kSampleWell[] = TESK_DATA_DIR "/fixtures/designfiles/sample_well.json";

// Lets a unique_ptr hand objects made by CreateTeskObj back to DeleteTeskObj.
struct ObjDeleter {
    void operator()(TeskObj* obj) const { DeleteTeskObj(obj); }
};
using ObjPtr = std::unique_ptr<TeskObj, ObjDeleter>;

// Copies a raw array into a vector; a null pointer or a count of zero or below gives an empty
// vector, so cards with no arrays compare equal.
template <typename T>
std::vector<T> Values(const T* values, int32_t count) {
    return values == nullptr || count <= 0 ? std::vector<T>() : std::vector<T>(values, values + count);
}

// Everything one card holds that a design read or a run can change.
struct CardSnapshot {
    int32_t pointCount;
    double spm, period, dampUp, dampDn;
    std::vector<double> surfacePos, surfaceLoad, pumpPos, pumpLoad, loadMax, loadMin;
    std::vector<int32_t> pumpColors;
    std::vector<TaperItem> tapers;
    std::vector<TubingItem> tubing;
    double pumpDepth, anchorDepth;

    // Doubles are compared with ==, so a snapshot only equals another when every value is
    // bit-for-bit the same number; NaN never equals itself.
    bool operator==(const CardSnapshot& o) const {
        return pointCount == o.pointCount && spm == o.spm && period == o.period && dampUp == o.dampUp &&
               dampDn == o.dampDn && surfacePos == o.surfacePos && surfaceLoad == o.surfaceLoad &&
               pumpPos == o.pumpPos && pumpLoad == o.pumpLoad && loadMax == o.loadMax && loadMin == o.loadMin &&
               pumpColors == o.pumpColors && SameBytes(tapers, o.tapers) && SameBytes(tubing, o.tubing) &&
               pumpDepth == o.pumpDepth && anchorDepth == o.anchorDepth;
    }

    // Records are compared by their raw bytes with memcmp, padding included; an empty vector skips
    // the call, as data() may then be null.
    template <typename Record>
    static bool SameBytes(const std::vector<Record>& a, const std::vector<Record>& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0);
    }
};

// Copies each per-point array over PointCount entries and the node load arrays over FeaNodeCount +
// 1; tapers and tubing are taken only when their lists exist.
CardSnapshot TakeCard(const WaveModel& card) {
    // Value-initialised, so the pump and anchor depths stay zero when the card has no tubing list.
    CardSnapshot s{};
    s.pointCount = card.PointCount;
    s.spm = card.spm;
    s.period = card.period;
    s.dampUp = card.dampUp;
    s.dampDn = card.dampDn;
    s.surfacePos = Values(card.surfacePos, card.PointCount);
    s.surfaceLoad = Values(card.surfaceLoad, card.PointCount);
    s.pumpPos = Values(card.pumpPos, card.PointCount);
    s.pumpLoad = Values(card.pumpLoad, card.PointCount);
    s.pumpColors = Values(card.pumpColors, card.PointCount);
    s.loadMax = Values(card.nodeLoadMax, card.FeaNodeCount + 1);
    s.loadMin = Values(card.nodeLoadMin, card.FeaNodeCount + 1);
    if (card.tapers != nullptr) s.tapers = Values(card.tapers->items, card.tapers->count);
    if (card.tubings != nullptr) {
        s.tubing = Values(card.tubings->items, card.tubings->count);
        s.pumpDepth = card.tubings->pumpDepth;
        s.anchorDepth = card.tubings->anchorDepth;
    }
    return s;
}

// The whole well as the host sees it, and the fit behind the upscaled card.
struct WellSnapshot {
    std::string wellName;
    double wellDepth;
    std::vector<DeviationPoint_t> survey;
    CardSnapshot meas, upsc, pred;
    std::vector<double> posCoeffs, loadCoeffs;
    double fo, fillage, compression;
    // The three dirty flags, in meas, upsc, pred order, so one memcmp covers them all.
    uint8_t dirty[3];
};

// The well must have a fit object, since it is dereferenced; each series is stored as its cos
// coefficients followed by its sin coefficients, so one vector comparison covers both halves.
WellSnapshot TakeWell(const TeskObj& obj) {
    const CardFourierFit& fit = *obj.fourier;
    std::vector<double> pos = Values(fit.pos.cosCoeffs, fit.pos.count);
    const std::vector<double> posSin = Values(fit.pos.sinCoeffs, fit.pos.count);
    pos.insert(pos.end(), posSin.begin(), posSin.end());
    std::vector<double> load = Values(fit.load.cosCoeffs, fit.load.count);
    const std::vector<double> loadSin = Values(fit.load.sinCoeffs, fit.load.count);
    load.insert(load.end(), loadSin.begin(), loadSin.end());
    // Aggregate initialisation, so the values must stay in the order the fields are declared.
    return WellSnapshot{obj.wellName,   obj.wellDepth,  obj.deviationSurvey,
                        TakeCard(obj.meas), TakeCard(obj.upsc), TakeCard(obj.pred),
                        pos,            load,           obj.fo,
                        obj.fillage,    obj.compression, {obj.measDirty, obj.upscDirty, obj.predDirty}};
}

// Each part gets its own expectation so a failure names the part that changed.
void ExpectSameWell(const WellSnapshot& before, const WellSnapshot& after) {
    EXPECT_EQ(after.wellName, before.wellName);
    EXPECT_EQ(after.wellDepth, before.wellDepth);
    EXPECT_TRUE(CardSnapshot::SameBytes(after.survey, before.survey));
    EXPECT_TRUE(after.meas == before.meas) << "measured card";
    EXPECT_TRUE(after.upsc == before.upsc) << "upscaled card";
    EXPECT_TRUE(after.pred == before.pred) << "predicted card";
    EXPECT_EQ(after.posCoeffs, before.posCoeffs);
    EXPECT_EQ(after.loadCoeffs, before.loadCoeffs);
    EXPECT_EQ(after.fo, before.fo);
    EXPECT_EQ(after.fillage, before.fillage);
    EXPECT_EQ(after.compression, before.compression);
    // The dirty flags must match too, so a refused read may not mark a card for a new run.
    EXPECT_EQ(std::memcmp(after.dirty, before.dirty, sizeof after.dirty), 0);
}

// A JSON list of `count` copies of `element`.
std::string List(const std::string& element, size_t count) {
    std::string list = "[";
    list.reserve(count * (element.size() + 1) + 2);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) list += ',';
        list += element;
    }
    return list + "]";
}

// A member of the design given as raw JSON text (a list too large to build as a value).
struct RawMember {
    const char* section;  // null: the top level
    const char* key;
    // Raw JSON text put in place unparsed, which is how million-element lists are written without
    // building a json value for them.
    std::string value;
};

// The sample well under a new name, with the members given: a reader that applied anything of
// it would show.
std::string JsonDesign(const std::vector<RawMember>& members) {
    json doc = json::parse(ReadFileText(kSampleWell));
    doc["wellname"] = "Oversized";
    for (size_t i = 0; i < members.size(); ++i) {
        // A section missing from the sample is created by operator[], so a member can be added
        // under any section.
        json& parent = members[i].section == nullptr ? doc : doc[members[i].section];
        parent[members[i].key] = "@" + std::to_string(i) + "@";
    }
    std::string text = doc.dump();
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string placeholder = "\"@" + std::to_string(i) + "@\"";
        // The search includes the quotes, so the raw value replaces the whole string token and is
        // not nested inside quotes.
        text.replace(text.find(placeholder), placeholder.size(), members[i].value);
    }
    return text;
}

std::string Repeated(const std::string& unit, size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (size_t i = 0; i < count; ++i) text += unit;
    return text;
}

// The inner text sits between the gravity and the tubing anchor depth, so every case shares the
// same name and speed.
std::string RodstarDesign(const std::string& inner) {
    return "<r:rodstar-data><r:input><r:well-name>Oversized</r:well-name><r:pumping-speed>11</r:pumping-speed>"
           "<r:fluid-spgr>1.1</r:fluid-spgr>" +
           inner + "<r:tubing-anchor-depth>3000</r:tubing-anchor-depth></r:input></r:rodstar-data>";
}

std::string RodstarTapers(size_t count) {
    return "<r:rod-tapers>" +
           Repeated("<r:rod-taper><r:taper-length>30</r:taper-length><r:taper-size>0.875</r:taper-size>"
                    "<r:rodtype-steel>API D</r:rodtype-steel></r:rod-taper>",
                    count) +
           "</r:rod-tapers>";
}

std::string SrodDesign(const std::string& inner) {
    return "<SrodDesign><Case><WellName>Oversized</WellName><PumpingSpeed>11</PumpingSpeed>" + inner +
           "<TubingSize>2.875</TubingSize><TubingAnchorLocation>3000</TubingAnchorLocation></Case></SrodDesign>";
}

// The declared count is text and separate from the number listed, so a case can state a count that
// the arrays do or don't match; entries are joined with ':', e.g. listed 2 gives "2:2".
std::string SrodTapers(const char* count, size_t listed) {
    std::string types, diameters, lengths, moduli, weights;
    for (size_t i = 0; i < listed; ++i) {
        const char* sep = i > 0 ? ":" : "";
        types += std::string(sep) + "2";
        diameters += std::string(sep) + "0.875";
        lengths += std::string(sep) + "30";
        moduli += std::string(sep) + "30.5";
        weights += std::string(sep) + "2.224";
    }
    return "<TaperCount>" + std::string(count) + "</TaperCount><RodTypeArray>" + types + "</RodTypeArray>" +
           "<TaperDiameterArray>" + diameters + "</TaperDiameterArray><TaperLengthArray>" + lengths +
           "</TaperLengthArray><TaperModulusArray>" + moduli + "</TaperModulusArray><TaperWeightArray>" + weights +
           "</TaperWeightArray>";
}

// Only two stations are listed whatever the declared count, so a refusal of "100001" comes from
// the declared count alone.
std::string SrodSurvey(const char* count) {
    return "<DeviationDataCount>" + std::string(count) +
           "</DeviationDataCount><MeasuredDepthArray>100:200</MeasuredDepthArray>"
           "<InclinationFromVerticalArray>1:2</InclinationFromVerticalArray>"
           "<AzimuthFromNorthArray>3:4</AzimuthFromNorthArray>";
}

struct OversizedDesign {
    const char* name;
    char type;
    // A plain function pointer; the lambdas in the cases capture nothing, so they convert to it.
    std::string (*text)();
    const char* line;
    void (*prepare)(TeskObj* obj) = nullptr;  // what the well holds besides the sample design
};

// Counts well above the defaults, so the per-step work comes from the well's own counts when the
// design gives none.
void WithLargeFourierCounts(TeskObj* obj) {
    SetFourierCoeffCountPos(obj, 150);
    SetFourierCoeffCountLoad(obj, 60);
}

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const OversizedDesign& c, std::ostream* os) { *os << c.name; }

// A well with every card loaded and solved, as a host has it before it reads another design.
ObjPtr SolvedWell(void (*prepare)(TeskObj*) = nullptr) {
    ObjPtr obj(CreateTeskObj());
    LogCapture quiet;
    EXPECT_EQ(ParseDesignFile(obj.get(), kSampleWell), 1);
    if (prepare != nullptr) prepare(obj.get());
    EXPECT_EQ(RunDesign(obj.get()), 1);
    return obj;
}

}  // namespace

class OversizedDesignRead : public ::testing::TestWithParam<OversizedDesign> {};

// The well is solved first so there are results to lose; the snapshot after the refused read must
// equal the one before in every field.
TEST_P(OversizedDesignRead, IsRefusedAndChangesNothing) {
    const OversizedDesign& c = GetParam();
    ObjPtr obj = SolvedWell(c.prepare);
    // Non-empty solved cards make the before/after comparison meaningful rather than two empty
    // arrays matching.
    ASSERT_GT(obj->pred.PointCount, 0);
    ASSERT_GT(obj->upsc.PointCount, 0);
    ASSERT_GT(GetPredRodLoadingCount(obj.get()), 0);
    const WellSnapshot before = TakeWell(*obj);
    // Kept non-const because ParseDesignFileContents is given a char pointer into it.
    std::string text = c.text();
    LogCapture log;
    EXPECT_EQ(ParseDesignFileContents(obj.get(), &text[0], c.type), 0);
    EXPECT_TRUE(log.Contains(c.line)) << "expected: " << c.line;
    ExpectSameWell(before, TakeWell(*obj));
}

INSTANTIATE_TEST_SUITE_P(
    Designs, OversizedDesignRead,
    ::testing::Values(
        OversizedDesign{"JsonMeasuredCardPastTheLimit", 'J',
                        [] { return JsonDesign({{"diag", "dyn", List("[1.5,9000.0]", 1000001)}}); },
                        "Error: the measured card of the design has more than 1000000 points; the design was not read"},
        OversizedDesign{"JsonSurveyPastTheLimit", 'J',
                        [] { return JsonDesign({{nullptr, "mia", List("[100.0,1.0,2.0]", 100001)}}); },
                        "Error: the JSON design's survey has more than 100000 stations; the design was not read"},
        OversizedDesign{"JsonDiagTapersPastTheLimit", 'J',
                        [] { return JsonDesign({{"diag", "taper", List(R"({"id":"t","L":1.0,"D":0.75})", 10001)}}); },
                        "Error: \"taper\" of \"diag\" holds more than 10000 elements; the design was not read"},
        OversizedDesign{"JsonPredTubingPastTheLimit", 'J',
                        [] { return JsonDesign({{"pred", "tubing", List(R"({"L":1.0})", 10001)}}); },
                        "Error: \"tubing\" of \"pred\" holds more than 10000 elements; the design was not read"},
        OversizedDesign{"JsonUpscaledPointsPastTheLimit", 'J',
                        [] { return JsonDesign({{"pred", "upsc", "1000001"}}); },
                        "Error: \"upsc\" is above 1000000; the design was not read"},
        OversizedDesign{"JsonFourierCountPastTheLimit", 'J',
                        [] { return JsonDesign({{"pred", "fourier", R"({"p":10,"l":100001})"}}); },
                        "Error: \"l\" is above 100000; the design was not read"},
        // 1,000,000 upscaled points from 150 + 60 pairs: one resampling of 2.1e8 terms.
        OversizedDesign{"JsonFourierWorkPastTheLimit", 'J',
                        [] { return JsonDesign({{"pred", "upsc", "1000000"}, {"pred", "fourier", R"({"p":150,"l":60})"}}); },
                        "takes a step of 2.1e+08 terms, above the limit of 2e+08; the design was not read"},
        // Without counts of its own the design keeps the well's, 150 and 60 pairs here.
        OversizedDesign{"JsonFourierWorkOfTheWellsCounts", 'J',
                        [] { return JsonDesign({{"pred", "fourier", "null"}, {"pred", "upsc", "1000000"}}); },
                        "takes a step of 2.1e+08 terms, above the limit of 2e+08; the design was not read",
                        WithLargeFourierCounts},
        OversizedDesign{"RodstarSurveyPastTheLimit", 'R',
                        [] {
                            // Two tapers are included so the taper list stays within its limit and
                            // only the survey is past.
                            return RodstarDesign("<r:deviation-survey>" +
                                                 Repeated("<r:survey-point><r:measured-depth>10</r:measured-depth>"
                                                          "</r:survey-point>",
                                                          100001) +
                                                 "</r:deviation-survey>" + RodstarTapers(2));
                        },
                        "Error: the Rodstar design's survey has more than 100000 stations; the design was not read"},
        OversizedDesign{"RodstarTapersPastTheLimit", 'R', [] { return RodstarDesign(RodstarTapers(100)); },
                        "Error: the Rodstar design lists more than 99 tapers; the design was not read"},
        OversizedDesign{"SrodSurveyPastTheLimit", 'S', [] { return SrodDesign(SrodSurvey("100001") + SrodTapers("2", 2)); },
                        "Error: the SROD design's survey has more than 100000 stations; the design was not read"},
        OversizedDesign{"SrodTapersPastTheLimit", 'S', [] { return SrodDesign(SrodSurvey("2") + SrodTapers("100", 100)); },
                        "Error: SROD \"TaperCount\" 100 is above 99; the design was not read"}),
    [](const ::testing::TestParamInfo<OversizedDesign>& info) { return std::string(info.param.name); });

// The same designs within their limits are read: the refusals above come from the limits alone.
TEST(DesignWithinLimits, IsRead) {
    // The same builders just inside each limit: 400 points, upsc 1000, 99 Rodstar tapers and an
    // SROD count of 99 with 99 listed.
    struct Case {
        char type;
        std::string text;
    };
    const Case cases[] = {
        {'J', JsonDesign({{"diag", "dyn", List("[1.5,9000.0]", 400)}, {"pred", "upsc", "1000"}})},
        {'R', RodstarDesign(RodstarTapers(99))},
        {'S', SrodDesign(SrodSurvey("2") + SrodTapers("99", 99))},
    };
    // Copied by value because cases is const while the reader takes a mutable char pointer into
    // the text.
    for (Case c : cases) {
        ObjPtr obj = SolvedWell();
        LogCapture log;
        EXPECT_EQ(ParseDesignFileContents(obj.get(), &c.text[0], c.type), 1) << c.type;
        // The name "Oversized" is only set when the design was applied.
        EXPECT_STREQ(obj->wellName, "Oversized") << c.type;
        EXPECT_FALSE(log.Contains("the design was not read")) << c.type;
    }
}
