// The terminal text box: the device's debug text scrolls by in it. It keeps its
// own bounded copy of the text, rewrites the whole box from it after every
// append and keeps the end in view. The operator can select, scroll and copy,
// but the keyboard changes nothing.
#pragma once

#include <QPlainTextEdit>
#include <string>

class CommunicationBoxManager : public QPlainTextEdit {
public:
    CommunicationBoxManager();
    ~CommunicationBoxManager() override;

    // Appends strText, bounded, shows the whole text and puts the caret at its
    // end, scrolled into view. Leaves the keyboard focus where it is.
    void AppendText(const std::wstring& strText);
    // Appends strText to the bounded copy only: the box shows it when it is
    // next written.
    void KeepText(const std::wstring& strText);
    // Shows the whole copy with its end in view.
    void ShowText();
    // Empties the text and the box.
    void ClearText();
    std::wstring GetText() const { return m_strText; }
    // Replaces the box's whole text; setting it is no change by the operator,
    // so nobody is told of it.
    void SetWindowText(const std::wstring& strText);

    // The box's key filter: true for a key that is to be dropped, which is any
    // key that would change the text.
    bool PreTranslateMessage(const QKeyEvent& key) const;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    std::wstring m_strText;
};
