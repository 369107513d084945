// The program entry: one window, no command-line arguments.

#include "app/TFM_Haupt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setApplicationName(QStringLiteral("Belegwart"));
    QApplication application(argc, argv);
    TFM_Haupt window;
    window.show();
    return application.exec();
}
