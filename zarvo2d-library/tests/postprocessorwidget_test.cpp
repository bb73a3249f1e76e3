// The post-processor panel over the planar coil example: which controls each view enables and
// which groups it shows before meshing, after meshing and after solving; Apply storing every view
// setting so that a reload shows them again; the variable and component choices, the range
// warnings, the palette lists and the reset slots.
#include "app_environment.h"
#include "gui/collapsablegroupboxbutton.h"
#include "gui/lineeditdouble.h"
#include "postprocessorwidget.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneview_mesh.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "sceneview_preprocessor.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Runs the real panel without a window against the global scene and problem. SetUp builds the
// post-processing state, the views on it and the group of view modes; a test brings the problem
// into the state it wants and calls build() for the panel. Settings pass through the problem's
// ProblemSetting, shared by tests and panel: updateControls() loads them into the controls,
// doApply() writes them back. Controls are found by object name, so the names in the strings must
// match those of the panel. The scene is global and outlives a test, so it is cleared before and
// after each one.
class PostprocessorWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Zarvo2D::scene()->clear();
        post = std::make_unique<PostVosmek>();
        geometry = std::make_unique<SceneViewPreprocessor>();
        mesh = std::make_unique<SceneViewMesh>(post.get());
        post2D = std::make_unique<SceneViewPost2D>(post.get());
        post3D = std::make_unique<SceneViewPost3D>(post.get());
        // An action group is exclusive by default: checking one mode action unchecks the other
        // two, so a test changes the view with a single setChecked(true).
        modes = std::make_unique<QActionGroup>(nullptr);
        for (QAction* action :
             {mesh->actSceneModeMesh, post2D->actSceneModePost2D, post3D->actSceneModePost3D})
            modes->addAction(action);
    }
    void TearDown() override
    {
        // The panel goes first, while the views and the state it was given still exist, and before
        // clearing the scene can change the problem under it. The remaining members are destroyed
        // with the fixture.
        panel.reset();
        Zarvo2D::scene()->clear();
    }

    static Problem* problem() { return Zarvo2D::problem(); }
    static ProblemSetting* setting() { return problem()->setting(); }

    void openCoil()
    {
        Zarvo2D::scene()->readFromFileChecked(datadir() +
                                              "/tests/problems/coil_and_iron_planar.z2d");
        // A fatal assertion needs a function returning void and, when it fails, leaves only this
        // helper, not the calling test.
        ASSERT_NE(problem()->fieldInfo("magnetic"), nullptr);
    }
    // May be called again for a fresh panel. The old one is then deleted, so pointers got from
    // control() before the second call are no longer valid.
    void build()
    {
        panel = std::make_unique<PostprocessorWidget>(post.get(), geometry.get(), mesh.get(),
                                                      post2D.get(), post3D.get());
    }

    // Searches the whole widget tree of the panel for an object of this name and type, so build()
    // must have run. A wrong name or type fails the test with the name in the message and returns
    // null.
    template <typename T> T* control(const char* name)
    {
        T* found = panel->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // isEnabled() is also false when a parent widget is disabled, so this tells whether a user
    // could operate the control.
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    // The tests never show the panel, so isVisible() would be false for every child. isHidden()
    // reads the child's own state, whatever its parents are.
    bool shown(const char* name) { return !control<QWidget>(name)->isHidden(); }
    void check(const char* name, bool checked)
    {
        // QAbstractButton is the common base of check boxes and radio buttons, so one helper
        // serves both.
        auto* button = control<QAbstractButton>(name);
        button->setChecked(checked);
        // setChecked() emits toggled but not clicked. Emitting clicked by hand also runs the slots
        // connected to it, as a real click would.
        emit button->clicked(checked);
    }

    // Members are destroyed in reverse order, so the state comes first: the mesh, 2-D and 3-D
    // views hold a plain pointer to it and must go before it.
    std::unique_ptr<PostVosmek> post;
    std::unique_ptr<SceneViewPreprocessor> geometry;
    std::unique_ptr<SceneViewMesh> mesh;
    std::unique_ptr<SceneViewPost2D> post2D;
    std::unique_ptr<SceneViewPost3D> post3D;
    std::unique_ptr<QActionGroup> modes;
    std::unique_ptr<PostprocessorWidget> panel;
};

