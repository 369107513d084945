// One QApplication for the window tests.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    // CTest sets these; test discovery and a run by hand get the same defaults.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(QStringLiteral("Belegwart"));
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
