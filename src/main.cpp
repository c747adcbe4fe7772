#include "main.h"

#include <BrandConfig.h>
#include <QApplication>
#include <QMainWindow>

namespace zel {

int appMain(QMainWindow &window)
{
    window.setWindowTitle(QString::fromUtf8(brand::kAppName));
    window.show();
    return QApplication::exec();
}

}