TEST_F(PostprocessorWidgetTest, ControlsFollowTheViewAndTheProblemState)
{
    openCoil();
    build();
    // The checked mode action selects the view; refresh() then brings the panel in line with it.
    mesh->actSceneModeMesh->setChecked(true);
    panel->refresh();
    // Not meshed: nothing of the mesh view can be chosen.
    EXPECT_TRUE(shown("grpMesh"));
    for (const char* name : {"chkShowInitialMeshView", "chkShowSolutionMeshView",
                             "chkShowOrderView", "txtOrderComponent"})
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_FALSE(shown("grpOrder"));

    // Meshed: the initial mesh only.
    ASSERT_TRUE(problem()->mesh(/* emitMeshed = */ true));
    // Called by hand after the problem changes, since the checks below expect the controls to
    // follow the new state.
    panel->updateControls();
    EXPECT_TRUE(enabled("chkShowInitialMeshView"));
    EXPECT_FALSE(enabled("chkShowSolutionMeshView"));
    EXPECT_FALSE(enabled("chkShowOrderView"));

    // Solved: everything, and the order group with "Polynomial order" checked.
    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(problem()->isSolved());
    panel->updateControls();
    EXPECT_TRUE(enabled("chkShowSolutionMeshView"));
    EXPECT_TRUE(enabled("chkShowOrderView"));
    check("chkShowOrderView", true);
    EXPECT_TRUE(enabled("txtOrderComponent"));
    EXPECT_TRUE(shown("grpOrder"));
    for (const char* group :
         {"grpScalarField", "grpContourField", "grpVectorField", "grpSolid", "grpPost3DSettings"})
        EXPECT_FALSE(shown(group)) << group;

    // The 2-D view: a checked layer shows its group collapsed the first time.
    post2D->actSceneModePost2D->setChecked(true);
    panel->refresh();
    EXPECT_TRUE(shown("grpPost2D"));
    EXPECT_FALSE(shown("grpOrder"));
    EXPECT_TRUE(enabled("chkShowPost2DContourView"));
    check("chkShowPost2DContourView", true);
    EXPECT_TRUE(shown("grpContourField"));
    // Kept to the end of the test: the same panel is used throughout, so the last check sees
    // whether this very group stayed collapsed.
    auto* contour = control<CollapsableGroupBoxButton>("grpContourField");
    EXPECT_TRUE(contour->isCollapsed());
    EXPECT_FALSE(shown("grpSolid"));
    EXPECT_FALSE(shown("grpPost3DSettings"));

    // The 3-D view: solid shows both, model the solid list only, none the settings only.
    post3D->actSceneModePost3D->setChecked(true);
    // Expected visibility of the scalar group and the solid list for each radio button. The last
    // row, the plain 3-D scalar field, shows the scalar group without the solid list.
    const struct {
        const char* button;
        bool scalar;
        bool solid;
    } cases[] = {{"radPost3DScalarField3DSolid", true, true},
                 {"radPost3DModel", false, true},
                 {"radPost3DNone", false, false},
                 {"radPost3DScalarField3D", true, false}};
    for (const auto& c : cases) {
        check(c.button, true);
        panel->refresh();
        EXPECT_TRUE(shown("grpPost3D"));
        EXPECT_EQ(shown("grpScalarField"), c.scalar) << c.button;
        EXPECT_EQ(shown("grpSolid"), c.solid) << c.button;
        EXPECT_TRUE(shown("grpPost3DSettings")) << c.button;
        EXPECT_FALSE(shown("grpContourField")) << c.button;
    }

    // Back in 2-D the contour group is still collapsed.
    post2D->actSceneModePost2D->setChecked(true);
    panel->refresh();
    EXPECT_TRUE(contour->isCollapsed());
}

