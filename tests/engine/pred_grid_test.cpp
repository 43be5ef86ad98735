// The default prediction's march grid on tapered strings: each card node split for itself near
// the Courant target, the work budget honoured, and the card's grid points read from the march
// where a finer card has them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "common/constants.h"
#include "engine/fea_node.h"
#include "engine/pred_grid.h"
#include "engine/pred_sweep.h"
#include "log_capture.h"
#include "model/wave_params.h"

namespace {

using pred_sweep::TaperedString;
using pred_sweep::Well;

double SegmentCourant(const PredMarchGrid& grid, const FeaNode& node) {
    const double speed = std::sqrt(node.modulusPsf * kGravity / node.density);
    return speed * grid.dt / (node.dx / NodeMarchSegments(grid, node));
}

struct GridCase {
    std::string name;
    Well well;
    double damping;
};

std::string GridCaseName(const testing::TestParamInfo<GridCase>& info) { return info.param.name; }
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

std::vector<GridCase> TaperedGridCases() {
    std::vector<GridCase> cases;
    for (const TaperedString& string : pred_sweep::TaperedStrings()) {
        for (double damping : {0.0, 0.1}) {
            std::string name = std::string(string.name) + (damping == 0.0 ? "_undamped" : "_damped");
            for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
            cases.push_back({name, pred_sweep::TaperedWell(string), damping});
        }
    }
    // 20 ft of sinker bars under 5,000 ft of rods: the bars' nodes set a time step at which
    // splitting the rods fully would cost a hundred times the budget.
    Well shortBars;
    shortBars.steelTapers = {{1500, 1.0}, {1500, 0.875}, {2000, 0.75}, {20, 1.5}};
    shortBars.depth = 5020;
    cases.push_back({"ShortSinkerBars", shortBars, 0.0});
    return cases;
}

class TaperedGrid : public testing::TestWithParam<GridCase> {};

// Every card node marches at or below the Courant target, and within one segment of it: a long
// rod node is split until one more segment would pass the target, so no taper is left at the
// dispersive Courant numbers of the card's own grid. Only the budget may hold a node back, and
// then the grid keeps to the budget.
TEST_P(TaperedGrid, EveryNodeMarchesNearTheCourantTargetWithinTheBudget) {
    LogCapture quiet;
    const GridCase& c = GetParam();
    auto obj = pred_sweep::MakeWell(c.well, pred_sweep::TaperedUnitDrive(), c.damping, 4000);
    const WaveModel& pred = obj->pred;
    const PredMarchGrid grid = ChoosePredMarchGrid(&pred, obj->predCycles, {obj->fo, 0.01, false});
    ASSERT_GT(grid.steps, 0);
    int32_t segments = 0;
    for (int32_t k = 0; k < pred.FeaNodeCount; ++k) {
        const FeaNode& node = pred.nodes[k];
        const int32_t r = NodeMarchSegments(grid, node);
        const double courant = SegmentCourant(grid, node);
        segments += r;
        EXPECT_LE(courant, kPredMaxCourant * (1 + 1e-9)) << "node " << k;
        if (r < grid.maxNodeSegments) {
            EXPECT_GT(courant, kPredMaxCourant * r / (r + 1)) << "node " << k << " of " << r << " segments";
        }
    }
    EXPECT_EQ(segments, grid.points);
    EXPECT_LE(grid.courant, kPredMaxCourant * (1 + 1e-9));
    EXPECT_TRUE(grid.updates <= kPredMarchWorkBudget || grid.maxNodeSegments == 1) << grid.updates;
    EXPECT_EQ(grid.updates, static_cast<double>(obj->predCycles) * pred.PointCount * grid.timeRefinement * grid.points);
}

// The short bars' string needs more than the budget allows: the grid stays within it by capping
// the rods' segments, and the card still solves with its pump load within [0, fo].
TEST(TaperedGrid, StringBeyondTheBudgetCapsItsSegmentsAndStillSolves) {
    LogCapture quiet;
    const GridCase c = TaperedGridCases().back();
    auto obj = pred_sweep::MakeWell(c.well, pred_sweep::TaperedUnitDrive(), c.damping, 4000);
    const PredMarchGrid grid = ChoosePredMarchGrid(&obj->pred, obj->predCycles, {obj->fo, 0.01, false});
    EXPECT_LT(grid.maxNodeSegments, 1 << 24);
    EXPECT_LE(grid.updates, kPredMarchWorkBudget);
    const pred_sweep::Card card = pred_sweep::Solve(obj.get());
    ASSERT_TRUE(card.solved);
    EXPECT_GE(MinOf(card.pumpLoad), 0.0);
    EXPECT_LE(MaxOf(card.pumpLoad), obj->fo);
}

INSTANTIATE_TEST_SUITE_P(Strings, TaperedGrid, testing::ValuesIn(TaperedGridCases()), GridCaseName);

// The loads and positions of the card's interior grid points come from the march points that lie
// on them, whether their node is split or not (rods over sinker bars mix both): the load envelope
// and the intermediate positions of the default card match those of a card six times finer at the
// same depths, taper boundaries included.
TEST(TaperedGrid, CardGridPointsMatchAFinerCardAtTheSameDepths) {
    LogCapture quiet;
    const TaperedString& string = pred_sweep::TaperedStrings()[1];  // SB500
    const Well well = pred_sweep::TaperedWell(string);
    constexpr int32_t kFiner = 6;
    auto coarse = pred_sweep::MakeWell(well, pred_sweep::TaperedUnitDrive(), 0.1, string.fo);
    auto fine = pred_sweep::MakeWell(well, pred_sweep::TaperedUnitDrive(), 0.1, string.fo, 10 * kFiner);
    for (TeskObj* obj : {coarse.get(), fine.get()}) {
        obj->pred.intermediate.enabled = 1;
        ASSERT_TRUE(pred_sweep::Solve(obj).solved);
    }
    const WaveModel& c = coarse->pred;
    const WaveModel& f = fine->pred;
    ASSERT_EQ(f.FeaNodeCount, kFiner * c.FeaNodeCount);
    const double loadScale = c.nodeLoadMax[0];
    const double stroke = MaxOf(ViewPred(*coarse).surfacePos) - MinOf(ViewPred(*coarse).surfacePos);
    for (int32_t k = 1; k < c.FeaNodeCount; ++k) {
        const int32_t kf = kFiner * k;
        ASSERT_NEAR(c.nodes[k - 1].depth, f.nodes[kf - 1].depth, 1e-6);
        EXPECT_NEAR(c.nodeLoadMax[k], f.nodeLoadMax[kf], 0.01 * loadScale) << "grid point " << k;
        EXPECT_NEAR(c.nodeLoadMin[k], f.nodeLoadMin[kf], 0.01 * loadScale) << "grid point " << k;
        const std::vector<double> finePos(f.intermediate.posRows[kf], f.intermediate.posRows[kf] + f.PointCount);
        for (int32_t i = 0; i < c.PointCount; i += 17) {
            const double t = static_cast<double>(i) / c.PointCount;
            EXPECT_NEAR(c.intermediate.posRows[k][i], AtPhase(finePos, t), 0.005 * stroke)
                << "grid point " << k << " point " << i;
        }
    }
}

}  // namespace
