#pragma once

#include <QByteArray>
#include <optional>

namespace zel {

// A "Content-Range" answer header: "bytes first-last/total", "bytes first-last/*" or
// "bytes */total". Parts the header leaves out are -1.
struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;

    friend bool operator==(const ContentRange &, const ContentRange &) = default;
};

// None for a header that is malformed, holds a number too large for 64 bits, ends before
// it starts, or reaches past its total: such an answer cannot be placed in a file.
std::optional<ContentRange> parseContentRange(const QByteArray &header);

}
