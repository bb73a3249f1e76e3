/*
 * Offers translation, rotation and scaling of the scene's selection on three tabs that share the
 * copy options and the Apply button. The controls are built once, in the constructor; showDialog()
 * is the way to open the dialog, because the coordinate labels get their axis names there. Apply
 * evaluates the entries of the front tab, hands the numbers to the scene and refreshes the view,
 * leaving the dialog open for another step.
 */
#include "gui/scenetransformdialog.h"

#include "gui/valuelineedit.h"
#include "scene.h"
#include "sceneview_preprocessor.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{
// The constructor restores from this key and the destructor writes to it, so both must use the
// same one.
const char* const geometryKey = "SceneTransformDialog/Geometry";
}

SceneTransformDialog::SceneTransformDialog(SceneViewPreprocessor* sceneView, QWidget* parent)
    : QDialog(parent), m_sceneView(sceneView)
{
    setWindowTitle(tr("Transform"));
    setWindowIcon(icon("scene-transform"));
    createControls();
    restoreWindowSize(this, geometryKey, QSize());
}

SceneTransformDialog::~SceneTransformDialog()
{
    // Written when the dialog is destroyed, not each time it is closed.
    QSettings().setValue(geometryKey, saveGeometry());
}

void SceneTransformDialog::createControls()
{
    // Makes an input that starts at 0, so an untouched translation or rotation moves nothing. The
    // object name identifies the input among the dialog's children.
    const auto entry = [this](const char* name) {
        auto* edit = new ValueLineEdit(this);
        edit->setObjectName(name);
        edit->setValue(Value("0"));
        return edit;
    };
    m_translateX = entry("translateX");
    m_translateY = entry("translateY");
    m_rotateBasePointX = entry("rotateBasePointX");
    m_rotateBasePointY = entry("rotateBasePointY");
    m_rotateAngle = entry("rotateAngle");
    m_scaleBasePointX = entry("scaleBasePointX");
    m_scaleBasePointY = entry("scaleBasePointY");
    m_scaleFactor = entry("scaleFactor");
    // Scaling by 0 would collapse the selection.
    m_scaleFactor->setValue(Value("1"));
    // The entry was created with 0, which this condition excludes, so it is given 1 first. A
    // factor of 1 also keeps the size as it is.
    m_scaleFactor->setCondition("value != 0");

    // A page of two coordinate rows and a third row.
    const auto page = [this](ValueLineEdit* first, ValueLineEdit* second, QLabel* thirdLabel,
                             ValueLineEdit* third) {
        auto* widget = new QWidget(this);
        auto* grid = new QGridLayout();
        auto* firstLabel = new QLabel("X:");
        auto* secondLabel = new QLabel("Y:");
        // Kept so that showDialog() can replace the X and Y placeholders on all three pages.
        m_firstLabels.append(firstLabel);
        m_secondLabels.append(secondLabel);
        grid->addWidget(firstLabel, 0, 0);
        grid->addWidget(first, 0, 1);
        grid->addWidget(secondLabel, 1, 0);
        grid->addWidget(second, 1, 1);
        grid->addWidget(thirdLabel, 2, 0);
        // Translation has no third entry: it passes null and an empty label, which still takes up
        // the third row.
        if (third)
            grid->addWidget(third, 2, 1);
        widget->setLayout(grid);
        return widget;
    };
    m_translate = page(m_translateX, m_translateY, new QLabel(""), nullptr);
    m_rotate =
        page(m_rotateBasePointX, m_rotateBasePointY, new QLabel(tr("Angle:")), m_rotateAngle);
    m_scale = page(m_scaleBasePointX, m_scaleBasePointY, new QLabel(tr("Scaling factor:")),
                   m_scaleFactor);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabs");
    m_tabs->addTab(m_translate, QIcon(), tr("Translate"));
    m_tabs->addTab(m_rotate, QIcon(), tr("Rotate"));
    m_tabs->addTab(m_scale, QIcon(), tr("Scale"));

    m_copy = new QCheckBox(tr("Copy objects"), this);
    m_copy->setObjectName("copy");
    m_withMarkers = new QCheckBox(tr("Copy with markers"), this);
    m_withMarkers->setObjectName("withMarkers");
    m_withMarkers->setChecked(true);
    // Matches the copy box, which starts unchecked. The toggled signal fires only on a change, so
    // the starting state has to be set by hand.
    m_withMarkers->setEnabled(false);
    connect(m_copy, &QCheckBox::toggled, this, &SceneTransformDialog::doCopyChecked);

    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName("apply");
    // Pressing Enter in the dialog triggers Apply rather than Close.
    apply->setDefault(true);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("close");
    connect(apply, &QPushButton::clicked, this, &SceneTransformDialog::doTransform);
    connect(close, &QPushButton::clicked, this, &SceneTransformDialog::doClose);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_tabs);
    layout->addWidget(m_copy);
    layout->addWidget(m_withMarkers);
    layout->addStretch();
    layout->addLayout(buttons);
    setLayout(layout);
}

void SceneTransformDialog::showDialog()
{
    const ProblemConfig* config = Zarvo2D::problem()->config();
    // The names are read at each showing, so a dialog built once follows the problem's current
    // configuration.
    for (QLabel* label : m_firstLabels)
        label->setText(config->labelX() + ":");
    for (QLabel* label : m_secondLabels)
        label->setText(config->labelY() + ":");
    show();
}

void SceneTransformDialog::doClose()
{
    close();
}

void SceneTransformDialog::doCopyChecked(bool checked)
{
    // Only the enabled state changes; the check mark stays as the user left it for the next copy.
    m_withMarkers->setEnabled(checked);
}

void SceneTransformDialog::doTransform()
{
    // Every entry of the page in order; the first that fails shows its error and stops.
    const auto evaluated = [](std::initializer_list<ValueLineEdit*> entries) {
        for (ValueLineEdit* entry : entries)
            if (!entry->evaluate(/* quiet = */ false))
                return false;
        return true;
    };
    Scene* scene = Zarvo2D::scene();
    const bool copy = m_copy->isChecked();
    // A disabled box still reports its check mark, so this can be true while copy is false.
    const bool withMarkers = m_withMarkers->isChecked();

    // On each page number() is read only after every entry has evaluated. A failure returns before
    // the scene is changed or the view refreshed.
    if (m_tabs->currentWidget() == m_translate) {
        if (!evaluated({m_translateX, m_translateY}))
            return;
        scene->transformTranslate(Point(m_translateX->number(), m_translateY->number()), copy,
                                  withMarkers);
    } else if (m_tabs->currentWidget() == m_rotate) {
        if (!evaluated({m_rotateBasePointX, m_rotateBasePointY, m_rotateAngle}))
            return;
        scene->transformRotate(Point(m_rotateBasePointX->number(), m_rotateBasePointY->number()),
                               m_rotateAngle->number(), copy, withMarkers);
    } else {
        // Whatever is not one of the first two tabs is taken for the scale page, so a further tab
        // needs its own branch above this one.
        if (!evaluated({m_scaleBasePointX, m_scaleBasePointY, m_scaleFactor}))
            return;
        scene->transformScale(Point(m_scaleBasePointX->number(), m_scaleBasePointY->number()),
                              m_scaleFactor->number(), copy, withMarkers);
    }
    if (m_sceneView)
        m_sceneView->refresh();
}
