/*
 * Checks the Fourier fit and its evaluation against cards whose exact series is known.
 * Band-limited cards built from a few harmonics must come back coefficient for coefficient, and
 * the fit must be linear in the samples, follow a time shift and repeat every period. Other tests
 * fix the failure paths: invalid coefficient counts, missing samples, NaN samples and empty
 * series. The FourierWork tests check the term budget: a step's terms are the product of
 * DrawFourierWork's two arguments, nested FourierWorkScope objects share one per-call limit, and a
 * refused fit leaves the earlier series in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/fourier.h"
#include "model/tesk_obj.h"
#include "log_capture.h"

namespace {

// 8·atan(1) is 2π, since atan(1) is π/4.
const double kTwoPi = 8 * std::atan(1.0);

// A card made of the first harmonics only: x(t) = a0/2 + sum a_k cos(k 2pi t) + b_k sin(k 2pi t).
struct BandLimited {
    // a[k] and b[k] are the cosine and sine amplitudes of harmonic k, and both vectors must have
    // the same length. a[0] is twice the mean, to match the a0/2 term, and At never reads b[0].
    std::vector<double> a;
    std::vector<double> b;
    double At(double t) const {
        double x = a[0] * 0.5;
        for (size_t k = 1; k < a.size(); ++k) x += a[k] * std::cos(k * kTwoPi * t) + b[k] * std::sin(k * kTwoPi * t);
        return x;
    }
    // Takes n evenly spaced points over one period at t = i/n, so t = 1 is left out and the grid
    // is periodic; n = 4 gives t = 0, 0.25, 0.5, 0.75.
    std::vector<double> Samples(int n) const {
        std::vector<double> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = At(static_cast<double>(i) / n);
        return x;
    }
};

// Builds harmonics 0 to harmonics-1, with amplitudes that fall as 1/k².
BandLimited TypicalCard(int harmonics) {
    BandLimited card;
    for (int k = 0; k < harmonics; ++k) {
        // a[0] = 24000 puts the card's mean at 12000, which is the scale of the off-grid
        // tolerance.
        card.a.push_back(k == 0 ? 2 * 12000.0 : 3000.0 / (k * k) * std::cos(0.7 * k));
        card.b.push_back(k == 0 ? 0.0 : -1500.0 / (k * k) * std::sin(1.3 * k));
    }
    return card;
}

// Owns one CardFourierFit for the test's scope, so an early ASSERT return still frees it.
struct Fit {
    CardFourierFit* fit = NewCardFourierFit();
    ~Fit() { FreeCardFourierFit(fit); }
};

}  // namespace

// In every listed case coeffs-1 stays below samples/2. No fitted harmonic can then alias one of
// the card's, so the coefficients past the card's harmonics must come out zero.
struct BandCase {
    int samples;
    int harmonics;
    int coeffs;
};

// PrintToStringParamName turns this printout into the test name, for example
// Samples100Harmonics5Coeffs5.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << "Samples" << c.samples << "Harmonics" << c.harmonics << "Coeffs" << c.coeffs;
}

class FourierBandLimited : public ::testing::TestWithParam<BandCase> {};

TEST_P(FourierBandLimited, ReproducesTheCardAtAnyTime) {
    const BandCase c = GetParam();
    const BandLimited card = TypicalCard(c.harmonics);
    const std::vector<double> x = card.Samples(c.samples);
    Fit f;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), c.samples, c.coeffs));
    EXPECT_EQ(f.fit->pos.count, c.coeffs);
    EXPECT_EQ(f.fit->sampleCount, c.samples);
    for (int k = 0; k < c.coeffs; ++k) {
        const double a = k < c.harmonics ? card.a[static_cast<size_t>(k)] : 0.0;
        const double b = k < c.harmonics ? card.b[static_cast<size_t>(k)] : 0.0;
        EXPECT_NEAR(f.fit->pos.cosCoeffs[k], a, 1e-9) << "k=" << k;
        EXPECT_NEAR(f.fit->pos.sinCoeffs[k], b, 1e-9) << "k=" << k;
    }
    // Off the sample grid too: the series is the card itself, not an interpolation of it.
    for (int i = 0; i < 997; ++i) {
        const double t = i / 997.0;
        // The tolerance is relative to the card's mean of 12000, which is about 1.2e-8 absolute.
        EXPECT_NEAR(EvalFourierSeries(&f.fit->pos, t), card.At(t), 1e-12 * 12000.0) << "t=" << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, FourierBandLimited,
                         ::testing::Values(BandCase{100, 5, 5}, BandCase{100, 5, 20}, BandCase{400, 12, 50},
                                           BandCase{37, 4, 18}, BandCase{8, 2, 3}),
                         ::testing::PrintToStringParamName());

TEST(Fourier, OneCoefficientGivesTheMean) {
    // The seven samples sum to 21.75. A single coefficient is only the constant term, so the
    // series is flat at 21.75/7 for any t.
    const std::vector<double> x = {3.0, -1.0, 10.0, 4.5, 7.25, 0.0, -2.0};
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    Fit f;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->load, x.data(), static_cast<int32_t>(x.size()), 1));
    for (double t : {0.0, 0.13, 0.5, 0.99}) EXPECT_NEAR(EvalFourierSeries(&f.fit->load, t), mean, 1e-13);
}

TEST(Fourier, FitIsLinearInTheSamples) {
    const int n = 64;
    const std::vector<double> x = TypicalCard(9).Samples(n);
    std::vector<double> y(n), z(n);
    for (int i = 0; i < n; ++i) {
        y[i] = std::sqrt(i + 1.0) * (i % 3 == 0 ? -1 : 1);  // not band-limited
        // The fit of z must equal 2.5 times x's fit minus 4 times y's, coefficient by coefficient,
        // even where y's higher harmonics fold into the fitted ones.
        z[i] = 2.5 * x[i] - 4.0 * y[i];
    }
    Fit fx, fy, fz;
    ASSERT_TRUE(CalcFourierCoeffs(fx.fit, &fx.fit->pos, x.data(), n, 20));
    ASSERT_TRUE(CalcFourierCoeffs(fy.fit, &fy.fit->pos, y.data(), n, 20));
    ASSERT_TRUE(CalcFourierCoeffs(fz.fit, &fz.fit->pos, z.data(), n, 20));
    for (int k = 0; k < 20; ++k) {
        EXPECT_NEAR(fz.fit->pos.cosCoeffs[k], 2.5 * fx.fit->pos.cosCoeffs[k] - 4.0 * fy.fit->pos.cosCoeffs[k], 1e-9);
        EXPECT_NEAR(fz.fit->pos.sinCoeffs[k], 2.5 * fx.fit->pos.sinCoeffs[k] - 4.0 * fy.fit->pos.sinCoeffs[k], 1e-9);
    }
}

TEST(Fourier, RotatingTheSamplesShiftsTheSeriesInTime) {
    const int n = 50, shift = 7;
    std::vector<double> x(n), rotated(n);
    for (int i = 0; i < n; ++i) x[i] = std::exp(std::sin(kTwoPi * i / n)) + 0.1 * i * (n - i);
    // rotated[i] = x[i+7], so rotated's series at t equals x's at t + 7/50 = t + 0.14. The wrap
    // through % n is what makes this exact.
    for (int i = 0; i < n; ++i) rotated[i] = x[(i + shift) % n];
    Fit f, g;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), n, 15));
    ASSERT_TRUE(CalcFourierCoeffs(g.fit, &g.fit->pos, rotated.data(), n, 15));
    for (double t : {0.0, 0.21, 0.5, 0.77}) {
        EXPECT_NEAR(EvalFourierSeries(&g.fit->pos, t), EvalFourierSeries(&f.fit->pos, t + double(shift) / n), 1e-9);
    }
}

TEST(Fourier, SeriesIsPeriodic) {
    const std::vector<double> x = TypicalCard(6).Samples(40);
    Fit f;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), 40, 10));
    for (double t : {0.0, 0.3, 0.65}) {
        // t + 1 is one full period later, so the value must repeat.
        EXPECT_NEAR(EvalFourierSeries(&f.fit->pos, t + 1), EvalFourierSeries(&f.fit->pos, t), 1e-9);
    }
}

TEST(Fourier, NanSampleAddsNothingButKeepsTheDivisor) {
    const int n = 30;
    std::vector<double> withNan = TypicalCard(4).Samples(n);
    // Point 11 becomes NaN, and a copy with 0 there must give identical coefficients. This shows
    // the NaN adds nothing while the divisor stays 30.
    withNan[11] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> withZero = withNan;
    withZero[11] = 0.0;
    Fit a, b;
    ASSERT_TRUE(CalcFourierCoeffs(a.fit, &a.fit->pos, withNan.data(), n, 8));
    ASSERT_TRUE(CalcFourierCoeffs(b.fit, &b.fit->pos, withZero.data(), n, 8));
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(a.fit->pos.cosCoeffs[k], b.fit->pos.cosCoeffs[k]);
        EXPECT_DOUBLE_EQ(a.fit->pos.sinCoeffs[k], b.fit->pos.sinCoeffs[k]);
    }
}

TEST(Fourier, InvalidCountKeepsTheSeries) {
    const std::vector<double> x = TypicalCard(3).Samples(20);
    Fit f;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), 20, 4));
    const double a1 = f.fit->pos.cosCoeffs[1];
    // Zero, a negative count and both int32 extremes must each be refused with the log line, and
    // the earlier four-coefficient series must stay as it was.
    for (int32_t bad : {0, -3, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        LogCapture log;
        EXPECT_FALSE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), 20, bad)) << bad;
        EXPECT_TRUE(log.Contains("Invalid Fourier coefficent value")) << bad;
        EXPECT_EQ(f.fit->pos.count, 4);
        EXPECT_EQ(f.fit->pos.cosCoeffs[1], a1);
    }
}

TEST(Fourier, WithoutSamplesTheCountIsKeptWithZeroCoefficients) {
    const double one = 1.0;
    struct Case {
        const double* samples;
        int32_t count;
    };
    // Covers null samples and non-positive counts in several pairings. Each must fail and log, yet
    // still leave six zero coefficients and omega zero.
    for (Case c : {Case{nullptr, 0}, Case{&one, 0}, Case{nullptr, 10}, Case{&one, -5}}) {
        Fit f;
        LogCapture log;
        EXPECT_FALSE(CalcFourierCoeffs(f.fit, &f.fit->pos, c.samples, c.count, 6));
        EXPECT_FALSE(log.lines.empty());
        ASSERT_EQ(f.fit->pos.count, 6);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(f.fit->pos.cosCoeffs[k], 0.0);
            EXPECT_EQ(f.fit->pos.sinCoeffs[k], 0.0);
        }
        EXPECT_EQ(EvalFourierSeries(&f.fit->pos, 0.4), 0.0);
        EXPECT_EQ(f.fit->omega, 0.0);
    }
}

TEST(Fourier, EmptySeriesEvaluatesToZero) {
    // A zero count with null arrays and a null series pointer both evaluate to zero.
    FourierSeries empty{0, nullptr, nullptr};
    EXPECT_EQ(EvalFourierSeries(&empty, 0.25), 0.0);
    EXPECT_EQ(EvalFourierSeries(nullptr, 0.25), 0.0);
}

// A fit or resampling whose work would run for minutes is refused, not started.
TEST(FourierWork, OversizedFitAndResamplingAreRefused) {
    TeskObj* obj = CreateTeskObj();
    ASSERT_NE(obj, nullptr);
    const int32_t n = 4000;
    std::vector<double> pos(n), load(n);
    for (int32_t i = 0; i < n; ++i) {
        // Over one period of 4000 samples, position runs from 0 to 100 and load from 5000 to
        // 11000.
        pos[i] = 50.0 * (1.0 - std::cos(2.0 * M_PI * i / n));
        load[i] = 8000.0 + 3000.0 * std::sin(2.0 * M_PI * i / n);
    }
    ASSERT_EQ(LoadDyn(obj, 8.0, pos.data(), load.data(), n), 1);
    LogCapture log;
    SetFourierCoeffCountPos(obj, 100000);  // 4e8 terms
    EXPECT_TRUE(log.Contains("too large"));
    // 4000 samples times 100000 coefficients is 4e8 terms.
    EXPECT_EQ(obj->fourier->pos.count, 0);  // the series was left as it was

    SetFourierCoeffCountPos(obj, 20);
    SetFourierCoeffCountLoad(obj, 20);
    log.Clear();
    SetUpscaledDynoPointCount(obj, 1000);
    EXPECT_FALSE(log.Contains("too large"));
    // Point 250 of 1000 is t = 0.25, where the load is 8000 + 3000·sin(π/2) = 11000.
    EXPECT_NEAR(obj->upsc.surfaceLoad[250], 11000.0, 1e-6);

    SetFourierCoeffCountLoad(obj, 1000);      // 4e6 terms to fit
    // The fit of 4000 samples by 1000 coefficients is 4e6 terms, and resampling 1e6 points by 1000
    // coefficients is 1e9.
    SetUpscaledDynoPointCount(obj, 1000000);  // 1e9 terms to resample
    EXPECT_TRUE(log.Contains("too large"));
    // The refusal clears the upscaled card instead of keeping the 11000 from before.
    EXPECT_EQ(obj->upsc.surfaceLoad[250], 0.0);  // no stale card left behind
    DeleteTeskObj(obj);
}

// The grid evaluation steps the harmonics by rotation; over thousands of them it stays within
// rounding of a sine and cosine per term.
TEST(Fourier, GridEvaluationMatchesThePointwiseOne) {
    for (int32_t coeffs : {1, 2, 33, 5000}) {
        std::vector<double> a(static_cast<size_t>(coeffs)), b(static_cast<size_t>(coeffs));
        double scale = 0;
        for (int32_t k = 0; k < coeffs; ++k) {
            // Amplitudes fall only slowly, so at 5000 coefficients any drift in a rotation
            // recurrence would build up. scale, the sum of absolute amplitudes, bounds the series,
            // and the tolerance is set relative to it.
            a[k] = 1000.0 * std::cos(1.7 * k + 0.3) / (1 + 0.01 * k);
            b[k] = -800.0 * std::sin(0.9 * k) / (1 + 0.01 * k);
            scale += std::fabs(a[k]) + std::fabs(b[k]);
        }
        const FourierSeries series{coeffs, a.data(), b.data()};
        const int32_t points = 997;
        std::vector<double> grid(points);
        EvalFourierSeriesOnGrid(&series, points, grid.data());
        for (int32_t i = 0; i < points; ++i) {
            ASSERT_NEAR(grid[i], EvalFourierSeries(&series, static_cast<double>(i) / points), 1e-13 * scale)
                << coeffs << " coefficients, point " << i;
        }
    }
    const FourierSeries empty{0, nullptr, nullptr};
    std::vector<double> zeros(4, 7.0);
    // The grid is pre-filled with 7, so an empty series must actively write zeros.
    EvalFourierSeriesOnGrid(&empty, 4, zeros.data());
    EXPECT_EQ(zeros, std::vector<double>(4, 0.0));
}

// Steps within one call share one budget; each call starts a new one.
TEST(FourierWork, StepsOfOneCallShareOneBudget) {
    LogCapture log;
    {
        const FourierWorkScope call;
        // Three steps of 1e6·200 = 2e8 terms fill the call's 6e8 budget exactly.
        for (int step = 0; step < 3; ++step) EXPECT_TRUE(DrawFourierWork(1000000, 200)) << step;
        {
            // A nested scope joins the outer call's budget, so even 10 more terms go over it.
            const FourierWorkScope joined;
            EXPECT_FALSE(DrawFourierWork(10, 1));
        }
        EXPECT_TRUE(log.Contains("would take this call's Fourier work to 6e+08 terms, above the limit of 6e+08"));
        EXPECT_TRUE(DrawFourierWork(0, 200)) << "a step without work always fits";
    }
    // With no scope open, the earlier draws no longer count.
    EXPECT_TRUE(DrawFourierWork(1000000, 200)) << "outside a call each step stands alone";
    const FourierWorkScope next;
    EXPECT_TRUE(DrawFourierWork(1000000, 200));
    // 1e6·201 = 2.01e8 fits the fresh call budget but is over the per-step limit, which 2e8 just
    // meets.
    EXPECT_FALSE(DrawFourierWork(1000000, 201)) << "a step above its own limit is refused in any call";
}

TEST(FourierWork, AFitPastTheCallsBudgetLeavesTheSeries) {
    const std::vector<double> x = TypicalCard(3).Samples(20);
    Fit f;
    ASSERT_TRUE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), 20, 4));
    const FourierWorkScope call;
    ASSERT_TRUE(DrawFourierWork(1000000, 200));
    ASSERT_TRUE(DrawFourierWork(1000000, 200));
    // 2e8 + 2e8 + 1.99e8 = 5.99e8 leaves 1e6 terms. A fit of 20 samples by 60000 coefficients
    // needs 1.2e6, so it is refused.
    ASSERT_TRUE(DrawFourierWork(1000000, 199));
    LogCapture log;
    EXPECT_FALSE(CalcFourierCoeffs(f.fit, &f.fit->pos, x.data(), 20, 60000));
    EXPECT_TRUE(log.Contains("above the limit of 6e+08"));
    EXPECT_EQ(f.fit->pos.count, 4);
}
