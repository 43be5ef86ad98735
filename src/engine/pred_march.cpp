// The default prediction's march on its own grid: card nodes split into segments, the update of
// each march point grouped into runs, and the loads of the card's grid points read from a row.
#include "engine/pred_march.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "engine/fea_node.h"
#include "engine/pred_common.h"
#include "engine/pred_grid.h"
#include "engine/pump_boundary.h"
#include "engine/solve_settings.h"
#include "engine/taper_list.h"
#include "engine/wave_model.h"

namespace {

struct SegmentShare {
    double mass, damp, stiffness;
};

// Half of a march segment of a node split into `segments`: its share of mass and damping, and its
// stiffness; the card's own formulas on the march's segments and time step.
SegmentShare ShareOf(const FeaNode& node, int32_t segments, double halfPiOverLength, double dt) {
    const double dx = node.dx / segments;
    const double a = std::sqrt(node.modulusPsf * kGravity / node.density);
    return {dx * node.areaFt2 * node.modulusPsf / (a * (2.0 * a) * dt * dt),
            dx * node.areaFt2 * node.modulusPsf * (halfPiOverLength / dt) / (2.0 * a),
            node.modulusPsf * node.areaFt2 / dx};
}

// The update of march point K between a segment `above` and a segment `below`, as a run of one.
MarchRun PointUpdate(const WaveModel* pred, int32_t K, const SegmentShare& above, const SegmentShare& below) {
    const double mass = above.mass + below.mass;
    const double damp = above.damp + below.damp;
    MarchRun run;
    run.begin = K;
    run.end = K + 1;
    const double damping[2] = {pred->dampUp, pred->dampDn};
    for (int32_t d = 0; d < 2; ++d) {
        // A multiplication per update instead of a division.
        const double over = 1.0 / (damping[d] * damp + mass);
        run.centre[d] = (2.0 * mass + damping[d] * damp - below.stiffness - above.stiffness) * over;
        run.mass[d] = mass * over;
        run.below[d] = below.stiffness * over;
        run.above[d] = above.stiffness * over;
    }
    return run;
}

bool SameUpdate(const MarchRun& a, const MarchRun& b) {
    for (int32_t d = 0; d < 2; ++d) {
        if (a.centre[d] != b.centre[d] || a.mass[d] != b.mass[d] || a.below[d] != b.below[d] ||
            a.above[d] != b.above[d]) {
            return false;
        }
    }
    return true;
}

// Appends point K's update, joining it to the last run when that ends at K with the same update.
void AppendPoint(const MarchRun& point, MarchRun* runs, int32_t* count) {
    if (*count > 0) {
        MarchRun& last = runs[*count - 1];
        if (last.end == point.begin && SameUpdate(last, point)) {
            last.end = point.end;
            return;
        }
    }
    runs[(*count)++] = point;
}

int32_t SegmentsOf(const int32_t* marchPoint, int32_t k) { return marchPoint[k + 1] - marchPoint[k]; }

// Two march segments alike: of one material, section and length.
bool SegmentsAlike(const WaveModel* pred, const int32_t* marchPoint, int32_t nodeA, int32_t nodeB) {
    const FeaNode& a = pred->nodes[nodeA];
    const FeaNode& b = pred->nodes[nodeB];
    return nodeA == nodeB ||
           (a.modulusPsf == b.modulusPsf && a.wpfNode == b.wpfNode && a.areaFt2 == b.areaFt2 &&
            a.dx / SegmentsOf(marchPoint, nodeA) == b.dx / SegmentsOf(marchPoint, nodeB));
}

// The card node that holds march segment s (the one from march point s to s + 1).
int32_t NodeOfSegment(const int32_t* marchPoint, int32_t M, int32_t s) {
    return static_cast<int32_t>(std::upper_bound(marchPoint, marchPoint + M + 1, s) - marchPoint) - 1;
}

// On a finer grid: the two segments below card point k where they are alike (within the node
// below when it is split), else the two above where those are alike; the three-point difference
// needs equal spacing in one material. Its scale is the EA/dx of the segment next to the point.
void ChooseFinerDifference(const WaveModel* pred, const int32_t* marchPoint, int32_t k, int32_t* step,
                           double* scale) {
    const int32_t M = pred->FeaNodeCount;
    const int32_t K = marchPoint[k];
    const int32_t P = marchPoint[M];
    const auto alike = [&](int32_t first, int32_t second) {
        return first >= 0 && second < P &&
               SegmentsAlike(pred, marchPoint, NodeOfSegment(marchPoint, M, first),
                             NodeOfSegment(marchPoint, M, second));
    };
    const bool forward = alike(K, K + 1) || !alike(K - 2, K - 1);
    *step = forward ? 1 : -1;
    *scale = MarchSegmentStiffness(pred, marchPoint, forward ? k : k - 1);
}

TESK_PRED_KERNEL_BODY void MarchInteriorBody(double* __restrict next, const double* __restrict current,
                                             const double* __restrict previous, const MarchRun* runs,
                                             int32_t runCount, int32_t direction) {
    for (int32_t r = 0; r < runCount; ++r) {
        const MarchRun& run = runs[r];
        const double centre = run.centre[direction];
        const double mass = run.mass[direction];
        const double below = run.below[direction];
        const double above = run.above[direction];
        for (int32_t k = run.begin; k < run.end; ++k) {
            next[k] = centre * current[k] - mass * previous[k] + below * current[k + 1] + above * current[k - 1];
        }
    }
}

void MarchInteriorBaseline(double* next, const double* current, const double* previous, const MarchRun* runs,
                           int32_t runCount, int32_t direction) {
    MarchInteriorBody(next, current, previous, runs, runCount, direction);
}

#if TESK_PRED_WIDE_BUILD
TESK_PRED_AVX2_TARGET void MarchInteriorAvx2(double* next, const double* current, const double* previous,
                                             const MarchRun* runs, int32_t runCount, int32_t direction) {
    MarchInteriorBody(next, current, previous, runs, runCount, direction);
}
#endif

}  // namespace

