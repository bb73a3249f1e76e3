/*
 * Turns Designer .ui files into modal dialogs whose input drives a Python script. loadWidget
 * builds the form from its file, showWidget fills the marked lists and trees from the current
 * scene and problem, and OK expands the widget states into the .py template beside the .ui file
 * and runs the result. Object names tie the parts together: they name the template variables and
 * are the keys of saved .frm files, so renaming a widget breaks both. Lists and trees must be
 * filled before a saved form is applied, because checks and selections can only land on rows that
 * exist.
 */
#include "codrel/formscript.h"

#include "form_xml.h"
#include "pythonengine.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSettings>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUiLoader>
#include <QVBoxLayout>
#include <cmath>
#include <ctemplate/template.h>

namespace
{

// Values of the "dataType" property that mark a list or tree as filled from the model. Lists and
// trees with another value, or none, keep the rows of their .ui file and are neither saved nor
// passed to the script.
const QStringList listKinds = {"nodes", "edges", "labels"};
const QStringList treeKinds = {"local_values", "surface_integrals", "volume_integrals"};

// Reads a dynamic property set in the .ui file. A widget without it gives an invalid variant and
// so an empty string, which matches none of the kinds.
QString dataType(const QWidget* widget)
{
    return widget->property("dataType").toString();
}

// The checked rows' indices, ascending.
QList<int> checkedRows(const QListWidget* list)
{
    // Walking the rows from the top gives the ascending order. A partially checked row does not
    // count as checked.
    QList<int> rows;
    for (int i = 0; i < list->count(); i++)
        if (list->item(i)->checkState() == Qt::Checked)
            rows.append(i);
    return rows;
}

// Scientific notation with two decimals keeps row texts short: 1234.5 becomes "1.23e+03". Only for
// display, since the rounded text would be too coarse to calculate with.
QString numberText(double value)
{
    return QString::number(value, 'e', 2);
}

// Holds the replacement for exec() that setExecSeam installs, shared by all forms. Being a local
// static, it is created on first use and does not depend on the initialisation order of other
// globals. While it is empty, showForm runs the real dialog.
std::function<int(FormScript*)>& execSeam()
{
    static std::function<int(FormScript*)> seam;
    return seam;
}

// Rebuilds the rows from the scene while keeping the user's checks. Checks are carried over by row
// number, not by object: if rows 0 and 2 were checked, the new rows 0 and 2 are checked, whatever
// they now show. Callers pass only lists whose kind is in listKinds, so the last branch means
// "labels".
void fillList(QListWidget* list)
{
    // Must be read before clear(), which deletes the items together with their check states.
    const QList<int> checked = checkedRows(list);
    list->clear();

    // Collected first and turned into items afterwards. Each text is built before its row is
    // appended, so rows.size() is the number of the row being added: the first node reads "0 -
    // [...]", the second "1 - [...]". The script receives these same numbers.
    QList<QPair<QString, QVariant>> rows;
    Scene* scene = Zarvo2D::scene();
    const QString kind = dataType(list);
    if (kind == "nodes") {
        for (SceneNode* node : scene->nodes->items())
            rows.append({QString("%1 - [%2; %3]")
                             .arg(rows.size())
                             .arg(numberText(node->point().x), numberText(node->point().y)),
                         node->variant()});
    } else if (kind == "edges") {
        for (SceneEdge* edge : scene->edges->items()) {
            const Point start = edge->nodeStart()->point();
            const Point end = edge->nodeEnd()->point();
            // An angle of practically zero means a straight edge, measured between its end points.
            // Otherwise the length is that of an arc with the angle in degrees: radius 2 and angle
            // 90 give 2 * 90 / 180 * pi, shown as "3.14e+00 m".
            const double length = edge->angle() < 1e-10
                                      ? std::hypot(end.x - start.x, end.y - start.y)
                                      : edge->radius() * edge->angle() / 180.0 * M_PI;
            rows.append(
                {QString("%1 - %2 m").arg(rows.size()).arg(numberText(length)), edge->variant()});
        }
    } else {
        for (SceneLabel* label : scene->labels->items())
            rows.append({QString("%1 - [%2; %3]")
                             .arg(rows.size())
                             .arg(numberText(label->point().x), numberText(label->point().y)),
                         label->variant()});
    }

    for (int i = 0; i < rows.size(); i++) {
        auto* item = new QListWidgetItem(rows[i].first, list);
        item->setData(Qt::UserRole, rows[i].second);
        // The flag gives the user a box to click; checkedRows later reads the state set here.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(i) ? Qt::Checked : Qt::Unchecked);
    }
}

// Rebuilds the tree as one bold top row per field with its variables or integrals below. Each
// child stores its short name in the user data of column 0 and the field id in that of column 1;
// script, saveToFile and selectTreeValue rely on this layout.
void fillTree(QTreeWidget* tree)
{
    // The selection is remembered as text because clear() deletes the item behind the current
    // pointer.
    QString variable;
    QString fieldId;
    if (QTreeWidgetItem* current = tree->currentItem()) {
        variable = current->data(0, Qt::UserRole).toString();
        fieldId = current->data(1, Qt::UserRole).toString();
    }
    tree->clear();

    const QString kind = dataType(tree);
    for (FieldInfo* fieldInfo : Zarvo2D::problem()->fieldInfos()) {
        auto* fieldItem = new QTreeWidgetItem(tree);
        fieldItem->setText(0, fieldInfo->name());
        // Field rows carry empty data, so a selected heading is not taken for a variable: it is
        // not restored after a refill, and its saved form "$" is ignored by selectTreeValue.
        fieldItem->setData(0, Qt::UserRole, QString());
        fieldItem->setData(1, Qt::UserRole, QString());
        QFont font = tree->font();
        font.setWeight(75);
        fieldItem->setFont(0, font);
        fieldItem->setExpanded(true);

        QList<QPair<QString, QString>> entries; // name, short name
        if (kind == "local_values") {
            for (const Module::LocalVariable& local : fieldInfo->localPointVariables())
                entries.append({local.name(), local.shortname()});
        } else {
            // Callers pass only kinds from treeKinds, so whatever is neither local values nor
            // surface integrals here is "volume_integrals".
            const QList<Module::Integral> integrals = kind == "surface_integrals"
                                                          ? fieldInfo->surfaceIntegrals()
                                                          : fieldInfo->volumeIntegrals();
            for (const Module::Integral& integral : integrals)
                entries.append({integral.name, integral.shortname});
        }
        for (const auto& entry : entries) {
            auto* item = new QTreeWidgetItem(fieldItem);
            item->setText(0, entry.first);
            item->setData(0, Qt::UserRole, entry.second);
            item->setData(1, Qt::UserRole, fieldInfo->fieldId());
            // Both parts must match, since different fields can offer the same short name.
            if (!variable.isEmpty() && !fieldId.isEmpty() && entry.second == variable &&
                fieldInfo->fieldId() == fieldId)
                tree->setCurrentItem(item);
        }
    }
}

// Makes current, in turn, every second-level row whose user data are the two parts of the value
// "variable$fieldid".
void selectTreeValue(QTreeWidget* tree, const QString& value)
{
    // Text that does not split into exactly two non-empty parts leaves the selection alone. "$"
    // splits into two empty parts and is ignored as well.
    const QStringList parts = value.split("$");
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return;
    for (int i = 0; i < tree->topLevelItemCount(); i++) {
        QTreeWidgetItem* top = tree->topLevelItem(i);
        for (int j = 0; j < top->childCount(); j++) {
            QTreeWidgetItem* item = top->child(j);
            if (item->data(0, Qt::UserRole).toString() == parts[0] &&
                item->data(1, Qt::UserRole).toString() == parts[1])
                tree->setCurrentItem(item);
        }
    }
}

} // namespace

