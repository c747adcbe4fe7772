#pragma once

#include <QObject>

namespace zel {

// An observable service or value: listeners connect to changed().
class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A value holder that notifies only when the value really changes. It also serves as
// the broadcast stream with a current value: value() is the latest, changed() the stream.
template<typename T>
class ValueNotifier : public ChangeNotifier {
public:
    explicit ValueNotifier(T initial = T{}, QObject *parent = nullptr)
        : ChangeNotifier(parent), m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    void setValue(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};

}
