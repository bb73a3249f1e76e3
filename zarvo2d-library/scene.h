#pragma once

#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/point.h"

#include <QAction>
#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class LoopsInfo;
struct SceneGeometryState;
class QMenu;
class QUndoStack;
class QWidget;

enum SceneTransformMode {
    SceneTransformMode_Translate = 0,
    SceneTransformMode_Rotate = 1,
    SceneTransformMode_Scale = 2
};

/// What the geometry editor's mouse and keys act on.
enum SceneGeometryMode {
    SceneGeometryMode_OperateOnNodes = 0,
    SceneGeometryMode_OperateOnEdges = 1,
    SceneGeometryMode_OperateOnLabels = 2,
    SceneGeometryMode_Nodes = SceneGeometryMode_OperateOnNodes,
    SceneGeometryMode_Edges = SceneGeometryMode_OperateOnEdges,
    SceneGeometryMode_Labels = SceneGeometryMode_OperateOnLabels
};

/// An action that creates a marker of one module's field: its text is the module's name, and
/// triggering it emits triggered() with the module id.
class NewMarkerAction : public QAction
{
    Q_OBJECT

public:
    /// @param field the module id; the text is its name among the installed modules (empty when
    ///        the id is not installed)
    NewMarkerAction(const QIcon& icon, QObject* parent, const QString& field,
                    const QString& dataDir = QString());

    QString field() const { return m_field; }

signals:
    void triggered(const QString& field);

public slots:
    void doTriggered();

private:
    QString m_field;
};

/// The geometry document: every node, edge and label, the boundaries and materials assigned to
/// them per field, the undo stack of all geometry edits, and the loops derived from the geometry.
/// The Zarvo2D singleton owns the one scene of the process.
///
/// Every change is announced by invalidated(); the scene itself then evaluates positions and
/// angles again and rebuilds its check tables. The add operations of items and markers emit it
/// only when no script runs and invalidation is not stopped ("guarded"). No two nodes and no two
/// labels share a position (Point::operator==), and no two edges join the same nodes with the
/// same arc.
///
/// Items that leave the scene stay alive until clear(), so that nothing that still points at them
/// (commands, views, cached tables) dangles; the tables drop them at their next rebuild.
///
/// Not thread-safe: the GUI thread or a running script's thread edits it, never both.
class Scene : public QObject
{
    Q_OBJECT

public:
    Scene();
    ~Scene() override;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneNodeContainer* nodes;
    SceneEdgeContainer* edges;
    SceneLabelContainer* labels;
    SceneBoundaryContainer* boundaries;
    SceneMaterialContainer* materials;

    /// @name Actions of the editors (children of the scene)
    QAction* actionNewNode;
    QAction* actionNewEdge;  ///< enabled with two nodes and a boundary
    QAction* actionNewLabel; ///< enabled with a material
    QAction* actionDeleteSelected;
    QAction* actionNewBoundary;
    /// One action per installed module, by module id.
    QMap<QString, QAction*> actionNewBoundaries;
    QAction* actionNewMaterial;
    QMap<QString, QAction*> actionNewMaterials;
    QAction* actionTransform; ///< connected by the main window

    /// Makes the per-module marker actions anew for the modules of a data directory (the
    /// installation's when empty); the scene does so once when it is made.
    void createModuleActions(const QString& dataDir = QString());
    /// Puts the marker actions into a context menu: with one field the two plain actions, with
    /// more the sub-menus "New boundary condition" and "New material" (made with the parent) of
    /// the fields' actions in the order of the field ids, with none nothing.
    void addBoundaryAndMaterialMenuItems(QMenu* menu, QWidget* parent);

    /// @name Items; the add operations take ownership
    /// Each clears the problem's solution first. A duplicate is deleted and the stored item
    /// returned (compare the result with the argument to learn which happened).
    SceneNode* addNode(SceneNode* node);
    SceneEdge* addEdge(SceneEdge* edge);
    SceneLabel* addLabel(SceneLabel* label);

