#include <common/forms/companychoice.h>
#include <core/forms/sy_mzorvu.h>

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorvu"));
    QApplication::setOrganizationName(QStringLiteral("zorvu"));
    return zorvu::core::sy_mzorvu::Main(
        [](zorvu::core::mainzorvu &window) { zorvu::common::installCompanyOpening(window); });
}
