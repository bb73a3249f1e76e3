/*
 * Shows the problem as a tree, with the materials and boundary conditions of each field and then
 * the nodes, edges and labels of the geometry, and lets the user select, edit and delete them.
 * Marker and geometry items carry a pointer to their object in Qt::UserRole, and the handlers find
 * out what an item stands for by reading it back. Making an item current selects its objects in
 * the scene and switches the editing mode of the scene view; the actions then work on the current
 * item. The pointers are not owned, so refresh rebuilds the whole tree after a change instead of
 * patching it. The grid inputs below the tree reach the settings through the Apply button.
 */
#include "preprocessorwidget.h"

#include "codrel/pythonengine_zarvo.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "sceneview_preprocessor.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The destructor writes under these keys and createControls reads them, so both places have to use
// the same ones.
const char* const splitterStateKey = "PreprocessorWidget/SplitterState";
const char* const splitterGeometryKey = "PreprocessorWidget/SplitterGeometry";

// Bold, as QFont::Bold, the weight the group items are shown in.
constexpr int groupFontWeight = 75;

bool scriptRunning()
{
    // Without an engine no script can be running, so a null engine counts as "not running".
    const PythonEngineZarvo* engine = currentPythonEngineZarvo();
    return engine && engine->isScriptRunning();
}

QString exponent(double value)
{
    // Two digits after the point in exponent form, so 0.1234 becomes "1.23e-01".
    return QString::number(value, 'e', 2);
}

QTreeWidgetItem* groupItem(QTreeWidgetItem* parent, const QString& text, const QFont& font,
                           const QString& iconName = QString())
{
    // Group items get no data in Qt::UserRole. The lookups below therefore give null for them, and
    // properties and deletion have nothing to act on.
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    item->setFont(0, font);
    if (!iconName.isEmpty())
        item->setIcon(0, icon(iconName));
    return item;
}

// A marker item: its icon and grey text when no object carries it.
QTreeWidgetItem* markerItem(const QString& text, const QVariant& data, bool used,
                            const QString& iconName)
{
    // Made without a parent; the caller collects the items in a list, and addChildren hands them
    // to the tree, which then owns them.
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setData(0, Qt::UserRole, data);
    // The icon of an unused marker has the same name with a suffix: "scene-edgemarker" becomes
    // "scene-edgemarker-notused". Both icons must exist for a new kind of marker.
    item->setIcon(0, icon(used ? iconName : iconName + "-notused"));
    if (!used)
        item->setForeground(0, QBrush(Qt::gray));
    return item;
}

QTreeWidgetItem* objectItem(const QString& text, SceneBasic* object, const QString& iconName)
{
    auto* item = new QTreeWidgetItem();
    item->setText(0, text);
    item->setIcon(0, icon(iconName));
    // The variant has to hold a type that objectOf can read back, or the item would be treated
    // like a group.
    item->setData(0, Qt::UserRole, object->variant());
    return item;
}

SceneBasic* objectOf(const QTreeWidgetItem* item)
{
    // A variant that holds another type yields a null pointer here, not an error. This is what
    // lets the callers try the three lookups in turn to tell geometry, boundaries and materials
    // apart.
    return item ? item->data(0, Qt::UserRole).value<SceneBasic*>() : nullptr;
}
SceneBoundary* boundaryOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).value<SceneBoundary*>() : nullptr;
}
SceneMaterial* materialOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).value<SceneMaterial*>() : nullptr;
}

} // namespace

PreprocessorWidget::PreprocessorWidget(SceneViewPreprocessor* sceneView, QWidget* parent)
    : QWidget(parent), m_sceneViewPreprocessor(sceneView)
{
    // Done before the tree gets its first item, since the items keep marker pointers in variants.
    registerSceneMarkerMetaTypes();
    setMinimumWidth(160);
    setObjectName("PreprocessorView");

    createActions();
    // The menu has to exist before createMenu fills it, and the actions before they are added to
    // it; the tree made by createControls is needed by the connections below.
    mnuPreprocessor = new QMenu(this);
    createControls();

    Scene* scene = Zarvo2D::scene();
    connect(scene, &Scene::cleared, this, &PreprocessorWidget::refresh);
    connect(scene, &Scene::invalidated, this, &PreprocessorWidget::refresh);
    connect(Zarvo2D::problem(), &Problem::solved, this, &PreprocessorWidget::refresh);
    connect(Zarvo2D::problem(), &Problem::timeStepChanged, this, &PreprocessorWidget::refresh);
    // While a script runs, refresh leaves the tree alone, so this signal is what asks for the
    // rebuild afterwards. The connection is made just once, here, and needs an engine that already
    // exists.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        connect(engine, &PythonEngine::executedScript, this, &PreprocessorWidget::refresh);
    connect(trvWidget, &QTreeWidget::customContextMenuRequested, this,
            &PreprocessorWidget::doContextMenu);
    connect(trvWidget, &QTreeWidget::currentItemChanged, this, &PreprocessorWidget::doItemChanged);
    connect(trvWidget, &QTreeWidget::itemDoubleClicked, this,
            &PreprocessorWidget::doItemDoubleClicked);

    createMenu();

    // No item is current yet, so there is nothing that the two actions could work on.
    actProperties->setEnabled(false);
    actDelete->setEnabled(false);
    scene->selectNone();
    scene->highlightNone();
}

