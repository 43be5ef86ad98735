// Partial pump fillage with gas compression in the default predictive solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/pred_solver.h"
#include "engine/pred_sweep.h"
#include "engine/pred_test_well.h"
#include "engine/pump_boundary.h"

namespace {

constexpr double kCompression = 3.0;

CardView Predict(double fillage, double compression, double fo = 4000.0) {
    PredWellInputs inputs;
    inputs.fillage = fillage;
    inputs.compression = compression;
    inputs.fo = fo;
    auto obj = MakePredWell(inputs);
    EXPECT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred)) << fillage;
    return ViewPred(*obj);
}

// Index of the first point after the top of the pump stroke whose load falls below fo/2.
size_t FirstHalfLoadAfterTop(const CardView& card, double fo) {
    const size_t n = card.pumpPos.size();
    const size_t top = std::max_element(card.pumpPos.begin(), card.pumpPos.end()) - card.pumpPos.begin();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (top + k) % n;
        if (card.pumpLoad[i] < fo / 2) return i;
    }
    return n;
}

double LargestStepTravel(const std::vector<double>& pos) {
    double travel = 0;
    for (size_t i = 0; i < pos.size(); ++i) travel = std::max(travel, std::fabs(pos[(i + 1) % pos.size()] - pos[i]));
    return travel;
}

class PartialFillage : public ::testing::TestWithParam<double> {};

TEST_P(PartialFillage, LoadsStayWithinZeroAndFo) {
    const double fo = 4000.0;
    const CardView card = Predict(GetParam(), kCompression, fo);
    for (double load : card.pumpLoad) {
        ASSERT_GE(load, -1e-6 * fo);
        ASSERT_LE(load, fo * (1 + 1e-6));
    }
}

TEST_P(PartialFillage, TinyChangeOfFoMovesNoLoad) {
    const double fo = 4000.0;
    const CardView a = Predict(GetParam(), kCompression, fo);
    const CardView b = Predict(GetParam(), kCompression, fo * (1 + 1e-9));
    for (size_t i = 0; i < a.pumpLoad.size(); ++i) {
        ASSERT_NEAR(a.pumpLoad[i], b.pumpLoad[i], 1e-4 * fo) << i;
        ASSERT_NEAR(a.surfaceLoad[i], b.surfaceLoad[i], 1e-4 * fo) << i;
    }
}

TEST_P(PartialFillage, PlungerMeetsTheFluidAtTheFillagePoint) {
    const double fillage = GetParam();
    const double fo = 4000.0;
    const CardView card = Predict(fillage, kCompression, fo);
    const double bottom = MinOf(card.pumpPos);
    const double top = MaxOf(card.pumpPos);
    const size_t i = FirstHalfLoadAfterTop(card, fo);
    ASSERT_LT(i, card.pumpPos.size());
    const double expected = bottom + fillage * (top - bottom);
    EXPECT_NEAR(card.pumpPos[i], expected, 2 / kCompression + LargestStepTravel(card.pumpPos));
}

TEST_P(PartialFillage, CardAreaFollowsFillage) {
    const double fillage = GetParam();
    const CardView full = Predict(1.0, kCompression);
    const CardView part = Predict(fillage, kCompression);
    const double ratio = CardArea(part.pumpPos, part.pumpLoad) / CardArea(full.pumpPos, full.pumpLoad);
    EXPECT_GT(ratio, 0.9 * fillage);
    EXPECT_LT(ratio, 1.25 * fillage);
}

INSTANTIATE_TEST_SUITE_P(PredFillage, PartialFillage, ::testing::Values(0.3, 0.5, 0.75, 0.9),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "Fillage" + std::to_string(std::lround(info.param * 100));
                         });

TEST(PredFillage, CardAreaFallsStrictlyWithFillage) {
    double previous = INFINITY;
    for (double fillage : {1.0, 0.9, 0.75, 0.6, 0.45, 0.3, 0.15}) {
        const CardView card = Predict(fillage, kCompression);
        const double area = CardArea(card.pumpPos, card.pumpLoad);
        EXPECT_LT(area, previous) << fillage;
        previous = area;
    }
}

