// The dialogs of a boundary condition and of a material in a real window, saved as pictures in
// the build folder. Runs only on the xcb platform (under Xvfb); elsewhere the tests are skipped.
#include "gui/valuelineedit.h"
#include "scene_dialogs_fixture.h"
#include "screenshot_support.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

namespace
{

class SceneDialogsScreenshot : public SceneDialogsTest
{
protected:
    void SetUp() override
    {
        SceneDialogsTest::SetUp();
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        field = addDialogField();
    }

    // Shows the dialog, saves its picture and closes it.
    void answerWithScreenshot(const QString& fileName)
    {
        answer = [this, fileName](QDialog* dialog) {
            saveScreenshot(*dialog, QDir::current().filePath(fileName));
            shots << fileName;
            return pressCancel(dialog);
        };
    }

    FieldInfo* field = nullptr;
    QStringList shots;
};

TEST_F(SceneDialogsScreenshot, BoundaryDialog)
{
    auto* flux = new SceneBoundary(field, "outer wall", "dialogs_g");
    flux->setValue("dialogs_g", Value("2*pi"));
    flux->setValue("dialogs_h", Value(0.25));
    scene->addBoundary(flux);
    answerWithScreenshot("screenshot_boundary_dialog.png");
    EXPECT_EQ(flux->showDialog(nullptr), QDialog::Rejected);
    EXPECT_EQ(shots, QStringList({"screenshot_boundary_dialog.png"}));
}

TEST_F(SceneDialogsScreenshot, MaterialDialog)
{
    auto* iron = new SceneMaterial(field, "iron");
    iron->setValue("dialogs_has_heat", Value(1.0));
    iron->setValue("dialogs_heat", Value("1e6"));
    scene->addMaterial(iron);
    answerWithScreenshot("screenshot_material_dialog.png");
    EXPECT_EQ(iron->showDialog(nullptr), QDialog::Rejected);
    EXPECT_EQ(shots, QStringList({"screenshot_material_dialog.png"}));
}

} // namespace
