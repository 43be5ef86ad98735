#pragma once
// The exported getters of what a solve produces, per card, for the checks that read a run's
// results the way a host does.
#include <cstdint>

#include "tesk/tesk.h"

enum CardNumber { kMeasured = 1, kUpscaled = 2, kPredicted = 3 };

struct CardGetters {
    CardNumber number;
    int32_t (*pointCount)(TeskObj*);
    uint8_t (*pump)(TeskObj*, double*, double*);
    uint8_t (*colors)(TeskObj*, int32_t*);
    int32_t (*rodLoadingCount)(TeskObj*);
    uint8_t (*rodLoading)(TeskObj*, double*, double*, double*, double*, double*);
};

// Indexed by CardNumber - 1.
const CardGetters kCards[] = {
    {kMeasured, GetMeasuredDynoPointCount, GetMeasuredPump, GetMeasuredPumpColors, GetMeasuredRodLoadingCount,
     GetMeasuredRodLoading},
    {kUpscaled, GetUpscaledDynoPointCount, GetUpscaledPump, GetUpscaledPumpColors, GetUpscaledRodLoadingCount,
     GetUpscaledRodLoading},
    {kPredicted, GetPredDynoPointCount, GetPredPump, GetPredPumpColors, GetPredRodLoadingCount, GetPredRodLoading},
};
