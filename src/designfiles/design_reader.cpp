/*
 * Reads a design document of the own JSON format into a TeskObj. ParseDesignFileTesk bounds the
 * text, scans it into a ScannedDesign and has CheckDesignLimits settle every limit and count; only
 * then does ApplyDesign write the version report, survey, well name, depth and cards. A format
 * error anywhere is thrown through ThrowFormatError and caught once, at the entry, which logs it
 * and returns false. ReadCards fixes the order of the card steps, so that the measured card and
 * all counts are in place before the single Fourier fit and resample.
 */
#include "designfiles/design_reader.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "designfiles/design_json_scan.h"
#include "designfiles/design_limits.h"
#include "designfiles/json_rules.h"
#include "engine/fourier.h"
#include "log/log.h"
#include "model/deviation_survey.h"
#include "model/measured_card.h"
#include "model/tesk_obj.h"
#include "model/well_inputs.h"

namespace {

// Used for "damp_up" or "damp_dn" when a section gives no float under that key.
constexpr double kDefaultDamping = 0.2;

// The sections of the document; "diag" values go to both "MEAS" and "UPSC".
struct DesignSections {
    // Plain references: a DesignSections is valid only while the ScannedDesign and counts it was
    // built from live, as within ApplyDesign's call.
    const Json& diag;
    const Json& pred;
    const MeasuredRows& dyn;  // the rows of "diag"."dyn"
    const DesignCounts& counts;
};

// Logs at most one line, for the first of the four positions where our number is larger than the
// file's; logs nothing when there is none.
void LogVersionComparison(const int32_t (&ours)[4], const int32_t (&file)[4]) {
    static const char* const kNewerLines[4] = {
        "\tNew major version relative to the file", "\tNew minor version relative to the file",
        "\tNew revision version relative to the file", "\tNew build version relative to the file"};
    for (int i = 0; i < 4; ++i) {
        if (ours[i] > file[i]) {
            LogMessage("%s", kNewerLines[i]);
            return;
        }
    }
}

// The version is only reported: a document of any version is read.
void ReadFileVersion(const TeskObj* obj, const Json& doc) {
    const Json& lib = MemberOrNull(doc, "lib");
    // Elements past the fourth must still be int32 numbers, or the read throws, but they are
    // dropped; [1,2,3,4,5] reports 1 2 3 4.
    if (!lib.is_array() || lib.size() < 4) ThrowFormatError("\"lib\" must list four numbers");
    int32_t file[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < lib.size(); ++i) {
        const int32_t number = RequiredInt32(lib[i]);
        if (i < 4) file[i] = number;
    }
    LogMessage("the file ver %d %d %d %d", file[0], file[1], file[2], file[3]);
    LogMessage("TESK file version: %d %d %d %d", file[0], file[1], file[2], file[3]);
    LogVersionComparison(obj->lib, file);
}

void ReadSurvey(TeskObj* obj, const Json& doc) {
    const Json& mia = MemberOrNull(doc, "mia");
    // A missing "mia" is null here and throws too; its length was already bounded by
    // CheckDesignLimits.
    if (!mia.is_array()) ThrowFormatError("\"mia\" must be a list");
    std::vector<MiaPoint_t> rows;
    rows.reserve(mia.size());
    // A row needs at least three numbers, and any further elements are ignored; one short row
    // throws before any of the survey is stored.
    for (const Json& row : mia) rows.push_back({NumberAt(row, 0), NumberAt(row, 1), NumberAt(row, 2)});
    SetDeviationSurveyFromRows(obj, &rows);
}

void ReadWellName(TeskObj* obj, const Json& doc) {
    const Json& name = MemberOrNull(doc, "wellname");
    if (!name.is_string()) ThrowFormatError("\"wellname\" must be a string");
    StoreWellName(obj, name.get_ref<const std::string&>().c_str());
}

// An optional float of a section, stored in "PRED" or in "MEAS" and "UPSC".
void ReadCardFloat(TeskObj* obj, const Json& section, const char* key, bool pred, double WaveModel::*field) {
    // Only JSON floats are taken, because ReadOptionalFloat checks is_number_float: 3.0 is stored,
    // while 3 written as an integer is skipped and the old value stays.
    double value = 0.0;
    if (!ReadOptionalFloat(section, key, &value)) return;
    StoreCardValue(obj, pred ? PredCards(obj) : DiagCards(obj), field, value, StoreWhen::EachDiffers);
}

void ReadSpeeds(TeskObj* obj, const DesignSections& sections) {
    double spm = 0.0;
    // The PRED speed is stored before the diag one; either is skipped when its key is absent or
    // not a float.
    if (ReadOptionalFloat(sections.pred, "spm", &spm)) StoreSpeed(obj, PredCards(obj), spm, StoreWhen::Always);
    if (ReadOptionalFloat(sections.diag, "spm", &spm)) StoreSpeed(obj, DiagCards(obj), spm, StoreWhen::Always);
}

void ReadDamping(TeskObj* obj, const Json& section, const CardGroup& cards) {
    // Each missing direction falls back to 0.2 on its own; {"damp_up":0.5} stores 0.5 up and 0.2
    // down.
    StoreDamping(obj, cards, OptionalFloat(section, "damp_up", kDefaultDamping),
                 OptionalFloat(section, "damp_dn", kDefaultDamping), StoreWhen::Always);
}

// A card with points and any of its five arrays null counts as missing; a card with no points
// never does.
bool CardArraysMissing(const WaveModel* card) {
    return card->PointCount > 0 && (card->surfacePos == nullptr || card->surfaceLoad == nullptr ||
                                     card->pumpPos == nullptr || card->pumpLoad == nullptr ||
                                     card->pumpColors == nullptr);
}

// The rows are checked before the speed is, as a document is read in order; their number is
// within kMaxCardPoints (CheckDesignLimits). `loaded` tells whether the card was stored, so that
// the series are fitted to it.
bool LoadMeasuredRows(TeskObj* obj, const MeasuredRows& rows, const Json& diag, bool* loaded) {
    // The scanner leaves its refusal of the rows in `error`; it is raised as a format error here.
    if (!rows.error.empty()) ThrowFormatError(rows.error);
    const double spm = RequiredNumber(diag, "spm");
    const int32_t count = static_cast<int32_t>(rows.positions.size());
    *loaded = LoadDynArraysWithoutRefit(obj, spm, rows.positions.data(), rows.loads.data(), count);
    if (*loaded) return true;
    // When the card is refused, the read still goes on unless a card was left with points but no
    // arrays; then it stops with false.
    if (CardArraysMissing(&obj->meas) || CardArraysMissing(&obj->upsc) || CardArraysMissing(&obj->pred)) return false;
    LogMessage("Warning: the measured card of the design was refused");
    return true;
}

// "dyn" is applied only when it is a list; its speed is then required.
bool ReadMeasuredCard(TeskObj* obj, const DesignSections& sections, bool* loaded) {
    // A "dyn" that is not a list leaves the measured card alone, and no diag speed is required for
    // it.
    if (!MemberOrNull(sections.diag, "dyn").is_array()) return true;
    if (sections.dyn.count > 0) return LoadMeasuredRows(obj, sections.dyn, sections.diag, loaded);
    // An empty list stores only the diag speed, which must then be a number, on the measured card.
    StoreSpeed(obj, OneCard(&obj->meas), RequiredNumber(sections.diag, "spm"), StoreWhen::Always);
    return true;
}

// The measured card, the series' counts and the upscaled point count are all set before the
// series are fitted and the upscaled card resampled, once: each of them alone would refit or
// resample, and the repeated work of a large card would add up to tens of seconds. The work
// of these steps is checked before the read (CheckDesignLimits): keep the two in step.
bool ReadUpscaledCard(TeskObj* obj, const DesignCounts& counts, bool measuredLoaded) {
    // The card is sized first; when its arrays are missing afterwards, the read stops before any
    // fit.
    SizeUpscaledCard(obj, counts.upscaledPoints);
    if (CardArraysMissing(&obj->upsc)) return false;
    CardFourierFit* fit = obj->fourier;
    // With "fourier" given, both checked counts are stored, together with whether the measured
    // card was just loaded; without it, a newly loaded card has its current counts passed again.
    if (counts.fourierGiven) {
        StoreFourierCoeffCount(obj, &fit->pos, obj->meas.surfacePos, counts.posCoeffs, measuredLoaded);
        StoreFourierCoeffCount(obj, &fit->load, obj->meas.surfaceLoad, counts.loadCoeffs, measuredLoaded);
    } else if (measuredLoaded) {
        StoreFourierCoeffCount(obj, &fit->pos, obj->meas.surfacePos, fit->pos.count, true);
        StoreFourierCoeffCount(obj, &fit->load, obj->meas.surfaceLoad, fit->load.count, true);
    }
    // A single resample after every count and the measured card are set, matching the third work
    // step checked in CheckDesignLimits.
    RefreshUpscaledCard(obj);
    return true;
}

void ReadFluidAndPressures(TeskObj* obj, const DesignSections& sections) {
    // Each key is read for PRED first and then for the diag cards; an absent or non-float value
    // keeps that side's old value.
    for (const auto& entry : {std::make_pair("visc_fluid", &WaveModel::viscFluid),
                              std::make_pair("pressure_tubing", &WaveModel::pressureTubing),
                              std::make_pair("pressure_casing", &WaveModel::pressureCasing)}) {
        ReadCardFloat(obj, sections.pred, entry.first, true, entry.second);
        ReadCardFloat(obj, sections.diag, entry.first, false, entry.second);
    }
}

void ReadPrediction(TeskObj* obj, const Json& pred) {
    double number = 0.0;
    if (ReadOptionalFloat(pred, "fo", &number)) StoreFo(obj, number);
    if (ReadOptionalFloat(pred, "fillage", &number)) StoreFillage(obj, number);
    if (ReadOptionalFloat(pred, "compression", &number)) StoreCompression(obj, number);
    // Stays 0 unless the key holds a JSON boolean, and is stored only then.
    uint8_t use = 0;
    if (ReadOptionalBool(pred, "usePumpingUnitForPosition", &use)) StoreUsePumpingUnitForPosition(obj, use);
}

void ReadPump(TeskObj* obj, const Json& section, bool pred) {
    // A missing or non-object "pump" is null here, so none of the three values is stored.
    const Json& pump = MemberOrNull(section, "pump");
    ReadCardFloat(obj, pump, "dia", pred, &WaveModel::pumpDia);
    ReadCardFloat(obj, pump, "len", pred, &WaveModel::pumpLen);
    ReadCardFloat(obj, pump, "fit", pred, &WaveModel::pumpFit);
}

bool ReadCards(TeskObj* obj, const DesignSections& sections) {
    // Both sections must hold a numeric "sg_fluid"; a diag section that is not an object throws
    // before anything of the cards is stored.
    StoreFluidGravity(obj, DiagCards(obj), RequiredNumber(sections.diag, "sg_fluid"), StoreWhen::EachDiffers);
    if (!ParseTaperSection(obj, MemberOrNull(sections.diag, "taper"), false)) return false;
    StoreFluidGravity(obj, PredCards(obj), RequiredNumber(sections.pred, "sg_fluid"), StoreWhen::EachDiffers);
    if (!ParseTaperSection(obj, MemberOrNull(sections.pred, "taper"), true)) return false;
    // The depths are taken before the tubing is parsed and are passed to it; each defaults to 0.0
    // when absent or not a float.
    const double diagPumpDepth = OptionalFloat(sections.diag, "pump_depth", 0.0);
    const double diagAnchorDepth = OptionalFloat(sections.diag, "anchor_depth", 0.0);
    const double predPumpDepth = OptionalFloat(sections.pred, "pump_depth", 0.0);
    const double predAnchorDepth = OptionalFloat(sections.pred, "anchor_depth", 0.0);
    ReadCardFloat(obj, sections.pred, "fluid_level", true, &WaveModel::fluidLevel);
    ReadCardFloat(obj, sections.diag, "fluid_level", false, &WaveModel::fluidLevel);
    // The PRED tubing is not parsed when the diag one fails.
    if (!ParseTubingSection(obj, MemberOrNull(sections.diag, "tubing"), false, diagPumpDepth, diagAnchorDepth) ||
        !ParseTubingSection(obj, MemberOrNull(sections.pred, "tubing"), true, predPumpDepth, predAnchorDepth)) {
        return false;
    }
    ReadSpeeds(obj, sections);
    ReadDamping(obj, sections.pred, PredCards(obj));
    ReadDamping(obj, sections.diag, DiagCards(obj));
    bool measuredLoaded = false;
    if (!ReadMeasuredCard(obj, sections, &measuredLoaded) || !ReadUpscaledCard(obj, sections.counts, measuredLoaded)) {
        return false;
    }
    ReadFluidAndPressures(obj, sections);
    ReadPrediction(obj, sections.pred);
    ReadPump(obj, sections.diag, false);
    ReadPump(obj, sections.pred, true);
    return true;
}

// Applied in document order with no rollback, so everything stored before a throw or a false
// stays.
bool ApplyDesign(TeskObj* obj, const ScannedDesign& design, const DesignCounts& counts) {
    const Json& doc = design.doc;
    ReadFileVersion(obj, doc);
    ReadSurvey(obj, doc);
    ReadWellName(obj, doc);
    double wellDepth = 0.0;
    if (ReadOptionalFloat(doc, "well_depth", &wellDepth)) StoreWellDepth(obj, wellDepth);
    return ReadCards(obj, DesignSections{MemberOrNull(doc, "diag"), MemberOrNull(doc, "pred"), design.dyn, counts});
}

}  // namespace

