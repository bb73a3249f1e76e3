#pragma once

#include "util/conf.h"

#include <string>

/// The workspace of the views for zarvo2d.view.config: grid, rulers, axes, fonts, the sizes of
/// the geometry's items and the 3-D view. A value is named by its key string: a problem setting
/// ("View_GridStep", "View_NodeSize", ...) or one of the names that the computer-wide
/// configuration keeps ("View_ShowGrid", "View_ShowAxes", "View_ShowRulers",
/// "View_PostFontPointSize", "View_RulersFontPointSize"). Keeps nothing; in silent mode the
/// setters store nothing.
class PyViewConfig
{
public:
    /// The value of the name; false, 0 or 0.0 for a name that is neither.
    bool getBoolParameter(const std::string& key) const;
    int getIntParameter(const std::string& key) const;
    double getDoubleParameter(const std::string& key) const;

    void setParameter(const std::string& key, bool value);
    void setParameter(const std::string& key, int value);
    void setParameter(const std::string& key, double value);

    std::string getPostFontFamily() const;
    std::string getRulersFontFamily() const;
    /// Stores the base name of a font file of the data folder's resources/fonts under type
    /// (Config_PostFontFamily or Config_RulersFontFamily), in memory.
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1" with the fonts' names
    void setFont(Config::Type type, const std::string& fontName);
};
