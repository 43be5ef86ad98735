#pragma once
#include <cstdint>

struct PredMarchGrid;
struct PredSettings;
struct PumpPointInertia;
struct WaveModel;

// The update of the march points of one run, for the rod moving up ([0]) and down ([1]):
// next[k] = centre * current[k] - mass * previous[k] + below * current[k + 1] + above * current[k - 1]
// for k in [begin, end). The points of a run share their coefficients: a taper's segments are
// alike, so a tapered string is a few long runs and a point alone at each change of taper.
struct MarchRun {
    int32_t begin;
    int32_t end;
    double centre[2];
    double mass[2];
    double below[2];
    double above[2];
};

// Splits every card node into its march segments (NodeMarchSegments): marchPoint[k] (k = 0..M)
// is the march point of card grid point k, and runs[0..count) cover the interior march points
// 1..grid.points-1. Returns the run count; `runs` holds room for grid.points runs.
int32_t FillMarchRuns(const WaveModel* pred, const PredMarchGrid& grid, int32_t* marchPoint, MarchRun* runs);

// How the card's interior grid points 1..M-1 take their loads from a march row: the direction
// of the three-point difference (loadStep: -1 backward, +1 forward), its EA/dx (loadScale) and
// the rod weight below the point less the fluid load it loses (loadOffset). On the card's own
// grid the card's own rule; on a finer one the two segments below the point where they are
// alike, else the two above.
void FillCardPointLoads(const PredSettings& settings, const WaveModel* pred, const int32_t* marchPoint,
                        int32_t* loadStep, double* loadScale, double* loadOffset);

// The rod stiffness EA/dx of the march segments of card node k.
double MarchSegmentStiffness(const WaveModel* pred, const int32_t* marchPoint, int32_t k);

// The pump grid point's half of the last march segment (its mass and damping) and that
// segment's stiffness: the pump point carries its inertia as every other point does.
PumpPointInertia PumpPointShare(const WaveModel* pred, const PredMarchGrid& grid, const int32_t* marchPoint);

// One explicit update of the interior march points by the runs; `direction` 1 when the polished
// rod moves down, else 0.
using MarchKernel = void (*)(double* next, const double* current, const double* previous, const MarchRun* runs,
                             int32_t runCount, int32_t direction);

// The AVX2 build of the update where the machine runs it and solves may use it, else the baseline.
MarchKernel ChooseMarchKernel();
