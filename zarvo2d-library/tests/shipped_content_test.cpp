// What ships with the program beside its code, as the installed data folder holds it: the help
// pages and their links, the equation pictures of every module's analyses and boundary types,
// the translations and the material library.
#include "app_environment.h"
#include "debug_capture.h"
#include "gui/materialbrowserdialog.h"
#include "material_xml.h"
#include "template_dictionary_dump.h"
#include "util/locale_utils.h"
#include "util/material_document.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/plugin_interface.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <QTreeWidget>
#include <QUrl>
#include <QXmlStreamReader>
#include <cmath>
#include <ctemplate/template.h>
#include <gtest/gtest.h>

namespace
{

QString helpDir()
{
    return datadir() + "/resources/help";
}

// A page in another language than English: "<name>.<language>.html".
bool isTranslation(const QString& page)
{
    return QFileInfo(page).completeBaseName().contains('.');
}

QString readText(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList filesBelow(const QString& dir, const QString& pattern)
{
    QStringList files;
    QDirIterator it(dir, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// ---------------------------------------------------------------------------------------------
// Help pages

// Every link and picture of every page finds its target; every page can be reached from the
// index; the pages the programs open exist.
TEST(HelpPages, EveryLinkFindsItsTargetAndEveryPageIsReachable)
{
    const QStringList pages = filesBelow(helpDir(), "*.html");
    ASSERT_GE(pages.count(), 25);
    const QRegularExpression reference("(?:href|src)=\"([^\"]*)\"");
    QSet<QString> linked;
    int links = 0;
    for (const QString& page : pages) {
        const QString text = readText(page);
        EXPECT_TRUE(text.contains("<title>")) << page.toStdString();
        auto matches = reference.globalMatch(text);
        while (matches.hasNext()) {
            const QString target = matches.next().captured(1);
            const QUrl url(target);
            // Pages of ours carry no addresses of the web.
            ASSERT_TRUE(url.isRelative()) << page.toStdString() << ": " << target.toStdString();
            const QString path = QFileInfo(QFileInfo(page).dir(), url.path()).canonicalFilePath();
            EXPECT_FALSE(path.isEmpty()) << page.toStdString() << ": " << target.toStdString();
            linked.insert(path);
            ++links;
        }
    }
    EXPECT_GT(links, 100);

    // Reachable from the index, link by link.
    QStringList queue = {QFileInfo(helpDir() + "/index.html").canonicalFilePath()};
    QSet<QString> reached(queue.cbegin(), queue.cend());
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        auto matches = reference.globalMatch(readText(page));
        while (matches.hasNext()) {
            const QString path =
                QFileInfo(QFileInfo(page).dir(), QUrl(matches.next().captured(1)).path())
                    .canonicalFilePath();
            if (path.endsWith(".html") && !reached.contains(path)) {
                reached.insert(path);
                queue.append(path);
            }
        }
    }
    // A translated page is reached through its English one (the help window shows it in its
    // place).
    for (const QString& page : pages) {
        if (!isTranslation(page)) {
            EXPECT_TRUE(reached.contains(QFileInfo(page).canonicalFilePath()))
                << page.toStdString();
        }
    }

    // The pages the main window and the script editor open by name.
    for (const char* page : {"index.html", "getting_started/shortcut_keys.html",
                             "scripting/commands.html", "scripting/keyword_list.html"})
        EXPECT_TRUE(QFileInfo::exists(helpDir() + "/" + page)) << page;
}

// Every page is in German too, beside the English one ("<name>.de.html"), in German ("lang" de)
// and with the same links and pictures, so that a German page leads where the English one does.
TEST(HelpPages, EveryPageHasItsGermanPageWithTheSameLinks)
{
    const QRegularExpression reference("(?:href|src)=\"([^\"]*)\"");
    const auto targets = [&](const QString& text) {
        QStringList found;
        for (auto matches = reference.globalMatch(text); matches.hasNext();)
            found << matches.next().captured(1);
        found.removeDuplicates();
        found.sort();
        return found;
    };
    int pages = 0;
    for (const QString& page : filesBelow(helpDir(), "*.html")) {
        if (isTranslation(page))
            continue;
        SCOPED_TRACE(page.toStdString());
        const QString german = page.chopped(5) + ".de.html";
        ASSERT_TRUE(QFileInfo::exists(german));
        const QString text = readText(german);
        EXPECT_TRUE(text.contains("<html lang=\"de\">"));
        EXPECT_EQ(targets(text), targets(readText(page)));
        ++pages;
    }
    EXPECT_EQ(pages, 48);
}

// Every installed field has its page: named as the field dialog names it, with its equation and
// listed in the index (so that F1 leads to it).
TEST(HelpPages, EveryInstalledFieldHasItsPage)
{
    const QMap<QString, QString> modules = Module::availableModules();
    ASSERT_GE(modules.count(), 5);
    const QString index = readText(helpDir() + "/index.html");
    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QString page = "fields/" + it.key() + ".html";
        ASSERT_TRUE(QFileInfo::exists(helpDir() + "/" + page));
        const QString text = readText(helpDir() + "/" + page);
        EXPECT_TRUE(text.contains("<h1>" + it.value() + "</h1>"));
        EXPECT_TRUE(text.contains("images/equations/" + it.key() + "_equation_"));
        EXPECT_TRUE(index.contains("href=\"" + page + "\""));
    }
}

// ---------------------------------------------------------------------------------------------
// Equation pictures

// The field dialog and the material dialog show <module>_equation_<analysis>.png, the boundary
// dialog <module>_equation_<analysis>_<boundary type>.png: every installed module has each
// picture for every analysis and boundary type it offers, and each is a real picture.
TEST(EquationPictures, EveryModuleAnalysisAndBoundaryTypeHasItsPicture)
{
    const QMap<QString, QString> modules = Module::availableModules();
    ASSERT_TRUE(modules.contains("magnetic"));
    ASSERT_TRUE(modules.contains("heat"));
    const QString dir = datadir() + "/resources/images/equations/";
    int pictures = 0;
    for (const QString& id : modules.keys()) {
        FieldInfo field(id);
        const QMap<AnalysisType, QString> analyses = field.analyses();
        ASSERT_FALSE(analyses.isEmpty()) << id.toStdString();
        for (AnalysisType analysis : analyses.keys()) {
            field.setAnalysisType(analysis);
            QStringList names = {
                QString("%1_equation_%2.png").arg(id, analysisTypeToStringKey(analysis))};
            for (const Module::BoundaryType& type : field.boundaryTypes())
                names.append(QString("%1_equation_%2_%3.png")
                                 .arg(id, analysisTypeToStringKey(analysis), type.id()));
            for (const QString& name : names) {
                const QPixmap picture(dir + name);
                EXPECT_FALSE(picture.isNull()) << name.toStdString();
                // A drawn equation: wider than high, of a dialog's text size.
                EXPECT_GT(picture.width(), picture.height()) << name.toStdString();
                EXPECT_GE(picture.height(), 10) << name.toStdString();
                ++pictures;
            }
        }
    }
    EXPECT_GE(pictures, 15);
}

// ---------------------------------------------------------------------------------------------
// Translations

// The language folder holds English, built from the sources, and German, both for the
// application and the plug-ins; the options dialog lists the two.
TEST(Translations, EnglishAndGermanAreInstalled)
{
    EXPECT_EQ(availableLanguages(), QStringList({"de_DE", "en_US"}));
    for (const char* file : {"en_US.qm", "plugin_en_US.qm", "de_DE.qm", "plugin_de_DE.qm"}) {
        QTranslator translator;
        EXPECT_TRUE(translator.load(languageDir() + "/" + file)) << file;
    }
}

// Each translator loads: the default language (English here) reports no missing application or
// plug-in file, and German translates the window's and the plug-ins' texts.
TEST(Translations, SwitchingLanguageTranslatesWindowAndPlugins)
{
    {
        DebugCapture capture;
        setLocale("en_US");
        EXPECT_FALSE(DebugCapture::lines().contains("Locale file not found."));
        EXPECT_FALSE(DebugCapture::lines().contains("Plugin locale file not found."));
    }
    QTranslator application;
    ASSERT_TRUE(application.load(languageDir() + "/de_DE.qm"));
    EXPECT_EQ(application.translate("MainWindow", "&Help"), "&Hilfe");
    EXPECT_EQ(application.translate("SceneFieldWidget", "Equation"), "Gleichung");
    QTranslator plugins;
    ASSERT_TRUE(plugins.load(languageDir() + "/plugin_de_DE.qm"));
    EXPECT_EQ(plugins.translate("MagneticInterface", "Magnetic field"), "Magnetisches Feld");
    EXPECT_EQ(plugins.translate("HeatInterface", "Temperature"), "Temperatur");
}

// The messages of a Qt translation source: context, source text, disambiguation and whether it
// has plural forms.
struct SourceText {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
};

QList<SourceText> sourceTexts(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    QList<SourceText> texts;
    QString context;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            SourceText text{context, QString(), QString(),
                            xml.attributes().value("numerus") == QLatin1String("yes")};
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("source"))
                    text.source = xml.readElementText();
                else if (xml.name() == QLatin1String("comment"))
                    text.comment = xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
            texts.append(text);
        }
    }
    EXPECT_FALSE(xml.hasError()) << fileName.toStdString() << ": "
                                 << xml.errorString().toStdString();
    return texts;
}

