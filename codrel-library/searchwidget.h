#pragma once

#include <QWidget>

class ScriptEditor;
class QLabel;
class QLineEdit;
class QPushButton;

/// The find-and-replace bar under a script editor. Find searches forward for the text as a plain
/// substring, ignoring case, without wrapping around; the first Find after the bar opens starts at
/// the top. Replace all replaces every occurrence with exactly the text's case, as one edit step
/// that one Undo takes back. Escape hides the bar.
class SearchWidget : public QWidget
{
    Q_OBJECT

public:
    /// @param editor the editor searched; not owned. The bar starts hidden.
    SearchWidget(ScriptEditor* editor, QWidget* parent = nullptr);

    /// Opens the bar for finding; a non-empty @p text becomes the search text.
    void showFind(const QString& text);
    /// Opens the bar with the replace row; a non-empty @p text becomes the search text.
    void showReplaceAll(const QString& text);

    QLineEdit* searchField() const { return m_txtFind; }
    QLineEdit* replaceField() const { return m_txtReplace; }

public slots:
    void find();
    /// Selects the next match after the cursor (after its selection), or the first of the text.
    void findNext(bool fromBegining);
    void replaceAll();
    void hideWidget();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setSearchText(const QString& text);
    void setReplaceRowVisible(bool visible);

    ScriptEditor* m_editor;
    QLabel* m_lblFind;
    QLabel* m_lblReplace;
    QLineEdit* m_txtFind;
    QLineEdit* m_txtReplace;
    QPushButton* m_btnFind;
    QPushButton* m_btnReplaceAll;
    QPushButton* m_btnHide;
    bool m_firstSearch = false;
};