TEST_F(PostprocessorWidgetTest, ApplyStoresEveryViewSettingAndAReloadShowsIt)
{
    openCoil();
    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(problem()->isSolved());
    // Values unlike the defaults for every key the panel edits.
    using P = ProblemSetting;
    setting()->setValue(P::View_ShowInitialMeshView, false);
    setting()->setValue(P::View_ShowSolutionMeshView, true);
    setting()->setValue(P::View_ShowOrderView, false);
    // Mode 2 is the model view, which the radio button check below relies on.
    setting()->setValue(P::View_ScalarView3DMode, 2);
    setting()->setValue(P::View_ShowContourView, true);
    setting()->setValue(P::View_ShowScalarView, false);
    setting()->setValue(P::View_ShowVectorView, true);
    setting()->setValue(P::View_ScalarRangeAuto, false);
    setting()->setValue(P::View_ScalarRangeMin, -3.5);
    setting()->setValue(P::View_ScalarRangeMax, 7.25);
    setting()->setValue(P::View_PaletteType, 7);
    setting()->setValue(P::View_PaletteFilter, true);
    setting()->setValue(P::View_PaletteSteps, 44);
    setting()->setValue(P::View_DeformScalar, false);
    setting()->setValue(P::View_ContoursCount, 33);
    setting()->setValue(P::View_ContoursWidth, 2.5);
    setting()->setValue(P::View_DeformContour, false);
    setting()->setValue(P::View_VectorProportional, false);
    setting()->setValue(P::View_VectorColor, false);
    setting()->setValue(P::View_VectorCount, 120);
    setting()->setValue(P::View_VectorScale, 1.5);
    setting()->setValue(P::View_VectorType, 1);
    setting()->setValue(P::View_VectorCenter, 2);
    setting()->setValue(P::View_DeformVector, false);
    setting()->setValue(P::View_ShowOrderColorBar, false);
    // Palette 4 is "Cool", which only the order palette list offers; the scalar palette list has
    // no entry for it.
    setting()->setValue(P::View_OrderPaletteOrderType, 4);
    setting()->setValue(P::View_ShowOrderLabel, true);
    setting()->setValue(P::View_ScalarRangeLog, true);
    setting()->setValue(P::View_ScalarRangeBase, 2.0);
    setting()->setValue(P::View_ScalarDecimalPlace, 7);
    setting()->setValue(P::View_ScalarView3DLighting, false);
    setting()->setValue(P::View_ScalarView3DAngle, 120.5);
    setting()->setValue(P::View_ScalarView3DBackground, false);
    setting()->setValue(P::View_ScalarView3DHeight, 2.5);
    setting()->setValue(P::View_ScalarView3DBoundingBox, false);
    setting()->setValue(P::View_ScalarView3DSolidGeometry, false);
    // Apply stores the unticked entries of the solid list, so the name must be a material listed
    // there to survive the round trip.
    setting()->setValue(P::View_SolidViewHide, QStringList({"Iron"}));

    build();
    panel->updateControls();
    // Reads the stored settings, not the controls, as text by key. setting() is static, so the
    // lambda needs no capture.
    const auto snapshot = [] {
        QMap<QString, QString> values;
        // Walks the enumerators by number, so the comparison covers just the keys declared between
        // these two; moving either one in the enum changes what is checked.
        for (int type = P::View_ScalarView3DMode; type <= P::View_OrderPaletteOrderType; type++)
            values.insert(setting()->typeToStringKey(P::Type(type)),
                          setting()->value(P::Type(type)).toString());
        // Joined by hand because a QVariant holding a list of several strings gives an empty text
        // from toString().
        values.insert("hide", setting()->value(P::View_SolidViewHide).toStringList().join(","));
        return values;
    };
    // Taken after updateControls(), so that a setting changed by loading would not be blamed on
    // Apply.
    const QMap<QString, QString> loaded = snapshot();
    EXPECT_TRUE(control<QRadioButton>("radPost3DModel")->isChecked());
    EXPECT_EQ(control<QComboBox>("cmbOrderPaletteOrder")->currentText(), "Cool");

    // The spy has to exist before doApply(), as it counts only signals emitted after its creation.
    QSignalSpy applied(panel.get(), &PostprocessorWidget::apply);
    panel->doApply();
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(snapshot(), loaded);
    // With the automatic range off the inputs show 0 after Apply, the stored limits again after
    // a reload.
    EXPECT_EQ(control<LineEditDouble>("txtScalarFieldRangeMin")->value(), 0.0);
    panel->updateControls();
    EXPECT_EQ(control<LineEditDouble>("txtScalarFieldRangeMin")->value(), -3.5);
    // This Apply starts from the reloaded inputs, -3.5 instead of 0, and must store the same
    // values as the first.
    panel->doApply();
    EXPECT_EQ(snapshot(), loaded);
    EXPECT_EQ(post->activeViewField(), problem()->fieldInfo("magnetic"));
}

