#pragma once

// A rectangle [0, L] x [0, H] for the heat field (see StripScene): the left side is edge 0, the
// bottom 1, the right side 2 and the top 3.

#include "strip_scene.h"

#include <utility>

class HeatScene : public StripScene
{
public:
    HeatScene(AnalysisType analysis, double length, double height, int columns,
              std::vector<int> columnLabels = {})
        : StripScene("heat", ZARVO_HEAT_TEST_PLUGIN, analysis, length, height, columns,
                     std::move(columnLabels))
    {
    }
};
