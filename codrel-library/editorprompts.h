#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

/// The modal questions of the script editor window. The standard answers come from Qt's dialogs;
/// tests install their own (setEditorPrompts()) so that no modal dialog ever waits for a user.
class EditorPrompts
{
public:
    virtual ~EditorPrompts() = default;

    /// An existing file to open; empty when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    /// A file name to save under; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter);
    /// A folder; empty when cancelled.
    virtual QString directory(QWidget* parent, const QString& caption, const QString& folder);
    /// A warning with a choice of @p buttons; the button chosen (Cancel when the box is closed).
    virtual QMessageBox::StandardButton warning(QWidget* parent, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    /// A line number from 1 to @p maximum; nothing when cancelled.
    virtual std::optional<int> lineNumber(QWidget* parent, int maximum);
};

/// The prompts in use (the standard ones until replaced). GUI thread only.
EditorPrompts& editorPrompts();
/// Replaces the prompts in use; null restores the standard ones.
void setEditorPrompts(std::unique_ptr<EditorPrompts> prompts);
