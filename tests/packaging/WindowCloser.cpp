// Preloaded into an installed program by the install tests: once its main
// window shows with the debug text's first line, writes that line to standard
// error and closes the window as the operator would, so that the program's own
// ending, with its state files, can be watched.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kLookMs = 20;
constexpr int kMostLooks = 1500; // a window without debug text is closed all the same

void CloseTheWindowOnceShown() {
    auto* pTimer = new QTimer(QCoreApplication::instance());
    auto nLooks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, nLooks] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pWindow = qobject_cast<QMainWindow*>(pWidget);
            if (pWindow == nullptr || !pWindow->isVisible())
                continue;
            QString strFirstLine;
            for (const QPlainTextEdit* pText : pWindow->findChildren<QPlainTextEdit*>())
                if (!pText->toPlainText().isEmpty())
                    strFirstLine = pText->toPlainText().section(QLatin1Char('\n'), 0, 0);
            if (strFirstLine.isEmpty() && ++*nLooks < kMostLooks)
                return;
            std::fprintf(stderr, "Debug text: %s\n", strFirstLine.toLocal8Bit().constData());
            pTimer->stop();
            pWindow->close();
            return;
        }
    });
    pTimer->start(kLookMs);
}

} // namespace

// Runs as the program makes its application object.
Q_COREAPP_STARTUP_FUNCTION(CloseTheWindowOnceShown)