TEST(PredFillage, CompressionDoesNotMatterAtFullFillage) {
    const CardView a = Predict(1.0, 0.0);
    const CardView b = Predict(1.0, kCompression);
    EXPECT_EQ(a.pumpPos, b.pumpPos);
    EXPECT_EQ(a.pumpLoad, b.pumpLoad);
    EXPECT_EQ(a.surfaceLoad, b.surfaceLoad);
    EXPECT_EQ(a.colors, b.colors);
}

TEST(PredFillage, SteepCompressionStaysBounded) {
    const double fo = 4000.0;
    for (double compression : {0.5, 20.0, 200.0}) {
        const CardView card = Predict(0.6, compression, fo);
        for (double load : card.pumpLoad) {
            ASSERT_GE(load, -1e-6 * fo) << compression;
            ASSERT_LE(load, fo * (1 + 1e-6)) << compression;
        }
    }
}

// The pump's states and events on the host's default grid against the same prediction on grids
// twelve and twenty-four times finer, where the march resolves the rods' motion near the valve
// turns: a state or an event that no fine grid gives is one the grid made, not the pump. Two fine
// grids, because at light damping a ripple may carry the plunger to within a percent of fo or of
// no load (a near stall): whether it touches is then decided by tens of pounds, and the fine grids
// themselves differ there (rods over 200 ft of sinker bars, 10 spm, fillage 0.6: a pickup that
// peaks at 2,961 lb of 3,000 on the default grid and at 2,997 on the grid twenty-four times finer
// touches 3,000 on the grid twelve times finer, turns to release and comes back to full load).

