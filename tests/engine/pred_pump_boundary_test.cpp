// Single steps of the pump end of the default predictive solver.
#include "engine/pump_boundary.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/fea_node.h"
#include "engine/pred_test_well.h"

namespace {

TEST(PredPumpBoundary, EachStateHasItsColour) {
    const struct {
        int32_t state;
        uint32_t colour;
    } table[] = {{Unset, 0xFFFF0000u},   {LoadPickup, 0xFF00FF00u}, {FullLoad, 0xFF0000FFu},
                 {LoadRelease, 0xFFFF00FFu}, {NoLoad, 0xFFFFFF00u},     {5, 0xFFF0F0F0u},
                 {-1, 0xFFF0F0F0u}};
    for (const auto& row : table) EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(row.state)), row.colour) << row.state;
}

struct BoundaryBench {
    std::unique_ptr<TeskObj> obj = MakePredWell(PredWellInputs{});
    std::vector<double> next, current;
    int32_t M = obj->pred.FeaNodeCount;
    BoundaryBench() : next(obj->pred.FeaNodeCount + 1, 0.0), current(obj->pred.FeaNodeCount + 1, 0.0) {}
    double Step(int32_t i) {
        return PredPumpBoundaryNew(GatherPredSettings(obj.get()), &obj->pred, i, next.data(), current.data());
    }
    // Rod load at the pump for a pump displacement v with the rows as they stand.
    double PumpLoad(double v) {
        const FeaNode& last = obj->pred.nodes[M - 1];
        return (1.5 * v - 2 * next[M - 1] + 0.5 * next[M - 2]) * last.areaFt2 / last.dx * last.modulusPsf;
    }
};

TEST(PredPumpBoundary, FirstStepAtRestEntersPickup) {
    BoundaryBench b;
    b.obj->pred.pumpState = Unset;
    EXPECT_EQ(b.Step(7), 0.0);
    EXPECT_EQ(b.obj->pred.pumpState, LoadPickup);
    EXPECT_EQ(b.obj->pred.pump.eventIndex[LoadPickupEvent], 7);
}

TEST(PredPumpBoundary, FullLoadHoldsFoUntilThePlungerTurnsDown) {
    BoundaryBench b;
    b.next[b.M - 1] = 1.0;
    b.next[b.M - 2] = 1.0;
    b.obj->pred.pumpState = FullLoad;
    b.obj->pred.pump.eventPos[FullLoadEvent] = 10.0;  // the load reached fo far below
    b.current[b.M] = 5.0;  // far below: the plunger moves up
    const double v = b.Step(3);
    EXPECT_NEAR(b.PumpLoad(v), b.obj->fo, 1e-9 * b.obj->fo);
    EXPECT_EQ(b.obj->pred.pumpState, FullLoad);
    b.current[b.M] = 0.0;  // above: the plunger moves down
    b.Step(4);
    EXPECT_EQ(b.obj->pred.pumpState, LoadRelease);
    EXPECT_EQ(b.obj->pred.pump.eventIndex[LoadReleaseEvent], 4);
}

TEST(PredPumpBoundary, ReleaseFallsBackToFullLoadWithoutAnEvent) {
    BoundaryBench b;
    b.obj->pred.pumpState = LoadRelease;
    b.obj->pred.pump.stateLastPos[FullLoadSlot] = 1.0;  // last full-load displacement below the new one
    b.obj->pred.pump.eventIndex[FullLoadEvent] = 55;
    b.Step(9);
    EXPECT_EQ(b.obj->pred.pumpState, FullLoad);
    EXPECT_EQ(b.obj->pred.pump.eventIndex[FullLoadEvent], 55);
}

