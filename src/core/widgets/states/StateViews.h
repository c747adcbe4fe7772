#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>

class QVBoxLayout;

namespace zel {

class GlassSurface;

// The measures of a state message: an icon, a title, a message and a retry button.
struct StateColumnMeasures {
    qreal iconSize = 0.0;
    int gapAfterIcon = 0;
    int gapAfterTitle = 0;
    qreal messageAlpha = 0.0;
    int retryGap = 0;
    int retryWidth = 0;
};

struct StateViewTokens {
    static constexpr qreal iconAlpha = 0.38;
    static constexpr qreal titleSize = 17;
    static constexpr qreal messageSize = 14;
    // The plain state message of AsyncView, centred with padding 32.
    static constexpr StateColumnMeasures message{48, 16, 8, 0.6, 20, 120};
    static constexpr int messagePadding = 32;
    static constexpr StateColumnMeasures card{48, 16, 8, 0.54, 16, 160};
    static constexpr StateColumnMeasures compact{40, 12, 6, 0.6, 16, 96};
    static constexpr int cardPadding = 28;
    static constexpr qreal cardRadius = 12;
    static constexpr int compactPadding = 24;
    static constexpr qreal compactRadius = 16;
    static constexpr int cardOuterPadding = 32;
    static constexpr int compactOuterHorizontal = 32;
    static constexpr int compactOuterVertical = 48;
    static constexpr qreal demoNoteSize = 12;
    static constexpr qreal demoNoteAlpha = 0.38;
    // Above a second button under the retry button.
    static constexpr int actionGap = 8;
};

// The message of a failed load: the screen's own text, which asks the user to check
// their connection, only when the connection failed; that the title is not for this
// profile when the service refused it as age-restricted; otherwise that the load failed
// and may be tried again later.
QString loadFailureMessage(const std::exception_ptr &failure, const QString &connectionMessage);

// A centred column of icon, title, message and an optional retry button.
class StateColumn : public QWidget {
    Q_OBJECT
public:
    StateColumn(const StateColumnMeasures &measures, GlassGlyph glyph, const QString &title, const QString &message,
                std::function<void()> onRetry = nullptr, const QString &retryLabel = QString(), QWidget *parent = nullptr);

    QWidget *retryButton() const { return m_retry; }
    // A second button under the retry button.
    QWidget *addSecondaryButton(GlassGlyph glyph, const QString &label, std::function<void()> onPressed);

private:
    QWidget *m_retry = nullptr;
};

enum class StatePanelVariant { card, compact };

// An empty or error state on a glass card (or a lighter compact container).
class StatePanel : public QWidget {
    Q_OBJECT
public:
    StatePanel(GlassGlyph glyph, const QString &title, const QString &message, std::function<void()> onRetry = nullptr,
               const QString &retryLabel = QString(), StatePanelVariant variant = StatePanelVariant::card,
               QWidget *parent = nullptr);

    GlassSurface *surface() const { return m_surface; }
    StateColumn *column() const { return m_column; }

private:
    GlassSurface *m_surface = nullptr;
    StateColumn *m_column = nullptr;
};

// Whether a page load failed because the device is offline: the offline miss of a
// built-in fallback, or a failed request while the connectivity status says offline.
// Without the failure at hand (nullptr), the connectivity status alone decides.
bool failedOffline(std::exception_ptr failure);

// A page's own error state.
struct FailureTexts {
    GlassGlyph glyph = GlassGlyph::error;
    QString title;
    QString message;
    QString retryLabel;
};

// The state of a failed load: the page's own error, or, when it failed offline, "You're
// offline" with the retry and a way to Downloads, so every page says the same offline.
// The state retries by itself once that can succeed (reloadWhenItCanSucceed).
StateColumn *failureColumn(const StateColumnMeasures &measures, const FailureTexts &texts, std::function<void()> onRetry,
                           std::exception_ptr failure, QWidget *parent = nullptr);
StatePanel *failurePanel(const FailureTexts &texts, std::function<void()> onRetry, std::exception_ptr failure,
                         StatePanelVariant variant = StatePanelVariant::card, QWidget *parent = nullptr);

// A small centred note in a faint body colour; nothing at all without text.
class DemoNote : public QWidget {
    Q_OBJECT
public:
    explicit DemoNote(const QString &text, QWidget *parent = nullptr);
};

// Shows the state of an asynchronous value: a loading view while it runs, an error
// view when it fails ("Something went wrong" unless the error builder gives one), an
// empty view when the emptiness test holds ("Nothing here yet" unless given), and the
// data otherwise.
class AsyncView : public QWidget {
    Q_OBJECT
public:
    template<typename T>
    struct Builders {
        std::function<QWidget *(const T &)> data;
        std::function<QWidget *()> loading;
        std::function<bool(const T &)> isEmpty;
        std::function<QWidget *()> empty;
        // May answer nullptr to get the default error message.
        std::function<QWidget *(std::exception_ptr)> error;
        std::function<void()> retry;
    };

    explicit AsyncView(QWidget *parent = nullptr);

    template<typename T>
    void watch(QCoro::Task<T> task, Builders<T> builders)
    {
        const int generation = ++m_generation;
        setContent(withStillTrying(builders.loading ? builders.loading() : nullptr, builders.retry));
        run(std::move(task), std::move(builders), generation);
    }

    QWidget *content() const { return m_content; }

    // The page's failure decides between "Something went wrong" and the offline state.
    QWidget *defaultError(std::function<void()> retry, std::exception_ptr failure = nullptr) const;
    QWidget *defaultEmpty() const;

private:
    template<typename T>
    QCoro::Task<void> run(QCoro::Task<T> task, Builders<T> builders, int generation)
    {
        QPointer<AsyncView> self(this);
        std::exception_ptr failure;
        std::optional<T> value;
        try {
            value = co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        // A newer watch, or the view's end, voids this result.
        if (!self || generation != self->m_generation)
            co_return;
        if (failure) {
            QWidget *custom = builders.error ? builders.error(failure) : nullptr;
            self->setContent(custom ? custom : self->defaultError(builders.retry, failure));
        } else if (builders.isEmpty && builders.isEmpty(*value)) {
            self->setContent(builders.empty ? builders.empty() : self->defaultEmpty());
        } else {
            self->setContent(builders.data(*value));
        }
    }

    void setContent(QWidget *content);
    // The loading view, with a note that says the load is still trying (and offers the
    // retry) once its first request has run out of time; the view alone without a retry.
    static QWidget *withStillTrying(QWidget *loading, std::function<void()> retry);

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    int m_generation = 0;
};

}
