/*
 * Shows the HTML help pages of the data folder in a modeless dialog and opens the fitting one on
 * F1. The application-wide key filter takes the focused widget, looks up its page by class and has
 * the help window of that widget's window load it, made on first use. Links clicked in a page come
 * back to the window, which loads those inside the help folder itself and passes the others on.
 * The URL of the page shown is kept for jumps to anchors, and is empty while the message about a
 * missing page is up.
 */
#include "gui/helpwindow.h"

#include "gui/htmlpanel.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/util.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The help page of each dialog and panel, by its class; a class derived from another comes
// before it, since the first class a widget inherits wins.
const struct {
    // Compared as text with the class names of Qt's meta-object system, so renaming a class needs
    // the same change here; otherwise its F1 silently leads to another page.
    const char* className;
    const char* page;
} pages[] = {
    {"FieldDialog", "dialogs/field.html"},
    {"FieldSelectDialog", "dialogs/field_select.html"},
    {"SceneMaterialDialog", "dialogs/material.html"},
    {"SceneBoundaryDialog", "dialogs/boundary.html"},
    {"SceneBasicSelectDialog", "dialogs/selection.html"},
    {"SceneEdgeSelectDialog", "dialogs/selection.html"},
    {"SceneLabelSelectDialog", "dialogs/selection.html"},
    {"SceneMarkerSelectDialog", "dialogs/selection.html"},
    {"SceneBasicDialog", "dialogs/geometry_objects.html"},
    {"SceneTransformDialog", "dialogs/transform.html"},
    {"MaterialEditDialog", "dialogs/material_editor.html"},
    {"MaterialBrowserDialog", "dialogs/material_browser.html"},
    {"ValueDataTableDialog", "dialogs/value_table.html"},
    {"ValueTimeDialog", "dialogs/time_function.html"},
    {"ExamplesDialog", "dialogs/examples.html"},
    {"LocalPointValueDialog", "dialogs/local_point_value.html"},
    {"ImageLoaderDialog", "dialogs/background.html"},
    {"VideoDialog", "dialogs/video.html"},
    {"ImageSequenceDialog", "dialogs/video.html"},
    {"ConfigComputerDialog", "dialogs/options.html"},
    {"AboutDialog", "dialogs/about.html"},
    {"LogDialog", "panels/log.html"},
    {"LogView", "panels/log.html"},
    {"ProblemWidget", "panels/problem.html"},
    {"PreprocessorWidget", "panels/preprocessor.html"},
    {"PostprocessorWidget", "panels/postprocessor.html"},
    {"ChartWidget", "panels/chart.html"},
    {"ParticleTracingWidget", "panels/particle_tracing.html"},
    {"InfoWidget", "panels/information.html"},
    {"ResultsView", "panels/results.html"},
    {"PythonScriptingConsoleView", "panels/scripting.html"},
    {"PythonScriptingHistoryView", "panels/scripting.html"},
    {"PythonBrowserView", "panels/scripting.html"},
    {"PythonEditorDialog", "panels/scripting.html"},
};

// The path has no trailing slash; the prefix tests add one, so that a sibling folder whose name
// merely starts the same does not match.
QString helpFolder()
{
    return QDir(datadir() + "/resources/help").absolutePath();
}

// F1 in any window: the page of the widget with the focus (or of the window itself).
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on the application, it sees the events of every object in the GUI thread, so the
    // cheap type test comes first. Returning false lets an event go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only the bare key counts; Shift+F1, for one, passes through.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key press also reaches objects that are no widgets, such as the QWindow behind a
        // window; it is handled when it arrives at the widget.
        if (!widget)
            return false;
        QWidget* focus = QApplication::focusWidget();
        // The focus widget gives the most specific page, but counts only when it is in the window
        // that got the key.
        QWidget* from = focus && focus->window() == widget->window() ? focus : widget;
        // A help window's own F1 shows the contents in it.
        if (auto* help = qobject_cast<HelpWindow*>(from->window())) {
            help->showHelpPage("index.html");
            return true;
        }
        HelpWindow::showHelp(HelpWindow::pageOf(from), from);
        // Ends the delivery here, since an unhandled key press would go on to the parent widgets
        // and pass this filter again for each.
        return true;
    }
};

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName("HelpWindow");
    setWindowTitle(tr("Help"));
    setModal(false);

    m_webView = new WebPanel(/* localFilesOnly = */ true, /* delegateLinks = */ true,
                             /* copyShortcut = */ false, this);
    connect(m_webView, &WebPanel::linkClicked, this, &HelpWindow::linkClicked);
    connect(m_webView, &WebPanel::titleChanged, this,
            [this](const QString& title) { setWindowTitle(title.isEmpty() ? tr("Help") : title); });

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* contents = m_buttons->addButton(tr("&Contents"), QDialogButtonBox::ActionRole);
    contents->setObjectName("btnContents");
    connect(contents, &QPushButton::clicked, this, [this] { showHelpPage("index.html"); });
    // Closing only hides the window, to be shown again later, unless WA_DeleteOnClose is set on
    // it.
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_webView, 1);
    layout->addWidget(m_buttons);

    restoreWindowSize(this, "HelpWindow/Geometry", QSize(760, 600));
}