// Builds the fixed frame of the dialog and then loads the form into it. The menu action and the
// layout must exist before loadWidget, which sets the action's text and inserts the form into the
// layout.
FormScript::FormScript(const QString& fileName, PythonScriptingConsoleView* consoleView,
                       QWidget* parent)
    : FormInterface(parent), m_uiFileName(fileName), m_consoleView(consoleView)
{
    m_menuAction = new QAction(this);
    connect(m_menuAction, &QAction::triggered, this, [this] { show(); });

    // Kept as a member, so one process object serves each call of designer(). The connection made
    // here lasts for the life of the dialog and triggers the reload.
    m_designerProcess = std::make_unique<QProcess>();
    connect(m_designerProcess.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
            this, [this](int exitCode) { designerFinished(exitCode); });

    m_moreButton = new QPushButton(tr("More..."));
    auto* actLoad = new QAction(tr("Load"), this);
    connect(actLoad, &QAction::triggered, this, [this] { loadFromFile(); });
    auto* actSave = new QAction(tr("Save"), this);
    connect(actSave, &QAction::triggered, this, [this] { saveToFile(); });
    auto* actReload = new QAction(tr("Reload"), this);
    connect(actReload, &QAction::triggered, this, &FormScript::reloadWidget);
    auto* actDesigner = new QAction(tr("Designer"), this);
    connect(actDesigner, &QAction::triggered, this, &FormScript::designer);
    m_moreMenu = new QMenu(m_moreButton);
    m_moreMenu->addAction(actLoad);
    m_moreMenu->addAction(actSave);
    m_moreMenu->addSeparator();
    m_moreMenu->addAction(actReload);
    m_moreMenu->addAction(actDesigner);
    m_moreButton->setMenu(m_moreMenu);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The button box takes ownership of the button, and the menu is the button's child, so both go
    // away with the dialog.
    buttonBox->addButton(m_moreButton, QDialogButtonBox::ActionRole);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &FormScript::acceptForm);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FormScript::rejectForm);

    m_errorLabel = new QLabel();
    m_errorLabel->setVisible(false);
    QPalette palette = m_errorLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    m_errorLabel->setPalette(palette);

    auto* layoutButtons = new QHBoxLayout();
    layoutButtons->addWidget(buttonBox);
    auto* layout = new QVBoxLayout();
    layout->addWidget(m_errorLabel);
    layout->addLayout(layoutButtons);
    setLayout(layout);

    loadWidget(m_uiFileName);

    // Comes after loadWidget so that the stored size is applied to a dialog that already has its
    // content. The key must stay the same as in the destructor.
    restoreWindowSize(this, "FormScript/Geometry_" + QFileInfo(m_uiFileName).baseName(), QSize());
}