TEST_F(PostprocessorWidgetTest, VariablesComponentsAndTheSolidList)
{
    openCoil();
    build();
    // Unsolved: no materials listed, an empty list stored.
    panel->doApply();
    EXPECT_TRUE(setting()->value(ProblemSetting::View_SolidViewHide).toStringList().isEmpty());

    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(problem()->isSolved());
    // No component has the number -1. updateControls() alone, without Apply, has to replace it by
    // 0, as checked below.
    setting()->setValue(ProblemSetting::View_ScalarVariableComp, -1);
    panel->updateControls();
    auto* variable = control<QComboBox>("cmbPostScalarFieldVariable");
    auto* component = control<QComboBox>("cmbPostScalarFieldVariableComp");
    ASSERT_GT(variable->count(), 1);
    // A spin box clamps to its maximum, so the panel cannot choose an order component the field
    // lacks; the rebuild of the view data ends with an error on one.
    EXPECT_EQ(control<QSpinBox>("txtOrderComponent")->maximum(),
              problem()->fieldInfo("magnetic")->numberOfSolutions());

    // A stored component the variable lacks: none chosen, 0 stored.
    EXPECT_EQ(setting()->value(ProblemSetting::View_ScalarVariableComp).toInt(), 0);

    const FieldInfo* field = problem()->fieldInfo("magnetic");
    // -1 means not found. The loop keeps the last match of each kind: for a list of scalar,
    // vector, vector it ends with scalar 0 and vector 2.
    int scalar = -1;
    int vector = -1;
    for (int i = 0; i < variable->count(); i++) {
        const bool isScalar = field->localVariable(variable->itemData(i).toString()).isScalar();
        (isScalar ? scalar : vector) = i;
    }
    // Both kinds must exist: setCurrentIndex(-1) would clear the choice instead of selecting a
    // variable.
    ASSERT_GE(scalar, 0);
    ASSERT_GE(vector, 0);
    // Reads the list at the time of the call, so it can be reused after each change of variable
    // refills the component box.
    const auto texts = [component] {
        QStringList result;
        for (int i = 0; i < component->count(); i++)
            result << component->itemText(i);
        return result;
    };
    variable->setCurrentIndex(vector);
    EXPECT_EQ(texts(), QStringList({"Magnitude", "X", "Y"}));
    variable->setCurrentIndex(scalar);
    EXPECT_EQ(texts(), QStringList({"Scalar"}));
    // "Scalar", the only entry before, is absent from a vector's list, so the choice has to land
    // on a new entry, the magnitude.
    variable->setCurrentIndex(vector);
    EXPECT_EQ(component->currentText(), "Magnitude");

    // The solid list names the field's materials, all drawn.
    panel->updateControls();
    auto* solid = control<QListWidget>("lstSolidMaterials");
    ASSERT_GT(solid->count(), 0);
    // The earlier Apply stored an empty list, so every material is ticked here; unticking one must
    // store exactly that name.
    solid->item(0)->setCheckState(Qt::Unchecked);
    panel->doApply();
    EXPECT_EQ(setting()->value(ProblemSetting::View_SolidViewHide).toStringList(),
              QStringList({solid->item(0)->text()}));
}

