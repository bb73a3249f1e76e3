#pragma once

// A rectangle [0, L] x [0, H] for the RF TE field (see StripScene): the left side is edge 0, the
// bottom 1, the right side 2 and the top 3.

#include "strip_scene.h"
#include "wave_names.h"

#include <utility>

class Rf_teScene : public StripScene
{
public:
    Rf_teScene(double length, double height, int columns, std::vector<int> columnLabels = {})
        : StripScene("rf_te", ZARVO_RF_TE_TEST_PLUGIN, AnalysisType_Harmonic, length, height,
                     columns, std::move(columnLabels))
    {
    }
};

/// The wave's names in the checks both waves share.
inline const TransverseWave teWave{"rf_te",          "TE",          "magnetic_field", "magnetic",
                                   "electric_field", "permeability"};