int32_t FillMarchRuns(const WaveModel* pred, const PredMarchGrid& grid, int32_t* marchPoint, MarchRun* runs) {
    const double hpl = pred->tapers->halfPiOverLength;
    int32_t count = 0;
    SegmentShare above{};
    int32_t top = 0;
    for (int32_t k = 0; k < pred->FeaNodeCount; ++k) {
        marchPoint[k] = top;
        const int32_t segments = NodeMarchSegments(grid, pred->nodes[k]);
        const SegmentShare share = ShareOf(pred->nodes[k], segments, hpl, grid.dt);
        if (k > 0) AppendPoint(PointUpdate(pred, top, above, share), runs, &count);
        if (segments > 1) {
            MarchRun inside = PointUpdate(pred, top + 1, share, share);
            inside.end = top + segments;
            AppendPoint(inside, runs, &count);
        }
        above = share;
        top += segments;
    }
    marchPoint[pred->FeaNodeCount] = top;
    return count;
}

void FillCardPointLoads(const PredSettings& settings, const WaveModel* pred, const int32_t* marchPoint,
                        int32_t* loadStep, double* loadScale, double* loadOffset) {
    const int32_t M = pred->FeaNodeCount;
    const bool cardGrid = marchPoint[M] == M;
    for (int32_t k = 1; k < M; ++k) {
        const FeaNode& node = pred->nodes[k];
        if (cardGrid) {
            loadStep[k] = UsesBackwardDifference(pred->nodes, M, k) ? -1 : 1;
            loadScale[k] = node.areaFt2 / node.dx * node.modulusPsf;
        } else {
            ChooseFinerDifference(pred, marchPoint, k, &loadStep[k], &loadScale[k]);
        }
        const double fluid = settings.subtractFluidLoad == 1 ? node.fluidLoad : 0.0;
        loadOffset[k] = pred->nodes[k - 1].weightBelow - fluid;
    }
}

double MarchSegmentStiffness(const WaveModel* pred, const int32_t* marchPoint, int32_t k) {
    const FeaNode& node = pred->nodes[k];
    return node.areaFt2 / (node.dx / SegmentsOf(marchPoint, k)) * node.modulusPsf;
}

PumpPointInertia PumpPointShare(const WaveModel* pred, const PredMarchGrid& grid, const int32_t* marchPoint) {
    const int32_t last = pred->FeaNodeCount - 1;
    const SegmentShare share =
        ShareOf(pred->nodes[last], SegmentsOf(marchPoint, last), pred->tapers->halfPiOverLength, grid.dt);
    return {share.mass, share.damp, share.stiffness};
}

MarchKernel ChooseMarchKernel() {
#if TESK_PRED_WIDE_BUILD
    if (PredWideBuildRuns()) return &MarchInteriorAvx2;
#endif
    return &MarchInteriorBaseline;
}
