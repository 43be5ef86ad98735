/*
 * Runs the well's three cards through their solvers and keeps the host-facing results in line with
 * what each solve did. RunWellDesign walks the dirty flags in the order measured, upscaled,
 * predicted. Each solve first brings the card's time step and nodes up to date (PrepareCard) and
 * gathers its settings from the well. It counts as solved only when the solver returns true and
 * CardResultsFinite accepts the numbers. A refused or failed card has its result arrays zeroed and
 * its intermediate tables freed, and the measured and predicted cards then get their min/max
 * extremes recomputed from whatever their arrays now hold.
 */
#include "model/run_design.h"

#include <cfloat>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "engine/diag_solver.h"
#include "engine/fea_nodes.h"
#include "engine/pred_dispatch.h"
#include "engine/pump_state.h"
#include "engine/solve_checks.h"
#include "engine/time_step.h"
#include "engine/work_budget.h"
#include "model/tesk_obj.h"

namespace {

// Points at one max/min pair of the well's fields, so one helper can reset or widen any of the
// four measured or two predicted pairs.
struct Extremes {
    double* max;
    double* min;
};

// Max starts at -DBL_MAX and min at DBL_MAX, so the first finite point replaces both; with no
// points they keep these start values.
void ResetExtremes(Extremes e) {
    *e.max = -DBL_MAX;
    *e.min = DBL_MAX;
}

// Explicit comparisons, so that a NaN point never replaces an extreme.
void Widen(Extremes e, double value) {
    if (value > *e.max) *e.max = value;
    if (value < *e.min) *e.min = value;
}

// count is an element count, multiplied by the element size to get bytes; a null array or a count
// of zero or less is skipped.
void ZeroValues(void* values, int32_t count, size_t size) {
    if (values != nullptr && count > 0) std::memset(values, 0, static_cast<size_t>(count) * size);
}

// A card whose solve was refused or failed (a result that is not a finite number counts as a
// failure) keeps no number of an earlier run: a host must never see the pump card of a rod
// string the well no longer has.
void ClearCardResults(WaveModel* card, bool surfaceCardIsResult) {
    const int32_t n = card->PointCount;
    ZeroValues(card->pumpPos, n, sizeof(double));
    ZeroValues(card->pumpLoad, n, sizeof(double));
    ZeroValues(card->pumpColors, n, sizeof(int32_t));
    if (surfaceCardIsResult) {
        ZeroValues(card->surfacePos, n, sizeof(double));
        ZeroValues(card->surfaceLoad, n, sizeof(double));
    }
    if (card->FeaNodeCount > 0) {
        // Each load envelope holds FeaNodeCount + 1 values, one more than the node count; with no
        // nodes both arrays are left alone.
        ZeroValues(card->nodeLoadMax, card->FeaNodeCount + 1, sizeof(double));
        ZeroValues(card->nodeLoadMin, card->FeaNodeCount + 1, sizeof(double));
    }
    FreeIntermediateCards(&card->intermediate);
}

void SolveDiagCard(TeskObj* obj, WaveModel* card) {
    PrepareCard(card);
    ReportUnbuiltGrid(card, obj->predCycles);
    // The && short-circuits, so the result check runs only after the solver itself reported
    // success; false tells it the surface card is an input here, not a result.
    const bool solved = CalcWaveDiag(GatherDiagSettings(obj, card), card) && CardResultsFinite(card, false);
    card->solveFailed = solved ? 0 : 1;
    if (card->solveFailed == 1) ClearCardResults(card, false);
}

void SolvePredictedCard(TeskObj* obj) {
    WaveModel* pred = &obj->pred;
    PrepareCard(pred);
    ReportUnbuiltGrid(pred, obj->predCycles);
    // true makes CardResultsFinite check the predicted surface card too, since the predictive
    // solve produces it; a failure below likewise zeroes that card and resets the pump events.
    const bool solved = SolvePredCard(GatherPredSettings(obj), pred) && CardResultsFinite(pred, true);
    pred->solveFailed = solved ? 0 : 1;
    if (pred->solveFailed == 1) {
        ClearCardResults(pred, true);
        ClearPumpEvents(&pred->pump);
    }
}

int32_t ElapsedMs(std::chrono::steady_clock::time_point start) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // Clamps to INT32_MAX before narrowing, so a run longer than INT32_MAX ms (about 24.8 days)
    // does not wrap into a negative time.
    return ms.count() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms.count());
}

}  // namespace

