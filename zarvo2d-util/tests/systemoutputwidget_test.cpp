/*
 * Runs real system programs through the output dialog and checks the plain text left in it. Each
 * test hands a program and its argument list to shownOutput, which builds a dialog, runs the
 * program and deletes the dialog again, so the tests share no state. The checks compare parts of
 * the text: the command line, what the program printed and the closing verdict.
 */
#include "gui/systemoutputwidget.h"
#include "gui_test_main.h"

#include <QPointer>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace
{
// Runs the program in a new dialog and returns the text it shows.
QString shownOutput(const QString& program, const QStringList& arguments)
{
    QPointer<SystemOutputWidget> dialog = new SystemOutputWidget();
    dialog->execute(program, arguments);
    // The text is read as soon as execute() returns, so that call has to last until the program
    // has ended and the verdict is written.
    const QString text = dialog->findChild<QTextEdit*>()->toPlainText();
    delete dialog;
    return text;
}
} // namespace

TEST(SystemOutputWidget, ShowsCommandOutputAndSuccess)
{
    const QString text = shownOutput("/bin/echo", {"hello", "world"});
    EXPECT_TRUE(text.contains("Command: /bin/echo hello world")) << text.toStdString();
    // The line feeds on both sides tell the program's own output from the command line, which
    // holds the same words.
    EXPECT_TRUE(text.contains("\nhello world\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Completed Successfully")) << text.toStdString();
}

TEST(SystemOutputWidget, TypographicQuotesBecomeApostrophes)
{
    const QString text =
        shownOutput("/usr/bin/printf", {QString::fromUtf8("say \u2018word\u2019 twice")});
    EXPECT_TRUE(text.contains("say 'word' twice")) << text.toStdString();
}

TEST(SystemOutputWidget, ExitCodeOtherThanZeroIsAnError)
{
    const QString text = shownOutput("/bin/sh", {"-c", "echo failing >&2; exit 3"});
    EXPECT_TRUE(text.contains("failing")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Error")) << text.toStdString();
}

TEST(SystemOutputWidget, ArgumentsReachNoShellAndOutputIsNoMarkup)
{
    // Taken as markup, the text would lose its tags in toPlainText(). A shell would end the
    // command at the semicolon and replace $(id).
    const QString text = shownOutput("/bin/echo", {"<b>bold</b>; touch /tmp/x", "$(id)"});
    EXPECT_TRUE(text.contains("<b>bold</b>; touch /tmp/x $(id)")) << text.toStdString();
}

TEST(SystemOutputWidget, MissingProgramIsReported)
{
    const QString text = shownOutput("/nonexistent/program", {});
    EXPECT_FALSE(text.contains("Completed Successfully"));
    EXPECT_TRUE(text.contains("No such file or directory") || text.contains("failed to start"))
        << text.toStdString();
}
