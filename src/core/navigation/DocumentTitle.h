#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// Sets the window title while its page lives. Titles stack: the most recently created
// one shows; when it goes, the one below shows again. Without a title of its own it
// shows the product name in the active language.
class DocumentTitle : public QObject {
    Q_OBJECT
public:
    explicit DocumentTitle(QWidget *page, std::optional<QString> title = std::nullopt);
    ~DocumentTitle() override;

    void setTitle(std::optional<QString> title);
    QString appliedTitle() const;

    // Where the top title goes: the main window's title, wired at start-up; the title on
    // top goes there at once. Without a sink titles go nowhere. An empty function
    // removes the sink.
    static void setSink(std::function<void(const QString &)> sink);

private:
    static void applyTop();

    std::optional<QString> m_title;
};

// A page title as the window shows it: the title, then " — ZELVANTA".
QString brandedTitle(const QString &title);

}
