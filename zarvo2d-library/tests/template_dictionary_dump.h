#pragma once

// A template dictionary read back from ctemplate's own dump: the values of every dictionary by
// its path ("results", "results/FIELD#1/ITEM#2") and the repetitions of every section by the
// path of its parent and its name ("results/FIELD"). A section shown without values of its own
// counts as one repetition.

#include <QMap>
#include <QString>
#include <QStringList>
#include <ctemplate/template.h>
#include <string>

struct TemplateDictionaryDump {
    explicit TemplateDictionaryDump(const ctemplate::TemplateDictionary& dict)
    {
        std::string text;
        dict.DumpToString(&text);
        const QStringList lines = QString::fromStdString(text).split('\n');

        QStringList paths;
        QString lastSection;
        for (int i = 0; i < lines.count(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith("dictionary '")) {
                QString name = line.mid(12, line.lastIndexOf('\'') - 12);
                if (name == "empty dictionary")
                    name = paths.last() + "/" + lastSection;
                paths.append(name);
            } else if (line.startsWith("global dictionary")) {
                paths.append("global");
            } else if (line == "}" || line == "};") {
                if (!paths.isEmpty())
                    paths.removeLast();
            } else if (line.startsWith("section ")) {
                const QStringList parts = line.split(' ');
                const QString name = parts[1];
                const QString index = parts[3];
                sections[paths.last() + "/" + name] = parts[5].chopped(1).toInt();
                lastSection = name + "#" + index;
            } else if (line.contains(": >")) {
                const int colon = line.indexOf(": >");
                const QString key = line.left(colon);
                QString value = lines[i].mid(lines[i].indexOf(": >") + 3);
                while (!value.endsWith('<') && i + 1 < lines.count())
                    value += "\n" + lines[++i];
                value.chop(1);
                if (!paths.isEmpty() && paths.last() != "global")
                    values[paths.last()][key] = value;
            }
        }
    }

    /// The value of the key in the dictionary at the path; a null text when it is not set.
    QString value(const QString& path, const QString& key) const
    {
        return values.value(path).value(key, QString());
    }
    bool has(const QString& path, const QString& key) const
    {
        return values.value(path).contains(key);
    }
    /// The number of repetitions of the section (0 when not shown).
    int count(const QString& sectionPath) const { return sections.value(sectionPath, 0); }

    QMap<QString, QMap<QString, QString>> values;
    QMap<QString, int> sections;
};
