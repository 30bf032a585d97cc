#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "store/maintenance.h"
#include "store/store.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("QinveraV1.0"));
    w.setCentralWidget(new QLabel(QStringLiteral("Qinvera 诗词")));
    w.show();
    return app.exec();
}
