#include "gui/sceneviewwidget.h"

#include "sceneview_common.h"
#include "util/gui_utils.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

constexpr int headerIconSize = 16;

} // namespace

SceneViewWidget::SceneViewWidget(SceneViewCommon* widget, QWidget* parent) : QWidget(parent)
{
    createControls(widget);
    iconLeft(widget->iconView());
    labelLeft(widget->labelView());
    connect(widget, &SceneViewCommon::labelCenter, this, &SceneViewWidget::labelCenter);
    connect(widget, &SceneViewCommon::labelRight, this, &SceneViewWidget::labelRight);
}

SceneViewWidget::SceneViewWidget(QWidget* widget, QWidget* parent) : QWidget(parent)
{
    createControls(widget);
    iconLeft(icon("scene-info"));
    labelLeft(tr("Info"));
}

void SceneViewWidget::createControls(QWidget* widget)
{
    sceneViewLabelPixmap = new QLabel(this);
    sceneViewLabelPixmap->setObjectName("sceneViewLabelPixmap");
    sceneViewLabelLeft = new QLabel(this);
    sceneViewLabelLeft->setObjectName("sceneViewLabelLeft");
    sceneViewLabelLeft->setMinimumWidth(120);
    // A view's name longer than the header leaves it room for (a language's longer words) goes on
    // a second line rather than being cut.
    sceneViewLabelLeft->setWordWrap(true);
    sceneViewLabelCenter = new QLabel(this);
    sceneViewLabelCenter->setObjectName("sceneViewLabelCenter");
    sceneViewLabelCenter->setMinimumWidth(120);
    // A caption longer than a narrow view leaves it room for goes on a second line rather than
    // being cut.
    sceneViewLabelCenter->setWordWrap(true);
    sceneViewLabelCenter->setAlignment(Qt::AlignCenter);
    // Room for the second line from the start: a caption that wraps does not push the view down.
    QLabel twoLines("W W");
    twoLines.setFont(sceneViewLabelCenter->font());
    twoLines.setWordWrap(true);
    sceneViewLabelCenter->setMinimumHeight(twoLines.heightForWidth(1));
    sceneViewLabelRight = new QLabel(this);
    sceneViewLabelRight->setObjectName("sceneViewLabelRight");
    sceneViewLabelRight->setMinimumWidth(150);

    auto* header = new QHBoxLayout();
    header->addWidget(sceneViewLabelPixmap);
    header->addWidget(sceneViewLabelLeft);
    header->addStretch();
    header->addWidget(sceneViewLabelCenter);
    header->addStretch();
    header->addWidget(sceneViewLabelRight);

    auto* layout = new QVBoxLayout();
    layout->addLayout(header);
    layout->addWidget(widget);
    layout->setStretch(1, 1);
    setLayout(layout);
}

void SceneViewWidget::labelLeft(const QString& left)
{
    sceneViewLabelLeft->setText(left);
}

void SceneViewWidget::labelCenter(const QString& center)
{
    sceneViewLabelCenter->setText(center);
}

void SceneViewWidget::labelRight(const QString& right)
{
    sceneViewLabelRight->setText(right);
}

void SceneViewWidget::iconLeft(const QIcon& left)
{
    sceneViewLabelPixmap->setPixmap(left.pixmap(headerIconSize, headerIconSize));
}
