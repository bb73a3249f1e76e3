// The keys the scripting help lists for a field's adaptivity type and matrix solver (on the page
// of the keywords and on that of the field) are the keys the script API takes: each one listed is
// accepted and reads back as set, and the adaptivity types listed are all that the API takes.
#include "script_environment.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace
{

// The quoted keys of the row of the input in a page of the scripting help.
QStringList helpKeys(const QString& pageName, const QString& input)
{
    QFile file(QString(ZARVO_TEST_PROBLEMS_DIR) + "/../../resources/help/scripting/" + pageName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString page = QString::fromUtf8(file.readAll());
    const QRegularExpression row("<tr><td>(?:<code>)?" + input +
                                 "(?:</code>)?</td><td>(.*)</td></tr>");
    const QRegularExpressionMatch match = row.match(page);
    EXPECT_TRUE(match.hasMatch()) << input.toStdString();
    QStringList keys;
    QRegularExpressionMatchIterator quoted =
        QRegularExpression("\"([^\"]+)\"").globalMatch(match.captured(1));
    while (quoted.hasNext())
        keys << quoted.next().captured(1);
    return keys;
}

// The keys the API names when it refuses a value of the property.
QStringList apiKeys(const std::string& property)
{
    const std::string refusal = py("f." + property + " = 'no such key'");
    const std::string prefix = "ValueError: Invalid argument. Valid keys: ";
    EXPECT_EQ(refusal.rfind(prefix, 0), 0u) << refusal;
    return QString::fromStdString(refusal.substr(prefix.size())).split(", ");
}

} // namespace

TEST(ScriptHelpKeywords, TheHelpNamesTheKeysTheScriptTakes)
{
    ASSERT_EQ(py("zarvo2d.problem(clear = True)\nf = zarvo2d.field('electrostatic')"), "None");
    for (const auto& [input, property] :
         {std::pair<QString, std::string>{"adaptivity_type", "adaptivity_type"},
          {"matrix_solver", "matrix_solver"}}) {
        for (const QString page : {"keyword_list.html", "field.html"}) {
            SCOPED_TRACE((page + ": " + input).toStdString());
            const QStringList listed = helpKeys(page, input);
            ASSERT_FALSE(listed.isEmpty());
            for (const QString& key : listed) {
                const std::string quoted = "'" + key.toStdString() + "'";
                EXPECT_EQ(py("f." + property + " = " + quoted), "None") << quoted;
                EXPECT_EQ(pyValue("f." + property), quoted);
            }
            const QStringList taken = apiKeys(property);
            for (const QString& key : listed)
                EXPECT_TRUE(taken.contains(key)) << key.toStdString();
            if (input == "adaptivity_type") {
                EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()),
                          QSet<QString>(taken.begin(), taken.end()));
            }
        }
    }
    py("zarvo2d.problem(clear = True)");
}
