// Physics checks of the default predictive solver on realistic wells.
#include "engine/pred_solver.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/fea_node.h"
#include "engine/legacy_pred_solver.h"
#include "engine/pump_boundary.h"
#include "engine/pred_test_well.h"
#include "log_capture.h"

namespace {

// Each of these three values is written as an unsigned literal and cast to int32_t, so it compares
// directly with the signed entries of card.colors.
constexpr int32_t kPickup = static_cast<int32_t>(0xFF00FF00u);
constexpr int32_t kFull = static_cast<int32_t>(0xFF0000FFu);
constexpr int32_t kNone = static_cast<int32_t>(0xFFFFFF00u);

// Builds the well and runs the default solver. A failed solve is only flagged with EXPECT_TRUE, so
// the object is still returned and later assertions run on whatever the solver wrote.
std::unique_ptr<TeskObj> SolvedWell(const PredWellInputs& inputs) {
    auto obj = MakePredWell(inputs);
    EXPECT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    return obj;
}

TEST(PredSolver, AtRestHangsTheBuoyantStringAndLeavesThePumpEmpty) {
    PredWellInputs inputs;
    inputs.fromPumpingUnit = 0;  // no fitted series: the polished rod stands still
    auto obj = SolvedWell(inputs);
    const CardView card = ViewPred(*obj);
    // The checks below use exact equality, so at rest every surface load must be exactly this
    // value, with no rounding from the time stepping.
    const double rwf = obj->pred.tapers->Rwf;
    for (size_t i = 0; i < card.surfaceLoad.size(); ++i) {
        ASSERT_EQ(card.surfaceLoad[i], rwf) << i;
        ASSERT_EQ(card.pumpLoad[i], 0.0) << i;
        ASSERT_EQ(card.pumpPos[i], 0.0) << i;
        // Every point of a motionless cycle must carry the kPickup colour; no other pump state may
        // be entered.
        ASSERT_EQ(card.colors[i], kPickup) << i;
    }
}

TEST(PredSolver, QuasiStaticCardCarriesRodWeightAndFluidLoad) {
    PredWellInputs inputs;
    // A very slow stroke keeps inertia small. The card then approaches the static one, whose
    // extremes are known in closed form.
    inputs.spm = 0.5;
    inputs.damping = 0.05;
    auto obj = SolvedWell(inputs);
    const CardView card = ViewPred(*obj);
    const double rwf = obj->pred.tapers->Rwf;
    const double kr = obj->pred.tapers->Kr;
    const double kt = obj->pred.tubings->Kt;
    // The string still rings a little after each change of the pump state.
    EXPECT_NEAR(MaxOf(card.surfaceLoad), rwf + inputs.fo, 0.05 * inputs.fo);
    EXPECT_NEAR(MinOf(card.surfaceLoad), rwf, 0.05 * inputs.fo);
    const double surfaceStroke = MaxOf(card.surfacePos) - MinOf(card.surfacePos);
    const double pumpStroke = MaxOf(card.pumpPos) - MinOf(card.pumpPos);
    // The pump stroke falls short of the surface stroke by the rod stretch under fo. For example,
    // fo = 5000 with Kr = 500 gives 10 in less at the pump, within 2% of the surface stroke.
    EXPECT_NEAR(pumpStroke, surfaceStroke - inputs.fo / kr, 0.02 * surfaceStroke);

    // The plunger travel while the load builds up is the tubing stretch under fo.
    const double bottom = MinOf(card.pumpPos);
    // This is the highest pump position reached while the state is kPickup; it starts at the
    // bottom in case no point carries that colour.
    double pickupTop = bottom;
    for (size_t i = 0; i < card.colors.size(); ++i) {
        if (card.colors[i] == kPickup) pickupTop = std::max(pickupTop, card.pumpPos[i]);
    }
    // The 15% tolerance leaves room for the ringing noted above.
    EXPECT_NEAR(pickupTop - bottom, inputs.fo / kt, 0.15 * inputs.fo / kt);
}

TEST(PredSolver, ColoursAgreeWithLoadsAndEventsCarryTheirColour) {
    auto obj = SolvedWell(PredWellInputs{});
    const CardView card = ViewPred(*obj);
    const double fo = obj->fo;
    int full = 0, none = 0;
    for (size_t i = 0; i < card.colors.size(); ++i) {
        // Points coloured kFull must show the pump carrying fo to within 5%.
        if (card.colors[i] == kFull) {
            ++full;
            EXPECT_NEAR(card.pumpLoad[i], fo, 0.05 * fo) << i;
        }
        if (card.colors[i] == kNone) {
            ++none;  // the step that enters NoLoad may overshoot a little below 0
            EXPECT_NEAR(card.pumpLoad[i], 0.0, 0.02 * fo) << i;
        }
    }
    // Both states must actually occur, or the colour checks above would pass on nothing.
    EXPECT_GT(full, 0);
    EXPECT_GT(none, 0);
    const int32_t n = obj->pred.PointCount;
    for (int event = 0; event < kPumpEventCount; ++event) {
        const int32_t index = obj->pred.pump.eventIndex[event];
        ASSERT_GE(index, 0);
        ASSERT_LT(index, n);
        // Event numbers are one below the pump state whose colour they carry, hence event + 1.
        EXPECT_EQ(card.colors[index], PumpStateColor(event + 1)) << "event " << event;
    }
}

TEST(PredSolver, DampedSurfaceCardEnclosesAtLeastThePumpWork) {
    for (double spm : {4.0, 10.0}) {
        PredWellInputs inputs;
        inputs.spm = spm;
        inputs.damping = 0.2;
        auto obj = SolvedWell(inputs);
        const CardView card = ViewPred(*obj);
        // The area of each card is compared at two speeds with heavy damping.
        EXPECT_GE(CardArea(card.surfacePos, card.surfaceLoad), CardArea(card.pumpPos, card.pumpLoad)) << spm;
    }
}

TEST(PredSolver, IntermediateRowsAndEnvelopeEndsMatchTheCard) {
    auto obj = SolvedWell(PredWellInputs{});
    const WaveModel& pred = obj->pred;
    const int32_t M = pred.FeaNodeCount;
    const int32_t n = pred.PointCount;
    // The rows hold the surface at 0 and the pump at M. Row M + 1 is an extra row that the loop
    // requires to be all zeros.
    ASSERT_EQ(pred.intermediate.rowCount, M + 2);
    const CardView card = ViewPred(*obj);
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(pred.intermediate.posRows[0][i], card.surfacePos[i]);
        ASSERT_EQ(pred.intermediate.loadRows[0][i], card.surfaceLoad[i]);
        ASSERT_EQ(pred.intermediate.posRows[M][i], card.pumpPos[i]);
        ASSERT_EQ(pred.intermediate.loadRows[M][i], card.pumpLoad[i]);
        ASSERT_EQ(pred.intermediate.posRows[M + 1][i], 0.0);
        ASSERT_EQ(pred.intermediate.loadRows[M + 1][i], 0.0);
    }
    // The envelope ends must equal the card extremes exactly, so they are taken from the same
    // values and not recomputed.
    EXPECT_EQ(pred.nodeLoadMax[0], MaxOf(card.surfaceLoad));
    EXPECT_EQ(pred.nodeLoadMin[0], MinOf(card.surfaceLoad));
    EXPECT_EQ(pred.nodeLoadMax[M], MaxOf(card.pumpLoad));
    EXPECT_EQ(pred.nodeLoadMin[M], MinOf(card.pumpLoad));
    for (int32_t k = 1; k < M; ++k) {
        const std::vector<double> loads(pred.intermediate.loadRows[k], pred.intermediate.loadRows[k] + n);
        EXPECT_EQ(pred.nodeLoadMax[k], MaxOf(loads)) << k;
        EXPECT_EQ(pred.nodeLoadMin[k], MinOf(loads)) << k;
        // The rod load falls down the string by the weight of the rods between.
        EXPECT_LT(pred.nodeLoadMax[k], pred.nodeLoadMax[k - 1] + 1.0) << k;
    }
}

