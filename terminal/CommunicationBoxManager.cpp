#include "CommunicationBoxManager.h"
#include "BoundedText.h"

#include <QKeyEvent>
#include <QSignalBlocker>

CommunicationBoxManager::CommunicationBoxManager() {
    // Long lines wrap at the box's width, so there is never anything to the
    // right to scroll to.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // Text composed by an input method would bypass the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

CommunicationBoxManager::~CommunicationBoxManager() = default;

void CommunicationBoxManager::AppendText(const std::wstring& strText) {
    KeepText(strText);
    ShowText();
}

void CommunicationBoxManager::KeepText(const std::wstring& strText) {
    AppendBounded(m_strText, strText);
}

void CommunicationBoxManager::ShowText() {
    SetWindowText(m_strText);
    // Whatever the operator had scrolled to or selected, the newest text shows.
    moveCursor(QTextCursor::End);
    ensureCursorVisible();
}

void CommunicationBoxManager::ClearText() {
    m_strText.clear();
    SetWindowText(m_strText);
}

void CommunicationBoxManager::SetWindowText(const std::wstring& strText) {
    const QSignalBlocker quiet(this);
    setPlainText(QString::fromStdWString(strText));
}

bool CommunicationBoxManager::PreTranslateMessage(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
        key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete)
        return true;
    for (const QKeySequence::StandardKey edit :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
          QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
        if (key.matches(edit))
            return true;
    // A typed character, as the box would insert it. With Ctrl alone a letter
    // is a command (Ctrl+C, Ctrl+A), as are control characters such as Tab;
    // Ctrl with Alt stands for AltGr, which types.
    const QString strTyped = key.text();
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (strTyped.isEmpty() || modifiers == Qt::ControlModifier ||
        modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return strTyped.at(0).category() != QChar::Other_Control;
}

// With the caret at the end, as every append leaves it, the newest line stays
// in view whatever size the box takes, also the size it gets after its text
// was first written.
void CommunicationBoxManager::resizeEvent(QResizeEvent* pEvent) {
    QPlainTextEdit::resizeEvent(pEvent);
    if (textCursor().atEnd())
        ensureCursorVisible();
}

void CommunicationBoxManager::keyPressEvent(QKeyEvent* pEvent) {
    if (PreTranslateMessage(*pEvent)) {
        pEvent->accept(); // dropped here, not handed on to the dialog
        return;
    }
    QPlainTextEdit::keyPressEvent(pEvent);
}