    SceneNode* getNode(const Point& point) const;
    /// The first edge from start to end, else the first from end to start; or null.
    SceneEdge* getEdge(const Point& pointStart, const Point& pointEnd) const;
    /// The edge from start to end (this direction only) with the angle within 1e-10 and the
    /// same segments and flag; or null.
    SceneEdge* getEdge(const Point& pointStart, const Point& pointEnd, double angle, int segments,
                       bool isCurvilinear) const;
    SceneLabel* getLabel(const Point& point) const;

    /// @name Markers; the add operations take ownership
    void addBoundary(SceneBoundary* boundary);
    /// Edges carrying the boundary fall back to their field's "none" boundary; the boundary is
    /// deleted.
    void removeBoundary(SceneBoundary* boundary);
    /// The first boundary of the field with exactly that name; null when there is none.
    SceneBoundary* getBoundary(const FieldInfo* field, const QString& name) const;
    void addMaterial(SceneMaterial* material);
    void removeMaterial(SceneMaterial* material);
    SceneMaterial* getMaterial(const FieldInfo* field, const QString& name) const;
    /// The selected edges carry the boundary for its field from now on; then nothing is selected.
    void setBoundary(SceneBoundary* boundary);
    void setMaterial(SceneMaterial* material);

    /// @name Selection and highlighting
    void selectNone();
    void selectAll(SceneGeometryMode mode);
    void highlightNone();
    int selectedCount() const;
    int highlightedCount() const;

    /// The box around all nodes, edges and labels; (-0.5, -0.5)-(0.5, 0.5) for an empty scene.
    RectPoint boundingBox() const;

    QUndoStack* undoStack() const { return m_undoStack; }
    LoopsInfo* loopsInfo() const { return m_loopsInfo; }

    /// @name A script's run as one step of the undo stack
    /// From beginScriptStep() to endScriptStep() the commands the scene records go to a stack of
    /// their own that is then dropped, and the run's changes of the geometry become one step
    /// (SceneScriptCommand) of the undo stack: Undo never skips past what a script did. A run
    /// that clears the scene (a new or an opened problem) leaves the stack empty, as File › New
    /// does. A second begin while a run is open changes nothing.
    void beginScriptStep();
    void endScriptStep();

    /// @name Tables of the last check (rebuilt on invalidation, outside scripts)
    QList<SceneEdge*> crossings() const { return m_crossings; }
    QMultiMap<SceneEdge*, SceneNode*> lyingEdgeNodes() const { return m_lyingEdgeNodes; }
    QMap<SceneNode*, int> numberOfConnectedNodeEdges() const
    {
        return m_numberOfConnectedNodeEdges;
    }

    /// @name Transformations of the selection
    /// Each is one undoable macro. With copy the selection stays and transformed copies are
    /// added, carrying the boundaries and materials only with withMarkers. An object that would
    /// land on an unselected object of its kind stops that kind's step with a warning in the log.
    void transformTranslate(const Point& point, bool copy, bool withMarkers);
    /// @param angle degrees, counter-clockwise about the point
    void transformRotate(const Point& point, double angle, bool copy, bool withMarkers);
    void transformScale(const Point& point, double scaleFactor, bool copy, bool withMarkers);

    /// Writes the nodes and edges as a legacy ASCII VTK poly-data file (generateVtkGeometry()).
    /// @return false when the file cannot be written; the failure is logged under "VTK Geometry
    ///         export" with "Could not create VTK file (%1)" and the system's reason
    bool exportVTKGeometry(const QString& fileName);

    /// Deletes the selected nodes (with their edges), edges and labels as one undoable macro
    /// "Delete selected".
    void deleteSelected();

    /// @name Checks before meshing and solving
    /// Each throws ZarvoGeometryException with a message naming the first defect found.
    /// @throws ZarvoGeometryException "Point %1 and %2 has the same coordinates."
    void checkTwoNodesSameCoordinates() const;
    /// Coincident nodes, nodes left of the axis, unconnected, end and lying nodes, crossings; the
    /// check tables are computed afresh first.
    void checkGeometryResult();
    /// Labels, boundaries and materials present and assigned.
    void checkGeometryAssignement() const;