struct StateCase {
    const char* name;
    pred_sweep::Well well;
    bool measuredCard;  // the sweep's measured card drives the well, else the built-in unit
    double damping;
    double fo;
    double tolerance;   // fraction of the cycle by which a state or an event may move
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

pred_sweep::Well SteelWell(double spm, double fillage, double compression) {
    pred_sweep::Well well;
    well.depth = 5000.0;
    well.steelTapers = {{5000.0, 0.875}};
    well.tubing = true;
    well.anchorDepth = 5000.0;
    well.spm = spm;
    well.fillage = fillage;
    well.compression = compression;
    return well;
}

pred_sweep::Well AnchoredString(double depth, double spm, std::vector<std::pair<double, double>> tapers,
                                double fillage, double compression) {
    pred_sweep::Well well = SteelWell(spm, fillage, compression);
    well.depth = depth;
    well.anchorDepth = depth;
    well.steelTapers = std::move(tapers);
    return well;
}

// The partial-fillage wells of the tapered sweep: fillage 0.6 with compression 3 under the built-in
// unit at damping 0.05, and fillage 0.8 with compression 1 under the measured card at damping
// 0.01, tubing anchored. Not the 10,000 ft string under the measured card: its plunger bounces at
// the bottom of the stroke to within 0.3 % of fo, and whether a bounce touches fo changes the rest
// of the run, so no two fine grids agree on its states (the sweep lists it as a knife edge).
std::vector<StateCase> StateCases() {
    const std::vector<std::pair<double, double>> sb200 = {{1500, 1.0}, {1500, 0.875}, {1800, 0.75}, {200, 1.5}};
    const std::vector<std::pair<double, double>> sb500 = {{1500, 1.0}, {1500, 0.875}, {1500, 0.75}, {500, 1.5}};
    const std::vector<std::pair<double, double>> threeTapers = {{1500, 1.0}, {1500, 0.875}, {2000, 0.75}};
    const std::vector<std::pair<double, double>> deep = {{2500, 1.0}, {2800, 0.875}, {4200, 0.75}, {500, 1.5}};
    const std::vector<std::pair<double, double>> short1500 = {{400, 0.875}, {500, 0.75}, {600, 0.75}};
    return {
        // A valve turn right after the load reached fo, on the default grid only.
        {"FluidPound5Spm", SteelWell(5.0, 0.3, 5.0), false, 0.1, 3000.0, 0.0},
        {"HighFillage8Spm", SteelWell(8.0, 0.9, 5.0), false, 0.1, 3000.0, 0.0},
        // Pumps that never take load: green all cycle.
        {"NeverLoads10Spm", SteelWell(10.0, 0.6, 0.0), false, 0.05, 3000.0, 0.0},
        {"NeverLoads3Spm", SteelWell(3.0, 0.6, 0.0), false, 0.01, 3000.0, 0.0},
        {"SB200Unit", AnchoredString(5000.0, 10.0, sb200, 0.6, 3.0), false, 0.05, 3000.0, 0.01},
        {"SB200MeasuredCard", AnchoredString(5000.0, 10.0, sb200, 0.8, 1.0), true, 0.01, 3000.0, 0.01},
        {"SB500Unit", AnchoredString(5000.0, 12.0, sb500, 0.6, 3.0), false, 0.05, 3000.0, 0.01},
        {"SB500MeasuredCard", AnchoredString(5000.0, 12.0, sb500, 0.8, 1.0), true, 0.01, 3000.0, 0.01},
        {"ThreeTapersMeasuredCard", AnchoredString(5000.0, 15.0, threeTapers, 0.8, 1.0), true, 0.01, 3000.0, 0.01},
        {"ThreeTapersUnit", AnchoredString(5000.0, 15.0, threeTapers, 0.6, 3.0), false, 0.05, 3000.0, 0.01},
        {"Deep4Unit", AnchoredString(10000.0, 7.0, deep, 0.6, 3.0), false, 0.05, 5300.0, 0.01},
        {"String1500ftUnit", AnchoredString(1500.0, 18.0, short1500, 0.6, 3.0), false, 0.05, 2600.0, 0.01},
        {"String1500ftMeasuredCard", AnchoredString(1500.0, 18.0, short1500, 0.8, 1.0), true, 0.01, 2600.0, 0.01},
    };
}

// The card's pump states, one a point, with the events of the solve.
struct StateCard {
    std::vector<int32_t> colors;
    int32_t events[kPumpEventCount];
};

const pred_sweep::Drive kBuiltInUnit{"unit", pred_sweep::DriveKind::BuiltInUnit, 0.0};
const pred_sweep::Drive kMeasuredCard{"card", pred_sweep::DriveKind::MeasuredCard, -1.0};

StateCard SolveStates(const StateCase& c, int32_t nodesPerSection) {
    auto obj = pred_sweep::MakeWell(c.well, c.measuredCard ? kMeasuredCard : kBuiltInUnit, c.damping, c.fo,
                                    nodesPerSection);
    EXPECT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred)) << c.name;
    const WaveModel& p = obj->pred;
    StateCard card;
    card.colors.assign(p.pumpColors, p.pumpColors + p.PointCount);
    std::copy(p.pump.eventIndex, p.pump.eventIndex + kPumpEventCount, card.events);
    return card;
}

// Distance between two phases of the cycle, the shorter way round.
double PhaseGap(double a, double b) {
    const double gap = std::fmod(std::fabs(a - b), 1.0);
    return std::min(gap, 1.0 - gap);
}

// Whether the card shows `color` within `window` of the phase t.
bool ShowsNear(const StateCard& card, int32_t color, double t, double window) {
    const int32_t n = static_cast<int32_t>(card.colors.size());
    for (int32_t j = 0; j < n; ++j) {
        if (card.colors[j] == color && PhaseGap(static_cast<double>(j) / n, t) <= window) return true;
    }
    return false;
}

