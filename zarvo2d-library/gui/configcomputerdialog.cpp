/*
 * Shows the computer-wide configuration in a two-page options dialog and writes it back on OK. The
 * constructor builds the controls and then fills them from the configuration; from there on the
 * controls alone hold the edits. OK runs save(), which copies the controls into the configuration,
 * applies the widget style and persists the whole, while Cancel closes without touching it. The
 * two mesher paths are checked on each change of their text and hold OK disabled while one of them
 * is refused. The list on the left selects the page by row number.
 */
#include "gui/configcomputerdialog.h"

#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/locale_utils.h"
#include "util/util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <algorithm>
#include <omp.h>

namespace
{

// The views' fonts: the base names of the font files of the data directory, as text and data.
void fillComboBoxFontFiles(QComboBox* cmb)
{
    // The data equals the text so that selectData() can find a stored font by name. baseName()
    // stops at the first dot, so "Sans.Bold.ttf" would be offered as "Sans".
    const QDir dir(datadir() + "/resources/fonts");
    for (const QFileInfo& file : dir.entryInfoList({"*.ttf"}, QDir::Files, QDir::Name))
        cmb->addItem(file.baseName(), file.baseName());
}

// Makes the item of that exact text current; the first item when none matches.
void selectText(QComboBox* cmb, const QString& text)
{
    // The case counts: a stored "fusion" does not match the item "Fusion" and falls back to the
    // first item. An empty box is left without a current item.
    const int index = cmb->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        cmb->setCurrentIndex(index);
    else if (cmb->count() > 0)
        cmb->setCurrentIndex(0);
}

// Makes the item of that data current; no current item when none matches.
void selectData(QComboBox* cmb, const QVariant& data)
{
    // findData() returns -1 for an unknown value, which clears the selection. save() relies on
    // that index to tell a value that is no longer offered from a chosen one.
    cmb->setCurrentIndex(cmb->findData(data));
}

Config* config()
{
    return Zarvo2D::configComputer();
}

} // namespace

// The controls have to exist before load() writes into them. The size is fixed last, with minimum
// and maximum both at the size hint, so that the hint takes in all pages and the loaded contents.
ConfigComputerDialog::ConfigComputerDialog(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(icon("options"));
    setWindowTitle(tr("Options"));

    createControls();
    load();

    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
}

void ConfigComputerDialog::createControls()
{
    lstView = new QListWidget(this);
    pages = new QStackedWidget(this);

    panMain = createMainWidget();
    panSolver = createSolverWidget();

    lstView->setCurrentRow(0);
    lstView->setViewMode(QListView::IconMode);
    lstView->setResizeMode(QListView::Adjust);
    lstView->setMovement(QListView::Static);
    lstView->setFlow(QListView::TopToBottom);
    lstView->setIconSize(QSize(60, 60));
    lstView->setMinimumWidth(135);
    lstView->setMaximumWidth(135);
    // The height grows with the font: a line height of 16 pixels gives 20 * 16 + 225 = 545.
    lstView->setMinimumHeight(20 * fontMetrics().height() + 225);
    connect(lstView, &QListWidget::currentItemChanged, this,
            &ConfigComputerDialog::doCurrentItemChanged);

    // An item built with the list as its parent appends itself to it, so the order of the calls is
    // the order of the rows. Its width of 131 stays just inside the list's fixed 135.
    const auto addPage = [this](const QString& iconName, const QString& text) {
        auto* item = new QListWidgetItem(icon(iconName), text, lstView);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setSizeHint(QSize(131, 85));
    };
    addPage("options-main", tr("Main"));
    addPage("options-solver", tr("Solver"));

    // The pages go in the same order as the list's items, because doCurrentItemChanged() uses the
    // row as the page index: row 1, "Solver", has to be page 1. A new page needs its item at the
    // same position.
    pages->addWidget(panMain);
    pages->addWidget(panSolver);
    pages->setCurrentIndex(0);

    auto* layoutHorizontal = new QHBoxLayout();
    layoutHorizontal->addWidget(lstView);
    layoutHorizontal->addWidget(pages);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ConfigComputerDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ConfigComputerDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addLayout(layoutHorizontal);
    layout->addWidget(buttonBox);
    setLayout(layout);

    // A mesher path that names no program is refused in its field, and OK waits.
    QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok);
    // Rechecks both paths whichever one changed, since OK depends on the two together. The line
    // edits were made by createSolverWidget(), which therefore has to run before this point.
    const auto checkPaths = [this, ok] {
        bool accepted = true;
        for (QLineEdit* edit : {txtTrianglePath, txtGmshPath}) {
            // The text is trimmed here as it is in save(), so the path that is checked is the one
            // that gets stored.
            const QString refusal = programRefusal(edit->text().trimmed());
            QPalette colours = edit->palette();
            // The normal background comes from the application's palette, because the field's own
            // palette may still hold the red of an earlier refusal.
            colours.setBrush(QPalette::Base, refusal.isEmpty()
                                                 ? QApplication::palette(edit).brush(QPalette::Base)
                                                 : QBrush(QColor(255, 210, 210)));
            edit->setPalette(colours);
            edit->setToolTip(refusal);
            // The refusal is worked out before this line, so the second field gets its colour and
            // tool tip even when the first was already refused.
            accepted = accepted && refusal.isEmpty();
        }
        ok->setEnabled(accepted);
    };
    for (QLineEdit* edit : {txtTrianglePath, txtGmshPath})
        connect(edit, &QLineEdit::textChanged, this, checkPaths);
    // Sets the starting state by hand: textChanged comes only with a change, and load() putting an
    // empty path into an empty field is none.
    checkPaths();
}

