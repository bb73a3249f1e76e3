#pragma once

// Helpers of the script editor tests: a text with a cursor mark, and prompts that answer from a
// script instead of waiting for a user.

#include "editorprompts.h"
#include "scripteditor.h"

#include <QStringList>
#include <QTextCursor>
#include <deque>
#include <gtest/gtest.h>

// Sets the text; "|" marks the cursor, "[" and "]" a selection (anchor at "[").
inline void setMarkedText(ScriptEditor& editor, QString text)
{
    const int anchor = text.indexOf('[');
    if (anchor >= 0) {
        text.remove(anchor, 1);
        const int position = text.indexOf(']');
        text.remove(position, 1);
        editor.setPlainText(text);
        QTextCursor cursor(editor.document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        return;
    }
    const int position = std::max(0, int(text.indexOf('|')));
    text.remove('|');
    editor.setPlainText(text);
    QTextCursor cursor(editor.document());
    cursor.setPosition(position);
    editor.setTextCursor(cursor);
}

// The text with "|" at the cursor (a selection is not shown).
inline QString markedText(const ScriptEditor& editor)
{
    QString text = editor.toPlainText();
    text.insert(editor.textCursor().position(), '|');
    return text;
}

// Answers the editor window's questions from queues; a question without a queued answer fails the
// test and is answered with Cancel. Every question asked is recorded.
class ScriptedPrompts : public EditorPrompts
{
public:
    std::deque<QString> fileNames;
    std::deque<QMessageBox::StandardButton> answers;
    std::deque<int> lines;
    QStringList asked;

    QString openFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override
    {
        asked << caption + " " + filter;
        return nextFileName();
    }
    QString saveFileName(QWidget*, const QString& caption, const QString&,
                         const QString& filter) override
    {
        asked << caption + " " + filter;
        return nextFileName();
    }
    QString directory(QWidget*, const QString& caption, const QString&) override
    {
        asked << caption;
        return nextFileName();
    }
    QMessageBox::StandardButton warning(QWidget*, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons) override
    {
        asked << title + ": " + text;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return QMessageBox::Cancel;
        }
        const QMessageBox::StandardButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void information(QWidget*, const QString& title, const QString& text) override
    {
        asked << title + ": " + text;
    }
    std::optional<int> lineNumber(QWidget*, int maximum) override
    {
        asked << QString("line of %1").arg(maximum);
        if (lines.empty())
            return std::nullopt;
        const int line = lines.front();
        lines.pop_front();
        return line;
    }

private:
    QString nextFileName()
    {
        if (fileNames.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return QString();
        }
        const QString name = fileNames.front();
        fileNames.pop_front();
        return name;
    }
};

// Installs scripted prompts for the life of the object and hands them out.
class PromptsScope
{
public:
    PromptsScope()
    {
        auto prompts = std::make_unique<ScriptedPrompts>();
        m_prompts = prompts.get();
        setEditorPrompts(std::move(prompts));
    }
    ~PromptsScope() { setEditorPrompts(nullptr); }
    ScriptedPrompts* operator->() { return m_prompts; }
    ScriptedPrompts& operator*() { return *m_prompts; }

private:
    ScriptedPrompts* m_prompts;
};

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
