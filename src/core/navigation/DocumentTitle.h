#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace zel {

// Sets the window title while its page lives. Titles stack: of the pages on screen the
// one created or shown most recently gives the title (when none is on screen, the most
// recent of all); when it goes or hides, the next one shows again. Without a title of
// its own it shows the product name in the active language.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static DocumentTitle *shownTitle();
    static void applyTop();

    std::optional<QString> m_title;
};

// A page title as the window shows it: the title, then " — ZELVANTA".
QString brandedTitle(const QString &title);

}
