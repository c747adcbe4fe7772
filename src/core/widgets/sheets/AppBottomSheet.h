#pragma once

#include "platform/glass/surfaces/GlassSheet.h"

#include <QCoroTask>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace zel {

class GlassLabel;

struct AppBottomSheetTokens {
    static constexpr int floatingFromWidth = 600;
    static constexpr int floatingMargin = 16;
    static constexpr qreal floatingRadius = 20;
    static constexpr int paddingStart = 20;
    // No drag handle sits above the title here: the top keeps the side padding, or the
    // title would touch the sheet's edge.
    static constexpr int paddingTop = 20;
    static constexpr int paddingEnd = 20;
    static constexpr int paddingBottom = 20;
    static constexpr int titleGap = 12;
    static constexpr int maxContentWidth = 480;
    static constexpr qreal titleSize = 20;
};

// The application's bottom sheet: a title row (title and an optional trailing widget)
// over the content, on the glass sheet. From 600 wide it floats 16 from the window's
// edges with 20 corners and its content is at most 480 wide; narrower it spans the
// width with square corners. The sheet's value is whatever its content closes it with
// (GlassOverlayEntry::closeEnclosing); dismissing gives an invalid value. The content
// gets the height the sheet has (at most 90 % of the window): content that can grow
// taller scrolls its body over a footer that stays in view.
class AppBottomSheet : public QWidget {
    Q_OBJECT
public:
    AppBottomSheet(QWidget *content, const QString &title = QString(), QWidget *trailing = nullptr,
                   QWidget *parent = nullptr);

    static GlassSheet::Frame frameFor(int windowWidth);

    // Shows a sheet over the context's window and completes with its value.
    static QCoro::Task<QVariant> show(QWidget *context, std::function<QWidget *()> buildContent,
                                      const QString &title = QString());

    QWidget *content() const { return m_content; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect contentRect(int width) const;
    int titleRowHeight() const;

    QWidget *m_content = nullptr;
    QWidget *m_titleRow = nullptr;
};

}
