/*
 * Qt's message handler is a plain function without an object, so the live capture and the handler
 * it replaced are kept in file-wide variables, set on construction and undone on destruction.
 */
#include "LogCapture.h"

namespace zel::test {
namespace {

LogCapture *g_capture = nullptr;
QtMessageHandler g_previous = nullptr;

}

LogCapture::LogCapture(QByteArray category) : m_category(std::move(category))
{
    Q_ASSERT(!g_capture);
    g_capture = this;
    g_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
    g_capture = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message without a category is passed on.
    if (g_capture && context.category && g_capture->m_category == context.category) {
        g_capture->m_messages.append(message);
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

}