    /// Merges a node into another node at the same place (within 1e-10): the edges ending in it
    /// move to the other node and the node leaves the scene.
    void checkNodeConnect(SceneNode* node);

    /// @name Problem files
    /// Files are written in the current format (3.1) only; older formats are converted into a
    /// copy in the temporary problem directory before they are read, the opened file is never
    /// changed. A problem file is a program: its start-up script and value expressions run while
    /// it is read.
    /// @{
    /// Saves the document. With saveLastProblemDir, and unless the file lies in the temporary
    /// problem directory, the file's path is remembered under "General/LastProblemDir" and
    /// becomes the problem's file name; then writeToFile31().
    /// @throws ZarvoException as writeToFile31()
    void writeToFile(const QString& fileName, bool saveLastProblemDir);
    /// Writes the document as a format 3.1 file. The whole text replaces the file in one step:
    /// a file that cannot be written keeps its earlier content. Emits fileNameChanged() with the
    /// absolute path unless the base name is the temporary problem file's.
    /// @throws ZarvoException "File '%1' cannot be saved." when the file cannot be written, the
    ///         bindings' short text when the tree cannot be serialized
    void writeToFile31(const QString& fileName);
    /// Opens a problem file of any supported version; files of older versions are converted
    /// first (transformFile()). Failures of the conversion and of the reading are logged under
    /// "Problem" and the call returns normally.
    /// @throws ZarvoException "File '%1' cannot be opened (%2)." or "File '%1' is not valid
    ///         Zarvo2D data file." before anything of the document changes
    void readFromFile(const QString& fileName);
    /// readFromFile() for callers that report every failure themselves (scripts): failures of
    /// the conversion and of the reading are thrown too.
    void readFromFileChecked(const QString& fileName);
    /// Replaces the document by the content of a format 3.1 file. A file that does not parse as
    /// a problem file leaves the document unchanged; any later failure (a value that does not
    /// evaluate, a field whose plug-in cannot be loaded, an index that names no item) leaves an
    /// empty document without a file name, never a half-read one.
    /// @throws ZarvoException with the bindings' text ("expected element not encountered:
    ///         geometry"), the scripting engine's error text, or the message of the failure
    void readFromFile31(const QString& fileName);
    /// Replaces the document by the content of a format 2.1 file, read as a plain DOM tree. A
    /// file of version 2.0 (or without a version) is offered a conversion first; the converted
    /// text goes into a copy in the temporary problem directory, which is then read.
    /// @throws ZarvoException "File '%1' cannot be opened (%2).", "File '%1' is not valid
    ///         Zarvo2D file.", or the failure of a field, a boundary type or a value; after a
    ///         failure the document is empty
    void readFromFile21(const QString& fileName);
    /// Answers readFromFile21()'s question whether a version 2.0 file is to be converted; true
    /// converts. By default a question box on the active window asks.
    using ConversionQuestion = std::function<bool(const QString& fileName)>;
    /// Replaces the question (tests answer at once); an empty function restores the box.
    static void setConversionQuestion(ConversionQuestion question);
    /// Converts the problem file of the given version step by step into tempFileName as a
    /// format 3.1 document (2.0 or no version -> 2.1 -> 3.0 -> 3.1).
    /// @throws ZarvoException "It is impossible to transform data file." for a version without
    ///         a step, "File cannot be saved (%2)." when the copy cannot be written, "File '%1'
    ///         cannot be converted." when a stylesheet gives no document
    void transformFile(const QString& fileName, const QString& tempFileName, double version);
    /// @}

    /// @name DXF drawings
    /// @{
    /// Adds the lines, arcs, circles, polylines, splines and block insertions of a DXF drawing
    /// as nodes and edges (see DxfFilter); then emits invalidated() once. A file that cannot be
    /// read changes nothing.
    /// @throws ZarvoException naming the file and the fault
    void readFromDxf(const QString& fileName);
    /// Writes the edges as an AutoCAD 2000 ASCII drawing of lines and arcs; a failure leaves an
    /// existing file as it was.
    /// @throws ZarvoException "File '%1' cannot be saved (%2)."
    void writeToDxf(const QString& fileName);
    /// @}