// Both options are applied to the same well, and the results are compared exactly against a plain
// solve. Each option must therefore be a single subtraction with no effect on the solve itself.
TEST(PredSolver, ZeroPumpPositionAndFluidSubtractionAreExactOffsets) {
    auto plain = SolvedWell(PredWellInputs{});
    auto shifted = MakePredWell(PredWellInputs{});
    shifted->zeroPumpPosition = 1;
    shifted->subtractFluidLoad = 1;
    ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(shifted.get()), &shifted->pred));
    const CardView a = ViewPred(*plain);
    const CardView b = ViewPred(*shifted);
    const WaveModel& pred = shifted->pred;
    const int32_t M = pred.FeaNodeCount;
    // The pump card is offset by the fluid load of node M - 1, the last entry in nodes.
    const double fluid = pred.nodes[M - 1].fluidLoad;
    const double minPos = MinOf(a.pumpPos);
    ASSERT_GT(fluid, 0.0);
    for (size_t i = 0; i < a.pumpPos.size(); ++i) {
        // The shift is the plain card's own minimum, so the shifted minimum is exactly 0.
        ASSERT_EQ(b.pumpPos[i], a.pumpPos[i] - minPos);
        ASSERT_EQ(b.pumpLoad[i], a.pumpLoad[i] - fluid);
        ASSERT_EQ(b.surfacePos[i], a.surfacePos[i]);
        ASSERT_EQ(b.surfaceLoad[i], a.surfaceLoad[i]);
    }
    EXPECT_EQ(MinOf(b.pumpPos), 0.0);
    // The loop includes row 0, the surface card. That card must match the plain one exactly, so
    // the default well's surface positions must already bottom at 0.
    for (int32_t r = 0; r <= M; ++r) {
        const double* row = pred.intermediate.posRows[r];
        EXPECT_EQ(*std::min_element(row, row + pred.PointCount), 0.0) << r;
    }
    for (int32_t k = 1; k < M; ++k) {
        // Each intermediate node's envelope is offset by that node's own fluid load, not by the
        // pump's.
        EXPECT_NEAR(pred.nodeLoadMax[k], plain->pred.nodeLoadMax[k] - pred.nodes[k].fluidLoad, 1e-9) << k;
    }
}

