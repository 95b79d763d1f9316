// The width cache of one line-breaking run: 128 buckets addressed by the low
// seven bits of the UTF-16 code unit, each a chain that grows at its tail and
// is never reordered. The cache owns its nodes.
#pragma once

#include "platform/object/LibraryExport.h"

#include <QChar>

#include <array>
#include <deque>

namespace printvane {

struct PRINTVANE_EXPORT TNQXCharTraits {
    QChar Ch;
    int PixelWidth = 0;
    TNQXCharTraits* Next = nullptr;
};

class PRINTVANE_EXPORT TNQXCharWidthHash {
public:
    TNQXCharWidthHash();
    TNQXCharWidthHash(const TNQXCharWidthHash&) = delete;
    TNQXCharWidthHash& operator=(const TNQXCharWidthHash&) = delete;

    // The cached width of the first node holding AChar, or -1.
    int GetCharWidth(QChar AChar) const
    {
        for (const TNQXCharTraits* node = FTraits[Bucket(AChar)]; node; node = node->Next)
            if (node->Ch == AChar)
                return node->PixelWidth;
        return -1;
    }
    // Always appends a new node, even for a character already cached.
    void SetCharWidth(QChar AChar, int AValue);

private:
    static int Bucket(QChar AChar) { return AChar.unicode() & 0x7F; }

    std::array<TNQXCharTraits*, 128> FTraits{};
    std::array<TNQXCharTraits*, 128> FTails{};
    std::deque<TNQXCharTraits> FNodes; // stable addresses for the chains
};

} // namespace printvane
