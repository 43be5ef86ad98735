/*
 * Refuses a survey longer than kMaxSurveyStations, logging one line that names the format.
 */
#include "designfiles/design_survey.h"

#include "log/log.h"

bool SurveyCountUsable(size_t count, const char* format) {
    if (count <= kMaxSurveyStations) return true;
    LogMessage("Error: the %s design's survey has more than %zu stations; the design was not read", format,
               kMaxSurveyStations);
    return false;
}