// Returns the first reason that applies, or an empty string for acceptance. The empty path is
// accepted before the disk is looked at, as it stands for the search. A relative path is resolved
// against the current directory, so a bare program name is not looked up on the search path here.
QString ConfigComputerDialog::programRefusal(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo file(path);
    if (!file.exists())
        return tr("'%1' does not exist.").arg(path);
    // Both tests are needed: a folder usually carries the execute permission too, and only
    // isFile() rules it out.
    if (!file.isFile() || !file.isExecutable())
        return tr("'%1' is not a program that can be run.").arg(path);
    return QString();
}

// Builds the "Main" page without any values; load() fills them in. Labels and group boxes made
// without a parent are adopted by the page once the layouts holding them are installed.
QWidget* ConfigComputerDialog::createMainWidget()
{
    auto* mainWidget = new QWidget(this);

    cmbGUIStyle = new QComboBox(mainWidget);

    cmbGUIStyle->setObjectName("cmbGUIStyle");
    cmbGUIStyle->addItems(QStyleFactory::keys());
    cmbLanguage = new QComboBox(mainWidget);
    cmbLanguage->setObjectName("cmbLanguage");
    // Each language by its own name; the item keeps the code the settings store.
    for (const QString& code : availableLanguages()) {
        const QLocale language(code);
        QString name = language.nativeLanguageName();
        // The name is capitalised for the list, as in "čeština" to "Čeština". A code for which Qt
        // knows no native name gives an empty string, which has no first letter to change, and is
        // listed as the code itself.
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        cmbLanguage->addItem(name.isEmpty() ? code : name, code);
    }

    auto* layoutGeneral = new QGridLayout();
    layoutGeneral->addWidget(new QLabel(tr("UI:")), 0, 0);
    layoutGeneral->addWidget(cmbGUIStyle, 0, 1);
    layoutGeneral->addWidget(new QLabel(tr("Language:")), 1, 0);
    layoutGeneral->addWidget(cmbLanguage, 1, 1);
    auto* grpGeneral = new QGroupBox(tr("General"));
    grpGeneral->setLayout(layoutGeneral);

    chkShowResults = new QCheckBox(tr("Show value result in line edit input"));

    chkShowResults->setObjectName("chkShowResults");
    chkLogStdOut = new QCheckBox(tr("Print application log to standard output."));
    chkLogStdOut->setObjectName("chkLogStdOut");
    auto* layoutOther = new QVBoxLayout();
    layoutOther->addWidget(chkShowResults);
    layoutOther->addWidget(chkLogStdOut);
    auto* grpOther = new QGroupBox(tr("Other"));
    grpOther->setLayout(layoutOther);

    chkShowGrid = new QCheckBox(tr("Show grid"));

    chkShowGrid->setObjectName("chkShowGrid");
    chkShowAxes = new QCheckBox(tr("Show axes"));
    chkShowAxes->setObjectName("chkShowAxes");
    chkShowRulers = new QCheckBox(tr("Show rulers"));
    chkShowRulers->setObjectName("chkShowRulers");
    auto* layoutGrid = new QGridLayout();
    layoutGrid->addWidget(chkShowGrid, 0, 0);
    layoutGrid->addWidget(chkShowAxes, 1, 0);
    layoutGrid->addWidget(chkShowRulers, 2, 0);
    auto* grpGrid = new QGroupBox(tr("Grid"));
    grpGrid->setLayout(layoutGrid);

    cmbRulersFont = new QComboBox(mainWidget);

    cmbRulersFont->setObjectName("cmbRulersFont");
    fillComboBoxFontFiles(cmbRulersFont);
    txtRulersFontSizes = new QSpinBox(mainWidget);
    txtRulersFontSizes->setObjectName("txtRulersFontSizes");
    // The spin box clamps what load() sets: a stored size of 50 shows as 40, and OK then stores
    // 40.
    txtRulersFontSizes->setMinimum(6);
    txtRulersFontSizes->setMaximum(40);
    cmbPostFont = new QComboBox(mainWidget);
    cmbPostFont->setObjectName("cmbPostFont");
    fillComboBoxFontFiles(cmbPostFont);
    txtPostFontSizes = new QSpinBox(mainWidget);
    txtPostFontSizes->setObjectName("txtPostFontSizes");
    txtPostFontSizes->setMinimum(6);
    txtPostFontSizes->setMaximum(40);

    auto* layoutFont = new QGridLayout();
    layoutFont->setColumnStretch(1, 1);
    layoutFont->addWidget(new QLabel(tr("Rulers:")), 0, 0);
    layoutFont->addWidget(cmbRulersFont, 0, 1);
    layoutFont->addWidget(txtRulersFontSizes, 0, 2);
    layoutFont->addWidget(new QLabel(tr("Postprocessor:")), 2, 0);
    layoutFont->addWidget(cmbPostFont, 2, 1);
    layoutFont->addWidget(txtPostFontSizes, 2, 2);
    auto* grpFont = new QGroupBox(tr("Fonts"));
    grpFont->setLayout(layoutFont);

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpGeneral);
    layout->addWidget(grpOther);
    layout->addWidget(grpGrid);
    layout->addWidget(grpFont);
    layout->addStretch(0);
    mainWidget->setLayout(layout);
    return mainWidget;
}

