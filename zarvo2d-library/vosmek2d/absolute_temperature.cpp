/*
 * Picks kelvin quantities whose id lacks "difference", matched case-sensitively.
 */
#include "vosmek2d/absolute_temperature.h"

#include "vosmek2d/module.h"

bool isAbsoluteTemperature(const Module::DialogEntry& entry)
{
    return entry.unit.trimmed() == "K" && !entry.id.contains("difference");
}
