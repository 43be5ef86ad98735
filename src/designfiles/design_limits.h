#pragma once
#include <cstdint>

#include "designfiles/design_json_scan.h"

struct TeskObj;

// What a design of the own format asks of the upscaled card and the Fourier fit.
constexpr int32_t kDefaultUpscaledPoints = 4000;
constexpr int32_t kDefaultPosCoeffs = 23;
constexpr int32_t kDefaultLoadCoeffs = 50;
// Most Fourier coefficient pairs a design may ask for.
constexpr int32_t kMaxFourierCoeffs = 100000;

// The counts the reader applies: the given ones, or the defaults where the design gives none
// (a negative count is logged and takes the default).
struct DesignCounts {
    int32_t upscaledPoints;  // "pred"."upsc"
    bool fourierGiven;       // "pred"."fourier" is an object
    int32_t posCoeffs;       // its "p"
    int32_t loadCoeffs;      // its "l"
};

// Checks every limit of the own format before anything of the design is applied, so that a
// design past one is refused whole and the well never holds half of it: survey stations, taper
// and tubing elements of each section, measured-card points, the upscaled point count, the
// Fourier counts, and the Fourier work that fitting and resampling them would take on this
// object. False with one line naming the limit; otherwise true with the counts to apply.
bool CheckDesignLimits(const TeskObj* obj, const ScannedDesign& design, DesignCounts* counts);
