#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QStackedWidget;

/// The application's options: the computer-wide settings of the configuration on two pages,
/// "Main" (style, language, grid, fonts and the like) and "Solver" (threads, cache, matrix dumps,
/// the external mesh generators' programs).
/// Nothing is stored unless the dialog is accepted; then every setting is stored, the widget style
/// is applied at once and the configuration is written to the settings store.
class ConfigComputerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigComputerDialog(QWidget* parent);

    /// Why a mesher path of the options names no program (missing, a folder, not executable);
    /// empty for a program or for the empty path (the search).
    static QString programRefusal(const QString& path);

protected:
    /// Tells the user that a new interface language needs a restart (a modal warning box).
    virtual void warnLanguageChanged();

private slots:
    void doCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void doAccept();
    void doReject();

private:
    void createControls();
    QWidget* createMainWidget();
    QWidget* createSolverWidget();
    void load();
    void save();

    QListWidget* lstView;
    QStackedWidget* pages;
    QWidget* panMain;
    QWidget* panSolver;

    QComboBox* cmbGUIStyle;
    QComboBox* cmbLanguage;
    QCheckBox* chkShowResults;
    QCheckBox* chkLogStdOut;
    QCheckBox* chkShowGrid;
    QCheckBox* chkShowAxes;
    QCheckBox* chkShowRulers;
    QComboBox* cmbRulersFont;
    QSpinBox* txtRulersFontSizes;
    QComboBox* cmbPostFont;
    QSpinBox* txtPostFontSizes;

    QSpinBox* txtNumOfThreads;
    QSpinBox* txtCacheSize;
    QCheckBox* chkLinearSystemSave;
    QComboBox* cmbLinearSystemFormat;
    QLineEdit* txtTrianglePath;
    QLineEdit* txtGmshPath;
};