// Stores the window geometry under the form's base name, the part before the first dot: "coil.ui"
// uses "FormScript/Geometry_coil". Forms with equal base names in different folders therefore
// share one entry.
FormScript::~FormScript()
{
    QSettings settings;
    settings.setValue("FormScript/Geometry_" + QFileInfo(m_uiFileName).baseName(), saveGeometry());
    // The process must not report its end to a dialog that is going away.
    m_designerProcess->disconnect(this);
}

// Derived from the base name alone, so "coil.ui" gives "script_coil" in whichever folder it lies.
QString FormScript::formId()
{
    return "script_" + QFileInfo(m_uiFileName).baseName();
}

QAction* FormScript::action()
{
    return m_menuAction;
}

// Replaces exec() for every form in the process, not just one. Passing an empty function brings
// the real modal dialog back.
void FormScript::setExecSeam(std::function<int(FormScript*)> seam)
{
    execSeam() = std::move(seam);
}

int FormScript::show()
{
    return showForm();
}

// Prepares the form in a fixed order: the old error is removed, the lists and trees are refilled
// from the current model, and only then is a saved form applied. Loading first would lose the
// saved tree selection and check rows that the refill may replace. Returns the dialog result, from
// exec() or from the installed replacement.
int FormScript::showForm(const QString& fileName)
{
    m_errorLabel->clear();
    m_errorLabel->setVisible(false);
    showWidget();
    if (!fileName.isEmpty())
        loadFromFile(fileName);
    if (execSeam()) {
        // As exec() does, a showing starts unanswered.
        setResult(0);
        // The replacement gets the filled dialog, so it can set widgets and call acceptForm or
        // rejectForm itself; its return value stands in for that of exec().
        return execSeam()(this);
    }
    return exec();
}

// Replaces the current form widget with a fresh one from the file; the lists and trees filled from
// the model stay empty until showWidget runs. A missing file shows a message label in its place.
// If the file cannot be opened or parsed, m_formWidget stays null, which widgets() and the
// insertion below allow for.
void FormScript::loadWidget(const QString& fileName)
{
    const QString baseName = QFileInfo(fileName).baseName();
    setWindowTitle(baseName);
    m_menuAction->setText(baseName);

    // The pointer is reset at once because the load below may not assign a new one, and widgets()
    // would then search a deleted object.
    if (m_formWidget) {
        layout()->removeWidget(m_formWidget);
        delete m_formWidget;
        m_formWidget = nullptr;
    }

    if (QFile::exists(fileName)) {
        QUiLoader loader;
        // Lets relative paths inside the .ui file, such as icons, resolve against the form's own
        // folder.
        loader.setWorkingDirectory(QFileInfo(fileName).absoluteDir());
        QFile file(fileName);
        if (file.open(QFile::ReadOnly))
            m_formWidget = loader.load(&file, this);
    } else {
        m_formWidget = new QLabel(tr("File '%1' doesn't exists.").arg(fileName), this);
    }

    prepareWidgets();
    // Position 0 keeps the form above the error label and the buttons. The cast relies on the
    // constructor having installed a QVBoxLayout.
    if (m_formWidget)
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_formWidget);
}