DiagSettings GatherDiagSettings(const TeskObj* obj, const WaveModel* card) {
    DiagSettings settings;
    settings.subtractFluidLoad = obj->subtractFluidLoad;
    settings.zeroPumpPosition = obj->zeroPumpPosition;
    // Only the upscaled card takes its surface card from the Fourier fit; for "MEAS" this is 0.
    settings.surfaceFromFit = card == &obj->upsc ? 1 : 0;
    settings.fit = obj->fourier;
    return settings;
}

PredSettings GatherPredSettings(TeskObj* obj) {
    PredSettings settings;
    settings.cycles = obj->predCycles;
    settings.fo = obj->fo;
    settings.fillage = obj->fillage;
    settings.compression = obj->compression;
    settings.subtractFluidLoad = obj->subtractFluidLoad;
    settings.zeroPumpPosition = obj->zeroPumpPosition;
    settings.usePumpingUnitForPosition = obj->usePumpingUnitForPosition;
    settings.useLegacyPred = obj->useLegacyPred;
    settings.pu = &obj->pu;
    settings.puCycle = &obj->puCycle;
    settings.fourier = obj->fourier;
    return settings;
}

bool PrepareCard(WaveModel* card) {
    // A node rebuild also redoes the time step and damping constants, so BuildFeaNodes below
    // always runs after UpdateCDTs.
    if (card->cdtDirty == 1 || card->nodesDirty == 1) {
        UpdateCDTs(card);
        card->cdtDirty = 0;
    }
    if (card->nodesDirty == 1) {
        BuildFeaNodes(card);
        card->nodesDirty = 0;
    }
    return true;
}

void UpdateMeasuredExtremes(TeskObj* obj) {
    const Extremes surfacePos{&obj->measSurfacePosMax, &obj->measSurfacePosMin};
    const Extremes surfaceLoad{&obj->measSurfaceLoadMax, &obj->measSurfaceLoadMin};
    const Extremes pumpPos{&obj->measPumpPosMax, &obj->measPumpPosMin};
    const Extremes pumpLoad{&obj->measPumpLoadMax, &obj->measPumpLoadMin};
    for (Extremes e : {surfacePos, surfaceLoad, pumpPos, pumpLoad}) ResetExtremes(e);
    const WaveModel& card = obj->meas;
    if (card.PointCount <= 0 || card.surfacePos == nullptr || card.surfaceLoad == nullptr ||
        card.pumpPos == nullptr || card.pumpLoad == nullptr) {
        return;
    }
    for (int32_t i = 0; i < card.PointCount; ++i) {
        Widen(surfacePos, card.surfacePos[i]);
        Widen(surfaceLoad, card.surfaceLoad[i]);
        Widen(pumpPos, card.pumpPos[i]);
        Widen(pumpLoad, card.pumpLoad[i]);
    }
}

void UpdatePredPumpExtremes(TeskObj* obj) {
    const Extremes pumpPos{&obj->predPumpPosMax, &obj->predPumpPosMin};
    const Extremes pumpLoad{&obj->predPumpLoadMax, &obj->predPumpLoadMin};
    ResetExtremes(pumpPos);
    ResetExtremes(pumpLoad);
    const WaveModel& card = obj->pred;
    if (card.PointCount <= 0 || card.pumpPos == nullptr || card.pumpLoad == nullptr) return;
    for (int32_t i = 0; i < card.PointCount; ++i) {
        Widen(pumpPos, card.pumpPos[i]);
        Widen(pumpLoad, card.pumpLoad[i]);
    }
}

bool RunWellDesign(TeskObj* obj) {
    const auto start = std::chrono::steady_clock::now();
    if (obj->measDirty == 1) {
        SolveDiagCard(obj, &obj->meas);
        // Runs even when the solve failed: the cleared pump arrays then hold zeros, so both pump
        // extremes become 0 while the surface extremes still come from the measured input.
        UpdateMeasuredExtremes(obj);
        obj->measDirty = 0;
    }
    if (obj->upscDirty == 1) {
        SolveDiagCard(obj, &obj->upsc);
        // The upscaled card has no extremes of its own to refresh.
        obj->upscDirty = 0;
    }
    if (obj->predDirty == 1) {
        SolvePredictedCard(obj);
        UpdatePredPumpExtremes(obj);
        obj->predDirty = 0;
    }
    // Times only the work done in this call; a call with no flag set stores close to 0.
    obj->runTimeMs = ElapsedMs(start);
    return true;
}