TEST_F(PostprocessorWidgetTest, RangeWarningsPalettesAndDefaults)
{
    // No problem file is opened: these checks need only the panel and the default settings.
    build();
    auto* minimum = control<LineEditDouble>("txtScalarFieldRangeMin");
    auto* maximum = control<LineEditDouble>("txtScalarFieldRangeMax");
    auto* minWarning = control<QLabel>("lblScalarFieldRangeMinError");
    auto* maxWarning = control<QLabel>("lblScalarFieldRangeMaxError");
    maximum->setValue(2);
    // The edited input carries the warning, and its text names the other limit: a minimum of 5
    // over a maximum of 2 reads "> 2".
    minimum->setValue(5);
    EXPECT_EQ(minWarning->text(), "> 2");
    EXPECT_FALSE(minWarning->isHidden());
    EXPECT_EQ(minWarning->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(maxWarning->isHidden());
    // Now the maximum is the edited input: 2.5 is still below 5, so the warning moves to its label
    // and the minimum's disappears.
    maximum->setValue(2.5);
    EXPECT_TRUE(minWarning->isHidden());
    EXPECT_EQ(maxWarning->text(), "< 5");
    // Equal limits, 5 and 5, count as a valid range.
    maximum->setValue(5);
    EXPECT_TRUE(minWarning->isHidden());
    EXPECT_TRUE(maxWarning->isHidden());

    // Defaults: steps on, base off, the range automatic.
    EXPECT_TRUE(enabled("txtPaletteSteps"));
    EXPECT_FALSE(enabled("txtScalarFieldRangeBase"));
    // Disabled inputs still accept setValue() from code, which is why the warnings above could be
    // tested with the automatic range on.
    EXPECT_FALSE(minimum->isEnabled());
    EXPECT_FALSE(maximum->isEnabled());

    auto* palette = control<QComboBox>("cmbPalette");
    EXPECT_EQ(palette->count(), 13);
    EXPECT_EQ(palette->findText("Cool"), -1);
    auto* order = control<QComboBox>("cmbOrderPaletteOrder");
    EXPECT_EQ(order->count(), 14);
    // The stored palette number is the entry's item data, not its row in the list.
    EXPECT_EQ(order->itemData(order->findText("Cool")).toInt(), 4);
    setting()->setValue(ProblemSetting::View_PaletteType, 4);
    // The new panel loads the settings while it is built, so no updateControls() follows. The
    // control pointers above belonged to the old panel and must not be used from here on.
    build();
    EXPECT_EQ(control<QComboBox>("cmbPalette")->currentIndex(), -1);
    // With no palette chosen, Apply stores 0 in place of the 4.
    panel->doApply();
    EXPECT_EQ(setting()->value(ProblemSetting::View_PaletteType).toInt(), 0);

    // The reset slots: the contour width and the range stay.
    control<QDoubleSpinBox>("txtContourWidth")->setValue(3.3);
    control<QSpinBox>("txtContoursCount")->setValue(99);
    control<LineEditDouble>("txtScalarFieldRangeBase")->setValue(3);
    // The slots are called by name at run time, so a renamed slot still compiles and shows up only
    // in the checks for 15 and "10" below.
    QMetaObject::invokeMethod(panel.get(), "doContoursVectorsDefault");
    QMetaObject::invokeMethod(panel.get(), "doScalarFieldDefault");
    EXPECT_EQ(control<QDoubleSpinBox>("txtContourWidth")->value(), 3.3);
    EXPECT_EQ(control<QSpinBox>("txtContoursCount")->value(), 15);
    EXPECT_EQ(control<LineEditDouble>("txtScalarFieldRangeBase")->text(), "10");
}

} // namespace
