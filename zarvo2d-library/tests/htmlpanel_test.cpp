// What every HTML panel shares: the stylesheet's font keys, template expansion (a missing
// template is blank, a template changed on disk is read again, text values are escaped by the
// shipped templates), the common browsing keys, the problem-details fragment, the network access
// of a page (local files only), the links handed to the desktop (web addresses only) and the
// panels' views made at once or, deferred, when first painted or asked for.
#include "app_environment.h"
#include "gui/htmlpanel.h"
#include "gui/localnetworkaccessmanager.h"
#include "gui/webpanel.h"
#include "util/page_shower.h"
#include "util/util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <ctemplate/template.h>
#include <gtest/gtest.h>

namespace
{

void writeFile(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

TEST(HtmlPanel, StylesheetFontSizeIsTheApplicationFontPlusThePanelsOffset)
{
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSize(8);
    QApplication::setFont(font);

    const QString common = panelStyleSheet("style_common.css", 4);
    const QString results = panelStyleSheet("style_results.css", 5);
    QApplication::setFont(original);

    EXPECT_TRUE(common.contains("font-size: 12px")) << common.toStdString();
    EXPECT_TRUE(results.contains("font-size: 13px")) << results.toStdString();
    EXPECT_TRUE(common.contains(QString("\"%1\"").arg(font.family())));
    EXPECT_FALSE(common.contains("{{"));
}

TEST(HtmlPanel, AMissingTemplateExpandsToNothing)
{
    ctemplate::TemplateDictionary dict("info");
    EXPECT_EQ(expandTemplate(panelsFolder() + "/no_such_page.tpl", dict), "");
}

TEST(HtmlPanel, ATemplateChangedOnDiskIsReadAgain)
{
    QTemporaryDir dir;
    const QString fileName = dir.path() + "/page.tpl";
    writeFile(fileName, "first {{KEY}}");
    ctemplate::TemplateDictionary dict("info");
    setTemplateValue(&dict, "KEY", "value");
    EXPECT_EQ(expandTemplate(fileName, dict), "first value");

    writeFile(fileName, "second {{KEY}}");
    // The cache compares modification times in whole seconds.
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(expandTemplate(fileName, dict), "second value");
}

TEST(HtmlPanel, ShippedTemplatesEscapeTextValuesAndKeepMarkupValues)
{
    ctemplate::TemplateDictionary dict("results");
    setTemplateValue(&dict, "STYLESHEET", "body { color: red; }");
    setTemplateValue(&dict, "LABEL", "<script>alert('x')</script> & more");
    ctemplate::TemplateDictionary* field = dict.AddSectionDictionary("FIELD");
    setTemplateValue(field, "FIELDNAME", "<b>Heat</b>");
    ctemplate::TemplateDictionary* item = field->AddSectionDictionary("ITEM");
    setTemplateValue(item, "NAME", "a<b");
    setTemplateValue(item, "SHORTNAME", "<i>T</i>");
    setTemplateValue(item, "UNIT", "m<sup>2</sup>");

    const QString page = expandTemplate(panelsFolder() + "/integrals.tpl", dict);
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; more"))
        << page.toStdString();
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("&lt;b&gt;Heat&lt;/b&gt;"));
    EXPECT_TRUE(page.contains("a&lt;b"));
    EXPECT_TRUE(page.contains("<i>T</i>"));
    EXPECT_TRUE(page.contains("m<sup>2</sup>"));
    EXPECT_TRUE(page.contains("body { color: red; }"));
}

TEST(HtmlPanel, CommonBrowsingKeysPointAtThePanelsFolder)
{
    ctemplate::TemplateDictionary dict("info");
    setCommonBrowsingKeys(&dict, "css");
    std::string text;
    dict.DumpToString(&text);
    const QString dump = QString::fromStdString(text);

    const QString panels =
        QUrl::fromLocalFile(QDir(datadir()).absolutePath() + "/resources/templates/panels")
            .toString();
    EXPECT_TRUE(dump.contains("PANELS_DIRECTORY: >" + panels + "<")) << text;
    EXPECT_TRUE(dump.contains("ZARVO2D: >file:///" +
                              QDir(panelsFolder() + "/zarvo2d_logo.png").absolutePath() + "<"));
    EXPECT_TRUE(dump.contains("STYLESHEET: >css<"));
    EXPECT_TRUE(QFile::exists(panelsFolder() + "/zarvo2d_logo.png"));
}

TEST(HtmlPanel, ProblemDetailsReplaceEveryPlaceholder)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("model");
    const QFileInfo problem(dir.path() + "/model.z2d");
    const QString details = dir.path() + "/model/index.html";
    const QString folderUrl = QUrl::fromLocalFile(dir.path()).toString() + "/model";
    const QString resources =
        QUrl::fromLocalFile(QDir(datadir()).absolutePath() + "/resources/").toString();

