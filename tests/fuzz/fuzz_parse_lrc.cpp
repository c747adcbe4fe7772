// Feeds raw bytes, read as UTF-8, to the LRC lyrics parser. It must never crash and must
// always answer lines sorted by time, none before the start.
#include "features/player/data/LyricsParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<zel::LyricLine> lines = zel::parseLrc(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].time().count() < 0 || (i > 0 && lines[i - 1].time() > lines[i].time()))
            std::abort();
    }
    return 0;
}
