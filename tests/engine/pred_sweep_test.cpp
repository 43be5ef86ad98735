// The default prediction at light damping, on the host's default grid, against the same
// prediction at 300 nodes a section: the light-damping sweep of the published damped-wave
// model's well (pred_sweep.h): its most demanding cases in every build, the whole sweep with its
// table of figures, and wells the sweep does not name.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/fea_node.h"
#include "engine/pred_grid.h"
#include "engine/pred_sweep.h"
#include "engine/pred_test_well.h"
#include "log_capture.h"
#include "model/wave_params.h"

namespace {

using pred_sweep::Drive;
using pred_sweep::Outcome;
using pred_sweep::Well;

const Drive& DriveNamed(const char* name) {
    for (const Drive& d : pred_sweep::SweepDrives()) {
        if (std::strcmp(d.name, name) == 0) return d;
    }
    for (const Drive& d : pred_sweep::OtherDrives()) {
        if (std::strcmp(d.name, name) == 0) return d;
    }
    ADD_FAILURE() << "no drive " << name;
    return pred_sweep::SweepDrives()[0];
}

struct SweepCase {
    const char* drive;
    double damping;
    double fo;
};

int NoLog(const char*) { return 0; }

// Runs the cases on all cores (a case is two independent solves of its own well); the solves
// log nothing unless they fail, which the outcome shows anyway.
struct Job {
    Well well;
    Drive drive;
    double damping;
    double fo;
    std::string name = "model";
};

std::vector<Outcome> RunAll(const std::vector<Job>& jobs) {
    std::vector<Outcome> outcomes(jobs.size());
    std::atomic<size_t> next{0};
    const unsigned threads = std::max(2u, std::thread::hardware_concurrency());
    SetLoggingCallback(nullptr, &NoLog);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();) {
                const Job& j = jobs[i];
                outcomes[i] = pred_sweep::RunCase(j.well, j.drive, j.damping, j.fo);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    SetLoggingCallback(nullptr, nullptr);
    return outcomes;
}

void ExpectHolds(const Outcome& o, const std::string& label) {
    EXPECT_TRUE(o.solved) << label << ": range failure";
    EXPECT_TRUE(o.pumpInRange) << label << ": a pump load outside [0, fo]";
    EXPECT_TRUE(o.finite) << label << ": a surface load that is not finite";
    EXPECT_LT(o.surfaceNrmse, o.SurfaceBar()) << label;
    EXPECT_LT(o.pumpNrmse, o.PumpBar()) << label;
    EXPECT_LE(o.switches, o.referenceSwitches + 2) << label;
}

std::string Label(const char* well, const SweepCase& c) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %s damping %g fo %g", well, c.drive, c.damping, c.fo);
    return text;
}

// Cases where the coarse march once went wrong (loads of 57,000 to 100,000 lb, up to 48 valve switches a
// cycle, out-of-range failures), the sweep's worst cases now, and both heavily damped ends.
TEST(PredSweep, DemandingCasesOfTheModelWellHold) {
    const std::vector<SweepCase> cases = {
        {"unit", 0.0, 6865},      {"card@bottom", 0.01, 6865}, {"card@0", 0.01, 4000},  {"card@0", 0.01, 5000},
        {"card@1/4", 0.01, 6865}, {"card@0", 0.02, 5000},      {"card@1/4", 0.01, 10000}, {"card@bottom", 0.0, 8000},
        {"card@1/4", 0.0, 2000},  {"typeM", 0.0, 8000},        {"card@3/4", 0.005, 2000}, {"unit", 0.1, 7000},
        {"typeM", 0.2, 10000},
    };
    std::vector<Job> jobs;
    for (const SweepCase& c : cases) jobs.push_back({Well{}, DriveNamed(c.drive), c.damping, c.fo});
    const std::vector<Outcome> outcomes = RunAll(jobs);
    for (size_t i = 0; i < cases.size(); ++i) ExpectHolds(outcomes[i], Label("model", cases[i]));
}

