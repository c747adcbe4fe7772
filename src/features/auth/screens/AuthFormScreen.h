#pragma once

#include "platform/glass/painting/GlassGlyph.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace zel {

class AuthErrorBanner;
class AuthPrimaryButton;
class AuthScaffold;
class GlassTextField;

struct AuthFormTokens {
    static constexpr int sectionGap = 20;
    static constexpr int smallGap = 8;
    static constexpr int gap = 12;
    static constexpr int noteGap = 16;
    static constexpr int socialTop = 16;
    static constexpr int googleMaxWidth = 300;
    static constexpr qreal noteSize = 13;
    static constexpr qreal noteAlpha = 0.5;
};

// What the sign-in, registration and password pages share: the scaffold, the return
// target, the controller's banner and busy state on the main button, the Google row,
// the demo note and the step after a successful sign-in.
class AuthFormScreen : public QWidget {
    Q_OBJECT
public:
    AuthScaffold *scaffold() const { return m_scaffold; }
    const std::optional<QString> &from() const { return m_from; }

protected:
    AuthFormScreen(const QString &title, const QString &subtitle, GlassGlyph icon, std::optional<QString> from,
                   QWidget *parent);

    // A column for the page's content; the caller fills it and hands it to setContent.
    static QVBoxLayout *newColumn(QWidget *&content);
    void setContent(QWidget *content);
    // The fields of the forms.
    static GlassTextField *emailField(const QString &name);
    static GlassTextField *plainField(const QString &name, const QString &placeholder, GlassGlyph glyph);
    // The controller's banner and the main button follow the controller from now on.
    AuthErrorBanner *controllerBanner();
    AuthPrimaryButton *primaryButton(const QString &label, std::function<void()> onTap);
    // "or" and the Google button; a successful Google sign-in goes on as any other.
    // The Google row, where this build can sign in with Google.
    void addSocialButtons(QVBoxLayout *column);
    // The note only the built-in stand-in service shows, after a gap; nothing with the
    // real one.
    static void addDemoNote(QVBoxLayout *column, int gapBefore, const QString &text);
    // To the pending route, else the return target, else home.
    void continueAfterSignIn();
    void refreshFromController();
    // A form that opens shows no error of an earlier attempt.
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> signInWithGoogle();

    std::optional<QString> m_from;
    AuthScaffold *m_scaffold = nullptr;
    QList<QPointer<AuthErrorBanner>> m_banners;
    QList<QPointer<AuthPrimaryButton>> m_buttons;
};

}