PreprocessorWidget::~PreprocessorWidget()
{
    // The splitter is a child widget and is destroyed after this body, so its state can still be
    // read here.
    QSettings settings;
    settings.setValue(splitterStateKey, splitter->saveState());
    settings.setValue(splitterGeometryKey, splitter->saveGeometry());
}

void PreprocessorWidget::createActions()
{
    // Both actions belong to this widget, not to the menu, and so outlive each rebuild of the
    // menu.
    actProperties = new QAction(icon("scene-properties"), tr("&Properties"), this);
    actProperties->setObjectName("actProperties");
    connect(actProperties, &QAction::triggered, this, &PreprocessorWidget::doProperties);

    actDelete = new QAction(icon("scene-delete"), tr("&Delete"), this);
    actDelete->setObjectName("actDelete");
    connect(actDelete, &QAction::triggered, this, &PreprocessorWidget::doDelete);
}

void PreprocessorWidget::createControls()
{
    // The help of each editing mode comes from the translation of its key; without one the
    // English text stands in, not the bare key. Both are marked for the translation tools, so that
    // a language lacking them is found.
    const auto helpText = [this](const char* key, const char* fallback, const char* name) {
        auto* text = new QTextEdit(this);
        text->setObjectName(name);
        text->setReadOnly(true);
        // tr returns its argument when there is no translation, so a result equal to the key means
        // that the key is missing in the current language.
        const QString translated = tr(key);
        text->setText(translated == QLatin1String(key) ? tr(fallback) : translated);
        return text;
    };
    txtViewNodes = helpText(
        QT_TR_NOOP("Tooltip_OperateOnNodes"),
        QT_TR_NOOP("Operate on nodes: Ctrl and a click adds a node, a click selects one, Space "
                   "opens the properties of the selection."),
        "txtViewNodes");
    txtViewEdges = helpText(
        QT_TR_NOOP("Tooltip_OperateOnEdges"),
        QT_TR_NOOP("Operate on edges: Ctrl and clicks on two nodes add an edge, a click selects "
                   "one, Space opens the properties of the selection."),
        "txtViewEdges");
    txtViewLabels = helpText(
        QT_TR_NOOP("Tooltip_OperateOnLabels"),
        QT_TR_NOOP("Operate on labels: Ctrl and a click adds a label, a click selects one, Space "
                   "opens the properties of the selection."),
        "txtViewLabels");
    // The node help is the one shown at first; loadTooltip changes over when the editing mode
    // does.
    txtViewEdges->setVisible(false);
    txtViewLabels->setVisible(false);

    trvWidget = new QTreeWidget(this);
    trvWidget->setObjectName("trvWidget");
    trvWidget->setHeaderHidden(true);
    // Makes the tree send customContextMenuRequested, which doContextMenu answers; with the
    // default policy that signal would not come.
    trvWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    trvWidget->setMouseTracking(true);
    trvWidget->setColumnCount(1);
    trvWidget->setColumnWidth(0, 150);
    trvWidget->setIndentation(12);

    // The text is a placeholder until the first refresh puts in the stored grid step.
    txtGridStep = new QLineEdit("0.1");
    txtGridStep->setObjectName("txtGridStep");
    txtGridStep->setValidator(new QDoubleValidator(txtGridStep));
    chkSnapToGrid = new QCheckBox(tr("Snap to grid"));
    chkSnapToGrid->setObjectName("chkSnapToGrid");
    auto* btnApply = new QPushButton(tr("Apply"));
    btnApply->setObjectName("btnApply");
    connect(btnApply, &QPushButton::clicked, this, &PreprocessorWidget::doApply);

    auto* layoutTree = new QGridLayout();
    layoutTree->addWidget(trvWidget, 0, 0, 1, 4);
    layoutTree->addWidget(new QLabel(tr("Grid step:")), 1, 0);
    layoutTree->addWidget(txtGridStep, 1, 1);
    layoutTree->addWidget(chkSnapToGrid, 1, 2);
    layoutTree->addWidget(btnApply, 1, 3);
    layoutTree->setColumnStretch(1, 1);
    // Created without a parent; the splitter takes ownership when the widget is added to it.
    auto* widgetTree = new QWidget();
    widgetTree->setLayout(layoutTree);

    auto* layoutHelp = new QHBoxLayout();
    layoutHelp->addWidget(txtViewNodes);
    layoutHelp->addWidget(txtViewEdges);
    layoutHelp->addWidget(txtViewLabels);
    auto* widgetHelp = new QWidget();
    widgetHelp->setLayout(layoutHelp);

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(widgetTree);
    splitter->addWidget(widgetHelp);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 3);
    layout->addWidget(splitter);
    setLayout(layout);

    // Restored after both parts are in the splitter, because the saved sizes are applied to the
    // widgets it holds. On the first start the settings give empty arrays, which the splitter
    // rejects, keeping its default layout.
    QSettings settings;
    splitter->restoreState(settings.value(splitterStateKey).toByteArray());
    splitter->restoreGeometry(settings.value(splitterGeometryKey).toByteArray());
}