TEST(PredPumpBoundary, PickupLoadGrowsWithPlungerTravelOverTheTubingStretch) {
    BoundaryBench b;
    const double fo = b.obj->fo;
    const double m = fo / (12.0 * b.obj->pred.tubings->Kt);  // ft
    b.obj->pred.pumpState = LoadPickup;
    b.obj->pred.pump.stateLastPos[NoLoadSlot] = 0.0;
    // Rods drawn up by half the stretch: the plunger follows part way and carries a share of fo.
    b.next[b.M - 1] = -0.5 * m;
    b.next[b.M - 2] = -0.5 * m;
    const double v = b.Step(1);
    EXPECT_LT(v, 0.0);
    EXPECT_NEAR(b.PumpLoad(v), fo / m * (0.0 - v), 1e-6 * fo);
    EXPECT_GT(b.PumpLoad(v), 0.0);
    EXPECT_LT(b.PumpLoad(v), fo);
}

// Rods that travel past the end of a ramp within one step take the plunger to that end, with
// the new state's event at this step: the load lands on fo or 0, never beyond.
TEST(PredPumpBoundary, RampsEndAtFoAndAtZeroWithinTheStep) {
    for (bool pickup : {true, false}) {
        BoundaryBench b;
        const double fo = b.obj->fo;
        const double m = fo / (12.0 * b.obj->pred.tubings->Kt);
        const double rods = pickup ? -10.0 * m : 10.0 * m;  // far beyond the ramp
        b.next[b.M - 1] = rods;
        b.next[b.M - 2] = rods;
        b.obj->pred.pumpState = pickup ? LoadPickup : LoadRelease;
        b.obj->pred.pump.stateLastPos[NoLoadSlot] = 0.0;
        b.obj->pred.pump.stateLastPos[FullLoadSlot] = 0.0;
        const double v = b.Step(12);
        EXPECT_NEAR(b.PumpLoad(v), pickup ? fo : 0.0, 1e-9 * fo) << pickup;
        EXPECT_EQ(b.obj->pred.pumpState, pickup ? FullLoad : NoLoad) << pickup;
        EXPECT_EQ(b.obj->pred.pump.eventIndex[pickup ? FullLoadEvent : NoLoadEvent], 12) << pickup;
    }
}

TEST(PredPumpBoundary, UnknownStateGivesZeroAndChangesNothing) {
    BoundaryBench b;
    b.obj->pred.pumpState = 9;
    b.next[b.M - 1] = 2.0;
    EXPECT_EQ(b.Step(1), 0.0);
    EXPECT_EQ(b.obj->pred.pumpState, 9);
    EXPECT_EQ(b.obj->pred.pump.eventIndex[LoadPickupEvent], 0);
}

TEST(PredPumpBoundary, CardWithoutNodesIsLeftAlone) {
    BoundaryBench b;
    b.obj->pred.pumpState = NoLoad;
    FeaNode* nodes = b.obj->pred.nodes;
    b.obj->pred.nodes = nullptr;
    EXPECT_EQ(b.Step(1), 0.0);
    EXPECT_EQ(b.obj->pred.pumpState, NoLoad);
    b.obj->pred.nodes = nodes;
}

// The pump point's balance over one step: its load is what the point needs, beyond the pull of
// the segment above, to move from its last two displacements to v with its inertia and damping.
TEST(PredPumpBoundary, InertialRodEndBalancesThePumpPoint) {
    const PumpPointInertia point{2.0, 1.0, 5.0};
    const struct {
        double g, current, previous, currentAbove;
    } table[] = {{0.0, 1.0, 0.9, 1.0}, {2.0, 1.0, 0.9, 1.0}, {0.5, 1.0, 1.0, 0.5}, {1.0, -0.3, 0.2, 0.4}};
    for (const auto& row : table) {
        const PumpRodEnd rods = InertialRodEnd(point, row.g, row.current, row.previous, row.currentAbove, 7.0);
        EXPECT_EQ(rods.above, 7.0);
        for (double v : {-1.0, 0.0, 0.25, 1.5}) {
            const double needed = point.mass * (v - 2.0 * row.current + row.previous) +
                                  row.g * point.damping * (v - row.current) -
                                  point.stiffness * (row.currentAbove - row.current);
            EXPECT_NEAR(rods.alpha * (v - rods.z0), needed, 1e-12) << row.g << " " << v;
        }
    }
    // Free of load and of stretch, an undamped point keeps its speed, and damping slows it.
    EXPECT_NEAR(InertialRodEnd(point, 0.0, 1.0, 0.9, 1.0, 0.0).z0, 1.1, 1e-12);
    EXPECT_LT(InertialRodEnd(point, 2.0, 1.0, 0.9, 1.0, 0.0).z0, 1.1);
}

