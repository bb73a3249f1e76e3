#pragma once

#include "palette.h"
#include "sceneview_common.h"
#include "sceneview_geometry.h"
#include "vosmek2d/problem_setting.h"

class PostVosmek;

/// What the result views share on top of the common OpenGL view: the post-processing state they
/// show, the scalar and order palettes of the problem's view settings, the 1-D palette texture
/// through which scalar fields are painted, and the scalar colour bar.
class SceneViewPostInterface : public SceneViewCommon
{
    Q_OBJECT

public:
    /// The place of that bar: its labels and its caption set its width.
    SceneViewGeometry::ColorBarLayout scalarColorBarLayout(double min, double max) const;
    /// @param postVosmek the state shown (not owned); null for a view without results
    explicit SceneViewPostInterface(PostVosmek* postVosmek, QWidget* parent = nullptr);

    /// @throws Vosmek::Exceptions::Exception (failed assertion) for a view built without one
    PostVosmek* postVosmek() const;

    /// The colour of the scalar palette "View_PaletteType" at x.
    Palette::Color paletteColor(double x) const;
    /// The colour of the order palette "View_OrderPaletteOrderType" for an order.
    Palette::Color paletteColorOrder(int order) const;

protected:
    double m_paletteTextureScale = 1.0;
    double m_paletteTextureShift = 0.0;
    GLuint m_paletteTexture = 0;
    PostVosmek* m_postVosmek;

    void initializeGL() override;

    /// An integer view setting within [minimum, maximum]; a value outside it (from a hand-edited
    /// file) gives the setting's default and a warning.
    static int checkedSetting(ProblemSetting::Type type, int minimum, int maximum);

    /// (Re)creates the palette texture from "View_PaletteType", "View_PaletteFilter" and
    /// "View_PaletteSteps" and sets its scale and shift.
    void buildPaletteTexture();
    /// The scalar colour bar in the lower right corner, over the range [min, max].
    void drawScalarColorBar(double min, double max);
    QStringList scalarColorBarLabels(double min, double max) const;
    /// The pixels a text takes in the post font.
    int postTextWidth(const QString& text) const;

public:
    /// What the scalar view shows: the variable's name, its component unless it is a scalar, and
    /// with withUnit its unit ("Flux density - real - Magnitude (T)"); empty without a variable.
    QString scalarVariableCaption(bool withUnit) const;
    /// The lines of the caption that the bar of that layout shows: scalarVariableCaption with
    /// its unit, wrapped within the bar.
    QStringList scalarColorBarCaption(const SceneViewGeometry::ColorBarLayout& bar) const;

protected:
protected slots:
    /// Deletes the display lists of a result view.
    virtual void clearGLLists() {}
};
