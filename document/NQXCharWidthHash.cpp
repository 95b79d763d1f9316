/*
 * Each width is appended as a new node at its bucket's tail, linked from the old tail or made the
 * head; lookups return the first node found.
 */
#include "document/NQXCharWidthHash.h"

namespace printvane {

TNQXCharWidthHash::TNQXCharWidthHash() = default;

void TNQXCharWidthHash::SetCharWidth(QChar AChar, int AValue)
{
    TNQXCharTraits& node = FNodes.emplace_back();
    node.Ch = AChar;
    node.PixelWidth = AValue;
    const int bucket = Bucket(AChar);
    if (FTails[bucket])
        FTails[bucket]->Next = &node;
    else
        FTraits[bucket] = &node;
    FTails[bucket] = &node;
}

} // namespace printvane
