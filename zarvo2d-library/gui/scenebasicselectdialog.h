#pragma once

#include <QDialog>

class QListWidget;
class SceneViewPreprocessor;

/// Selects edges of the geometry by their position in the scene's list: the edges checked
/// become the selection.
class SceneBasicSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param sceneView the geometry view refreshed after the selection (may be null)
    SceneBasicSelectDialog(SceneViewPreprocessor* sceneView, QWidget* parent = nullptr);
    ~SceneBasicSelectDialog() override;

private slots:
    void doAccept();
    void doReject();

private:
    SceneViewPreprocessor* m_sceneView;
    QListWidget* m_list;
};