    /// Runs the start-up script in a private dictionary and evaluates every expression of the
    /// scene against it; a script that runs becomes the problem's start-up script.
    /// @return empty when everything evaluated, "Undefined variable" when the script ran but an
    ///         expression failed (each failure is logged), else the script's error text
    QString checkStartupScript(QString script);

    /// @name Solution archives ("<folder>/<base name>.sol" beside the problem file)
    /// Both report through the log and throw nothing.
    /// @{
    /// Packs the cache directory into the archive.
    void writeSolutionToFile(const QString& problemFileName);
    /// Unpacks the archive into the cache directory (entries that would land outside it are
    /// refused) and loads the initial meshes and the stored solutions.
    void readSolutionFromFile(const QString& problemFileName);
    /// The archive of a problem file. Two problem files of one folder never share it: a base
    /// name that already holds a dot ("a.b.z2d") keeps its whole complete base name.
    static QString solutionArchiveName(const QString& problemFileName);
    /// @}

    /// Emits invalidated(), always.
    void invalidate();
    /// While set, the guarded operations emit nothing; whoever sets it clears it.
    void stopInvalidating(bool stop) { m_stopInvalidating = stop; }

    /// Empties the document: undo stack, the problem's fields and configuration, items, markers
    /// and loops; then the field-less "none" markers are added and cleared(),
    /// fileNameChanged("unnamed") and invalidated() are emitted, in this order.
    void clear();

signals:
    void invalidated();
    void cleared();
    void defaultValues();
    void fileNameChanged(const QString& fileName);

public slots:
    /// Each opens the new object's dialog and, when accepted and no equal object is there,
    /// stores it with an undo command (markers without one).
    void doNewNode(const Point& point = Point());
    void doNewEdge();
    void doNewLabel(const Point& point = Point());
    void doDeleteSelected();
    /// A new boundary of the problem's first field (by id).
    void doNewBoundary();
    void doNewBoundary(const QString& field);
    void doNewMaterial();
    void doNewMaterial(const QString& field);

    /// Brings the markers of edges, labels and the marker lists in line with the problem's
    /// fields. Emits nothing.
    void doFieldsChanged();

private slots:
    void doInvalidated();

private:
    QUndoStack* m_undoStack;
    // While a script runs: the undo stack of the window, and the geometry the run found.
    QUndoStack* m_recordedUndoStack = nullptr;
    std::unique_ptr<SceneGeometryState> m_scriptStepBefore;
    LoopsInfo* m_loopsInfo = nullptr;
    QMultiMap<SceneEdge*, SceneNode*> m_lyingEdgeNodes;
    QMap<SceneNode*, int> m_numberOfConnectedNodeEdges;
    QList<SceneEdge*> m_crossings;
    bool m_stopInvalidating = false;

    /// Emits invalidated() unless a script runs or invalidation is stopped.
    void invalidateGuarded();
    static bool isScriptRunning();
    static void clearSolution();

    void createActions();

    void readProblemFile(const QString& fileName, bool logFailures);

    void transform(const QString& name, SceneTransformMode mode, const Point& point, double angle,
                   double scaleFactor, bool copy, bool withMarkers);
    bool moveSelectedNodes(SceneTransformMode mode, const Point& point, double angle,
                           double scaleFactor, bool copy);
    bool moveSelectedEdges(SceneTransformMode mode, const Point& point, double angle,
                           double scaleFactor, bool copy, bool withMarkers);
    bool moveSelectedLabels(SceneTransformMode mode, const Point& point, double angle,
                            double scaleFactor, bool copy, bool withMarkers);
    static Point calculateNewPoint(SceneTransformMode mode, const Point& original,
                                   const Point& point, double angle, double scaleFactor);

    void findLyingEdgeNodes();
    void findNumberOfConnectedNodeEdges();
    void findCrossings();
};
