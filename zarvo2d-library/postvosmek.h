#pragma once

#include "util/enums.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/module.h"
#include "vosmek2d/solutiontypes.h"

#include <QObject>
#include <memory>
#include <vector>
#include <views/linearizer_multidimensional.h>
#include <views/orderizer.h>

class FieldInfo;

/// The post-processing state: the post-processor's choice (active field, time step, adaptivity
/// step, solution mode) and, for that choice, the display data that the OpenGL views draw: the
/// linearized initial and solution meshes, the polynomial orders, and the linearized contour,
/// scalar and vector quantities. One object per main window, shared by the result views; the
/// views redraw when `processed` is emitted and never build display data themselves.
///
/// Which quantity is shown is steered by the problem's "View_" settings; the quantities come from
/// the active field's plug-in through its view filter.
///
/// GUI thread only. While `refresh` runs the problem's post-processing flag is set, so meshing
/// and solving refuse to start; it is reset on every way out of `refresh`.
class PostVosmek : public QObject
{
    Q_OBJECT

public:
    using ScalarLinearizer = Vosmek::Vosmek2D::Views::LinearizerMultidimensional<
        Vosmek::Vosmek2D::Views::ScalarLinearizerDataDimensions>;
    using VectorLinearizer = Vosmek::Vosmek2D::Views::LinearizerMultidimensional<
        Vosmek::Vosmek2D::Views::VectorLinearizerDataDimensions>;
    using Orderizer = Vosmek::Vosmek2D::Views::Orderizer;

    /// Connects to the scene's `cleared` and the problem's `clearedSolution`, `fieldsChanged`,
    /// `meshed` and `solved`.
    PostVosmek();
    ~PostVosmek() override;

    PostVosmek(const PostVosmek&) = delete;
    PostVosmek& operator=(const PostVosmek&) = delete;

    /// Makes the field active; for another field than the active one the steps are reset to
    /// none, the solution mode to normal and the view variables to the field's own (a stored
    /// variable the field also has is kept); "View_OrderComponent" becomes 1. No data is built.
    void setActiveViewField(FieldInfo* fieldInfo);
    /// Stores the step and sets the problem's post-processing time to it.
    void setActiveTimeStep(int timeStep);
    void setActiveAdaptivityStep(int adaptivityStep) { m_activeAdaptivityStep = adaptivityStep; }
    void setActiveSolutionMode(SolutionMode solutionMode) { m_activeSolutionMode = solutionMode; }

    FieldInfo* activeViewField() const { return m_activeViewField; }
    int activeTimeStep() const { return m_activeTimeStep; }
    int activeAdaptivityStep() const { return m_activeAdaptivityStep; }
    /// -1 when none is chosen.
    int activeSolutionMode() const { return m_activeSolutionMode; }
    bool isProcessed() const { return m_isProcessed; }

    /// @name Display data: owned here, null when not built.
    /// @{
    ScalarLinearizer* initialMeshLinearizer() const { return m_initialMeshLinearizer.get(); }
    ScalarLinearizer* solutionMeshLinearizer() const { return m_solutionMeshLinearizer.get(); }
    Orderizer* orderizer() const { return m_orderizer.get(); }
    ScalarLinearizer* contourLinearizer() const { return m_contourLinearizer.get(); }
    ScalarLinearizer* scalarLinearizer() const { return m_scalarLinearizer.get(); }
    VectorLinearizer* vectorizer() const { return m_vectorizer.get(); }
    /// @}

    /// How many times the displacement is magnified where the views draw the deformed shape of a
    /// structural result (the largest displacement comes out a fifteenth of the model's size); 0
    /// when no view of the last refresh draws it.
    double deformationScale() const { return m_deformationScale; }

    /// The stored spaces and solutions of the active field, time step, adaptivity step and mode.
    MultiArray<double> activeMultiArray() const;
    /// The plug-in's filter of the variable and component over the active solutions.
    /// @throws std::out_of_range when fewer solutions are stored than the field has components
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    viewFilter(const Module::LocalVariable& variable,
               PhysicFieldVariableComp physicFieldVariableComp) const;

    /// Runs `pass`, which processes view filters on several threads (a linearizer), so that the
    /// material values typed in the coordinates that the filters read have their numbers at the
    /// points: where some filter reads such values, a dry pass asks for the points first and this
    /// thread evaluates them at the active step's time (::readingPoints).
    /// @throws what the pass throws; ZarvoException for a value that cannot be evaluated at a
    ///         point
    template <typename Pass>
    void readingPoints(const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& filters,
                       Pass pass) const
    {
        std::vector<CoordinateValues*> numbers;
        for (const auto& filter : filters)
            if (const auto* reads = dynamic_cast<const ReadsCoordinateValues*>(filter.get()))
                numbers.push_back(reads->coordinateValues());
        ::readingPoints(numbers, activeTime(), pass);
    }

signals:
    /// Emitted at the end of every refresh.
    void processed();

public slots:
    /// Rebuilds all display data for the active choice. A failure of a build step is logged and
    /// leaves that step's data null; a failure outside the steps (an order component or a
    /// solution list out of range, a failing view filter) is logged and ends the rebuild early.
    /// `processed` is emitted in every case.
    void refresh();
    /// Drops the data and the choice.
    void clear();
    /// Drops the data; the choice stays.
    void clearView();

private slots:
    void problemMeshed();
    void problemSolved();
    void processMeshed();
    void processSolved();
    void processInitialMesh();
    void processSolutionMesh();
    void processOrder();
    void processRangeContour();
    void processRangeScalar();
    void processRangeVector();

private:
    bool solvedWithActiveField() const;
    /// Gives the linearizer the displacement of a deformable field when `deform` is set.
    template <typename Linearizer> void applyDeformation(Linearizer& linearizer, bool deform);
    /// Time-dependent values of every field's markers at the active step's time.
    void updateTimeFunctions() const;
    /// The time of the active step of a transient field; 0 for the other analyses.
    double activeTime() const;

    bool m_isProcessed = false;
    double m_deformationScale = 0.0;
    std::unique_ptr<ScalarLinearizer> m_initialMeshLinearizer;
    std::unique_ptr<ScalarLinearizer> m_solutionMeshLinearizer;
    std::unique_ptr<Orderizer> m_orderizer;
    std::unique_ptr<ScalarLinearizer> m_contourLinearizer;
    std::unique_ptr<ScalarLinearizer> m_scalarLinearizer;
    std::unique_ptr<VectorLinearizer> m_vectorizer;

    FieldInfo* m_activeViewField = nullptr;
    int m_activeTimeStep = -999;
    int m_activeAdaptivityStep = -999;
    int m_activeSolutionMode = -1;
};
