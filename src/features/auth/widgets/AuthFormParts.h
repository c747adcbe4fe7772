#pragma once

#include "core/widgets/buttons/AppButton.h"
#include "platform/glass/GlassSemantics.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace zel {

class AppTextButton;
class GlassLabel;

struct AuthFormPartsTokens {
    static constexpr int primaryMinWidth = 320;
    static constexpr qreal dividerThickness = 0.5;
    static constexpr qreal dividerAlpha = 0.5;
    static constexpr int dividerGap = 12;
    static constexpr qreal dividerTextSize = 13;
    static constexpr int requirementLength = 8;
    static constexpr qreal requirementGlyph = 16;
    static constexpr int requirementGap = 6;
    static constexpr int requirementIndent = 4;
    static constexpr int requirementTop = 8;
    // While unmet the rule shows an empty ring, not a tick: a tick reads as met.
    static constexpr qreal requirementPendingInset = 2.5;
    static constexpr qreal requirementPendingWidth = 1.5;
    static constexpr qreal requirementTextSize = 13;
    static constexpr qreal mutedAlpha = 0.5;
    static constexpr qreal promptAlpha = 0.6;
    static constexpr qreal bodySize = 15;
    static constexpr int bannerGap = 12;
};

// The form's main button: primary, large, spanning the form; disabled unless enabled,
// and showing the busy state while loading.
class AuthPrimaryButton : public AppButton {
    Q_OBJECT
public:
    AuthPrimaryButton(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    void setState(bool loading, bool enabled);

private:
    std::function<void()> m_onTap;
};

// A hairline, the word "or", a hairline.
class AuthOrDivider : public QWidget {
    Q_OBJECT
public:
    explicit AuthOrDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "At least 8 characters", checked in the success colour once the password has them,
// an empty ring in a muted colour before. Read as one checkable node.
class AuthPasswordRequirementRow : public QWidget, public GlassSemantics {
    Q_OBJECT
public:
    explicit AuthPasswordRequirementRow(QWidget *parent = nullptr);
    void setPassword(const QString &password);
    bool isMet() const { return m_met; }
    QString text() const;
    QColor colour() const;
    QAccessible::Role semanticsRole() const override { return QAccessible::CheckBox; }
    QString semanticsLabel() const override { return text(); }
    QAccessible::State semanticsState() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_met = false;
};

// "Prompt" and a text button, centred, e.g. "New to ZELVANTA? Create account".
class AuthSwitchLine : public QWidget {
    Q_OBJECT
public:
    AuthSwitchLine(const QString &prompt, const QString &actionLabel, std::function<void()> onAction,
                   QWidget *parent = nullptr);
    AppTextButton *action() const { return m_action; }

private:
    AppTextButton *m_action = nullptr;
};

// The form's failure, centred in the error colour: the server's message when there is
// one, else the key's text; hidden when there is neither.
class AuthErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit AuthErrorBanner(QWidget *parent = nullptr);
    void show(const std::optional<QString> &key, const std::optional<QString> &serverMessage);
    QString text() const;

private:
    GlassLabel *m_label = nullptr;
};

}
