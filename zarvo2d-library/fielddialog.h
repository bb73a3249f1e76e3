#pragma once

#include <QDialog>
#include <functional>

class FieldInfo;
class FieldWidget;

/// The modal dialog around one field editor, with OK, Cancel and "Delete field" (enabled only for
/// a field that the problem already holds). OK saves every setting into the field; a confirmed
/// deletion removes the field from the problem and accepts without saving; Cancel leaves the
/// field untouched. The window geometry lives under "FieldDialog/Geometry".
class FieldDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param fieldInfo the field to edit; the caller keeps it
    explicit FieldDialog(FieldInfo* fieldInfo, QWidget* parent = nullptr);
    ~FieldDialog() override;

    /// Asks whether to delete: (parent, title, text) -> 0 for "&Yes", 1 for "&No". A question box
    /// unless a test puts its own in place (an empty function restores the box).
    using QuestionRunner = std::function<int(QWidget*, const QString&, const QString&)>;
    static void setQuestionRunner(const QuestionRunner& runner);

private slots:
    void doAccept();
    void deleteField();

private:
    FieldWidget* fieldWidget;
};