// Every text the sources mark for translation (extracted from them at build time) has its
// German translation in the file the program loads, plural forms included; texts a later change
// added show up here by context and text.
TEST(Translations, EveryTextOfTheSourcesIsTranslatedIntoGerman)
{
    for (const QString prefix : {"", "plugin_"}) {
        SCOPED_TRACE(prefix.toStdString());
        QTranslator german;
        ASSERT_TRUE(german.load(languageDir() + "/" + prefix + "de_DE.qm"));
        const QList<SourceText> texts =
            sourceTexts(QString(ZARVO_SOURCE_TEXTS) + "/" + prefix + "texts.ts");
        EXPECT_GE(texts.count(), prefix.isEmpty() ? 1000 : 150);
        QStringList missing;
        for (const SourceText& text : texts) {
            if (text.source.isEmpty())
                continue;
            const QByteArray context = text.context.toUtf8(), source = text.source.toUtf8(),
                             comment = text.comment.toUtf8();
            const char* disambiguation = comment.isEmpty() ? nullptr : comment.constData();
            for (int n : text.numerus ? QList<int>{1, 2} : QList<int>{-1})
                if (german.translate(context, source, disambiguation, n).isEmpty()) {
                    missing.append(text.context + ": " + text.source);
                    break;
                }
        }
        EXPECT_TRUE(missing.isEmpty()) << missing.count() << " untranslated:\n"
                                       << missing.join("\n").toStdString();
    }
}

