/*
 * Builds the find-and-replace bar and runs its searches on the editor's document. Buttons and the
 * Return key lead to the same slots, so both ways behave alike. showFind() arms m_firstSearch and
 * find() spends it, which makes one search start at the top and later ones go on from the editor's
 * cursor. The match is kept only as the editor's selection, so moving that cursor moves the next
 * search.
 */
#include "searchwidget.h"

#include "scripteditor.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>

SearchWidget::SearchWidget(ScriptEditor* editor, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_lblFind(new QLabel(tr("Search for:"), this)),
      m_lblReplace(new QLabel(tr("Replace with:"), this)), m_txtFind(new QLineEdit(this)),
      m_txtReplace(new QLineEdit(this)), m_btnFind(new QPushButton(tr("Find"), this)),
      m_btnReplaceAll(new QPushButton(tr("Replace all"), this)),
      m_btnHide(new QPushButton(tr("Hide"), this))
{
    m_btnFind->setDefault(true);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_lblFind, 0, 0);
    layout->addWidget(m_txtFind, 0, 1);
    layout->addWidget(m_btnFind, 0, 2);
    layout->addWidget(m_btnHide, 0, 3);
    layout->addWidget(m_lblReplace, 1, 0);
    layout->addWidget(m_txtReplace, 1, 1);
    layout->addWidget(m_btnReplaceAll, 1, 2);

    connect(m_txtFind, &QLineEdit::returnPressed, this, &SearchWidget::find);
    connect(m_txtReplace, &QLineEdit::returnPressed, this, &SearchWidget::replaceAll);
    connect(m_btnFind, &QPushButton::clicked, this, &SearchWidget::find);
    connect(m_btnReplaceAll, &QPushButton::clicked, this, &SearchWidget::replaceAll);
    connect(m_btnHide, &QPushButton::clicked, this, &SearchWidget::hideWidget);

    setReplaceRowVisible(false);
    hide();
}

// A child hidden explicitly stays hidden when its parent is shown, so this may run before show().
void SearchWidget::setReplaceRowVisible(bool visible)
{
    m_lblReplace->setVisible(visible);
    m_txtReplace->setVisible(visible);
    m_btnReplaceAll->setVisible(visible);
}

void SearchWidget::setSearchText(const QString& text)
{
    // An empty text keeps the previous search text, selected so that typing replaces it.
    if (!text.isEmpty())
        m_txtFind->setText(text);
    m_txtFind->setFocus();
    m_txtFind->selectAll();
}

void SearchWidget::showFind(const QString& text)
{
    setSearchText(text);
    setReplaceRowVisible(false);
    m_firstSearch = true;
    show();
}

void SearchWidget::showReplaceAll(const QString& text)
{
    setSearchText(text);
    setReplaceRowVisible(true);
    show();
}

void SearchWidget::find()
{
    findNext(m_firstSearch);
    m_firstSearch = false;
}

void SearchWidget::findNext(bool fromBegining)
{
    const QString text = m_txtFind->text();
    if (text.isEmpty())
        return;

    QTextDocument* document = m_editor->document();
    const QTextCursor from = fromBegining ? QTextCursor(document) : m_editor->textCursor();
    // No flags: forward and ignoring case; the text is no pattern.
    const QTextCursor found = document->find(text, from);
    // Without a further match the selection stays: in "abab", "ab" selects 0 to 2, then 2 to 4,
    // then nothing moves.
    if (!found.isNull())
        m_editor->setTextCursor(found);

    m_editor->setFocus();
    // With the bar open the focus returns to the field, so Return can search again; otherwise the
    // editor keeps it.
    if (isVisible())
        m_txtFind->setFocus();
}

void SearchWidget::replaceAll()
{
    const QString text = m_txtFind->text();
    if (text.isEmpty())
        return;

    QTextDocument* document = m_editor->document();
    const QString replacement = m_txtReplace->text();

    // Every replacement in one edit step, so that one Undo takes them all back; the editor's
    // cursor moves along with the edits.
    QTextCursor edit(document);
    // The edit block belongs to the document, so it also covers the insertions made through the
    // other cursor.
    edit.beginEditBlock();
    QTextCursor found = document->find(text, 0, QTextDocument::FindCaseSensitively);
    while (!found.isNull()) {
        found.insertText(replacement);
        // The search resumes behind the inserted text, so a replacement that contains the search
        // text cannot loop: "a" to "aa" turns "aba" into "aabaa".
        found = document->find(text, found, QTextDocument::FindCaseSensitively);
    }
    edit.endEditBlock();

    hide();
    m_editor->setFocus();
}

void SearchWidget::hideWidget()
{
    hide();
    m_editor->setFocus();
}

void SearchWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hideWidget();
        return;
    }
    QWidget::keyPressEvent(event);
}
