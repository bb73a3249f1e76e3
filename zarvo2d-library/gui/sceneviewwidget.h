#pragma once

#include <QWidget>

class QIcon;
class QLabel;
class SceneViewCommon;

/// The header above a central view or panel: a 16-pixel icon and three texts (left, centre,
/// right) over the wrapped widget. The left text names the view; a scene view's own centre and
/// right texts follow its labelCenter() and labelRight() signals.
class SceneViewWidget : public QWidget
{
    Q_OBJECT

public:
    /// A header with the view's icon and title.
    SceneViewWidget(SceneViewCommon* widget, QWidget* parent = nullptr);
    /// A header with the icon "scene-info" and the text "Info".
    SceneViewWidget(QWidget* widget, QWidget* parent = nullptr);

public slots:
    void labelLeft(const QString& left);
    void labelCenter(const QString& center);
    void labelRight(const QString& right);
    void iconLeft(const QIcon& left);

private:
    void createControls(QWidget* widget);

    QLabel* sceneViewLabelPixmap;
    QLabel* sceneViewLabelLeft;
    QLabel* sceneViewLabelCenter;
    QLabel* sceneViewLabelRight;
};