// A surface card that does not start at 0 must not kick the string: the prediction only moves
// with the card, whatever constant is added to its positions.
TEST(PredSolver, StartsAtRestAtTheFirstSurfacePosition) {
    for (bool anchoredAtPump : {false, true}) {
        const SurfaceCard drive = SmoothCard(240, 10000.0);
        std::vector<double> raised = drive.pos;
        // The raised card is the same motion moved up by 30 in.
        for (double& p : raised) p += 30.0;
        PredWellInputs inputs;
        inputs.anchorDepth = anchoredAtPump ? inputs.depth - 10.0 : 0.0;  // a very stiff tubing spring
        auto low = MakePredWell(inputs);
        auto high = MakePredWell(inputs);
        DriveByCard(low.get(), drive.pos, 12);
        DriveByCard(high.get(), raised, 12);
        ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(low.get()), &low->pred));
        ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(high.get()), &high->pred));
        const CardView a = ViewPred(*low);
        const CardView b = ViewPred(*high);
        for (size_t i = 0; i < a.pumpPos.size(); ++i) {
            ASSERT_NEAR(b.surfacePos[i], a.surfacePos[i] + 30.0, 1e-9) << i;
            // Pump positions must follow the shift to 1e-6. Loads get a looser 1 lb allowance
            // because they only need to be the same dynamics.
            ASSERT_NEAR(b.pumpPos[i], a.pumpPos[i] + 30.0, 1e-6) << i;
            ASSERT_NEAR(b.pumpLoad[i], a.pumpLoad[i], 1.0) << i;
            ASSERT_NEAR(b.surfaceLoad[i], a.surfaceLoad[i], 1.0) << i;
        }
        // A kick from a nonzero start would show as a pump load well above fo.
        EXPECT_LT(MaxOf(b.pumpLoad), 1.1 * inputs.fo);
    }
}

