/*
 * Turns ctemplate files of the data folder into page text, puts finished pages into a web view by
 * way of a temporary file, and decides where a clicked link goes. A caller fills a dictionary with
 * setTemplateValue and the helpers built on it, gets the text from expandTemplate and passes it to
 * showPageThroughFile. The template root, the registered modifier and the link opener are
 * function-level statics, shared by the whole process. Links go through openExternalLink, which
 * looks for help pages first and for web addresses second.
 */
#include "gui/htmlpanel.h"

#include "gui/webpanel.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <ctemplate/template.h>
#include <ctemplate/template_emitter.h>
#include <ctemplate/template_modifiers.h>

namespace
{

// "{{KEY:x-query}}": the value percent-encoded for a query of a link ("%20" for a space, as
// QUrlQuery reads it back; ctemplate's own ":u" writes "+"). Slashes, colons and commas stay, so
// a file URL or a list of numbers in a query remains readable. The panels read the values fully
// decoded.
class QueryValueEscape : public ctemplate::TemplateModifier
{
public:
    void Modify(const char* in, size_t inlen, const ctemplate::PerExpandData*,
                ctemplate::ExpandEmitter* outbuf, const std::string&) const override
    {
        // The input is a pointer with a length, so the length has to be passed on. "a b&c" becomes
        // "a%20b%26c", while "1,2" stays as it is.
        const QByteArray encoded =
            QByteArray(in, static_cast<int>(inlen)).toPercentEncoding(/* exclude = */ ":/,");
        outbuf->Emit(encoded.constData(), static_cast<size_t>(encoded.size()));
    }
};

void registerModifiers()
{
    // ctemplate keeps the pointer to the modifier, so the object must live as long as templates
    // are expanded. The second static makes AddModifier run once, although each expansion calls
    // this function.
    static const QueryValueEscape queryValueEscape;
    static const bool registered = ctemplate::AddModifier("x-query", &queryValueEscape);
    Q_UNUSED(registered)
}

// Returned by reference, so that setExternalLinkOpener can replace what openExternalLink calls.
ExternalLinkOpener& externalLinkOpener()
{
    static ExternalLinkOpener opener;
    return opener;
}

} // namespace

QString templateRoot()
{
    // Both "%1" take the same separator, giving "/resources/templates" where it is a slash. The
    // text starts with a separator, so callers append it straight to a folder.
    static const QString root = QString("%1resources%1templates").arg(QDir::separator());
    return root;
}

QString panelsFolder()
{
    return datadir() + templateRoot() + "/panels";
}

QString htmlFontFamily()
{
    return QApplication::font().family();
}

void setTemplateValue(ctemplate::TemplateDictionary* dict, const char* key, const QString& value)
{
    dict->SetValue(key, value.toStdString());
}

QString expandTemplate(const QString& templatePath, const ctemplate::TemplateDictionary& dict)
{
    // The cache would keep serving a template edited on disk; a lazy reload reads a changed file
    // again at its next use.
    ctemplate::mutable_default_template_cache()->ReloadAllIfChanged(
        ctemplate::TemplateCache::LAZY_RELOAD);
    // Has to come before ExpandTemplate, which looks up the modifiers by name when it parses the
    // file.
    registerModifiers();
    std::string text;
    ctemplate::ExpandTemplate(templatePath.toStdString(), ctemplate::DO_NOT_STRIP, &dict, &text);
    return QString::fromStdString(text);
}

QString panelStyleSheet(const QString& fileName, int sizeOffset)
{
    ctemplate::TemplateDictionary style("style");
    setTemplateValue(&style, "FONTFAMILY", htmlFontFamily());
    // With a 9 point application font and an offset of 2 the template gets "11"; a negative offset
    // makes the text smaller.
    setTemplateValue(&style, "FONTSIZE",
                     QString::number(QApplication::font().pointSize() + sizeOffset));
    return expandTemplate(compatibleFilename(panelsFolder() + "/" + fileName), style);
}

void setCommonBrowsingKeys(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                           bool withLogo)
{
    // Without the logo the key stays unset, and ctemplate expands an unset key to nothing.
    if (withLogo)
        setTemplateValue(
            dict, "ZARVO2D",
            "file:///" +
                compatibleFilename(QDir(panelsFolder() + "/zarvo2d_logo.png").absolutePath()));
    setTemplateValue(dict, "STYLESHEET", styleSheet);
    setTemplateValue(
        dict, "PANELS_DIRECTORY",
        QUrl::fromLocalFile(
            QString("%1%2").arg(QDir(datadir()).absolutePath()).arg(templateRoot() + "/panels"))
            .toString());
}

