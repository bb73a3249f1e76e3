/*
 * Builds a modal dialog of tabbed pages about the program, its engine, its libraries, its license
 * and the machine, with buttons to check for a new version and to close. The constructor calls
 * createControls, which asks one function per tab for a finished page and puts the tabs above the
 * button row. Text pages go through a shared rich-text label with clickable links, while machine
 * data goes through a plain-text one. Pages are filled once, at construction, and are not
 * refreshed afterwards.
 */
#include "gui/aboutdialog.h"

#include "util/checkversion.h"
#include "util/gui_utils.h"
#include "util/system_utils.h"
#include "util/util.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdint>

namespace
{
// The product icon on its page, in pixels.
constexpr int product_icon_size = 64;
// Bytes in one MB as the memory row counts it.
constexpr std::uint64_t bytes_per_megabyte = 1048576;

// The index of the help pages in the data folder, as a link.
QString helpPageUrl()
{
    // fromLocalFile turns the path into a file URL, which a link in a rich-text label needs in
    // order to open it.
    return QUrl::fromLocalFile(datadir() + "/resources/help/index.html").toString();
}

// With external links enabled, the label opens a clicked link through the desktop itself, so no
// slot is connected. Text placed in the markup must already be escaped by the caller.
QLabel* richTextLabel(const QString& html)
{
    auto* label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

// Machine data is shown as it is, never read as markup.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    // Without this the label would guess the format, and text resembling HTML would be rendered as
    // such.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A page holding one text label at the top.
QWidget* textPage(const QString& html)
{
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(richTextLabel(html));
    // The stretch takes the spare height and so keeps the label at the top.
    layout->addStretch();
    return page;
}
} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setModal(true);

    setWindowIcon(icon("zarvo2d"));
    setWindowTitle(tr("About..."));

    // Must come before the size limits: sizeHint() is computed from the layout that createControls
    // installs.
    createControls();

