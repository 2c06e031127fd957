// Preloaded into the real program by the start-up tests: answers every message
// box as the operator's OK would, once it is shown, after writing its text to
// standard error, so that the program's own way out can be watched.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

void AnswerMessageBoxes() {
    auto* pTimer = new QTimer(QCoreApplication::instance());
    QObject::connect(pTimer, &QTimer::timeout, [] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "Message box: %s\n", pBox->text().toLocal8Bit().constData());
            pBox->accept();
        }
    });
    pTimer->start(10);
}

} // namespace

// Runs as the program makes its application object.
Q_COREAPP_STARTUP_FUNCTION(AnswerMessageBoxes)