// Searches all levels below the form widget, so the results include inner parts of compound
// widgets, such as the line edit of a spin box. The form widget itself is not among them.
QList<QWidget*> FormScript::widgets() const
{
    return m_formWidget ? m_formWidget->findChildren<QWidget*>() : QList<QWidget*>();
}

// Applies what the .ui file only marks by property. It runs once per load, since the validators
// belong to their line edits and vanish with them.
void FormScript::prepareWidgets()
{
    for (QWidget* widget : widgets()) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The pattern requires a digit at the end of the mantissa: "1.5e-3" and ".5" are
            // complete, while "5." is only an unfinished entry.
            if (dataType(edit) == "double")
                edit->setValidator(new QRegExpValidator(
                    QRegExp("^[-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?"), edit));
            else if (dataType(edit) == "int")
                edit->setValidator(new QIntValidator(edit));
        }
        if (auto* tree = qobject_cast<QTreeWidget*>(widget))
            if (treeKinds.contains(dataType(tree)))
                tree->setHeaderHidden(true);
    }
}

// Runs before each showing because the scene and the fields may have changed since the last one.
void FormScript::showWidget()
{
    for (QWidget* widget : widgets()) {
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            if (listKinds.contains(dataType(list)))
                fillList(list);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            if (treeKinds.contains(dataType(tree)))
                fillTree(tree);
        }
    }
}

// Reads the .ui file again and refills the new widgets. Values entered so far are lost, since the
// old widgets are deleted.
void FormScript::reloadWidget()
{
    loadWidget(m_uiFileName);
    showWidget();
}

// Expands the template next to the .ui file, "coil.py" for "coil.ui", and returns the finished
// Python text, or a null string if there is no template. Each widget supplies variables named
// after its object name plus a suffix: a checked box "flag" sets "flag_checked" to "True", written
// as a Python literal.
QString FormScript::script() const
{
    const QFileInfo info(m_uiFileName);
    const QString templateName = QString("%1/%2.py").arg(info.absolutePath(), info.baseName());
    if (!QFile::exists(templateName))
        return QString();

    ctemplate::TemplateDictionary dict("script");
    const auto set = [&dict](const QString& name, const QString& value) {
        dict.SetValue(name.toStdString(), value.toStdString());
    };
    for (QWidget* widget : widgets()) {
        const QString name = widget->objectName();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            set(name + "_text",
                dataType(edit) == "double" ? edit->text().replace(",", ".") : edit->text());
        } else if (auto* button = qobject_cast<QRadioButton*>(widget)) {
            set(name + "_checked", button->isChecked() ? "True" : "False");
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            set(name + "_checked", check->isChecked() ? "True" : "False");
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            set(name + "_index", QString::number(combo->currentIndex()));
            set(name + "_text", combo->currentText());
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            set(name + "_value", QString::number(spin->value()));
        } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget)) {
            set(name + "_value", QString::number(doubleSpin->value(), 'g', 6));
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            // Row numbers are joined into a Python list: rows 0 and 2 give "[0, 2]", and no
            // checked row gives "[]".
            if (listKinds.contains(dataType(list))) {
                QStringList rows;
                for (int row : checkedRows(list))
                    rows.append(QString::number(row));
                set(name + "_list", "[" + rows.join(", ") + "]");
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            // Without a current row neither variable is set, and the template engine expands unset
            // variables to nothing.
            if (treeKinds.contains(dataType(tree)) && tree->currentItem()) {
                set(name + "_variable", tree->currentItem()->data(0, Qt::UserRole).toString());
                set(name + "_fieldid", tree->currentItem()->data(1, Qt::UserRole).toString());
            }
        }
    }

    // A template changed on disk is read again instead of served from the cache.
    ctemplate::mutable_default_template_cache()->ReloadAllIfChanged(
        ctemplate::TemplateCache::LAZY_RELOAD);
    std::string text;
    // DO_NOT_STRIP keeps line breaks and leading blanks, which carry meaning in Python.
    ctemplate::ExpandTemplate(compatibleFilename(templateName).toStdString(),
                              ctemplate::DO_NOT_STRIP, &dict, &text);
    return QString::fromStdString(text);
}

