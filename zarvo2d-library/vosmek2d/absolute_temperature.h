#pragma once

// Absolute temperatures, which a material or a boundary may never give below 0 K.

namespace Module
{
struct DialogEntry;
}

/// Whether the dialog row's quantity is an absolute temperature: its unit is the kelvin and it is
/// no difference of two temperatures (which may be negative). Every road by which a number
/// reaches a marker refuses such a quantity below 0 K: the dialogs beside the field, the script's
/// setters, the problem-file reader and the solve (Module's refusals).
bool isAbsoluteTemperature(const Module::DialogEntry& entry);
