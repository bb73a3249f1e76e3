#pragma once

// A rectangle [0, L] x [0, H] for the RF TM field (see StripScene): the left side is edge 0, the
// bottom 1, the right side 2 and the top 3.

#include "field_scene.h"
#include "wave_names.h"

inline constexpr SceneField rf_tmField{"rf_tm", ZARVO_RF_TM_TEST_PLUGIN, AnalysisType_Harmonic};
using Rf_tmScene = FieldScene<rf_tmField>;

/// The wave's names in the checks both waves share.
inline const TransverseWave tmWave{
    "rf_tm", "TM", "electric_field", "electric_field", "magnetic_field", "permittivity"};
