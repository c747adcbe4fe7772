#pragma once

#include <QCoroTask>
#include <QWidget>

namespace zel {

class AsyncView;
struct Rail;

struct ExploreRailScreenTokens {
    static constexpr int backPadding = 8;
    static constexpr int backEndPadding = 16;
    static constexpr int listSides = 16;
    static constexpr int rowGap = 4;
    static constexpr int bottomSpace = 24;
};

// The page of "/explore/rail/<key>": every item of one explore rail as a list of rows,
// from a fresh fetch of the rails filtered for the viewer; empty for an unknown key.
class ExploreRailScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExploreRailScreen(const QString &railKey, QWidget *parent = nullptr);

    AsyncView *view() const { return m_view; }
    void reload();

private:
    static QCoro::Task<QList<Rail>> fetchFilteredRails();
    QWidget *buildList(const QList<Rail> &rails) const;

    QString m_key;
    AsyncView *m_view = nullptr;
};

}
