// Preloaded into the real program by the stop signal tests: once its main
// window shows, clicks the ribbon's commands as an operator starting a
// recording of the test pattern would, so that the program can be stopped
// from outside while it records.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

constexpr const char* kCommands[] = {"Init.", "Open", "Pattern Generator", "Start Capture",
                                     "Write Files"};

void StartRecordingOnceShown() {
    auto* pTimer = new QTimer(QCoreApplication::instance());
    QObject::connect(pTimer, &QTimer::timeout, [pTimer] {
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            auto* pWindow = qobject_cast<QMainWindow*>(pWidget);
            if (pWindow == nullptr || !pWindow->isVisible())
                continue;
            pTimer->stop();
            const QList<QAction*> actions = pWindow->findChildren<QAction*>();
            for (const char* szCommand : kCommands)
                for (QAction* pAction : actions)
                    if (pAction->text() == QLatin1String(szCommand)) {
                        pAction->trigger();
                        std::fprintf(stderr, "Clicked: %s\n", szCommand);
                        break;
                    }
            return;
        }
    });
    pTimer->start(20);
}

} // namespace

// Runs as the program makes its application object.
Q_COREAPP_STARTUP_FUNCTION(StartRecordingOnceShown)
