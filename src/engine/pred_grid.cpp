// The grid of the default prediction's march: see pred_grid.h for why it is not the card's.
#include "engine/pred_grid.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "engine/fea_node.h"
#include "engine/wave_model.h"

namespace {

// Counts that are whole numbers up to rounding round to them, not past them.
constexpr double kCountSlack = 1e-9;

// Refinements beyond this are never affordable; the cap keeps every count an int32 holds.
constexpr int32_t kMaxRefinement = 1 << 24;

// The time between two card points: the true period over the points, unless that is not a
// usable number (then the card's own step).
double CardPointInterval(const WaveModel* pred) {
    const double interval = pred->period / pred->PointCount;
    return std::isfinite(interval) && interval > 0.0 && interval <= pred->DT ? interval : pred->DT;
}

// Wave travel over one card interval per node length; 1 when the node gives no usable number.
double NodeCourant(const FeaNode& node, double interval) {
    const double speed = std::sqrt(node.modulusPsf * kGravity / node.density);
    const double courant = speed * interval / node.dx;
    return std::isfinite(courant) && courant > 0.0 ? courant : 1.0;
}

// The lighter damping factor rules: it is the one under which waves ring longest.
double LighterDamping(const WaveModel* pred) {
    const double damping = std::min(pred->dampUp, pred->dampDn);
    return damping > 0.0 ? damping : 0.0;  // NaN and negative factors count as none
}

int32_t CeilCount(double x) {
    if (!(x > 1.0)) return 1;
    return x < kMaxRefinement ? static_cast<int32_t>(std::ceil(x - kCountSlack)) : kMaxRefinement;
}

// Segments of a node of card Courant number `courant` when the segments are sized for
// `sizingSteps` steps a card point and no node takes more than `maxSegments`.
int32_t SegmentsFor(double courant, int32_t sizingSteps, int32_t maxSegments) {
    const double wanted = kPredMaxCourant * sizingSteps / courant;
    if (!(wanted >= 2.0)) return 1;
    const double segments = std::floor(wanted + kCountSlack);
    return segments < maxSegments ? static_cast<int32_t>(segments) : maxSegments;
}

// What one sizing of the segments gives: their count, the fewest steps a card point that keep
// every segment within the Courant limit, and the work of the solve.
struct Sizing {
    int32_t sizingSteps;
    int32_t maxSegments;
    double points;
    int32_t timeRefinement;
    double courant;  // largest over the segments at timeRefinement
    double work;
};

Sizing SizeSegments(const WaveModel* pred, double interval, double unrefinedWorkPerNode, int32_t sizingSteps,
                    int32_t maxSegments) {
    Sizing s{sizingSteps, maxSegments, 0.0, 1, 0.0, 0.0};
    double largestTravel = 0.0;  // the largest Courant number of a segment over a card interval
    for (int32_t k = 0; k < pred->FeaNodeCount; ++k) {
        const double courant = NodeCourant(pred->nodes[k], interval);
        const int32_t segments = SegmentsFor(courant, sizingSteps, maxSegments);
        s.points += segments;
        largestTravel = std::max(largestTravel, courant * segments);
    }
    s.timeRefinement = CeilCount(largestTravel / kPredMaxCourant);
    s.courant = largestTravel / s.timeRefinement;
    s.work = unrefinedWorkPerNode * s.timeRefinement * s.points;
    return s;
}

// The largest of [low, high] for which `fits` holds, given that it holds at low and, once it
// fails, fails for every larger value.
template <typename Fits>
int32_t LargestThatFits(int32_t low, int32_t high, Fits fits) {
    while (low < high) {
        const int32_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// The steps a card point the segments are sized for, before the work budget: enough for the
// damping's steps a cycle and for the pump's ramp against the last segment.
int32_t WantedSizingSteps(const WaveModel* pred, double interval, const PredPumpDemand& pump, int32_t fewest) {
    const double undamped = kPredUndampedStepsPerCycle * (pump.fillageCurves ? kPredFillageCurveStepsFactor : 1.0);
    const double wantedSteps = undamped * kPredDampingScale / (LighterDamping(pred) + kPredDampingScale);
    int32_t sizing = std::max(fewest, CeilCount(wantedSteps / pred->PointCount));
    // The pump's ramp stiffness fo/rampTravel against the last segment's EA/dx.
    const FeaNode& last = pred->nodes[pred->FeaNodeCount - 1];
    const double rampToNode = pump.fo * last.dx / (pump.rampTravel * last.modulusPsf * last.areaFt2);
    if (std::isfinite(rampToNode)) {
        const double lastSegments = std::ceil(rampToNode / kPredMaxRampToSegment - kCountSlack);
        sizing = std::max(sizing, CeilCount(lastSegments * NodeCourant(last, interval) / kPredMaxCourant));
    }
    return sizing;
}

}  // namespace

int32_t NodeMarchSegments(const PredMarchGrid& grid, const FeaNode& node) {
    return SegmentsFor(NodeCourant(node, grid.interval), grid.sizingSteps, grid.maxNodeSegments);
}

PredMarchGrid ChoosePredMarchGrid(const WaveModel* pred, int32_t cycles, const PredPumpDemand& pump) {
    const int32_t n = pred->PointCount;
    const int32_t M = pred->FeaNodeCount;
    const double interval = CardPointInterval(pred);
    const double unrefinedWorkPerNode = static_cast<double>(cycles) * n;
    double cardCourant = 0.0;
    for (int32_t k = 0; k < M; ++k) cardCourant = std::max(cardCourant, NodeCourant(pred->nodes[k], interval));
    const int32_t fewestSteps = CeilCount(cardCourant / kPredMaxCourant);

    const auto size = [&](int32_t sizingSteps, int32_t maxSegments) {
        return SizeSegments(pred, interval, unrefinedWorkPerNode, sizingSteps, maxSegments);
    };
    const auto withinBudget = [](const Sizing& s) { return s.work <= kPredMarchWorkBudget; };
    Sizing chosen = size(WantedSizingSteps(pred, interval, pump, fewestSteps), kMaxRefinement);
    if (!withinBudget(chosen)) {
        const int32_t steps = LargestThatFits(fewestSteps, chosen.sizingSteps, [&](int32_t s) {
            return s == fewestSteps || withinBudget(size(s, kMaxRefinement));
        });
        chosen = size(steps, kMaxRefinement);
    }
    if (!withinBudget(chosen)) {
        const int32_t cap = LargestThatFits(1, kMaxRefinement, [&](int32_t r) {
            return r == 1 || withinBudget(size(fewestSteps, r));
        });
        chosen = size(fewestSteps, cap);
    }

    PredMarchGrid grid;
    grid.timeRefinement = chosen.timeRefinement;
    grid.sizingSteps = chosen.sizingSteps;
    grid.maxNodeSegments = chosen.maxSegments;
    grid.points = static_cast<int32_t>(std::min(chosen.points, static_cast<double>(INT32_MAX)));
    const double steps = static_cast<double>(n) * grid.timeRefinement;
    grid.steps = steps <= INT32_MAX ? static_cast<int32_t>(steps) : 0;
    grid.updates = chosen.work;
    grid.interval = interval;
    grid.dt = interval / grid.timeRefinement;
    grid.courant = chosen.courant;
    const FeaNode& last = pred->nodes[M - 1];
    grid.maxRampStiffness =
        kPredMaxRampToSegment * last.modulusPsf * last.areaFt2 / (last.dx / NodeMarchSegments(grid, last));
    return grid;
}