bool ParseDesignFileTesk(TeskObj* obj, const char* text) {
    LogMessage("ParseDesignFileTesk()");
    // Declared outside the try so the exception's text outlives its handler; longer texts are cut
    // to 511 characters.
    char reason[512] = "";
    // Spans the whole read, so that the fits and the resample it makes count as one call's Fourier
    // work.
    const FourierWorkScope callWork;
    try {
        if (text == nullptr) ThrowFormatError("no design text");
        // Scanning stops one byte past the limit, so a larger text is refused without walking the
        // rest: a text of 100 MiB measures 64 MiB + 1 and is refused.
        const size_t length = strnlen(text, static_cast<size_t>(kMaxJsonDesignBytes) + 1);
        if (length > static_cast<size_t>(kMaxJsonDesignBytes)) {
            LogMessage("Error: the JSON design is larger than the limit of %lld bytes; it was not read",
                       static_cast<long long>(kMaxJsonDesignBytes));
            return false;
        }
        ScannedDesign design;
        ScanDesignJson(text, length, &design);
        DesignCounts counts{};
        // The counts are zero-initialized and are filled only by CheckDesignLimits; ApplyDesign
        // runs only when every limit passed.
        return CheckDesignLimits(obj, design, &counts) && ApplyDesign(obj, design, counts);
    } catch (const std::bad_alloc&) {
        LogMessage("MALLOC ERROR");
    } catch (const std::exception& e) {
        std::snprintf(reason, sizeof reason, "%s", e.what());
    } catch (...) {
    }
    // Reached after every caught exception except bad_alloc, also after the catch-all, which
    // leaves reason empty.
    LogMessage("A JSON error occurred");
    // The parser's own message says where the text went wrong and why.
    if (reason[0] != '\0') LogMessage("%s", reason);
    return false;
}
