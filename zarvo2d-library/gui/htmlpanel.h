#pragma once

#include <QString>
#include <functional>

class QFileInfo;
class QUrl;
class WebPanel;

namespace ctemplate
{
class TemplateDictionary;
}

/// @name HTML panels
/// The pages of the results view, the examples browser, the information panel and the material
/// browser are expanded from the template files of the panels folder with ctemplate and shown in a
/// web view. Values are set as they are; the templates escape every value that is text (names,
/// file names, descriptions) with the ":h" modifier and insert the values that are markup by
/// design (the stylesheet, short names and units, SVG, chart scripts, details fragments) raw.
/// GUI thread only.

/// The template root "<sep>resources<sep>templates", separators native, worked out once.
QString templateRoot();
/// datadir() followed by the template root and "/panels".
QString panelsFolder();
/// The family of the application font.
QString htmlFontFamily();

/// Sets the key to the UTF-8 text of the value.
void setTemplateValue(ctemplate::TemplateDictionary* dict, const char* key, const QString& value);

/// The page text of the template file expanded with the dictionary (whitespace as it stands); an
/// empty text when the file is missing or cannot be read. A template file changed on disk since
/// it was last read is read again.
QString expandTemplate(const QString& templatePath, const ctemplate::TemplateDictionary& dict);

/// The stylesheet template of the panels folder (fileName, "style_common.css" or
/// "style_results.css") expanded with "FONTFAMILY" and "FONTSIZE" (the application font's point
/// size plus sizeOffset).
QString panelStyleSheet(const QString& fileName, int sizeOffset);

/// The keys that every browsing page carries: "ZARVO2D" (the logo's file URL, only when withLogo),
/// "STYLESHEET" and "PANELS_DIRECTORY" (the file URL of the panels folder).
void setCommonBrowsingKeys(ctemplate::TemplateDictionary* dict, const QString& styleSheet,
                           bool withLogo = true);

/// The language of the help and example pages the window shows, as the window's translation
/// names it: "de" in the German window, "en" (the language the pages are written in) without a
/// translation.
QString pageLanguage();
/// The page in the window's language: "<folder>/<name>.<language>.html" beside the English
/// "<folder>/<name>.html" when that file exists, else the English page itself (so a page not yet
/// translated is shown in English).
QString translatedPage(const QString& path);

/// The details fragment of a problem or example file: "<folder>/<base name>/index.html" beside it
/// (in the window's language where translatedPage() finds it),
/// with every "{{DIR}}" replaced by the URL of that folder and every "{{RESOURCES}}" by the URL of
/// the data folder's resources (with a trailing slash). A null text when the details file does
/// not exist.
QString problemDetails(const QFileInfo& fileInfo);
/// Sets "PROBLEM_DETAILS" to problemDetails() when the details file exists.
void setProblemDetails(ctemplate::TemplateDictionary* dict, const QFileInfo& fileInfo);

/// Writes the page into the file (tempProblemDir() + fileName, fileName such as "/info.html") and
/// loads that file into the view, so that relative links resolve against the temporary folder.
void showPageThroughFile(WebPanel* webView, const QString& page, const QString& fileName);

/// Hands a link to the desktop's browser when it is a web address (scheme http or https), and a
/// page of the help shipped with the program to showPage (the program's help window); any other
/// link (files, programs, scripts) is refused. @return true when the link was handed over.
bool openExternalLink(const QUrl& url);
/// Seam of the desktop: (url) -> handed over. QDesktopServices::openUrl unless a test puts its own
/// in place (an empty function restores it).
using ExternalLinkOpener = std::function<bool(const QUrl&)>;
void setExternalLinkOpener(const ExternalLinkOpener& opener);