// Handles OK. A form without a template closes as accepted right away; otherwise the script runs,
// and the dialog closes only if it succeeds. After a failure it stays open with the error shown,
// so the input can be corrected and tried again.
void FormScript::acceptForm()
{
    const QFileInfo info(m_uiFileName);
    if (!QFile::exists(QString("%1/%2.py").arg(info.absolutePath(), info.baseName()))) {
        accept();
        return;
    }
    const QString text = script();

    // The console is optional: without one the script still runs, and errors appear only in the
    // dialog.
    PythonScriptingConsole* console = m_consoleView ? m_consoleView->console() : nullptr;
    if (console) {
        console->consoleMessage(tr("Custom form: %1\n").arg(windowTitle()), Qt::gray);
        console->connectStdOut();
    }
    // A missing engine counts as a failed run, so the dialog stays open.
    PythonEngine* engine = currentPythonEngine();
    const bool successful = engine && engine->runScript(text, QString());
    // Done before the result is examined, so that the success and the failure path both undo
    // connectStdOut.
    if (console)
        console->disconnectStdOut();

    if (successful) {
        if (console)
            console->appendCommandPrompt(false);
        accept();
        return;
    }

    const ErrorResult error = engine ? engine->parseError() : ErrorResult();
    m_errorLabel->setText(error.error() + "\n" + error.traceback());
    m_errorLabel->setVisible(true);
    if (console) {
        console->stdErr(error.error());
        console->appendCommandPrompt(false);
    }
}

void FormScript::rejectForm()
{
    reject();
}

// The first item with the key wins if a key occurs twice. The default covers widgets added to the
// form after the file was saved.
QString FormScript::valueForWidget(const XMLForm::form* document, const QString& name,
                                   const QString& defaultValue)
{
    for (const XMLForm::item& item : document->config().item())
        if (QString::fromStdString(item.key()) == name)
            return QString::fromStdString(item.value());
    return defaultValue;
}

// Writes one key and value per supported widget and returns the result of the write; a cancelled
// dialog gives false. An empty name opens the file dialog.
bool FormScript::saveToFile(const QString& name)
{
    QSettings settings;
    QString fileName = name;
    if (fileName.isEmpty()) {
        fileName = QFileDialog::getSaveFileName(
            this, tr("Save file"), settings.value("FormScript/LastProblemDir", "").toString(),
            tr("Zarvo2D form files (*.frm)"));
        if (fileName.isEmpty())
            return false;
    }
    // The extension is added, not exchanged: "a.txt" becomes "a.txt.frm", while "a.FRM" stays as
    // it is.
    if (QFileInfo(fileName).suffix().toLower() != "frm")
        fileName += ".frm";
    settings.setValue("FormScript/LastProblemDir", QFileInfo(fileName).absolutePath());

    XMLForm::config config;
    const auto add = [&config](const QString& key, const QString& value) {
        config.item().push_back(XMLForm::item(key.toStdString(), value.toStdString()));
    };
    for (QWidget* widget : widgets()) {
        const QString key = widget->objectName();
        // Qt gives this prefix to the inner parts of its own widgets, such as the line edit in a
        // spin box. Their content is already stored through the outer widget, and the loader skips
        // them likewise.
        if (key.startsWith("qt_"))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            add(key, dataType(edit) == "double" ? edit->text().replace(",", ".") : edit->text());
        } else if (auto* button = qobject_cast<QRadioButton*>(widget)) {
            add(key, button->isChecked() ? "True" : "False");
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            add(key, check->isChecked() ? "True" : "False");
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Saved by text rather than index, so the choice survives a reordering of the entries.
            add(key, combo->currentText());
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            add(key, QString::number(spin->value()));
        } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget)) {
            // Six significant digits: 1234567 is stored as "1.23457e+06".
            add(key, QString::number(doubleSpin->value(), 'g', 6));
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            if (listKinds.contains(dataType(list))) {
                QStringList rows;
                for (int row : checkedRows(list))
                    rows.append(QString::number(row));
                // Plain "0,2" without brackets or blanks, unlike the list passed to the script;
                // loadFromFile splits it at the commas.
                add(key, rows.join(","));
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            if (treeKinds.contains(dataType(tree)) && tree->currentItem())
                add(key,
                    QString("%1$%2").arg(tree->currentItem()->data(0, Qt::UserRole).toString(),
                                         tree->currentItem()->data(1, Qt::UserRole).toString()));
        }
    }

    return XmlDocument::write(
        &XMLForm::form_, fileName, XMLForm::form(config),
        XmlDocument::namespaceMap("form", "XMLForm", XmlDocument::schemaLocation("form_xml.xsd")));
}

