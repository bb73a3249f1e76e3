// The time-function editor: presets scaled to the total time, the plot's samples, the engine's
// message for a bad expression, and the text handed back to the value line.
#include "app_environment.h"
#include "gui/modaldialog.h"
#include "gui/valuelineedit.h"
#include "gui/valuetimedialog.h"
#include "pythonengine.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace
{

class ValueTimeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { setTotalTime(10.0); }
    void TearDown() override { setTotalTime(10.0); }

    static void setTotalTime(double time)
    {
        Zarvo2D::problem()->config()->setValue(ProblemConfig::TimeTotal, time);
    }

    static QSharedPointer<QCPGraphDataContainer> samples(ValueTimeDialog& dialog)
    {
        return dialog.findChild<QCustomPlot*>("chartTime")->graph(0)->data();
    }
};

struct PresetCase {
    int index;
    const char* expression;
};

TEST_F(ValueTimeDialogTest, PresetsScaledToTheTotalTime)
{
    ValueTimeDialog dialog;
    auto* presets = dialog.findChild<QComboBox*>("cmbPresets");
    EXPECT_EQ(presets->itemText(0), "select a preset...");
    for (const PresetCase& c : {PresetCase{1, "1.0"}, PresetCase{2, "1.0*(time<5)"},
                                PresetCase{3, "1.0*sin(2*pi*1.0/5*time)"},
                                PresetCase{4, "1.0*(exp(-10/5*time) - exp(-20/5*time))"}}) {
        presets->setCurrentIndex(c.index);
        EXPECT_EQ(dialog.value().text(), c.expression);
        EXPECT_EQ(presets->currentIndex(), 0);
    }

    // The sine's samples: 200 up to 199/201 of T = 10, almost two periods.
    auto data = samples(dialog);
    ASSERT_EQ(data->size(), 200);
    EXPECT_NEAR((data->constEnd() - 1)->key, 9.9005, 1e-4);
    presets->setCurrentIndex(3);
    data = samples(dialog);
    EXPECT_NEAR(data->at(50)->value, std::sin(2 * M_PI / 5 * 50 * 10.0 / 201), 1e-12);

    // The step is 1 before T/2 and 0 after it.
    presets->setCurrentIndex(2);
    data = samples(dialog);
    EXPECT_EQ(data->at(100)->value, 1.0);
    EXPECT_EQ(data->at(101)->value, 0.0);
}

TEST_F(ValueTimeDialogTest, ZeroTotalTimeSamplesTimeZero)
{
    setTotalTime(0.0);
    ValueTimeDialog dialog;
    dialog.setValue(Value("time + 1"));
    auto data = samples(dialog);
    ASSERT_EQ(data->size(), 200);
    EXPECT_EQ((data->constEnd() - 1)->key, 0.0);
    EXPECT_EQ((data->constEnd() - 1)->value, 1.0);
}

TEST_F(ValueTimeDialogTest, ErrorsKeepThePlotAndTheMessage)
{
    ValueTimeDialog dialog;
    auto* function = dialog.findChild<QLineEdit*>("txtFunction");
    auto* error = dialog.findChild<QLabel*>("lblInfoError");
    function->setText("2*time");
    ASSERT_EQ(samples(dialog)->size(), 200);
    EXPECT_TRUE(error->text().isEmpty());

    function->setText("2*time + unknown_g3");
    EXPECT_TRUE(error->text().contains("unknown_g3"));
    EXPECT_EQ(samples(dialog)->size(), 200);

    // Fixing it redraws but leaves the message.
    function->setText("3*time");
    EXPECT_NEAR((samples(dialog)->constEnd() - 1)->value, 3 * 1990.0 / 201, 1e-12);
    EXPECT_TRUE(error->text().contains("unknown_g3"));

    // The name time is gone from the engine after every check.
    double value = 0.0;
    EXPECT_FALSE(currentPythonEngine()->runExpression("time", &value));

    // A text that fails after some time is drawn up to its last good sample (t < 5).
    function->setText("1/(time < 5)");
    EXPECT_EQ(samples(dialog)->size(), 101);
}

TEST_F(ValueTimeDialogTest, ValueLineTakesTheTextBackOnlyOnOk)
{
    ValueLineEdit edit(nullptr, /* hasTimeDep = */ true);
    edit.setValue(Value("2"));

    auto answer = [](int result) {
        return [result](QDialog* dialog) {
            dialog->findChild<QLineEdit*>("txtFunction")->setText("5*time + 1");
            return result;
        };
    };
    setModalDialogRunner(answer(QDialog::Rejected));
    QMetaObject::invokeMethod(&edit, "doOpenValueTimeDialog");
    EXPECT_EQ(edit.value().text(), "2");
    setModalDialogRunner(answer(QDialog::Accepted));
    QMetaObject::invokeMethod(&edit, "doOpenValueTimeDialog");
    EXPECT_EQ(edit.value().text(), "5*time + 1");
    EXPECT_EQ(edit.number(), 1.0);
    setModalDialogRunner(nullptr);
}

} // namespace
