#include "engine/solve_checks.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/fourier.h"
#include "log/log.h"
#include "engine/taper_list.h"
#include "engine/wave_model.h"

namespace {

// A NaN prints as "nan" whatever its sign bit, which the march leaves set on most of them.
double Printable(double value) { return std::isnan(value) ? std::fabs(value) : value; }

// A double is NaN or infinite when all its exponent bits are set: one more in the exponent then
// carries into the sign bit. Integer steps alone and no branch.
inline uint64_t ExponentCarry(const double* value) {
    uint64_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return (bits & 0x7FF0000000000000ULL) + 0x0010000000000000ULL;
}

// Four carries gathered side by side, so that the scan is not one long chain of dependent steps:
// results are checked after every solve, and the intermediate tables are as large as the solve.
bool AnyNonFinite(const double* values, int32_t count) {
    uint64_t a = 0, b = 0, c = 0, d = 0;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        a |= ExponentCarry(values + i);
        b |= ExponentCarry(values + i + 1);
        c |= ExponentCarry(values + i + 2);
        d |= ExponentCarry(values + i + 3);
    }
    for (; i < count; ++i) a |= ExponentCarry(values + i);
    return ((a | b | c | d) >> 63) != 0;
}

// Index of the first value that is NaN or infinite, -1 when there is none; only an array that
// fails the fast scan is searched.
int32_t FirstNonFinite(const double* values, int32_t count) {
    if (values == nullptr || count <= 0 || !AnyNonFinite(values, count)) return -1;
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return i;
    }
    return -1;
}

bool DampingSound(const WaveModel* card, double value, const char* field) {
    if (std::isfinite(value) && value >= 0) return true;
    LogMessage("Error: %s damping factor %s is %g: a damping factor must be a finite number of 0 or more", card->name,
               field, Printable(value));
    return false;
}

bool PointsFinite(const WaveModel* card, const double* values, const char* what) {
    const int32_t i = FirstNonFinite(values, card->PointCount);
    if (i < 0) return true;
    LogMessage("Error: %s solve failed: %s point %d of %d is %g, not a finite number", card->name, what, i,
               card->PointCount, Printable(values[i]));
    return false;
}

bool EnvelopeFinite(const WaveModel* card, const double* values, const char* what) {
    const int32_t gridPoints = card->FeaNodeCount + 1;
    const int32_t k = FirstNonFinite(values, gridPoints);
    if (k < 0) return true;
    LogMessage("Error: %s solve failed: %s at grid point %d of %d is %g, not a finite number", card->name, what, k,
               gridPoints, Printable(values[k]));
    return false;
}

bool TableFinite(const WaveModel* card, double* const* rows, const char* what) {
    const IntermediateCards& tables = card->intermediate;
    if (rows == nullptr) return true;
    for (int32_t r = 0; r < tables.rowCount; ++r) {
        const int32_t i = FirstNonFinite(rows[r], tables.columnCount);
        if (i < 0) continue;
        LogMessage("Error: %s solve failed: intermediate %s of grid point %d at point %d is %g, not a finite number",
                   card->name, what, r, i, Printable(rows[r][i]));
        return false;
    }
    return true;
}

}  // namespace

bool CardRodWeightsKnown(const WaveModel* card, const char* solverName) {
    const TaperList* list = card != nullptr ? card->tapers : nullptr;
    const TaperItem* taper = FindStandInWeight(list);
    if (taper == nullptr) return true;
    LogMessage("Error: %s Taper #%d (%.32s) has no rod weight for its diameter %f", card->name,
               static_cast<int>(taper - list->items), taper->id, taper->D);
    LogMessage("Cannot run %s() because all fields have not been set.", solverName);
    return false;
}

bool CardSamplesFinite(const WaveModel* card, const char* solverName) {
    if (card == nullptr || card->surfacePos == nullptr || card->surfaceLoad == nullptr) return true;
    for (int32_t i = 0; i < card->PointCount; ++i) {
        const double pos = card->surfacePos[i];
        const double load = card->surfaceLoad[i];
        if (std::isfinite(pos) && std::isfinite(load)) continue;
        LogMessage("Error: %s surface card point %d of %d is not a finite number (position %f, load %f)", card->name,
                   i, card->PointCount, Printable(pos), Printable(load));
        LogMessage("Cannot run %s() because all fields have not been set.", solverName);
        return false;
    }
    return true;
}

bool CardDampingSound(const WaveModel* card, const char* solverName) {
    if (card == nullptr) return true;
    const bool diag = card->isDiag == 1;
    const bool upSound = DampingSound(card, card->dampUp, diag ? "diagDampUp" : "predDampUp");
    const bool dnSound = DampingSound(card, card->dampDn, diag ? "diagDampDn" : "predDampDn");
    if (upSound && dnSound) return true;
    LogMessage("Cannot run %s() because all fields have not been set.", solverName);
    return false;
}

bool CardResultsFinite(const WaveModel* card, bool surfaceIsResult) {
    if (card == nullptr) return true;
    if (surfaceIsResult &&
        (!PointsFinite(card, card->surfacePos, "surface position") ||
         !PointsFinite(card, card->surfaceLoad, "surface load"))) {
        return false;
    }
    return PointsFinite(card, card->pumpPos, "pump position") && PointsFinite(card, card->pumpLoad, "pump load") &&
           EnvelopeFinite(card, card->nodeLoadMax, "maximum rod load") &&
           EnvelopeFinite(card, card->nodeLoadMin, "minimum rod load") &&
           TableFinite(card, card->intermediate.posRows, "position") &&
           TableFinite(card, card->intermediate.loadRows, "load");
}

bool UpscaledCardFitted(const CardFourierFit* fit) {
    return fit != nullptr && fit->pos.count >= 1 && fit->load.count >= 1;
}