// Wells the sweep does not name: other speeds, lengths, strings, tubing, starts of the card and fo.
TEST(PredSweep, WellsTheSweepDoesNotNameHold) {
    struct OtherCase {
        const char* name;
        Well well;
        SweepCase c;
    };
    Well slow;
    slow.spm = 6;
    Well fast;
    fast.spm = 14;
    Well shallow;
    shallow.depth = 2500;
    Well deep;
    deep.depth = 8000;
    deep.spm = 7;
    Well api;
    api.depth = 5000;
    api.steelTapers = {{1500, 1.0}, {1500, 0.875}, {2000, 0.75}};
    Well tubing = api;
    tubing.tubing = true;
    const OtherCase cases[] = {
        {"6 spm", slow, {"card@0.1", 0.0, 9000}},       {"14 spm", fast, {"ucard@1/4", 0.01, 12000}},
        {"2,500 ft", shallow, {"card@0.6", 0.01, 3000}}, {"8,000 ft", deep, {"typeM", 0.0, 12000}},
        {"API string", api, {"ucard@3/4", 0.01, 9000}}, {"API string, tubing", tubing, {"card@1/4", 0.0, 3000}},
        {"model", Well{}, {"ucard@1/2", 0.005, 12000}},
    };
    std::vector<Job> jobs;
    for (const OtherCase& o : cases) jobs.push_back({o.well, DriveNamed(o.c.drive), o.c.damping, o.c.fo});
    const std::vector<Outcome> outcomes = RunAll(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) ExpectHolds(outcomes[i], Label(cases[i].name, cases[i].c));
}

// Tapered wells the tapered sweep does not name: other speeds, strings, bars, drives and pumps,
// each where the fine grids agree with each other (no near stall). The shallow fast string at
// fillage 0.7 with compression 2 is the one that needs the fillage curves' extra steps.
TEST(PredSweep, TaperedWellsTheSweepDoesNotNameHold) {
    struct TaperedOther {
        const char* name;
        std::vector<std::pair<double, double>> tapers;
        double spm;
        double fo;
        const char* drive;
        double damping;
        double fillage;
        double compression;
        bool anchored;  // with partial fillage: tubing anchored at the pump, else free
    };
    const std::vector<std::pair<double, double>> sb200 = {{1500, 1.0}, {1500, 0.875}, {1800, 0.75}, {200, 1.5}};
    const std::vector<std::pair<double, double>> deep = {{2500, 1.0}, {2800, 0.875}, {4200, 0.75}, {500, 1.5}};
    const std::vector<std::pair<double, double>> threeTapers = {{1500, 1.0}, {1500, 0.875}, {2000, 0.75}};
    const std::vector<std::pair<double, double>> shallow = {{600, 0.875}, {900, 0.75}, {500, 0.75}};
    const TaperedOther cases[] = {
        {"SB200 at 14 spm", sb200, 14, 3800, "card@bottom", 0.0, 1.0, 0.0, false},
        {"five tapers", {{1200, 1.125}, {1300, 1.0}, {1500, 0.875}, {1700, 0.75}, {300, 1.5}}, 9, 4600, "typeM", 0.0,
         1.0, 0.0, false},
        {"DEEP4 at 5 spm", deep, 5, 5300, "unit", 0.01, 1.0, 0.0, false},
        {"400 ft of 1.25 in bars", {{1500, 1.0}, {1500, 0.875}, {1600, 0.75}, {400, 1.25}}, 11, 3800, "card@bottom",
         0.01, 0.6, 3.0, true},
        {"three tapers at 8 spm, free tubing", threeTapers, 8, 3800, "typeM", 0.01, 0.7, 1.0, false},
        {"2,000 ft at 20 spm", shallow, 20, 3000, "typeM", 0.05, 0.7, 2.0, true},
        {"2,000 ft at 20 spm, undamped", shallow, 20, 3000, "unit", 0.0, 0.7, 2.0, true},
    };
    std::vector<Job> jobs;
    for (const TaperedOther& c : cases) {
        Well well = pred_sweep::TaperedWell({c.name, c.tapers, c.spm, c.fo});
        if (c.fillage < 1.0) {
            well = pred_sweep::AnchoredPartialFillage(well, c.fillage, c.compression);
            if (!c.anchored) well.anchorDepth = 0.0;
        }
        jobs.push_back({well, DriveNamed(c.drive), c.damping, c.fo, c.name});
    }
    const std::vector<Outcome> outcomes = RunAll(jobs);
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_FALSE(outcomes[i].KnifeEdge()) << jobs[i].name;
        ExpectHolds(outcomes[i], Label(jobs[i].name.c_str(), {jobs[i].drive.name, jobs[i].damping, jobs[i].fo}));
    }
}

