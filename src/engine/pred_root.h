#pragma once
#include <cmath>

// A function's value at a point and its slope there (0 where it has none, as on a flat stretch
// or at a jump).
struct ValueAndSlope {
    double value;
    double slope;
};

// Where an increasing function turns from negative to not negative between lo and hi, given its
// values there: Newton's step from the secant of the ends while it stays inside the bracket and
// shrinks it at least as fast as halving would, halving otherwise, until a step or the bracket is
// below 1e-13 ft. Both ends keep their signs, so the result never leaves the bracket; on the
// smooth curves of a pump it takes a handful of evaluations where false position took twenty.
// An end that already decides (lo not negative, hi still negative) is the result.
template <typename Function>
double RootInBracket(const Function& f, double lo, double valueAtLo, double hi, double valueAtHi) {
    constexpr double kResolution = 1e-13;
    constexpr int kMaxSteps = 200;
    if (!(valueAtLo < 0.0)) return lo;
    if (valueAtHi < 0.0) return hi;
    double v = lo - valueAtLo * (hi - lo) / (valueAtHi - valueAtLo);
    if (!(v > lo && v < hi)) v = lo + 0.5 * (hi - lo);
    double lastStep = hi - lo;
    for (int step = 0; step < kMaxSteps && hi - lo > kResolution; ++step) {
        const ValueAndSlope at = f(v);
        if (at.value == 0.0) return v;
        if (at.value < 0.0) {
            lo = v;
        } else {
            hi = v;
        }
        const double newtonStep = at.value / at.slope;
        if (std::fabs(newtonStep) < kResolution) {
            v -= newtonStep;
            break;
        }
        double next = v - newtonStep;
        const bool newtonHolds = next > lo && next < hi && std::fabs(newtonStep) < 0.5 * lastStep;
        if (!newtonHolds) next = lo + 0.5 * (hi - lo);
        if (!(next > lo && next < hi)) break;  // the bracket cannot narrow any further
        lastStep = std::fabs(next - v);
        v = next;
    }
    return v < lo ? lo : (v > hi ? hi : v);
}
