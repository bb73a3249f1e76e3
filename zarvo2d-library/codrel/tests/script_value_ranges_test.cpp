// Every quantity of every installed module, given a number that is not finite, a negative number
// and zero, through a problem file and through a script: both roads refuse with the same text
// where the quantity's range in its module file excludes the value and accept it where the range
// allows it; an accepted value solves to finite numbers or is refused by the solve with a message.
// The expected outcome comes from the module file's own condition, evaluated here in Python.
#include "scene.h"
#include "script_environment.h"
#include "square_problem.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/absolute_temperature.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QFile>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

/// One hostile value as a problem file writes it and as a script gives it.
struct Given {
    const char* file;
    const char* script;
};

// Numbers that are not finite, typed plainly and as expressions that give them, then the two
// finite values a range most often excludes.
const Given givens[] = {{"nan", "float('nan')"},
                        {"inf", "float('inf')"},
                        {"-inf", "-float('inf')"},
                        {"1e400", "1e400"},
                        {"1e308*10", "{'expression': '1e308*10'}"},
                        {"-1", "-1"},
                        {"0", "0"}};

/// A quantity to feed: of a material, or of a boundary type.
struct Quantity {
    QString module;
    QString analysis;
    QString boundaryType; // empty for a material quantity
    QString id;
};

QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

class ScriptValueRanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        py("zarvo2d.problem(clear = True)");
        const auto collect = [this](const QString& module, const QString& text) {
            errors << module + ": " + text;
        };
        connection = QObject::connect(Zarvo2D::log(), &Log::errorMsg, collect);
        warnings = QObject::connect(Zarvo2D::log(), &Log::warningMsg, collect);
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        QObject::disconnect(warnings);
        py("zarvo2d.problem(clear = True)");
    }

    /// The quantities of every module and analysis, each once (in the first analysis that uses
    /// it), with the defaults of every quantity of the module's dialogs.
    QList<Quantity> quantities()
    {
        QList<Quantity> list;
        QSet<QString> seen;
        for (const QString& module : Module::availableModules().keys()) {
            FieldInfo field(module);
            for (AnalysisType analysis : field.analyses().keys()) {
                field.setAnalysisType(analysis);
                const QString key = analysisTypeToStringKey(analysis);
                for (const Module::MaterialTypeVariable& variable : field.materialTypeVariables())
                    if (!seen.contains(variable.id())) {
                        seen.insert(variable.id());
                        list.append({module, key, QString(), variable.id()});
                    }
                for (const Module::BoundaryType& type : field.boundaryTypes())
                    for (const Module::BoundaryTypeVariable& variable : type.variables())
                        if (!seen.contains(type.id() + "/" + variable.id())) {
                            seen.insert(type.id() + "/" + variable.id());
                            list.append({module, key, type.id(), variable.id()});
                        }
            }
        }
        return list;
    }

    /// Whether the module file's range of the quantity holds for the value, the test's own
    /// evaluation: the condition in "value" and in the other quantities, at their defaults.
    bool allowed(const FieldInfo& field, const Quantity& q, const Given& given)
    {
        const Module::DialogUI ui =
            q.boundaryType.isEmpty() ? field.materialUI() : field.boundaryUI();
        QStringList names;
        for (const QList<Module::DialogEntry>& group : ui.groups())
            for (const Module::DialogEntry& entry : group)
                names << QString("'%1': %2").arg(entry.id).arg(entry.defaultValue, 0, 'g', 17);
        QString condition = ui.entry(q.id).condition;
        // An absolute temperature is never below 0 K, whatever range its row gives.
        if (isAbsoluteTemperature(ui.entry(q.id)))
            condition = condition.isEmpty() ? "value >= 0" : "(" + condition + ") and value >= 0";
        const std::string answer =
            pyValue(QString("(lambda value, names: __import__('math').isfinite(value) and "
                            "bool(eval(%1, dict(names, value = value))))(float(eval(%2, {'nan': "
                            "float('nan'), 'inf': float('inf')})), {%3})")
                        .arg(condition.isEmpty() ? "'True'" : "'" + condition + "'")
                        .arg("\"" + QString(given.file) + "\"")
                        .arg(names.join(", "))
                        .toStdString());
        EXPECT_TRUE(answer == "True" || answer == "False") << answer;
        return answer == "True";
    }

    /// The unit square of the field with every quantity at its dialog default, the one fed
    /// given the text.
    QString problemFile(const FieldInfo& field, const Quantity& q, const QString& text) const
    {
        const auto fed = [&](bool ofBoundary) {
            return [&, ofBoundary](const QString& id, double defaultValue) {
                return id == q.id && q.boundaryType.isEmpty() != ofBoundary
                           ? xmlText(text)
                           : squareDefault(id, defaultValue);
            };
        };
        SquareProblem content;
        content.boundaryType = q.boundaryType;
        content.boundaryValue = fed(true);
        content.materialValue = fed(false);
        return squareProblemFile(field, content);
    }

    /// The refusal of the problem file's reader, or an empty text when it opens the file.
    QString readRefusal(const QString& text)
    {
        QFile file(dir.filePath("value.z2d"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        try {
            Zarvo2D::scene()->readFromFileChecked(file.fileName());
        } catch (const ZarvoException& e) {
            return e.toString();
        }
        return QString();
    }

    /// The script's refusal of the value ("" when it takes it), after a field of the analysis.
    QString scriptRefusal(const Quantity& q, const Given& given)
    {
        py("zarvo2d.problem(clear = True)");
        const std::string setUp = "f = zarvo2d.field('" + q.module.toStdString() +
                                  "')\nf.analysis_type = '" + q.analysis.toStdString() + "'\n";
        const std::string call =
            q.boundaryType.isEmpty()
                ? "f.add_material('m', {'" + q.id.toStdString() + "': " + given.script + "})"
                : "f.add_boundary('b', '" + q.boundaryType.toStdString() + "', {'" +
                      q.id.toStdString() + "': " + given.script + "})";
        const std::string answer = py(setUp + call);
        if (answer == "None")
            return QString();
        const std::string prefix = "ValueError: ";
        EXPECT_EQ(answer.rfind(prefix, 0), 0u) << answer;
        return QString::fromStdString(answer.substr(std::min(prefix.size(), answer.size())));
    }

    /// Solves the problem the reader opened: it solves to finite numbers, or the solve says why
    /// it cannot.
    void expectFiniteOrRefused(const QString& where)
    {
        errors.clear();
        Zarvo2D::problem()->solve(/* silent = */ false);
        if (!Zarvo2D::problem()->isSolved()) {
            EXPECT_FALSE(errors.isEmpty()) << where.toStdString() << ": not solved, no message";
            return;
        }
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
            const int step = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
            const int adaptivity =
                Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, step);
            const MultiArray<double> stored = Zarvo2D::solutionStore()->multiArray(
                FieldSolutionID(field, step, adaptivity, SolutionMode_Normal));
            for (const auto& solution : stored.solutions())
                EXPECT_TRUE(std::isfinite(solution->get_approx_min_value()) &&
                            std::isfinite(solution->get_approx_max_value()))
                    << where.toStdString() << ": solved to numbers that are not finite";
        }
    }

    QTemporaryDir dir;
    QMetaObject::Connection connection;
    QMetaObject::Connection warnings;
    QStringList errors; // and warnings
};

