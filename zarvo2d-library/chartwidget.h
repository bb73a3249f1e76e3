#pragma once

#include "sceneview_preprocessor_chart.h"
#include "vosmek2d/solutiontypes.h"

#include <QMap>
#include <QWidget>
#include <functional>

class ChartView;
class FieldInfo;
class LineEditDouble;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QLabel;

namespace Module
{
class LocalVariable;
}

/// The control panel of the chart tool: a local variable of a solved field sampled along a line
/// of the geometry or over time at one point, drawn into the chart view's plot, exported as
/// columns separated by ";" or saved as a 1024 x 768 PNG picture. The inputs live in the
/// problem's "View_Chart" settings, loaded after each solve and stored by Apply.
class ChartWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChartWidget(ChartView* chart, QWidget* parent = nullptr);

    /// Asks for the file of an export or picture: (parent, caption, folder, filter) -> name,
    /// empty when cancelled. QFileDialog::getSaveFileName unless a test puts its own in place (an
    /// empty function restores the dialog).
    using FileNameRunner =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setSaveFileNameRunner(const FileNameRunner& runner);

    /// The horizontal coordinates of the sample points: the running length along the line, or
    /// the points' first or second coordinate (the "View_ChartHorizontalAxis" codes 2, 0, 1).
    static QList<double> horizontalAxisValues(const QList<Point>& points, int axis);

public slots:
    /// Stores the settings and plots along the line or over time; only for a solved problem.
    void doApply();
    /// Loads the controls from the settings; only for a solved problem.
    void updateControls();

private slots:
    void doField();
    void doFieldVariable(int index);
    void doExportData();
    void doSaveImage();
    /// Every local point variable of the chosen field at the point (vectors as magnitude, "x"
    /// and "y" components), the point's coordinates under the axis names and the time under "t".
    QMap<QString, double> getData(Point point, int timeStep, int adaptivityStep,
                                  SolutionMode solutionType);
    void createChartLine();

private:
    ChartView* m_chart;

    QComboBox* m_field;
    QComboBox* m_variable;
    QComboBox* m_component;
    SceneViewPreprocessorChart* m_preview;
    QTabWidget* m_tabs;
    QWidget* m_geometryPage;
    QWidget* m_timePage;
    LineEditDouble* m_startX;
    LineEditDouble* m_startY;
    LineEditDouble* m_endX;
    LineEditDouble* m_endY;
    LineEditDouble* m_timeX;
    LineEditDouble* m_timeY;
    QList<QLabel*> m_firstLabels;
    QList<QLabel*> m_secondLabels;
    QRadioButton* m_axisLength;
    QRadioButton* m_axisX;
    QRadioButton* m_axisY;
    QSpinBox* m_points;
    QCheckBox* m_reverse;
    QPushButton* m_saveImage;
    QPushButton* m_export;
    QPushButton* m_apply;

    void createControls();

    /// The field whose values are charted, its time step, adaptivity step and solution: the
    /// last stored normal solution of the field chosen in the panel.
    FieldInfo* selectedField() const;
    int selectedTimeStep() const;
    int selectedAdaptivityStep() const;
    SolutionMode selectedSolutionMode() const { return SolutionMode_Normal; }

    int horizontalAxis() const;
    ChartLine geometryLine() const;
    void plotGeometry();
    void plotTime();
    void setAxisLabels(const QString& horizontal, const Module::LocalVariable& variable);
};