QWidget* ConfigComputerDialog::createSolverWidget()
{
    auto* solverWidget = new QWidget(this);

    txtNumOfThreads = new QSpinBox(solverWidget);

    txtNumOfThreads->setObjectName("txtNumOfThreads");
    txtNumOfThreads->setMinimum(1);
    // The upper limit is what OpenMP reports when the dialog is built, held at 1 or more so that
    // it cannot fall below the minimum. A larger stored number is shown, and stored on OK, as this
    // limit.
    txtNumOfThreads->setMaximum(qMax(1, omp_get_max_threads()));
    txtCacheSize = new QSpinBox(solverWidget);
    txtCacheSize->setObjectName("txtCacheSize");
    txtCacheSize->setMinimum(2);
    txtCacheSize->setMaximum(50);

    auto* layoutSolver = new QGridLayout();
    layoutSolver->addWidget(new QLabel(tr("Number of threads:")), 0, 0);
    layoutSolver->addWidget(txtNumOfThreads, 0, 1);
    layoutSolver->addWidget(new QLabel(tr("Number of cache slots:")), 1, 0);
    layoutSolver->addWidget(txtCacheSize, 1, 1);
    auto* grpSolver = new QGroupBox(tr("Solver"));
    grpSolver->setLayout(layoutSolver);

    chkLinearSystemSave = new QCheckBox(tr("Save matrix and RHS"), solverWidget);

    chkLinearSystemSave->setObjectName("chkLinearSystemSave");
    cmbLinearSystemFormat = new QComboBox(solverWidget);
    cmbLinearSystemFormat->setObjectName("cmbLinearSystemFormat");
    // The format is kept as an int in the item's data because load() looks it up and save() stores
    // it as an int; the text is for display only.
    for (const auto format : {Vosmek::Algebra::FormatPlainAscii, Vosmek::Algebra::FormatMatlabMat})
        cmbLinearSystemFormat->addItem(dumpFormatString(format), static_cast<int>(format));

    auto* layoutDevelopment = new QGridLayout();
    layoutDevelopment->addWidget(chkLinearSystemSave, 0, 0, 1, 2);
    layoutDevelopment->addWidget(new QLabel(tr("Matrix format")), 1, 0);
    layoutDevelopment->addWidget(cmbLinearSystemFormat, 1, 1);
    auto* grpDevelopment = new QGroupBox(tr("Development"));
    grpDevelopment->setLayout(layoutDevelopment);

    // The external meshers: a program of the user's choice, or the one found by the search.
    const auto mesherPath = [solverWidget](const char* name) {
        // The object name is the field's own member name, as for the other controls. The
        // placeholder shows only while the field is empty, which is the state that leaves the
        // mesher to the search.
        auto* edit = new QLineEdit(solverWidget);
        edit->setObjectName(name);
        edit->setPlaceholderText(tr("found on the search path"));
        edit->setClearButtonEnabled(true);
        return edit;
    };
    txtTrianglePath = mesherPath("txtTrianglePath");
    txtGmshPath = mesherPath("txtGmshPath");
    auto* layoutMeshers = new QGridLayout();
    layoutMeshers->setColumnStretch(1, 1);
    layoutMeshers->addWidget(new QLabel(tr("Triangle:")), 0, 0);
    layoutMeshers->addWidget(txtTrianglePath, 0, 1);
    layoutMeshers->addWidget(new QLabel(tr("Gmsh:")), 1, 0);
    layoutMeshers->addWidget(txtGmshPath, 1, 1);
    auto* grpMeshers = new QGroupBox(tr("Mesh generators"));
    grpMeshers->setLayout(layoutMeshers);

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpSolver);
    layout->addWidget(grpMeshers);
    layout->addWidget(grpDevelopment);
    layout->addStretch(0);
    solverWidget->setLayout(layout);
    return solverWidget;
}

