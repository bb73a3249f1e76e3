// The local point value dialog: the point shown and returned, the axis labels of both coordinate
// types, expressions as coordinates and the OK button following the editors' evaluation.
#include "app_environment.h"
#include "gui/localpointvaluedialog.h"
#include "gui/valuelineedit.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

// Searches the whole subtree, so the depth at which the editor sits does not matter.
QLineEdit* lineEdit(ValueLineEdit* edit)
{
    return edit->findChild<QLineEdit*>();
}

QStringList rowLabels(LocalPointValueDialog& dialog)
{
    QStringList labels;
    auto* form = dialog.findChild<QFormLayout*>();
    // Reads the labels from top to bottom; the cast yields null for a label widget of another
    // type, and that row is left out.
    for (int row = 0; row < form->rowCount(); ++row)
        if (auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget()))
            labels.append(label->text());
    return labels;
}

class LocalPointValueDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The problem is reached through a global and outlives a test, so an axisymmetric setting
        // would otherwise carry over into the next one.
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
    }
};

TEST_F(LocalPointValueDialogTest, ShowsAndReturnsThePoint)
{
    LocalPointValueDialog dialog(Point(0.5, -0.25));
    EXPECT_EQ(dialog.windowTitle(), "Local point value");
    EXPECT_EQ(lineEdit(dialog.editX())->text(), "0.5");
    EXPECT_EQ(lineEdit(dialog.editY())->text(), "-0.25");
    const Point point = dialog.point();
    EXPECT_DOUBLE_EQ(point.x, 0.5);
    EXPECT_DOUBLE_EQ(point.y, -0.25);
    EXPECT_EQ(rowLabels(dialog), QStringList({"X (m):", "Y (m):"}));
    // Equal limits mean that the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
}

TEST_F(LocalPointValueDialogTest, AxisymmetricProblemsLabelTheRowsRAndZ)
{
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    // With parentheses instead of braces this line would declare a function, not a dialog.
    LocalPointValueDialog dialog{Point()};
    EXPECT_EQ(rowLabels(dialog), QStringList({"R (m):", "Z (m):"}));
}

TEST_F(LocalPointValueDialogTest, ExpressionsEvaluateAndOkWaitsForEveryCoordinate)
{
    LocalPointValueDialog dialog(Point(1, 2));
    QPushButton* ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);

    lineEdit(dialog.editX())->setText("0.2*3");
    dialog.editX()->evaluate();
    EXPECT_TRUE(ok->isEnabled());
    // In doubles 0.2 * 3 is not exactly 0.6, hence the tolerance.
    EXPECT_NEAR(dialog.point().x, 0.6, 1e-15);

    lineEdit(dialog.editY())->setText("no_such_name + 1");
    dialog.editY()->evaluate();
    EXPECT_FALSE(ok->isEnabled());

    // The other editor evaluated without error leaves OK disabled while this one is refused;
    // an empty one is refused too.
    dialog.editX()->evaluate();
    EXPECT_FALSE(ok->isEnabled());
    lineEdit(dialog.editY())->setText("1.5");
    // No evaluate() call comes before this check: changing the text has to trigger the evaluation
    // by itself, both here and for the emptied editor below.
    EXPECT_TRUE(ok->isEnabled());
    lineEdit(dialog.editX())->setText("");
    EXPECT_FALSE(ok->isEnabled());
}

} // namespace