    EXPECT_TRUE(problemDetails(problem).isNull());

    struct Case {
        QByteArray text;
        QString expected;
    };
    for (const Case& c :
         {Case{"<p>plain text</p>", "<p>plain text</p>"},
          Case{"<img src=\"{{DIR}}/a.png\"><img src=\"{{DIR}}/b.png\">",
               "<img src=\"" + folderUrl + "/a.png\"><img src=\"" + folderUrl + "/b.png\">"},
          Case{"{{RESOURCES}}x {{RESOURCES}}y {{dir}}",
               resources + "x " + resources + "y {{dir}}"}}) {
        writeFile(details, c.text);
        EXPECT_EQ(problemDetails(problem), c.expected);
        ctemplate::TemplateDictionary dict("info");
        setProblemDetails(&dict, problem);
        std::string text;
        dict.DumpToString(&text);
        EXPECT_NE(text.find("PROBLEM_DETAILS"), std::string::npos);
    }
}

TEST(HtmlPanel, OnlyWebAddressesAreHandedToTheDesktop)
{
    QList<QUrl> handed;
    setExternalLinkOpener([&](const QUrl& url) {
        handed.append(url);
        return true;
    });
    struct Case {
        const char* url;
        bool handed;
    };
    for (const Case& c :
         {Case{"http://example.org/page", true}, Case{"https://example.org/page?a=1", true},
          Case{"HTTPS://example.org/", true}, Case{"file:///etc/passwd", false},
          Case{"file:///usr/bin/xterm", false}, Case{"ftp://example.org/file", false},
          Case{"javascript:alert(1)", false}, Case{"mailto:someone@example.org", false},
          Case{"/open?filename=x", false}}) {
        handed.clear();
        EXPECT_EQ(openExternalLink(QUrl(c.url)), c.handed) << c.url;
        EXPECT_EQ(handed.count(), c.handed ? 1 : 0) << c.url;
    }
    // The shipped help pages open in the program's help window, never the browser; nothing that
    // only starts in the help folder and leaves it, and no other kind of file there.
    QStringList shown;
    setPageShower([&](const QString& page) { shown << page; });
    const QString help = QUrl::fromLocalFile(datadir() + "/resources/help").toString();
    for (const auto& [page, opened] :
         {std::pair{"/index.html", true}, std::pair{"/getting_started/first_problem.html", true},
          std::pair{"/../templates/panels/welcome.tpl", false},
          std::pair{"/../../../../../../etc/passwd", false}, std::pair{"/style.css", false},
          std::pair{"/missing.html", false}}) {
        handed.clear();
        shown.clear();
        EXPECT_EQ(openExternalLink(QUrl(help + page)), opened) << page;
        EXPECT_EQ(handed.count(), 0) << page;
        EXPECT_EQ(shown, opened ? QStringList{QString(page).mid(1)} : QStringList()) << page;
    }
    setPageShower({});
    setExternalLinkOpener({});
}

