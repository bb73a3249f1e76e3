// The data-table editor: the messages of the columns, the samples of the curve, the settings of
// the table, the material library import and the view settings kept between uses.
#include "app_environment.h"
#include "gui/materialpicker.h"
#include "gui/valuedatatabledialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace
{

// Works the data-table editor through its child widgets, found by object name, and checks the
// messages, the Ok button, the charts and the table handed back. Columns owns a dialog that starts
// with an empty table; set() types both columns, and the other methods read what the dialog made
// of them. Renaming a widget or reordering the radio buttons breaks these tests. View settings
// outlive a dialog, so a test that depends on them sets them first.
struct Columns {
    ValueDataTableDialog dialog{DataTable(), nullptr, "B", "mu"};

    // Nothing is pressed afterwards: the message and the Ok button must follow from the text
    // changes alone. Between the two calls the columns may differ in length, so only the state
    // after the second one counts.
    void set(const QString& keys, const QString& values)
    {
        dialog.findChild<QPlainTextEdit*>("txtX")->setPlainText(keys);
        dialog.findChild<QPlainTextEdit*>("txtY")->setPlainText(values);
    }
    QString message() { return dialog.findChild<QLabel*>("lblInfoError")->text(); }
    bool okEnabled() { return dialog.findChild<QPushButton*>("btnOk")->isEnabled(); }
    QCustomPlot* chart() { return dialog.findChild<QCustomPlot*>("chartValue"); }
    QCheckBox* check(const char* name) { return dialog.findChild<QCheckBox*>(name); }
};

struct ParseCase {
    const char* keys;
    const char* values;
    const char* message; // empty: valid
};

TEST(ValueDataTableDialog, ColumnMessages)
{
    for (const ParseCase& c : {
             ParseCase{"1\n2\n3", "10\n20", "Size doesn't match (3 > 2)."},
             ParseCase{"1\n2", "10\n20\n30", "Size doesn't match (2 < 3)."},
             ParseCase{"1\n3\n2", "1\n2\n3", "B: points must be in ascending order (line 3)."},
             ParseCase{"1\n1\n2", "1\n2\n3", ""},
             ParseCase{"1\n2", "10\nten", "mu: cannot parse number (line 2)."},
             ParseCase{"1\nx", "10\n20", "B: cannot parse number (line 2)."},
             ParseCase{"1\n\n2", "1\n2\n3", "B: cannot parse number (line 2)."},
             ParseCase{" 1\n2\n\n", "10 \n20\n", ""},
         }) {
        // A new dialog for each row, so that the result of an accepted one can't carry over to the
        // next.
        Columns columns;
        columns.set(c.keys, c.values);
        EXPECT_EQ(columns.message(), c.message) << c.keys;
        EXPECT_EQ(columns.okEnabled(), QString(c.message).isEmpty()) << c.keys;
        // Ok closes the dialog only with a valid table.
        columns.dialog.findChild<QPushButton*>("btnOk")->click();
        EXPECT_EQ(columns.dialog.result() == QDialog::Accepted, QString(c.message).isEmpty());
    }

    Columns empty;
    // The columns agree in size here, yet Ok must still refuse a table without points.
    empty.set("", "");
    EXPECT_FALSE(empty.chart()->isEnabled());
    empty.dialog.findChild<QPushButton*>("btnOk")->click();
    EXPECT_NE(empty.dialog.result(), QDialog::Accepted);
}

TEST(ValueDataTableDialog, CurveSamplesAndMarkers)
{
    Columns columns;
    // Both boxes are set explicitly, because a new dialog starts with the view settings of the
    // last use.
    columns.check("chkExtrapolation")->setChecked(false);
    columns.check("chkMarkers")->setChecked(true);
    columns.set("0\n1\n2\n4", "1\n2\n3\n5");
    columns.dialog.findChild<QPushButton*>("btnPlot")->click();
    // Graph 0 is the curve, with 200 samples however few the keys; graph 1 holds the markers, one
    // for each of the four keys.
    auto curve = columns.chart()->graph(0)->data();
    ASSERT_EQ(curve->size(), 200);
    EXPECT_EQ(curve->at(0)->key, 0.0);
    EXPECT_NEAR((curve->constEnd() - 1)->key, 4.0, 1e-12);
    EXPECT_EQ(columns.chart()->graph(1)->data()->size(), 4);

    columns.check("chkExtrapolation")->click();
    // Fetched again, as the redraw may have given the graph a new data container. Extrapolation
    // adds 0.6 at both ends, 15 % of the span from 0 to 4, so the curve runs from -0.6 to 4.6.
    curve = columns.chart()->graph(0)->data();
    EXPECT_NEAR(curve->at(0)->key, -0.6, 1e-12);
    EXPECT_NEAR((curve->constEnd() - 1)->key, 4.6, 1e-12);

    columns.check("chkMarkers")->click();
    EXPECT_EQ(columns.chart()->graph(1)->data()->size(), 0);
    EXPECT_EQ(columns.chart()->graph(0)->data()->size(), 200);
}

TEST(ValueDataTableDialog, TableSettingsAndTheSplineGroup)
{
    DataTable source({0.0, 1.0}, {1.0, 3.0});
    source.setType(DataTableType_CubicSpline);
    ValueDataTableDialog dialog(source, nullptr, "T", "k");
    auto* type = dialog.findChild<QComboBox*>("cmbType");
    auto* spline = dialog.findChild<QGroupBox*>("grpSpline");
    EXPECT_EQ(type->currentText(), "Cubic spline");
    EXPECT_TRUE(spline->isEnabled());

    // Index 0 is the cubic spline, 1 piecewise linear and 2 constant; only the first enables the
    // spline group.
    for (int index : {1, 2}) {
        type->setCurrentIndex(index);
        EXPECT_FALSE(spline->isEnabled());
    }
    type->setCurrentIndex(0);
    EXPECT_TRUE(spline->isEnabled());

    // Both buttons are clicked before the type changes, since click() does nothing on a disabled
    // button. The choices must survive the switch to piecewise linear and reach the table.
    dialog.findChildren<QRadioButton*>().at(1)->click(); // "Second"
    dialog.findChildren<QRadioButton*>().at(3)->click(); // "Linear function"
    type->setCurrentIndex(1);
    dialog.findChild<QPushButton*>("btnOk")->click();
    const DataTable edited = dialog.table();
    EXPECT_EQ(edited.type(), DataTableType_PiecewiseLinear);
    EXPECT_FALSE(edited.splineFirstDerivatives());
    EXPECT_FALSE(edited.extrapolateConstant());
    EXPECT_EQ(edited.points(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(edited.value(0.5), 2.0);
}

TEST(ValueDataTableDialog, MaterialImportAndViewSettingsKept)
{
    // Stands in for the material library; returning true means that a material was chosen.
    setMaterialPicker([](QWidget*, MaterialPick* pick) {
        pick->x = {0.0, 0.5, 1.0};
        pick->y = {4000.0, 3000.0, 1000.0, 7.0}; // the surplus value has no key
        return true;
    });
    {
        Columns columns;
        columns.dialog.findChild<QComboBox*>("cmbType")->setCurrentIndex(2);
        QMetaObject::invokeMethod(&columns.dialog, "doMaterialBrowser");
        columns.dialog.findChild<QPushButton*>("btnOk")->click();
        const DataTable table = columns.dialog.table();
        EXPECT_EQ(table.values(), (std::vector<double>{4000.0, 3000.0, 1000.0}));
        EXPECT_EQ(table.type(), DataTableType_Constant);

        // Changed after Ok was clicked, so keeping them can't depend on accepting the dialog. The
        // block then destroys this dialog before the next one is built.
        columns.check("chkDerivative")->setChecked(true);
        columns.check("chkMarkers")->setChecked(false);
        columns.check("chkExtrapolation")->setChecked(false);
    }
    setMaterialPicker(nullptr);

    Columns again;
    EXPECT_TRUE(again.check("chkDerivative")->isChecked());
    EXPECT_FALSE(again.check("chkMarkers")->isChecked());
    EXPECT_FALSE(again.check("chkExtrapolation")->isChecked());
    // The restored setting must also act: the derivative chart is shown, not just its box ticked.
    EXPECT_FALSE(again.dialog.findChild<QCustomPlot*>("chartDerivative")->isHidden());
}

} // namespace