// Applies a saved form to the current widgets, matching by object name. A cancelled dialog or a
// missing file changes nothing. Keys in the file that match no widget are ignored.
void FormScript::loadFromFile(const QString& name)
{
    QSettings settings;
    QString fileName = name;
    if (fileName.isEmpty())
        fileName = QFileDialog::getOpenFileName(
            this, tr("Open file"), settings.value("FormScript/LastProblemDir", "").toString(),
            tr("Zarvo2D form files (*.frm)"));
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return;
    settings.setValue("FormScript/LastProblemDir", QFileInfo(fileName).absolutePath());

    const std::unique_ptr<XMLForm::form> document = XmlDocument::read(&XMLForm::form_, fileName);
    const auto value = [&document](const QWidget* widget, const QString& defaultValue) {
        return valueForWidget(document.get(), widget->objectName(), defaultValue);
    };

    for (QWidget* widget : widgets()) {
        if (widget->objectName().startsWith("qt_"))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(value(edit, ""));
        } else if (auto* button = qobject_cast<QRadioButton*>(widget)) {
            button->setChecked(value(button, "False") == "True");
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(value(check, "False") == "True");
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // A text that is no longer offered falls back to the first entry.
            const int index =
                combo->findText(value(combo, ""), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                combo->setCurrentIndex(index);
            else if (combo->count() > 0)
                combo->setCurrentIndex(0);
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            spin->setValue(value(spin, "0").toInt());
        } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget)) {
            doubleSpin->setValue(value(doubleSpin, "0.0").toDouble());
        } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
            const QString rows = value(list, "");
            // Splitting an empty text would still yield one empty part, which converts to 0 and
            // would check row 0.
            if (rows.isEmpty())
                continue;
            QList<int> indices;
            // Going through double lets "2" and "2.0" both mean row 2.
            for (const QString& part : rows.split(","))
                indices.append(static_cast<int>(part.toDouble()));
            // Sets every row, so rows not named in the file are unchecked; saved numbers beyond
            // the end of the list have no effect.
            for (int i = 0; i < list->count(); i++)
                list->item(i)->setCheckState(indices.contains(i) ? Qt::Checked : Qt::Unchecked);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
            selectTreeValue(tree, value(tree, ""));
        }
    }
}

// Opens the .ui file in Designer and returns only once that has ended. The local event loop keeps
// the application responsive meanwhile. The reload is not done here but by designerFinished,
// through the connection made in the constructor.
void FormScript::designer()
{
    // A copy beside the application is preferred; the bare name leaves the lookup to the system's
    // search path.
    const QString programDir = QCoreApplication::applicationDirPath();
    QString program = "designer";
    if (QFile::exists(programDir + "/Designer.exe"))
        program = programDir + "/designer.exe";
    else if (QFile::exists(programDir + QDir::separator() + "designer"))
        program = programDir + QDir::separator() + "designer";

    QEventLoop loop;
    connect(m_designerProcess.get(), qOverload<int, QProcess::ExitStatus>(&QProcess::finished),
            &loop, &QEventLoop::quit);
    // An error also ends the wait. If the process does not start at all, the loop is never
    // entered.
    connect(m_designerProcess.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    m_designerProcess->start(program, {m_uiFileName}, QIODevice::ReadWrite);
    if (m_designerProcess->waitForStarted())
        loop.exec();
}

// Only a normal exit code reloads the form; otherwise the current widgets and their input are
// kept.
void FormScript::designerFinished(int exitCode)
{
    if (exitCode == 0)
        reloadWidget();
}

// Adds one menu entry per .ui file in the forms folder, in name order regardless of case. Each
// form is built here in full, including its .ui file, not on first use, so a form added to the
// folder later is not picked up until this runs again. The dialogs are children of the given
// parent, and each owns its menu action, so an entry disappears with its dialog.
void addCustomFormsToMenu(QWidget* menu, PythonScriptingConsoleView* consoleView, QWidget* parent)
{
    QDir folder(datadir() + "/resources/forms");
    const QStringList entries =
        folder.entryList({"*.ui"}, QDir::NoFilter, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString fileName = QString("%1/%2").arg(folder.absolutePath(), entry);
        if (QFile::exists(fileName)) {
            auto* form = new FormScript(fileName, consoleView, parent);
            menu->addAction(form->action());
        }
    }
}