// A plunger that turns down before it has risen past where the load reached fo has drawn nothing
// into the barrel: the pump goes back to the pickup it had not left for long, which goes on as if
// the plunger had never reached fo, and records no pickup of its own.
TEST(PredPumpBoundary, FullLoadFallsBackIntoItsPickupWithoutAnEvent) {
    for (const double compression : {0.0, 3.0}) {
        const bool curve = compression > 0.0;
        BoundaryBench fallingBack;
        BoundaryBench pickingUp;
        for (BoundaryBench* b : {&fallingBack, &pickingUp}) {
            b->obj->fillage = curve ? 0.6 : 1.0;
            b->obj->compression = compression;
            PumpSolveState& pump = b->obj->pred.pump;
            RecordPumpEvent(&pump, LoadPickupEvent, 0.3, 42);    // the pickup began 0.3 ft down
            RecordPumpEvent(&pump, LoadReleaseEvent, -3.0, 17);  // the last stroke's top
            pump.stateLastPos[NoLoadSlot] = 0.3;
            b->next[b->M - 1] = 0.2865;
            b->next[b->M - 2] = 0.2865;
            b->current[b->M] = 0.28;
        }
        RecordPumpEvent(&fallingBack.obj->pred.pump, FullLoadEvent, 0.286, 43);
        fallingBack.obj->pred.pumpState = FullLoad;
        pickingUp.obj->pred.pumpState = LoadPickup;

        fallingBack.Step(44);  // the rods above put full load below where it was reached
        EXPECT_EQ(fallingBack.obj->pred.pumpState, LoadPickup) << compression;
        EXPECT_EQ(fallingBack.obj->pred.pump.eventIndex[LoadPickupEvent], 42) << compression;
        EXPECT_EQ(fallingBack.obj->pred.pump.eventPos[LoadPickupEvent], 0.3) << compression;
        const double resumed = fallingBack.Step(45);
        const double neverLeft = pickingUp.Step(45);
        EXPECT_EQ(resumed, neverLeft) << compression;
        EXPECT_GT(fallingBack.PumpLoad(resumed), 0.0) << compression;
        EXPECT_LT(fallingBack.PumpLoad(resumed), fallingBack.obj->fo) << compression;
    }
}

// A flat pickup curve (partial fillage without compression, or a compression that is not a
// number) takes no load anywhere, so no plunger travel moves the pump out of pickup; a pump with a
// pickup to go back below returns to no load.
TEST(PredPumpBoundary, PumpThatNeverLoadsStaysInPickupWhereverThePlungerGoes) {
    const struct {
        double compression;
        int32_t state;
    } table[] = {{0.0, LoadPickup}, {NAN, LoadPickup}, {3.0, NoLoad}};
    for (const auto& row : table) {
        BoundaryBench b;
        b.obj->fillage = 0.6;
        b.obj->compression = row.compression;
        b.obj->pred.pumpState = LoadPickup;
        b.obj->pred.pump.stateLastPos[NoLoadSlot] = 0.0;
        b.next[b.M - 1] = 2.0;  // the rods far below where the pickup began
        b.next[b.M - 2] = 2.0;
        const double v = b.Step(5);
        EXPECT_EQ(b.obj->pred.pumpState, row.state) << row.compression;
        EXPECT_NEAR(b.PumpLoad(v), 0.0, 1e-9 * b.obj->fo) << row.compression;
        EXPECT_EQ(b.obj->pred.pump.eventIndex[NoLoadEvent], row.state == NoLoad ? 5 : 0) << row.compression;
    }
}

}  // namespace