// Depends on the list and the stack holding their entries in the same order, as createControls()
// adds them.
void ConfigComputerDialog::doCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    Q_UNUSED(previous)
    pages->setCurrentIndex(lstView->row(current));
}

// Copies the configuration into the controls and stores nothing. Values that a control cannot hold
// are replaced in the control only, by the nearest bound, the first item or no item, depending on
// its kind.
void ConfigComputerDialog::load()
{
    selectText(cmbGUIStyle, config()->value(Config::Config_GUIStyle).toString());
    const int language = cmbLanguage->findData(config()->value(Config::Config_Locale).toString());
    // A language that is not offered selects the first item, and an empty box gets no item: with 3
    // languages min(0, 2) is 0, with none min(0, -1) is -1.
    cmbLanguage->setCurrentIndex(language >= 0 ? language : std::min(0, cmbLanguage->count() - 1));

    chkShowResults->setChecked(config()->value(Config::Config_ShowResults).toBool());
    chkLogStdOut->setChecked(config()->value(Config::Config_LogStdOut).toBool());
    chkShowGrid->setChecked(config()->value(Config::Config_ShowGrid).toBool());
    chkShowAxes->setChecked(config()->value(Config::Config_ShowAxes).toBool());
    chkShowRulers->setChecked(config()->value(Config::Config_ShowRulers).toBool());

    selectData(cmbRulersFont, config()->value(Config::Config_RulersFontFamily).toString());
    txtRulersFontSizes->setValue(config()->value(Config::Config_RulersFontPointSize).toInt());
    selectData(cmbPostFont, config()->value(Config::Config_PostFontFamily).toString());
    txtPostFontSizes->setValue(config()->value(Config::Config_PostFontPointSize).toInt());

    txtNumOfThreads->setValue(config()->value(Config::Config_NumberOfThreads).toInt());
    txtCacheSize->setValue(config()->value(Config::Config_CacheSize).toInt());
    chkLinearSystemSave->setChecked(config()->value(Config::Config_LinearSystemSave).toBool());
    selectData(cmbLinearSystemFormat, config()->value(Config::Config_LinearSystemFormat).toInt());
    txtTrianglePath->setText(config()->value(Config::Config_TrianglePath).toString());
    txtGmshPath->setText(config()->value(Config::Config_GmshPath).toString());
}

