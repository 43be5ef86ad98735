#include "designfiles/design_limits.h"

#include <cmath>
#include <cstddef>

#include "designfiles/design_survey.h"
#include "designfiles/json_rules.h"
#include "engine/fourier.h"
#include "log/log.h"
#include "model/measured_card.h"
#include "model/tesk_obj.h"

namespace {

// The scanned document keeps one element past each list limit, so its sizes show a list that
// is too long.
bool ListsWithinLimits(const Json& doc) {
    const Json& mia = MemberOrNull(doc, "mia");
    if (mia.is_array() && !SurveyCountUsable(mia.size(), "JSON")) return false;
    for (const char* section : {"diag", "pred"}) {
        for (const char* key : {"taper", "tubing"}) {
            const Json& list = MemberOrNull(MemberOrNull(doc, section), key);
            if (!(list.is_array() || list.is_object()) || list.size() <= kMaxDesignSections) continue;
            LogMessage("Error: \"%s\" of \"%s\" holds more than %zu elements; the design was not read", key, section,
                       kMaxDesignSections);
            return false;
        }
    }
    return true;
}

bool CountsWithinLimits(const Json& pred, DesignCounts* counts) {
    if (!OptionalCount(pred, "upsc", kDefaultUpscaledPoints, kMaxCardPoints, &counts->upscaledPoints)) return false;
    const Json& fourier = MemberOrNull(pred, "fourier");
    counts->fourierGiven = fourier.is_object();
    return OptionalCount(fourier, "p", kDefaultPosCoeffs, kMaxFourierCoeffs, &counts->posCoeffs) &&
           OptionalCount(fourier, "l", kDefaultLoadCoeffs, kMaxFourierCoeffs, &counts->loadCoeffs);
}

// Whether the reader will store the design's measured card: rows it can read and a speed the
// card takes (a refused speed is only a warning, and the old card stays).
bool MeasuredCardLoads(const ScannedDesign& design) {
    const Json& diag = MemberOrNull(design.doc, "diag");
    if (!MemberOrNull(diag, "dyn").is_array() || design.dyn.count == 0 || !design.dyn.error.empty()) return false;
    const Json& spm = MemberOrNull(diag, "spm");
    return spm.is_number() && spm.get<double>() > 0 && std::isfinite(spm.get<double>());
}

// A series' count after the read: a count the fit refuses (0 or below) keeps the old one.
int32_t CountAfterRead(bool given, int32_t asked, int32_t old) {
    return given && asked > 0 ? asked : old;
}

// The Fourier work of the read as ReadUpscaledCard does it (keep in step): each series is
// fitted to the measured card when its count is given or the card is new, then the upscaled
// card is resampled from both. Three steps, each within the step limit, stay within the call's.
bool FourierWorkWithinLimits(const TeskObj* obj, const ScannedDesign& design, const DesignCounts& counts) {
    const bool cardLoads = MeasuredCardLoads(design);
    const double points = cardLoads ? static_cast<double>(design.dyn.count) : obj->meas.PointCount;
    const int32_t pos = CountAfterRead(counts.fourierGiven, counts.posCoeffs, obj->fourier->pos.count);
    const int32_t load = CountAfterRead(counts.fourierGiven, counts.loadCoeffs, obj->fourier->load.count);
    const bool fitPos = cardLoads || (counts.fourierGiven && counts.posCoeffs > 0);
    const bool fitLoad = cardLoads || (counts.fourierGiven && counts.loadCoeffs > 0);
    const double steps[3] = {fitPos ? points * pos : 0.0, fitLoad ? points * load : 0.0,
                             static_cast<double>(counts.upscaledPoints) * (static_cast<double>(pos) + load)};
    for (double work : steps) {
        if (work <= kMaxFourierWork) continue;
        LogMessage("Error: the design's Fourier fit (%d and %d coefficient pairs, %.0f measured and %d upscaled "
                   "points) takes a step of %.3g terms, above the limit of %.3g; the design was not read",
                   pos, load, points, counts.upscaledPoints, work, kMaxFourierWork);
        return false;
    }
    static_assert(3 * kMaxFourierWork <= kMaxFourierCallWork, "the read's three steps must fit one call");
    return true;
}

}  // namespace

bool CheckDesignLimits(const TeskObj* obj, const ScannedDesign& design, DesignCounts* counts) {
    if (!ListsWithinLimits(design.doc)) return false;
    if (design.dyn.count > static_cast<size_t>(kMaxCardPoints)) {
        LogMessage("Error: the measured card of the design has more than %d points; the design was not read",
                   kMaxCardPoints);
        return false;
    }
    return CountsWithinLimits(MemberOrNull(design.doc, "pred"), counts) &&
           FourierWorkWithinLimits(obj, design, *counts);
}