TEST(PredSolver, PartialFillageWithoutCompressionLeavesThePumpEmpty) {
    PredWellInputs inputs;
    // With no compression, a partly filled pump never builds load in this well. Every pump load
    // must stay within 1e-9 fo of zero.
    inputs.fillage = 0.7;
    inputs.compression = 0.0;
    auto obj = SolvedWell(inputs);
    for (double load : ViewPred(*obj).pumpLoad) ASSERT_NEAR(load, 0.0, 1e-9 * inputs.fo);
}

TEST(PredSolver, PositionsBeyondTheRangeAreZeroedAndFailTheSolve) {
    auto obj = MakePredWell(PredWellInputs{});
    obj->pu.A *= 6;  // a stroke of about 600 in
    obj->zeroPumpPosition = 1;
    LogCapture log;
    EXPECT_FALSE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    EXPECT_TRUE(log.Contains("ERROR: CalcWavePredNew out of range!"));
    const CardView card = ViewPred(*obj);
    int zeroed = 0;
    for (size_t i = 0; i < card.surfacePos.size(); ++i) {
        // Out-of-range points are written as zero, not left at their computed value. No magnitude
        // may exceed 500.
        ASSERT_LE(std::fabs(card.surfacePos[i]), 500.0);
        ASSERT_LE(std::fabs(card.pumpPos[i]), 500.0);
        zeroed += card.surfacePos[i] == 0.0 ? 1 : 0;
    }
    EXPECT_GT(zeroed, 0);
    // A negative minimum shows that zeroPumpPosition was skipped once the solve failed.
    EXPECT_LT(MinOf(card.pumpPos), 0.0);  // no zeroing after a failed solve
}

TEST(PredSolver, NotANumberMotionFailsTheSolve) {
    auto obj = MakePredWell(PredWellInputs{});
    obj->pu.thetaBottom = NAN;
    obj->zeroPumpPosition = 1;
    LogCapture log;
    EXPECT_FALSE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    // Exactly one log line is expected, so the range check must not also report.
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error: PRED predicted card holds values that are not numbers"});
    // The NaN stays in the card, so the solver does not clear its output on this failure.
    EXPECT_TRUE(std::isnan(obj->pred.surfacePos[0]));
}

TEST(PredSolver, RefusesCardsItCannotSolveWithoutTouchingThem) {
    struct Case {
        const char* name;
        // Each case spoils one input of a freshly built well, because several spoilers free
        // members.
        void (*spoil)(TeskObj*);
    };
    const Case cases[] = {
        {"no points", [](TeskObj* o) { o->pred.PointCount = 0; }},
        {"no pump colours", [](TeskObj* o) { std::free(o->pred.pumpColors); o->pred.pumpColors = nullptr; }},
        {"no nodes", [](TeskObj* o) { std::free(o->pred.nodes); o->pred.nodes = nullptr; }},
        {"two nodes", [](TeskObj* o) { o->pred.FeaNodeCount = 2; }},
        {"no tapers", [](TeskObj* o) { FreeTaperList(o->pred.tapers); o->pred.tapers = nullptr; }},
        {"no taper of positive length",
         [](TeskObj* o) {
             // Every taper gets zero length, so no positive-length taper remains.
             for (int32_t t = 0; t < o->pred.tapers->count; ++t) o->pred.tapers->items[t].L = 0;
         }},
        {"no cycles", [](TeskObj* o) { o->predCycles = 0; }},
        {"a node without stiffness", [](TeskObj* o) { o->pred.nodes[0].kNode = 0.0; }},
        {"a stiffness that is not a number", [](TeskObj* o) { o->pred.nodes[4].predKNode = NAN; }},
        {"an infinite stiffness above", [](TeskObj* o) { o->pred.nodes[2].predKAbove = INFINITY; }},
        {"a negative mass", [](TeskObj* o) { o->pred.nodes[5].predMass = -1.0; }},
    };
    for (const Case& c : cases) {
        auto obj = MakePredWell(PredWellInputs{});
        // Both values are sentinels. If they are unchanged afterwards, the solver refused before
        // writing any pump state.
        obj->pred.pump.eventIndex[LoadReleaseEvent] = 77;
        obj->pred.pumpState = FullLoad;
        c.spoil(obj.get());
        LogCapture log;
        EXPECT_FALSE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred)) << c.name;
        EXPECT_TRUE(log.Contains("Cannot run CalcWavePredNew() because all fields have not been set.")) << c.name;
        EXPECT_EQ(obj->pred.pump.eventIndex[LoadReleaseEvent], 77) << c.name;
        EXPECT_EQ(obj->pred.pumpState, FullLoad) << c.name;
    }
}