// Copies the controls into the configuration, then persists it in one go at the end. Apart from
// the boxes that may have no current item, each setting is written whether it was changed or not.
void ConfigComputerDialog::save()
{
    config()->setValue(Config::Config_GUIStyle, cmbGUIStyle->currentText());
    setGUIStyle(cmbGUIStyle->currentText());

    // Without any installed translation the box is empty: the stored language stays, and
    // nothing has changed that would need a restart.
    if (cmbLanguage->count() > 0) {
        const QString language = cmbLanguage->currentData().toString();
        // The comparison has to come before the new language is set, or the two would always be
        // equal. A stored language that is not offered differs from the first item load()
        // selected, so it also brings the warning and is replaced.
        if (language != config()->value(Config::Config_Locale).toString())
            warnLanguageChanged();
        config()->setValue(Config::Config_Locale, language);
    }

    // A box without a current item (a stored value that is no longer offered) keeps the stored
    // value rather than replacing it with nothing.
    const auto keepUnlessChosen = [](Config::Type type, QComboBox* cmb, const QVariant& data) {
        if (cmb->currentIndex() >= 0)
            config()->setValue(type, data);
    };

    config()->setValue(Config::Config_ShowResults, chkShowResults->isChecked());
    config()->setValue(Config::Config_LinearSystemSave, chkLinearSystemSave->isChecked());
    // The data is converted before the lambda checks the index. Without a current item that gives
    // 0, which is then discarded and never reaches the configuration.
    keepUnlessChosen(Config::Config_LinearSystemFormat, cmbLinearSystemFormat,
                     cmbLinearSystemFormat->currentData().toInt());
    config()->setValue(Config::Config_NumberOfThreads, txtNumOfThreads->value());
    config()->setValue(Config::Config_CacheSize, txtCacheSize->value());
    config()->setValue(Config::Config_LogStdOut, chkLogStdOut->isChecked());
    config()->setValue(Config::Config_ShowGrid, chkShowGrid->isChecked());
    config()->setValue(Config::Config_ShowRulers, chkShowRulers->isChecked());
    config()->setValue(Config::Config_ShowAxes, chkShowAxes->isChecked());
    keepUnlessChosen(Config::Config_RulersFontFamily, cmbRulersFont,
                     cmbRulersFont->currentData().toString());
    config()->setValue(Config::Config_RulersFontPointSize, txtRulersFontSizes->value());
    keepUnlessChosen(Config::Config_PostFontFamily, cmbPostFont,
                     cmbPostFont->currentData().toString());
    config()->setValue(Config::Config_PostFontPointSize, txtPostFontSizes->value());
    // An emptied field is stored as an empty path, which brings back the search.
    config()->setValue(Config::Config_TrianglePath, txtTrianglePath->text().trimmed());
    config()->setValue(Config::Config_GmshPath, txtGmshPath->text().trimmed());

    // Comes after the last setValue() so that the stored configuration holds the complete set.
    config()->save();
}

// The box blocks save() until it is closed; the new language and the settings after it are stored
// once it returns. Being virtual, it can be replaced by a subclass that must not block.
void ConfigComputerDialog::warnLanguageChanged()
{
    QMessageBox::warning(QApplication::activeWindow(), tr("Language change"),
                         tr("Interface language has been changed. You must restart the "
                            "application."),
                         QMessageBox::Ok);
}

// Saves before accept(), so that whoever waits for the dialog's result already finds the new
// configuration.
void ConfigComputerDialog::doAccept()
{
    save();
    accept();
}

// The configuration needs no undoing, since the edits live in the controls alone. They stay there,
// as load() runs only in the constructor.
void ConfigComputerDialog::doReject()
{
    reject();
}
