// After a card's solve is refused or fails, no getter hands out a number of an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "card_getters.h"
#include "log_capture.h"
#include "tesk/tesk.h"

namespace {

// Returns on the first value that compares unequal to zero, so a NaN counts as non-zero; an empty
// vector gives false, which is what a card whose getters all answer 0 yields.
bool AnyNonZero(const std::vector<double>& values) {
    for (double v : values) {
        if (v != 0) return true;
    }
    return false;
}

// Every result of one card that a solve produces, as the getters hand it out; a getter that
// answers false contributes nothing.
std::vector<double> CardResults(TeskObj* obj, const CardGetters& card) {
    std::vector<double> results;
    // Clamped at 0 so that a negative count gives empty buffers instead of a huge size after the
    // cast to size_t.
    const size_t points = static_cast<size_t>(std::max(card.pointCount(obj), 0));
    std::vector<double> positions(points), loads(points);
    std::vector<int32_t> colors(points);
    if (card.pump(obj, positions.data(), loads.data()) == 1) {
        results.insert(results.end(), positions.begin(), positions.end());
        results.insert(results.end(), loads.begin(), loads.end());
    }
    if (card.colors(obj, colors.data()) == 1) results.insert(results.end(), colors.begin(), colors.end());
    if (card.number == kPredicted && GetPredDyno(obj, positions.data(), loads.data()) == 1) {
        results.insert(results.end(), positions.begin(), positions.end());
        results.insert(results.end(), loads.begin(), loads.end());
    }
    // The rod-loading grid has its own count, so its buffers are sized apart from the dyno points;
    // only the max and min load columns join the results.
    const size_t gridPoints = static_cast<size_t>(std::max(card.rodLoadingCount(obj), 0));
    std::vector<double> depths(gridPoints), maxLoads(gridPoints), minLoads(gridPoints), hundred(gridPoints),
        zero(gridPoints);
    if (card.rodLoading(obj, depths.data(), maxLoads.data(), minLoads.data(), hundred.data(), zero.data()) == 1) {
        results.insert(results.end(), maxLoads.begin(), maxLoads.end());
        results.insert(results.end(), minLoads.begin(), minLoads.end());
    }
    // Only row 0 of the intermediate card is read, and only its load column is kept.
    if (GetIntermediateCard(obj, 0, card.number, positions.data(), loads.data()) == 1) {
        results.insert(results.end(), loads.begin(), loads.end());
    }
    return results;
}

// The upscaled card has no figures here, so it gets an empty list, which AnyNonZero reports as all
// zero; the measured card reads the diag figures.
std::vector<double> FiguresOf(const WaveResults_t& r, CardNumber card) {
    if (card == kPredicted) {
        return {r.predPumpStroke, r.predPumpDisplacement, r.predPumpVolume, r.predPumpPosMin, r.predPumpPosMax,
                static_cast<double>(r.loadPickupIndex), static_cast<double>(r.fullLoadIndex),
                static_cast<double>(r.loadReleaseIndex), static_cast<double>(r.noLoadIndex)};
    }
    if (card == kMeasured) {
        return {r.diagPumpStroke, r.diagPumpDisplacement, r.diagPumpVolume, r.diagPumpPosMin, r.diagPumpPosMax};
    }
    return {};
}

// Lengths 1650 + 1700 + 1650 give a 5,000 ft string whose middle taper has diameter 0.
std::vector<TaperBase_t> StringWithZeroDiameterTaper() {
    return {BuildTaperBase_t("top", 1650, 0.875, 0, 0, 0, 0), BuildTaperBase_t("broken", 1700, 0.0, 0, 0, 0, 0),
            BuildTaperBase_t("bottom", 1650, 0.625, 0, 0, 0, 0)};
}

// 1,000 tapers, one of them 6 ft long: a predicted grid far above the work budget.
std::vector<TaperBase_t> StringAboveTheWorkBudget() {
    std::vector<TaperBase_t> tapers;
    // 999 tapers of 4994/999 ft (about 5.0 ft each) plus one 6 ft taper at index 500 add up to
    // 4994 + 6 = 5,000 ft, the same length as the zero-diameter string.
    for (int i = 0; i < 1000; ++i) tapers.push_back(BuildTaperBase_t("t", i == 500 ? 6.0 : 4994.0 / 999, 0.75, 0, 0, 0, 0));
    return tapers;
}

// `broken` lists the cards whose solve is expected to be refused once `breakInputs` has run.
struct Breaker {
    const char* name;
    std::function<void(TeskObj*)> breakInputs;
    std::vector<CardNumber> broken;
};

const std::vector<Breaker>& Breakers() {
    static const std::vector<Breaker> breakers = {
        {"zero-diameter taper in the measured string",
         [](TeskObj* obj) {
             const std::vector<TaperBase_t> tapers = StringWithZeroDiameterTaper();
             ASSERT_EQ(SetDiagTapers(obj, tapers.data(), 3, 0.95), 1);
         },
         {kMeasured, kUpscaled}},
        {"zero-diameter taper in the predicted string",
         [](TeskObj* obj) {
             const std::vector<TaperBase_t> tapers = StringWithZeroDiameterTaper();
             ASSERT_EQ(SetPredTapers(obj, tapers.data(), 3, 0.95), 1);
         },
         {kPredicted}},
        {"grids above the work budget",
         [](TeskObj* obj) {
             const std::vector<TaperBase_t> tapers = StringAboveTheWorkBudget();
             ASSERT_EQ(SetPredTapers(obj, tapers.data(), static_cast<int32_t>(tapers.size()), 0.95), 1);
             // A million upscaled points pushes the upscaled card over the budget along with the
             // predicted grid, so both are listed as broken.
             ASSERT_EQ(SetUpscaledDynoPointCount(obj, 1000000), 1);
         },
         {kUpscaled, kPredicted}},
    };
    return breakers;
}

// What each getter of a solve's results answers for one card: 1 copied, 0 refused.
std::vector<int> GetterAnswers(TeskObj* obj, const CardGetters& card) {
    const size_t points = static_cast<size_t>(std::max(card.pointCount(obj), 1));
    const size_t gridPoints = static_cast<size_t>(std::max(card.rodLoadingCount(obj), 1));
    // positions and loads are shared by the pump and intermediate getters, so they take the larger
    // of the two counts.
    std::vector<double> positions(std::max(points, gridPoints)), loads(positions.size());
    std::vector<double> a(gridPoints), b(gridPoints), c(gridPoints), d(gridPoints), e(gridPoints);
    std::vector<int32_t> colors(points);
    return {card.pump(obj, positions.data(), loads.data()), card.colors(obj, colors.data()),
            card.rodLoading(obj, a.data(), b.data(), c.data(), d.data(), e.data()),
            GetIntermediateCard(obj, 0, card.number, positions.data(), loads.data()),
            GetIntermediateTimeSlice(obj, 0, card.number, positions.data(), loads.data())};
}

// The upscaled card keeps no intermediate tables, so its two intermediate getters answer 0 anyway.
std::vector<int> SolvedAnswers(CardNumber card) {
    return card == kUpscaled ? std::vector<int>{1, 1, 1, 0, 0} : std::vector<int>{1, 1, 1, 1, 1};
}

bool IsBroken(const Breaker& breaker, CardNumber card) {
    return std::find(breaker.broken.begin(), breaker.broken.end(), card) != breaker.broken.end();
}

// A host tells a refused card from a computed one by the getters' answers alone, until the card
// solves again; and no getter hands out a number of the earlier run.
TEST(StaleResults, ARefusedOrFailedSolveLeavesNoResultOfTheEarlierRun) {
    const std::vector<int> refused = {0, 0, 0, 0, 0};
    for (const Breaker& breaker : Breakers()) {
        LogCapture log;
        TeskObj* obj = CreateTeskObj();
        ASSERT_EQ(ParseDesignFile(obj, TESK_DATA_DIR "/sample_well.json"), 1);
        ASSERT_EQ(RunDesign(obj), 1);
        // The first run must have produced something for each broken card; otherwise the all-zero
        // check after the break would pass trivially.
        const WaveResults_t first = GetWaveResults(obj);
        for (CardNumber card : breaker.broken) {
            ASSERT_TRUE(AnyNonZero(CardResults(obj, kCards[card - 1]))) << breaker.name << " card " << card;
        }
        ASSERT_TRUE(AnyNonZero(FiguresOf(first, kPredicted))) << breaker.name;

        breaker.breakInputs(obj);
        // Clearing the log makes the counts below see only the second run.
        log.Clear();
        ASSERT_EQ(RunDesign(obj), 1) << breaker.name;
        // One "Cannot run" line is expected per broken card, for example 2 for the first breaker.
        EXPECT_EQ(log.Count("Cannot run"), breaker.broken.size()) << breaker.name;
        const WaveResults_t second = GetWaveResults(obj);
        for (CardNumber card : breaker.broken) {
            EXPECT_FALSE(AnyNonZero(CardResults(obj, kCards[card - 1]))) << breaker.name << " card " << card;
            // For the upscaled card FiguresOf is empty, so this check bites only on the measured
            // and predicted figures.
            EXPECT_FALSE(AnyNonZero(FiguresOf(second, card))) << breaker.name << " card " << card;
        }
        for (const CardGetters& card : kCards) {
            const std::vector<int> expected = IsBroken(breaker, card.number) ? refused : SolvedAnswers(card.number);
            EXPECT_EQ(GetterAnswers(obj, card), expected) << breaker.name << " card " << card.number;
        }
        // GetPredDyno is not among the kCards getters, so its answer is checked here on its own: 0
        // when the predicted card is broken, 1 otherwise.
        std::vector<double> positions(static_cast<size_t>(std::max(GetPredDynoPointCount(obj), 1)));
        std::vector<double> loads(positions.size());
        EXPECT_EQ(GetPredDyno(obj, positions.data(), loads.data()), IsBroken(breaker, kPredicted) ? 0 : 1)
            << breaker.name;

        ASSERT_EQ(ParseDesignFile(obj, TESK_DATA_DIR "/sample_well.json"), 1);
        // Sets the upscaled count back to 400, undoing the 1,000,000 that the third breaker set.
        ASSERT_EQ(SetUpscaledDynoPointCount(obj, 400), 1);
        // Mending the inputs alone must not bring back any answers: the broken cards stay refused
        // until RunDesign solves them again.
        for (CardNumber card : breaker.broken) {
            EXPECT_EQ(GetterAnswers(obj, kCards[card - 1]), refused) << breaker.name << ": mended, not yet solved";
        }
        ASSERT_EQ(RunDesign(obj), 1);
        // After the rerun every card, broken or not, must answer as a solved card.
        for (const CardGetters& card : kCards) {
            EXPECT_EQ(GetterAnswers(obj, card), SolvedAnswers(card.number)) << breaker.name << " card " << card.number;
        }
        DeleteTeskObj(obj);
    }
}

}  // namespace