// A taper without a diameter has no stiffness: both predictive solvers refuse the card instead
// of filling it with values that are not numbers.
TEST(PredSolver, BothSolversRefuseATaperWithoutDiameter) {
    for (bool legacy : {false, true}) {
        PredWellInputs inputs;
        inputs.legacy = legacy;
        // The middle taper has diameter 0; the others are valid.
        inputs.tapers = {SteelTaper(2000.0, 1.0), SteelTaper(1000.0, 0.0), SteelTaper(2000.0, 0.75)};
        auto obj = MakePredWell(inputs);
        ASSERT_NE(obj->pred.pumpLoad, nullptr);
        LogCapture log;
        const PredSettings settings = GatherPredSettings(obj.get());
        const bool solved = legacy ? CalcWavePred(settings, &obj->pred) : CalcWavePredNew(settings, &obj->pred);
        EXPECT_FALSE(solved) << legacy;
        EXPECT_TRUE(log.Contains(legacy ? "Cannot run CalcWavePred() because all fields have not been set."
                                        : "Cannot run CalcWavePredNew() because all fields have not been set."))
            << legacy;
        EXPECT_FALSE(log.Contains("not numbers")) << legacy;
        // The outputs must hold no NaN after the refusal, whichever solver ran.
        for (int32_t i = 0; i < obj->pred.PointCount; ++i) {
            ASSERT_FALSE(std::isnan(obj->pred.surfaceLoad[i])) << i;
            ASSERT_FALSE(std::isnan(obj->pred.pumpLoad[i])) << i;
            ASSERT_FALSE(std::isnan(obj->pred.pumpPos[i])) << i;
        }
    }
}

TEST(PredSolver, ThreeNodesAreEnough) {
    PredWellInputs inputs;
    inputs.tapers = {SteelTaper(3000.0, 0.875)};
    auto obj = MakePredWell(inputs);
    // Both dirty flags are set so that PrepareCard rebuilds the node layout at three nodes. A
    // single taper then yields exactly three nodes.
    obj->pred.nodesPerSection = 3;
    obj->pred.cdtDirty = obj->pred.nodesDirty = 1;
    PrepareCard(&obj->pred);
    ASSERT_EQ(obj->pred.FeaNodeCount, 3);
    EXPECT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    // Even this coarse grid must lift the pump load above half of fo.
    EXPECT_GT(MaxOf(ViewPred(*obj).pumpLoad), 0.5 * inputs.fo);
}

TEST(PredSolver, WithoutIntermediateCardsTheTablesAreReleased) {
    auto obj = SolvedWell(PredWellInputs{});
    // The first solve, with the default settings, allocates the tables.
    ASSERT_NE(obj->pred.intermediate.posRows, nullptr);
    obj->pred.intermediate.enabled = 0;
    // Solving again with the tables disabled must free them and reset the row count to 0.
    ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
    EXPECT_EQ(obj->pred.intermediate.posRows, nullptr);
    EXPECT_EQ(obj->pred.intermediate.loadRows, nullptr);
    EXPECT_EQ(obj->pred.intermediate.rowCount, 0);
}

}  // namespace
