/*
 * Makes the bundled sample well: its measured card as dyno-card text, and its design in the own
 * design format with that card as the measured card.
 *
 *   make_sample_card OUT_DIR
 *       predicts a new card: the surface card that the default pumping unit produces on the
 *       sample well with a partly filled pump, as this build of the library predicts it; writes
 *       OUT_DIR/sample_well.dyn and OUT_DIR/sample_well.json.
 *   make_sample_card OUT_DIR CARD
 *       keeps the card of the dyno-card file CARD (data/sample_well.dyn) and writes only
 *       OUT_DIR/sample_well.json, which then matches data/sample_well.json byte for byte.
 */
#include <stdio.h>
#include <stdlib.h>

#include "sample_well.h"
#include "tesk/tesk.h"

static int WriteDynoText(const char* path, const char* wellName, double spm, int32_t n, const double* pos,
                         const double* load) {
    FILE* f = fopen(path, "w");
    if (f == NULL) return 0;
    fprintf(f, "%d\n", n);
    for (int32_t i = 0; i < n; ++i) fprintf(f, "%.4f,%.2f\n", pos[i], load[i]);
    /* The reader takes the speed from the second line after the points, the name from the tenth. */
    fprintf(f, "Card: predicted from the default beam unit, pump fillage 85 %%\n%.2f\n", spm);
    for (int line = 2; line < 9; ++line) fprintf(f, "-\n");
    fprintf(f, "%s\n", wellName);
    return fclose(f) == 0;
}

/* Predicts the sample well's surface card and writes it as dyno-card text. */
static int WritePredictedCard(const char* dynoPath) {
    TeskObj* well = CreateTeskObj();
    if (well == NULL || !SetSampleWellInputs(well) || !RunDesign(well)) {
        DeleteTeskObj(well);
        return 0;
    }
    int32_t n = GetPredDynoPointCount(well);
    double* pos = malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
    double* load = malloc(sizeof(double) * (size_t)(n > 0 ? n : 1));
    int ok = n > 0 && pos && load && GetPredDyno(well, pos, load) &&
             WriteDynoText(dynoPath, "Sample Well 1", GetWaveParams(well).predSpm, n, pos, load);
    free(pos);
    free(load);
    DeleteTeskObj(well);
    return ok;
}

/* Writes the sample well's design with the card of the dyno-card file as its measured card. */
static int WriteDesign(const char* dynoPath, const char* designPath) {
    TeskObj* well = CreateTeskObj();
    int ok = well != NULL && SetSampleWellInputs(well) && LoadDynFromFile(well, dynoPath) &&
             WriteDesignFile(well, designPath);
    DeleteTeskObj(well);
    return ok;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: make_sample_card OUT_DIR [CARD]\n");
        return 2;
    }
    char dynoPath[1024], designPath[1024];
    snprintf(dynoPath, sizeof dynoPath, "%s/sample_well.dyn", argv[1]);
    snprintf(designPath, sizeof designPath, "%s/sample_well.json", argv[1]);
    if (argc == 3) return WriteDesign(argv[2], designPath) ? 0 : 1;
    return WritePredictedCard(dynoPath) && WriteDesign(dynoPath, designPath) ? 0 : 1;
}