// Checks every case of a sweep and prints its table and figures: cases holding, the worst nRMSE
// of surface and pump loads, and the most valve switches beyond the reference's. A knife-edge case
// (pred_sweep.h) is listed with its reference's own spread, which is then its bar.
void CheckAndReport(const std::vector<Job>& jobs, const std::vector<Outcome>& outcomes) {
    int holds = 0;
    double worstSurface = 0;
    double worstPump = 0;
    int worstExcess = -1000;
    int knifeEdges = 0;
    std::printf("%-22s %-12s %7s %7s  %8s %8s %9s\n", "well", "drive", "damping", "fo", "surface", "pump", "switches");
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Job& j = jobs[i];
        const Outcome& o = outcomes[i];
        holds += o.Holds() ? 1 : 0;
        if (!o.KnifeEdge()) {
            worstSurface = std::max(worstSurface, o.surfaceNrmse);
            worstPump = std::max(worstPump, o.pumpNrmse);
        }
        worstExcess = std::max(worstExcess, o.switches - o.referenceSwitches);
        std::printf("%-22s %-12s %7.3f %7.0f  %7.2f%% %7.2f%% %4d/%-4d %s\n", j.name.c_str(), j.drive.name, j.damping,
                    j.fo, 100 * o.surfaceNrmse, 100 * o.pumpNrmse, o.switches, o.referenceSwitches,
                    o.Holds() ? "" : "FAILS");
        if (o.KnifeEdge()) {
            ++knifeEdges;
            std::printf("    knife edge: fo %+g %% moves the reference itself by %.2f%% / %.2f%%\n",
                        100 * pred_sweep::kKnifeEdgeFoChange, 100 * o.referenceSurfaceSpread,
                        100 * o.referencePumpSpread);
        }
        ExpectHolds(o, Label(j.name.c_str(), {j.drive.name, j.damping, j.fo}));
    }
    std::printf("%d of %zu cases hold; worst nRMSE surface %.2f%%, pump %.2f%% (knife edges aside); most valve "
                "switches beyond the reference's: %d; knife edges: %d\n",
                holds, jobs.size(), 100 * worstSurface, 100 * worstPump, worstExcess, knifeEdges);
}

// The whole one-taper sweep, with its table.
TEST(PredSweep, WholeSweepHoldsAndReportsItsFigures) {
    std::vector<Job> jobs;
    for (const Drive& drive : pred_sweep::SweepDrives()) {
        for (double damping : pred_sweep::SweepDampings()) {
            for (double fo : pred_sweep::SweepFos()) jobs.push_back({Well{}, drive, damping, fo});
        }
    }
    CheckAndReport(jobs, RunAll(jobs));
}

// The tapered sweep (rods over sinker bars and plain tapered strings, full and partial fillage),
// with its table.
TEST(PredSweep, TaperedSweepHoldsAndReportsItsFigures) {
    std::vector<Job> jobs;
    for (const pred_sweep::TaperedCase& c : pred_sweep::TaperedSweepCases()) {
        jobs.push_back({c.well, c.drive, c.damping, c.fo, c.name});
    }
    CheckAndReport(jobs, RunAll(jobs));
}

// The march never runs at a Courant number of 1, and its refinement follows the damping without
// a jump: the cards at 0.099 and 0.1 differ by no more than the damping itself moves them.
TEST(PredGrid, MarchStaysBelowCourantOneAndRefinesSmoothlyAsDampingFalls) {
    LogCapture quiet;
    int32_t lastSteps = 0;
    for (double damping : {0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0.0}) {
        auto obj = pred_sweep::MakeWell(Well{}, DriveNamed("unit"), damping, 4000);
        const PredMarchGrid grid = ChoosePredMarchGrid(&obj->pred, obj->predCycles, {obj->fo, 0.01, false});
        EXPECT_LE(grid.courant, kPredMaxCourant) << damping;
        EXPECT_GE(grid.steps, lastSteps) << damping;
        lastSteps = grid.steps;
    }
    const auto peak = [](double damping) {
        auto obj = pred_sweep::MakeWell(Well{}, DriveNamed("unit"), damping, 6865);
        const pred_sweep::Card card = pred_sweep::Solve(obj.get());
        return MaxOf(card.surfaceLoad);
    };
    const double below = peak(0.099);
    const double at = peak(0.1);
    const double further = peak(0.101);
    EXPECT_LT(std::fabs(at - below), 2 * std::fabs(further - at) + 1e-3 * at);
}

