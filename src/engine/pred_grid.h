#pragma once
#include <cstdint>

struct FeaNode;
struct WaveModel;

// The grid the default prediction marches on, finer than the card's own: the card keeps its
// points, nodes and time step, and reads the march at its own grid points and points.
//
// Why the march never runs on the card's grid. The card's time step puts the fastest taper at a
// Courant number of 1, where the explicit march splits into two interleaved sub-grids (even and
// odd sums of point and step index) that never exchange anything: their difference, a sawtooth
// in depth and time, is a mode that neither decays nor disperses. The pump valve reads the
// plunger on one sub-grid and then on the other, so that sawtooth looks to it like a plunger
// turning every step; on a load ramp stiffer than the rod segment above it each such turn sends a
// load step up the rods, which returns as more sawtooth. At light damping nothing removes it and
// the card fills with valve chatter and loads of tens of thousands of pounds. Below a Courant
// number of 1 the sub-grids are coupled and the sawtooth no longer reaches the valve as a
// step-by-step turn.
//
// Why each card node is split for itself. The card gives every taper the same number of nodes, so
// a tapered string has long rod nodes beside short sinker-bar nodes, and the card's time step is
// set by the short ones. Split by one factor, the long nodes would march at a Courant number of
// 0.05 to 0.1, where the scheme is dispersive: the ripples the valve sends up the rods come back
// late and out of phase. So every card node takes as many march segments as keep its own Courant
// number at or just below kPredMaxCourant with the common time step.
//
// So the march takes:
// - a time step of the true period over a whole number of steps a card point (the card's own
//   step would stretch the cycle to PointCount * DT, up to one step longer than 60/spm), with a
//   Courant number of at most kPredMaxCourant in every card node;
// - in every card node, segments of a Courant number near kPredMaxCourant with that step;
// - segments no longer than make the pump's load ramp at most kPredMaxRampToSegment times
//   stiffer than the last segment;
// - at least kPredUndampedStepsPerCycle * s / (damping + s) steps a cycle, s = kPredDampingScale:
//   waves that the valve sends up the rods ring for many cycles at light damping, and their
//   fronts need a fine grid; heavy damping needs little. The refinement grows smoothly as the
//   damping falls, so no damping has a jump of the card beyond that of one step of refinement;
// - kPredFillageCurveStepsFactor times as many where the fillage curves shape pickup and release
//   (partial fillage with compression). There the plunger meets the curves late in its stroke,
//   slowly, while the rods ring: the ripples carry it to fo or to no load and back many times a
//   stroke, and each such turn changes the rest of the cycle. On short fast strings (2,000 ft at
//   20 spm, fillage 0.7, compression 2) the card comes within 5 % of a grid thirty times finer
//   only with those steps, while at full fillage half of them leave a one-taper well within 1.5 %;
// all within kPredMarchWorkBudget node updates: beyond it the steps a cycle fall back to the
// fewest the Courant limit allows, then no card node takes more than the segments that fit, and
// the pump ramps are widened to kPredMaxRampToSegment segment stiffnesses instead.
constexpr double kPredMaxCourant = 0.8;
constexpr double kPredMaxRampToSegment = 2.0;
constexpr double kPredUndampedStepsPerCycle = 6000.0;
constexpr double kPredFillageCurveStepsFactor = 2.0;
constexpr double kPredDampingScale = 0.02;
constexpr double kPredMarchWorkBudget = 3.0e7;

struct PredMarchGrid {
    int32_t timeRefinement;     // march steps a card point: card point i is march step i * this
    int32_t sizingSteps;        // steps a card point the segments are sized for (>= timeRefinement)
    int32_t maxNodeSegments;    // no card node takes more march segments than this
    int32_t points;             // the pump's march point: the segments of all card nodes
    int32_t steps;              // march steps a cycle, PointCount * timeRefinement; 0 when no int32 holds it
    double updates;             // node updates of the whole solve, all cycles
    double interval;            // time between two card points, s
    double dt;                  // march time step, s
    double courant;             // largest wave travel a step over a march segment
    double maxRampStiffness;    // lb/ft: the pump's load ramps are held to at most this
};

// What the pump end asks of the march grid.
struct PredPumpDemand {
    double fo;            // the load the pump lifts, lb
    double rampTravel;    // plunger travel over which its linear ramps pick fo up, ft
    bool fillageCurves;   // the fillage curves shape pickup and release
};

// The march grid of the card over `cycles` cycles for the pump end's demand. Needs the checks of
// CalcWavePredNew passed (points, nodes of finite positive stiffness and mass).
PredMarchGrid ChoosePredMarchGrid(const WaveModel* pred, int32_t cycles, const PredPumpDemand& pump);

// March segments of a card node on the grid (at least 1, at most grid.maxNodeSegments); the
// segments of one node are equal.
int32_t NodeMarchSegments(const PredMarchGrid& grid, const FeaNode& node);
