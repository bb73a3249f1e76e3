/*
 * Keeps one replaceable picker function in a function-local static and forwards each pick to it
 * while it is non-empty.
 */
#include "gui/materialpicker.h"

namespace
{

MaterialPicker& installedPicker()
{
    static MaterialPicker picker;
    return picker;
}

} // namespace

void setMaterialPicker(MaterialPicker picker)
{
    installedPicker() = std::move(picker);
}

bool pickMaterial(QWidget* parent, MaterialPick* pick)
{
    return installedPicker() && installedPicker()(parent, pick);
}