// A translator that notes the texts it was asked for and found.
class NotingTranslator : public QTranslator
{
public:
    explicit NotingTranslator(QTranslator* translator) : m_translator(translator) {}
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        const QString text = m_translator->translate(context, source, disambiguation, n);
        if (!text.isEmpty())
            translated.insert(QString::fromUtf8(source));
        return text;
    }
    bool isEmpty() const override { return false; }
    mutable QSet<QString> translated;

private:
    QTranslator* m_translator;
};

// Every name a module file shows (the field, its analyses, boundary types, error norms, groups
// and values of materials and boundaries, results and integrals) is translated into German by
// its plug-in.
TEST(Translations, EveryNameOfTheModuleFilesIsTranslatedByItsPlugin)
{
    QTranslator german;
    ASSERT_TRUE(german.load(languageDir() + "/plugin_de_DE.qm"));
    NotingTranslator noting(&german);
    QCoreApplication::installTranslator(&noting);
    const QMap<QString, QString> modules = Module::availableModules();
    for (const QString& id : modules.keys()) {
        SCOPED_TRACE(id.toStdString());
        FieldInfo field(id);
        QFile file(datadir() + "/resources/modules/" + id + ".xml");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QSet<QString> names;
        QXmlStreamReader xml(&file);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.attributes().hasAttribute("name"))
                names.insert(xml.attributes().value("name").toString());
        EXPECT_GE(names.count(), 10);
        QStringList missing;
        for (const QString& name : names) {
            noting.translated.clear();
            field.plugin()->localeName(name);
            if (!noting.translated.contains(name))
                missing.append(name);
        }
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    }
    QCoreApplication::removeTranslator(&noting);
}

// ---------------------------------------------------------------------------------------------
// Material library

bool validates(const QString& fileName)
{
    QProcess xmllint;
    xmllint.start("xmllint",
                  {"--noout", "--schema",
                   XmlDocument::schemaDirectory() + "/" + MaterialDocument::schemaFile, fileName});
    return xmllint.waitForFinished(30000) && xmllint.exitStatus() == QProcess::NormalExit &&
           xmllint.exitCode() == 0;
}