// Whether the card records `event`, or enters its state, within `window` of the phase t.
bool EntersNear(const StateCard& card, PumpEvent event, double t, double window) {
    const int32_t n = static_cast<int32_t>(card.colors.size());
    if (PhaseGap(static_cast<double>(card.events[event]) / n, t) <= window) return true;
    const int32_t color = PumpStateColor(static_cast<int32_t>(event) + 1);  // events are numbered after their states
    for (int32_t j = 0; j < n; ++j) {
        const bool enters = card.colors[j] == color && card.colors[(j + n - 1) % n] != color;
        if (enters && PhaseGap(static_cast<double>(j) / n, t) <= window) return true;
    }
    return false;
}

class PumpStatesOnTheDefaultGrid : public ::testing::TestWithParam<StateCase> {};

TEST_P(PumpStatesOnTheDefaultGrid, AreTheFineGridsStatesAndEvents) {
    const StateCase& c = GetParam();
    const StateCard card = SolveStates(c, 10);
    const StateCard fine[] = {SolveStates(c, 120), SolveStates(c, 240)};
    const int32_t n = static_cast<int32_t>(card.colors.size());
    ASSERT_GT(n, 0);
    const double window = std::max(1.0 / n, c.tolerance);
    const auto anyFine = [&](const auto& shows) { return shows(fine[0]) || shows(fine[1]); };
    for (int32_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        EXPECT_TRUE(anyFine([&](const StateCard& f) { return ShowsNear(f, card.colors[i], t, window); }))
            << "point " << i << " of " << n << " in a state no fine grid shows there, colour " << std::hex
            << static_cast<uint32_t>(card.colors[i]);
    }
    for (PumpEvent event : {LoadPickupEvent, FullLoadEvent, LoadReleaseEvent, NoLoadEvent}) {
        const double t = static_cast<double>(card.events[event]) / n;
        EXPECT_TRUE(anyFine([&](const StateCard& f) { return EntersNear(f, event, t, window); }))
            << "event " << event << " at point " << card.events[event] << " of " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(PredFillage, PumpStatesOnTheDefaultGrid, ::testing::ValuesIn(StateCases()),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

// Partial fillage without compression: the pickup curve is flat, so the pump never takes load.
// Whatever the plunger does at the bottom of the stroke, the card stays in pickup all cycle.
struct NeverLoadingCase {
    double spm;
    double damping;
};

class PumpThatNeverLoads : public ::testing::TestWithParam<NeverLoadingCase> {};

TEST_P(PumpThatNeverLoads, StaysInPickupAllCycle) {
    const NeverLoadingCase& c = GetParam();
    auto obj = pred_sweep::MakeWell(SteelWell(c.spm, 0.6, 0.0), kBuiltInUnit, c.damping, 3000.0);
    ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    const WaveModel& p = obj->pred;
    for (int32_t i = 0; i < p.PointCount; ++i) {
        ASSERT_EQ(p.pumpColors[i], PumpStateColor(LoadPickup)) << "point " << i;
        ASSERT_EQ(p.pumpLoad[i], 0.0) << "point " << i;
    }
    EXPECT_EQ(p.pump.eventIndex[NoLoadEvent], 0);
    EXPECT_EQ(p.pump.eventPos[NoLoadEvent], 0.0);
}

INSTANTIATE_TEST_SUITE_P(PredFillage, PumpThatNeverLoads,
                         ::testing::Values(NeverLoadingCase{3.0, 0.1}, NeverLoadingCase{3.0, 0.01},
                                           NeverLoadingCase{10.0, 0.05}, NeverLoadingCase{10.0, 0.01},
                                           NeverLoadingCase{13.0, 0.1}, NeverLoadingCase{13.0, 0.01}),
                         [](const ::testing::TestParamInfo<NeverLoadingCase>& info) {
                             return "Spm" + std::to_string(static_cast<int>(info.param.spm)) + "Damping" +
                                    std::to_string(static_cast<int>(std::lround(info.param.damping * 1000))) + "Permille";
                         });

}  // namespace