void PreprocessorWidget::createMenu()
{
    Scene* scene = Zarvo2D::scene();
    // Rebuilt from scratch on each change of the current item, since the scene adds its own
    // boundary and material entries. Clearing removes the shared actions from the menu but does
    // not delete them, as they belong to other objects.
    mnuPreprocessor->clear();
    mnuPreprocessor->addAction(scene->actionNewNode);
    mnuPreprocessor->addAction(scene->actionNewEdge);
    mnuPreprocessor->addAction(scene->actionNewLabel);
    mnuPreprocessor->addSeparator();
    scene->addBoundaryAndMaterialMenuItems(mnuPreprocessor, this);
    mnuPreprocessor->addSeparator();
    mnuPreprocessor->addAction(actDelete);
    mnuPreprocessor->addSeparator();
    mnuPreprocessor->addAction(actProperties);
}

void PreprocessorWidget::refresh()
{
    const ProblemSetting* setting = Zarvo2D::problem()->setting();
    // The stored settings win: a step or tick that was changed in the panel but not applied is
    // replaced at each refresh.
    txtGridStep->setText(
        QString::number(setting->value(ProblemSetting::View_GridStep).toDouble(), 'g', 6));
    chkSnapToGrid->setChecked(setting->value(ProblemSetting::View_SnapToGrid).toBool());

    // A script may change the scene many times, and rebuilding the tree for each change would be
    // wasted work. The grid inputs above are still updated.
    if (scriptRunning())
        return;

    // Painting is off while the tree is rebuilt, which avoids flicker. It is switched on again at
    // the end, so a new early return in between would leave the widget frozen.
    setUpdatesEnabled(false);
    // Deletes the items, so a QTreeWidgetItem pointer taken before a refresh must not be used
    // after it, and the expanded and current states are lost as well.
    trvWidget->clear();
    QFont fontGroup = trvWidget->font();
    fontGroup.setWeight(groupFontWeight);

    const Scene* scene = Zarvo2D::scene();
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        // Giving the tree as parent adds the item at once as a top-level one.
        auto* fieldNode = new QTreeWidgetItem(trvWidget);
        fieldNode->setText(0, field->name());
        fieldNode->setFont(0, fontGroup);
        fieldNode->setExpanded(true);

        QTreeWidgetItem* materialsNode =
            groupItem(fieldNode, tr("Materials"), fontGroup, "scenelabelmarker");
        materialsNode->setExpanded(true);
        QList<QTreeWidgetItem*> materials;
        // A material counts as used when at least one label carries it; otherwise its item turns
        // grey.
        for (SceneMaterial* material : scene->materials->filter(field).items())
            materials.append(markerItem(material->name(), QVariant::fromValue(material),
                                        !scene->labels->withMarker(material).isEmpty(),
                                        "scene-labelmarker"));
        materialsNode->addChildren(materials);

        QTreeWidgetItem* boundariesNode =
            groupItem(fieldNode, tr("Boundary conditions"), fontGroup, "sceneedgemarker");
        boundariesNode->setExpanded(true);
        QList<QTreeWidgetItem*> boundaries;
        // Used means here that some edge carries the boundary. The two texts are put in by a
        // single arg call, so a "%2" inside a boundary's name is left as it is and not taken for
        // the second place.
        for (SceneBoundary* boundary : scene->boundaries->filter(field).items())
            boundaries.append(
                markerItem(QString("%1 (%2)").arg(boundary->name(),
                                                  field->boundaryType(boundary->type()).name()),
                           QVariant::fromValue(boundary),
                           !scene->edges->withMarker(boundary).isEmpty(), "scene-edgemarker"));
        boundariesNode->addChildren(boundaries);
    }

    auto* geometryNode = new QTreeWidgetItem(trvWidget);
    geometryNode->setText(0, tr("Geometry"));
    geometryNode->setFont(0, fontGroup);
    geometryNode->setExpanded(false);

    QTreeWidgetItem* nodesNode = groupItem(geometryNode, tr("Nodes"), fontGroup, "scenenode");
    QList<QTreeWidgetItem*> nodes;
    // The number is the position in the scene's list, counted from 0 and started again for each
    // kind of object. It is not stored anywhere and shifts when an earlier object is deleted.
    int number = 0;
    // The third node, at (0.5, 0), appears as "2 - [5.00e-01; 0.00e+00]".
    for (SceneNode* node : scene->nodes->items())
        nodes.append(objectItem(QString("%1 - [%2; %3]")
                                    .arg(number++)
                                    .arg(exponent(node->point().x), exponent(node->point().y)),
                                node, "scene-node"));
    nodesNode->addChildren(nodes);

    QTreeWidgetItem* edgesNode = groupItem(geometryNode, tr("Edges"), fontGroup, "sceneedge");
    QList<QTreeWidgetItem*> edges;
    number = 0;
    for (SceneEdge* edge : scene->edges->items())
        edges.append(objectItem(QString("%1 - %2 m").arg(number++).arg(exponent(edge->length())),
                                edge, "scene-edge"));
    edgesNode->addChildren(edges);

    QTreeWidgetItem* labelsNode = groupItem(geometryNode, tr("Labels"), fontGroup, "scenelabel");
    QList<QTreeWidgetItem*> labels;
    number = 0;
    for (SceneLabel* label : scene->labels->items())
        labels.append(objectItem(QString("%1 - [%2; %3]")
                                     .arg(number++)
                                     .arg(exponent(label->point().x), exponent(label->point().y)),
                                 label, "scene-label"));
    labelsNode->addChildren(labels);

    setUpdatesEnabled(true);
}