// Nodes far from any rod's (a wave that crawls or races through them, a ramp of no travel) give
// a march grid whose counts an int32 holds and whose work is counted, never an overflow; a march
// beyond the budget is refused.
TEST(PredGrid, NodesFarFromARodsGiveABoundedGridOrARefusal) {
    LogCapture log;
    for (double densityScale : {1e200, 1e-200}) {
        for (double rampTravel : {0.01, 1e-300}) {
            auto obj = pred_sweep::MakeWell(Well{}, DriveNamed("unit"), 0.0, 4000);
            for (int32_t k = 0; k < obj->pred.FeaNodeCount; ++k) obj->pred.nodes[k].density *= densityScale;
            const PredMarchGrid grid = ChoosePredMarchGrid(&obj->pred, obj->predCycles, {obj->fo, rampTravel, false});
            EXPECT_GE(grid.maxNodeSegments, 1) << densityScale << " " << rampTravel;
            EXPECT_GE(grid.points, obj->pred.FeaNodeCount) << densityScale << " " << rampTravel;
            EXPECT_GE(grid.timeRefinement, 1) << densityScale << " " << rampTravel;
            EXPECT_GE(grid.steps, 0) << densityScale << " " << rampTravel;
            EXPECT_TRUE(std::isfinite(grid.updates)) << densityScale << " " << rampTravel;
            const bool solved = CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred);
            // Refused up front or out of range: either line names the solver.
            EXPECT_TRUE(solved || log.Contains("CalcWavePredNew")) << densityScale << " " << rampTravel;
        }
    }
}

// Whatever the march does inside, the host's settings and the card's own grid stay as they were.
TEST(PredGrid, CardKeepsItsPointsNodesAndTimeStepAndTheSettingsTheirValues) {
    LogCapture quiet;
    // The model's one taper, and rods over sinker bars, whose nodes the march splits unequally.
    for (const Well& well : {Well{}, pred_sweep::TaperedWell(pred_sweep::TaperedStrings()[0])}) {
        auto obj = pred_sweep::MakeWell(well, DriveNamed("card@1/4"), 0.0, 6865);
        const WaveSettings_t before = ReadWaveSettings(obj.get());
        const int32_t points = obj->pred.PointCount;
        const int32_t nodes = obj->pred.FeaNodeCount;
        const double dt = obj->pred.DT;
        ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
        const WaveSettings_t after = ReadWaveSettings(obj.get());
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
        EXPECT_EQ(after.predNodesPerSection, 10);
        EXPECT_EQ(obj->pred.PointCount, points);
        EXPECT_EQ(obj->pred.FeaNodeCount, nodes);
        EXPECT_EQ(obj->pred.DT, dt);
    }
}

// The pump load is the plunger's load as the pump end clamps it: never below 0 or above fo by
// rounding (before, 90 points of the sample well stored -5e-11 lb and the demo printed "-0").
TEST(PredPumpLoad, StoredClampedValueIsExact) {
    LogCapture quiet;
    for (double damping : {0.0, 0.05, 0.1, 0.2}) {
        for (bool tubing : {false, true}) {
            PredWellInputs inputs;
            inputs.damping = damping;
            inputs.tubing = tubing;
            auto obj = MakePredWell(inputs);
            ASSERT_TRUE(CalcWavePredNew(GatherPredSettings(obj.get()), &obj->pred));
            const CardView card = ViewPred(*obj);
            int atZero = 0;
            int atFo = 0;
            for (size_t i = 0; i < card.pumpLoad.size(); ++i) {
                const double load = card.pumpLoad[i];
                ASSERT_GE(load, 0.0) << damping << " " << tubing << " " << i;
                ASSERT_LE(load, obj->fo) << damping << " " << tubing << " " << i;
                ASSERT_FALSE(std::signbit(load)) << damping << " " << tubing << " " << i;
                atZero += load == 0.0 ? 1 : 0;
                atFo += load == obj->fo ? 1 : 0;
            }
            // Out of the ramps the plunger carries exactly nothing or exactly fo.
            EXPECT_GT(atZero, 0) << damping << " " << tubing;
            EXPECT_GT(atFo, 0) << damping << " " << tubing;
        }
    }
}

}  // namespace
