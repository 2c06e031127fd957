// The frame's client area (the caption strip above the view), its status bar
// with the cursor readout and the key indicators, and its key filter.
#include "CommandBarsState.h"
#include "KeyLockLeds.h"
#include "MainFrame.h"

#include <QKeyEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

constexpr char kLedsFolder[] = "/sys/class/leds";
constexpr int kKeyLockPollMs = 250;

} // namespace

// The rows cannot be resized: the strip keeps its height, the view takes the rest.
void CMainFrame::OnCreateClient() {
    auto* pRows = new QVBoxLayout(&m_wndSplitter);
    pRows->setContentsMargins(0, 0, 0, 0);
    pRows->setSpacing(0);
    pRows->addWidget(&m_wndCaption);
    pRows->addWidget(&m_wndView, 1);
    setCentralWidget(&m_wndSplitter);
    m_wndView.m_pFrame = this;
    m_wndView.setFocusPolicy(Qt::StrongFocus);
    m_wndView.installEventFilter(this);
    setFocusProxy(&m_wndView); // the frame's focus goes to the view
}

void CMainFrame::CreateStatusBar() {
    statusBar()->showMessage(QStringLiteral("Ready"));
    // Next to the message pane: what the view shows under the mouse.
    statusBar()->addPermanentWidget(&m_wndCursorReadout);
    m_wndView.m_onCursorReadout = [this](const QString& strText) {
        m_wndCursorReadout.ShowReadout(strText);
    };
    CreateStreamHealth(); // between the cursor readout and the key indicators
    const char* const szIndicators[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        QLabel& indicator = m_keyIndicators[i];
        indicator.setText(QString::fromLatin1(szIndicators[i]));
        indicator.setAccessibleName(QString::fromLatin1(szIndicators[i]));
        indicator.setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator.setAlignment(Qt::AlignCenter);
        indicator.setMinimumWidth(
            indicator.fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        statusBar()->addPermanentWidget(&indicator);
    }
    connect(&m_keyLockTimer, &QTimer::timeout, this, [this] { UpdateKeyIndicators(); });
    m_keyLockTimer.start(kKeyLockPollMs);
    UpdateKeyIndicators();
}

// Lit when the lock is on, greyed when it is off, and greyed with a word of
// explanation where the system does not tell.
void CMainFrame::UpdateKeyIndicators() {
    const KeyLockStates states = ReadKeyLockLeds(kLedsFolder);
    const std::optional<bool>* pStates[] = {&states.bCapsLock, &states.bNumLock,
                                            &states.bScrollLock};
    for (int i = 0; i < 3; ++i) {
        m_keyIndicators[i].setEnabled(pStates[i]->value_or(false));
        m_keyIndicators[i].setToolTip(
            pStates[i]->has_value()
                ? QString()
                : QStringLiteral("This system does not tell the lock's state."));
    }
}

// The panes' edits see their keys before the frame does and keep them.
bool CMainFrame::PreTranslateMessage(const QKeyEvent& key) {
    return IsFrameFilteredKey(key.keyCombination());
}

// Keys for the view: a filtered key is taken before any shortcut sees it and
// goes no further. The status bar's resizes fit the stream health sections in.
bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == statusBar() && pEvent->type() == QEvent::Resize)
        FitStreamHealthSections();
    if (pWatched == &m_wndView &&
        (pEvent->type() == QEvent::ShortcutOverride || pEvent->type() == QEvent::KeyPress) &&
        PreTranslateMessage(static_cast<const QKeyEvent&>(*pEvent))) {
        pEvent->accept();
        return pEvent->type() == QEvent::KeyPress;
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMainFrame::keyPressEvent(QKeyEvent* pEvent) {
    if (PreTranslateMessage(*pEvent))
        return;
    QMainWindow::keyPressEvent(pEvent);
}