void PreprocessorWidget::loadTooltip(SceneGeometryMode sceneMode)
{
    // Each text is bound to one mode, so at most one is visible, and none for a mode other than
    // these three.
    txtViewNodes->setVisible(sceneMode == SceneGeometryMode_OperateOnNodes);
    txtViewEdges->setVisible(sceneMode == SceneGeometryMode_OperateOnEdges);
    txtViewLabels->setVisible(sceneMode == SceneGeometryMode_OperateOnLabels);
}

void PreprocessorWidget::doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    Q_UNUSED(previous)

    createMenu();

    Scene* scene = Zarvo2D::scene();
    // Starts from the state without a selection; a branch below switches the actions on again. A
    // group item matches no branch and so leaves both off.
    actProperties->setEnabled(false);
    actDelete->setEnabled(false);
    scene->selectNone();
    scene->highlightNone();

    // There is no item when the context menu is opened over empty space.
    if (!current)
        return;

    // Triggering a mode clears the selection, so the objects are selected after it.
    SceneViewPreprocessor* view = m_sceneViewPreprocessor;
    // Takes the action as a pointer to a member, so that the test for a missing view stands in one
    // place and the branches below can name the mode alone.
    const auto setMode = [view](QAction* SceneViewPreprocessor::*mode) {
        if (view)
            (view->*mode)->trigger();
    };
    // The item's kind decides the mode: a geometry object switches to the mode of its own type, a
    // boundary to edges and a material to labels.
    if (SceneBasic* object = objectOf(current)) {
        setMode(&SceneViewPreprocessor::actSceneModePreprocessor);
        if (dynamic_cast<SceneNode*>(object))
            setMode(&SceneViewPreprocessor::actOperateOnNodes);
        else if (dynamic_cast<SceneEdge*>(object))
            setMode(&SceneViewPreprocessor::actOperateOnEdges);
        else if (dynamic_cast<SceneLabel*>(object))
            setMode(&SceneViewPreprocessor::actOperateOnLabels);
        object->setSelected(true);
        actProperties->setEnabled(true);
        actDelete->setEnabled(true);
    } else if (SceneBoundary* boundary = boundaryOf(current)) {
        setMode(&SceneViewPreprocessor::actOperateOnEdges);
        // A boundary has no shape of its own, so the edges that carry it are selected; for an
        // unused one the set is empty and nothing lights up, yet the actions are enabled.
        scene->edges->withMarker(boundary).setSelected(true);
        actProperties->setEnabled(true);
        actDelete->setEnabled(true);
    } else if (SceneMaterial* material = materialOf(current)) {
        setMode(&SceneViewPreprocessor::actOperateOnLabels);
        // The same for a material, which is carried by labels.
        scene->labels->withMarker(material).setSelected(true);
        actProperties->setEnabled(true);
        actDelete->setEnabled(true);
    }

    refreshView();
}