// Every material of the library is valid against the schema, says where its values come from,
// and is listed and shown by the material browser with all its properties.
TEST(MaterialLibrary, EveryMaterialValidatesAndTheBrowserShowsIt)
{
    const QStringList files = filesBelow(datadir() + "/resources/materials", "*.mat");
    ASSERT_GE(files.count(), 40);

    MaterialBrowserDialog dialog;
    QMap<QString, QTreeWidgetItem*> listed;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < dialog.tree()->topLevelItemCount(); ++i)
        items.append(dialog.tree()->topLevelItem(i));
    while (!items.isEmpty()) {
        QTreeWidgetItem* item = items.takeFirst();
        const QString path = item->data(0, Qt::UserRole).toString();
        if (!path.isEmpty())
            listed.insert(QFileInfo(path).canonicalFilePath(), item);
        for (int i = 0; i < item->childCount(); ++i)
            items.append(item->child(i));
    }

    QSet<QString> names;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(validates(file));
        const std::unique_ptr<XMLMaterial::material> material = MaterialDocument::read(file);
        const QString name = QString::fromStdString(material->general().name());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        ASSERT_TRUE(material->general().description().present());
        EXPECT_TRUE(
            QString::fromStdString(material->general().description().get()).contains("Sources: "));
        const auto& properties = material->properties().property();
        EXPECT_GE(properties.size(), 3u);
        for (const auto& property : properties)
            EXPECT_FALSE(property.source().empty()) << property.name();

        ASSERT_TRUE(listed.contains(QFileInfo(file).canonicalFilePath()));
        dialog.tree()->setCurrentItem(listed[QFileInfo(file).canonicalFilePath()]);
        EXPECT_EQ(QFileInfo(dialog.selectedFilename()).canonicalFilePath(),
                  QFileInfo(file).canonicalFilePath());
        ctemplate::TemplateDictionary dict("info");
        dialog.fillMaterialInfo(&dict, file);
        const TemplateDictionaryDump dump(dict);
        EXPECT_EQ(dump.value("info", "NAME"), name);
        EXPECT_EQ(dump.count("info/PROPERTIES_SECTION"), int(properties.size()));
    }
}

// The groups a user looks for, with the data they need: B-H curves of the steels, remanence of
// the magnets, permittivities of the insulators, the soil parameters of the Richards equation.
TEST(MaterialLibrary, GroupsHoldTheirCharacteristicProperties)
{
    struct Group {
        const char* folder;
        const char* property;
        int minimum;
    };
    for (const Group& group :
         {Group{"Structural steels", "Magnetisation curve", 4},
          Group{"Electrical steels", "Magnetisation curve", 3},
          Group{"Ferrites", "Magnetisation curve", 2},
          Group{"Permanent magnets", "Remanent flux density", 4},
          Group{"Metals", "Electrical conductivity", 4}, Group{"Gases", "Thermal conductivity", 5},
          Group{"Liquids", "Relative permittivity", 4},
          Group{"Insulators", "Relative permittivity", 8},
          Group{"Soils", "Saturated hydraulic conductivity", 4}}) {
        SCOPED_TRACE(group.folder);
        const QStringList files =
            filesBelow(datadir() + "/resources/materials/" + group.folder, "*.mat");
        EXPECT_GE(files.count(), group.minimum);
        for (const QString& file : files) {
            const std::unique_ptr<XMLMaterial::material> material = MaterialDocument::read(file);
            bool found = false;
            for (const auto& property : material->properties().property()) {
                if (property.name() != group.property)
                    continue;
                found = true;
                ASSERT_TRUE(property.constant().present()) << file.toStdString();
                EXPECT_TRUE(std::isfinite(property.constant()->value()));
                // A curve rises: B grows with H over the whole table.
                if (QString(group.property) == "Magnetisation curve") {
                    ASSERT_TRUE(property.nonlinearity().present());
                    const QList<QPointF> points = MaterialDocument::propertyPoints(property, 0);
                    ASSERT_GE(points.count(), 6) << file.toStdString();
                    for (int i = 1; i < points.count(); ++i)
                        EXPECT_GT(points[i].y(), points[i - 1].y()) << file.toStdString();
                }
            }
            EXPECT_TRUE(found) << file.toStdString();
        }
    }
}

} // namespace