    setMinimumSize(450, 550);
    setMaximumSize(sizeHint());
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::createControls()
{
    // The pages are created without a parent; addTab hands them to the tab widget, which then
    // deletes them with the dialog.
    auto* tabs = new QTabWidget();
    tabs->addTab(createZarvo2D(), icon(""), tr("Zarvo2D"));
    tabs->addTab(createVosmek2D(), tr("Vosmek2D"));
    tabs->addTab(createLibraries(), tr("Libraries"));
    tabs->addTab(createLicense(), tr("License"));
    tabs->addTab(createSysinfo(), tr("System Informations"));

    auto* buttonCheckVersion = new QPushButton(tr("Check version"));
    connect(buttonCheckVersion, &QPushButton::clicked, this, &AboutDialog::checkVersion);
    auto* buttonClose = new QPushButton(tr("Close"));
    connect(buttonClose, &QPushButton::clicked, this, &AboutDialog::close);

    auto* buttons = new QHBoxLayout();
    // A leading stretch pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(buttonCheckVersion);
    buttons->addWidget(buttonClose);

    // Constructing the layout with the dialog as parent installs it, and the widgets added to it
    // become children of the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
}

QWidget* AboutDialog::createZarvo2D()
{
    // The project keeps its pages with the program: the help pages installed beside it. It has no
    // address on the web, no page on a social network and no public issue tracker, so those lines
    // are left out rather than pointing anywhere made up.
    const QString help = helpPageUrl();
    // The version is escaped because the label reads markup. All three values go into one arg()
    // call, which replaces the markers in a single pass: a percent sign followed by a digit inside
    // the version or the link is not mistaken for another marker.
    const QString html =
        tr("<h3>Zarvo2D %1</h3>"
           "Zarvo2D is a multiphysics application for the solution of partial differential "
           "equations, built on the finite element library <a href=\"%2\">Vosmek2D</a>. It uses "
           "the higher-order finite element method (hp-FEM) with automatic adaptivity.<br/><br/>"
           "Web page: <a href=\"%3\">the help pages installed with the program</a><br/><br/>"
           "<b>Authors:</b>"
           "<p>"
           "<b>Zarvo2D developers</b> - programming and design, Zarvo2D project<br/>"
           "<b>Vosmek developers</b> - finite element engine, Zarvo2D project<br/>"
           "<b>Physics module authors</b> - weak forms and modules, Zarvo2D project<br/>"
           "</p>")
            .arg(QCoreApplication::applicationVersion().toHtmlEscaped(), help, help);

    auto* image = new QLabel();
    image->setPixmap(icon("zarvo2d").pixmap(product_icon_size, product_icon_size));

    auto* page = new QWidget();
    auto* grid = new QGridLayout();
    // Top alignment keeps the icon level with the heading when the text beside it is taller.
    grid->addWidget(image, 0, 0, Qt::AlignTop);
    grid->addWidget(richTextLabel(html), 0, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* AboutDialog::createVosmek2D()
{
    // The link is passed as an argument, so translations carry only the marker and cannot alter
    // the address.
    return textPage(tr("<h3>Vosmek2D</h3>"
                       "Web page: <a href=\"%1\">the help pages installed with the program</a>"
                       "<br/><br/>"
                       "<b>Authors:</b>"
                       "<p>"
                       "<b>Vosmek developers</b> (hp-FEM engine)<br/>"
                       "<b>Zarvo2D project</b> (adaptivity and solvers)<br/>"
                       "</p>")
                        .arg(helpPageUrl()));
}

QWidget* AboutDialog::createLibraries()
{
    struct Library {
        const char* name;
        // QT_TR_NOOP only marks the string for translation and leaves it unchanged; the lookup
        // happens when the loop below calls tr() on it. Names are shown untranslated.
        const char* description;
        const char* url;
    };
    // The libraries this build uses, each with a short description and its home page.
    static const Library libraries[] = {
        {"Qt", QT_TR_NOOP("cross-platform application and UI development framework"),
         "https://www.qt.io"},
        {"QCustomPlot", QT_TR_NOOP("Qt plotting widget"), "https://www.qcustomplot.com"},
        {"Python", QT_TR_NOOP("Python Programming Language"), "https://www.python.org"},
        {"dxflib", QT_TR_NOOP("a DXF library"), "https://qcad.org/en/dxflib-downloads"},
        {"ctemplate", QT_TR_NOOP("a template system for text"),
         "https://github.com/OlafvdSpek/ctemplate"},
        {"BSON", QT_TR_NOOP("BSON implementation"), "https://github.com/mongodb/mongo-c-driver"},
        {"matio", QT_TR_NOOP("MAT File I/O Library"), "https://github.com/tbeu/matio"},
        {"CGAL", QT_TR_NOOP("2D constrained Delaunay triangulation and meshing"),
         "https://www.cgal.org"},
        {"stb_truetype", QT_TR_NOOP("TrueType processing library"),
         "https://github.com/nothings/stb"},
        {"Gmsh", QT_TR_NOOP("A three-dimensional finite element mesh generator"),
         "https://gmsh.info"},
        {"UMFPACK", QT_TR_NOOP("unsymmetric multifrontal sparse LU factorization package"),
         "https://people.engr.tamu.edu/davis/suitesparse.html"},
        {"MUMPS", QT_TR_NOOP("A MUltifrontal Massively Parallel sparse direct Solver"),
         "https://mumps-solver.org"},
        {"SuperLU", QT_TR_NOOP("Direct solver for large sparse systems of linear equations"),
         "https://portal.nersc.gov/project/sparse/superlu/"},
        {"PETSc", QT_TR_NOOP("Sparse iterative solvers and preconditioners"), "https://petsc.org"},
    };

    QString html = tr("<h3>Libraries</h3>");
    // The entries become one HTML string in table order. The marker %3 appears twice, so the
    // address serves both as link target and as visible text. An added library needs only a new
    // table row.
    for (const Library& library : libraries)
        html += QString("<b>%1</b>: %2 (<a href=\"%3\">%3</a>)<br/>")
                    .arg(library.name, tr(library.description), library.url);
    return textPage(html);
}

QWidget* AboutDialog::createLicense()
{
    return textPage(tr("<h3>License</h3>"
                       "Zarvo2D is free software: you can redistribute it and/or modify it under "
                       "the terms of the GNU General Public License as published by the Free "
                       "Software Foundation, either version 2 of the License, or (at your option) "
                       "any later version.<br/><br/>"
                       "Zarvo2D is distributed in the hope that it will be useful, but WITHOUT ANY "
                       "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS "
                       "FOR A PARTICULAR PURPOSE. See the <a href=\"%1\">GNU General Public "
                       "License</a> for more details.")
                        .arg("https://www.gnu.org/licenses/old-licenses/gpl-2.0.html"));
}

QWidget* AboutDialog::createSysinfo()
{
    // There may be no primary screen. The empty rectangle then has width and height 0, and the
    // page shows "0 x 0" instead of dereferencing null.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect();

    auto* page = new QWidget();
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(tr("OS:")), 0, 0);
    layout->addWidget(plainLabel(SystemUtils::operatingSystem()), 0, 1);
    // An empty label in row 9 separates the operating system from the hardware rows. The unused
    // row numbers before it hold no items and take up no height.
    layout->addWidget(new QLabel(), 9, 0);
    layout->addWidget(new QLabel(tr("Processor:")), 10, 0);
    layout->addWidget(plainLabel(SystemUtils::cpuType()), 10, 1);
    layout->addWidget(new QLabel(tr("Number of threads:")), 11, 0);
    layout->addWidget(plainLabel(QString::number(SystemUtils::numberOfThreads())), 11, 1);
    layout->addWidget(new QLabel(tr("Memory:")), 12, 0);
    // Converts bytes to units of 1024 * 1024: 8589934592 bytes are shown as 8192 MB.
    layout->addWidget(
        plainLabel(tr("%1 MB").arg(SystemUtils::totalMemorySize() / bytes_per_megabyte)), 12, 1);
    layout->addWidget(new QLabel(tr("Screen resolution:")), 13, 0);
    layout->addWidget(plainLabel(QString("%1 x %2").arg(geometry.width()).arg(geometry.height())),
                      13, 1);
    // Row 20 lies below the last used row, 13, and takes all spare height so that the entries stay
    // together at the top. New rows should stay below 20.
    layout->setRowStretch(20, 1);
    return page;
}

// Runs on each click of the version button; nothing here closes the dialog.
void AboutDialog::checkVersion()
{
    checkForNewVersion(false, false);
}