void PreprocessorWidget::doItemDoubleClicked(QTreeWidgetItem* item, int role)
{
    // The double click has already made its item the current one, and doProperties reads that.
    Q_UNUSED(item)
    Q_UNUSED(role)
    doProperties();
}

void PreprocessorWidget::doProperties()
{
    QTreeWidgetItem* item = trvWidget->currentItem();
    if (!item)
        return;

    // Group items return without a dialog, so the result is used only where one was shown.
    int result = QDialog::Rejected;
    if (SceneBasic* object = objectOf(item))
        result = object->showDialog(this, false);
    else if (SceneBoundary* boundary = boundaryOf(item))
        result = SceneDialogs::runMarker(boundary, this);
    else if (SceneMaterial* material = materialOf(item))
        result = SceneDialogs::runMarker(material, this);
    else
        return;

    // A cancelled dialog changes nothing, and the tree keeps its current item and expanded
    // branches. After an accepted one names, types or coordinates may differ, so it is rebuilt;
    // the item must not be used after that.
    if (result == QDialog::Accepted) {
        refreshView();
        refresh();
    }
}

void PreprocessorWidget::doDelete()
{
    QTreeWidgetItem* item = trvWidget->currentItem();
    if (!item)
        return;

    Scene* scene = Zarvo2D::scene();
    if (SceneBasic* object = objectOf(item)) {
        // Through the undo stack: the object alone selected, then the scene's undoable deletion
        // (a node takes its edges with it).
        scene->selectNone();
        // Must follow selectNone, because deleteSelected takes whatever is selected in the scene,
        // including objects picked there with the mouse.
        object->setSelected(true);
        scene->deleteSelected();
    } else if (SceneBoundary* boundary = boundaryOf(item)) {
        scene->removeBoundary(boundary);
    } else if (SceneMaterial* material = materialOf(item)) {
        scene->removeMaterial(material);
    }

    // The items still point to what was just removed, so the tree is rebuilt at once, before
    // anyone can click on them.
    refresh();
    refreshView();
}

void PreprocessorWidget::refreshView()
{
    // The widget also works without a scene view; there is then nothing to redraw.
    if (m_sceneViewPreprocessor)
        m_sceneViewPreprocessor->refresh();
}

void PreprocessorWidget::keyPressEvent(QKeyEvent* event)
{
    // Reached when the focused child does not use the key itself. Keys other than Delete go on to
    // the base class.
    if (event->key() == Qt::Key_Delete) {
        doDelete();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreprocessorWidget::doContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = trvWidget->itemAt(pos);
    // Called directly, because setCurrentItem sends its signal only when the item changes. A right
    // click on the item that is already current, or on empty space, would otherwise open a menu
    // with outdated entries and enabled states.
    doItemChanged(item, nullptr);
    if (item)
        trvWidget->setCurrentItem(item);
    // Shows the menu and returns at once; the chosen action arrives later through its own signal.
    mnuPreprocessor->popup(QCursor::pos());
}

void PreprocessorWidget::doApply()
{
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    // Up to this point the two inputs are just text and a tick in the panel. Here they become the
    // settings that refresh reads back.
    setting->setValue(ProblemSetting::View_GridStep, txtGridStep->text().toDouble());
    setting->setValue(ProblemSetting::View_SnapToGrid, chkSnapToGrid->isChecked());
}
