#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

namespace zorvu::test {

using namespace Qt::Literals::StringLiterals;

TempHome::TempHome()
    : m_previous(qgetenv("ZORVU_HOME"))
    , m_hadPrevious(qEnvironmentVariableIsSet("ZORVU_HOME"))
{
    qputenv("ZORVU_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("ZORVU_HOME", m_previous);
    else
        qunsetenv("ZORVU_HOME");
}

TestServices::TestServices()
    : m_services(std::make_unique<core::AppServices>(m_home.path()))
    , m_script(std::make_shared<core::MessageScript>())
{
    m_scope = std::make_unique<core::AppServices::Scope>(m_services.get());
    m_services->startServices();
    m_services->MessageService->setScript(m_script);
}

TestServices::~TestServices()
{
    m_services.reset();
    m_scope.reset();
}

void TestServices::answer(std::initializer_list<int> answers)
{
    for (int a : answers)
        m_script->answers.push_back(a);
}

std::optional<PgServer> testPgServer()
{
    const QString host = qEnvironmentVariable("ZORVU_TEST_PG_HOST");
    if (host.isEmpty())
        return std::nullopt;
    PgServer server;
    server.host = host;
    server.port = qEnvironmentVariable("ZORVU_TEST_PG_PORT").toInt();
    server.user = qEnvironmentVariable("ZORVU_TEST_PG_USER");
    server.password = qEnvironmentVariable("ZORVU_TEST_PG_PASSWORD");
    return server;
}

void whenModalShown(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace zorvu::test