TEST_F(ScriptValueRanges, FileAndScriptAgreeOnEveryQuantity)
{
    const QList<Quantity> all = quantities();
    ASSERT_GT(all.size(), 80);
    int refused = 0, accepted = 0;
    for (const Quantity& q : all) {
        FieldInfo field(q.module);
        field.setAnalysisType(analysisTypeFromStringKey(q.analysis));
        for (const Given& given : givens) {
            const QString where = QString("%1 %2 %3 %4 = %5")
                                      .arg(q.module, q.analysis, q.boundaryType, q.id, given.file);
            SCOPED_TRACE(where.toStdString());
            const bool expectAllowed = allowed(field, q, given);
            const QString byScript = scriptRefusal(q, given);
            py("zarvo2d.problem(clear = True)");
            const QString byFile = readRefusal(problemFile(field, q, given.file));
            EXPECT_EQ(byFile.toStdString(), byScript.toStdString());
            EXPECT_EQ(byFile.isEmpty(), expectAllowed) << byFile.toStdString();
            if (!byFile.isEmpty()) {
                ++refused;
                EXPECT_TRUE(byFile.contains(q.id) && byFile.contains("field '" + q.module + "'"))
                    << byFile.toStdString();
            } else {
                ++accepted;
                expectFiniteOrRefused(where);
            }
        }
    }
    std::printf("  %d quantities, %d values refused, %d accepted\n", int(all.size()), refused,
                accepted);
}

} // namespace