// Takes a path relative to the help folder, without an anchor, as the whole text is looked up as a
// file name.
void HelpWindow::showHelpPage(const QString& page)
{
    const QString name = page.isEmpty() ? QString("index.html") : page;
    const QFileInfo file(helpFolder() + "/" + name);
    // Cleaned before the prefix test, so that ".." is resolved: "dialogs/../index.html" stays in
    // the folder and loads, "../x.html" leaves it and is reported as missing.
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    if (!path.startsWith(helpFolder() + "/") || !file.isFile()) {
        showMissing(name);
        return;
    }
    // The page in the window's language where it has been translated.
    m_page = QUrl::fromLocalFile(translatedPage(path));
    m_webView->load(m_page);
}

void HelpWindow::showMissing(const QString& page)
{
    // Emptied so that a link's anchor is not applied to the page shown before.
    m_page = QUrl();
    const QString text = tr("The help page \"%1\" is missing from this installation.").arg(page);
    Zarvo2D::log()->printWarning(tr("Help"), text);
    // The four values go in with one arg() call, so a "%3" within the page's name is not taken for
    // a placeholder.
    m_webView->setHtml(QString("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p>"
                               "<p><a href=\"%3\">%4</a></p></body></html>")
                           .arg(tr("Help").toHtmlEscaped(), text.toHtmlEscaped(),
                                QUrl::fromLocalFile(helpFolder() + "/index.html").toString(),
                                tr("Contents of the help").toHtmlEscaped()));
}

void HelpWindow::linkClicked(const QUrl& url)
{
    if (url.isLocalFile()) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (path.startsWith(helpFolder() + "/")) {
            // Cuts the folder and its slash: with the folder "/a/help",
            // "/a/help/dialogs/field.html" gives "dialogs/field.html".
            showHelpPage(path.mid(helpFolder().length() + 1));
            // The anchor in the page shown (which may be the translation of the one linked).
            if (url.hasFragment() && !m_page.isEmpty()) {
                // A copy, so m_page itself stays without a fragment for the next link.
                QUrl anchor = m_page;
                anchor.setFragment(url.fragment());
                m_webView->load(anchor);
            }
            return;
        }
    }
    // Reached by web addresses and by local files outside the help folder.
    openExternalLink(url);
}

HelpWindow* HelpWindow::showHelp(const QString& page, QWidget* over)
{
    QWidget* host = over ? over->window() : QApplication::activeWindow();
    // Help asked for from a help window belongs to that window's owner, so help windows do not
    // nest.
    if (auto* help = qobject_cast<HelpWindow*>(host))
        host = help->parentWidget() ? help->parentWidget()->window() : nullptr;
    HelpWindow* help = nullptr;
    // Each host window keeps one help window and reuses it; direct children only, so that those of
    // dialogs below the host are not taken.
    if (host)
        for (HelpWindow* candidate :
             host->findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly))
            help = candidate;
    if (!help) {
        help = new HelpWindow(host);
        // One without a window to belong to goes when it is closed.
        if (!host)
            help->setAttribute(Qt::WA_DeleteOnClose);
    }
    help->showHelpPage(page);
    // Centred only when hidden: an open help window stays where the user put it.
    if (!help->isVisible())
        showWindowCentred(help, host);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

// Climbs from the widget through its parents, also across window borders, and the nearest one with
// an entry wins. A line edit in a FieldDialog has none itself, so the dialog's
// "dialogs/field.html" is found; a null widget gives the contents.
QString HelpWindow::pageOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        for (const auto& entry : pages)
            if (w->inherits(entry.className))
                return entry.page;
    return "index.html";
}

void HelpWindow::installHelpKey(QObject* owner)
{
    // The owner is the filter's parent: F1 works for as long as the owner lives, and Qt drops the
    // filter when it is destroyed.
    qApp->installEventFilter(new HelpKeyFilter(owner));
}
