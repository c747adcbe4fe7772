#pragma once

#include "base/ConnectionTypeSource.h"

namespace zel::test {

// A link source that always answers the same types (nothing: the platform never said).
class FixedLinkSource final : public ConnectionTypeSource {
public:
    explicit FixedLinkSource(std::optional<QList<ConnectionType>> types) : m_types(std::move(types)) {}
    std::optional<QList<ConnectionType>> current() const override { return m_types; }

private:
    std::optional<QList<ConnectionType>> m_types;
};

}
