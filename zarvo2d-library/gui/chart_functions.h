#pragma once

// The entry of the charts library: the chart view and its panel, the progress dialog with its
// convergence charts and the dialogs that plot a value (a time function, a data table, a
// material) draw with QCustomPlot, which only the charts library links, so that the plotting
// library loads with the first window or dialog that plots rather than with the program.

class ChartView;
class ChartWidget;
class QAction;
class DataTable;
class Log;
class LogDialogProblem;
class QDialog;
class QString;
class QWidget;
class Value;

struct ChartFunctions {
    /// Raised whenever the table changes; the program takes only a library of its own build.
    static constexpr int currentVersion = 1;
    int version;
    /// The chart view in the parent.
    ChartView* (*createChartView)(QWidget* parent);
    /// The view's checkable action "Chart" (ChartView::viewAction).
    QAction* (*chartViewAction)(ChartView* chart);
    /// The chart panel drawing into the view.
    ChartWidget* (*createChartWidget)(ChartView* chart, QWidget* parent);
    /// The progress dialog of a mesh or solve of the problem (see LogDialog).
    QDialog* (*createLogDialog)(Log* log, LogDialogProblem* problem, QWidget* parent,
                                const QString& title);
    /// Edits the value as a function of time in a modal dialog: true (and the value changed)
    /// when accepted.
    bool (*editTimeFunction)(Value& value);
    /// Edits the table in a modal dialog with the axes' labels: true (and the table changed)
    /// when accepted.
    bool (*editDataTable)(DataTable& table, QWidget* parent, const QString& labelX,
                          const QString& labelY);
    /// Edits the material file in a modal dialog: true (and the name of the file saved) when
    /// accepted.
    bool (*editMaterial)(QString& fileName, QWidget* parent);
};

/// The library's table, loaded with the first call. A library that cannot be loaded (a broken
/// installation) ends the program with the reason, as a missing library of the program would.
const ChartFunctions& charts();

/// The library's one exported function, resolved by name.
#define ZARVO_CHART_FUNCTIONS "zarvo2d_chart_functions"