TEST(HtmlPanel, PagesReachLocalFilesButNeverTheNetwork)
{
    for (const auto& [url, local] :
         {std::pair{"file:///tmp/x.html", true}, std::pair{"qrc:/icons/a.png", true},
          std::pair{"data:text/plain,abc", true}, std::pair{"http://example.org/", false},
          std::pair{"https://example.org/", false}, std::pair{"ftp://example.org/", false}})
        EXPECT_EQ(LocalNetworkAccessManager::isLocal(QUrl(url)), local) << url;

    QTemporaryDir dir;
    writeFile(dir.path() + "/page.html", "local page");
    LocalNetworkAccessManager manager;

    QNetworkReply* fileReply =
        manager.get(QNetworkRequest(QUrl::fromLocalFile(dir.path() + "/page.html")));
    QSignalSpy fileDone(fileReply, &QNetworkReply::finished);
    ASSERT_TRUE(fileReply->isFinished() || fileDone.wait(5000));
    EXPECT_EQ(fileReply->error(), QNetworkReply::NoError);
    EXPECT_EQ(fileReply->readAll(), "local page");

    // Refused without a connection: the request is sent nowhere.
    QNetworkReply* webReply = manager.get(QNetworkRequest(QUrl("http://127.0.0.1:9/")));
    QSignalSpy webDone(webReply, &QNetworkReply::finished);
    ASSERT_TRUE(webReply->isFinished() || webDone.wait(5000));
    EXPECT_NE(webReply->error(), QNetworkReply::NoError);
    EXPECT_TRUE(webReply->url().isEmpty());
    delete fileReply;
    delete webReply;
}

// A panel made while views are deferred keeps the page it is given and makes its view when it is
// first painted or when it is asked for, with the last page it was given; a panel made otherwise
// has its view at once. Either view reaches local files only and delegates its links as asked.
TEST(HtmlPanel, DeferredPanelsMakeTheirViewsWhenPaintedOrAsked)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/first.html", "<p>first page</p>");
    writeFile(dir.path() + "/page.html", "<p>local page</p>");

    WebPanel::setDeferred(true);
    WebPanel shown(/* localFilesOnly = */ true, /* delegateLinks = */ true);
    WebPanel asked(/* localFilesOnly = */ true, /* delegateLinks = */ false);
    WebPanel::setDeferred(false);
    WebPanel eager(/* localFilesOnly = */ true, /* delegateLinks = */ true);
    EXPECT_TRUE(eager.isViewMade());
    EXPECT_FALSE(shown.isViewMade());
    EXPECT_FALSE(asked.isViewMade());
    // Nothing to ask of a page not made yet.
    EXPECT_FALSE(shown.evaluateJavaScript("1 + 1").isValid());

    shown.load(QUrl::fromLocalFile(dir.path() + "/first.html"));
    shown.setHtml("<p>the last page</p>");
    QSignalSpy shownLoaded(&shown, &WebPanel::loadFinished);
    shown.resize(300, 200);
    shown.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.isViewMade(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownLoaded.count() > 0; }, 10000));
    auto* shownView = shown.viewAs<QWebView>();
    EXPECT_EQ(shownView->page()->mainFrame()->toPlainText(), "the last page");
    EXPECT_EQ(shown.evaluateJavaScript("1 + 1").toInt(), 2);
    EXPECT_EQ(shownView->page()->linkDelegationPolicy(), QWebPage::DelegateAllLinks);
    EXPECT_NE(dynamic_cast<LocalNetworkAccessManager*>(shownView->page()->networkAccessManager()),
              nullptr);

    asked.load(QUrl::fromLocalFile(dir.path() + "/page.html"));
    QSignalSpy askedLoaded(&asked, &WebPanel::loadFinished);
    auto* askedView = asked.viewAs<QWebView>();
    ASSERT_NE(askedView, nullptr);
    EXPECT_TRUE(asked.isViewMade());
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedLoaded.count() > 0; }, 10000));
    EXPECT_EQ(askedView->page()->mainFrame()->toPlainText(), "local page");
    EXPECT_EQ(askedView->page()->linkDelegationPolicy(), QWebPage::DontDelegateLinks);
}

} // namespace
