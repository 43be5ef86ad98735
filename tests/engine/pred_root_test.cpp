// The bracketed root that places the plunger on a fillage curve: whatever the shape of the
// function and however poor its slope, the result must be the sign change to 1e-12, found in few
// evaluations where the function is smooth.
#include "engine/pred_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Function = std::function<ValueAndSlope(double)>;

double Root(const Function& f, double lo, double hi) { return RootInBracket(f, lo, f(lo).value, hi, f(hi).value); }

TEST(PredRoot, FindsTheSignChangeWhateverTheShape) {
    struct Case {
        const char* name;
        Function f;
        double lo, hi, root;
    };
    const double cubeRootOfTwo = std::cbrt(2.0);
    const Case cases[] = {
        {"straight line", [](double v) { return ValueAndSlope{3.0 * (v - 0.7), 3.0}; }, 0.0, 2.0, 0.7},
        {"cubic", [](double v) { return ValueAndSlope{v * v * v - 2.0, 3.0 * v * v}; }, 0.0, 2.0, cubeRootOfTwo},
        {"steep logistic",
         [](double v) {
             const double t = std::tanh(500.0 * (v - 0.3));
             return ValueAndSlope{t, 500.0 * (1.0 - t * t)};
         },
         0.0, 1.0, 0.3},
        // A jump of 300 decades with no slope to follow: halving alone must find it.
        {"huge step", [](double v) { return ValueAndSlope{v < 0.41 ? -1.0 : 1e300, 0.0}; }, 0.0, 1.0, 0.41},
        {"kink into a flat stretch",
         [](double v) { return v < 0.05 ? ValueAndSlope{v - 0.05, 1.0} : ValueAndSlope{1e-6 * (v - 0.05), 1e-6}; },
         -3.0, 4.0, 0.05},
        {"displacements in feet near the pump",
         [](double v) {
             const double e = std::exp(40.0 * (v - 812.25));
             return ValueAndSlope{e - 1.0, 40.0 * e};
         },
         812.0, 812.5, 812.25},
        // A slope that lies (ten times too steep, then of the wrong sign) still ends at the root.
        {"wrong slope", [](double v) { return ValueAndSlope{v - 0.3, v < 0.3 ? 10.0 : -1.0}; }, 0.0, 1.0, 0.3},
        {"slope not a number", [](double v) { return ValueAndSlope{v - 0.6, NAN}; }, 0.0, 1.0, 0.6},
    };
    for (const Case& c : cases) {
        const double v = Root(c.f, c.lo, c.hi);
        EXPECT_NEAR(v, c.root, 1e-12) << c.name;
        EXPECT_GE(v, c.lo) << c.name;
        EXPECT_LE(v, c.hi) << c.name;
    }
}

// On a smooth curve the slope is followed: a logistic like a pump's fillage curve, crossed by a
// straight line, takes a handful of evaluations.
TEST(PredRoot, SmoothCurveTakesAFewEvaluations) {
    int evaluations = 0;
    const Function f = [&](double v) {
        ++evaluations;
        const double e = std::exp(-30.0 * (v - 0.2));
        const double sigma = 1.0 / (1.0 + e);
        return ValueAndSlope{2.0 * v - sigma, 2.0 - 30.0 * sigma * (e / (1.0 + e))};
    };
    const double lo = 0.0;
    const double hi = 1.0;
    const double low = f(lo).value;
    const double high = f(hi).value;
    evaluations = 0;
    const double v = RootInBracket(f, lo, low, hi, high);
    EXPECT_NEAR(f(v).value, 0.0, 1e-12);
    EXPECT_LE(evaluations, 8);
}

TEST(PredRoot, EndsThatAlreadyDecideReturnThatEnd) {
    const Function rising = [](double v) { return ValueAndSlope{v - 5.0, 1.0}; };
    EXPECT_EQ(Root(rising, 6.0, 9.0), 6.0);  // not negative at the low end
    EXPECT_EQ(Root(rising, 1.0, 2.0), 2.0);  // still negative at the high end
    const Function notANumber = [](double) { return ValueAndSlope{NAN, NAN}; };
    EXPECT_EQ(Root(notANumber, 1.0, 2.0), 1.0);
}

TEST(PredRoot, HugeOrEndlessBracketsStillEnd) {
    const Function rising = [](double v) { return ValueAndSlope{v, 1.0}; };
    EXPECT_NEAR(Root(rising, -1e300, 1e300), 0.0, 1e-12);
    EXPECT_FALSE(std::isnan(Root(rising, -1.0, INFINITY)));
}

}  // namespace