QString pageLanguage()
{
    // "en" is both the text looked up and the result when no translation is found. The long
    // description is part of the lookup key, so rewording it would part the call from existing
    // translations.
    return QCoreApplication::translate(
        "HtmlPanel", "en",
        "the language code of the help and example pages in this language: their file names end "
        "in .<code>.html");
}

QString translatedPage(const QString& path)
{
    const QString language = pageLanguage();
    const QFileInfo page(path);
    if (language.isEmpty() || language == "en" || page.suffix() != "html")
        return path;
    // completeBaseName() cuts at the last dot only: in German "dialogs/field.html" gives
    // "dialogs/field.de.html" and "a.b.html" gives "a.b.de.html".
    const QString translated =
        QString("%1/%2.%3.html").arg(page.path(), page.completeBaseName(), language);
    return QFileInfo(translated).isFile() ? translated : path;
}

QString problemDetails(const QFileInfo& fileInfo)
{
    // baseName() cuts at the first dot, so "plate.v2.txt" has its details in the folder "plate".
    const QString fileName = translatedPage(
        QString("%1/%2/index.html").arg(fileInfo.absolutePath(), fileInfo.baseName()));
    if (!QFile::exists(fileName))
        return QString();

    QString details = readFileContent(fileName);
    // Both values go into one arg() call, so that a percent sign in the folder's URL is not taken
    // for a place marker.
    details.replace("{{DIR}}",
                    QString("%1/%2").arg(QUrl::fromLocalFile(fileInfo.absolutePath()).toString(),
                                         fileInfo.baseName()));
    details.replace(
        "{{RESOURCES}}",
        QUrl::fromLocalFile(QString("%1/resources/").arg(QDir(datadir()).absolutePath()))
            .toString());
    return details;
}

void setProblemDetails(ctemplate::TemplateDictionary* dict, const QFileInfo& fileInfo)
{
    const QString details = problemDetails(fileInfo);
    // Tests for null, not for empty: null is how problemDetails reports that there is no details
    // file.
    if (!details.isNull())
        setTemplateValue(dict, "PROBLEM_DETAILS", details);
}

void showPageThroughFile(WebPanel* webView, const QString& page, const QString& fileName)
{
    const QString path = tempProblemDir() + fileName;
    // Written before the load, because the view is given only the file's URL.
    writeStringContent(path, page);
    webView->load(QUrl::fromLocalFile(path));
}

namespace
{
// A page of the help shipped with the program: an existing HTML file inside the help folder,
// after every link and ".." is resolved.
bool isHelpPage(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QString help = QDir(datadir() + "/resources/help").canonicalPath();
    const QFileInfo page(url.toLocalFile());
    const QString file = page.canonicalFilePath();
    // The slash after the folder keeps out a neighbour such as "help2". A path that does not exist
    // has an empty canonical form; an empty help folder would leave "/" as the prefix, which fits
    // every absolute Unix path.
    return !help.isEmpty() && !file.isEmpty() && file.startsWith(help + "/") &&
           page.suffix().compare("html", Qt::CaseInsensitive) == 0;
}
} // namespace

bool openExternalLink(const QUrl& url)
{
    // The program's own help pages open in its help window.
    if (isHelpPage(url)) {
        const QString help = QDir(datadir() + "/resources/help").canonicalPath();
        // Cuts off the folder and its slash: with "/d/resources/help" (17 characters), mid(18)
        // leaves "dialogs/field.html", the relative form that help pages are named by.
        showPage(QFileInfo(url.toLocalFile()).canonicalFilePath().mid(help.length() + 1));
        return true;
    }
    const QString scheme = url.scheme().toLower();
    // Help pages are file URLs, which this test refuses, so they have to be handled above it.
    if (scheme != "http" && scheme != "https")
        return false;
    if (externalLinkOpener())
        return externalLinkOpener()(url);
    return QDesktopServices::openUrl(url);
}

void setExternalLinkOpener(const ExternalLinkOpener& opener)
{
    externalLinkOpener() = opener;
}
